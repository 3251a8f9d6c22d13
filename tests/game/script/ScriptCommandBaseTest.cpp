// The binding framework: state map and `_this_lua_State`, the table-building form, the
// exception boundary and the argument helpers.

#include "game/script/ScriptCommandBase.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptFunctions.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptTable.h"
#include "game/script/ScriptTableFactory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Args = ScriptArgs;

// A binding class with per-state data: its one function answers the object's id.
class CProbeCommand : public CScriptCommandBase<CProbeCommand> {
public:
    explicit CProbeCommand(int id) : id(id) {}
    // Defined further down, because it needs kProbeTable, which in turn needs the probe functions.
    bool registerTable(CScriptController* controller) override;
    int id;
};

// Finds the object through the calling state, so the answered id tells which object serves that
// state; -1 means that none is bound.
int probeId(lua_State* L) {
    CProbeCommand* self = CProbeCommand::getInstance(L);
    lua_pushinteger(L, self != nullptr ? self->id : -1);
    return 1;
}

// The exception leaves the function as plain C++; the scriptFunction wrapper around it has to turn
// it into a Lua error.
int probeThrow(lua_State*) {
    throw std::runtime_error("probe failed");
}

// Reports how it read its optional argument 2, the integer helper and the flag.
int probeArgs(lua_State* L) {
    // -100 marks an argument that was not read. hasOptional(L, 2) holds for a call with exactly
    // two arguments: the cases below give -100 for one and for three.
    lua_pushinteger(L, Args::hasOptional(L, 2) ? Args::integer(L, 2) : -100);
    return 1;
}

int probeUnsigned(lua_State* L) {
    // The top bit is set on purpose: the value is 2147483649, but taken as a signed 32-bit integer
    // it would reach the script as -2147483647.
    Args::pushUnsigned(L, 0x80000001u);
    return 1;
}

int probeFlag(lua_State* L) {
    Args::pushFlag(L, Args::flag(L, 1));
    return 1;
}

int probeInteger(lua_State* L) {
    Args::pushInteger(L, Args::integer(L, 1));
    return 1;
}

int probeHandle(lua_State* L) {
    Args::pushFlag(L, Args::handle(L, 1) != nullptr);
    return 1;
}

// Expects the table being built on top of the stack and leaves it there, adding the sub-table
// `Ids` to it.
void buildIds(lua_State* L) {
    lua_pushstring(L, "Ids");
    lua_createtable(L, 0, 2);
    const ScriptConstant constants[] = {{"First", 0}, {"Second", 1}};
    // The 2 is the length of the array and must change with it.
    setScriptConstants(L, constants, 2);
    // At this point the stack holds the outer table, the key and the new table, so the outer one
    // is at -3; rawset pops the other two.
    lua_rawset(L, -3);
}

// The tables are written innermost first, since each one names the one it nests. Every list ends
// with scriptTableEnd().
constexpr ScriptTableEntry kInner[] = {scriptFunction<probeId>("id"), scriptTableEnd()};
constexpr ScriptTableEntry kMiddle[] = {scriptSubTable("Inner", kInner), scriptTableEnd()};
// For the key `twice` the first function throws and the second answers the id, so a call shows at
// once which of them was kept.
constexpr ScriptTableEntry kProbeTable[] = {
    scriptFunction<probeId>("id"),
    scriptFunction<probeThrow>("throws"),
    scriptFunction<probeArgs>("optional"),
    scriptFunction<probeUnsigned>("unsigned"),
    scriptFunction<probeFlag>("flag"),
    scriptFunction<probeInteger>("integer"),
    scriptFunction<probeHandle>("handle"),
    scriptSubTable("Middle", kMiddle),
    scriptConstants(buildIds),
    scriptFunction<probeThrow>("twice"),
    scriptFunction<probeId>("twice"), // a key given twice keeps the later function
    scriptTableEnd(),
};

bool CProbeCommand::registerTable(CScriptController* controller) {
    return registerScriptTable(controller->getLuaState(), "Probe", kProbeTable);
}

// Gives each test a controller with an empty script state and no CProbeCommand bound to it; a test
// adds the objects it needs.
class BindingFramework : public ::testing::Test {
protected:
    void SetUp() override {
        installScriptBindings();
        // The script is empty, but the length 0 goes with a pointer that is not null.
        const char empty = 0;
        ASSERT_TRUE(m_controller.createState(reinterpret_cast<const uint8_t*>(&empty), 0, 1u << 16));
        L = m_controller.getLuaState();
    }

