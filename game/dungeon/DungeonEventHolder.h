#pragma once

#include "game/dungeon/DungeonEventListener.h"

#include <memory>
#include <vector>

namespace Fenmoor::Dungeon {

// An actor's listeners in the order they were added, and one dispatch per event. The holder
// does not own the listeners. A listener added twice is called twice; removing it removes every
// entry of it.
//
// A listener may add or remove listeners while an event is being dispatched (an item's
// floor-change script can change the inventory whose items are listeners): the dispatch walks
// the entries as they were when it began and skips an entry removed meanwhile, so a removed
// listener is never called and one added meanwhile waits for the next event.
class CDungeonEventHolder {
public:
    CDungeonEventHolder() = default;
    CDungeonEventHolder(const CDungeonEventHolder&) = delete;
    CDungeonEventHolder& operator=(const CDungeonEventHolder&) = delete;
    virtual ~CDungeonEventHolder();

    void addListener(CDungeonEventListener* listener);
    void removeListener(CDungeonEventListener* listener);
    size_t getListenerCount() const { return m_entries.size(); }

    void onArrival() { dispatch(&CDungeonEventListener::onArrival); }
    void onRoomOut() { dispatch(&CDungeonEventListener::onRoomOut); }
    void onRoomIn() { dispatch(&CDungeonEventListener::onRoomIn); }
    void onDamage() { dispatch(&CDungeonEventListener::onDamage); }
    void onDead() { dispatch(&CDungeonEventListener::onDead); }
    void onRemove() { dispatch(&CDungeonEventListener::onRemove); }
    void onChangeFloor() { dispatch(&CDungeonEventListener::onChangeFloor); }

private:
    struct Entry {
        CDungeonEventListener* listener;
        bool removed;
    };

    void dispatch(void (CDungeonEventListener::*event)());

    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace Fenmoor::Dungeon
