/*
 * Drives item menu and general window layers, with and without Lua scripts, through the scene side
 * as the game would. Scripts come from an in-memory provider and keys from a fake device; each
 * frame updates the layers, then draws them through the render queue. What a script did is read
 * back from globals in its layer's Lua state, so a test keeps its own handle to the layer while it
 * looks.
 */
#include "engine/graphics/RenderQueue.h"
#include "engine/input/VirtualKey.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/script/ScriptTableFactory.h"
#include "game/ui/GameSceneSide.h"
#include "game/ui/GeneralWindow.h"
#include "game/ui/GeneralWindowLayer.h"
#include "game/ui/ItemMenuLayer.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/HeldKeys.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using SceneLayer::CGameSceneSide;
using SceneLayer::CGeneralWindowLayer;
using SceneLayer::CItemMenuLayer;

// The scene side installed with the game's keys and render queue, and scripts from memory.
class ScriptLayers : public testing::Test {
protected:
    void SetUp() override {
        installScriptBindings();
        // The provider that was in place is kept so that TearDown can put it back for whatever
        // runs next in this process.
        m_previous = setScriptReaderProvider(scripts);
        game = CGameManager::getInstance();
        auto installed = std::make_unique<CGameSceneSide>();
        side = installed.get();
        game->setSceneSide(std::move(installed));
        keys = std::make_shared<Tavrin::InputSystem::TvVirtualKey>();
        keys->bind(CGameManager::kGameKeyCount - 1, 0, 0);
        game->setVirtualKey(keys);
        hands = std::make_unique<Hands>(keys);
        game->createRenderQueue();
    }
    void TearDown() override {
        // The side goes first, while the script bindings and the memory scripts are still
        // installed for layers left on its stack. The manager is released last, because the side
        // is taken off through `game`.
        game->setSceneSide(nullptr);
        setScriptReaderProvider(m_previous);
        uninstallScriptBindings();
        Tavrin::System::singleton<CGameManager>::release();
    }
    // One frame with these keys held: the layers' update, then their draw and the queue they
    // filled.
    void frame(std::initializer_list<uint32_t> held = {}) {
        // The keys are set before the update so that the layers see them in this same frame.
        hands->frame(held);
        side->updateLayers();
        Tavrin::Graphics::TvRenderQueue& queue = *game->getRenderQueue();
        // Cleared before the draw, so the queue executes only what this frame's layers put in; the
        // sort must come after they have filled it.
        queue.clear();
        side->drawLayers();
        queue.sort();
        queue.execute();
    }
    // The menu's journal, a global table of texts the script appends to.
    static std::vector<std::string> journal(const CItemMenuLayer& layer) {
        std::vector<std::string> lines;
        lua_State* L = layer.getScriptController()->getLuaState();
        // The table stays on the Lua stack during the loop. Each lua_rawgeti pushes one entry
        // above it, which is popped again before the next read, so index -1 is the table each
        // time. Entries count from 1 and the first nil ends the list: with two texts, i = 3 stops
        // it. The last pop removes the table and leaves the stack as it was found.
        lua_getglobal(L, "journal");
        for (int i = 1;; ++i) {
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

    std::shared_ptr<CMemoryScripts> scripts = std::make_shared<CMemoryScripts>();
    CGameManager* game = nullptr;
    CGameSceneSide* side = nullptr;
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys;
    std::unique_ptr<Hands> hands;

private:
    std::shared_ptr<IScriptReaderProvider> m_previous;
};

// Stays for two updates; notes each call.
constexpr const char* kMenu = R"(
journal = {}
local updates = 0
function setup(owner, extra)
    journal[#journal + 1] = "setup " .. type(owner) .. " " .. tostring(Lua.isNull(owner)) .. " " .. type(extra) ..
                                " " .. type(GeneralWindow)
end
function update(dt)
    updates = updates + 1
    journal[#journal + 1] = "update " .. updates
    return updates < 2
end
function draw()
    journal[#journal + 1] = "draw"
end
)";

TEST_F(ScriptLayers, AnItemMenuWhoseUpdateReturnsFalseIsDrawnOnceMoreAndGoneAtTheNextUpdate) {
    scripts->add(u"Script/UI/Menu.lua", kMenu);
    std::shared_ptr<ISceneLayer> made = side->createItemMenuLayer(u"Script/UI/Menu.lua");
    auto* menu = dynamic_cast<CItemMenuLayer*>(made.get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getOwner(), nullptr) << "the items underfoot: the script gets a null handle, not nil";
    ASSERT_TRUE(side->pushLayer(made));
    frame();
    // The second update returns 2 < 2, which is false, yet the layer is still drawn and counted in
    // this frame.
    frame();
    EXPECT_EQ(side->getLayerCount(), 1);
    EXPECT_EQ(journal(*menu), (std::vector<std::string>{"setup userdata true userdata table", "update 1",
                                                        "draw", "update 2", "draw"}));
    frame();
    EXPECT_EQ(side->getLayerCount(), 0);
    // The count is still 5 because the ended menu was removed before it could be updated a third
    // time. `made` keeps the menu and its Lua state alive for this read, though the stack has let
    // go of it.
    EXPECT_EQ(journal(*menu).size(), 5u);
    made.reset();
}

TEST_F(ScriptLayers, AnItemMenuWhoseUpdateReturnsNothingCloses) {
    scripts->add(u"Script/UI/Quiet.lua", "function setup() end function update(dt) end function draw() end");
    ASSERT_TRUE(side->pushLayer(side->createItemMenuLayer(u"Script/UI/Quiet.lua")));
    // An update without a return value counts as false, so the menu ends in this frame and the
    // next one removes it.
    frame();
    frame();
    EXPECT_EQ(side->getLayerCount(), 0);
}

TEST_F(ScriptLayers, LayersWhoseScriptIsMissingOrBrokenAreNotPushed) {
    // Declared before the recorder, so it outlives the handler that writes to it.
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    scripts->add(u"Script/UI/Broken.lua", "error('broken at load')");
    scripts->add(u"Script/UI/NoDraw.lua", "function setup() end function update(dt) return true end");
    EXPECT_FALSE(side->pushLayer(side->createItemMenuLayer(u"Script/UI/Missing.lua")));
    EXPECT_FALSE(side->pushLayer(side->createItemMenuLayer(u"Script/UI/Broken.lua")));
    EXPECT_FALSE(side->pushLayer(side->createItemMenuLayer(u"Script/UI/NoDraw.lua")));
    // Three pushes were refused but two errors reached the handler, the last of them naming the
    // absent draw function. The general window is tried after this check, so it does not enter
    // into the count.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("draw"), std::string::npos) << errors[1];
    EXPECT_FALSE(side->pushLayer(side->createGeneralWindowLayer(u"Script/UI/Missing.lua")));
    frame();
    EXPECT_EQ(side->getLayerCount(), 0);
}

TEST_F(ScriptLayers, AGeneralWindowLayerWithoutAScriptShowsItsWindowAndClosesOnCancel) {
    std::shared_ptr<ISceneLayer> made = side->createGeneralWindowLayer(u"");
    ASSERT_TRUE(side->pushLayer(made));
    auto* layer = dynamic_cast<CGeneralWindowLayer*>(made.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getScriptController(), nullptr);
    const CGeneralWindow& window = *layer->getWindow();
    EXPECT_EQ(window.getWindowMode(), IGeneralWindow::WindowMode_Text);
    EXPECT_EQ(window.getWidth(), 128.0f);
    EXPECT_TRUE(window.getFrameVisibility());
    frame();
    EXPECT_EQ(side->getLayerCount(), 1);
    // The layer reacts to the held key in this frame's update, but ended layers leave at the start
    // of the next update, so the count drops one frame later.
    frame({6});
    EXPECT_EQ(side->getLayerCount(), 1) << "still drawn in the frame it closed";
    frame();
    EXPECT_EQ(side->getLayerCount(), 0);
}

TEST_F(ScriptLayers, AGeneralWindowLayersScriptHasOnlyTheGeneralWindowTableAndIsUpdatedEachFrame) {
    scripts->add(u"Script/UI/Window.lua", R"(
tables = type(GeneralWindow) .. " " .. type(Actor)
frames = 0
function update(dt) frames = frames + 1 end
)");
    std::shared_ptr<ISceneLayer> made = side->createGeneralWindowLayer(u"Script/UI/Window.lua");
    // The push succeeds although the script has neither setup nor draw, while an item menu without
    // draw is refused. Its update returns nothing and the layer still stays: `frames` reaches 2
    // after two frames.
    ASSERT_TRUE(side->pushLayer(made));
    frame();
    frame();
    lua_State* L = dynamic_cast<CGeneralWindowLayer&>(*made).getScriptController()->getLuaState();
    lua_getglobal(L, "tables");
    EXPECT_STREQ(lua_tostring(L, -1), "table nil");
    lua_getglobal(L, "frames");
    EXPECT_EQ(lua_tointeger(L, -1), 2);
    // Removes both globals read above, one stack slot for each lua_getglobal.
    lua_pop(L, 2);
}

} // namespace
} // namespace Fenmoor::Test
