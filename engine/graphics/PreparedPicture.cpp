/*
 * Reads a picture's format and declared size from its encoded bytes and wraps them for later
 * decoding; a separate check tells whether those facts allow the decoding to wait for the first
 * use.
 */
#include "engine/graphics/PreparedPicture.h"

#include "engine/graphics/SoftwareTextureManager.h"

namespace Tavrin::Graphics {

bool decodesOnFirstUse(Platform::ImageFormat format, bool declaresSize, int64_t width, int64_t height) {
    return format != Platform::ImageFormat::Unknown && format != Platform::ImageFormat::Dds && declaresSize &&
           Platform::isUsableImageSize(width, height);
}

std::shared_ptr<TvPreparedPicture> TvPreparedPicture::fromBytes(std::vector<uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > TvSoftwareTextureManager::kMaxEncodedSize) {
        return nullptr;
    }
    auto prepared = std::make_shared<TvPreparedPicture>();
    prepared->format = Platform::sniffImageFormat(bytes.data(), bytes.size());
    prepared->declaresSize = Platform::readDeclaredImageSize(bytes.data(), bytes.size(), prepared->format,
                                                             prepared->width, prepared->height);
    // The bytes are moved away last because both reads above need them. Nothing is decoded here:
    // the new picture starts out queued.
    prepared->picture = std::make_shared<TvPendingPicture>(std::move(bytes));
    return prepared;
}

} // namespace Tavrin::Graphics
