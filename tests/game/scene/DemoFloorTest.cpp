// The demo dungeon's first floor played headless over the built archives, as a player would: the
// dungeon scene sets the floor up from its scripts on its loader, the real player layer walks the
// player by the keys of tests/fixtures/keys/t01-walk.keys, the floor is suspended as the menu
// does, and the next dungeon resumes it exactly once; the start after that begins afresh. Steps
// from the start take the floor's throwing knife and gold as a player takes them, and the knife
// is thrown; put down through the menus it lies at her feet, and floor 2's shop takes its goods
// back when they are put down there.
// Skipped when the content was not built.
#include "engine/system/Text.h"
#include "game/actor/Actor.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/ItemAction.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/ShopInfo.h"
#include "game/dungeon/Turn.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/scene/SceneID.h"
#include "game/ui/PlayerLayer.h"
#include "tests/game/scene/ScriptSceneTest.h"
#include "tests/support/DamagedSaves.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Types = Scene::SceneTypes;
using Tavrin::Test::ProgramRun;
using Tavrin::Test::runProgram;
using Tavrin::Test::toolPath;

constexpr const char16_t* kFirstFloor = u"Dungeon/T01/001.lua";
constexpr float kFrame = 1.0f / 60.0f;

// One line of a key file: the game keys held for a number of frames.
struct KeyLine {
    int frames = 0;
    std::vector<uint32_t> keys;
};

// "<frames> <key> <key> ..." a line; '#' starts a comment.
std::vector<KeyLine> readKeyFile(const std::filesystem::path& path) {
    std::vector<KeyLine> lines;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        KeyLine held;
        if (!(fields >> held.frames)) {
            continue;
        }
        for (uint32_t key = 0; fields >> key;) {
            held.keys.push_back(key);
        }
        lines.push_back(held);
    }
    return lines;
}

// What a resumed floor must give back: the turn counter, each actor in turn order (id, cell,
// life), the floor items (id, cell) and a digest of the map's cells.
std::string dumpFloor(const Dungeon::CDungeon& dungeon) {
    std::ostringstream out;
    const auto point = [](const Dungeon::CCellObject& object) {
        const Dungeon::CMapCell* cell = object.getCell();
        return cell != nullptr ? std::to_string(cell->getPoint().x) + "," + std::to_string(cell->getPoint().y)
                               : std::string("-");
    };
    const Dungeon::CTurnController& turns = *dungeon.getTurnController();
    out << "turn " << turns.getTurnCount() << "\n";
    for (const auto& actor : turns.getActorList()) {
        if (actor) {
            out << "actor " << actor->getUniqueID() << " at " << point(*actor) << " life "
                << actor->getActorStatus().getLife() << "\n";
        }
    }
    for (const auto& item : dungeon.getFloorItems()) {
        if (item) {
            out << "item " << item->getItemID() << " at " << point(*item) << "\n";
        }
    }
    const Dungeon::CMap& map = *dungeon.getMap();
    uint64_t digest = 1469598103934665603ull;
    for (int32_t y = 0; y < map.getHeight(); ++y) {
        for (int32_t x = 0; x < map.getWidth(); ++x) {
            const Dungeon::CMapCell* cell = map.getCell({x, y});
            digest = (digest ^ cell->getCellType()) * 1099511628211ull;
            digest = (digest ^ (cell->getRoom() != nullptr ? 1u : 0u)) * 1099511628211ull;
        }
    }
    out << "map " << map.getWidth() << "x" << map.getHeight() << " digest " << std::hex << digest << "\n";
    return out.str();
}

