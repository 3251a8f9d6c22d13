#pragma once

namespace Fenmoor::Dungeon {

// The process-wide dash flag: the player layer sets it while the player dashes and clears it when
// an action or a landform takes control of the player; the cell-move action (ten times the speed)
// and the map renderer read it. Any thread.
bool isDashing();
void setDashing(bool dashing);

} // namespace Fenmoor::Dungeon
