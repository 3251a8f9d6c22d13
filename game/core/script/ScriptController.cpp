#include "game/core/script/ScriptController.h"

#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "game/core/script/LuaAccess.h"
#include "game/core/script/RunningScript.h"
#include "game/core/script/ScriptCommandRegistry.h"
#include "game/core/script/ScriptError.h"
#include "platform/ServiceSlot.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace Fenmoor {

namespace {

Tavrin::Platform::ServiceSlot<CScriptController::CommandFactory> g_firstCommandFactory;

// Stack slots a call needs besides its arguments, its results and the values found along its
// path: the traceback handler, a metatable looked at, the C function that walks the path, its
// light userdata and the value it goes on from.
constexpr int kWalkSlots = 8;

bool isPassable(ScriptValueType type) {
    switch (type) {
    case ScriptValueType::Nil:
    case ScriptValueType::Boolean:
    case ScriptValueType::Number:
    case ScriptValueType::String:
    case ScriptValueType::LightUserdata:
    case ScriptValueType::Integer:
        return true;
    default:
        return false;
    }
}

} // namespace

CScriptValue readScriptResult(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TNUMBER:
        return CScriptValue(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
        if (lua_isnumber(L, index)) {
            return CScriptValue(static_cast<double>(lua_tonumber(L, index)));
        }
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return CScriptValue(std::string(text, length));
    }
    case LUA_TBOOLEAN:
        return CScriptValue(lua_toboolean(L, index) != 0);
    case LUA_TLIGHTUSERDATA:
        return CScriptValue(lua_touserdata(L, index));
    default:
        return CScriptValue();
    }
}

namespace {

// Adds the value at the index to the results as readScriptResult reads it, unless it reads nil.
// Numbers, the usual result, are built in place.
[[gnu::always_inline]] inline void appendScriptResult(lua_State* L, int index, CScriptResults& results) {
    switch (lua_type(L, index)) {
    case LUA_TNUMBER:
        results.emplace_back(static_cast<double>(lua_tonumber(L, index)));
        return;
    case LUA_TBOOLEAN:
        results.emplace_back(lua_toboolean(L, index) != 0);
        return;
    case LUA_TSTRING:
    case LUA_TLIGHTUSERDATA:
        results.emplace_back(readScriptResult(L, index));
        return;
    default:
        return;
    }
}

} // namespace

namespace {

// pushScriptValue, inline where a call pushes its arguments.
[[gnu::always_inline]] inline bool pushValue(lua_State* L, const CScriptValue& value) {
    switch (value.getType()) {
    case ScriptValueType::Nil:
        lua_pushnil(L);
        return true;
    case ScriptValueType::Boolean:
        lua_pushboolean(L, value.getBoolean() ? 1 : 0);
        return true;
    case ScriptValueType::Number:
    case ScriptValueType::Integer:
        lua_pushnumber(L, value.getNumber());
        return true;
    case ScriptValueType::String:
        lua_pushlstring(L, value.getString().data(), value.getString().size());
        return true;
    case ScriptValueType::LightUserdata:
        lua_pushlightuserdata(L, value.getPointer());
        return true;
    default:
        return false;
    }
}

} // namespace

bool pushScriptValue(lua_State* L, const CScriptValue& value) {
    return pushValue(L, value);
}

CScriptController::CScriptController() {
    m_commands.reserve(8);
}

CScriptController::CScriptController(std::shared_ptr<IScriptReaderProvider> provider)
    : m_provider(std::move(provider)) {
    m_commands.reserve(8);
}

CScriptController::~CScriptController() {
    terminate();
}

CScriptController::CommandFactory CScriptController::setFirstCommandFactory(CommandFactory factory) {
    return g_firstCommandFactory.exchange(std::move(factory));
}

