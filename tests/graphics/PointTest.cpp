/*
 * Checks point arithmetic on a 3-4-5 vector, so the expected length is exactly 5.
 */
#include "engine/graphics/Point.h"

#include <gtest/gtest.h>

namespace Tavrin::Primitive {
namespace {

TEST(Point, OperationsMakeNewPointsAndTheZeroVectorNormalizesToZero) {
    const TvPoint p{3.0f, -4.0f};
    EXPECT_EQ(-p, (TvPoint{-3.0f, 4.0f}));
    EXPECT_EQ(p * 0.5f, (TvPoint{1.5f, -2.0f}));
    EXPECT_FLOAT_EQ(p.length(), 5.0f);
    // Each coordinate over the length: 3 / 5 = 0.6, -4 / 5 = -0.8.
    EXPECT_EQ(p.normalize(), (TvPoint{0.6f, -0.8f}));
    EXPECT_EQ((TvPoint{3.0f, -4.0f}), p) << "unchanged";
    // Dividing by the zero length here would give NaN, which equals nothing, itself included.
    EXPECT_EQ(TvPoint{}.normalize(), TvPoint{});
}

} // namespace
} // namespace Tavrin::Primitive
