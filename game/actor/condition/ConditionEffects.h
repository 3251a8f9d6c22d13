#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Item {
class CItem;
}
namespace Fenmoor::Dungeon {
class CDungeon;
class CRoom;
} // namespace Fenmoor::Dungeon

// What the condition classes do to the world around their owner: the game's services reached
// through the game manager, the owner's condition overlay and a few equipment tests. Used by
// the condition sources only.
namespace Fenmoor::Actor::Condition::Effects {

// Condition types one condition starts, ends or looks at.
constexpr int32_t kSleep = 7;
constexpr int32_t kStarvation = 9;
constexpr int32_t kFreeze = 10;
constexpr int32_t kDozing = 11;
constexpr int32_t kHibernation = 18;
constexpr int32_t kDebility = 19;
constexpr int32_t kGood = 23;
constexpr int32_t kBad = 24;

// The collapse of a player who dies of a condition: pushed as a scripted action.
constexpr const char16_t* kDeadActionScript = u"Script/Lib/Game/Action/Action/DeadAction.lua";
constexpr const char16_t* kStarveActionScript = u"Script/Lib/Game/Action/Action/StarveAction.lua";

// The current dungeon, or null.
Dungeon::CDungeon* currentDungeon();
// The current dungeon's floor type; 0 without a dungeon.
int32_t floorType();
// The room of the actor's cell; null in a corridor or off the map.
Dungeon::CRoom* roomOf(const CActor& actor);

// Draws of the game's shared random generator: an integer in [min, max], a real in [min, max).
int32_t drawRange(int32_t min, int32_t max);
float drawRangeReal(float min, float max);

// The owner's condition overlay: the stored play range of that name, looping, played.
void showConditionAnimation(CActor& owner, const std::u16string& name);
void stopConditionAnimation(CActor& owner);
// The speed of the owner's animation: `speed` while its basic animation plays the walk of its
// direction ("Walk_%d"), 1.0 in any other motion.
void setWalkSpeed(CActor& owner, float speed);

// Whether the item (may be null) carries an uncursed sign of that ID.
bool hasSign(const Item::CItem* item, uint32_t signID);
// Whether the owner's stability state has the bit.
bool hasStability(const CActor& owner, uint32_t bit);

// Changes one status value of the owner through its own damage calculator, as the owner's
// own doing: the parameter cleared, then actor-status damage named `name` with the message
// mode, and the life and hunger changes; then executed.
void changeOwnStatus(CActor& owner, const std::u16string& name, int32_t messageMode, float life,
                     float hunger);

// A line of the current dungeon's message log (kind 1).
void addLogMessage(const std::u16string& text);
// The common data's system sound effect, played again from its start.
void playSystemSound(int32_t index);
// Queues a scripted action of the owner through the game's action requests.
void pushScripting(const std::u16string& script, CActor& owner);

// Calls the function at the path of the owner's script (no arguments, no results) when it
// defines one; an owner without that function is skipped.
void callScriptFunction(CActor& owner, std::initializer_list<std::string_view> path);

} // namespace Fenmoor::Actor::Condition::Effects
