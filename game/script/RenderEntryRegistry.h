#pragma once

#include <lua5.1/lua.hpp>

#include <memory>
#include <mutex>
#include <vector>

namespace Fenmoor::ScriptCommand {

// A Lua thread that a function entry of the render queue keeps for its callback. When the
// entry is destroyed without having run, the thread's anchor is released, so the function
// and its argument can be collected.
class CRenderCallback {
public:
    CRenderCallback(std::shared_ptr<class CRenderEntryRegistry> registry, lua_State* thread);
    ~CRenderCallback();
    CRenderCallback(const CRenderCallback&) = delete;
    CRenderCallback& operator=(const CRenderCallback&) = delete;

    // Runs the callback once (later runs do nothing); nothing when its state is gone.
    void run();

private:
    friend class CRenderEntryRegistry;
    std::shared_ptr<CRenderEntryRegistry> m_registry;
    lua_State* m_thread; // null once run or released
};

// What the render-queue entries of one Graphics object share with it: whether the object
// (and so its Lua state) still exists, and the callbacks not run yet.
class CRenderEntryRegistry {
public:
    // Entries may run while the state exists; false from `close` on.
    bool isOpen() const;
    // The object is going: every callback not run yet releases its thread now (the state is
    // still open), and no entry runs from here on.
    void close();

    // Under the registry's lock, calls f() when the state still exists; false otherwise.
    template <typename F> bool whileOpen(F&& f) {
        std::lock_guard lock(m_mutex);
        if (!m_open) {
            return false;
        }
        f();
        return true;
    }

private:
    friend class CRenderCallback;
    void add(CRenderCallback* callback);
    void remove(CRenderCallback* callback);
    // Releases the thread's anchor unless it was run or released already. Under the lock.
    static void releaseLocked(CRenderCallback* callback);

    // Recursive: a callback may queue further entries while it runs.
    mutable std::recursive_mutex m_mutex;
    bool m_open = true;
    std::vector<CRenderCallback*> m_pending;
};

} // namespace Fenmoor::ScriptCommand
