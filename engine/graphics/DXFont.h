#pragma once

#include "engine/graphics/DXSprite.h"
#include "engine/graphics/DebugFont.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/system/Format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Graphics {

struct TvDXFontDesc {
    // Em size in pixels: the built-in face of the nearest size is drawn scaled to it.
    int32_t height = 16;
    // A request only: the developer text always uses the built-in Japanese face.
    std::u16string faceName = u"ＭＳ Ｐゴシック";
};

// Developer text drawn through a TvDXSprite with a built-in face (engine/graphics/DebugFont.h)
// that covers the game's Japanese texts. Game thread only.
class TvDXFont {
public:
    static constexpr size_t kMaxFormattedLength = 1023;

    TvDXFont() = default;
    ~TvDXFont();
    TvDXFont(const TvDXFont&) = delete;
    TvDXFont& operator=(const TvDXFont&) = delete;

    // Releases what was there; makes the face's page textures on the sprite's renderer.
    // Without a description the default one (16 pixels) is used.
    bool create(TvDXSprite* sprite, const TvDXFontDesc* desc = nullptr);
    void release();
    // Draws with the top-left corner of the text at (x, y) in colour 0xAARRGGBB, without
    // clipping; "\n" starts a new line. A character the face lacks leaves a gap of one em.
    // The sprite's blend modes and colour are restored.
    bool drawText(int32_t x, int32_t y, const std::u16string& text, uint32_t argb);
    // printf-style (see Utility::format); output beyond 1023 characters is cut.
    template <typename... Args>
    bool drawFormat(int32_t x, int32_t y, uint32_t argb, std::u16string_view fmt, const Args&... args) {
        std::u16string text = Utility::format(fmt, args...);
        if (text.size() > kMaxFormattedLength) {
            text.resize(kMaxFormattedLength);
        }
        return drawText(x, y, text, argb);
    }

    const TvDXFontDesc& getDesc() const { return m_desc; }
    bool isCreated() const { return !m_pages.empty(); }
    // Distance between the tops of two lines, in pixels.
    float getLineHeight() const;
    // How far drawText moves the pen along the text's longest line, in pixels (0 before create).
    float getTextWidth(std::u16string_view text) const;

private:
    TvDXSprite* m_sprite = nullptr;
    TvDXFontDesc m_desc;
    const TvDebugFace* m_face = nullptr;
    std::vector<TvTexturePtr> m_pages;
    float m_scale = 1.0f;
};

} // namespace Tavrin::Graphics
