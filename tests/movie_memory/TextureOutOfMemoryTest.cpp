// A texture made from a file's picture whose object, or its entry in the renderer's list, found no
// memory kept the canvas's picture for good: nothing held it any more, and a set-up that failed
// that way and was tried again leaked a picture each time. The sanitizer's leak check at the end
// of the suite finds one.
#include "engine/graphics/TavrinGraphics.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/movie_memory/OffscreenRenderer.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Tavrin::Graphics;
namespace MemoryBudget = Tavrin::Test::MemoryBudget;

TEST(TextureOutOfMemory, EachFailingAllocationOfAPicturesTextureLeavesNoPictureBehind) {
    const Tavrin::Test::OffscreenRenderer screen(64, 64);
    ASSERT_NE(screen.renderer, nullptr);
    ITavrinRenderer* renderer = screen.renderer;

    // A DDS picture decodes on the calling thread and becomes its texture at once (the other
    // formats decode aside and take their canvas picture later, on first use).
    const std::vector<uint8_t> dds = Tavrin::Test::makeDds({}, std::vector<uint8_t>(8, 0x5A));

    int made = 0;
    int refused = 0;
    for (int succeeding = 0; succeeding < 40; ++succeeding) {
        SCOPED_TRACE(succeeding);
        ITavrinTexture* texture = nullptr;
        TvResult result = kTvOk;
        MemoryBudget::failOnThisThreadAfter(succeeding);
        try {
            result =
                renderer->getTextureManager()->createTextureFromMemory(&texture, dds.data(), dds.size(), u"");
        } catch (const std::bad_alloc&) {
            result = -1;
        }
        MemoryBudget::failOnThisThreadAfter(-1);
        if (result >= 0) {
            ASSERT_NE(texture, nullptr);
            texture->release();
            ++made;
        } else {
            EXPECT_EQ(texture, nullptr);
            ++refused;
        }
    }
    EXPECT_GE(refused, 2); // the decoding and the texture's object at least
    EXPECT_GE(made, 10);
}

} // namespace
