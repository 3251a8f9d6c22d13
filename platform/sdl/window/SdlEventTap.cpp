#include "platform/sdl/window/SdlEventTap.h"

#include <mutex>
#include <vector>

namespace Tavrin::Platform::Sdl {

namespace {
struct Entry {
    int id;
    SdlEventListener listener;
};
// Held while listeners run, so a removal waits for a running call; recursive so a listener
// may add or remove listeners. Both live until the process ends: listeners held by other
// process-wide objects remove themselves during exit, in no order relative to this file.
std::recursive_mutex& tapMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}
std::vector<Entry>& listeners() {
    static auto* list = new std::vector<Entry>;
    return *list;
}
int g_nextId = 1;
} // namespace

int addSdlEventListener(SdlEventListener listener) {
    std::lock_guard lock(tapMutex());
    const int id = g_nextId++;
    listeners().push_back({id, std::move(listener)});
    return id;
}

void removeSdlEventListener(int id) {
    std::lock_guard lock(tapMutex());
    std::erase_if(listeners(), [id](const Entry& e) { return e.id == id; });
}

void notifySdlEventListeners(const SDL_Event& event) {
    std::lock_guard lock(tapMutex());
    const std::vector<Entry> snapshot = listeners();
    for (const Entry& entry : snapshot) {
        if (entry.listener) {
            entry.listener(event);
        }
    }
}

} // namespace Tavrin::Platform::Sdl
