// The canvas where memory runs out while it plans where a changed frame is drawn again: the
// plan is made before the target lets go of its marked picture, so a plan that finds no memory
// leaves the frame's draws waiting, and reading the frame again draws them; what the canvas
// decided for the places that changed before is never taken for other places, even when the
// decision for these was half written.
#include "platform/graphics/Blitters.h"
#include "platform/graphics/Canvas.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace Tavrin::Platform {
namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;

constexpr int kWidth = 40, kHeight = 30;
// Five small creatures: the first two close together, the other three far apart.
constexpr CanvasRect kPlaces[5] = {{2, 2, 3, 3}, {10, 2, 3, 3}, {30, 5, 3, 3}, {5, 22, 3, 3}, {32, 24, 3, 3}};
using Stirred = std::array<bool, 5>;

void drawFrame(Canvas& canvas, const Stirred& stirred) {
    canvas.clear(0xFF000000u);
    canvas.fill({0, 0, kWidth, kHeight}, 0xFF406080u, CanvasBlend::None);
    for (size_t i = 0; i < std::size(kPlaces); ++i) {
        canvas.fill(kPlaces[i], stirred[i] ? 0x80FF0000u : 0x8000FF00u, CanvasBlend::Blend);
    }
}

std::vector<uint32_t> drawnWhole(const Stirred& stirred) {
    auto canvas = Canvas::create(scalarBlitters());
    CanvasTexture* target = canvas->createTexture(kWidth, kHeight, CanvasTextureKind::Screen);
    std::vector<uint32_t> pixels;
    if (canvas->setTarget(target)) {
        drawFrame(*canvas, stirred);
        canvas->readPixels(target, pixels);
    }
    canvas->destroyTexture(target);
    return pixels;
}

TEST(CanvasOutOfMemory, AFrameWhosePlanFindsNoMemoryLeavesItselfAndTheNextFrameRight) {
    Stirred before{}, after{};
    before[0] = before[1] = true;
    after = before;
    after[2] = after[3] = after[4] = true;
    const std::vector<uint32_t> expected = drawnWhole(after);
    int refused = 0;
    bool everyAllocationTried = false;
    for (int succeeding = 0; !everyAllocationTried && succeeding < 100; ++succeeding) {
        SCOPED_TRACE(succeeding);
        auto canvas = Canvas::create(scalarBlitters());
        CanvasTexture* target = canvas->createTexture(kWidth, kHeight, CanvasTextureKind::Screen);
        ASSERT_TRUE(canvas->setTarget(target));
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        // Frames as the renderer presents them: drawn, read, marked. The first two creatures
        // stir a few times: the canvas decides how to draw their places and keeps it.
        canvas->markContent(target);
        for (int frame = 0; frame < 4; ++frame) {
            drawFrame(*canvas, frame % 2 == 0 ? Stirred{} : before);
            ASSERT_TRUE(canvas->readPixelsInto(target, pixels.data()));
            canvas->markContent(target);
        }
        // Then the other three stir as well, and planning that frame finds no memory.
        drawFrame(*canvas, after);
        bool failed = false;
        MemoryBudget::failOnThisThreadAfter(succeeding);
        try {
            canvas->readPixelsInto(target, pixels.data());
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        everyAllocationTried = MemoryBudget::failureIsPending();
        MemoryBudget::failOnThisThreadAfter(-1);
        if (failed) {
            ++refused;
        }
        // The same frame read again, nothing drawn since (a window shown again, a shot): its
        // draws are still waiting, or were done.
        std::fill(pixels.begin(), pixels.end(), 0u);
        ASSERT_TRUE(canvas->readPixelsInto(target, pixels.data()));
        EXPECT_EQ(pixels, expected) << "the frame read again";
        canvas->markContent(target);
        // The next frame.
        drawFrame(*canvas, after);
        ASSERT_TRUE(canvas->readPixelsInto(target, pixels.data()));
        EXPECT_EQ(pixels, expected) << "the next frame";
        canvas->destroyTexture(target);
    }
    EXPECT_TRUE(everyAllocationTried);
    EXPECT_GE(refused, 3); // the areas, the draws of their box, the decision
}

} // namespace
} // namespace Tavrin::Platform
