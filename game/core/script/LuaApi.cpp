/*
 * Creates or borrows one Lua state and runs script code in it. create() builds a new state and
 * attach() makes a thread of another; until one of them has set m_state, the other methods do no
 * work in Lua. Stored chunks go from m_chunks through runChunk() to loadAndCall(), which compiles
 * them and hands the function to protectedCall(), while doString() and doFile() share a path that
 * only prints errors. Calls by name push the global and its text arguments and end in
 * protectedCall() too. close() drops state and chunks, after which create() or attach() may be
 * used again.
 */
#include "game/core/script/LuaApi.h"

#include "engine/system/DebugOutput.h"
#include "game/core/script/LuaAccess.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/ScriptError.h"
#include "platform/Log.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace Fenmoor {

namespace {

// Runs protected, so that running out of memory here fails create() instead of the process.
int openStandardLibraries(lua_State* L) {
    // lua_cpcall passes the caller's pointer as the one argument. The reference goes back through
    // it because lua_cpcall discards whatever the function returns.
    int* tracebackReference = static_cast<int*>(lua_touserdata(L, 1));
    luaL_openlibs(L);
    *tracebackReference = tracebackHandlerReference(L);
    return 0;
}

// What a status of luaL_loadbuffer means, for someone reading the log who does not know Lua's
// numbers by heart.
const char* loadStatusMeaning(int status) {
    switch (status) {
    case LUA_ERRSYNTAX:
        return "a syntax error: the chunk does not compile";
    case LUA_ERRMEM:
        return "out of memory while compiling";
    default:
        return "a load error";
    }
}

// Writes the message that a failed load or protected run left on the top, pops it and returns
// it; the run counts as failed.
std::string reportLoadFailure(lua_State* L, const char* name, int status) {
    noteScriptCompileFailure();
    const char* text = lua_tostring(L, -1);
    // Copied before the pop: the text belongs to the Lua string on the stack, which may be
    // collected once it is gone from there.
    std::string message = text ? text : "(no message)";
    lua_pop(L, 1);
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Script,
                               std::string("Lua chunk '") + (name ? name : "?") + "' did not load (status " +
                                   std::to_string(status) + ", " + loadStatusMeaning(status) +
                                   "): " + message);
    return message;
}

void popAndDebugPrint(lua_State* L, const char* what) {
    const char* message = lua_tostring(L, -1);
    Tavrin::Utility::debugPrint(u"%hs: %hs\n", what, message ? message : "(no message)");
    lua_pop(L, 1);
}

} // namespace

namespace {

std::atomic<lua_Alloc> g_stateAllocator{nullptr};
std::atomic<void*> g_stateAllocatorData{nullptr};

lua_Alloc stateAllocator(void*& data) {
    data = g_stateAllocatorData.load();
    return g_stateAllocator.load();
}

} // namespace

void CLuaApi::setStateAllocator(lua_Alloc allocator, void* data) {
    g_stateAllocatorData.store(data);
    g_stateAllocator.store(allocator);
}

CLuaApi::CLuaApi(uint8_t* buffer, uint32_t capacity) : m_chunks(buffer, capacity) {}

// close() returns early without a state, so detach() is what surely removes the chunks. It also
// zeroes the buffer, which must therefore still exist here unless the list was detached before.
CLuaApi::~CLuaApi() {
    close();
    m_chunks.detach();
}

void CLuaApi::create() {
    if (m_state != nullptr) {
        return;
    }
    keepScriptMemoryReserve();
    void* allocatorData = nullptr;
    const lua_Alloc allocator = stateAllocator(allocatorData);
    lua_State* L = allocator != nullptr ? lua_newstate(allocator, allocatorData) : luaL_newstate();
    if (L == nullptr) {
        return;
    }
    lua_atpanic(L, luaScriptPanic);
    int tracebackReference = LUA_NOREF;
    if (lua_cpcall(L, openStandardLibraries, &tracebackReference) != 0) {
        lua_close(L);
        return;
    }
    // Set only after the libraries have opened, so a failure above leaves the wrapper without a
    // state and create() can be called again.
    m_state = L;
    m_attached = false;
    m_tracebackReference = tracebackReference;
}

void CLuaApi::attach(lua_State* parent) {
    if (m_state != nullptr || parent == nullptr) {
        return;
    }
    lua_State* thread = lua_newthread(parent);
    // Lua 5.1 keeps one panic function for a state and its threads together, so this sets the
    // parent's as well.
    lua_atpanic(thread, luaScriptPanic);
    m_state = thread;
    m_attached = true;
    // Threads share their universe's registry, so this finds the parent's handler.
    m_tracebackReference = tracebackHandlerReference(thread);
}

// Without a state nothing happens at all: chunks already stored stay in the list.
void CLuaApi::close() {
    if (m_state == nullptr) {
        return;
    }
    // lua_close on a thread would close the parent's whole state. An attached thread is just
    // forgotten, and the parent's collector frees it once nothing refers to it.
    if (!m_attached) {
        lua_close(m_state);
    }
    m_state = nullptr;
    m_attached = false;
    m_tracebackReference = LUA_NOREF;
    m_chunks.removeAll();
}

void CLuaApi::registerFunction(const char* name, lua_CFunction function) {
    if (m_state == nullptr || name == nullptr) {
        return;
    }
    lua_pushstring(m_state, name);
    lua_pushcfunction(m_state, function);
    // The raw write bypasses any __newindex that scripts have put on the globals table.
    lua_rawset(m_state, LUA_GLOBALSINDEX);
}

