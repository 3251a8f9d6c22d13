/*
 * Keeps shared entries and calls one listener method on each in order; removal erases an entry and
 * also flags it, which is how a running dispatch learns of it.
 */
#include "game/dungeon/DungeonEventHolder.h"

#include <algorithm>

namespace Fenmoor::Dungeon {

CDungeonEventHolder::~CDungeonEventHolder() {
    // A dispatch still running on a snapshot must not call into listeners of a dead holder.
    for (const auto& entry : m_entries) {
        entry->removed = true;
    }
}

void CDungeonEventHolder::addListener(CDungeonEventListener* listener) {
    m_entries.push_back(std::make_shared<Entry>(Entry{listener, false}));
}

void CDungeonEventHolder::removeListener(CDungeonEventListener* listener) {
    std::erase_if(m_entries, [listener](const std::shared_ptr<Entry>& entry) {
        if (entry->listener != listener) {
            return false;
        }
        entry->removed = true;
        return true;
    });
}

void CDungeonEventHolder::dispatch(void (CDungeonEventListener::*event)()) {
    // Copies the pointers, not the entries, so flags set during the loop are seen: if the first of
    // two listeners removes the second, the second is skipped.
    const std::vector<std::shared_ptr<Entry>> snapshot = m_entries;
    for (const auto& entry : snapshot) {
        if (!entry->removed && entry->listener != nullptr) {
            (entry->listener->*event)();
        }
    }
}

} // namespace Fenmoor::Dungeon
