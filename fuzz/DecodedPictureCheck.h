#pragma once

#include "platform/graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace Tavrin::Fuzz {

// What every picture decoder promises its callers: a picture it accepts holds exactly
// width x height pixels of a size the renderer takes, every one of them readable; a picture it
// refuses holds none. Any broken promise ends the run as a finding.
template <class Pixels> void checkDecodedPicture(bool decoded, int width, int height, const Pixels& pixels) {
    if (!decoded) {
        if (!pixels.empty()) {
            std::abort();
        }
        return;
    }
    if (!Platform::isUsableImageSize(width, height) ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        std::abort();
    }
    uint32_t all = 0;
    for (const uint32_t pixel : pixels) {
        all |= pixel;
    }
    volatile uint32_t keep = all;
    (void)keep;
}

} // namespace Tavrin::Fuzz
