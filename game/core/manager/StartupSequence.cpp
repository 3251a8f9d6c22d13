#include "game/core/manager/StartupSequence.h"

#include "engine/system/DebugOutput.h"

namespace Fenmoor {

bool CStartupSequence::run(std::vector<CStartupStep> steps) {
    undo();
    m_failedStep.clear();
    for (CStartupStep& step : steps) {
        const bool succeeded = !step.run || step.run();
        m_started.push_back(std::move(step));
        if (succeeded) {
            // The start-up's phases, for the boot benchmark.
            Tavrin::Utility::debugPrint(u"initialize: %s done\n", m_started.back().name);
        } else {
            m_failedStep = m_started.back().name;
            Tavrin::Utility::debugPrint(u"initialize: %s failed\n", m_failedStep);
            undo();
            return false;
        }
    }
    return true;
}

void CStartupSequence::undo() {
    // Each step leaves the list before its undo runs, so an undo that ends up here again
    // (a teardown reached from inside a teardown) never takes a step back twice.
    while (!m_started.empty()) {
        CStartupStep step = std::move(m_started.back());
        m_started.pop_back();
        if (step.undo) {
            step.undo();
        }
    }
}

} // namespace Fenmoor
