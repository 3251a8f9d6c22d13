#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "engine/sprite/Archiver.h"

#include <string>

namespace Tavrin::PellowLib {

// One texture of an animation with the name it was added under; holds one reference.
class TvTextureInfo : public IO::Serialize::ITavrinArchiver {
public:
    TvTextureInfo(Graphics::ITavrinTexture* texture, std::u16string name)
        : texture(texture), name(std::move(name)) {}
    TvTextureInfo(const TvTextureInfo&) = delete;
    TvTextureInfo& operator=(const TvTextureInfo&) = delete;

    Graphics::TvTexturePtr texture;
    std::u16string name;
};

} // namespace Tavrin::PellowLib
