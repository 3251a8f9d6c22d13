/*
 * Covers conversion between UTF-8 and UTF-16, then the printf-like formatter. Conversions report
 * success by their return value and write to an output argument, which must keep its old text on
 * failure but become empty for empty input.
 */
#include "engine/system/Text.h"
#include "engine/system/Format.h"

#include <gtest/gtest.h>

using namespace Tavrin::Utility;

TEST(Text, RoundTripsJapaneseAndAstralText) {
    // The emoji lies outside the 16-bit range, so it takes four UTF-8 bytes and a surrogate pair.
    const std::string utf8 = "データ😀";
    std::u16string wide;
    ASSERT_TRUE(toWideString(utf8, wide));
    EXPECT_EQ(wide, u"データ😀");
    std::string back;
    ASSERT_TRUE(toAnsiString(wide, back));
    EXPECT_EQ(back, utf8);
}

TEST(Text, InvalidInputFailsAndLeavesOutputAlone) {
    std::u16string wide = u"keep";
    // In order: a byte UTF-8 never uses, a three-byte sequence cut short, an overlong form of "/",
    // and an encoded surrogate.
    for (std::string bad : {std::string("\xff"), std::string("\xe3\x83"), std::string("\xc0\xaf"),
                            std::string("\xed\xa0\x80")}) {
        EXPECT_FALSE(toWideString(bad, wide));
        EXPECT_EQ(wide, u"keep");
    }
    std::string narrowOut = "keep";
    // A high surrogate with no low one after it.
    EXPECT_FALSE(toAnsiString(std::u16string(1, char16_t(0xD800)), narrowOut));
    EXPECT_EQ(narrowOut, "keep");
}

// A script may pass or ask for an empty text (a name cleared, an empty message): that is a
// successful conversion to an empty text, not a failure.
TEST(Text, EmptyTextConvertsToEmptyTextInsteadOfFailing) {
    std::u16string wide = u"old";
    EXPECT_TRUE(toWideString("", wide));
    EXPECT_EQ(wide, u"");
    std::string narrowOut = "old";
    EXPECT_TRUE(toAnsiString(u"", narrowOut));
    EXPECT_EQ(narrowOut, "");
}

TEST(Format, EngineFormatsKeepTheirWindowsMeaning) {
    struct Case {
        std::u16string got;
        std::u16string want;
    };
    // Both %s and %c accept wide or narrow arguments, a specifier with no argument left stays as
    // written, and * takes its width from the arguments.
    const Case cases[] = {
        {format(u"GameThread h=%d\n", 42), u"GameThread h=42\n"},
        {format(u"%s/%s", u"ワイド", std::string("narrow")), u"ワイド/narrow"},
        {format(u"%5.2f|%-4d|%04X", 3.14159, 7, 255u), u" 3.14|7   |00FF"},
        {format(u"%I64d %lu %%", int64_t(-5), 9ul), u"-5 9 %"},
        {format(u"%c%c", u'あ', 'b'), u"あb"},
        {format(u"%d and %d", 1), u"1 and %d"},
        {format(u"%*d", 4, 3), u"   3"},
        {format(u"%.2s", u"abcdef"), u"ab"},
        {format(u"tail %"), u"tail %"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want);
    }
}
