/*
 * Checks the stored bytes of CUnidentifiedItemInfo and how its two names are cut to length. Both
 * names follow the same rule: a setter keeps what fits and returns whether that was the whole
 * text.
 */
#include "game/item/UnidentifiedItemInfo.h"

#include "tests/support/RecordRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Fenmoor::Item::Test {
namespace {

using Tavrin::Test::recordBytes;

TEST(UnidentifiedItemInfo, EntriesEqualTheirGoldenImages) {
    std::vector<uint8_t> fresh(264, 0);
    fresh[0] = fresh[1] = fresh[2] = fresh[3] = 0xFF; // item ID -1
    fresh[4] = 1;                                     // unidentified
    EXPECT_EQ(recordBytes(CUnidentifiedItemInfo()), fresh);

    CUnidentifiedItemInfo info;
    info.setItemID(0x0102);
    info.setUnidentified(false);
    info.setUnidentifiedName(u"a long name first");
    // The shorter name must overwrite the rest of the longer one with zeros, or the image would
    // depend on earlier values.
    info.setUnidentifiedName(u"赤"); // nothing of the longer name stays behind
    info.setTemporaryName(u"x");
    std::vector<uint8_t> expected(264, 0);
    expected[0] = 0x02;
    expected[1] = 0x01;
    expected[6] = 0x64; // U+8D64
    expected[7] = 0x8D;
    // The first name starts at byte 6 and takes 64 units of two bytes, so the second starts at 6 +
    // 128 = 134.
    expected[134] = 'x';
    EXPECT_EQ(recordBytes(info), expected);
}

TEST(UnidentifiedItemInfo, NamesAreCutTo63UnitsWithoutSplittingASurrogatePair) {
    const std::u16string pair = u"\U0001F34E";
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string kept;
        bool fits;
    };
    // 62 units and a pair make 64, one too many; keeping 63 would leave half a pair, so 62 remain.
    // With 61 units the pair ends exactly at 63 and only the "e" is lost.
    const Case cases[] = {
        {"63 units fit", std::u16string(63, u'a'), std::u16string(63, u'a'), true},
        {"64 units lose the last", std::u16string(64, u'b'), std::u16string(63, u'b'), false},
        {"pair across the limit goes whole", std::u16string(62, u'c') + pair, std::u16string(62, u'c'),
         false},
        {"pair inside the limit stays", std::u16string(61, u'd') + pair + u"e",
         std::u16string(61, u'd') + pair, false},
    };
    for (const Case& c : cases) {
        CUnidentifiedItemInfo info;
        EXPECT_EQ(info.setTemporaryName(c.text), c.fits) << c.name;
        EXPECT_EQ(info.getTemporaryName().view(), c.kept) << c.name;
        EXPECT_EQ(info.setUnidentifiedName(c.text), c.fits) << c.name;
        EXPECT_EQ(info.getUnidentifiedName().view(), c.kept) << c.name;
    }
}

} // namespace
} // namespace Fenmoor::Item::Test
