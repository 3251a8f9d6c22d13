/*
 * Polls loader probes until none is busy or the waiting thread is told to stop. The constructor
 * fills every hook left empty, so wait calls them without checking.
 */
#include "app/LoaderWait.h"

#include "engine/system/DebugOutput.h"

#include <thread>

namespace Fenmoor {

CLoaderWait::CLoaderWait() : CLoaderWait(Hooks{}) {}

CLoaderWait::CLoaderWait(Hooks hooks) : m_hooks(std::move(hooks)) {
    if (!m_hooks.now) {
        m_hooks.now = [] { return Clock::now(); };
    }
    if (!m_hooks.pause) {
        m_hooks.pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    }
    if (!m_hooks.report) {
        m_hooks.report = [](const std::u16string& name) {
            Tavrin::Utility::debugPrint(u"The loader %s has been busy for 30 s.\n", name);
        };
    }
}

bool CLoaderWait::wait(const std::vector<CLoaderProbe>& loaders, const std::function<bool()>& stopped) const {
    [[maybe_unused]] const Clock::time_point start = m_hooks.now();
    [[maybe_unused]] bool reported = false;
    for (;;) {
        const CLoaderProbe* busy = nullptr;
        for (const CLoaderProbe& loader : loaders) {
            // A probe without isBusy counts as idle. The search ends at the first busy loader, the
            // one a report would name.
            if (loader.isBusy && loader.isBusy()) {
                busy = &loader;
                break;
            }
        }
        if (busy == nullptr) {
            return true;
        }
        // Asked only after a busy loader was found: when all are idle the answer is true, even if
        // a stop was requested.
        if (stopped && stopped()) {
            return false;
        }
#ifndef NDEBUG
        if (!reported && m_hooks.now() - start >= kReportAfter) {
            m_hooks.report(busy->name);
            reported = true;
        }
#endif
        m_hooks.pause();
    }
}

} // namespace Fenmoor
