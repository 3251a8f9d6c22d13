#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <functional>

namespace Tavrin::Window {

// The window handle as the engine passes it around: the platform window (null before the
// window exists).
using TvWindowHandle = Platform::Window*;
// What a window procedure answers.
using TvLResult = int64_t;
// A window procedure that a hook list can fall back to.
using TvWindowProc = std::function<TvLResult(TvWindowHandle, Platform::Message, uint64_t, int64_t)>;

// One link of a window's message chain. A non-zero answer ends the chain: later hooks and
// the default procedure do not see the message.
class ITavrinWinHook {
public:
    virtual ~ITavrinWinHook() = default;
    virtual TvLResult onWindowMessage(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                                      int64_t lParam) = 0;
};

class ITavrinWinHookList {
public:
    virtual ~ITavrinWinHookList() = default;
    virtual void addHook(ITavrinWinHook* hook) = 0;
    virtual void removeHook(ITavrinWinHook* hook) = 0;
    virtual void removeAllHooks() = 0;
    virtual TvLResult dispatch(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                               int64_t lParam, const TvWindowProc* previous) = 0;
    virtual TvLResult dispatchDialog(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                                     int64_t lParam, const TvWindowProc* previous) = 0;
};

} // namespace Tavrin::Window
