#pragma once

#include "engine/font/Font.h"
#include "engine/font/Markup.h"
#include "engine/font/TextureTagObject.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/system/BinarySearchMap.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::FontLib {

// Lays out and draws UTF-16 text with one bitmap font through the renderer's sprite batch.
//
// drawText understands a small markup: "{n}" / "{n:f}" placeholders take values from an
// argument list, and tags change the colour ("<#r,g,b,a:COLOR>" ... "</COLOR>"), place icons
// ("<#name:ICON>", half width with HICON), move the pen ("<#x:POSX>" from the text's start,
// "<#n:OFFSET>" by n half-ems). "<n:NAME>" takes a tag's value from argument n. Texts can come
// from players and scripts: anything that does not form a valid tag or placeholder, including
// references to missing arguments or arguments of the wrong type, is drawn as written.
// Characters are drawn where the pen is: no kerning, clipping or wrapping; lines break only at
// line feeds.
class TvFontRenderer {
public:
    TvFontRenderer(Graphics::ITavrinRenderer* renderer, std::shared_ptr<TvFont> font);
    TvFontRenderer(const TvFontRenderer&) = delete;
    TvFontRenderer& operator=(const TvFontRenderer&) = delete;
    virtual ~TvFontRenderer();

    // Registers an icon (a TvTextureTagObject) under a name, replacing an earlier one.
    void addTextureTag(const std::u16string& name, const std::any& value);
    void update(float dt);

    // The advance of a character (its low 16 bits); 0 without a font or a glyph for it.
    float getCharWidth(uint32_t character) const;
    // The sum of the advances of the characters that have a glyph; markup is not interpreted.
    float getTextWidth(std::u16string_view text) const;

    // Draws marked-up text at the stored position; a null argument list is an empty one.
    void drawText(std::u16string_view text, const TvMarkupArguments* arguments = nullptr);
    // Draws marked-up text without arguments at (x, y); the stored position is not changed.
    void drawTextAt(std::u16string_view text, float x, float y);
    // Draws plain text at (x, y) with the sprite's current colour and blend modes: no
    // placeholders, no tags, no flush.
    void renderText(std::u16string_view text, float x, float y);

    // The renderer whose sprite batch draws the texts.
    Graphics::ITavrinRenderer* getRenderer() const { return m_renderer; }
    const std::shared_ptr<TvFont>& getFont() const { return m_font; }
    void setFont(std::shared_ptr<TvFont> font) { m_font = std::move(font); }

    void setPosition(float x, float y) {
        m_x = x;
        m_y = y;
    }
    float getPositionX() const { return m_x; }
    float getPositionY() const { return m_y; }
    // In monospace mode every character advances by the fixed advance.
    void setMonospace(bool monospace) { m_monospace = monospace; }
    bool isMonospace() const { return m_monospace; }
    void setMonospaceWidth(float width) { m_fixedAdvance = width; }
    float getMonospaceWidth() const { return m_fixedAdvance; }
    // Added to the advance of every character.
    void setLetterSpacing(float spacing) { m_letterSpacing = spacing; }
    float getLetterSpacing() const { return m_letterSpacing; }
    void setTabParameter(int32_t parameter) { m_tabParameter = parameter; }
    int32_t getTabParameter() const { return m_tabParameter; }

    // How many texts drawText and drawTextAt have laid out rather than drawn as laid out
    // before (tests, developers).
    uint64_t getLayoutCount() const { return m_layoutCount; }

private:
    // One glyph or icon of a laid-out text, as it is drawn.
    struct PlacedGlyph {
        // An icon drawn from `icon` (which may be null), or a glyph of page `page`, whose texture
        // is looked up as it is drawn.
        bool isIcon = false;
        Graphics::ITavrinTexture* icon = nullptr;
        uint32_t page = 0;
        Primitive::TvRectangle dst;
        Primitive::TvRectangle src;
        bool hasSource = true;
        Graphics::TvColor color;
    };
    // A marked-up text that reads no arguments as laid out, with all that its layout read (the
    // icons aside: registering one forgets every text), and the state the layout left.
    struct LaidOutText {
        std::u16string text;
        float x = 0.0f, y = 0.0f;
        const TvFont* font = nullptr;
        uint64_t fontRevision = 0;
        bool monospace = false;
        float fixedAdvance = 0.0f;
        float letterSpacing = 0.0f;
        int32_t tabParameter = 0;
        std::vector<PlacedGlyph> glyphs;
        uint32_t column = 0;
        Graphics::TvColor color;
        float penOffset = 0.0f;
    };
    // The texts kept: a window's title and list items, a few lines of a HUD.
    static constexpr size_t kLaidOutKept = 16;

    float em() const;
    // The advance of a character by the rules of the current mode (glyph: its description).
    float advanceOf(char16_t c, const TvCharDesc* glyph) const;
    void drawMarkedUp(std::u16string_view text, const TvMarkupArguments* arguments, float x, float y);
    // Lays the text out from (x, y) into `glyphs`, drawing nothing.
    void layout(std::u16string_view text, const TvMarkupArguments* arguments, float x, float y, bool markup,
                std::vector<PlacedGlyph>& glyphs);
    void drawPlaced(Graphics::ITavrinSprite& sprite, const std::vector<PlacedGlyph>& glyphs,
                    bool markup) const;
    LaidOutText* findLaidOut(std::u16string_view text, float x, float y);
    // Keeps the text laid out from (x, y) into m_glyphs, with the state the layout left.
    LaidOutText& keepLaidOut(std::u16string_view text, float x, float y);
    // Applies a tag to the pen offset, the colour and the pending icon; false, changing
    // nothing, when its argument has the wrong type (the tag is then drawn as text).
    bool applyTag(const TvMarkupTag& tag);

    Graphics::ITavrinRenderer* m_renderer;
    std::shared_ptr<TvFont> m_font;
    float m_x = 0.0f;
    float m_y = 0.0f;
    bool m_monospace = false;
    float m_fixedAdvance = 0.0f;
    float m_letterSpacing = 0.0f;
    int32_t m_tabParameter = 4;
    System::binary_search_map<std::u16string, std::any> m_textureTags;
    std::vector<std::any> m_colorStack;
    uint32_t m_column = 0;
    Graphics::TvColor m_currentColor;
    float m_penOffset = 0.0f;
    const TvTextureTagObject* m_pendingIcon = nullptr;
    float m_pendingIconAdvance = 0.0f;
    // Texts drawn again each frame (a window's) are laid out once.
    std::vector<LaidOutText> m_laidOut;
    size_t m_nextLaidOut = 0;          // the entry a new text takes once the list is full
    std::vector<PlacedGlyph> m_glyphs; // working list of texts not kept
    uint64_t m_layoutCount = 0;
};

} // namespace Tavrin::FontLib
