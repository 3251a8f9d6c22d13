/*
 * Start-up has succeeded only when the returned index equals steps.size(); a failing step is
 * logged by name and the later ones never run.
 */
#include "game/core/manager/InitSequence.h"

#include "engine/system/DebugOutput.h"

namespace Fenmoor {

size_t runInitSteps(const std::vector<CInitStep>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].isPlaceholder()) {
            continue;
        }
        if (!steps[i].run()) {
            Tavrin::Utility::debugPrint(u"initialize: %s failed\n", steps[i].name);
            return i;
        }
    }
    return steps.size();
}

} // namespace Fenmoor
