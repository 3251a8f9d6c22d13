#include "game/core/script/ScriptController.h"

#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "game/core/script/LuaAccess.h"
#include "game/core/script/ScriptCommandRegistry.h"
#include "game/core/script/ScriptError.h"
#include "platform/ServiceSlot.h"

#include <cstring>
#include <memory>

namespace Fenmoor {

namespace {

Tavrin::Platform::ServiceSlot<CScriptController::CommandFactory> g_firstCommandFactory;

// Stack slots a call needs besides one per path element, its arguments and its results: the
// traceback handler, the name cache's table and what a walk through a script class's metatables
// keeps above the tables found so far.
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
void appendScriptResult(lua_State* L, int index, CScriptResults& results) {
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

bool pushScriptValue(lua_State* L, const CScriptValue& value) {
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
        return false;
    }
    for (int attempt = 0; attempt < kReaderAttempts; ++attempt) {
        std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader = provider->getStreamReader();
        if (!reader) {
            Tavrin::Utility::debugPrint(u"CScriptController::load: no free archive reader for %s\n",
                                        fileName);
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
            }
            return read;
        }
        if (!provider->hasEntry(fileName)) {
            Tavrin::Utility::debugPrint(u"CScriptController::load: no archive holds %s\n", fileName);
            return false;
        }
        // The reader was taken by another thread in between: ask for another one.
    }
    Tavrin::Utility::debugPrint(u"CScriptController::load: every archive reader was busy for %s\n", fileName);
    return false;
}

bool CScriptController::load(const std::u16string& path, uint32_t capacity) {
    if (m_api) {
        return false;
    }
    const std::u16string fileName = path + u".lcd";
    std::string moduleName;
    if (!Tavrin::Utility::toAnsiString(path, moduleName)) {
        Tavrin::Utility::debugPrint(u"CScriptController::load: bad script path\n");
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readScript(fileName, bytes)) {
        terminate();
        return false;
    }
    if (bytes.size() > UINT32_MAX) {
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
    if (api->getState() == nullptr) {
        api.reset();
        m_buffer.reset();
        m_capacity = 0;
        return false;
    }
    m_api = std::move(api);
    const char* name = m_moduleName.empty() ? kMainModuleName : m_moduleName.c_str();
    if (m_api->getChunkList().add(name, bytes, size) == nullptr) {
        Tavrin::Utility::debugPrint(
            u"CScriptController: the script %s does not fit its chunk buffer (%u bytes)\n", name, capacity);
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
    const int32_t status = m_api->runChunk(name);
    if (status == 0) {
        return true;
    }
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
    // Whoever still holds the wrapper must not reach the buffer that is freed next.
    m_api->getChunkList().detach();
    m_api.reset();
    m_buffer.reset();
    m_capacity = 0;
    m_scriptPath.clear();
}

bool CScriptController::addCommand(std::shared_ptr<IScriptCommand> command) {
    lua_State* L = getLuaState();
    if (L == nullptr || !command) {
        return false;
    }
    if (!command->bindState(L)) {
        return false;
    }
    if (!command->registerTable(this)) {
        return false;
    }
    m_commands.push_back(std::move(command));
    return true;
}

bool CScriptController::addCommands(std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        if (!addCommand(createScriptCommandByName(name))) {
            return false;
        }
    }
    return true;
}

template <typename Name>
int CScriptController::pushHandlerAndFunction(lua_State* L, int top, const Name* names, size_t count,
                                              bool useNameCache) {
    const int handler = top + 1;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_api->getTracebackReference());
    LuaNames pushNames;
    if (useNameCache) {
        m_names.pushTable(L);
        pushNames = LuaNames{&m_names, handler + 1};
    }
    // Each value found stays on the stack until the caller resets it; a failed read, or an
    // element before the last that is missing or no table, ends the walk before anything is
    // called.
    const int first = pushNames.cache != nullptr ? handler + 2 : handler + 1;
    int table = LUA_GLOBALSINDEX;
    for (size_t i = 0; i < count; ++i) {
        const int type = readPathField(L, table, textOf(names[i]), lengthOf(names[i]), handler, pushNames);
        if (type == LUA_TNONE || (type != LUA_TTABLE && i + 1 < count)) {
            return 0;
        }
        table = first + static_cast<int>(i);
    }
    return table;
}

template <typename Name>
CScriptResults CScriptController::callNames(const Name* names, size_t count, int32_t resultCount,
                                            const CScriptValue* arguments, size_t argumentCount) {
    CScriptResults results;
    lua_State* L = getLuaState();
    if (L == nullptr || count == 0) {
        return results;
    }
    for (size_t i = 0; i < argumentCount; ++i) {
        if (!isPassable(arguments[i].getType())) {
            Tavrin::Utility::debugPrint(
                u"CScriptController: argument %u of %hs has a type that cannot be passed\n",
                static_cast<uint32_t>(i + 1), textOf(names[count - 1]));
            return results;
        }
    }
    if (resultCount < 0) {
        resultCount = 0;
    }
    // Lua's stack cannot hold more than LUAI_MAXCSTACK values pushed by C code: one table per
    // path element, the arguments and the results, and the walk's own values.
    const size_t slots = argumentCount + static_cast<size_t>(resultCount) + count + kWalkSlots;
    if (slots > static_cast<size_t>(LUAI_MAXCSTACK)) {
        Tavrin::Utility::debugPrint(u"CScriptController: too many arguments or results for %hs\n",
                                    textOf(names[count - 1]));
        return results;
    }
    Tavrin::Thread::TvCriticalLock lock(m_callLock);
    if (!lua_checkstack(L, static_cast<int>(slots))) {
        return results;
    }
    const int top = lua_gettop(L);
    const int function = pushHandlerAndFunction(L, top, names, count, true);
    if (function == 0) {
        lua_settop(L, top);
        return results;
    }
    for (size_t i = 0; i < argumentCount; ++i) {
        pushScriptValue(L, arguments[i]);
    }
    protectedCallWithHandler(L, static_cast<int>(argumentCount), resultCount, top + 1);
    // The results (nils after an error) replace the function and its arguments; last first.
    results.reserve(static_cast<size_t>(resultCount));
    for (int index = function + resultCount - 1; index >= function; --index) {
        appendScriptResult(L, index, results);
    }
    lua_settop(L, top);
    return results;
}

CScriptResults CScriptController::callByPath(const std::vector<std::string>& path, int32_t resultCount,
                                             const std::vector<CScriptValue>& arguments) {
    return callNames(path.data(), path.size(), resultCount, arguments.data(), arguments.size());
}

CScriptResults CScriptController::call(const char* name, int32_t resultCount,
                                       const std::vector<CScriptValue>& arguments) {
    if (name == nullptr) {
        return {};
    }
    const PathName path{name, std::strlen(name)};
    return callNames(&path, 1, resultCount, arguments.data(), arguments.size());
}

CScriptResults CScriptController::callWithArgument(const char* name, int32_t resultCount,
                                                   const CScriptValue& argument) {
    if (name == nullptr) {
        return {};
    }
    const PathName path{name, std::strlen(name)};
    return callNames(&path, 1, resultCount, &argument, 1);
}

CScriptResults CScriptController::callWithoutArguments(const char* name, int32_t resultCount) {
    if (name == nullptr) {
        return {};
    }
    const PathName path{name, std::strlen(name)};
    return callNames(&path, 1, resultCount, nullptr, 0);
}

CScriptValue CScriptController::callGetter(const char* name) {
    lua_State* L = getLuaState();
    if (L == nullptr || name == nullptr || !lua_checkstack(L, kWalkSlots)) {
        return CScriptValue();
    }
    const int top = lua_gettop(L);
    const PathName path{name, std::strlen(name)};
    // Without the call lock the name cache is not to be touched.
    if (pushHandlerAndFunction(L, top, &path, 1, false) == 0) {
        lua_settop(L, top);
        return CScriptValue();
    }
    protectedCallWithHandler(L, 0, 1, top + 1);
    CScriptValue result = readScriptResult(L, -1);
    lua_settop(L, top);
    return result;
}

void CScriptController::callAndDiscard(const std::string& name) {
    const PathName path{name.c_str(), name.size()};
    callNames(&path, 1, 0, nullptr, 0);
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
    const int top = lua_gettop(L);
    const PathName path{name.c_str(), name.size()};
    if (pushHandlerAndFunction(L, top, &path, 1, true) != 0 && !lua_isnil(L, -1)) {
        protectedCallWithHandler(L, 0, 0, top + 1);
    }
    lua_settop(L, top);
    return true;
}

} // namespace Fenmoor
