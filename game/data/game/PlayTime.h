#pragma once

#include <string>

namespace Fenmoor {

// A play time as "hh:mm:ss": whole seconds (the fraction dropped), hours with two digits or
// more. Negative and non-finite times read as 0.
std::string formatPlayTime(float seconds);

} // namespace Fenmoor