    // Runs the source and returns its one result as text ("error: ..." after an error).
    std::string eval(const std::string& source) {
        // The height is noted so that the settop at the end drops the result or the error message
        // on either path.
        const int top = lua_gettop(L);
        std::string result;
        if (luaL_loadstring(L, source.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            result = std::string("error: ") + lua_tostring(L, -1);
        } else {
            lua_getglobal(L, "tostring");
            // Moves tostring below the chunk's result, the order lua_call needs: the function
            // first, then its argument.
            lua_insert(L, -2);
            lua_call(L, 1, 1);
            result = lua_tostring(L, -1);
        }
        lua_settop(L, top);
        return result;
    }

    CScriptController m_controller;
    // A plain copy of the controller's state pointer. It must be fetched again whenever the
    // controller gets a new state.
    lua_State* L = nullptr;
};

TEST_F(BindingFramework, ObjectFoundFromItsStateACoroutineAndACallbackThread) {
    ASSERT_TRUE(m_controller.addCommand(std::make_shared<CProbeCommand>(7)));
    EXPECT_EQ(eval("return Probe.id()"), "7");
    // A coroutine runs on a lua_State of its own, so the lookup has to lead from that thread to
    // the object bound for the main state.
    EXPECT_EQ(eval("local co = coroutine.create(function() coroutine.yield(Probe.id()) end) "
                   "local _, id = coroutine.resume(co) return id"),
              "7");
    // A callback thread, as render-queue and window callbacks keep them.
    lua_getglobal(L, "Probe");
    lua_getfield(L, -1, "id");
    // lua_gettop gives the absolute index of the function just pushed. The thread keeps what it
    // needs, as both values are popped from L before the call.
    lua_State* thread = createCallbackThread(L, lua_gettop(L), -1);
    ASSERT_NE(thread, nullptr);
    lua_pop(L, 2);
    EXPECT_EQ(CProbeCommand::getInstance(thread)->id, 7);
    ASSERT_EQ(pushCallback(thread), 0u);
    ASSERT_EQ(callLuaFunction(thread, 0, 1), 0);
    // The result is left on the thread's own stack, not on L.
    EXPECT_EQ(lua_tointeger(thread, -1), 7);
    releaseCallbackThread(thread);
}

TEST_F(BindingFramework, SecondObjectReplacesTheFirstAndOutlivesItsDeath) {
    auto first = std::make_shared<CProbeCommand>(1);
    {
        CScriptController other;
        const char empty = 0;
        ASSERT_TRUE(other.createState(reinterpret_cast<const uint8_t*>(&empty), 0, 1u << 16));
        // Bound and registered by hand instead of through addCommand, so that `first` stays the
        // only owner and the reset below really destroys the object.
        ASSERT_TRUE(first->bindState(L));
        ASSERT_TRUE(first->registerTable(&m_controller));
        EXPECT_EQ(eval("return Probe.id()"), "1");
        ASSERT_TRUE(m_controller.addCommand(std::make_shared<CProbeCommand>(2)));
        EXPECT_EQ(eval("return Probe.id()"), "2");
        // The first object also serves another state; its death removes both of its entries.
        ASSERT_TRUE(first->bindState(other.getLuaState()));
        const int32_t bound = CProbeCommand::getBoundStateCount();
        first.reset();
        // The count falls by one only: the entry for L already belongs to the second object, so
        // just the one for `other` goes.
        EXPECT_EQ(CProbeCommand::getBoundStateCount(), bound - 1);
        EXPECT_EQ(CProbeCommand::getInstance(other.getLuaState()), nullptr);
    }
    // Checked after `other` is gone as well; neither death may disturb the second object's entry
    // for L.
    EXPECT_EQ(eval("return Probe.id()"), "2");
}

TEST_F(BindingFramework, TerminatedStateLeavesNoEntryBehind) {
    // The count is shared by all states of this class, so the test compares with the value at the
    // start instead of with a fixed number.
    const int32_t before = CProbeCommand::getBoundStateCount();
    ASSERT_TRUE(m_controller.addCommand(std::make_shared<CProbeCommand>(3)));
    EXPECT_EQ(CProbeCommand::getBoundStateCount(), before + 1);
    m_controller.terminate();
    EXPECT_EQ(CProbeCommand::getBoundStateCount(), before);
    // A new state, wherever it lies, is bound afresh.
    const char empty = 0;
    ASSERT_TRUE(m_controller.createState(reinterpret_cast<const uint8_t*>(&empty), 0, 1u << 16));
    // The old pointer is dead after terminate. The new state may lie at the same address, in which
    // case a leftover entry would be found by the next check.
    L = m_controller.getLuaState();
    EXPECT_EQ(CProbeCommand::getInstance(L), nullptr);
    ASSERT_TRUE(m_controller.addCommand(std::make_shared<CProbeCommand>(4)));
    EXPECT_EQ(eval("return Probe.id()"), "4");
}

TEST_F(BindingFramework, StateWithoutObjectFindsNothing) {
    EXPECT_EQ(CProbeCommand::getInstance(L), nullptr);
    EXPECT_EQ(CProbeCommand::getInstance(nullptr), nullptr);
}

TEST_F(BindingFramework, CppExceptionBecomesALuaErrorAtTheBoundary) {
    ASSERT_TRUE(m_controller.addCommand(std::make_shared<CProbeCommand>(5)));
    // pcall returns false and then the message; select(2, ...) passes on the message. Only a part
    // of it is compared, as text may stand around it.
    const std::string result = eval("return select(2, pcall(Probe.throws))");
    EXPECT_NE(result.find("probe failed"), std::string::npos) << result;
    // The state is still usable.
    EXPECT_EQ(eval("return Probe.id()"), "5");
    // An uncaught one goes through the script error handler like any script error.
    std::vector<ScriptError> errors;
    CScopedScriptErrorHandler recorder([&errors](const ScriptError& e) { errors.push_back(e); });
    lua_getglobal(L, "Probe");
    lua_getfield(L, -1, "throws");
    protectedCall(L, 0, 0);
    lua_pop(L, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("probe failed"), std::string::npos);
}

TEST_F(BindingFramework, TableFormNestsSubTablesAndConstantsAndKeepsTheLaterKey) {
    ASSERT_TRUE(m_controller.addCommand(std::make_shared<CProbeCommand>(6)));
    const int top = lua_gettop(L);
    EXPECT_EQ(eval("return Probe.Middle.Inner.id()"), "6");
    EXPECT_EQ(eval("return Probe.Ids.Second"), "1");
    EXPECT_EQ(eval("return Probe.twice()"), "6");
    EXPECT_EQ(eval("return _this_lua_State ~= nil"), "true");
    EXPECT_EQ(lua_gettop(L), top);
    // Registering again replaces the global table.
    EXPECT_EQ(eval("Probe.extra = 1 return 0"), "0");
    // A new table is built and not merged into the old one, so the field set by the script is
    // gone.
    ASSERT_TRUE(m_controller.addCommand(std::make_shared<CProbeCommand>(8)));
    EXPECT_EQ(eval("return Probe.extra"), "nil");
}

struct ArgumentCase {
    const char* name;
    const char* source;
    const char* expected;
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class BindingArguments : public BindingFramework, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(BindingArguments, CrossTheBoundaryByTheRules) {
    ASSERT_TRUE(m_controller.addCommand(std::make_shared<CProbeCommand>(0)));
    EXPECT_EQ(eval(GetParam().source), GetParam().expected) << GetParam().source;
}

// Expected values are texts, written as tostring prints them. The handle cases set a light
// userdata, which is taken, against io.stdout, a full one, which reads as null.
INSTANTIATE_TEST_SUITE_P(
    Cases, BindingArguments,
    ::testing::Values(
        ArgumentCase{"OptionalReadAtItsPosition", "return Probe.optional(1, 9)", "9"},
        ArgumentCase{"OptionalIgnoredWithMoreArguments", "return Probe.optional(1, 9, 3)", "-100"},
        ArgumentCase{"OptionalIgnoredWithFewerArguments", "return Probe.optional(1)", "-100"},
        ArgumentCase{"UnsignedIdArrivesPositive", "return Probe.unsigned()", "2147483649"},
        ArgumentCase{"FlagZeroIsTrue", "return Probe.flag(0)", "true"},
        ArgumentCase{"FlagNilIsFalse", "return Probe.flag(nil)", "false"},
        ArgumentCase{"IntegerRoundsHalfToEven", "return Probe.integer(2.5)", "2"},
        ArgumentCase{"IntegerRoundsToNearest", "return Probe.integer(29.6)", "30"},
        ArgumentCase{"IntegerOfTextIsZero", "return Probe.integer('x')", "0"},
        ArgumentCase{"HandleFromLightUserdata", "return Probe.handle(_this_lua_State)", "true"},
        ArgumentCase{"HandleFromOtherValueIsNull", "return Probe.handle({})", "false"},
        ArgumentCase{"HandleFromFullUserdataIsNull", "return Probe.handle(io.stdout)", "false"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

TEST(BindingTextField, CutsToCapacityWithoutSplittingASurrogatePair) {
    // The capacity includes the terminator, so 4 leaves room for 3 units. The emoji takes two:
    // after "ab" only one unit is left and it is dropped whole, after "a" it fits.
    EXPECT_EQ(Args::cutToField(u"abcdef", 4), u"abc");
    EXPECT_EQ(Args::cutToField(u"ab", 4), u"ab");
    EXPECT_EQ(Args::cutToField(u"ab\U0001F600", 4), u"ab");
    EXPECT_EQ(Args::cutToField(u"a\U0001F600", 4), u"a\U0001F600");
    EXPECT_EQ(Args::cutToField(u"abc", 0), u"");

    lua_State* L = luaL_newstate();
    lua_pushstring(L, "日本語テキスト");
    char16_t field[4];
    // Filled with x so that a missing terminator would show in the comparison below.
    std::fill(std::begin(field), std::end(field), u'x');
    EXPECT_TRUE(Args::textField(L, 1, field, 4));
    EXPECT_EQ(std::u16string(field), u"日本語");
    lua_pushstring(L, "\xff\xfe");
    // The first text still lies at index 1, so this one is at 2. Its bytes are not valid UTF-8:
    // the call fails and leaves the field empty instead of keeping the earlier text.
    EXPECT_FALSE(Args::textField(L, 2, field, 4));
    EXPECT_EQ(field[0], u'\0');
    lua_close(L);
}

} // namespace
} // namespace Fenmoor::Test
