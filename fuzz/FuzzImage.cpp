// Feeds arbitrary bytes to the picture decoder as a texture file from the archives would
// arrive: the format is sniffed from the bytes and each goes to its own decoder (see
// DecodedPictureCheck.h for what a decoded picture must be).
#include "fuzz/DecodedPictureCheck.h"
#include "platform/graphics/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tavrin::Platform::Image image;
    const bool decoded = Tavrin::Platform::decodeImage(data, size, image);
    Tavrin::Fuzz::checkDecodedPicture(decoded, image.width, image.height, image.argb);
    return 0;
}