bool CScriptController::readScript(const std::u16string& fileName, std::vector<uint8_t>& bytes) {
    std::shared_ptr<IScriptReaderProvider> provider = m_provider ? m_provider : getScriptReaderProvider();
    if (!provider) {
        Tavrin::Utility::debugPrint(u"CScriptController::load: no archive reader for %s\n", fileName);
        m_failure = "no archives are open";
        return false;
    }
    for (int attempt = 0; attempt < kReaderAttempts; ++attempt) {
        std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader = provider->getStreamReader();
        if (!reader) {
            Tavrin::Utility::debugPrint(u"CScriptController::load: no free archive reader for %s\n",
                                        fileName);
            m_failure = "no archive reader is free";
            return false;
        }
        if (reader->open(fileName)) {
            // An empty entry is an empty chunk, which Lua runs as doing nothing.
            const uint32_t size = reader->getSize();
            uint32_t count = 0;
            bytes.clear();
            const bool read = size == 0 || (reader->readBuffer(bytes, size, &count) && count == size);
            reader->close();
            if (!read) {
                Tavrin::Utility::debugPrint(u"CScriptController::load: cannot read %s\n", fileName);
                m_failure = "it cannot be read from its archive";
            }
            return read;
        }
        if (!provider->hasEntry(fileName)) {
            Tavrin::Utility::debugPrint(u"CScriptController::load: no archive holds %s\n", fileName);
            m_failure = "no archive holds it";
            return false;
        }
        // The reader was taken by another thread in between: ask for another one.
    }
    Tavrin::Utility::debugPrint(u"CScriptController::load: every archive reader was busy for %s\n", fileName);
    m_failure = "every archive reader was busy";
    return false;
}

bool CScriptController::load(const std::u16string& path, uint32_t capacity) {
    if (m_api) {
        m_failure = "a script is loaded already";
        return false;
    }
    m_failure.clear();
    const std::u16string fileName = path + u".lcd";
    std::string moduleName;
    if (!Tavrin::Utility::toAnsiString(path, moduleName)) {
        Tavrin::Utility::debugPrint(u"CScriptController::load: bad script path\n");
        m_failure = "its path cannot be used";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readScript(fileName, bytes)) {
        // An empty name is looked up as ".lcd" like any other; when that fails, say that the
        // caller named no script rather than leave a bare missing file.
        if (path.empty()) {
            m_failure = "no script is named (\".lcd\": " + m_failure + ")";
        }
        terminate();
        return false;
    }
    if (bytes.size() > UINT32_MAX) {
        m_failure = "it is too large";
        return false;
    }
    m_moduleName = std::move(moduleName);
    if (!createState(bytes.data(), static_cast<uint32_t>(bytes.size()), capacity)) {
        terminate();
        return false;
    }
    m_scriptPath = fileName;
    return true;
}

bool CScriptController::createState(const uint8_t* bytes, uint32_t size, uint32_t capacity) {
    if (m_api) {
        return false;
    }
    m_buffer = std::make_unique<uint8_t[]>(capacity); // zero-filled
    m_capacity = capacity;
    auto api = std::make_shared<CLuaApi>(m_buffer.get(), capacity);
    api->create();
    const char* name = m_moduleName.empty() ? kMainModuleName : m_moduleName.c_str();
    if (api->getState() == nullptr) {
        api.reset();
        m_buffer.reset();
        m_capacity = 0;
        m_failure = "no script state can be made";
        // Lua makes no state only for want of memory: the script ran out of it, as a run
        // that finds none does.
        reportScriptMemoryError(name);
        return false;
    }
    m_api = std::move(api);
    m_runningName = internScriptName(name);
    const CRunningScript settingUp(setupName("its state"));
    m_pathCaller = pathCallerReference(m_api->getState());
    if (m_api->getChunkList().add(name, bytes, size) == nullptr) {
        Tavrin::Utility::debugPrint(
            u"CScriptController: the script %s does not fit its chunk buffer (%u bytes)\n", name, capacity);
        m_failure = "it does not fit its chunk buffer";
        terminate();
        return false;
    }
    if (std::shared_ptr<CommandFactory> factory = g_firstCommandFactory.share()) {
        std::shared_ptr<IScriptCommand> first = (*factory)();
        if (!first || !addCommand(std::move(first))) {
            terminate();
            return false;
        }
    }
    return true;
}

bool CScriptController::run() {
    if (!m_api) {
        return false;
    }
    const char* name = m_moduleName.empty() ? kMainModuleName : m_moduleName.c_str();
    const CRunningScript running(m_runningName);
    m_failure.clear();
    const int32_t status = m_api->runChunk(name);
    if (status == 0) {
        return true;
    }
    m_failure = !m_api->getLoadFailure().empty() ? m_api->getLoadFailure() : "its main chunk failed";
    terminate();
    return false;
}

