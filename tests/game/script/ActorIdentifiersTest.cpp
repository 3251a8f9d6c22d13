/*
 * Checks the identifier tables that registerActorIDs adds to the Lua global Actor, and the C++
 * arrays that tie each group to a run of actor IDs. Much of the checking is done by assertions
 * inside Lua chunks: run() hands back the Lua error message, so an empty string means that the
 * whole chunk passed. The range test walks the C++ arrays without a Lua state, and the last test
 * moves one actor through chosen IDs and asks for its group from both Lua and C++.
 */
#include "game/script/ActorIdentifiers.h"
#include "game/actor/ActorIDs.h"
#include "game/script/ScriptTable.h"
#include "tests/support/FloorKit/FloorDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Fenmoor::Test {
namespace {

constexpr ScriptTableEntry kActorIdentifierTable[] = {
    scriptConstants(registerActorIDs),
    scriptTableEnd(),
};

// A Lua state whose global `Actor` holds what the identifier builder adds.
class ActorIdentifiers : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        // The chunks rely on the standard library for assert, pairs, ipairs and string matching.
        luaL_openlibs(L);
        ASSERT_TRUE(registerScriptTable(L, "Actor", kActorIdentifierTable));
    }
    void TearDown() override { lua_close(L); }

    // Runs the chunk; the Lua error message, or empty.
    std::string run(const std::string& source) {
        if (luaL_dostring(L, source.c_str()) != 0) {
            // The text is copied before the pop, because the C string belongs to the Lua value and
            // may be collected once that leaves the stack.
            std::string message = lua_tostring(L, -1);
            lua_pop(L, 1);
            return message;
        }
        return {};
    }

    lua_State* L = nullptr;
};

TEST_F(ActorIdentifiers, TablesHoldEveryCodeOnceInTheirOwnForm) {
    // The loops turn each table around, from index to code, so a repeated index fails at once and
    // the later loop finds gaps. The counts add up: 10 + 1 bare codes fill 0 to 10, 314 + 49
    // family codes fill the 363 places from 11 to 373, and 65 + 9 groups fill 0 to 73.
    EXPECT_EQ(run(R"(
        local ids, count = {}, 0
        for code, index in pairs(Actor.ActorIDs) do
            assert(ids[index] == nil, "index twice: " .. index)
            ids[index] = code
            count = count + 1
        end
        assert(count == 374, "identifier count " .. count)
        for i = 0, 373 do assert(ids[i], "no code for " .. i) end
        assert(Actor.ActorIDs.PLYR == 3)
        local four, three = 0, 0
        for i = 0, 10 do
            assert(ids[i]:match("^%u%u%u%u?$"), "bare code " .. ids[i])
            if #ids[i] == 4 then four = four + 1 else three = three + 1 end
        end
        assert(four == 10 and three == 1)
        local six, five = 0, 0
        for i = 11, 373 do
            assert(ids[i]:match("^%u%u%u%u?%d%d$"), "family code " .. ids[i])
            if #ids[i] == 6 then six = six + 1 else five = five + 1 end
        end
        assert(six == 314 and five == 49, six .. " / " .. five)

        local groups, gcount, g4, g3 = {}, 0, 0, 0
        for code, g in pairs(Actor.ActorGroup) do
            assert(groups[g] == nil)
            groups[g] = code
            gcount = gcount + 1
            assert(code:match("^%u%u%u%u?$"), code)
            if #code == 4 then g4 = g4 + 1 else g3 = g3 + 1 end
        end
        assert(gcount == 74 and g4 == 65 and g3 == 9)
        for g = 0, 73 do assert(groups[g]) end
        assert(Actor.ActorGroup.LOLP and Actor.ActorGroup.GLRM and Actor.ActorGroup.MOSS == 44)
    )"),
              "");
}

TEST(ActorGroupRanges, CoverTheFamilyCodesInOrder) {
    // IDs 0 to 10 are the bare codes without a number, so the first group starts at 11. Each group
    // must start where the one before it ended: group 0 covers 11 to 16, which makes next 17.
    int32_t next = 11;
    for (int32_t g = 0; g < kActorGroupCount; ++g) {
        const CActorGroupRange range = kActorGroupRanges[g];
        const std::string family = kActorGroupCodes[g];
        EXPECT_EQ(range.first, next) << family;
        EXPECT_GE(range.count, 1) << family;
        EXPECT_LE(range.count, 6) << family;
        for (int32_t id = range.first; id < range.first + range.count; ++id) {
            const std::string code = kActorIDCodes[id];
            EXPECT_EQ(code.substr(0, family.size()), family) << code;
            // The prefix alone is not enough: a family ABC would also match ABCD01. The length
            // settles it, since ABC allows only 5 characters, three letters and two digits.
            EXPECT_EQ(code.size(), family.size() + 2) << code;
        }
        next = range.first + range.count;
    }
    // Ending exactly at the ID count shows that no code is left over after the last group.
    EXPECT_EQ(next, kActorIDCount);
}

// A plain C function registered with Lua cannot capture the test's local actor, so setActorID
// reaches it through this pointer. It must be set before a chunk calls the function.
CFakeActor* g_actor = nullptr;

// setActorID(id) on the test's actor, standing in for the Actor table's own setter.
int setActorID(lua_State* L) {
    g_actor->setActorID(static_cast<int32_t>(lua_tointeger(L, 1)));
    return 0;
}

// Each row of cases holds an actor ID, a group and the expected answer. 16 and 17 sit on either
// side of the border between groups 0 and 1, and 373 is the last ID of the last group, 73. Groups
// -1 and 74 lie just outside the table and must give false, not an error, as must nil or the
// number 0 in place of the actor.
TEST_F(ActorIdentifiers, IsActorGroupChecksTheRangeTheGroupAndTheActor) {
    auto actor = std::make_unique<CFakeActor>(Actor::CActor::ActorType_Enemy, 1);
    g_actor = actor.get();
    lua_register(L, "setActorID", &setActorID);
    lua_pushlightuserdata(L, actor.get());
    lua_setglobal(L, "actor");
    // Group 0 covers 11..16.
    EXPECT_EQ(run(R"(
        assert(not Actor.isActorGroup(actor, 0), "actor ID -1")
        local cases = { {3, 0, false}, {11, 0, true}, {16, 0, true}, {17, 0, false}, {17, 1, true},
                        {11, -1, false}, {11, 74, false}, {373, 73, true} }
        for _, c in ipairs(cases) do
            setActorID(c[1])
            assert(Actor.isActorGroup(actor, c[2]) == c[3], c[1] .. " in " .. c[2])
        end
        assert(Actor.isActorGroup(nil, 0) == false)
        assert(Actor.isActorGroup(0, 0) == false)
        setActorID(11)
    )"),
              "");
    // The chunk left the ID at 11, so the answer is true here. The false after the reset can then
    // only come from the actor being gone.
    EXPECT_TRUE(isActorGroup(actor.get(), 0));
    // The Lua global still holds the old address after this, so the command has to notice that no
    // living actor is behind it.
    actor.reset();
    g_actor = nullptr;
    EXPECT_EQ(run("assert(Actor.isActorGroup(actor, 0) == false, 'a destroyed actor')"), "");
}

} // namespace
} // namespace Fenmoor::Test
