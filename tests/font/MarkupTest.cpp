/*
 * Checks the text helpers behind the font markup: filling numbered placeholders from an argument
 * list, parsing one tag at a given position, and reading a number from the start of a text. The
 * placeholder cases are tables that run through one parameterised test with a fixed argument list.
 * The tag tests look at what the parser fills in and at the length it reports, and the number
 * tests at the value and the count of characters used. Much of the weight lies on bad input, which
 * has to stay literal or be refused.
 */
#include "engine/font/Markup.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

using namespace Tavrin::FontLib;

struct PlaceholderCase {
    const char16_t* text;
    const char16_t* expected;

    // gtest calls this to describe a case in its output; without it the struct would be shown as
    // raw bytes.
    friend void PrintTo(const PlaceholderCase& c, std::ostream* out) {
        *out << Tavrin::Test::caseName(c.text);
    }
};

class PlaceholderTest : public testing::TestWithParam<PlaceholderCase> {};

// gtest needs a distinct name for each case of a suite, so the index is handed over together with
// the text.
std::string placeholderCaseName(const testing::TestParamInfo<PlaceholderCase>& info) {
    return Tavrin::Test::caseName(info.param.text, info.index);
}

TEST_P(PlaceholderTest, Expands) {
    const std::u16string name = u"Aki";
    // The cases refer to these by position: 0 text, 1 int, 2 float, 3 pointer to text, 4 unsigned,
    // 5 long, 6 a text that itself looks like a placeholder. With seven arguments, {7} is the
    // first index out of range.
    const TvMarkupArguments args{
        std::u16string(u"abc"), 7, 1.5f, &name, static_cast<unsigned int>(0xFFFFFFFFu), -3L,
        std::u16string(u"{0}x")};
    EXPECT_EQ(expandPlaceholders(GetParam().text, &args), GetParam().expected);
}

// Arguments 4 and 5 are read both signed and unsigned: 0xFFFFFFFF gives 4294967295 or -1, and -3
// read as a 64-bit unsigned number gives 2^64 - 3 = 18446744073709551613.
INSTANTIATE_TEST_SUITE_P(Table, PlaceholderTest,
                         testing::Values(
                             // Only a placeholder followed by at least one more character is replaced.
                             PlaceholderCase{u"{0}", u"{0}"}, PlaceholderCase{u"{0} ", u"abc "},
                             PlaceholderCase{u"{0:s}.", u"abc."}, PlaceholderCase{u"{0:S}{0}.", u"abcabc."},
                             PlaceholderCase{u"{1:d}!", u"7!"}, PlaceholderCase{u"{1:D}!", u"7!"},
                             PlaceholderCase{u"{2:f}!", u"1.500000!"},
                             PlaceholderCase{u"{2:F}!", u"1.500000!"},
                             PlaceholderCase{u"{3}さん", u"Akiさん"},
                             PlaceholderCase{u"{4:u} {4:d} ", u"4294967295 -1 "},
                             PlaceholderCase{u"{5:d} {5:u} ", u"-3 18446744073709551613 "},
                             // An unknown format character gives empty text.
                             PlaceholderCase{u"[{1:x}]", u"[]"},
                             // Replaced text is not expanded again.
                             PlaceholderCase{u"{6}!", u"{0}x!"},
                             // Not placeholders at all.
                             PlaceholderCase{u"{} {a} {1 } {1:}", u"{} {a} {1 } {1:}"},
                             PlaceholderCase{u"{", u"{"}, PlaceholderCase{u"{1:d", u"{1:d"}),
                         placeholderCaseName);

// Texts may come from players and scripts: a reference to a missing argument or to one of the
// wrong type stays as written.
INSTANTIATE_TEST_SUITE_P(
    BadReferencesStayLiteral, PlaceholderTest,
    testing::Values(PlaceholderCase{u"{7}!", u"{7}!"},
                    PlaceholderCase{u"{99999999999999999999}!", u"{99999999999999999999}!"},
                    PlaceholderCase{u"{0:d}!", u"{0:d}!"}, PlaceholderCase{u"{1:f}!", u"{1:f}!"},
                    PlaceholderCase{u"{2:s}!", u"{2:s}!"}, PlaceholderCase{u"{2:u}!", u"{2:u}!"}),
    placeholderCaseName);

