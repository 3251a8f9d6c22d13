// Feeds arbitrary bytes to the DDS decoder, as a texture file from the archives would arrive;
// a decoded picture must hold exactly width x height pixels.
#include "platform/graphics/Image.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Most inputs should reach the pixel decoding: put the signature in front when missing.
    std::vector<uint8_t> bytes;
    if (size < 4 || std::memcmp(data, "DDS ", 4) != 0) {
        bytes.assign({'D', 'D', 'S', ' '});
    }
    bytes.insert(bytes.end(), data, data + size);
    Tavrin::Platform::Image image;
    if (Tavrin::Platform::decodeDds(bytes.data(), bytes.size(), image)) {
        if (image.width <= 0 || image.height <= 0 ||
            image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
            std::abort();
        }
    } else if (!image.argb.empty()) {
        std::abort();
    }
    return 0;
}