void CScriptController::terminate() {
    if (!m_api) {
        return;
    }
    // Binding objects may still reach the state while they go.
    m_commands.clear();
    m_api->close();
    m_names.reset();
    m_pathCaller = LUA_NOREF;
    // Whoever still holds the wrapper must not reach the buffer that is freed next.
    m_api->getChunkList().detach();
    m_api.reset();
    m_buffer.reset();
    m_capacity = 0;
    m_scriptPath.clear();
}

const char* CScriptController::setupName(std::string_view what) const {
    std::string name = m_runningName != nullptr ? m_runningName : kMainModuleName;
    name += " (setting up ";
    name += what;
    name += ")";
    return internScriptName(name);
}

bool CScriptController::addCommand(std::shared_ptr<IScriptCommand> command) {
    return addCommandAs(std::move(command), "its tables");
}

bool CScriptController::addCommandAs(std::shared_ptr<IScriptCommand> command, std::string_view what) {
    lua_State* L = getLuaState();
    if (L == nullptr || !command) {
        return false;
    }
    const CRunningScript settingUp(setupName(what));
    if (!command->bindState(L)) {
        return false;
    }
    if (!command->registerTable(this)) {
        return false;
    }
    m_commands.push_back(std::move(command));
    return true;
}

bool CScriptController::addNamedCommand(std::string_view name) {
    return addCommandAs(createScriptCommandByName(name), "its table " + std::string(name));
}

bool CScriptController::addCommands(std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        if (!addNamedCommand(name)) {
            return false;
        }
    }
    return true;
}

bool CScriptController::addCommands(ScriptContext context) {
    for (const ScriptTableId table : getContextTables(context)) {
        if (!addNamedCommand(getScriptTableName(table))) {
            return false;
        }
    }
    return true;
}

namespace {

// Kept out of the calls' way: only a faulty call site gets here.
[[gnu::noinline, gnu::cold]] void reportUnpassableArgument(std::string_view function, size_t argument) {
    Tavrin::Utility::debugPrint(u"CScriptController: argument %u of %hs has a type that cannot be passed\n",
                                static_cast<uint32_t>(argument + 1), std::string(function).c_str());
}

[[gnu::noinline, gnu::cold]] void reportTooManyValues(std::string_view function) {
    Tavrin::Utility::debugPrint(u"CScriptController: too many arguments or results for %hs\n",
                                std::string(function).c_str());
}

// Holds the call lock for its scope where `locked`; one body serves both kinds of call.
class CallLockScope {
public:
    CallLockScope(Tavrin::Thread::TvCriticalSection& section, bool locked)
        : m_section(locked ? &section : nullptr) {
        if (m_section != nullptr) {
            m_section->enter();
        }
    }
    ~CallLockScope() {
        if (m_section != nullptr) {
            m_section->leave();
        }
    }
    CallLockScope(const CallLockScope&) = delete;
    CallLockScope& operator=(const CallLockScope&) = delete;

private:
    Tavrin::Thread::TvCriticalSection* m_section;
};

// Adds the `count` results from `first` on to the list, last first.
[[gnu::always_inline]] inline void collectResults(lua_State* L, int first, int count,
                                                  CScriptResults& results) {
    results.reserve(static_cast<size_t>(count));
    for (int index = first + count - 1; index >= first; --index) {
        appendScriptResult(L, index, results);
    }
}

} // namespace

// Inline: it is the body of callPath, split off only to read apart from the checks.
[[gnu::always_inline]] inline void CScriptController::callAlongPath(lua_State* L, PathCall& call, int slots,
                                                                    bool argumentsAllocate,
                                                                    CScriptResults& results) {
    const bool roomToWalkHere = lua_checkstack(L, slots + kQuickWalkChainSlots);
    if (!roomToWalkHere && !lua_checkstack(L, slots)) {
        return;
    }
    const int top = lua_gettop(L);
    const int handler = top + 1;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_api->getTracebackReference());
    // Where nothing on the way can raise an error (the names cached, only tables along the way),
    // the path is walked here; the function is then called directly unless its texts must be
    // interned: the one protected call is the function's own, as in a bare call. Anything else
    // is left to the path caller from the step the walk reached.
    int resumeFrom = 0;
    if (roomToWalkHere && call.names != nullptr && call.names->isPrepared()) {
        const PathWalk walk = walkPathWithoutErrors(L, call, handler);
        if (walk.result == PathWalkResult::Missing) {
            lua_settop(L, top);
            return;
        }
        if (walk.result == PathWalkResult::Found && !argumentsAllocate) {
            for (const CScriptValue& argument : call.arguments) {
                pushValue(L, argument);
            }
            {
                const CRunningScript running(m_runningName);
                protectedCallWithHandler(L, static_cast<int>(call.arguments.size()), call.resultCount,
                                         handler);
            }
            collectResults(L, walk.index, call.resultCount, results);
            lua_settop(L, top);
            return;
        }
        if (walk.result == PathWalkResult::Found) {
            call.firstStep = call.path.size();
        } else {
            call.firstStep = walk.step;
        }
        resumeFrom = walk.index;
    }
    const int caller = lua_gettop(L) + 1;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_pathCaller);
    lua_pushlightuserdata(L, &call);
    if (call.firstStep > 0) {
        lua_pushvalue(L, resumeFrom);
    }
    {
        const CRunningScript running(m_runningName);
        protectedCallWithHandler(L, call.firstStep > 0 ? 2 : 1, call.resultCount, handler);
    }
    // The results (nils after an error or when nothing was called) stand where the path caller
    // stood.
    collectResults(L, caller, call.resultCount, results);
    lua_settop(L, top);
}

