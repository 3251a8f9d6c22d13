/*
 * Checks CSign first through direct calls and then through Lua set-up scripts. The direct tests
 * cover the type mask, the EXP table, the conflict list, the price and a table of level-up cases.
 * For the scripts, a fixture serves sources from memory and registers a small Sign command whose
 * Lua functions pass each call on to the CSign that initialize received. Script errors are
 * collected in a vector, so a test can look at both the result of setup and what was reported.
 */
#include "game/item/Sign.h"

#include "game/core/script/ScriptCommand.h"
#include "game/core/script/ScriptCommandRegistry.h"
#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Item::Sign::Test {
namespace {

TEST(Sign, NewSignIsUpdatableCopyableAndAppliesToNothing) {
    const CSign sign(18);
    EXPECT_EQ(sign.getSignID(), 18u);
    EXPECT_FALSE(sign.isSetupDone());
    EXPECT_FALSE(sign.isDuplicatable());
    EXPECT_TRUE(sign.isUpdatable());
    EXPECT_TRUE(sign.isCopyable());
    // 32 types reach each bit of the mask once, since types are taken modulo 32.
    for (int32_t type = 0; type < 32; ++type) {
        EXPECT_FALSE(sign.canApplyFor(type)) << type;
    }
    EXPECT_EQ(sign.getMaxLevel(), 1);
    EXPECT_EQ(sign.getExpTableAt(2), nullptr);
}

TEST(Sign, ApplyForBitsTakeTheItemTypeModulo32) {
    CSign sign(18);
    // 33 lands on bit 1 and -1 on bit 31, which together make 0x80000002. A plain C++ remainder
    // would give -1 for -1, so negative types need the wrapped value.
    sign.setApplyFor(33, true);
    sign.setApplyFor(-1, true);
    EXPECT_EQ(sign.getApplyForMask(), 0x80000002u);
    EXPECT_TRUE(sign.canApplyFor(1));
    EXPECT_TRUE(sign.canApplyFor(31));
    // Clearing type 1 clears 33 as well, because they share a bit; bit 31 stays set.
    sign.setApplyFor(1, false);
    EXPECT_FALSE(sign.canApplyFor(33));
    EXPECT_TRUE(sign.canApplyFor(-1));
}

TEST(Sign, ExpTableKeepsALevelEnteredTwiceAndDropsPastSixteenEntries) {
    CSign sign(18);
    sign.addExpTable(2, 10);
    // The lookup returns the first entry for a level, so 10 stays in force, yet this second entry
    // still uses up a slot. That leaves fourteen of the sixteen for levels 3 to 16.
    sign.addExpTable(2, 99);
    EXPECT_EQ(sign.getExpTableAt(2)->exp, 10);
    for (int32_t level = 3; level <= 20; ++level) {
        sign.addExpTable(level, 1);
    }
    EXPECT_EQ(sign.getMaxLevel(), 16); // entries for levels 3..16 filled the table
    EXPECT_EQ(sign.getExpTableAt(17), nullptr);
}

TEST(Sign, ConflictListKeepsDuplicates) {
    CSign sign(18);
    sign.addConflictSign(68);
    sign.addConflictSign(68);
    EXPECT_EQ(sign.getConflictList(), (std::vector<uint32_t>{68, 68}));
    EXPECT_TRUE(sign.checkConflict(68));
    EXPECT_FALSE(sign.checkConflict(69));
}

TEST(Sign, PriceGrowsByTheUnitPricePerLevel) {
    CSign sign(18);
    sign.getStatus().setPrice(1000); // unit price 100
    // Level 1 costs the bare price, so level 4 adds three unit prices: 1000 + 3 * 100 = 1300.
    sign.getStatus().setLevel(4);
    EXPECT_EQ(sign.getPrice(), 1300);
}

struct LevelUpCase {
    // Becomes part of the GoogleTest test name, so it must be unique and hold no spaces or
    // punctuation.
    std::string name;
    std::vector<CSign::ExpEntry> table;
    int32_t level;
    int32_t exp;
    // Passed to checkLevelUp on top of the stored exp; may be negative.
    int32_t gain;
    int32_t expectedLevel;
    // What is left after the levels gained have been paid for.
    int32_t expectedExp;
    bool expectedResult;
};

class SignLevelUp : public ::testing::TestWithParam<LevelUpCase> {};

TEST_P(SignLevelUp, ClimbsTheExpTable) {
    const LevelUpCase& c = GetParam();
    CSign sign(18);
    for (const auto& entry : c.table) {
        sign.addExpTable(entry.level, entry.exp);
    }
    sign.getStatus().setLevel(c.level);
    sign.getStatus().setEXP(c.exp);
    // checkLevelUp changes the status as well as returning whether a level was gained, so the
    // level and EXP are read after it.
    EXPECT_EQ(sign.checkLevelUp(c.gain), c.expectedResult);
    EXPECT_EQ(sign.getStatus().getLevel(), c.expectedLevel);
    EXPECT_EQ(sign.getStatus().getEXP(), c.expectedExp);
}

constexpr int32_t kMaxEXP = CSignStatus::kMaxEXP;

// Each level costs the EXP of its own entry: a gain of 25 at level 1 pays 10 for level 2 and 10
// for level 3, leaving 5. A missing entry stops the climb. At level 16 an entry for 17 is never
// paid, even at zero or negative cost, so the EXP stays as it is. The sum of EXP and gain is held
// between 0 and kMaxEXP: 5 - 10 ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignLevelUp,
    ::testing::Values(
        LevelUpCase{"PaysTwoLevels", {{2, 10}, {3, 10}}, 1, 0, 25, 3, 5, true},
        LevelUpCase{"ShortOfTheNextLevel", {{2, 10}, {3, 10}}, 1, 0, 5, 1, 5, false},
        LevelUpCase{"NoEntryForTheNextLevel", {{3, 10}}, 1, 0, 50, 1, 50, false},
        LevelUpCase{"FreeEntryBelowTheCapIsOneLevel", {{2, 0}}, 1, 0, 0, 2, 0, true},
        LevelUpCase{"ClimbsToTheCapAndKeepsTheRest", {{16, 10}, {17, 10}}, 15, 0, 30, 16, 20, true},
        LevelUpCase{"EntryAboveTheCapDrainedAllExp", {{17, 10}}, 16, 0, 50, 16, 50, false},
        LevelUpCase{"FreeEntryAboveTheCapLoopedForever", {{17, 0}}, 16, 0, 5, 16, 5, false},
        LevelUpCase{"NegativeEntryAboveTheCapLoopedForever", {{17, -5}}, 16, 0, 5, 16, 5, false},
        LevelUpCase{
            "GainPastTheLimitClamps", {}, 1, kMaxEXP, std::numeric_limits<int32_t>::max(), 1, kMaxEXP, false},
        LevelUpCase{"LossBelowZeroClamps", {{2, 0}}, 2, 5, -10, 2, 0, false}),
    [](const ::testing::TestParamInfo<LevelUpCase>& info) { return info.param.name; });

