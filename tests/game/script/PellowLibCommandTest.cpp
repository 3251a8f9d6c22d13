// What scripts cannot read back of PellowLib: the frame rate an object was given.

#include "engine/sprite/ZimObject.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/game/script/ScriptRunner.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

// Sets frame rates from a script and reads them on the C++ objects, which the script leaves in the
// globals `obj` and `other`.
TEST(PellowLibTable, SetFPSRoundsToTheNearestIntegerAndRefusesZeroOrLess) {
    ScopedConformanceHost scoped;
    ScriptRunner runner(scoped.host);
    auto controller = runner.makeState("obj = PellowLib.newObject()\n"
                                       "PellowLib.setFPS(obj, 29.6)\n"
                                       "PellowLib.setFPS(obj, 0)\n"
                                       "other = PellowLib.newObject()\n"
                                       "PellowLib.setFPS(other, 2.5)\n",
                                       "fps.lua");
    ASSERT_TRUE(controller && controller->hasState());
    lua_State* L = controller->getLuaState();
    lua_getglobal(L, "obj");
    lua_getglobal(L, "other");
    // `obj` was pushed first, so it lies at -2 under `other` at -1.
    auto* obj = static_cast<Tavrin::PellowLib::TvZimObject*>(lua_touserdata(L, -2));
    auto* other = static_cast<Tavrin::PellowLib::TvZimObject*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    ASSERT_NE(obj, nullptr);
    // 29.6 rounds to 30, and the later setFPS(obj, 0) must leave that value alone; a stored 0
    // would show up here.
    EXPECT_EQ(obj->getFPS(), 30.0f);
    // Half to even: 2.5 gives 2.
    EXPECT_EQ(other->getFPS(), 2.0f);
}

} // namespace
} // namespace Fenmoor::Test
