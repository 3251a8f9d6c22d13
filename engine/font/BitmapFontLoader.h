#pragma once

#include "engine/font/Font.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/io/StreamIO.h"
#include "engine/system/PreparedSet.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::FontLib {

// A font description read and parsed ahead of its font's load (the start-up's, on another
// thread): the metrics, glyphs and page array, and the names of the page files.
class TvPreparedFontDescription final : public TvFont {
public:
    int32_t load(const std::u16string&) override { return kFontResultFailed; }

    std::vector<std::u16string> pageNames;
};
// By the path of the description.
using TvPreparedFontDescriptions = System::TvPreparedSet<TvPreparedFontDescription>;

// Reads bitmap fonts in the binary description format, version 3, and their page images
// through a stream reader (normally one over the packed archives). Font N lives at
// <directory>\N\N.fnt, its pages next to it.
class TvBitmapFontLoader {
public:
    TvBitmapFontLoader(Graphics::ITavrinRenderer* renderer,
                       std::shared_ptr<IO::StreamIO::ITavrinStreamReader> reader);
    TvBitmapFontLoader(const TvBitmapFontLoader&) = delete;
    TvBitmapFontLoader& operator=(const TvBitmapFontLoader&) = delete;

    void setDirectory(const std::u16string& directory) { m_directory = directory; }
    const std::u16string& getDirectory() const { return m_directory; }

    // Fills the font with font `name`: kFontResultOk, kFontResultNoFont without a font, or
    // kFontResultFailed when the description or a page cannot be opened, parsed or created;
    // the font is then cleared and getFailedFile/getFailure say which entry and why.
    int32_t load(TvFont* font, const std::u16string& name);
    // Descriptions parsed ahead: a load takes the one of its font's description path, when
    // there is one, in place of reading and parsing the description. Null: none.
    void setPreparedDescriptions(std::shared_ptr<TvPreparedFontDescriptions> descriptions) {
        m_prepared = std::move(descriptions);
    }
    const std::u16string& getFailedFile() const { return m_failedFile; }
    const std::u16string& getFailure() const { return m_failure; }

    // Parses a description held in memory into the font's metrics, glyphs and page array,
    // and the page file names (one per page; a page the file does not name stays empty).
    // False on any malformed content, with what is wrong in `problem` when given; the font may
    // then hold part of the file.
    static bool parseDescription(const uint8_t* data, std::size_t size, TvFont& font,
                                 std::vector<std::u16string>& pageNames, std::u16string* problem = nullptr);

    // The entries of font `name` in `directory`: its description, and a page the description
    // names.
    static std::u16string descriptionPath(const std::u16string& directory, const std::u16string& name);
    static std::u16string pagePath(const std::u16string& directory, const std::u16string& name,
                                   const std::u16string& pageName);

private:
    void reset();
    int32_t fail(const std::u16string& file, std::u16string problem);
    bool readDescription(std::vector<uint8_t>& bytes, std::u16string& problem);
    bool loadPages(const std::u16string& descriptionPath);

    Graphics::ITavrinRenderer* m_renderer;
    std::shared_ptr<IO::StreamIO::ITavrinStreamReader> m_reader;
    std::shared_ptr<TvPreparedFontDescriptions> m_prepared;
    std::u16string m_directory;

    // Working state of one load.
    TvFont* m_font = nullptr;
    std::u16string m_fontName;
    std::u16string m_fontDirectory;
    std::vector<std::u16string> m_pagePaths;

    // Why the last load failed.
    std::u16string m_failedFile;
    std::u16string m_failure;
};

} // namespace Tavrin::FontLib
