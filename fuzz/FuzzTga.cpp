// Feeds arbitrary bytes to our own TGA decoder, as a texture file from the archives would
// arrive; a decoded picture must hold exactly width x height pixels of a usable size, all of
// them readable.
#include "platform/graphics/ImageDecoders.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tavrin::Platform::DecodedPixels picture;
    if (Tavrin::Platform::decodeTga(data, size, picture)) {
        if (!Tavrin::Platform::isUsableImageSize(picture.width, picture.height) ||
            picture.pixels.size() !=
                static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
            std::abort();
        }
        uint32_t all = 0;
        for (const uint32_t pixel : picture.pixels) {
            all |= pixel;
        }
        volatile uint32_t keep = all;
        (void)keep;
    } else if (!picture.pixels.empty()) {
        std::abort();
    }
    return 0;
}
