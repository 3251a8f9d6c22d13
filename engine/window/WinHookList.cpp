#include "engine/window/WinHookList.h"

#include <algorithm>
#include <iterator>

namespace Tavrin::Window {

TvWinHookList::~TvWinHookList() {
    Thread::TvCriticalLock lock(m_section);
    m_hooks.clear();
}

void TvWinHookList::addHook(ITavrinWinHook* hook) {
    if (hook == nullptr) {
        return; // an empty place stands for a removed hook
    }
    Thread::TvCriticalLock lock(m_section);
    m_hooks.push_back(hook);
}

void TvWinHookList::removeHook(ITavrinWinHook* hook) {
    Thread::TvCriticalLock lock(m_section);
    if (hook == nullptr) {
        return;
    }
    std::replace(m_hooks.begin(), m_hooks.end(), hook, static_cast<ITavrinWinHook*>(nullptr));
    compact();
}

void TvWinHookList::removeAllHooks() {
    Thread::TvCriticalLock lock(m_section);
    std::fill(m_hooks.begin(), m_hooks.end(), nullptr);
    compact();
}

void TvWinHookList::compact() {
    if (m_walks == 0) {
        m_hooks.remove(nullptr);
    }
}

size_t TvWinHookList::size() {
    Thread::TvCriticalLock lock(m_section);
    return static_cast<size_t>(
        std::count_if(m_hooks.begin(), m_hooks.end(), [](auto* hook) { return hook != nullptr; }));
}

bool TvWinHookList::callHooks(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                              int64_t lParam, TvLResult& answer) {
    Thread::TvCriticalLock lock(m_section);
    if (m_hooks.empty()) {
        return false;
    }
    // A hook may change the list while it runs; the walk goes over the hooks present at its
    // start that are still in the list when their turn comes. Hooks added meanwhile come after
    // the last of those, and a removed one leaves an empty place until the outermost walk ends.
    struct Walk {
        TvWinHookList& list;
        explicit Walk(TvWinHookList& walked) : list(walked) { ++list.m_walks; }
        ~Walk() {
            --list.m_walks;
            list.compact();
        }
    } walk(*this);
    const auto last = std::prev(m_hooks.end());
    for (auto place = m_hooks.begin();; ++place) {
        if (ITavrinWinHook* hook = *place) {
            const TvLResult result = hook->onWindowMessage(window, message, wParam, lParam);
            if (result != 0) {
                answer = result;
                return true;
            }
        }
        if (place == last) {
            return false;
        }
    }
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