class DemoFloor : public ScriptSceneTest {
protected:
    void SetUp() override {
        ScriptSceneTest::SetUp();
        const std::filesystem::path built = Tavrin::Test::dataDir();
        if (!std::filesystem::exists(built / "d200.bin")) {
            GTEST_SKIP() << "the content was not built";
        }
        // The archives' entries in one folder, as the game reads them.
        for (const char* name : {"d000", "d100", "d200", "d300", "d400", "d500", "d900"}) {
            const ProgramRun extracted = runProgram(toolPath("tfa-pack") + " extract " +
                                                    (built / (std::string(name) + ".bin")).string() + " " +
                                                    (folder.path() / "data").string());
            ASSERT_EQ(extracted.status, 0) << name << ": " << extracted.out;
        }
        previous = setScriptReaderProvider(
            std::make_shared<LuaCheck::CFolderReaderProvider>(folder.path() / "data"));
        auto items = std::make_shared<Item::CItemFactory>();
        auto signs = std::make_shared<Item::Sign::CSignFactory>();
        ASSERT_TRUE(items->setup());
        ASSERT_TRUE(signs->setup());
        game->setItemFactory(items);
        game->setSignFactory(signs);
        data->reset();
        ASSERT_NE(data->getPlayer(), nullptr);
        useScenes({Types::Dungeon});
    }
    void TearDown() override {
        if (previous) {
            controller().reset();
            game->setItemFactory(nullptr);
            game->setSignFactory(nullptr);
            setScriptReaderProvider(previous);
        }
        ScriptSceneTest::TearDown();
    }