// --- set-up scripts ---

// Enough of the Sign table for set-up scripts to change a sign.
class TestSignCommand final : public IScriptCommand {
public:
    bool bindState(lua_State* L) override {
        // registerTable needs this state, so bindState has to be called first.
        m_state = L;
        return true;
    }
    bool registerTable(CScriptController*) override {
        static const ScriptFunctionEntry functions[] = {{"setName", setName},
                                                        {"setApplyFor", setApplyFor},
                                                        {"addExpTable", addExpTable},
                                                        {"addConflictSign", addConflictSign},
                                                        {nullptr, nullptr}};
        registerGlobalTable(m_state, "Sign", functions);
        return true;
    }

private:
    // Scripts hand the sign back as argument 1, so the functions below read their own values from
    // argument 2 on.
    static CSign* sign(lua_State* L) { return static_cast<CSign*>(lua_touserdata(L, 1)); }
    static int setName(lua_State* L) {
        const std::string text = luaL_checkstring(L, 2);
        // Each byte becomes one UTF-16 unit, which is enough for ASCII names such as "Fire".
        sign(L)->setName(std::u16string(text.begin(), text.end()));
        return 0;
    }
    static int setApplyFor(lua_State* L) {
        // Lua counts a missing or nil third argument as false, which clears the bit.
        sign(L)->setApplyFor(luaL_checkint(L, 2), lua_toboolean(L, 3) != 0);
        return 0;
    }
    static int addExpTable(lua_State* L) {
        sign(L)->addExpTable(luaL_checkint(L, 2), luaL_checkint(L, 3));
        return 0;
    }
    static int addConflictSign(lua_State* L) {
        sign(L)->addConflictSign(static_cast<uint32_t>(luaL_checkint(L, 2)));
        return 0;
    }

    lua_State* m_state = nullptr;
};

