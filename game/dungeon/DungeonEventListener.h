#pragma once

namespace Fenmoor::Dungeon {

// Something that reacts to an actor's dungeon events: the actor itself, its condition
// controller, the items it carries. Every event does nothing unless overridden.
class CDungeonEventListener {
public:
    virtual ~CDungeonEventListener() = default;

    virtual void onArrival() {}
    virtual void onRoomOut() {}
    virtual void onRoomIn() {}
    virtual void onDamage() {}
    virtual void onDead() {}
    virtual void onRemove() {}
    virtual void onChangeFloor() {}
};

} // namespace Fenmoor::Dungeon