    // Enters the dungeon scene on the block's request and plays frames until the floor is
    // entered; the dungeon.
    std::shared_ptr<Dungeon::CDungeon> enter(bool resume, const char16_t* floor = kFirstFloor) {
        CDungeonSetting& block = settings->getDungeonSetting();
        block.resume = resume ? 1 : 0;
        block.slot = 0;
        block.dungeonScriptPath.assign(floor);
        controller().jumpScene(Types::Dungeon);
        for (int frames = 0; frames < 3000; ++frames) {
            frame(kFrame);
            const std::shared_ptr<Dungeon::CDungeon> dungeon = game->getDungeon();
            if (dungeon && !dungeon->isInLoadingState()) {
                return dungeon;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::shared_ptr<Dungeon::CDungeon> dungeon = game->getDungeon();
        ADD_FAILURE() << "the floor was never entered: scene " << controller().getCurrentSceneID()
                      << " dungeon " << (dungeon != nullptr) << " tick "
                      << (dungeon ? dungeon->getStateTick() : 0) << " loaded "
                      << (dungeon && dungeon->isLoadingScreenLoaded()) << " jobs done "
                      << (dungeon && dungeon->isJobListEmpty());
        return nullptr;
    }
    // As enter, but the frames wait until the loader has set the floor up: the frames the
    // loading screen then stays up (`screenFrames`) are its script's wish and the fade, however
    // fast the machine sets floors up.
    std::shared_ptr<Dungeon::CDungeon> enterOnceSetUp(bool resume, int& screenFrames) {
        CDungeonSetting& block = settings->getDungeonSetting();
        block.resume = resume ? 1 : 0;
        block.slot = 0;
        block.dungeonScriptPath.assign(kFirstFloor);
        controller().jumpScene(Types::Dungeon);
        std::shared_ptr<Dungeon::CDungeon> dungeon;
        for (int frames = 0; frames < 10 && !dungeon; ++frames) {
            frame(kFrame);
            dungeon = game->getDungeon();
        }
        if (!dungeon) {
            ADD_FAILURE() << "no dungeon";
            return nullptr;
        }
        for (int waits = 0; waits < 30000 && !dungeon->isJobListEmpty(); ++waits) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (screenFrames = 0; screenFrames < 3000 && dungeon->isInLoadingState(); ++screenFrames) {
            frame(kFrame);
        }
        EXPECT_FALSE(dungeon->isInLoadingState()) << "the floor was never entered";
        return dungeon;
    }
    void leave() {
        controller().jumpScene(Types::Title);
        frame(kFrame);
    }
    // Frames with the keys of the file held, each pushed in its first frame only.
    void play(const std::vector<KeyLine>& lines) {
        for (const KeyLine& held : lines) {
            for (int i = 0; i < held.frames; ++i) {
                hands->hold(held.keys);
                frame(kFrame);
            }
        }
    }
    // Scripted actions are loaded on the action loader: frames until the floor's actions are done
    // and her turn is back with her keys read again (a key pushed before that is lost, as a
    // player's is). A deed chosen in a menu ends her turn only at the first poll of her keys
    // after its actions, and a closed menu gives way to the idle keys at a poll too: that poll
    // reads no key, so it must have passed as well. How many frames all this takes depends on
    // how soon the loader has the deed's script ready.
    void settleActions(Dungeon::CDungeon& dungeon) {
        const auto* layer = dynamic_cast<const SceneLayer::CPlayerLayer*>(dungeon.getPlayerLayer().get());
        ASSERT_NE(layer, nullptr);
        const auto waiting = [&] {
            return dungeon.getActionManager()->isBusy() ||
                   dungeon.getPlayer()->getTurnState() == Dungeon::CTurn::TurnState_Waiting ||
                   layer->isEndTurnRequested() ||
                   layer->getInputState() != SceneLayer::CPlayerLayer::InputState_Idle;
        };
        for (int frames = 0; frames < 3000 && waiting(); ++frames) {
            frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Leaves her alone on the floor.
    static void removeCreatures(Dungeon::CDungeon& dungeon) {
        std::vector<Actor::CActor*> creatures;
        for (const auto& actor : dungeon.getTurnController()->getActorList()) {
            if (actor && actor.get() != dungeon.getPlayer()) {
                creatures.push_back(actor.get());
            }
        }
        for (Actor::CActor* creature : creatures) {
            dungeon.removeActor(creature);
        }
    }
    std::filesystem::path floorState() const { return folder.path() / "c.bin001.bin"; }

    std::shared_ptr<IScriptReaderProvider> previous;
};

TEST_F(DemoFloor, TheFirstFloorIsPlayedSuspendedAndResumedOnce) {
    std::shared_ptr<Dungeon::CDungeon> dungeon = enter(false);
    ASSERT_NE(dungeon, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "c.bin000.bin"));
    EXPECT_TRUE(std::filesystem::exists(floorState())) << "the floor is saved as soon as it is set up";
    Actor::CActor& player = *dungeon->getPlayer();
    const Dungeon::CPoint start = player.getCell()->getPoint();

    play(readKeyFile(std::filesystem::path(Tavrin::Test::sourceDir()) / "tests/fixtures/keys/t01-walk.keys"));
    EXPECT_NE(player.getCell()->getPoint(), start) << "the keys walked the player";
    EXPECT_GT(dungeon->getTurnController()->getTurnCount(), 1);

    // Suspended as the menu does, on the game thread.
    CGameSaveDataContext context;
    ASSERT_TRUE(CSaveDataController(context).saveDungeonData(0, *dungeon));
    const std::string suspended = dumpFloor(*dungeon);
    std::cout << "--- the floor as suspended\n" << suspended;
    std::cout << "c.bin001.bin written: " << std::filesystem::exists(floorState()) << "\n";
    dungeon.reset();
    leave();

    dungeon = enter(true);
    ASSERT_NE(dungeon, nullptr);
    const std::string resumed = dumpFloor(*dungeon);
    std::cout << "--- the floor as resumed\n" << resumed;
    std::cout << "c.bin001.bin after the resume: "
              << (std::filesystem::exists(floorState()) ? "kept" : "deleted") << "\n";
    EXPECT_EQ(resumed, suspended);
    EXPECT_FALSE(std::filesystem::exists(floorState())) << "a floor state is resumed once";
    dungeon.reset();
    leave();

    // The state is used up: the next start sets the first floor up afresh (and saves it again).
    dungeon = enter(true);
    ASSERT_NE(dungeon, nullptr);
    EXPECT_EQ(dungeon->getTurnController()->getTurnCount(), 1);
    EXPECT_EQ(dungeon->getPlayer()->getCell()->getPoint(), start);
    EXPECT_TRUE(std::filesystem::exists(floorState()));
}

// A suspend point whose floor the resume refuses: floor 1 is set up afresh, as ever, and its
// loading screen tells so with the name the file is kept under, holding the floor back for the
// five seconds the message is up; a floor set up without a refusal is held for its one second.
// Each fresh floor's own suspend point is the next one damaged.
TEST_F(DemoFloor, ARefusedSuspendPointIsToldBeforeFloor1FadesIn) {
    // Five seconds, or one, of the script's and half a second of the fade, give or take a frame.
    constexpr int kWithMessage = (5 * 60) + 30;
    constexpr int kWithout = 60 + 30;
    int screenFrames = 0;
    std::shared_ptr<Dungeon::CDungeon> dungeon = enterOnceSetUp(false, screenFrames);
    ASSERT_NE(dungeon, nullptr);
    EXPECT_NEAR(screenFrames, kWithout, 3) << "no message without a refusal";
    const Dungeon::CPoint start = dungeon->getPlayer()->getCell()->getPoint();
    const std::string kept = "c.bin001.bin.unread";
    int keptNumber = 1;
    for (const SaveDamage& damage : kRefusedSaveDamages) {
        SCOPED_TRACE(damage.name);
        dungeon.reset();
        leave();
        std::vector<uint8_t> refused = folder.read("c.bin001.bin");
        damage.damage(refused);
        folder.write("c.bin001.bin", refused);

        dungeon = enterOnceSetUp(true, screenFrames);
        ASSERT_NE(dungeon, nullptr);
        EXPECT_NEAR(screenFrames, kWithMessage, 3) << "the message is up for five seconds";
        EXPECT_EQ(dungeon->getTurnController()->getTurnCount(), 1) << "floor 1 afresh";
        EXPECT_EQ(dungeon->getPlayer()->getCell()->getPoint(), start);
        // The name told is where the file lies once the fresh floor has saved over it.
        const std::string name = keptNumber == 1 ? kept : kept + std::to_string(keptNumber);
        EXPECT_EQ(folder.read(name), refused) << name;
        ++keptNumber;
    }
}

// Three steps east from the start: the first takes the throwing knife into the inventory, the
// third steps onto the gold, whose own action empties it into the purse and off the floor. The
// knife thrown back west flies by its own throw script, through the real throw action.
TEST_F(DemoFloor, StepsEastFromTheStartTakeTheKnifeAndTheGold) {
    constexpr uint32_t kKnife = 800;
    constexpr uint32_t kGold = 900;
    std::shared_ptr<Dungeon::CDungeon> dungeon = enter(false);
    ASSERT_NE(dungeon, nullptr);
    Actor::CActor& player = *dungeon->getPlayer();
    const Dungeon::CPoint start = player.getCell()->getPoint();
    const uint32_t money = data->getPlayerMoney();
    const auto lying = [&](uint32_t id) {
        int count = 0;
        for (const auto& item : dungeon->getFloorItems()) {
            count += item && item->getItemID() == id ? 1 : 0;
        }
        return count;
    };
    ASSERT_EQ(lying(kGold), 1);

    const auto settle = [&] { settleActions(*dungeon); };
    play({{30, {}}, {24, {1}}, {20, {}}, {24, {1}}, {20, {}}, {24, {1}}, {20, {}}});
    settle();
    EXPECT_EQ(player.getCell()->getPoint(), (Dungeon::CPoint{start.x + 3, start.y}));
    Item::CItem* knife = nullptr;
    for (const auto& item : player.getItemList()) {
        knife = item && item->getItemID() == kKnife ? item.get() : knife;
        EXPECT_NE(item ? item->getItemID() : 0u, kGold) << "gold never enters the inventory";
    }
    ASSERT_NE(knife, nullptr) << "the knife was taken";
    EXPECT_EQ(lying(kKnife), 0);
    EXPECT_EQ(data->getPlayerMoney(), money + 100);
    EXPECT_EQ(lying(kGold), 0) << "the gold is gone from the floor";

    // Thrown back west (whatever she faces), the knife strikes the first enemy on the row and
    // breaks, or falls before the room's west wall when nobody stands there.
    Actor::CActor* enemy = nullptr;
    for (int32_t x = start.x + 2; x >= 2 && enemy == nullptr; --x) {
        enemy = static_cast<Actor::CActor*>(
            dungeon->getMap()->getCell({x, start.y})->findObject(Dungeon::CellObjectType_Actor));
    }
    const float life = enemy != nullptr ? enemy->getActorStatus().getLife() : 0.0f;
    player.getActorStatus().setDirection(2);
    dungeon->getActionManager()->pushAction(
        std::make_shared<Action::CThrowItemAction>(&player, knife, true, 6));
    settle();
    EXPECT_FALSE(player.findItem(knife)) << "it left her hand";
    if (enemy != nullptr) {
        EXPECT_EQ(enemy->getActorStatus().getLife(), life - 4.0f) << "the first enemy in its way";
        EXPECT_EQ(lying(kKnife), 0) << "it broke";
    } else {
        ASSERT_EQ(lying(kKnife), 1);
        ASSERT_NE(knife->getCell(), nullptr);
        EXPECT_EQ(knife->getCell()->getPoint(), (Dungeon::CPoint{2, start.y}));
    }
    dungeon.reset();
    leave();
}

// Through the menus by keys as a person presses them (each held eight frames, then let go):
// the menu key opens the root menu; then, for each window in turn, the down key as often as
// given and the decide key.
void menuKeys(std::vector<KeyLine>& keys, std::initializer_list<int> downs) {
    keys.push_back({8, {4}});
    keys.push_back({30, {}});
    for (const int down : downs) {
        for (int i = 0; i < down; ++i) {
            keys.push_back({8, {2}});
            keys.push_back({20, {}});
        }
        keys.push_back({8, {5}});
        keys.push_back({30, {}});
    }
}

// Whether the item is one of the floor's items.
bool lies(const Dungeon::CDungeon& dungeon, const Item::CItem* item) {
    const auto& items = dungeon.getFloorItems();
    return std::any_of(items.begin(), items.end(), [item](const auto& held) { return held.get() == item; });
}

// The floor's message log, one line each.
std::string logLines(const Dungeon::CDungeon& dungeon) {
    std::string lines;
    for (const auto& set : dungeon.getMessageManager()->getHistory()) {
        for (const Dungeon::Message& message : *set) {
            std::string text;
            Tavrin::Utility::toAnsiString(message.text, text);
            lines += text + "\n";
        }
    }
    return lines;
}

// 置く, pressed through the menus: the item lies at her feet, out of her bag, seen there, with a
// line in the log; stepping off and back onto it takes it again.
TEST_F(DemoFloor, AnItemPutDownFromTheBagLiesAtHerFeetAndIsTakenAgainByStepping) {
    constexpr uint32_t kKnife = 800;
    std::shared_ptr<Dungeon::CDungeon> dungeon = enter(false);
    ASSERT_NE(dungeon, nullptr);
    Actor::CActor& player = *dungeon->getPlayer();
    const auto settle = [&] { settleActions(*dungeon); };
    // Alone on the floor: the start room's creatures would stand in her way.
    removeCreatures(*dungeon);
    play({{30, {}}, {8, {1}}, {30, {}}}); // one step east takes the knife
    settle();
    ASSERT_EQ(player.getItemList().size(), 1u);
    // Held here too, so that an item the game loses is still there to be looked at.
    const std::shared_ptr<Item::CItem> held = player.getItemList()[0];
    Item::CItem* knife = held.get();
    ASSERT_EQ(knife->getItemID(), kKnife);
    const Dungeon::CPoint at = player.getCell()->getPoint();

    std::vector<KeyLine> keys;
    menuKeys(keys, {0, 0, 0}); // 持ち物, 投げナイフ, 置く
    play(keys);
    settle();
    EXPECT_EQ(player.findItem(knife), nullptr) << "out of her bag";
    ASSERT_NE(knife->getCell(), nullptr) << "on the floor";
    EXPECT_EQ(knife->getCell()->getPoint(), at) << "at her feet";
    EXPECT_TRUE(lies(*dungeon, knife));
    EXPECT_TRUE(knife->isVisible()) << "seen where it lies";
    EXPECT_NE(logLines(*dungeon).find("</COLOR>は<#Other:ICON>投げナイフを置いた。"), std::string::npos)
        << logLines(*dungeon);

    play({{8, {3}}, {30, {}}}); // off it, west
    settle();
    play({{8, {1}}, {30, {}}});
    settle();
    EXPECT_EQ(player.getCell()->getPoint(), at);
    EXPECT_NE(player.findItem(knife), nullptr) << "taken again";
    EXPECT_FALSE(lies(*dungeon, knife));
    dungeon.reset();
    leave();
}

// Floor 2's shop: the wooden shield taken from underfoot and worn unpaid, then put down in the
// shop through the menus. It is taken off her arm and lies there as the shop's goods again,
// priced as before, and nothing is owed.
TEST_F(DemoFloor, UnpaidGoodsWornAndPutDownInTheShopAreTheShopsAgain) {
    constexpr uint32_t kShield = 120011;
    std::shared_ptr<Dungeon::CDungeon> dungeon = enter(false, u"Dungeon/T01/002.lua");
    ASSERT_NE(dungeon, nullptr);
    Actor::CActor& player = *dungeon->getPlayer();
    const auto settle = [&] { settleActions(*dungeon); };
    std::shared_ptr<Item::CItem> held; // also here, so that a lost item can still be looked at
    for (const auto& item : dungeon->getFloorItems()) {
        held = item && item->getItemID() == kShield ? item : held;
    }
    ASSERT_NE(held, nullptr);
    Item::CItem* shield = held.get();
    const int32_t shopID = shield->getItemStatus().getShopItemID();
    ASSERT_NE(shopID, Item::CItemStatus::kNoShopItem) << "the shop's goods";
    const Dungeon::CPoint at = shield->getCell()->getPoint();
    ASSERT_TRUE(dungeon->forcePutCellObject(&player, at));
    ASSERT_TRUE(player.getItemList().empty());
    settle();

    std::vector<KeyLine> keys;
    menuKeys(keys, {1, 0, 0}); // 足元, 木の盾, 拾う
    play(keys);
    settle();
    ASSERT_NE(player.findItem(shield), nullptr) << "taken up";
    keys.clear();
    menuKeys(keys, {0, 0, 0}); // 持ち物, 木の盾, 装備
    play(keys);
    settle();
    ASSERT_EQ(player.getEquippedShieldItem(), shield) << "worn";
    Dungeon::CShopInfo* shop = Dungeon::CDungeon::getShopInfo();
    ASSERT_NE(shop, nullptr);
    const int32_t owed = shop->getTotalSellPrice();
    EXPECT_GT(owed, 0) << "carried unpaid";

    keys.clear();
    menuKeys(keys, {0, 0, 1}); // 持ち物, 木の盾, 置く (after 外す)
    play(keys);
    settle();
    EXPECT_EQ(player.findItem(shield), nullptr) << "out of her bag";
    EXPECT_EQ(player.getEquippedShieldItem(), nullptr) << "off her arm";
    ASSERT_NE(shield->getCell(), nullptr);
    EXPECT_EQ(shield->getCell()->getPoint(), at);
    EXPECT_TRUE(shield->isVisible()) << "seen where it lies";
    EXPECT_EQ(shield->getItemStatus().getShopItemID(), shopID) << "still priced";
    EXPECT_EQ(Dungeon::CShopInfo::findItem(shopID), shield) << "the shop's goods again";
    EXPECT_EQ(shop->getTotalSellPrice(), 0) << "nothing owed";
    dungeon.reset();
    leave();
}

// Floor 2's shop walked by the keys, with her alone on the floor (a creature would stand in her
// way or take her turns): the shop's wooden shield taken unpaid and carried out with an empty
// purse (the keeper asks), then put down outside and taken up again, which takes its tag but
// not its price. The tests go on from there with 1000 gold in her purse.
class DemoShop : public DemoFloor {
protected:
    static constexpr uint32_t kShield = 120011;
    static constexpr uint32_t kPotion = 20001;
    static constexpr int64_t kPurse = 1000;

    void carryTheShieldOutAndTakeItsTag() {
        dungeon = enter(false, u"Dungeon/T01/002.lua");
        ASSERT_NE(dungeon, nullptr);
        removeCreatures(*dungeon);
        for (const auto& item : dungeon->getFloorItems()) {
            if (item && item->getItemStatus().getShopItemID() != Item::CItemStatus::kNoShopItem) {
                shield = item->getItemID() == kShield ? item : shield;
                potion = item->getItemID() == kPotion ? item : potion;
            }
        }
        ASSERT_NE(shield, nullptr);
        ASSERT_NE(potion, nullptr);
        shop = Dungeon::CDungeon::getShopInfo();
        ASSERT_NE(shop, nullptr);
        shopRoom = shield->getCell()->getRoom();
        ASSERT_NE(shopRoom, nullptr);
        Actor::CActor& player = *dungeon->getPlayer();

        data->setPlayerMoney(0);
        ASSERT_TRUE(dungeon->forcePutCellObject(&player, shield->getCell()->getPoint()));
        settleActions(*dungeon);
        takeUnderfoot();
        ASSERT_NE(player.findItem(shield.get()), nullptr) << "taken up";
        walk(1, false); // east, out of the gate
        EXPECT_TRUE(seen("「お客さん、" + owed(shield->getPrice()) + "をお支払いください！」"))
            << logLines(*dungeon);

        putDownTheFirstItem();
        ASSERT_EQ(player.findItem(shield.get()), nullptr) << "put down outside";
        takeUnderfoot();
        ASSERT_NE(player.findItem(shield.get()), nullptr) << "taken up again\n" << logLines(*dungeon);
        EXPECT_EQ(shield->getItemStatus().getShopItemID(), Item::CItemStatus::kNoShopItem) << "taken outside";
        EXPECT_EQ(shop->getTotalSellPrice(), shield->getPrice()) << "still owed";
        data->setPlayerMoney(kPurse);
    }
    void TearDown() override {
        dungeon.reset();
        if (previous) {
            leave();
        }
        DemoFloor::TearDown();
    }

    bool inShop() const { return dungeon->getPlayer()->getCell()->getRoom() == shopRoom; }
    // One step a time, until she is in the shop or out of it as asked.
    void walk(uint32_t key, bool intoShop) {
        for (int steps = 0; steps < 8 && inShop() != intoShop; ++steps) {
            play({{8, {key}}, {30, {}}});
            settleActions(*dungeon);
        }
        ASSERT_EQ(inShop(), intoShop);
    }
    void takeUnderfoot() {
        std::vector<KeyLine> keys;
        menuKeys(keys, {1, 0, 0}); // 足元, the item, 拾う
        play(keys);
        settleActions(*dungeon);
    }
    // 持ち物, the first item, 置く (after 装備)
    void putDownTheFirstItem() {
        std::vector<KeyLine> keys;
        menuKeys(keys, {0, 0, 1});
        play(keys);
        settleActions(*dungeon);
    }
    bool seen(const std::string& line) const { return logLines(*dungeon).find(line) != std::string::npos; }
    static std::string owed(int32_t price) { return "代金" + std::to_string(price) + "ゴールド"; }

    std::shared_ptr<Dungeon::CDungeon> dungeon;
    std::shared_ptr<Item::CItem> shield; // held here, so that a lost item can still be looked at
    std::shared_ptr<Item::CItem> potion;
    Dungeon::CShopInfo* shop = nullptr;
    const Dungeon::CRoom* shopRoom = nullptr;
};

// Back into the shop and out again, she is asked for the shield and pays for it; a potion bought
// after that costs its own price only.
TEST_F(DemoShop, GoodsThatLostTheirTagOutsideArePaidOnTheWayOutNotWithTheNextPurchase) {
    ASSERT_NO_FATAL_FAILURE(carryTheShieldOutAndTakeItsTag());
    Actor::CActor& player = *dungeon->getPlayer();
    const int32_t shieldPrice = shield->getPrice();
    const int32_t potionPrice = potion->getPrice();
    walk(3, true); // west, back in
    const Dungeon::CPoint inside = player.getCell()->getPoint();
    walk(1, false);
    EXPECT_TRUE(seen(owed(shieldPrice) + "を支払った。")) << logLines(*dungeon);
    EXPECT_EQ(data->getPlayerMoney(), kPurse - shieldPrice) << "asked for it without a tagged good";
    EXPECT_EQ(shop->getTotalSellPrice(), 0) << "paid";

    walk(3, true);
    ASSERT_TRUE(dungeon->forcePutCellObject(&player, potion->getCell()->getPoint()));
    takeUnderfoot();
    ASSERT_NE(player.findItem(potion.get()), nullptr) << "the potion taken up";
    ASSERT_TRUE(dungeon->forcePutCellObject(&player, inside));
    walk(1, false);
    EXPECT_TRUE(seen(owed(potionPrice) + "を支払った。")) << logLines(*dungeon);
    EXPECT_EQ(data->getPlayerMoney(), kPurse - shieldPrice - potionPrice) << "the potion's own price";
}

// The limit the README names: the shop cannot match the untagged shield to its price. Put down
// in the shop, it is bought from her at half its price as anything of hers, and its full price
// is still asked for on the way out.
TEST_F(DemoShop, GoodsThatLostTheirTagOutsideAndArePutDownInTheShopAreBoughtAtHalfAndStillOwed) {
    ASSERT_NO_FATAL_FAILURE(carryTheShieldOutAndTakeItsTag());
    const int32_t shieldPrice = shield->getPrice();
    walk(3, true); // west, back in
    putDownTheFirstItem();
    ASSERT_EQ(dungeon->getPlayer()->findItem(shield.get()), nullptr) << "put down in the shop";
    EXPECT_EQ(shop->getTotalSellPrice(), shieldPrice) << "still owed";
    walk(1, false);
    EXPECT_TRUE(
        seen("置いていった品物を" + std::to_string(shieldPrice / 2) + "ゴールドで買い取ってもらった。"))
        << logLines(*dungeon);
    EXPECT_TRUE(seen(owed(shieldPrice) + "を支払った。")) << logLines(*dungeon);
    EXPECT_EQ(data->getPlayerMoney(), kPurse + shieldPrice / 2 - shieldPrice);
    EXPECT_EQ(shop->getTotalSellPrice(), 0);
}

// A creature that fights her must be on the screen. Wherever she can stand on each demo floor
// (in a room, on a gate, in a corridor beside a doorway), the map renderer draws what stands on
// every walkable cell around her: on a dark floor it draws only the cells in her view, and from a
// doorway the room beside her lay out of it.
TEST_F(DemoFloor, WhateverStandsBesideHerIsDrawnWhereverSheStands) {
    for (const char16_t* floor : {u"Dungeon/T01/001.lua", u"Dungeon/T01/002.lua", u"Dungeon/T01/003.lua"}) {
        std::shared_ptr<Dungeon::CDungeon> dungeon = enter(false, floor);
        ASSERT_NE(dungeon, nullptr);
        const bool dark = dungeon->getMapRenderer()->isDarkFloor();
        Dungeon::CMap& map = *dungeon->getMap();
        Actor::CActor& player = *dungeon->getPlayer();
        const char floorDigit = static_cast<char>(floor[14]);
        int gatesVisited = 0;
        int unseen = 0;
        for (int32_t y = 0; y < map.getHeight(); ++y) {
            for (int32_t x = 0; x < map.getWidth(); ++x) {
                const Dungeon::CPoint at{x, y};
                if (!dungeon->isMovable(&player, at, false)) {
                    continue;
                }
                ASSERT_TRUE(dungeon->forcePutCellObject(&player, at));
                for (uint32_t room = 0; room < map.getRoomCount(); ++room) {
                    const auto& gates = map.getRoom(room)->m_gates;
                    gatesVisited += static_cast<int>(std::count(gates.begin(), gates.end(), at));
                }
                for (const Dungeon::CPoint around : map.getAroundCellPoints(at)) {
                    if (!Dungeon::isWalkableCellType(map.getCell(around)->getCellType())) {
                        continue;
                    }
                    // The renderer's rule for the cells whose objects it draws.
                    if (dark && !dungeon->checkPointInView(&player, around, false, 1)) {
                        ++unseen;
                        ADD_FAILURE() << "floor " << floorDigit << ", her at " << x << "," << y
                                      << ": a creature at " << around.x << "," << around.y << " is not drawn";
                    }
                }
                if (unseen > 5) {
                    FAIL() << "and more";
                }
            }
        }
        EXPECT_GT(gatesVisited, 0) << "floor " << floorDigit << ": she stood on no gate";
        dungeon.reset();
        leave();
    }
}

} // namespace
} // namespace Fenmoor::Test
