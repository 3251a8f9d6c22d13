// What a script cannot read back through Actor.Condition: the turns a started condition got.

#include "game/actor/condition/ConditionController.h"
#include "game/actor/condition/SleepCondition.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/game/script/ScriptRunner.h"
#include "tests/support/FloorKit/FloorDoubles.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

// addCondition reads its turns only from a call of exactly three arguments; otherwise it asks
// for the condition's own length with 0.
TEST(ActorConditionCommand, AddConditionReadsTheTurnsOnlyFromExactlyThreeArguments) {
    ScopedConformanceHost scoped;
    ScriptRunner runner{scoped.host};
    struct Case {
        const char* call;
        bool ownLength;
    };
    for (const Case& c : {Case{"Actor.Condition.addCondition(a, 7, 3)", false},
                          Case{"Actor.Condition.addCondition(a, 7, 3, true)", true},
                          Case{"Actor.Condition.addCondition(a, 7)", true}}) {
        SCOPED_TRACE(c.call);
        CFakeActor actor(Actor::CActor::ActorType_Enemy, 1);
        auto state = runner.makeState("", "empty");
        ASSERT_TRUE(state && state->hasState());
        lua_State* L = state->getLuaState();
        lua_pushlightuserdata(L, static_cast<Actor::CActor*>(&actor));
        lua_setglobal(L, "a");
        ASSERT_EQ(luaL_dostring(L, c.call), 0) << lua_tostring(L, -1);
        const auto* sleep = actor.getConditionController().getCondition<Actor::Condition::CSleepCondition>();
        ASSERT_NE(sleep, nullptr);
        EXPECT_TRUE(sleep->isActive());
        EXPECT_EQ(sleep->getRemainingTurns(), c.ownLength ? 5 : 3) << "sleep lasts 5 turns of its own";
    }
}

} // namespace
} // namespace Fenmoor::Test
