// Feeds arbitrary bytes to the picture decoder as a texture file from the archives would
// arrive: the format is sniffed, PNG, BMP and TGA go through the image library, DDS through
// our own decoder. A decoded picture must hold exactly width x height pixels of a usable size.
#include "platform/graphics/Image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tavrin::Platform::Image image;
    if (Tavrin::Platform::decodeImage(data, size, image)) {
        if (!Tavrin::Platform::isUsableImageSize(image.width, image.height) ||
            image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
            std::abort();
        }
    } else if (!image.argb.empty()) {
        std::abort();
    }
    return 0;
}
