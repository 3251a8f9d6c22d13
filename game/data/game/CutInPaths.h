#pragma once

#include <array>
#include <cstdint>

namespace Fenmoor {

// The cut-in images the player can collect, in the order the scripts list them: "CutIn/", the
// four-letter code of the character shown, ".png". The game data's cut-in map holds each of
// them from the new-game reset on.
inline constexpr uint32_t kCutInCount = 16;
extern const std::array<const char16_t*, kCutInCount> kCutInPaths;

} // namespace Fenmoor