TEST(PlaceholderTest, AMissingArgumentListIsAnEmptyOne) {
    EXPECT_EQ(expandPlaceholders(u"{0} and {1:d}!", nullptr), u"{0} and {1:d}!");
}

TEST(PlaceholderTest, ANullStringPointerStaysLiteral) {
    const TvMarkupArguments args{static_cast<const std::u16string*>(nullptr)};
    // The character after the placeholder matters: a placeholder at the very end is left alone
    // anyway, so without it the case would pass whatever the null pointer did.
    EXPECT_EQ(expandPlaceholders(u"{0}!", &args), u"{0}!");
}

TEST(MarkupTagTest, RecognisesTheThreeForms) {
    const TvMarkupArguments args{1, 2};
    TvMarkupTag tag;
    // Parsing starts at index 1, on the bracket, and the length runs from there through the
    // closing bracket: 9 for <1:COLOR>, without the x. The argument points into args, so the list
    // must outlive the tag.
    ASSERT_TRUE(parseMarkupTag(u"x<1:COLOR>y", 1, &args, tag));
    EXPECT_EQ(tag.name, u"COLOR");
    EXPECT_EQ(tag.argument, &args[1]);
    EXPECT_EQ(tag.length, 9u);

    // The same tag object is used again, so the null argument below also shows that the pointer
    // from the parse before does not linger. The literal comes without its # sign.
    ASSERT_TRUE(parseMarkupTag(u"<#-2:OFFSET>", 0, &args, tag));
    EXPECT_EQ(tag.name, u"OFFSET");
    EXPECT_EQ(tag.literal, u"-2");
    EXPECT_EQ(tag.argument, nullptr);
    EXPECT_EQ(tag.length, 12u);

    ASSERT_TRUE(parseMarkupTag(u"<#:ICON>", 0, &args, tag));
    EXPECT_EQ(tag.literal, u"");

    ASSERT_TRUE(parseMarkupTag(u"</COLOR>", 0, &args, tag));
    // The slash stays part of the name, which is how a closing tag is told from an opening one.
    EXPECT_EQ(tag.name, u"/COLOR");
    EXPECT_EQ(tag.length, 8u);
}

TEST(MarkupTagTest, RejectsWhatIsNoTag) {
    const TvMarkupArguments args{1};
    TvMarkupTag tag;
    // With one argument, index 1 is already out of range. The other texts lack a bracket, a colon
    // or a usable index, or have an index too large for any integer type.
    for (const char16_t* text : {u"< a>", u"<a:COLOR>", u"<", u"<#1,0,0,1:COLOR", u"<#1,0,0,1>", u"</COLOR",
                                 u"<1:COLOR>", u"<0COLOR>", u"<0:COLOR", u"<99999999999999999999:COLOR>"}) {
        EXPECT_FALSE(parseMarkupTag(text, 0, &args, tag))
            << std::string(text, text + std::char_traits<char16_t>::length(text));
    }
    // This text is well formed and index 0 exists in args, so only the null list can make it fail.
    EXPECT_FALSE(parseMarkupTag(u"<0:COLOR>", 0, nullptr, tag));
}

TEST(MarkupNumberTest, ParsesLeadingNumbersLikeTheCLibrary) {
    float f = -1.0f;
    // The result counts the characters used, leading blank and sign included: a blank, a plus and
    // 12.5 make 6, and the x stops it.
    EXPECT_EQ(parseLeadingFloat(u" +12.5x", f), 6u);
    EXPECT_EQ(f, 12.5f);
    EXPECT_EQ(parseLeadingFloat(u"-0.25", f), 5u);
    EXPECT_EQ(f, -0.25f);
    EXPECT_EQ(parseLeadingFloat(u"abc", f), 0u);
    long n = 0;
    EXPECT_EQ(parseLeadingInteger(u"-2", n), 2u);
    EXPECT_EQ(n, -2);
    EXPECT_EQ(parseLeadingInteger(u"+-2", n), 0u);
    // A number that is too large is still consumed to its last digit, and its value is held at the
    // largest long.
    EXPECT_EQ(parseLeadingInteger(u"99999999999999999999999", n), 23u);
    EXPECT_EQ(n, std::numeric_limits<long>::max());
}

} // namespace
