#pragma once

#include "engine/graphics/DXFont.h"
#include "engine/graphics/DXSprite.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fenmoor::Scene {

// One caption line: its top-left corner, text and colour (0xAARRGGBB).
struct CDebugTextLine {
    int32_t x = 0;
    int32_t y = 0;
    std::u16string text;
    uint32_t argb = 0xFFFFFFFFu;

    bool operator==(const CDebugTextLine&) const = default;
};

// The developer scenes' captions: the engine's debug sprite and a debug font of one height,
// made on the game manager's renderer.
class CDebugText {
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr uint32_t kGreen = 0xFF00FF00u;

    // Releases what was there; false when there is no renderer or the sprite or font fails.
    bool create(int32_t height);
    void release();
    bool isCreated() const { return m_font.isCreated(); }

    // Nothing while not created.
    void begin();
    void end();
    void draw(int32_t x, int32_t y, const std::u16string& text, uint32_t argb = kWhite);
    // Begins, draws every line in order, ends.
    void drawLines(const std::vector<CDebugTextLine>& lines);

private:
    Tavrin::Graphics::TvDXSprite m_sprite;
    Tavrin::Graphics::TvDXFont m_font;
};

} // namespace Fenmoor::Scene
