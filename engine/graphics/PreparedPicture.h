#pragma once

#include "engine/graphics/PictureDecodeQueue.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/system/PreparedSet.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavrin::Graphics {

// Whether a picture of this format and declared size gets a texture at once that waits for its
// pixels until its first use: PNG, TGA and BMP files whose header declares a usable size. A
// header that cannot be read, or a DDS picture, is decoded when its texture is made, so that a
// failure shows there.
bool decodesOnFirstUse(Platform::ImageFormat format, bool declaresSize, int64_t width, int64_t height);

// A picture file read ahead of the texture that will be made of it (during the start-up's
// pause): its format and the size its header declares, and its bytes waiting in a pending
// picture for whoever decodes them.
struct TvPreparedPicture {
    Platform::ImageFormat format = Platform::ImageFormat::Unknown;
    bool declaresSize = false;
    int64_t width = 0;
    int64_t height = 0;
    std::shared_ptr<TvPendingPicture> picture;

    bool decodesOnFirstUse() const {
        return Graphics::decodesOnFirstUse(format, declaresSize, width, height);
    }

    // Null for bytes the texture manager refuses before it decodes anything (none, or more than
    // its largest entry): their texture is then made from the entry itself, which fails as
    // it always did.
    static std::shared_ptr<TvPreparedPicture> fromBytes(std::vector<uint8_t> bytes);
};

} // namespace Tavrin::Graphics
