/*
 * Runs a Lua script on its own thread against the same fade that the game's frame loop is updating
 * and drawing. The script reaches the fade through the script host, and the frame loop through the
 * game manager, which owns it. An atomic flag tells the running scene when the script is done, so
 * the two overlap for the script's whole run. The result is read only after both threads have
 * stopped.
 */
#include "game/script/FadeCommand.h"
#include "game/script/ScriptHost.h"
#include "game/ui/Fade.h"
#include "tests/game/core/manager/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <atomic>
#include <thread>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using Tavrin::SceneController::TvSceneBase;

// Bindings that reach nothing but the fade.
class FadeOnlyHost final : public IScriptHost {
public:
    // The fade is borrowed, so it has to outlive the host's use by the script.
    explicit FadeOnlyHost(IScreenFade* fade) : m_fade(fade) {}
    Graphics::ITavrinRenderer* getRenderer() override { return nullptr; }
    Graphics::TvRenderQueue* getRenderQueue() override { return nullptr; }
    std::shared_ptr<IScriptReaderProvider> getReaderProvider() override { return nullptr; }
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> getAudioDevice() override { return nullptr; }
    void handOverSound(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>) override {}
    Tavrin::InputSystem::TvVirtualKey* getVirtualKey() override { return nullptr; }
    Tavrin::InputSystem::ITavrinKeyBase* getKeyboard() override { return nullptr; }
    Tavrin::Random::ITavrinRandomGenerator* getRandomGenerator() override { return nullptr; }
    std::optional<std::array<float, 2>> getShakeOffset() override { return std::nullopt; }
    Record::RecordManager* getRecordManager() override { return nullptr; }
    IScreenFade* getFade() override { return m_fade; }

private:
    IScreenFade* m_fade;
};

// Runs until the script thread has done its work, then ends the game at its next draw.
class WaitingScene final : public TvSceneBase {
public:
    explicit WaitingScene(const std::atomic<bool>& done) : m_done(done) {}
    // The counter moves only once the flag is set, because the test stops at the first true part.
    // After that two draws return true and the third returns false, which ends the loop.
    bool draw() override { return !m_done.load() || ++m_drawsAfter < 3; }

private:
    const std::atomic<bool>& m_done;
    int m_drawsAfter = 0;
};

// A script on another thread (as a floor-setup script on a loader) drives Game.Fade while the
// frame loop updates and draws the same fade.
TEST(FadeThreads, AScriptOnAnotherThreadDrivesTheFadeWhileTheFrameLoopRuns) {
    Tavrin::Test::ScratchDirectory directory;
    FakeGameWindow window(writeConfig(directory, ""));
    CGameManager game;
    game.setGameWindow(&window);
    HeadlessDevice device;
    Graphics::ITavrinRenderer* renderer = device.renderer();
    ASSERT_NE(renderer, nullptr);
    game.setRenderer(renderer);
    game.createRenderQueue();
    auto fade = std::make_unique<CFade>(renderer);
    // Kept because ownership moves to the game on the next line; it is valid until
    // setFade(nullptr) near the end.
    CFade* fadeObject = fade.get();
    game.setFade(std::move(fade));
    // The script host is global, so the earlier one is kept and put back after the run.
    auto previousHost = setScriptHost(std::make_shared<FadeOnlyHost>(fadeObject));

    std::atomic<bool> done{false};
    CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
    environment.createSceneFactory = [&done] {
        return std::make_shared<FunctionSceneFactory>(
            [&done](int32_t) { return std::make_shared<WaitingScene>(done); });
    };
    game.setEnvironment(environment);
    // Registered before the thread starts, so it is in place however soon the loop ends.
    game.getGameThread().addExitHandler([&game] { game.onGameThreadEnd(); });
    ASSERT_TRUE(game.startGameThread());

    // A plain int will do: only the script thread writes it, and it is read after the join.
    int finishedSeen = 0;
    std::thread script([&] {
        // The Lua state is made, used and closed on this one thread; only the fade behind the
        // bindings is shared.
        lua_State* L = luaL_newstate();
        lua_newtable(L);
        registerFadeTable(L);
        lua_setglobal(L, "Game");
        for (int i = 0; i < 200; ++i) {
            // The start comes first in each round because it resets range and colour. The length
            // of 100 keeps the fade from ending between the start and the question whether it is
            // finished.
            luaL_dostring(L, "Game.Fade.start(Game.Fade.Types.eFadeOut, 100) Game.Fade.setRange(0, 0.5) "
                             "Game.Fade.setFadeColor(255, 0, 0) finished = Game.Fade.isFinished()");
            lua_getglobal(L, "finished");
            finishedSeen += lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
        lua_close(L);
        done.store(true);
    });
    // The script is joined first, since the scene keeps drawing until the flag is set.
    script.join();
    EXPECT_TRUE(window.waitForClose());
    game.getGameThread().stop();
    setScriptHost(previousHost);
    EXPECT_EQ(finishedSeen, 0) << "a fade just started is running";
    EXPECT_EQ(fadeObject->getColor().r, 1.0f);
    // The fade goes before the renderer it draws with, and both before the device, which is
    // destroyed ahead of the game.
    game.setFade(nullptr);
    game.setRenderer(nullptr);
}

} // namespace
} // namespace Fenmoor::Test