class SignSetup : public ::testing::Test {
protected:
    void SetUp() override {
        registerScriptCommandFactory("Sign", [] { return std::make_shared<TestSignCommand>(); });
        // The previous provider is kept so that TearDown can put it back; the setting outlives
        // this fixture.
        m_previous = setScriptReaderProvider(scripts);
        // The assert runs while the script loads, before initialize is called, so a missing Sign,
        // Item or Actor table makes setup fail.
        scripts->add(u"Sign/Fire/setup.lua", R"(
assert(type(Sign) == "table" and type(Item) == "table" and type(Actor) == "table")
function initialize(sign)
    Sign.setName(sign, "Fire")
    Sign.setApplyFor(sign, 1, true)
    Sign.setApplyFor(sign, 2, true)
    Sign.addExpTable(sign, 2, 10)
    Sign.addConflictSign(sign, 68)
end
)");
    }
    void TearDown() override {
        setScriptReaderProvider(m_previous);
        registerScriptCommandFactory("Sign", {});
    }

    // Shared with the provider setting, so a test can still add scripts after SetUp.
    std::shared_ptr<Fenmoor::Test::CMemoryScripts> scripts =
        std::make_shared<Fenmoor::Test::CMemoryScripts>();
    // Declared before recorder, whose callback writes into it: members are destroyed in reverse
    // order, so the vector outlives the handler.
    std::vector<ScriptError> errors;
    CScopedScriptErrorHandler recorder{[this](const ScriptError& error) { errors.push_back(error); }};

private:
    std::shared_ptr<IScriptReaderProvider> m_previous;
};

TEST_F(SignSetup, RunsInitializeOnceWithTheSign) {
    CSign sign(18);
    ASSERT_TRUE(sign.setup(u"Sign/Fire/"));
    EXPECT_TRUE(sign.isSetupDone());
    EXPECT_EQ(sign.getName(), u"Fire");
    EXPECT_EQ(sign.getApplyForMask(), 0b110u);
    EXPECT_TRUE(sign.setup(u"Sign/Fire/")); // done: the script does not run again
    // A second run of initialize would have appended another 68.
    EXPECT_EQ(sign.getConflictList(), (std::vector<uint32_t>{68}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SignSetup, MissingInitializeIsAScriptErrorNamingScriptAndFunction) {
    // Loads without error but defines no initialize, so the failure comes from looking the
    // function up.
    scripts->add(u"Sign/Bare/setup.lua", "x = 1");
    CSign sign(19);
    EXPECT_FALSE(sign.setup(u"Sign/Bare/"));
    EXPECT_FALSE(sign.isSetupDone());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("Sign/Bare/setup.lua"), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find("\"initialize\""), std::string::npos) << errors[0].message;
}

TEST_F(SignSetup, MissingOrBrokenScriptFails) {
    // The open parameter list is a syntax error, so this script fails to load, while Sign/None/
    // has no script at all.
    scripts->add(u"Sign/Broken/setup.lua", "function initialize(");
    CSign missing(20);
    EXPECT_FALSE(missing.setup(u"Sign/None/"));
    CSign broken(21);
    EXPECT_FALSE(broken.setup(u"Sign/Broken/"));
    EXPECT_FALSE(broken.isSetupDone());
}

TEST_F(SignSetup, CopyRunsInitializeAgainButKeepsTheSourcesMask) {
    CSign source(18);
    // The copy constructor is given no path, so the copy can only find its script through the
    // directory stored in the source.
    source.setDataDirectory(u"Sign/Fire/");
    ASSERT_TRUE(source.setup(source.getDataDirectory()));
    // initialize sets bit 2 again on the copy, so the check for type 2 below holds only if the
    // source's mask is applied after the script has run.
    source.setApplyFor(2, false); // as a script may do after set-up
    source.setName(u"Renamed");
    source.setDuplicatable(true);
    source.getStatus().setLevel(3);
    source.getStatus().setEXP(7);
    source.setSymbol(u"炎");

    const CSign copy(source);
    EXPECT_TRUE(copy.isSetupDone());
    EXPECT_TRUE(copy.canApplyFor(1));
    EXPECT_FALSE(copy.canApplyFor(2));
    EXPECT_EQ(copy.getName(), u"Fire"); // initialize ran on the copy
    EXPECT_EQ(copy.getSymbol(), u"炎");
    EXPECT_TRUE(copy.isDuplicatable());
    EXPECT_EQ(copy.getStatus().getLevel(), 3);
    EXPECT_EQ(copy.getStatus().getEXP(), 7);
    // The copied table and list, then what initialize added on top.
    EXPECT_EQ(copy.getConflictList(), (std::vector<uint32_t>{68, 68}));
    // Index 0 holds the entry copied from the source, index 1 the one initialize added; level 0 at
    // index 2 marks an unused slot.
    EXPECT_EQ(copy.getExpTable()[1].level, 2);
    EXPECT_EQ(copy.getExpTable()[2].level, 0);
}

} // namespace
} // namespace Fenmoor::Item::Sign::Test
