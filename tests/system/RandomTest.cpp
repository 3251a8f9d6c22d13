/*
 * Tests the generator at two levels. Golden sequences pin the raw 32-bit output for given seeds,
 * and a stub with a fixed answer drives the range methods inherited from the interface to their
 * limits. The stub also counts draws, because a range call that consumes a different number would
 * shift later results.
 */
#include "engine/system/XorshiftRandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using Tavrin::Random::TvXorshiftRandomGenerator;

namespace {
// Advances the caller's generator by n steps, so a second call continues the sequence instead of
// repeating it.
std::vector<uint32_t> draw(TvXorshiftRandomGenerator& generator, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(generator.get());
    }
    return out;
}

// Answers a fixed value, to reach the edges of the ranges.
class FixedGenerator : public Tavrin::Random::ITavrinRandomGenerator {
public:
    explicit FixedGenerator(uint32_t value) : m_value(value) {}
    void setSeed(uint32_t) override {}
    uint32_t getSeed() const override { return 0; }
    uint32_t get() override {
        // The inherited range methods reach this override for their raw number, so the count shows
        // how many draws one call used.
        ++calls;
        return m_value;
    }
    int calls = 0;

private:
    uint32_t m_value;
};
} // namespace

TEST(XorshiftRandom, GoldenSequences) {
    TvXorshiftRandomGenerator fresh;
    const std::vector<uint32_t> unseeded{0xFFFFE000u, 0x00FFFAAFu, 0xFFFFF818u, 0xFFFFE01Fu, 0xFF00E000u};
    EXPECT_EQ(draw(fresh, 5), unseeded);

    // Seeding with 0 must give the same sequence as never seeding at all.
    TvXorshiftRandomGenerator zero;
    zero.setSeed(0);
    EXPECT_EQ(draw(zero, 5), unseeded);

    const struct {
        uint32_t seed;
        std::vector<uint32_t> sequence;
    } cases[] = {
        {7, {0xFFFFD838u, 0x00FFEABAu, 0xFFFFF81Fu, 0xFFFFD827u, 0xFEC0E1F8u}},
        {0x12345678u, {0x5DFCA5D0u, 0x10F8C9BBu, 0xEDCBBA66u, 0x5DFCB1C9u, 0xE5964D83u}},
    };
    for (const auto& c : cases) {
        TvXorshiftRandomGenerator generator;
        generator.setSeed(c.seed);
        EXPECT_EQ(generator.getSeed(), c.seed);
        EXPECT_EQ(draw(generator, 5), c.sequence) << "seed " << c.seed;
    }
}

TEST(XorshiftRandom, GetRangeEdges) {
    // With bounds -2 and 2 there are five values, so a draw of 4 gives 4 % 5 - 2 = 2, the upper
    // bound. The full range has 2^32 values, a count that does not fit in 32 bits, so the raw draw
    // is expected back: 0xFFFFFFFF reads as -1.
    const struct {
        uint32_t draw;
        int32_t min, max, expected;
        int calls;
    } cases[] = {
        {123, 3, 3, 3, 0},                                 // equal bounds: no draw
        {7, 1, 5, 3, 1},                                   // 7 % 5 + 1
        {7, 5, 1, 3, 1},                                   // swapped bounds
        {4, -2, 2, 2, 1},                                  // 4 % 5 - 2
        {0, -2, 2, -2, 1},                                 //
        {0xFFFFFFFFu, INT32_MIN, INT32_MAX, -1, 1},        // full range: the raw value
        {0x80000000u, INT32_MAX, INT32_MIN, INT32_MIN, 1}, // full range, swapped
        {0xFFFFFFFEu, INT32_MIN, INT32_MAX - 1, INT32_MAX - 1, 1},
    };
    for (const auto& c : cases) {
        // A new stub for each case starts the call count at zero.
        FixedGenerator generator(c.draw);
        EXPECT_EQ(generator.getRange(c.min, c.max), c.expected) << c.min << ".." << c.max;
        EXPECT_EQ(generator.calls, c.calls) << c.min << ".." << c.max;
    }

    // The real generator checks that results stay inside inclusive bounds, with swapped and
    // negative bounds taking turns on one sequence.
    TvXorshiftRandomGenerator generator;
    generator.setSeed(99);
    for (int i = 0; i < 1000; ++i) {
        const int32_t a = generator.getRange(5, 1);
        const int32_t b = generator.getRange(-2, 2);
        ASSERT_TRUE(a >= 1 && a <= 5) << a;
        ASSERT_TRUE(b >= -2 && b <= 2) << b;
    }
}

TEST(XorshiftRandom, GetRangeRealEdges) {
    FixedGenerator low(0);
    EXPECT_EQ(low.getRangeReal(0.0f, 10.0f), 0.0f);
    EXPECT_EQ(low.getRangeReal(10.0f, 0.0f), 0.0f);
    FixedGenerator high(0xFFFFFFFFu);
    // Rounding to float lets the upper bound itself come out.
    EXPECT_EQ(high.getRangeReal(0.0f, 10.0f), 10.0f);
    EXPECT_EQ(high.getRangeReal(10.0f, 0.0f), 10.0f);
    // This draw is half of the 32-bit range, so the result is the midpoint, 2 + 2 * 0.5 = 3, in
    // either order of the bounds.
    FixedGenerator half(0x80000000u);
    EXPECT_EQ(half.getRangeReal(2.0f, 4.0f), 3.0f);
    EXPECT_EQ(half.getRangeReal(4.0f, 2.0f), 3.0f);
    // Equal bounds and a NaN bound must both return without drawing, which the zero count
    // confirms.
    FixedGenerator none(5);
    EXPECT_EQ(none.getRangeReal(1.5f, 1.5f), 1.5f);
    EXPECT_TRUE(std::isnan(none.getRangeReal(NAN, 1.0f)));
    EXPECT_EQ(none.calls, 0);
}
