#include "game/data/game/ResultInfo.h"

#include <cstring>

namespace Fenmoor {

void CResultInfo::clear() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    drawScreenShot = 1;
}

} // namespace Fenmoor
