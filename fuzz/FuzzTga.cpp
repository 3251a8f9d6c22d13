// Feeds arbitrary bytes to our own TGA decoder, as a texture file from the archives would
// arrive (see DecodedPictureCheck.h for what a decoded picture must be).
#include "fuzz/DecodedPictureCheck.h"
#include "platform/graphics/ImageDecoders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tavrin::Platform::DecodedPixels picture;
    const bool decoded = Tavrin::Platform::decodeTga(data, size, picture);
    Tavrin::Fuzz::checkDecodedPicture(decoded, picture.width, picture.height, picture.pixels);
    return 0;
}
