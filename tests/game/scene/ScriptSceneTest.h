#pragma once

#include "game/actor/Player.h"
#include "game/core/manager/FrameLock.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordNotice.h"
#include "game/script/ScriptTableFactory.h"
#include "game/ui/GameSceneSide.h"
#include "tests/game/scene/SceneTestSupport.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <sstream>

#include <lua5.1/lua.hpp>

#include <string>
#include <vector>

namespace Fenmoor::Test {

// The window of a scene test: notes that the game asked it to close.
class NotingWindow final : public IGameWindow {
public:
    const CGameSetting& getSetting() const override { return m_setting; }
    void setBlockingLoop(bool) override {}
    bool isBlockingLoop() const override { return true; }
    void closeWindow() override { ++closed; }
    int closed = 0;

private:
    CGameSetting m_setting{std::string()};
};

// A scene test whose scenes run scripts: the script bindings, scripts served from memory, the
// real game data with a player made from a small actor script, a record manager behind the
// record notice, a window, the screen effects, and a scratch folder that holds the saves and
// an archive with the files a test puts there. A script error fails the test.
class ScriptSceneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        installScriptBindings();
        m_previous = setScriptReaderProvider(scripts);
        scripts->add(u"Actor/Player/PLYR/setup.lua",
                     "function setActor(a) end\nfunction setup() end\nfunction setupAnimation() end\n");
        scripts->add(u"Actor/Player/PLYR/actor.lua", "");
        auto owned = std::make_unique<CGameDataManager>();
        data = owned.get();
        game->setGameData(std::move(owned));
        data->reset();
        auto notice = std::make_unique<Record::CRecordNotice>();
        notice->initialize(nullptr, &records, {}, nullptr);
        game->setRecordNotice(std::move(notice));
        game->setGameWindow(&window);
        game->setSceneSide(
            std::make_unique<SceneLayer::CGameSceneSide>([this] { return game->getFade(); }, game));
    }
    void TearDown() override {
        SceneTest::TearDown();
        setScriptReaderProvider(m_previous);
        uninstallScriptBindings();
    }

    // Mounts an archive of these files as the game's data ("d000.bin" in the scratch folder).
    void mountArchive(Tavrin::Test::ArchiveBuilder archive) {
        archive.scrambled().writeTo(folder.path() / "d000.bin");
        CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
        environment.archiveNames = {u"d000.bin"};
        environment.showMessage = [](std::string_view, std::string_view) {};
        game->setEnvironment(std::move(environment));
    }

    // Serves the demo game's script (its path in the archive) from the content folder.
    void useDemoScript(const std::u16string& path) {
        const std::string relative(path.begin(), path.end());
        std::ifstream in(std::string(Tavrin::Test::sourceDir()) + "/content/d400/" + relative);
        ASSERT_TRUE(in) << relative;
        std::stringstream text;
        text << in.rdbuf();
        scripts->add(path, text.str());
    }
    // The key is pushed in the next frame, held into the frame of its first repeat, as the
    // shortest press a person makes, and let go in the third.
    void push(uint32_t key, float seconds = 0.125f) {
        hold({key});
        frame(seconds);
        frame(seconds);
        hold({});
        frame(seconds);
    }

    // One pass of the frame loop's updates with this frame time: the fade, the screen effects,
    // the layers, the scenes. The layers and the scenes under the frame lock, as the frame loop
    // updates them: a dungeon's loader touches the same floor under it.
    void frame(float seconds) {
        sample();
        game->setFrameStep(seconds);
        fade->update(seconds);
        game->getScreenEffectController()->update(nullptr, seconds);
        CFrameGuard lock(game->getFrameLock());
        game->getSceneSide().updateLayers();
        ASSERT_TRUE(controller().update());
    }
    // Updates until the fades have run out (at most `seconds` of frame time).
    void settle(float seconds = 1.0f, float step = 0.125f) {
        for (float t = 0.0f; t < seconds; t += step) {
            frame(step);
        }
    }

    // The global table of texts `journal` of a script state.
    static std::vector<std::string> journal(lua_State* L) {
        std::vector<std::string> lines;
        lua_getglobal(L, "journal");
        for (int i = 1; lua_istable(L, -1); ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            lines.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return lines;
    }
    static void setGlobalNumber(lua_State* L, const char* name, double value) {
        lua_pushnumber(L, value);
        lua_setglobal(L, name);
    }

    Tavrin::Test::ScratchDirectory folder;
    std::shared_ptr<CMemoryScripts> scripts = std::make_shared<CMemoryScripts>();
    CGameDataManager* data = nullptr;
    Record::RecordManager records;
    NotingWindow window;
    // The messages of the script errors; while `failOnScriptError` is set each also fails the test.
    std::vector<std::string> errors;
    bool failOnScriptError = true;

private:
    std::shared_ptr<IScriptReaderProvider> m_previous;
    CScopedScriptErrorHandler m_errors{[this](const ScriptError& error) {
        errors.push_back(error.message);
        if (failOnScriptError) {
            ADD_FAILURE() << error.message;
        }
    }};
};

} // namespace Fenmoor::Test
