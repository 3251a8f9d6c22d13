// The legacy-samples program as a maintainer runs it: each older version's sample, written over
// the built archives, loads through the game's slot into the demo game, and the next save
// writes it back in the current format. Skipped when the content was not built.
#include "tests/support/legacy/LegacySamples.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"
#include "game/save/legacy/LegacySaveLoader.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/support/DemoGameOverArchives.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPaths.h"
#include "tools/legacy-samples/ArchiveFolder.h"
#include "tools/legacy-samples/DemoGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Tools::LegacySamples {
namespace {

using Tavrin::Test::ProgramRun;
using Tavrin::Test::runProgram;
using Tavrin::Test::ScratchDirectory;
using Tavrin::Test::toolPath;
namespace Samples = Fenmoor::Test::LegacySamples;

std::filesystem::path dataFolder() {
    return Tavrin::Test::dataDir();
}

bool contentBuilt() {
    return std::filesystem::exists(dataFolder() / "d400.bin");
}

ProgramRun writeSamples(const std::string& arguments) {
    return runProgram(toolPath("legacy-samples") + " " + arguments);
}

template <typename List> std::vector<uint32_t> idsOf(const List& items) {
    std::vector<uint32_t> ids;
    for (const auto& item : items) {
        ids.push_back(item->getItemID());
    }
    return ids;
}

// The demo game as the application assembles it for a load, with the older formats' readers.
class DemoGameOverArchives : public ::testing::Test {
protected:
    void SetUp() override {
        if (!contentBuilt()) {
            GTEST_SKIP() << "the content was not built";
        }
        ASSERT_TRUE(m_game.install());
        gameData = &m_game.gameData();
        CGameManager::getInstance()->setLegacySaveLoader(std::make_shared<CLegacySaveLoader>());
        m_loaderSet = true;
    }
    void TearDown() override {
        if (m_loaderSet) {
            CGameManager::getInstance()->setLegacySaveLoader(nullptr);
        }
    }

    // Slot 0 of the working directory, as the title loads and the game saves it.
    bool load() {
        CGameSaveDataContext context;
        return CSaveDataController(context).loadGameData(0);
    }
    bool save() {
        CGameSaveDataContext context;
        return CSaveDataController(context).saveGameData(0);
    }

    // The sample's game as the program wrote it: the demo player holding the worn weapon,
    // shield and amulet, the pot with its rice ball and a draught; the storage list; money.
    // Version 5 goes on with a player set up afresh (nothing worn) holding the same items, puts
    // the storage items into the lists of their types and gives the two bonus items.
    void expectTheSampleGame(uint8_t version) {
        EXPECT_EQ(gameData->getPlayerMoney(), kMoney);
        const std::shared_ptr<Actor::CPlayer>& player = gameData->getPlayerObject();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->getDataDirectory(), CGameDataManager::kDefaultPlayerDirectory);
        const auto& items = player->getItemList();
        ASSERT_EQ(idsOf(items), (std::vector<uint32_t>{kWeapon, kShield, kAmulet, kPot, kDraught}));
        // What the item setups gave, carried through each version's blocks.
        EXPECT_EQ(items[0]->getItemStatus().getAttack(), 3);
        EXPECT_EQ(items[1]->getItemStatus().getDefense(), 3);
        EXPECT_EQ(items[2]->getItemStatus().getSlotCount(), 1u);
        EXPECT_EQ(items[2]->getItemStatus().getSlotAbility(0), 1u);
        EXPECT_TRUE(items[3]->getItemStatus().isItemHolder());
        EXPECT_EQ(items[3]->getItemStatus().getPrice(), 300);
        EXPECT_EQ(idsOf(items[3]->getItemList()), std::vector<uint32_t>{kRiceBall});
        if (version == 5) {
            EXPECT_EQ(player->getEquippedWeaponItem(), nullptr);
            EXPECT_EQ(idsOf(*gameData->getStorageItemList(10)),
                      (std::vector<uint32_t>{kDraught, kGreenDraught}));
            EXPECT_EQ(idsOf(*gameData->getStorageItemList(15)), std::vector<uint32_t>{kMaterial});
            const auto& bonus = *gameData->getStorageItemList(14);
            ASSERT_EQ(idsOf(bonus), (std::vector<uint32_t>{1098, 1098}));
            std::vector<uint32_t> signs;
            for (const auto& item : bonus) {
                for (const auto& sign : item->getSignList()) {
                    signs.push_back(sign->getSignID());
                }
            }
            EXPECT_EQ(signs, (std::vector<uint32_t>{57, 59}));
            return;
        }
        ASSERT_NE(player->getEquippedWeaponItem(), nullptr);
        ASSERT_NE(player->getEquippedShieldItem(), nullptr);
        ASSERT_NE(player->getEquippedAmuletItem(), nullptr);
        EXPECT_EQ(player->getEquippedWeaponItem()->getItemID(), kWeapon);
        EXPECT_EQ(player->getEquippedShieldItem()->getItemID(), kShield);
        EXPECT_EQ(player->getEquippedAmuletItem()->getItemID(), kAmulet);
        EXPECT_EQ(idsOf(*gameData->getStorageItemList(0)),
                  (std::vector<uint32_t>{kDraught, kMaterial, kGreenDraught}));
    }

