#pragma once

#include <cstdint>

namespace Fenmoor::Item {

inline constexpr int32_t kAbilityNameCount = 58;

// The display name of a slot ability, 0 to 57 (0 says that no ability is set); null for any
// other number.
const char16_t* getAbilityName(int32_t ability);

} // namespace Fenmoor::Item
