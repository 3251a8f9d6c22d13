#pragma once

#include <cstdint>
#include <string_view>

namespace Fenmoor {

// The named drawing layers of the render queue. A larger priority is drawn earlier and so
// lies further back: Undermost 10,000,000 at the back, Debug 1,000,000 in front.

// The priority of a layer name (exact, case-sensitive); 0 for an unknown name.
int32_t getDrawPriority(std::u16string_view name);
// The name of a priority; null when no layer has exactly that priority.
const char16_t* getDrawPriorityName(int32_t priority);

} // namespace Fenmoor
