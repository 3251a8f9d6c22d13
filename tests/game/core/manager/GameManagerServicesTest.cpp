/*
 * Checks what the single CGameManager hands out before and after its services are installed. Both
 * tests reach it through the fixture, which releases the instance after each test so that nothing
 * installed carries over. Game data may be absent and is tested against null, while action
 * requests come as a reference and so answer from the start.
 */
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Fenmoor::Test {
namespace {

class ReleaseManager : public ::testing::Test {
protected:
    // Runs after each test body; `game` refers to the released instance from here on and must not
    // be used.
    ~ReleaseManager() override { Tavrin::System::singleton<CGameManager>::release(); }
    CGameManager& game = *CGameManager::getInstance();
};

class FixedGameData final : public IGameData {
public:
    uint32_t createUniqueID() override { return 500; }
    std::shared_ptr<Actor::CActor> getPlayer() const override { return nullptr; }
    const std::u16string& getImitatorName() const override { return name; }
    std::u16string name = u"ニセモノ";
};

TEST_F(ReleaseManager, GameDataIsAbsentUntilInstalledAndAfterItIsTakenAway) {
    EXPECT_EQ(game.getGameData(), nullptr);
    game.setGameData(std::make_unique<FixedGameData>());
    ASSERT_NE(game.getGameData(), nullptr);
    EXPECT_EQ(game.getGameData()->createUniqueID(), 500u);
    EXPECT_EQ(game.getGameData()->getImitatorName(), u"ニセモノ");
    game.setGameData(nullptr);
    EXPECT_EQ(game.getGameData(), nullptr);
}

class RecordingRequests final : public IActionRequests {
public:
    // The class overrides this one request; the others, such as runItemScriptNow, keep what the
    // interface itself does.
    void pushScripting(const std::u16string& script, Actor::CActor*, Dungeon::CCellObject*) override {
        scripts.push_back(script);
    }
    std::vector<std::u16string> scripts;
};

TEST_F(ReleaseManager, ScriptedActionsAreADebugLineUntilTheDungeonTakesThem) {
    Tavrin::Test::LogCapture log;
    game.getActionRequests().pushScripting(u"Script/Talk.lua", nullptr, nullptr);
    EXPECT_TRUE(log.contains("pushScripting: no action manager for Script/Talk.lua"));
    game.getActionRequests().runItemScriptNow(nullptr, nullptr, u"Script/Item/Arrive.lua");
    EXPECT_TRUE(log.contains("runItemScriptNow: no action manager for Script/Item/Arrive.lua"));

    // The raw pointer is taken before the move, which leaves `requests` empty. It stays valid only
    // while the manager holds this object.
    auto requests = std::make_unique<RecordingRequests>();
    RecordingRequests* recording = requests.get();
    game.setActionRequests(std::move(requests));
    game.getActionRequests().pushScripting(u"Script/Talk.lua", nullptr, nullptr);
    EXPECT_EQ(recording->scripts, std::vector<std::u16string>{u"Script/Talk.lua"});
}

} // namespace
} // namespace Fenmoor::Test
