#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor {

// A script name that lives until the process ends; the same text always gives the same
// pointer. For names that outlive the object that ran the script (a report written while its
// controller goes away on another thread).
const char* internScriptName(std::string_view name);

namespace Detail {
// What the calling thread runs now, once it has run a script (null before): every script call
// reads it, so it is a plain thread-local pointer, set up out of line on a thread's first call.
extern constinit thread_local std::atomic<const char*>* t_runningScript;
std::atomic<const char*>& listRunningScriptSlot();
} // namespace Detail

// Marks the calling thread as running the named script for its scope (an interned name);
// nested scopes name the innermost script until they end. Costs two thread-local stores. Only
// the owning thread writes its slot (others only read it), so a load and a store do what an
// exchange would, without the locked instruction that script calls would pay for each time.
class CRunningScript {
public:
    explicit CRunningScript(const char* name) {
        std::atomic<const char*>* slot = Detail::t_runningScript;
        if (slot == nullptr) [[unlikely]] {
            slot = &Detail::listRunningScriptSlot();
        }
        m_slot = slot;
        m_previous = slot->load(std::memory_order_relaxed);
        slot->store(name, std::memory_order_relaxed);
    }
    ~CRunningScript() { m_slot->store(m_previous, std::memory_order_relaxed); }
    CRunningScript(const CRunningScript&) = delete;
    CRunningScript& operator=(const CRunningScript&) = delete;

private:
    std::atomic<const char*>* m_slot;
    const char* m_previous;
};

// The script each thread is inside now (its innermost), one entry per such thread, in no set
// order. A shutdown that finds a thread that does not end names what it was running.
std::vector<std::string> getRunningScripts();

} // namespace Fenmoor
