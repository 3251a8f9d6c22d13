/*
 * Resets a result block or fills in the outcome of a meltdown.
 */
#include "game/data/setting/SettingBlocks.h"

namespace Fenmoor {

void CResultSetting::clear() {
    // Saved first because the assignment below overwrites these bytes too.
    const std::array<uint8_t, 128> kept = reserved;
    *this = CResultSetting{};
    reserved = kept;
    drawScreenShot = 1;
}

void CResultSetting::setMeltdown() {
    returned = 0;
    retired = 0;
    cleared = 0;
    dead = 1;
    clearBonus = 0;
    cause.assign(u"核の炎に包まれた。");
    background.assign(u"Menu/Result/meltdown_back.png");
}

} // namespace Fenmoor
