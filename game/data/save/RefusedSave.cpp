#include "game/data/save/RefusedSave.h"

#include <mutex>
#include <new>

namespace Fenmoor::RefusedSaves {

namespace {

// Noted on the dungeon's loader (a resume), taken on the game thread or the loader.
struct NotedRefusal {
    std::mutex mutex;
    std::optional<RefusedSave> refusal;
};

NotedRefusal& noted() {
    static NotedRefusal refusal;
    return refusal;
}

} // namespace

void forget() {
    NotedRefusal& state = noted();
    std::lock_guard lock(state.mutex);
    state.refusal.reset();
}

void note(const std::u16string& file, const std::u16string& keptAs) {
    NotedRefusal& state = noted();
    std::lock_guard lock(state.mutex);
    if (state.refusal) {
        return;
    }
    try {
        state.refusal = RefusedSave{file, keptAs};
    } catch (const std::bad_alloc&) {
        // Without the memory to note it the player is not told; the file is kept all the same.
    }
}

std::optional<RefusedSave> take() {
    NotedRefusal& state = noted();
    std::lock_guard lock(state.mutex);
    std::optional<RefusedSave> refusal = std::move(state.refusal);
    state.refusal.reset();
    return refusal;
}

} // namespace Fenmoor::RefusedSaves