void CLuaApi::unregisterFunction(const char* name) {
    if (m_state == nullptr || name == nullptr) {
        return;
    }
    lua_pushstring(m_state, name);
    lua_pushnil(m_state);
    lua_rawset(m_state, LUA_GLOBALSINDEX);
}

int32_t CLuaApi::loadAndCall(const uint8_t* bytes, uint32_t size, const char* name) {
    if (m_state == nullptr) {
        return LUA_ERRRUN;
    }
    // Joining only empty pieces can give a null pointer with size 0. The loader then gets a real
    // address and compiles an empty chunk that does nothing. Null bytes must come with size 0.
    static const uint8_t kEmpty = 0;
    const int status =
        luaL_loadbuffer(m_state, reinterpret_cast<const char*>(bytes ? bytes : &kEmpty), size, name);
    if (status == LUA_ERRMEM) {
        // Not a chunk that does not compile: the script ran out of memory, which ends the run
        // as it does when its run finds none.
        lua_pop(m_state, 1);
        m_loadFailure = "not enough memory";
        reportScriptMemoryError(name);
        return status;
    }
    if (status != 0) {
        m_loadFailure = reportLoadFailure(m_state, name, status);
        return status;
    }
    return protectedCall(m_state, 0, LUA_MULTRET);
}

int32_t CLuaApi::runChunk(const char* name) {
    const CLuaChunkNode* first = m_chunks.find(name);
    if (first == nullptr) {
        return kNoChunk;
    }
    // Looks for a second piece, so that the usual single chunk is compiled straight from its
    // stored bytes without a copy. With nodes a, b, a, running a skips b, finds the last node and
    // takes the joining path below; running b does not.
    bool pieces = false;
    for (const CLuaChunkNode* node = first->next; node != nullptr; node = node->next) {
        if (std::strcmp(node->name, name) == 0) {
            pieces = true;
            break;
        }
    }
    if (!pieces) {
        return loadAndCall(first->data, first->size, name);
    }
    std::vector<uint8_t> joined;
    m_chunks.join(name, joined);
    return loadAndCall(joined.data(), static_cast<uint32_t>(joined.size()), name);
}

namespace {

// Runs the chunk just loaded (or reports why it did not load) with a traceback handler;
// 0 on success, 1 on any failure, whose message goes to the debug output.
uint32_t runLoadedChunk(lua_State* L, int loadStatus, const char* what) {
    if (loadStatus != 0) {
        popAndDebugPrint(L, what);
        return 1;
    }
    // The loaded function is on the top, so base is its index. Inserting the handler there moves
    // the function up by one, and base then names the handler: with the function at 5, the handler
    // takes 5 and the function 6. The handler is removed after the call on success and failure
    // alike, leaving just the results or the message.
    const int base = lua_gettop(L);
    lua_pushcfunction(L, luaScriptTraceback);
    lua_insert(L, base);
    const int status = lua_pcall(L, 0, LUA_MULTRET, base);
    lua_remove(L, base);
    if (status != 0) {
        popAndDebugPrint(L, what);
        return 1;
    }
    return 0;
}

} // namespace

uint32_t CLuaApi::doString(const char* source) {
    if (m_state == nullptr || source == nullptr) {
        return 1;
    }
    return runLoadedChunk(m_state, luaL_loadstring(m_state, source), "doString");
}

uint32_t CLuaApi::doFile(const std::string& path) {
    if (m_state == nullptr) {
        return 1;
    }
    return runLoadedChunk(m_state, luaL_loadfile(m_state, path.c_str()), "doFile");
}

int32_t CLuaApi::callFunctionV(const char* name, int32_t argumentCount, int32_t resultCount,
                               const char* const* arguments) {
    if (m_state == nullptr || name == nullptr) {
        return LUA_ERRRUN;
    }
    if (argumentCount < 0) {
        argumentCount = 0;
    }
    // Room for the function, its arguments and one slot more. Lua does not check for space when
    // values are pushed, so this must come before the first push.
    if (!lua_checkstack(m_state, argumentCount + 2)) {
        return LUA_ERRMEM;
    }
    // A missing global leaves nil here, and the call below then fails as a script error. The
    // function must be pushed before its arguments, as Lua expects it beneath them.
    getFieldProtected(m_state, LUA_GLOBALSINDEX, name);
    for (int32_t i = 0; i < argumentCount; ++i) {
        // lua_pushstring turns a null pointer into nil, so a null entry, or a null array, reaches
        // the script as nil arguments.
        lua_pushstring(m_state, arguments != nullptr ? arguments[i] : nullptr);
    }
    return protectedCall(m_state, argumentCount, resultCount);
}

int32_t CLuaApi::callFunction(const std::string& name, std::initializer_list<const char*> arguments) {
    return callFunctionV(name.c_str(), static_cast<int32_t>(arguments.size()), 0, arguments.begin());
}

int32_t CLuaApi::callFunctionForInteger(const std::string& name, int32_t resultCount,
                                        std::initializer_list<const char*> arguments) {
    if (m_state == nullptr) {
        return resultCount <= 0 ? 1 : 0;
    }
    const int before = lua_gettop(m_state);
    callFunctionV(name.c_str(), static_cast<int32_t>(arguments.size()), resultCount, arguments.begin());
    if (resultCount <= 0) {
        return 1;
    }
    if (lua_gettop(m_state) - before < resultCount) {
        return 0; // the call never happened
    }
    // The first result lies deepest: with resultCount 3 the results are at -3, -2 and -1, and -3
    // is read. The caller must pop them.
    return toLuaInteger(m_state, -resultCount);
}

} // namespace Fenmoor
