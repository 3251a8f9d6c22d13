#include "platform/graphics/Canvas.h"

#include "platform/graphics/Image.h"

#include <algorithm>

namespace Tavrin::Platform {

CanvasTexture* Canvas::createTextureFromImage(DecodedImage& image) {
    const int width = image.width(), height = image.height();
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!image.convertTo(pixels.data(), width * 4)) {
        return nullptr;
    }
    CanvasTexture* texture = createTexture(width, height, CanvasTextureKind::Streaming);
    if (texture && !upload(texture, pixels.data(), width * 4, false)) {
        destroyTexture(texture);
        return nullptr;
    }
    return texture;
}

bool Canvas::readPixelsInto(CanvasTexture* texture, uint32_t* argb) {
    std::vector<uint32_t> pixels;
    if (!argb || !readPixels(texture, pixels)) {
        return false;
    }
    std::copy(pixels.begin(), pixels.end(), argb);
    return true;
}

} // namespace Tavrin::Platform
