// The game-save fuzz target's seeds (fuzz/seeds/fuzz_game_save), each read whole (test.sh lets
// the fuzzer read its longest seed whole) by the target's own round trip over the same scripts
// (content/): each must load, and its save load again to the same bytes. A seed the load
// refuses would leave the fuzzer mutating bytes that never reach the save; fuzz/seeds/README.md
// says how to make the seeds again.
#include "fuzz/GameSaveRoundTrip.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tavrin::Fuzz::GameSaveOutcome;

const char* nameOf(GameSaveOutcome outcome) {
    switch (outcome) {
    case GameSaveOutcome::Refused:
        return "refused by the load";
    case GameSaveOutcome::SavedTheSameTwice:
        return "loaded and saved the same twice";
    case GameSaveOutcome::SaveFailed:
        return "loaded but not saved";
    case GameSaveOutcome::SaveRefused:
        return "saved but its save refused";
    case GameSaveOutcome::SavesDiffer:
        return "saved other bytes the second time";
    }
    return "?";
}

std::vector<uint8_t> readSeed(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(GameSaveSeeds, EverySeedLoadsAndItsSaveLoadsBackToTheSameBytes) {
    const fs::path source(Tavrin::Test::sourceDir());
    std::vector<fs::path> seeds;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(source / "fuzz" / "seeds" / "fuzz_game_save")) {
        seeds.push_back(entry.path());
    }
    std::sort(seeds.begin(), seeds.end());
    ASSERT_FALSE(seeds.empty());

    const auto previousScripts = Fenmoor::getScriptReaderProvider();
    Fenmoor::CGameManager* game = Fenmoor::CGameManager::getInstance();
    ASSERT_TRUE(Tavrin::Fuzz::setUpDemoItemsAndSigns(source / "content"));
    Tavrin::Fuzz::CDemoGameSave demo;
    for (const fs::path& seed : seeds) {
        const std::vector<uint8_t> bytes = readSeed(seed);
        EXPECT_STREQ(nameOf(demo.roundTrip(bytes.data(), bytes.size())),
                     nameOf(GameSaveOutcome::SavedTheSameTwice))
            << seed.filename();
    }

    game->setItemFactory(nullptr);
    game->setSignFactory(nullptr);
    Fenmoor::setScriptReaderProvider(previousScripts);
    Fenmoor::uninstallScriptBindings();
}

} // namespace
