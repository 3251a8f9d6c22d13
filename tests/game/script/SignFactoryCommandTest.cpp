// Signs that `Sign.Factory.createSign` makes belong to the state that made them: they live while
// the state lives (a script hands them to the Item table, which stores copies) and are freed
// exactly once when it ends, also when a coroutine of the state made them. A handle to such a
// sign is refused afterwards.

#include "engine/system/LiveObjects.h"
#include "game/core/script/ScriptController.h"
#include "game/item/Sign.h"
#include "game/script/ScriptTableFactory.h"
#include "game/script/SignCommand.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Fenmoor::Test {
namespace {

using Item::Sign::CSign;
using ScriptCommand::CSignCommand;

class SignFactoryCommand : public ::testing::Test {
protected:
    void SetUp() override {
        installScriptBindings();
        // The demo game's sign definitions.
        scoped.host->entries->addFolder(std::filesystem::path(TAVRIN_SOURCE_DIR) / "content" / "d400");
        ASSERT_TRUE(scoped.host->setupFactories());
    }

    void TearDown() override { uninstallScriptBindings(); }

    // A state with the Sign table.
    static void open(CScriptController& controller) {
        const char empty = 0;
        ASSERT_TRUE(controller.createState(reinterpret_cast<const uint8_t*>(&empty), 0, 1u << 16));
        ASSERT_TRUE(controller.addCommand(std::make_shared<CSignCommand>()));
    }

    static void run(CScriptController& controller, const std::string& source) {
        lua_State* L = controller.getLuaState();
        ASSERT_EQ(luaL_dostring(L, source.c_str()), 0) << lua_tostring(L, -1);
    }

    static void* global(CScriptController& controller, const char* name) {
        lua_State* L = controller.getLuaState();
        lua_getglobal(L, name);
        void* value = lua_touserdata(L, -1);
        lua_pop(L, 1);
        return value;
    }

    ScopedConformanceHost scoped;
};

TEST_F(SignFactoryCommand, CreatedSignsLiveUntilTheirStateEndsAndAreRefusedThen) {
    CScriptController maker;
    open(maker);
    run(maker, R"(
        made = Sign.Factory.createSign(18)
        local co = coroutine.create(function() return Sign.Factory.createSign(103) end)
        local ok
        ok, fromCoroutine = coroutine.resume(co)
        undefined = Sign.Factory.createSign(12)
        name = Sign.getName(made)
    )");
    void* made = global(maker, "made");
    void* fromCoroutine = global(maker, "fromCoroutine");
    ASSERT_NE(made, nullptr);
    ASSERT_NE(fromCoroutine, nullptr) << "a coroutine reaches its main state's binding object";
    EXPECT_EQ(global(maker, "undefined"), nullptr);
    EXPECT_TRUE(Tavrin::System::TvLiveObjects<CSign>::isLive(made));
    EXPECT_TRUE(Tavrin::System::TvLiveObjects<CSign>::isLive(fromCoroutine));
    EXPECT_EQ(maker.findCommand<CSignCommand>()->getCreatedSignCount(), 2u);

    maker.terminate();
    EXPECT_FALSE(Tavrin::System::TvLiveObjects<CSign>::isLive(made));
    EXPECT_FALSE(Tavrin::System::TvLiveObjects<CSign>::isLive(fromCoroutine));

    // Another state that was handed the old pointers gets nothing from them.
    CScriptController other;
    open(other);
    lua_State* L = other.getLuaState();
    lua_pushlightuserdata(L, made);
    lua_setglobal(L, "stale");
    run(other, "id = Sign.getSignID(stale); Sign.setName(stale, 'x')");
    lua_getglobal(L, "id");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

} // namespace
} // namespace Fenmoor::Test
