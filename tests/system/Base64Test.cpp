/*
 * Pins down the Base64 encoder and decoder with fixed pairs of text and bytes, then with a round
 * trip over the 256 byte values. The tests share no state.
 */
#include "engine/system/Base64.h"

#include <gtest/gtest.h>

#include <string>

using Tavrin::Utility::base64Decode;
using Tavrin::Utility::base64Encode;

// Only whole bytes come out: "TQ" carries 12 bits, giving one byte with 4 bits dropped, while "T"
// has 6 bits and gives nothing. Zero bytes need the explicit string length, or the expected value
// would end at the first one.
TEST(Base64, DecodeStopsAtPaddingOrTheFirstForeignCharacter) {
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ", "M"},
        {"TQ==", "M"},
        {"TW!u", "M"},
        {"T", ""},
        {"TWFuTWFu", "ManMan"},
        {"TWFu\nTWFu", "Man"},
        {"+/+/", std::string("\xfb\xff\xbf", 3)},
        {"AAA=", std::string("\0\0", 2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Decode(c.text), c.bytes) << '"' << c.text << '"';
    }
}

TEST(Base64, EncodePadsTheLastGroup) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {std::string("\xfb\xff\xbf", 3), "+/+/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.bytes), c.text);
    }
}

TEST(Base64, EveryAlphabetCharacterRoundTripsAtItsPosition) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    const std::string text = base64Encode(bytes);
    EXPECT_EQ(base64Decode(text), bytes);
    // Each sextet value 0..63 in turn: 48 bytes encode to the alphabet itself.
    EXPECT_EQ(base64Encode(base64Decode(Tavrin::Utility::g_base64Alphabet)),
              Tavrin::Utility::g_base64Alphabet);
    // The literal is needed because a round trip alone would also pass with a wrongly ordered
    // table.
    EXPECT_EQ(Tavrin::Utility::g_base64Alphabet,
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}
