#pragma once

#include <cstdint>

namespace Fenmoor {

// The number of actor categories (the category bits and the origin weights).
constexpr uint32_t kActorCategoryCount = 24;

// The display name of an actor category 0..23; the empty text for any other number.
const char16_t* getActorCategoryName(uint32_t category);

// What the battle log says an actor became under a condition 0..36 ("混乱した"); the empty
// text for the conditions without one and for any other number.
const char16_t* getDamageConditionText(int32_t conditionType);

// The change words of the status lines.
constexpr const char16_t* kDamageChangeUp = u"上がった";
constexpr const char16_t* kDamageChangeDown = u"下がった";

} // namespace Fenmoor
