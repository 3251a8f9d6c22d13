#include "engine/graphics/GraphicsTypes.h"

#include <algorithm>

namespace Tavrin::Graphics {

namespace {
uint32_t toByte(float component) {
    // NaN packs as 0 rather than as whatever the conversion happens to give.
    if (!(component > 0.0f)) {
        return 0;
    }
    return static_cast<uint32_t>(roundNonNegative(std::min(component, 1.0f) * 255.0f));
}
} // namespace

uint32_t packColor(const TvColor& color) {
    return (toByte(color.a) << 24) | (toByte(color.r) << 16) | (toByte(color.g) << 8) | toByte(color.b);
}

TvColor unpackColor(uint32_t argb) {
    return TvColor{static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                   static_cast<float>(argb >> 24) / 255.0f};
}

} // namespace Tavrin::Graphics
