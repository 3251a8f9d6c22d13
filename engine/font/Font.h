#pragma once

#include "engine/font/CharDesc.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/system/BinarySearchMap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::FontLib {

// Result codes of font loading.
inline constexpr int32_t kFontResultOk = 0;
inline constexpr int32_t kFontResultNoFont = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t kFontResultFailed = static_cast<int32_t>(0x80000008u);

// The common part of every font: its metrics, its glyphs keyed by character code and its page
// textures (one reference held per page).
class TvFont {
public:
    using GlyphMap = System::binary_search_map<uint32_t, std::shared_ptr<TvCharDesc>>;

    TvFont();
    TvFont(const TvFont&) = delete;
    TvFont& operator=(const TvFont&) = delete;
    virtual ~TvFont();

    // Back to empty: no name, metrics 0, no glyphs, every page texture released.
    virtual void clear();
    // Fills the font from the named font; 0 on success, else a negative result code.
    virtual int32_t load(const std::u16string& name) = 0;

    const std::u16string& getName() const { return m_name; }
    void setName(const std::u16string& name) { m_name = name; }
    uint32_t getSize() const { return m_size; }
    void setSize(uint32_t size) {
        m_size = size;
        touch();
    }
    uint32_t getLineHeight() const { return m_lineHeight; }
    void setLineHeight(uint32_t lineHeight) {
        m_lineHeight = lineHeight;
        touch();
    }
    uint32_t getBase() const { return m_base; }
    void setBase(uint32_t base) {
        m_base = base;
        touch();
    }
    // Rows the font leaves empty above its glyphs (its top padding): an inline icon, one em
    // square, is drawn that far below the pen so that it stands level with the letters.
    uint32_t getLineTop() const { return m_lineTop; }
    void setLineTop(uint32_t lineTop) {
        m_lineTop = lineTop;
        touch();
    }

    // The glyph of a character code, null when the font has none.
    const TvCharDesc* findChar(uint32_t code) const;
    // Stores a glyph, replacing an earlier one of the same code.
    void setChar(uint32_t code, std::shared_ptr<TvCharDesc> desc);
    std::size_t getCharCount() const { return static_cast<std::size_t>(m_glyphs.size()); }
    const GlyphMap& getGlyphs() const { return m_glyphs; }

    // Exchanges everything but the name with `other`: metrics, glyphs and page array.
    void swapContents(TvFont& other) noexcept;

    // Changes with every change of the metrics or the glyphs (what laying out a text reads; the
    // pages are looked up as a text is drawn), and is never the same for two fonts: a text laid
    // out with a font of the same address and revision is laid out alike.
    uint64_t getRevision() const { return m_revision; }

    // The page array: sized first, then filled page by page.
    void resizePages(std::size_t count);
    std::size_t getPageCount() const { return m_pages.size(); }
    void setPage(std::size_t index, Graphics::TvTexturePtr texture);
    // The page texture without an added reference; null when absent or not loaded.
    Graphics::ITavrinTexture* getPage(std::size_t index) const;

protected:
    // A new revision.
    void touch();

    std::u16string m_name;
    uint32_t m_size = 0;
    uint32_t m_lineHeight = 0;
    uint32_t m_base = 0;
    uint32_t m_lineTop = 0;
    GlyphMap m_glyphs;
    std::vector<Graphics::TvTexturePtr> m_pages;
    uint64_t m_revision = 0;
};

// An outline font: part of the font family, not used for drawing; it loads nothing.
class TvOutlineFont : public TvFont {
public:
    int32_t load(const std::u16string& name) override;
};

} // namespace Tavrin::FontLib
