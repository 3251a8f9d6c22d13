#pragma once

#include <string>

namespace Fenmoor::Actor {
class CActor;
}

// How the appearance conditions (the lollop, the hallucination and the scapegoat) change what
// an actor looks like. They run on the game thread, and on a loader thread for an actor that is
// arriving or being loaded (nothing draws it yet; the loader holds the per-frame lock).
namespace Fenmoor::Actor::Condition::Appearance {

// The condition types that decide an actor's look.
constexpr int32_t kTrip = 6;
constexpr int32_t kScapegoat = 17;
constexpr int32_t kLollop = 21;

// The current dungeon's player, or null.
CActor* dungeonPlayer();
// The sprite directory of the player the game data holds (the current dungeon's player when
// the game data holds none); false when there is no player at all.
bool playerDirectory(std::u16string& directory);
// Whether the current dungeon's player hallucinates (its trip condition is active).
bool playerHallucinates();

// Gives the actor the sprite of the directory (empty: its own) and plays the motion it was
// playing again, with the same flags; its motion lock is as before.
void reskin(CActor& actor, const std::u16string& directory);
// Gives the actor the sprite of the directory without playing any motion; its motion lock is as
// before.
void setSprite(CActor& actor, const std::u16string& directory);

} // namespace Fenmoor::Actor::Condition::Appearance
