#include "game/core/manager/StartupSequence.h"

#include "engine/system/DebugOutput.h"

#include <algorithm>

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
    std::vector<CStartupStep> waiting; // undos held back until the step they name is undone
    const auto isStarted = [this](const std::u16string& name) {
        return std::any_of(m_started.begin(), m_started.end(),
                           [&name](const CStartupStep& step) { return step.name == name; });
    };
    std::function<void(CStartupStep&)> takeBack = [&](CStartupStep& step) {
        if (step.undo) {
            step.undo();
        }
        // Those that waited for this one, in the order they were held back (last started first).
        std::vector<CStartupStep> released;
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (it->undoAfter == step.name) {
                released.push_back(std::move(*it));
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        for (CStartupStep& next : released) {
            takeBack(next);
        }
    };
    while (!m_started.empty()) {
        CStartupStep step = std::move(m_started.back());
        m_started.pop_back();
        if (!step.undoAfter.empty() && isStarted(step.undoAfter)) {
            waiting.push_back(std::move(step));
            continue;
        }
        takeBack(step);
    }
    // A step it waited for that was taken back meanwhile by a nested teardown: still undone.
    for (CStartupStep& step : waiting) {
        if (step.undo) {
            step.undo();
        }
    }
}

} // namespace Fenmoor
