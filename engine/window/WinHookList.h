#pragma once

#include "engine/thread/CriticalSection.h"
#include "engine/window/WinHook.h"

#include <list>

namespace Tavrin::Window {

// The hooks of a window, in the order added, under a recursive lock that is held while the
// hooks run: a hook is never removed by another thread while it is being called, and a hook
// may add or remove hooks itself. Hooks are not owned; each removes itself before it dies.
class TvWinHookList : public ITavrinWinHookList {
public:
    TvWinHookList() = default;
    ~TvWinHookList() override;
    TvWinHookList(const TvWinHookList&) = delete;
    TvWinHookList& operator=(const TvWinHookList&) = delete;

    void addHook(ITavrinWinHook* hook) override;
    // Removes every entry of the hook.
    void removeHook(ITavrinWinHook* hook) override;
    void removeAllHooks() override;
    // Asks each hook in order; the first non-zero answer is returned. When none answers: the
    // previous procedure's answer when one is given, else the default window procedure's.
    TvLResult dispatch(TvWindowHandle window, Platform::Message message, uint64_t wParam, int64_t lParam,
                       const TvWindowProc* previous) override;
    // As dispatch, but 0 when no hook answers.
    TvLResult dispatchDialog(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                             int64_t lParam, const TvWindowProc* previous) override;

    size_t size();

private:
    bool callHooks(TvWindowHandle window, Platform::Message message, uint64_t wParam, int64_t lParam,
                   TvLResult& answer);

    // Outside a walk, drops the places of removed hooks.
    void compact();

    Thread::TvCriticalSection m_section;
    // While a walk runs (walks nest when a hook sends a message), a removed hook's place is
    // emptied (null) instead of erased, so the walk goes on over the list itself and needs no
    // memory: the destroy message is sent from a window's destructor, which cannot fail.
    std::list<ITavrinWinHook*> m_hooks;
    int m_walks = 0;
};

} // namespace Tavrin::Window
