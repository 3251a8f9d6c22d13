#pragma once

#include <cstdint>

namespace Fenmoor::Actor {

// Hands one of the game's record events (an event of `unlockType` about `eventObject`: an
// actor, an item, or an id carried in the pointer) to the record manager, when one is
// installed. The notice that leads to the record manager is read under the per-frame lock,
// which this takes (re-entrant: callers on a loader thread already hold it).
void reportRecordEvent(int32_t unlockType, const void* eventObject);

} // namespace Fenmoor::Actor
