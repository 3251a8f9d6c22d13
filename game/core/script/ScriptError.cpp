#include "game/core/script/ScriptError.h"

#include "engine/system/Text.h"
#include "game/core/script/RunningScript.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/ServiceSlot.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace Fenmoor {

namespace {

Tavrin::Platform::ServiceSlot<ScriptErrorHandler> g_handler;

constexpr const char* kTracebackHeader = "stack traceback:";
// The caption of the message box, and the start of the line on stderr.
constexpr const char* kErrorCaption = "Script Error";
constexpr int kFirstLevels = 12; // levels shown from the top of the call stack
constexpr int kLastLevels = 10;  // levels shown from its bottom when the stack is deeper

// Walks the call stack from `level` up, handing each piece of text to `append`. Only Lua's debug
// interface is used, which raises no errors.
template <typename Append> void writeTraceback(lua_State* L, int level, Append&& append) {
    append(kTracebackHeader);
    lua_Debug ar;
    bool skipped = false;
    while (lua_getstack(L, level, &ar) != 0) {
        if (level >= kFirstLevels && !skipped) {
            // Too deep: jump to the last levels.
            lua_Debug probe;
            if (lua_getstack(L, level + kLastLevels, &probe) != 0) {
                int last = level + kLastLevels;
                while (lua_getstack(L, last + 1, &probe) != 0) {
                    ++last;
                }
                append("\n\t...");
                level = last - kLastLevels + 1;
                skipped = true;
                continue;
            }
        }
        if (lua_getinfo(L, "Snl", &ar) == 0) {
            ++level;
            continue;
        }
        char line[LUA_IDSIZE + 128];
        int n = std::snprintf(line, sizeof line, "\n\t%s:", ar.short_src);
        if (ar.currentline > 0 && n >= 0 && n < static_cast<int>(sizeof line)) {
            n += std::snprintf(line + n, sizeof line - n, "%d:", ar.currentline);
        }
        if (n >= 0 && n < static_cast<int>(sizeof line)) {
            if (ar.namewhat != nullptr && *ar.namewhat != '\0') {
                std::snprintf(line + n, sizeof line - n, " in function '%s'", ar.name ? ar.name : "?");
            } else if (*ar.what == 'm') {
                std::snprintf(line + n, sizeof line - n, " in main chunk");
            } else if (*ar.what == 'C' || *ar.what == 't') {
                std::snprintf(line + n, sizeof line - n, " ?");
            } else {
                std::snprintf(line + n, sizeof line - n, " in function <%s:%d>", ar.short_src,
                              ar.linedefined);
            }
        }
        append(line);
        ++level;
    }
}

void describeErrorValue(lua_State* L, int index, char* out, size_t size) {
    std::snprintf(out, size, "(error object is a %s value)", lua_typename(L, lua_type(L, index)));
}

ScriptError splitErrorText(const char* text, size_t length) {
    std::string whole(text, length);
    const std::string marker = std::string("\n") + kTracebackHeader;
    ScriptError error;
    const size_t at = whole.rfind(marker);
    if (at == std::string::npos) {
        error.message = std::move(whole);
    } else {
        error.message = whole.substr(0, at);
        error.traceback = whole.substr(at + 1);
    }
    return error;
}

// Lua's message for an allocation it could not make. Lua raises it without calling the message
// handler, so it comes back without a position or a traceback, and while the script that ran
// out still holds what it allocated: the process may have no memory left for the report.
constexpr const char* kMemoryErrorMessage = "not enough memory";
// Held back for that report, and released before it is made.
constexpr size_t kMemoryReserveSize = size_t{1} << 20;
std::atomic<char*> g_memoryReserve{nullptr};
// Memory errors reported on this thread (see getScriptMemoryErrorCount).
thread_local uint64_t t_memoryErrorCount = 0;

bool isMemoryError(const char* text, size_t length) {
    return text != nullptr && length == std::strlen(kMemoryErrorMessage) &&
           std::memcmp(text, kMemoryErrorMessage, length) == 0;
}

int collectGarbage(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// Makes room for the report of a memory error: the reserve goes back, and, once the failed call
// has unwound, what the script allocated and no longer reaches is collected (protected, since a
// collection may allocate).
void freeMemoryForReport(lua_State* L, bool collect) {
    delete[] g_memoryReserve.exchange(nullptr);
    if (collect && lua_cpcall(L, collectGarbage, nullptr) != 0) {
        lua_pop(L, 1);
    }
}

// The script the calling thread runs, or null.
const char* runningScriptName() {
    const std::atomic<const char*>* running = Detail::t_runningScript;
    return running != nullptr ? running->load(std::memory_order_relaxed) : nullptr;
}

// The script a dead coroutine ran: the chunk of its outermost Lua frame, as the game names its
// chunks (a path). Null when it has no such frame or its chunk is named by its own source text.
const char* coroutineScriptName(lua_State* thread) {
    const char* name = nullptr;
    lua_Debug ar;
    for (int level = 0; lua_getstack(thread, level, &ar) != 0; ++level) {
        if (lua_getinfo(thread, "S", &ar) != 0 && *ar.what != 'C' && ar.source != nullptr) {
            name = ar.source;
        }
    }
    if (name == nullptr) {
        return nullptr;
    }
    if (*name == '@' || *name == '=') {
        ++name;
    }
    return *name != '\0' && std::strchr(name, '\n') == nullptr ? name : nullptr;
}

// Reports a memory error: Lua's message, named after `script` (by default the script the calling
// thread runs), with the traceback of `walked` when its frames are still there (a dead coroutine
// keeps them). Should even this find no memory, the process ends as the default handler ends it,
// with the one line it can still write.
void reportMemoryError(lua_State* walked, const char* script = runningScriptName()) {
    ++t_memoryErrorCount;
    try {
        ScriptError error;
        if (script != nullptr) {
            error.message = script;
            error.message += ": ";
        }
        error.message += kMemoryErrorMessage;
        if (walked != nullptr) {
            writeTraceback(walked, 0, [&error](const char* piece) { error.traceback += piece; });
        }
        reportScriptError(error);
    } catch (const std::bad_alloc&) {
        std::fputs(kErrorCaption, stderr);
        std::fputs(": ", stderr);
        if (script != nullptr) {
            std::fputs(script, stderr);
            std::fputs(": ", stderr);
        }
        std::fputs(kMemoryErrorMessage, stderr);
        std::fputc('\n', stderr);
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

// Reports the script error that `build` makes. Building or reporting it may itself run out of
// memory (a script that used it up without a Lua allocation failing: C++ took the last); the
// report is then that of a memory error, named after `script`.
template <typename Build>
void reportBuiltError(lua_State* L, bool collect, const char* script, lua_State* walked, Build&& build) {
    try {
        reportScriptError(build());
    } catch (const std::bad_alloc&) {
        freeMemoryForReport(L, collect);
        reportMemoryError(walked, script);
    }
}

// The error value on the top of L's stack, as text or described by its type, with the traceback
// of all of L's frames.
ScriptError errorFromTop(lua_State* L) {
    ScriptError error;
    size_t length = 0;
    const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
    if (text != nullptr) {
        error.message.assign(text, length);
    } else {
        char description[64];
        describeErrorValue(L, -1, description, sizeof description);
        error.message = description;
    }
    writeTraceback(L, 0, [&error](const char* piece) { error.traceback += piece; });
    return error;
}

} // namespace

void keepScriptMemoryReserve() {
    if (g_memoryReserve.load(std::memory_order_relaxed) != nullptr) {
        return;
    }
    // Address space only: the pages are never touched.
    char* reserve = new (std::nothrow) char[kMemoryReserveSize];
    char* none = nullptr;
    if (reserve != nullptr && !g_memoryReserve.compare_exchange_strong(none, reserve)) {
        delete[] reserve;
    }
}

namespace {

// Lua's allocator of one state, put back by the next allocation, which it fails.
struct FailingAllocation {
    lua_State* L;
    lua_Alloc allocate;
    void* data;
};

void* failNextAllocation(void* data, void* block, size_t oldSize, size_t newSize) {
    auto* failing = static_cast<FailingAllocation*>(data);
    if (newSize == 0) {
        return failing->allocate(failing->data, block, oldSize, newSize);
    }
    lua_setallocf(failing->L, failing->allocate, failing->data);
    return nullptr;
}

} // namespace

int raiseScriptMemoryError(lua_State* L) {
    // Lua's API raises a memory error only from an allocation that fails, so one is made to fail.
    // The record lives in this frame, which Lua's unwinding leaves without running anything.
    FailingAllocation failing{L, nullptr, nullptr};
    failing.allocate = lua_getallocf(L, &failing.data);
    lua_setallocf(L, failNextAllocation, &failing);
    lua_newuserdata(L, 1);
    // Not reached: the allocation above raised the error.
    lua_setallocf(L, failing.allocate, failing.data);
    lua_pushstring(L, kMemoryErrorMessage);
    return lua_error(L);
}

ScriptErrorHandler setScriptErrorHandler(ScriptErrorHandler handler) {
    return g_handler.exchange(std::move(handler));
}

namespace {
thread_local uint64_t t_errorCount = 0;
std::atomic<bool> g_compileFailed{false};
} // namespace

void reportScriptLoadFailure(const std::u16string& script, std::string_view what, std::string_view why) {
    std::string line = Tavrin::Utility::narrow(script);
    line += ": ";
    line += what;
    line += " (";
    line += why.empty() ? std::string_view("the log says why") : why;
    line += ")";
    // A compiler's message is one line; anything after a line break stays out of this one.
    std::replace(line.begin(), line.end(), '\n', ' ');
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error, line);
}

uint64_t getScriptErrorCount() {
    return t_errorCount;
}

void reportScriptMemoryError(const char* script) {
    delete[] g_memoryReserve.exchange(nullptr);
    reportMemoryError(nullptr, script != nullptr ? script : runningScriptName());
}

uint64_t getScriptMemoryErrorCount() {
    return t_memoryErrorCount;
}

void noteScriptCompileFailure() {
    g_compileFailed.store(true);
}

bool hasScriptFailedToCompile() {
    return g_compileFailed.load();
}

void reportScriptError(const ScriptError& error) {
    ++t_errorCount;
    // Run outside the slot's lock: a handler may install another one.
    if (std::shared_ptr<ScriptErrorHandler> handler = g_handler.share()) {
        (*handler)(error);
    } else {
        defaultScriptErrorHandler(error);
    }
}

void defaultScriptErrorHandler(const ScriptError& error) {
    bool written = false;
    try {
        std::string text = error.message;
        if (!error.traceback.empty()) {
            text += "\n";
            text += error.traceback;
        }
        // Written once, under the box's caption; the box then shows the text without writing it
        // again.
        Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Script,
                                   std::string(kErrorCaption) + ": " + text);
        written = true;
        Tavrin::Platform::showMessageWindow(text, kErrorCaption);
    } catch (const std::bad_alloc&) {
        // No memory for the whole text (or the box): its pieces as they are.
        if (!written) {
            std::fputs(kErrorCaption, stderr);
            std::fputs(": ", stderr);
            std::fputs(error.message.c_str(), stderr);
            std::fputc('\n', stderr);
            if (!error.traceback.empty()) {
                std::fputs(error.traceback.c_str(), stderr);
                std::fputc('\n', stderr);
            }
        }
    }
    std::fflush(nullptr);
    // Other threads may still be running game code: end at once, without static destructors.
    std::_Exit(1);
}

CScopedScriptErrorHandler::CScopedScriptErrorHandler(ScriptErrorHandler handler)
    : m_previous(setScriptErrorHandler(std::move(handler))) {}

CScopedScriptErrorHandler::~CScopedScriptErrorHandler() {
    setScriptErrorHandler(std::move(m_previous));
}

int luaScriptTraceback(lua_State* L) {
    // Runs inside Lua's error handling: only Lua's own buffer holds text here, so a memory
    // error raised by Lua leaves nothing of ours behind.
    luaL_Buffer buffer;
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
        lua_pushvalue(L, 1);
    } else {
        char description[64];
        describeErrorValue(L, 1, description, sizeof description);
        lua_pushstring(L, description);
    }
    // The text just pushed, not the raw value below it, starts the report.
    luaL_buffinit(L, &buffer);
    luaL_addvalue(&buffer);
    luaL_addchar(&buffer, '\n');
    writeTraceback(L, 1, [&buffer](const char* text) { luaL_addstring(&buffer, text); });
    luaL_pushresult(&buffer);
    return 1;
}

