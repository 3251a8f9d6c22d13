// A save of the demo game, written and read as a player's game does: the demo's player, items
// and signs from the built script archive, the slot file written by the save-data controller,
// decoded by the maintainer's save-codec to the very payload the game serializer made, and
// loaded back into a game that saves the same payload again. Skipped when the content was not
// built.
#include "engine/serialization/Serializer.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/data/serializer/GameSerializer.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPaths.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Fenmoor::Test {
namespace {

using Tavrin::Serialization::TvSerializer;
using Tavrin::Test::ProgramRun;
using Tavrin::Test::runProgram;
using Tavrin::Test::toolPath;

constexpr uint32_t kSword = 110011;
constexpr uint32_t kPot = 400;
constexpr uint32_t kCake = 100;
constexpr uint32_t kDrug = 300;

// Two byte comparisons carry the test: the decoded slot file against a payload serialized
// directly, and that payload against one made after the load. The single field checks between them
// show more closely which part was lost.
TEST(DemoSave, ASaveOfTheDemoGameDecodesToItsPayloadAndLoadsBackUnchanged) {
    const std::filesystem::path archive = std::filesystem::path(Tavrin::Test::dataDir()) / "d400.bin";
    if (!std::filesystem::exists(archive)) {
        GTEST_SKIP() << "the content was not built";
    }
    Tavrin::Test::ScratchDirectory directory;
    const std::string dir = directory.path().string() + "/";
    // The archive is unpacked to d400 inside the scratch directory, the same folder the script
    // reader is given below. A non-zero status ends the test here and prints the tool's output.
    const ProgramRun extracted =
        runProgram(toolPath("tfa-pack") + " extract " + archive.string() + " " + dir + "d400");
    ASSERT_EQ(extracted.status, 0) << extracted.out;

    installScriptBindings();
    // The provider in place before is kept because the setting is global and outlives this test;
    // it is put back at the end.
    const auto previous =
        setScriptReaderProvider(std::make_shared<LuaCheck::CFolderReaderProvider>(directory.path() / "d400"));
    CGameManager* game = CGameManager::getInstance();
    auto items = std::make_shared<Item::CItemFactory>();
    auto signs = std::make_shared<Item::Sign::CSignFactory>();
    ASSERT_TRUE(items->setup());
    ASSERT_TRUE(signs->setup());
    game->setItemFactory(items);
    game->setSignFactory(signs);
    auto owned = std::make_unique<CGameDataManager>();
    // Ownership moves to the game manager on the next line, so this reference is good only until
    // setGameData(nullptr) at the end.
    CGameDataManager& data = *owned;
    game->setGameData(std::move(owned));
    Record::RecordManager records;
    CSettingDataManager settings;
    CGameSerializer::CParts parts;
    // The parts are plain pointers to objects owned elsewhere, so those must outlive each
    // serializer and context that works on them.
    parts.gameData = &data;
    parts.records = &records;
    parts.settings = &settings;

    {
        // The reset comes before the filling, since it would wipe what is set below. The scope
        // around this block lets go of the player reference and the item handles before the second
        // reset.
        data.reset();
        ASSERT_NE(data.getPlayerObject(), nullptr);
        Actor::CPlayer& player = *data.getPlayerObject();
        auto sword = items->createItem(kSword);
        sword->addSign(signs->createSign(18).get(), true);
        auto pot = items->createItem(kPot);
        pot->pushItemIntoItemList(items->createItem(kCake));
        player.addItem(sword);
        player.addItem(pot);
        // Equipped by plain pointer once the sword is in the player's list; after the load the
        // weapon is looked up again and must have item id 110011.
        player.setEquippedWeaponItem(sword.get());
        data.getStorageItemList(10)->push_back(items->createItem(kDrug));
        data.setPlayerMoney(4321);
        data.setGlobalInt(515, 3);
        data.collectItem(kCake, 1);
        settings.getWorldMapSetting().nextDungeonScriptPath.assign(u"Dungeon/T01/001.lua");
    }

    CGameSaveDataContext context(parts);
    ASSERT_TRUE(CSaveDataController(context).saveGameData(0));
    // Nothing changes between the slot save and this direct serialization, so both must hold the
    // same bytes.
    TvSerializer written;
    ASSERT_TRUE(CGameSerializer(parts).serialize(written));

    const ProgramRun decoded =
        runProgram(toolPath("save-codec") + " decode " + dir + "c.bin000.bin " + dir + "payload.bin");
    ASSERT_EQ(decoded.status, 0) << decoded.out;
    EXPECT_EQ(directory.read("payload.bin"), written.getBuffer()) << "the decoded file is the game's payload";

    // Back to a new game, so that what is checked next can only come from the slot file.
    data.reset();
    ASSERT_TRUE(CSaveDataController(context).loadGameData(0));
    const Actor::CPlayer& player = *data.getPlayerObject();
    ASSERT_EQ(player.getItemList().size(), 2u);
    EXPECT_EQ(player.getEquippedWeaponItem()->getItemID(), kSword);
    // Index 1 is the pot, added after the sword: the order of the list is kept, and so is the one
    // cake inside.
    EXPECT_EQ(player.getItemList()[1]->getItemList().size(), 1u);
    EXPECT_EQ(data.getStorageItemList(10)->size(), 1u);
    EXPECT_EQ(data.getPlayerMoney(), 4321u);
    TvSerializer again;
    // Saving once more also covers the values without a check of their own, such as global integer
    // 515 and the next dungeon's path.
    ASSERT_TRUE(CGameSerializer(parts).serialize(again));
    EXPECT_EQ(again.getBuffer(), written.getBuffer()) << "every field kept";

    game->setGameData(nullptr);
    game->setItemFactory(nullptr);
    game->setSignFactory(nullptr);
    setScriptReaderProvider(previous);
    uninstallScriptBindings();
}

} // namespace
} // namespace Fenmoor::Test
