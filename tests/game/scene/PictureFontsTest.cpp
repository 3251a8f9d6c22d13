// The fonts the golden pictures are drawn with set their text as the game's own fonts do: the
// same em size, rows above the letters, baseline and line height. Pictures drawn with the face's
// own line height showed rows 11 pixels closer than the game puts them, and could not show a
// line pushed onto a window's rim.
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

// What a bitmap-font description says of how its text is set.
struct TextSetting {
    uint16_t size = 0;
    uint8_t lineTop = 0;
    uint16_t lineHeight = 0;
    uint16_t base = 0;

    bool operator==(const TextSetting&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TextSetting& s) {
    return out << "size " << s.size << ", line top " << int{s.lineTop} << ", line height " << s.lineHeight
               << ", base " << s.base;
}

uint16_t le16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The info and common blocks of a binary .fnt file; a file that is not one fails the test.
TextSetting textSettingOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    TextSetting setting;
    if (bytes.size() < 4 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[2] != 'F') {
        ADD_FAILURE() << path << " is no binary bitmap-font description";
        return setting;
    }
    for (size_t at = 4; at + 5 <= bytes.size();) {
        const uint8_t type = bytes[at];
        const size_t length = le16(bytes, at + 1) | (size_t{le16(bytes, at + 3)} << 16);
        const size_t body = at + 5;
        if (body + length > bytes.size()) {
            break;
        }
        if (type == 1 && length >= 8) {
            setting.size = le16(bytes, body);
            setting.lineTop = bytes[body + 7];
        } else if (type == 2 && length >= 4) {
            setting.lineHeight = le16(bytes, body);
            setting.base = le16(bytes, body + 2);
        }
        at = body + length;
    }
    return setting;
}

TEST(PictureFonts, SetTheirTextAsTheGamesFontsDo) {
    const std::filesystem::path build = Tavrin::Test::buildDir();
    const std::filesystem::path game = build / "generated/Font";
    if (!std::filesystem::exists(game / "font_01/font_01.fnt")) {
        GTEST_SKIP() << "the content was not built";
    }
    const std::filesystem::path scene = build / "tests/game/scene/generated";
    struct Case {
        std::filesystem::path testFont;
        std::string gameFont;
    };
    const Case cases[] = {
        {scene / "Font/font_01/font_01.fnt", "font_01"},
        {scene / "Font/sfont_00/sfont_00.fnt", "sfont_00"},
        {scene / "Font/scene_font/scene_font.fnt", "font_01"},
        {scene / "FontTest/font_00/font_00.fnt", "font_00"},
    };
    for (const Case& c : cases) {
        const TextSetting expected = textSettingOf(game / c.gameFont / (c.gameFont + ".fnt"));
        EXPECT_NE(expected.lineHeight, 0u) << c.gameFont;
        EXPECT_EQ(textSettingOf(c.testFont), expected) << c.testFont << " against the game's " << c.gameFont;
    }
}

} // namespace
} // namespace Fenmoor::Test
