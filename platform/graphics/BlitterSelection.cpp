#include "platform/graphics/Blitters.h"

namespace Tavrin::Platform {

// Defined where the AVX2 code is compiled; must not be used before asking the processor.
const BlitterTable* avx2TableUnchecked();

const BlitterTable* avx2Blitters() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? avx2TableUnchecked() : nullptr;
}

const BlitterTable& fastestBlitters() {
    static const BlitterTable& chosen = avx2Blitters() ? *avx2Blitters() : sse2Blitters();
    return chosen;
}

} // namespace Tavrin::Platform
