#include "engine/font/BitmapFontLoader.h"

#include "engine/system/Text.h"

#include <cstring>

namespace Tavrin::FontLib {
namespace {

// A description file larger than this is not a font.
constexpr uint32_t kMaxDescriptionSize = 64u * 1024u * 1024u;
constexpr std::size_t kGlyphRecordSize = 20;

enum BlockType : uint8_t { kInfo = 1, kCommon = 2, kPages = 3, kChars = 4, kKerningPairs = 5 };

uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool parseInfo(const uint8_t* block, std::size_t size, TvFont& font) {
    if (size < 2) {
        return false;
    }
    font.setSize(read16(block));
    return true;
}

bool parseCommon(const uint8_t* block, std::size_t size, TvFont& font,
                 std::vector<std::u16string>& pageNames) {
    if (size < 10) {
        return false;
    }
    font.setLineHeight(read16(block));
    font.setBase(read16(block + 2));
    const uint16_t pages = read16(block + 8);
    font.resizePages(pages);
    pageNames.assign(pages, std::u16string());
    return true;
}

// A run of zero-terminated names, one per page declared by the common block.
bool parsePages(const uint8_t* block, std::size_t size, std::vector<std::u16string>& pageNames) {
    std::size_t pos = 0;
    std::size_t index = 0;
    while (pos < size) {
        const auto* end = static_cast<const uint8_t*>(std::memchr(block + pos, 0, size - pos));
        if (end == nullptr || index >= pageNames.size()) {
            return false; // an unterminated name, or more names than pages
        }
        const std::size_t length = static_cast<std::size_t>(end - (block + pos));
        std::u16string name;
        if (!Utility::toWideString(std::string_view(reinterpret_cast<const char*>(block + pos), length),
                                   name)) {
            return false;
        }
        pageNames[index++] = std::move(name);
        pos += length + 1;
    }
    return true;
}

bool parseChars(const uint8_t* block, std::size_t size, TvFont& font) {
    const std::size_t count = size / kGlyphRecordSize;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* r = block + i * kGlyphRecordSize;
        if (r[19] != 15) {
            return false; // glyphs spread over single colour channels are not supported
        }
        const uint32_t id = read32(r);
        if (id == 0xFFFFFFFFu) {
            continue;
        }
        auto desc = std::make_shared<TvCharDesc>();
        const uint16_t x = read16(r + 4);
        const uint16_t y = read16(r + 6);
        desc->left = x;
        desc->top = y;
        desc->right = static_cast<float>(x + read16(r + 8));
        desc->bottom = static_cast<float>(y + read16(r + 10));
        desc->xOffset = static_cast<int16_t>(read16(r + 12));
        desc->yOffset = static_cast<int16_t>(read16(r + 14));
        desc->xAdvance = static_cast<int16_t>(read16(r + 16));
        desc->page = r[18];
        font.setChar(id, std::move(desc));
    }
    return true;
}

} // namespace

TvBitmapFontLoader::TvBitmapFontLoader(Graphics::ITavrinRenderer* renderer,
                                       std::shared_ptr<IO::StreamIO::ITavrinStreamReader> reader)
    : m_renderer(renderer), m_reader(std::move(reader)) {}

bool TvBitmapFontLoader::parseDescription(const uint8_t* data, std::size_t size, TvFont& font,
                                          std::vector<std::u16string>& pageNames) {
    pageNames.clear();
    if (data == nullptr || size < 4 || std::memcmp(data, "BMF\x03", 4) != 0) {
        return false;
    }
    std::size_t pos = 4;
    while (pos < size) {
        const uint8_t type = data[pos++];
        if (size - pos < 4) {
            return false;
        }
        const uint32_t blockSize = read32(data + pos);
        pos += 4;
        if (blockSize == 0) {
            return true; // an empty block ends the description
        }
        if (type < kInfo || type > kKerningPairs || blockSize > size - pos) {
            return false;
        }
        const uint8_t* block = data + pos;
        bool ok = true;
        switch (type) {
        case kInfo:
            ok = parseInfo(block, blockSize, font);
            break;
        case kCommon:
            ok = parseCommon(block, blockSize, font, pageNames);
            break;
        case kPages:
            ok = parsePages(block, blockSize, pageNames);
            break;
        case kChars:
            ok = parseChars(block, blockSize, font);
            break;
        default:
            break; // kerning pairs: nothing draws with them
        }
        if (!ok) {
            return false;
        }
        pos += blockSize;
    }
    return true;
}

int32_t TvBitmapFontLoader::load(TvFont* font, const std::u16string& name) {
    if (font == nullptr) {
        return kFontResultNoFont;
    }
    reset();
    m_font = font;
    m_fontName = name;
    m_fontDirectory = m_directory + u"\\" + name;
    const std::u16string descriptionPath = m_fontDirectory + u"\\" + name + u".fnt";

    if (!m_reader || !m_reader->open(descriptionPath)) {
        return fail();
    }
    std::vector<uint8_t> bytes;
    std::vector<std::u16string> pageNames;
    if (!readDescription(bytes) || !parseDescription(bytes.data(), bytes.size(), *m_font, pageNames)) {
        return fail();
    }
    m_reader->close();

    m_pagePaths.clear();
    for (const std::u16string& pageName : pageNames) {
        m_pagePaths.push_back(pageName.empty() ? std::u16string() : m_fontDirectory + u"\\" + pageName);
    }
    if (!loadPages()) {
        return fail();
    }
    reset();
    return kFontResultOk;
}

bool TvBitmapFontLoader::readDescription(std::vector<uint8_t>& bytes) {
    const uint32_t size = m_reader->getSize();
    if (size > kMaxDescriptionSize) {
        return false;
    }
    bytes.assign(size, 0);
    uint32_t count = 0;
    if (size > 0 && (!m_reader->read(bytes.data(), size, &count) || count != size)) {
        return false;
    }
    return true;
}

bool TvBitmapFontLoader::loadPages() {
    Graphics::ITavrinTextureManager* manager =
        m_renderer != nullptr ? m_renderer->getTextureManager() : nullptr;
    for (std::size_t i = 0; i < m_pagePaths.size(); ++i) {
        // A page the description does not name cannot be opened.
        if (m_pagePaths[i].empty() || manager == nullptr || !m_reader->open(m_pagePaths[i])) {
            return false;
        }
        Graphics::TvTexturePtr texture;
        const Graphics::TvResult result = manager->createTexture(texture.put(), m_reader.get());
        m_reader->close();
        if (Graphics::tvFailed(result) || !texture) {
            return false;
        }
        m_font->setPage(i, std::move(texture));
    }
    return true;
}

int32_t TvBitmapFontLoader::fail() {
    if (m_font != nullptr) {
        m_font->clear();
    }
    if (m_reader) {
        m_reader->close();
    }
    reset();
    return kFontResultFailed;
}

void TvBitmapFontLoader::reset() {
    m_font = nullptr;
    m_fontName.clear();
    m_fontDirectory.clear();
    m_pagePaths.clear();
}

} // namespace Tavrin::FontLib
