// A movie that found no memory to open was lost without a word on stderr (the reason reached the
// debug output only), and its scene went on without it: the promotion waited for a key over an
// empty screen. It is said on the error log now, and an allocation that fails while the movie
// opens never leaves the open by an exception.
#include "engine/graphics/TavrinGraphics.h"
#include "engine/movie/TheoraPlayer.h"
#include "tests/movie_memory/OffscreenRenderer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryArchive.h"
#include "tests/support/memory/MemoryBudget.h"
#include "tools/movie-gen/MovieWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tavrin::Graphics;
namespace MemoryBudget = Tavrin::Test::MemoryBudget;

std::vector<uint8_t> pictureOnlyMovie() {
    Tavrin::Tools::MovieDescription description;
    description.width = 64;
    description.height = 48;
    description.fps = 30;
    description.frames = 3;
    description.pixel = [](int, int x, int y) { return static_cast<uint32_t>((x * 4) << 16 | (y * 5) << 8); };
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Tavrin::Tools::writeMovie(description, bytes, &error)) << error;
    return bytes;
}

bool saidOnTheErrorLog(const Tavrin::Test::LogCapture& log, const std::string& fragment) {
    for (const auto& line : log.lines()) {
        if (line.category == Tavrin::Platform::LogCategory::Error &&
            line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(MovieOutOfMemory, EachFailingAllocationOfTheOpenLeavesTheMovieUnopenedWithALineOrOpened) {
    const Tavrin::Test::OffscreenRenderer screen(800, 600);
    ASSERT_NE(screen.renderer, nullptr);
    ITavrinRenderer* renderer = screen.renderer;
    const std::vector<uint8_t> bytes = pictureOnlyMovie();
    const std::u16string path = u"Movie/Promotion.ogv";

    // The open takes a few tens of allocations on the calling thread; the later counts fail none.
    int lost = 0;
    int opened = 0;
    for (int succeeding = 0; succeeding < 80; ++succeeding) {
        SCOPED_TRACE(succeeding);
        Tavrin::Test::LogCapture log;
        auto reader = std::make_shared<Tavrin::Test::MemoryArchive>(bytes);
        Theora::TheoraPlayer player(renderer, nullptr);
        bool open = false;
        MemoryBudget::failOnThisThreadAfter(succeeding);
        try {
            open = player.open(path, reader, 0, 0, 800, 600, true);
        } catch (...) {
            MemoryBudget::failOnThisThreadAfter(-1);
            ADD_FAILURE() << "the open was left by an exception";
            continue;
        }
        MemoryBudget::failOnThisThreadAfter(-1);
        if (open) {
            ++opened;
            EXPECT_TRUE(player.isPlaying());
        } else {
            ++lost;
            EXPECT_TRUE(saidOnTheErrorLog(log, "movie Movie/Promotion.ogv not opened: "));
            EXPECT_FALSE(player.isPlaying());
        }
    }
    EXPECT_GE(lost, 3); // the picture's buffer, its texture, its threads at least
    EXPECT_GE(opened, 10);
}

} // namespace
