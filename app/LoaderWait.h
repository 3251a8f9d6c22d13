#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Fenmoor {

// A loader thread as the wait sees it: its name for the report and whether it is working.
struct CLoaderProbe {
    std::u16string name;
    std::function<bool()> isBusy;
};

// Waits on the game thread, outside the per-frame lock, until every loader is idle. It cannot
// deadlock: loaders never wait for the game thread (they take the per-frame lock or hand their
// change over as a deferred call). Still, in debug builds a loader busy for 30 s is reported by
// name on the debug output, once per wait.
class CLoaderWait {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kReportAfter{30};

    // What tests replace; each one left empty is the real one: the steady clock, a sleep of a
    // millisecond between two looks at the loaders, and the debug output.
    struct Hooks {
        std::function<Clock::time_point()> now;
        std::function<void()> pause;
        std::function<void(const std::u16string& name)> report;
    };

    CLoaderWait();
    explicit CLoaderWait(Hooks hooks);

    // True once no probe is busy; false when `stopped` (asked between two looks) says the
    // waiting thread is being stopped first.
    bool wait(const std::vector<CLoaderProbe>& loaders, const std::function<bool()>& stopped) const;

private:
    Hooks m_hooks;
};

} // namespace Fenmoor
