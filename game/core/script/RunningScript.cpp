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
        Detail::t_runningScript = nullptr;
        RunningScripts& all = runningScripts();
        std::lock_guard lock(all.mutex);
        all.slots.erase(std::remove(all.slots.begin(), all.slots.end(), &slot), all.slots.end());
    }
    ListedSlot(const ListedSlot&) = delete;
    ListedSlot& operator=(const ListedSlot&) = delete;
};

} // namespace

const char* internScriptName(std::string_view name) {
    RunningScripts& all = runningScripts();
    std::lock_guard lock(all.mutex);
    // Node-based: an element's text never moves.
    return all.names.emplace(name).first->c_str();
}

constinit thread_local std::atomic<const char*>* Detail::t_runningScript = nullptr;

std::atomic<const char*>& Detail::listRunningScriptSlot() {
    thread_local ListedSlot listed;
    t_runningScript = &listed.slot.current;
    return listed.slot.current;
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
