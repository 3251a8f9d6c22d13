#include "engine/thread/TavrinManager.h"
#include "engine/thread/ThreadManager.h"

namespace Tavrin {

// The thread manager's part of the engine manager's life.
void TvTavrinManager::onConstructed() {}

void TvTavrinManager::onDestroying() {
    // A program that never started a thread has no manager to close.
    if (!System::singleton<Thread::TvThreadManager>::exists()) {
        return;
    }
    Thread::TvThreadManager* manager = Thread::TvThreadManager::getInstance();
    manager->waitAllThread();
    manager->endMainThread();
}

} // namespace Tavrin
