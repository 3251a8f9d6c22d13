#include "game/core/script/RunningScript.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>

namespace Fenmoor {

namespace {

// One per thread that ever ran a script: what it runs now.
struct ThreadSlot {
    std::atomic<const char*> current{nullptr};
};

// Both never freed: threads may still end (and leave the list) while the process exits.
struct RunningScripts {
    std::mutex mutex;
    std::vector<ThreadSlot*> slots;
    std::unordered_set<std::string> names;
};

RunningScripts& runningScripts() {
    static RunningScripts* instance = new RunningScripts();
    return *instance;
}

// The calling thread's slot, listed while the thread lives.
struct ListedSlot {
    ThreadSlot slot;
    ListedSlot() {
        RunningScripts& all = runningScripts();
        std::lock_guard lock(all.mutex);
        all.slots.push_back(&slot);
    }
    ~ListedSlot() {
        RunningScripts& all = runningScripts();
        std::lock_guard lock(all.mutex);
        all.slots.erase(std::remove(all.slots.begin(), all.slots.end(), &slot), all.slots.end());
    }
    ListedSlot(const ListedSlot&) = delete;
    ListedSlot& operator=(const ListedSlot&) = delete;
};

ThreadSlot& ownSlot() {
    thread_local ListedSlot listed;
    return listed.slot;
}

} // namespace

const char* internScriptName(std::string_view name) {
    RunningScripts& all = runningScripts();
    std::lock_guard lock(all.mutex);
    // Node-based: an element's text never moves.
    return all.names.emplace(name).first->c_str();
}

// Only the owning thread writes its slot (others only read it), so a load and a store do what
// an exchange would, without the locked instruction that script calls would pay for each time.
CRunningScript::CRunningScript(const char* name) {
    std::atomic<const char*>& current = ownSlot().current;
    m_previous = current.load(std::memory_order_relaxed);
    current.store(name, std::memory_order_relaxed);
}

CRunningScript::~CRunningScript() {
    ownSlot().current.store(m_previous, std::memory_order_relaxed);
}

std::vector<std::string> getRunningScripts() {
    std::vector<std::string> running;
    RunningScripts& all = runningScripts();
    std::lock_guard lock(all.mutex);
    for (const ThreadSlot* slot : all.slots) {
        if (const char* name = slot->current.load(std::memory_order_relaxed)) {
            running.emplace_back(name);
        }
    }
    return running;
}

} // namespace Fenmoor
