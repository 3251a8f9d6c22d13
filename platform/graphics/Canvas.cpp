/*
 * Default versions of the optional canvas calls, built on the pure virtual ones (createTexture,
 * upload, readPixels) and a temporary packed pixel buffer, so a canvas overrides them only to do
 * better.
 */
#include "platform/graphics/Canvas.h"

#include "platform/graphics/Image.h"

#include <algorithm>

namespace Tavrin::Platform {

CanvasTexture* Canvas::createTextureFromImage(DecodedImage& image) {
    const int width = image.width(), height = image.height();
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, more than an int holds.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Converting before the texture exists leaves nothing to destroy when it fails.
    if (!image.convertTo(pixels.data(), width * 4)) {
        return nullptr;
    }
    CanvasTexture* texture = createTexture(width, height, CanvasTextureKind::Streaming);
    // A null texture skips the upload and is returned as the failure.
    if (texture && !upload(texture, pixels.data(), width * 4, false)) {
        destroyTexture(texture);
        return nullptr;
    }
    return texture;
}

bool Canvas::readPixelsInto(CanvasTexture* texture, uint32_t* argb) {
    std::vector<uint32_t> pixels;
    // On failure the caller's buffer is left untouched.
    if (!argb || !readPixels(texture, pixels)) {
        return false;
    }
    std::copy(pixels.begin(), pixels.end(), argb);
    return true;
}

bool Canvas::changedAreasSinceMark(CanvasTexture* /*texture*/, std::vector<PixelRect>& areas) {
    areas.clear();
    return false;
}

bool Canvas::readAreasInto(CanvasTexture* texture, uint32_t* argb, const std::vector<PixelRect>& areas) {
    std::vector<uint32_t> pixels;
    if (!argb || !readPixels(texture, pixels)) {
        return false;
    }
    const size_t width = static_cast<size_t>(canvasTextureWidth(texture));
    for (const PixelRect& area : areas) {
        for (int y = area.y; y < area.y + area.h; ++y) {
            // One offset serves both buffers, as both are packed: width 10, x 2, y 3 gives 32.
            const size_t start = static_cast<size_t>(y) * width + static_cast<size_t>(area.x);
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(start), area.w, argb + start);
        }
    }
    return true;
}

} // namespace Tavrin::Platform
