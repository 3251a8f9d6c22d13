#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Fenmoor {

// One named step of the game's start-up. A step without a function is a place kept in the
// order for a service that does not exist yet: it is passed over.
struct CInitStep {
    std::u16string name;
    std::function<bool()> run;

    bool isPlaceholder() const { return !run; }
};

// Runs the steps in order until one fails. Returns the index of the failed step, or the
// number of steps when all succeeded.
size_t runInitSteps(const std::vector<CInitStep>& steps);

} // namespace Fenmoor
