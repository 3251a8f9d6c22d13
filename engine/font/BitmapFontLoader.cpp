/*
 * Turns a binary font description and its page images into a filled TvFont. load() takes a
 * description parsed ahead, or reads one through the stream reader and parses it block by block;
 * the block parsers write straight into the font and collect the page file names. The names become
 * paths, and loadPages() has the texture manager make a texture from each. One reader serves the
 * description and the pages, so each file is closed before the next is opened. The working members
 * belong to a single load, and once a font is given, failures end in fail().
 */
#include "engine/font/BitmapFontLoader.h"

#include "engine/system/Text.h"

#include <cstring>
#include <string>

namespace Tavrin::FontLib {
namespace {

// A description file larger than this is not a font.
constexpr uint32_t kMaxDescriptionSize = 64u * 1024u * 1024u;
// A 4-byte code, seven 16-bit fields, then one byte each for page and channels: 4 + 14 + 2 = 20.
constexpr std::size_t kGlyphRecordSize = 20;

// These are the type bytes of the file; the range check in parseBlocks() relies on them having no
// gaps.
enum BlockType : uint8_t { kInfo = 1, kCommon = 2, kPages = 3, kChars = 4, kKerningPairs = 5 };

// Put together byte by byte, low byte first, so neither the host's byte order nor alignment
// matters: 34 12 gives 0x1234.
uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift, since a promoted int shifted by 24 could reach the sign
// bit.
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Each block parser gives nullptr when the block is sound, or what is wrong with it.
using Problem = const char16_t*;

Problem parseInfo(const uint8_t* block, std::size_t size, TvFont& font) {
    if (size < 2) {
        return u"info block too short";
    }
    font.setSize(read16(block));
    // Byte 7 is the top padding; older or shorter info blocks have none.
    constexpr std::size_t kPaddingUp = 7;
    font.setLineTop(size > kPaddingUp ? block[kPaddingUp] : 0);
    return nullptr;
}

Problem parseCommon(const uint8_t* block, std::size_t size, TvFont& font,
                    std::vector<std::u16string>& pageNames) {
    // The last field read starts at byte 8 and takes two bytes, hence 10.
    if (size < 10) {
        return u"common block too short";
    }
    font.setLineHeight(read16(block));
    font.setBase(read16(block + 2));
    const uint16_t pages = read16(block + 8);
    // Page array and name list get the same length here, so one index means the same page in both.
    font.resizePages(pages);
    pageNames.assign(pages, std::u16string());
    return nullptr;
}

// A run of zero-terminated names, one per page declared by the common block.
Problem parsePages(const uint8_t* block, std::size_t size, std::vector<std::u16string>& pageNames) {
    std::size_t pos = 0;
    std::size_t index = 0;
    while (pos < size) {
        // The search is limited to the rest of the block, so a missing terminator cannot lead it
        // into the next one.
        const auto* end = static_cast<const uint8_t*>(std::memchr(block + pos, 0, size - pos));
        if (end == nullptr) {
            return u"page name without an end";
        }
        // Without a common block before this one the list is empty, and the first name is already
        // one too many.
        if (index >= pageNames.size()) {
            return u"more page names than pages";
        }
        const std::size_t length = static_cast<std::size_t>(end - (block + pos));
        std::u16string name;
        if (!Utility::toWideString(std::string_view(reinterpret_cast<const char*>(block + pos), length),
                                   name)) {
            return u"page name is not valid UTF-8";
        }
        pageNames[index++] = std::move(name);
        // Steps over the terminator too: after the five letters of "a.png" at 0 the next name
        // starts at 6.
        pos += length + 1;
    }
    return nullptr;
}

Problem parseChars(const uint8_t* block, std::size_t size, TvFont& font) {
    // A tail shorter than a record is ignored: 50 bytes hold two glyphs.
    const std::size_t count = size / kGlyphRecordSize;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* r = block + i * kGlyphRecordSize;
        // Tested before the code is looked at, so even a record that would be skipped below can
        // reject the font.
        if (r[19] != 15) {
            return u"glyphs on single colour channels are not supported";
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
        // The file gives width and height, the font keeps edges: x 10 and width 20 give right 30.
        // The sum is made in int and cannot wrap at 16 bits.
        desc->right = static_cast<float>(x + read16(r + 8));
        desc->bottom = static_cast<float>(y + read16(r + 10));
        // Offsets and advance are signed: the bytes FE FF mean -2, not 65534.
        desc->xOffset = static_cast<int16_t>(read16(r + 12));
        desc->yOffset = static_cast<int16_t>(read16(r + 14));
        desc->xAdvance = static_cast<int16_t>(read16(r + 16));
        desc->page = r[18];
        font.setChar(id, std::move(desc));
    }
    return nullptr;
}

// After the four signature bytes, each block is a type byte, a 32-bit size and that many bytes of
// content.
Problem parseBlocks(const uint8_t* data, std::size_t size, TvFont& font,
                    std::vector<std::u16string>& pageNames) {
    if (size < 4 || std::memcmp(data, "BMF\x03", 4) != 0) {
        return u"not a version 3 binary font";
    }
    std::size_t pos = 4;
    while (pos < size) {
        const uint8_t type = data[pos++];
        if (size - pos < 4) {
            return u"block size cut off";
        }
        const uint32_t blockSize = read32(data + pos);
        pos += 4;
        // Tested before the type, so a zero type with a zero size ends the description instead of
        // failing as unknown.
        if (blockSize == 0) {
            return nullptr; // an empty block ends the description
        }
        if (type < kInfo || type > kKerningPairs) {
            return u"unknown block type";
        }
        // Compared with what is left, so no sum can overflow. The block parsers rely on this:
        // their whole size lies inside the data.
        if (blockSize > size - pos) {
            return u"block beyond the end of the file";
        }
        const uint8_t* block = data + pos;
        Problem problem = nullptr;
        switch (type) {
        case kInfo:
            problem = parseInfo(block, blockSize, font);
            break;
        case kCommon:
            problem = parseCommon(block, blockSize, font, pageNames);
            break;
        case kPages:
            problem = parsePages(block, blockSize, pageNames);
            break;
        case kChars:
            problem = parseChars(block, blockSize, font);
            break;
        default:
            break; // kerning pairs: nothing draws with them
        }
        if (problem != nullptr) {
            return problem;
        }
        pos += blockSize;
    }
    return nullptr;
}

} // namespace

TvBitmapFontLoader::TvBitmapFontLoader(Graphics::ITavrinRenderer* renderer,
                                       std::shared_ptr<IO::StreamIO::ITavrinStreamReader> reader)
    : m_renderer(renderer), m_reader(std::move(reader)) {}

bool TvBitmapFontLoader::parseDescription(const uint8_t* data, std::size_t size, TvFont& font,
                                          std::vector<std::u16string>& pageNames, std::u16string* problem) {
    pageNames.clear();
    // The size is tested first, because an empty vector may hand over a null pointer and is to be
    // reported as an empty file.
    const char16_t* found = size == 0         ? u"empty file"
                            : data == nullptr ? u"no data"
                                              : parseBlocks(data, size, font, pageNames);
    if (problem != nullptr) {
        *problem = found != nullptr ? found : u"";
    }
    return found == nullptr;
}

std::u16string TvBitmapFontLoader::descriptionPath(const std::u16string& directory,
                                                   const std::u16string& name) {
    return directory + u"\\" + name + u"\\" + name + u".fnt";
}

std::u16string TvBitmapFontLoader::pagePath(const std::u16string& directory, const std::u16string& name,
                                            const std::u16string& pageName) {
    return directory + u"\\" + name + u"\\" + pageName;
}

int32_t TvBitmapFontLoader::load(TvFont* font, const std::u16string& name) {
    // Cleared before the null check, so both strings speak of the latest call.
    m_failedFile.clear();
    m_failure.clear();
    if (font == nullptr) {
        return kFontResultNoFont;
    }
    reset();
    m_font = font;
    m_fontName = name;
    m_fontDirectory = m_directory + u"\\" + name;
    const std::u16string descriptionPath = TvBitmapFontLoader::descriptionPath(m_directory, name);

    std::vector<std::u16string> pageNames;
    // The pages need the reader in either case, so without one the prepared set is not asked and
    // the load fails below.
    const std::shared_ptr<TvPreparedFontDescription> prepared =
        m_reader && m_prepared ? m_prepared->take(descriptionPath) : nullptr;
    if (prepared) {
        // The swap covers metrics, glyphs and page array; the page names are not part of TvFont
        // and move separately.
        m_font->swapContents(*prepared);
        pageNames = std::move(prepared->pageNames);
    } else {
        if (!m_reader || !m_reader->open(descriptionPath)) {
            return fail(descriptionPath, u"not found");
        }
        std::vector<uint8_t> bytes;
        std::u16string problem;
        // Blocks parsed before the problem are already in the font; fail() clears them out.
        if (!readDescription(bytes, problem) ||
            !parseDescription(bytes.data(), bytes.size(), *m_font, pageNames, &problem)) {
            return fail(descriptionPath, problem);
        }
        m_reader->close();
    }

    m_pagePaths.clear();
    // An unnamed page keeps its place as an empty path, so the indices still match the page array.
    for (const std::u16string& pageName : pageNames) {
        m_pagePaths.push_back(pageName.empty() ? std::u16string() : pagePath(m_directory, name, pageName));
    }
    // loadPages() has already gone through fail(), so the reason is recorded and the font is
    // empty.
    if (!loadPages(descriptionPath)) {
        return kFontResultFailed;
    }
    reset();
    return kFontResultOk;
}

bool TvBitmapFontLoader::readDescription(std::vector<uint8_t>& bytes, std::u16string& problem) {
    const uint32_t size = m_reader->getSize();
    // Checked before the buffer is allocated, so an absurd size costs no memory.
    if (size > kMaxDescriptionSize) {
        problem = u"larger than any font description";
        return false;
    }
    bytes.assign(size, 0);
    uint32_t count = 0;
    // A short read fails too, or the zeros that filled the buffer would be parsed as content. An
    // empty file skips the read and is left to parseDescription() to reject.
    if (size > 0 && (!m_reader->read(bytes.data(), size, &count) || count != size)) {
        problem = u"cannot be read";
        return false;
    }
    return true;
}

bool TvBitmapFontLoader::loadPages(const std::u16string& descriptionPath) {
    // A missing renderer is no failure yet: a font without pages loads without one.
    Graphics::ITavrinTextureManager* manager =
        m_renderer != nullptr ? m_renderer->getTextureManager() : nullptr;
    for (std::size_t i = 0; i < m_pagePaths.size(); ++i) {
        // A page the description does not name cannot be opened.
        if (m_pagePaths[i].empty()) {
            fail(descriptionPath, u"page " + Utility::widen(std::to_string(i)) + u" of " +
                                      Utility::widen(std::to_string(m_pagePaths.size())) +
                                      u" has no file name");
            return false;
        }
        const std::u16string pagePath = m_pagePaths[i];
        if (manager == nullptr) {
            fail(pagePath, u"no renderer to make it a texture");
            return false;
        }
        if (!m_reader->open(pagePath)) {
            fail(pagePath, u"not found");
            return false;
        }
        Graphics::TvTexturePtr texture;
        const Graphics::TvResult result = manager->createTexture(texture.put(), m_reader.get());
        // Closed before the result is looked at, so both outcomes leave the reader free.
        m_reader->close();
        // A success code without a texture counts as a failure as well.
        if (Graphics::tvFailed(result) || !texture) {
            fail(pagePath, u"not a picture the renderer can use");
            return false;
        }
        m_font->setPage(i, std::move(texture));
    }
    return true;
}

// The font is cleared through m_font before reset() forgets the pointer. The fixed result lets
// load() return this call directly.
int32_t TvBitmapFontLoader::fail(const std::u16string& file, std::u16string problem) {
    m_failedFile = file;
    m_failure = std::move(problem);
    if (m_font != nullptr) {
        m_font->clear();
    }
    if (m_reader) {
        m_reader->close();
    }
    reset();
    return kFontResultFailed;
}

// Leaves m_failedFile and m_failure alone, since fail() sets them before it calls this.
void TvBitmapFontLoader::reset() {
    m_font = nullptr;
    m_fontName.clear();
    m_fontDirectory.clear();
    m_pagePaths.clear();
}

} // namespace Tavrin::FontLib