int luaScriptPanic(lua_State* L) {
    size_t length = 0;
    const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
    if (isMemoryError(text, length)) {
        freeMemoryForReport(L, false);
        reportMemoryError(L);
        return 0;
    }
    reportBuiltError(L, false, runningScriptName(), L, [L] { return errorFromTop(L); });
    // Lua ends the process when the panic function returns.
    return 0;
}

namespace {
// Registry keys of the traceback handler: one closure per Lua universe instead of one per call,
// and the integer reference to it that fast callers keep.
char tracebackKey;
char tracebackReferenceKey;

void pushTracebackHandler(lua_State* L) {
    lua_pushlightuserdata(L, &tracebackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) == LUA_TFUNCTION) {
        return;
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, luaScriptTraceback);
    lua_pushlightuserdata(L, &tracebackKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace

void reportCallError(lua_State* L, int nresults) {
    {
        size_t length = 0;
        const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
        if (isMemoryError(text, length)) {
            freeMemoryForReport(L, true);
            reportMemoryError(nullptr);
        } else {
            reportBuiltError(L, true, runningScriptName(), nullptr, [&] {
                ScriptError error;
                if (text != nullptr) {
                    error = splitErrorText(text, length);
                } else {
                    char description[64];
                    describeErrorValue(L, -1, description, sizeof description);
                    error.message = description;
                }
                return error;
            });
        }
    }
    lua_pop(L, 1);
    for (int i = 0; i < nresults; ++i) {
        lua_pushnil(L);
    }
}

int protectedCall(lua_State* L, int nargs, int nresults) {
    const int base = lua_gettop(L) - nargs;
    pushTracebackHandler(L);
    lua_insert(L, base);
    const int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    if (status != 0) {
        reportCallError(L, nresults);
    }
    return status;
}

int tracebackHandlerReference(lua_State* L) {
    lua_pushlightuserdata(L, &tracebackReferenceKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) == LUA_TNUMBER) {
        const int reference = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return reference;
    }
    lua_pop(L, 1);
    pushTracebackHandler(L);
    const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &tracebackReferenceKey);
    lua_pushinteger(L, reference);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return reference;
}

int resumeThread(lua_State* thread, int nargs) {
    const int status = lua_resume(thread, nargs);
    if (status == 0 || status == LUA_YIELD) {
        return status;
    }
    // A coroutine runs a script of its own (a story), whoever resumed it: its report names that
    // script when its frames tell it.
    const char* own = coroutineScriptName(thread);
    const char* script = own != nullptr ? own : runningScriptName();
    if (status == LUA_ERRMEM) {
        // Nothing is collected from a dead coroutine, which is not called into again.
        freeMemoryForReport(thread, false);
        reportMemoryError(thread, script);
    } else {
        // The dead coroutine keeps its frames until it is reused, so its stack can still be walked.
        reportBuiltError(thread, false, script, thread, [thread] { return errorFromTop(thread); });
    }
    lua_pop(thread, 1);
    return status;
}

} // namespace Fenmoor
