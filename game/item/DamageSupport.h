#pragma once

#include <cstdint>
#include <string>

namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Item {
class CItem;
}
namespace Fenmoor::Item::Sign {
class CSign;
}
namespace Fenmoor::Dungeon {
class CDungeon;
}

// What the damage kinds share: the game's services, the actor tests and the fixed numbers of
// the rules. Used by the calculator's sources only.
namespace Fenmoor::DamageSupport {

// Conditions the damage kinds look at.
constexpr int32_t kConditionDrunken = 2;
constexpr int32_t kConditionScapegoat = 17;
constexpr int32_t kConditionInvincible = 15;
constexpr int32_t kConditionLollop = 21;
constexpr int32_t kConditionHeavyDrinker = 26;
constexpr int32_t kConditionArmor = 30;

// Categories with a role in the resolution.
constexpr uint32_t kCategoryDanmakuImmune = 8;
constexpr uint32_t kCategoryBoss = 9;
constexpr uint32_t kCategoryBlowImmune = 10;
constexpr uint32_t kCategorySuperHard = 11;
constexpr uint32_t kCategoryHalfBoss = 14;

// Draws of the game's shared random generator (through the game manager, so a loader thread
// draws under the frame lock and a replay sees the same order): an integer in [min, max] and a
// real in [min, max). 0 without a generator.
int32_t drawRange(int32_t min, int32_t max);
float drawReal(float min, float max);
// The current dungeon, or null.
Dungeon::CDungeon* currentDungeon();

// Whether the category bit is set in the actor's parameter block.
bool hasCategory(const Actor::CActor& actor, uint32_t category);
// Whether the stability-state bit is set.
bool hasStability(const Actor::CActor& actor, uint32_t bit);
// The first uncursed sign of that ID on the item (main sign first), or null; null for no item.
const Item::Sign::CSign* itemSign(const Item::CItem* item, uint32_t signID);
// The level of a sign.
int32_t signLevel(const Item::Sign::CSign& sign);
// Whether the actor's equipment carries an uncursed sign of that ID.
bool carriesSign(const Actor::CActor& actor, uint32_t signID);
// Asks the actor's script whether it has the ability ("checkAbility"); its first result as a
// flag, no result being false.
bool scriptHasAbility(Actor::CActor& actor, int32_t ability);
// 0.96875 to the power of a defense value: what a point of defense turns away.
float defenseFactor(float defense);
// The defense an enemy's blow or shot meets on the actor, drawing the penetration roll here:
// nothing (1) when the roll in [0, 100) comes at or under the rate; otherwise the factor of
// `defense`, times those of the actor's shield and weapon unless it is a Lollop.
float drawDefenderDefense(const Actor::CActor& defender, float defense, float penetrationRate);
// A number as the battle log writes it ("%d").
std::u16string decimalText(int32_t value);

} // namespace Fenmoor::DamageSupport