    CGameDataManager* gameData = nullptr;

private:
    Fenmoor::Test::DemoGameOverArchives m_game;
    bool m_loaderSet = false;
};

TEST_F(DemoGameOverArchives, EachSampleLoadsThroughTheSlotAndTheNextSaveIsVersion6) {
    ScratchDirectory out;
    const ProgramRun written = writeSamples(out.path().string() + " --data " + dataFolder().string());
    ASSERT_EQ(written.status, 0) << written.out;

    for (const Samples::SampleFormat& format : Samples::sampleFormats()) {
        const std::string folder = "v" + std::to_string(format.version);
        SCOPED_TRACE(folder);
        // A fresh working directory holding only this version's files, as beside the archives.
        ScratchDirectory slot;
        for (const std::string& name : Samples::sampleFileNames(format.version)) {
            ASSERT_TRUE(std::filesystem::exists(out.path() / folder / name)) << name;
            slot.write(name, out.read(folder + "/" + name));
        }
        gameData->reset();
        ASSERT_TRUE(load());
        expectTheSampleGame(format.version);

        ASSERT_TRUE(save());
        const ProgramRun decoded =
            runProgram(toolPath("save-codec") + " decode " + (slot.path() / "c.bin000.bin").string() + " " +
                       (slot.path() / "payload.bin").string());
        ASSERT_EQ(decoded.status, 0) << decoded.out;
        EXPECT_EQ(decoded.out, "version 6\n");
        gameData->reset();
        ASSERT_TRUE(load());
        expectTheSampleGame(format.version);
    }
}

TEST(LegacySamplesProgram, WrongArgumentsAndMissingDataWriteNothing) {
    ScratchDirectory out;
    struct Case {
        std::string arguments;
        int status;
        std::string firstLine;
    };
    const std::string outFolder = out.path().string() + "/samples";
    const std::vector<Case> cases = {
        {"", 2, "usage: legacy-samples <output folder> [--data <folder>]"},
        {outFolder + " --data", 2, "usage: legacy-samples <output folder> [--data <folder>]"},
        {outFolder + " other", 2, "usage: legacy-samples <output folder> [--data <folder>]"},
        {outFolder + " --data " + out.path().string() + "/nothing", 1,
         "legacy-samples: cannot mount the data archives of " + out.path().string() + "/nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = writeSamples(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')).substr(0, c.firstLine.size()), c.firstLine)
            << run.out;
        EXPECT_FALSE(std::filesystem::exists(outFolder));
    }
}

} // namespace
} // namespace Fenmoor::Tools::LegacySamples
