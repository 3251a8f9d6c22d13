#pragma once

#include <cstdint>

namespace Fenmoor {

namespace Actor {
class CActor;
}

// The kinds of characters of the game's content. An actor's actor ID (set by its script) is an
// index into the identifier table; related kinds form a group, whose range in the identifier
// table holds exactly the codes that begin with the group's family code.
//
// Identifiers 0..10 are bare codes of three or four letters (the player is `PLYR`, index 3) and
// belong to no group; 11..373 are a family code followed by two digits. The group ranges are
// ascending and disjoint and cover 11..373, each 1 to 6 identifiers.
constexpr int32_t kActorIDCount = 374;
constexpr int32_t kActorGroupCount = 74;
constexpr int32_t kPlayerActorID = 3;
// The family a floor can be filled with, which a record condition looks for.
constexpr int32_t kFloorFillingActorGroup = 44;

struct CActorGroupRange {
    int16_t first;
    int16_t count;
};

extern const char* const kActorIDCodes[kActorIDCount];
extern const char* const kActorGroupCodes[kActorGroupCount];
extern const CActorGroupRange kActorGroupRanges[kActorGroupCount];

// Whether the actor ID lies in the group's range; false for a group outside 0..73.
bool isActorIDInGroup(int32_t actorID, int32_t group);
// The same for an actor's actor ID; false for a null actor.
bool isActorGroup(const Actor::CActor* actor, int32_t group);

} // namespace Fenmoor
