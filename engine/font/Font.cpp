/*
 * Holds the metrics, glyphs and page textures that a loader fills and text layout reads. A change
 * of metrics or glyphs takes a fresh number from one counter shared by all fonts, which lets a
 * kept layout notice that its font has changed.
 */
#include "engine/font/Font.h"

#include <atomic>
#include <utility>

namespace Tavrin::FontLib {
namespace {
// Fonts are loaded on loader threads too.
std::atomic<uint64_t> g_revisions{0};
} // namespace

TvFont::TvFont() {
    touch();
}

TvFont::~TvFont() = default;

void TvFont::touch() {
    // The increment is atomic, so two threads do not get the same number.
    m_revision = ++g_revisions;
}

void TvFont::clear() {
    m_name.clear();
    m_size = 0;
    m_lineHeight = 0;
    m_base = 0;
    m_lineTop = 0;
    m_glyphs.clear();
    m_pages.clear();
    touch();
}

void TvFont::swapContents(TvFont& other) noexcept {
    std::swap(m_size, other.m_size);
    std::swap(m_lineHeight, other.m_lineHeight);
    std::swap(m_base, other.m_base);
    std::swap(m_lineTop, other.m_lineTop);
    m_glyphs.swap(other.m_glyphs);
    m_pages.swap(other.m_pages);
    // Both fonts hold other contents now, so each needs a new revision.
    touch();
    other.touch();
}

const TvCharDesc* TvFont::findChar(uint32_t code) const {
    const std::shared_ptr<TvCharDesc>* desc = m_glyphs.find(code);
    return desc != nullptr ? desc->get() : nullptr;
}

void TvFont::setChar(uint32_t code, std::shared_ptr<TvCharDesc> desc) {
    m_glyphs.insert(code, desc);
    touch();
}

void TvFont::resizePages(std::size_t count) {
    m_pages.resize(count);
}

void TvFont::setPage(std::size_t index, Graphics::TvTexturePtr texture) {
    // An index past the array set by resizePages() is ignored.
    if (index < m_pages.size()) {
        m_pages[index] = std::move(texture);
    }
}

Graphics::ITavrinTexture* TvFont::getPage(std::size_t index) const {
    return index < m_pages.size() ? m_pages[index].get() : nullptr;
}

int32_t TvOutlineFont::load(const std::u16string&) {
    clear();
    return kFontResultFailed;
}

} // namespace Tavrin::FontLib
