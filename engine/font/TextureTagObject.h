#pragma once

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/TavrinGraphics.h"

#include <memory>

namespace Tavrin::FontLib {

// An icon that the ICON and HICON tags draw: a texture (one reference held) and the part of it
// to draw (null: the whole texture). Kept in a std::any under its tag name.
class TvTextureTagObject {
public:
    TvTextureTagObject() = default;
    TvTextureTagObject(Graphics::ITavrinTexture* texture, std::shared_ptr<Primitive::TvRectangle> rectangle)
        : m_texture(texture), m_rectangle(std::move(rectangle)) {}

    Graphics::ITavrinTexture* getTexture() const { return m_texture.get(); }
    const std::shared_ptr<Primitive::TvRectangle>& getRectangle() const { return m_rectangle; }

private:
    Graphics::TvTexturePtr m_texture;
    std::shared_ptr<Primitive::TvRectangle> m_rectangle;
};

} // namespace Tavrin::FontLib
