#pragma once

#include "engine/system/ArchiveNameKey.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Tavrin::System {

// Results that a worker makes ahead of their use, each handed once to whoever asks for it by
// name. The worker first announces the names it will make (`expect`), then gives each result,
// or null for one it could not make (`provide`). A `take` of an announced name waits until the
// worker has given it; a name nobody announced, or one taken before, gives null at once, and
// so does everything after `close`: the asker then does the work itself, the way it would
// without the worker. `finish` says the worker gives nothing more and wakes every waiter.
//
// Names compare without regard to ASCII case, with '/' and '\' alike, as archive paths do.
template <typename T> class TvPreparedSet {
public:
    TvPreparedSet() = default;
    TvPreparedSet(const TvPreparedSet&) = delete;
    TvPreparedSet& operator=(const TvPreparedSet&) = delete;

    void expect(const std::u16string& name) {
        std::lock_guard lock(m_mutex);
        if (!m_finished) {
            m_slots.try_emplace(keyOf(name));
        }
    }

    void provide(const std::u16string& name, std::shared_ptr<T> value) {
        {
            std::lock_guard lock(m_mutex);
            auto found = m_slots.find(keyOf(name));
            if (m_finished || found == m_slots.end() || found->second.ready) {
                return;
            }
            found->second.ready = true;
            found->second.value = std::move(value);
        }
        m_changed.notify_all();
    }

    void finish() {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    // Finishes and drops every result that was not taken.
    void close() {
        std::map<std::u16string, Slot> dropped;
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
            dropped.swap(m_slots);
        }
        m_changed.notify_all();
    }

    std::shared_ptr<T> take(const std::u16string& name) {
        const std::u16string key = keyOf(name);
        std::unique_lock lock(m_mutex);
        auto found = m_slots.find(key);
        if (found == m_slots.end()) {
            return nullptr;
        }
        m_changed.wait(lock, [&] {
            found = m_slots.find(key);
            return m_finished || found == m_slots.end() || found->second.ready;
        });
        if (found == m_slots.end()) {
            return nullptr;
        }
        std::shared_ptr<T> value = std::move(found->second.value);
        m_slots.erase(found);
        return value;
    }

    static std::u16string keyOf(std::u16string name) { return archiveNameKey(std::move(name)); }

private:
    struct Slot {
        bool ready = false;
        std::shared_ptr<T> value;
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::u16string, Slot> m_slots;
    bool m_finished = false;
};

} // namespace Tavrin::System