CScriptResults CScriptController::callPath(std::span<const std::string_view> path,
                                           std::span<const CScriptValue> arguments, int32_t resultCount,
                                           bool optional, bool locked) {
    CScriptResults results;
    lua_State* L = getLuaState();
    if (L == nullptr || path.empty()) {
        return results;
    }
    // Texts are interned when they are pushed, which may raise an error.
    bool allocates = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const ScriptValueType type = arguments[i].getType();
        if (!isPassable(type)) {
            reportUnpassableArgument(path.back(), i);
            return results;
        }
        allocates = allocates || type == ScriptValueType::String;
    }
    if (resultCount < 0) {
        resultCount = 0;
    }
    // Lua's stack cannot hold more than LUAI_MAXCSTACK values pushed by C code: the arguments,
    // the results, the values found along the path and the call's own values.
    const size_t slots = arguments.size() + static_cast<size_t>(resultCount) + path.size() + kWalkSlots;
    if (slots > static_cast<size_t>(LUAI_MAXCSTACK)) {
        reportTooManyValues(path.back());
        return results;
    }
    PathCall call{path, arguments, static_cast<int>(resultCount), optional};
    const CallLockScope lock(m_callLock, locked);
    if (locked) {
        // The name cache is the controller's own, guarded by the call lock.
        call.names = &m_names;
    }
    callAlongPath(L, call, static_cast<int>(slots), allocates, results);
    return results;
}

CScriptResults CScriptController::call(const char* name, int32_t resultCount,
                                       std::span<const CScriptValue> arguments) {
    if (name == nullptr) {
        return {};
    }
    const std::string_view path[] = {name};
    return callPath(path, arguments, resultCount, false, true);
}

CScriptResults CScriptController::call(const char* name, int32_t resultCount,
                                       std::initializer_list<CScriptValue> arguments) {
    return call(name, resultCount, std::span<const CScriptValue>(arguments.begin(), arguments.size()));
}

CScriptResults CScriptController::callWithArgument(const char* name, int32_t resultCount,
                                                   const CScriptValue& argument) {
    return call(name, resultCount, std::span<const CScriptValue>(&argument, 1));
}

CScriptResults CScriptController::callWithoutArguments(const char* name, int32_t resultCount) {
    return call(name, resultCount, std::span<const CScriptValue>());
}

CScriptValue CScriptController::callGetter(const char* name) {
    if (name == nullptr) {
        return CScriptValue();
    }
    const std::string_view path[] = {name};
    // Nil, or the one result when it can be carried.
    CScriptResults results = callPath(path, {}, 1, false, false);
    return results.empty() ? CScriptValue() : std::move(results.front());
}

void CScriptController::callAndDiscard(const std::string& name) {
    const std::string_view path[] = {name};
    callPath(path, {}, 0, false, true);
}

bool CScriptController::callNamedFunction(const std::string& name) {
    lua_State* L = getLuaState();
    if (L == nullptr) {
        return true;
    }
    Tavrin::Thread::TvCriticalLock lock(m_callLock);
    if (!lua_checkstack(L, kWalkSlots)) {
        return true;
    }
    getFieldProtected(L, LUA_GLOBALSINDEX, name.c_str());
    const bool skip = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!skip) {
        callAndDiscard(name);
    }
    return true;
}

} // namespace Fenmoor
