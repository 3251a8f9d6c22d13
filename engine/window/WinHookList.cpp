#include "engine/window/WinHookList.h"

#include <algorithm>
#include <vector>

namespace Tavrin::Window {

TvWinHookList::~TvWinHookList() {
    Thread::TvCriticalLock lock(m_section);
    m_hooks.clear();
}

void TvWinHookList::addHook(ITavrinWinHook* hook) {
    Thread::TvCriticalLock lock(m_section);
    m_hooks.push_back(hook);
}

void TvWinHookList::removeHook(ITavrinWinHook* hook) {
    Thread::TvCriticalLock lock(m_section);
    m_hooks.remove(hook);
}

void TvWinHookList::removeAllHooks() {
    Thread::TvCriticalLock lock(m_section);
    m_hooks.clear();
}

size_t TvWinHookList::size() {
    Thread::TvCriticalLock lock(m_section);
    return m_hooks.size();
}

bool TvWinHookList::callHooks(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                              int64_t lParam, TvLResult& answer) {
    Thread::TvCriticalLock lock(m_section);
    // A hook may change the list while it runs; the walk goes over the hooks present at its
    // start that are still in the list when their turn comes.
    const std::vector<ITavrinWinHook*> hooks(m_hooks.begin(), m_hooks.end());
    for (ITavrinWinHook* hook : hooks) {
        if (std::find(m_hooks.begin(), m_hooks.end(), hook) == m_hooks.end()) {
            continue;
        }
        const TvLResult result = hook->onWindowMessage(window, message, wParam, lParam);
        if (result != 0) {
            answer = result;
            return true;
        }
    }
    return false;
}

TvLResult TvWinHookList::dispatch(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                                  int64_t lParam, const TvWindowProc* previous) {
    TvLResult answer = 0;
    if (callHooks(window, message, wParam, lParam, answer)) {
        return answer;
    }
    if (previous != nullptr && *previous) {
        return (*previous)(window, message, wParam, lParam);
    }
    return Platform::defaultWindowProcedure({window != nullptr ? window->id() : 0, message, wParam, lParam});
}

TvLResult TvWinHookList::dispatchDialog(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                                        int64_t lParam, const TvWindowProc*) {
    TvLResult answer = 0;
    if (callHooks(window, message, wParam, lParam, answer)) {
        return answer;
    }
    return 0;
}

} // namespace Tavrin::Window
