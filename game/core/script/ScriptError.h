#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Fenmoor {

// A Lua error that reached the host: the message as Lua gave it and the call stack at the
// point of the error ("stack traceback:" followed by one line per level).
struct ScriptError {
    std::string message;
    std::string traceback;
};

// Every call from the game into Lua is protected; a script error that comes back from such a
// call goes to one handler. The default handler writes the message and traceback to stderr and
// the log sink, shows a message box where a display exists and ends the process with status 1.
// Tests install a handler that records the error and returns; the call that failed then
// behaves as if the script function had returned nothing (nil for each expected result).
using ScriptErrorHandler = std::function<void(const ScriptError&)>;

// A script that runs out of memory is reported as every script error is, its message naming
// the script; memory is held back for that report, released before it is made and held again
// by the next Lua state made (each state calls this).
void keepScriptMemoryReserve();

// Raises Lua's own memory error from a C function called by Lua: the status LUA_ERRMEM with the
// message "not enough memory", no message handler run, just as an allocation of Lua's that failed
// would. A bound function whose C++ found no memory ends with it, so that the report of a script
// that used up the memory is the same whichever side ran out first. Does not return.
int raiseScriptMemoryError(lua_State* L);

// Installs a handler; an empty function brings back the default. Returns the previous handler
// (empty when it was the default). Safe to call from any thread.
ScriptErrorHandler setScriptErrorHandler(ScriptErrorHandler handler);

// Hands the error to the installed handler. With the default handler this does not return.
void reportScriptError(const ScriptError& error);

// A script the game goes on without could not be loaded (an item's, a landform's, an action's):
// one line on stderr, also without debug output, "<script>: <what> (<why>)".
void reportScriptLoadFailure(const std::u16string& script, std::string_view what, std::string_view why);

// How many script errors were reported on the calling thread so far. A piece of work that must
// not leave a result behind after a failed script (a floor set up with a part of it missing)
// compares it before and after.
uint64_t getScriptErrorCount();

// A script whose state could not be made, or whose chunk could not be compiled, for want of
// memory: reported as a memory error of that script (its name, or the running script's when
// null), the same as one its run ran into, not as a script that does not compile.
void reportScriptMemoryError(const char* script);

// How many of the script errors reported on the calling thread were memory errors. A reader
// that fails while it sets up objects by their scripts compares it before and after, so that
// a failure for want of memory is not blamed on what it read.
uint64_t getScriptMemoryErrorCount();

// A script that did not compile is not fatal (its caller goes on without it), but the run
// failed: the first one is kept here and the program ends with a failure status.
void noteScriptCompileFailure();
bool hasScriptFailedToCompile();

[[noreturn]] void defaultScriptErrorHandler(const ScriptError& error);

// Installs a handler for the lifetime of the object and restores the previous one afterwards.
class CScopedScriptErrorHandler {
public:
    explicit CScopedScriptErrorHandler(ScriptErrorHandler handler);
    ~CScopedScriptErrorHandler();
    CScopedScriptErrorHandler(const CScopedScriptErrorHandler&) = delete;
    CScopedScriptErrorHandler& operator=(const CScopedScriptErrorHandler&) = delete;

private:
    ScriptErrorHandler m_previous;
};

// lua_pcall message handler: replaces the error value by "<message>\nstack traceback:..." (a
// non-text error value is described by its type).
int luaScriptTraceback(lua_State* L);

// Panic function installed on every state the host creates: reports the error that escaped
// every protected call, after which Lua ends the process.
int luaScriptPanic(lua_State* L);

// Calls the function below the `nargs` arguments on the top of the stack in protected mode with
// the traceback handler. On success the results are left as lua_pcall leaves them. On an error
// the error goes to the script error handler and the stack is left as a successful call
// without results would leave it: `nresults` nils in place of the function and its arguments
// (nothing for LUA_MULTRET). Returns the Lua status (0 on success).
int protectedCall(lua_State* L, int nargs, int nresults);

// Hands the error a failed protected call left on the top to the script error handler, pops
// it and pushes `nresults` nils in its place.
void reportCallError(lua_State* L, int nresults);

// The same as protectedCall, for a caller that pushed the traceback handler itself (before the
// function) at the absolute stack index `handlerIndex`; the handler stays where it is. Saves the
// handler's look-up and the moves around it on calls made often; inline for the same reason.
inline int protectedCallWithHandler(lua_State* L, int nargs, int nresults, int handlerIndex) {
    const int status = lua_pcall(L, nargs, nresults, handlerIndex);
    if (status != 0) [[unlikely]] {
        reportCallError(L, nresults);
    }
    return status;
}

// The registry reference of the traceback handler shared by every thread of L's Lua universe,
// made on first use: `lua_rawgeti(L, LUA_REGISTRYINDEX, reference)` pushes the handler.
int tracebackHandlerReference(lua_State* L);

// Resumes a coroutine thread with the `nargs` values on its stack (lua_resume). A yield or a
// normal end returns LUA_YIELD or 0 with Lua's usual stack; an error goes to the script error
// handler with the coroutine's traceback, the message is popped and the error status returned.
int resumeThread(lua_State* thread, int nargs);

} // namespace Fenmoor
