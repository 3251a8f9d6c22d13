#pragma once

namespace Fenmoor::Dungeon {

// Hears of every message added to the floor's log (the player layer).
//
// Called with the log's lock held, on whatever thread added the message (the game thread or
// the dungeon's loader). The log's lock comes last in the lock order (per-frame lock, action
// manager, message log), so a listener never pushes actions, never takes the per-frame lock and
// never waits for another thread; it may add a message of its own (the lock is recursive).
class CMessageEventListener {
public:
    virtual ~CMessageEventListener() = default;
    virtual void onAddMessage() = 0;
};

} // namespace Fenmoor::Dungeon
