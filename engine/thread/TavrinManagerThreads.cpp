#include "engine/thread/TavrinManager.h"

namespace Tavrin {

// The thread manager's part of the engine manager's life.
void TvTavrinManager::onConstructed() {}

void TvTavrinManager::onDestroying() {
    // waitAllThread and endMainThread of the thread manager come with it.
}

} // namespace Tavrin
