#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <string>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The body sheets of the demo actors, 1024 x 384, cut by the actor animation library
// (Script/Lib/Actor/Animation.lua) into 128-pixel frames: column d (0 to 7, clockwise from
// north) of rows 0 and 1 holds the two walking frames facing direction d; row 2 holds the two
// sleeping frames in columns 0 and 1; the rest is empty. The feet stand on row 112 of a frame,
// and the second walking frame lifts the body by 3 rows. The player's hands lie where the demo
// items' scripts put what she holds (Script/Lib/Item/Attach.lua).
constexpr uint32_t kActorFrameSize = 128;
constexpr uint32_t kActorSheetWidth = 8 * kActorFrameSize;
constexpr uint32_t kActorSheetHeight = 3 * kActorFrameSize;

// The sheet names the generator knows: "actor-player", "actor-moss", "actor-moss-big" (the
// grown moss ball, bigger and darker), "actor-lollop", "actor-glerm".
const std::vector<std::string>& actorSheetNames();
// The sheet of a name; false for a name that is not an actor sheet.
bool makeActorSheet(const std::string& name, BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::TextureGen
