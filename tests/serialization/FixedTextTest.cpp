/*
 * Checks a text field of fixed width in UTF-16 units: what `assign` keeps when the text is too
 * long, which bytes it leaves behind, and how the field sits inside a record. One test copies raw
 * units in instead, because `assign` reserves the last unit and so cannot make a full field.
 */
#include "engine/serialization/FixedText.h"
#include "tests/support/RecordRoundTrip.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

using Tavrin::Serialization::FixedText;

struct AssignCase {
    const char* what;
    std::u16string text;
    std::u16string kept;
    bool fits;
};

// A field of 5 units keeps at most 4 and its terminator.
TEST(FixedText, AssignKeepsWhatFitsAndNeverHalfASurrogatePair) {
    const std::u16string pair = u"\U0001F600"; // two units
    // "abc" and a pair are 5 units; the fourth place would get the first half of the pair, so the
    // text stops at 3. Three pairs are 6 units, and two of them fill the 4 places.
    for (const AssignCase& c : {
             AssignCase{"empty", u"", u"", true},
             AssignCase{"short", u"ab", u"ab", true},
             AssignCase{"exactly the capacity", u"abcd", u"abcd", true},
             AssignCase{"one too long", u"abcde", u"abcd", false},
             AssignCase{"japanese", u"霧沼の洞窟", u"霧沼の洞", false},
             AssignCase{"pair inside", u"a" + pair + u"b", u"a" + pair + u"b", true},
             AssignCase{"pair at the end fits", u"ab" + pair, u"ab" + pair, true},
             AssignCase{"pair cut by the end", u"abc" + pair, u"abc", false},
             AssignCase{"only pairs", pair + pair + pair, pair + pair, false},
         }) {
        SCOPED_TRACE(c.what);
        FixedText<5> field;
        EXPECT_EQ(field.assign(c.text), c.fits);
        EXPECT_EQ(field.str(), c.kept);
        EXPECT_EQ(field.length(), c.kept.size());
        EXPECT_EQ(field.data()[4], u'\0');
    }
}

TEST(FixedText, AShorterTextClearsWhatALongerOneLeftSoEqualTextsGiveEqualBytes) {
    // The field keeps 7 units, "longtex". Assigning "ab" must zero the rest too, or "gtex" would
    // still lie behind the terminator and the bytes would differ.
    FixedText<8> reused(u"longtext");
    reused.assign(u"ab");
    const FixedText<8> fresh(u"ab");
    EXPECT_EQ(Tavrin::Test::recordBytes(reused), Tavrin::Test::recordBytes(fresh));
    EXPECT_EQ(reused, fresh);
    reused.clear();
    EXPECT_TRUE(reused.empty());
}

// A field read from a file may be full without a terminator.
TEST(FixedText, AFieldFullToItsLastUnitReadsAsAllItsUnits) {
    struct Stored {
        char16_t units[4];
    } stored = {{u'w', u'x', u'y', u'z'}};
    FixedText<4> field;
    static_assert(sizeof(field) == sizeof(stored));
    std::memcpy(static_cast<void*>(&field), &stored, sizeof(stored));
    EXPECT_EQ(field.length(), 4u);
    EXPECT_EQ(field.str(), u"wxyz");
}

// A record as the stored-record issues declare them: exact-width fields and text fields.
struct SampleRecord {
    uint32_t id;
    FixedText<16> name;
    uint8_t flags;
    FixedText<3> code;
};
// `name` takes bytes 4 to 35 and `flags` byte 36; one padding byte follows, since `code` needs an
// even offset, and its 6 bytes from 38 end at 44.
static_assert(sizeof(SampleRecord) == 44 && offsetof(SampleRecord, name) == 4 &&
              offsetof(SampleRecord, code) == 38);

TEST(FixedText, ARecordWithTextFieldsRoundTripsThroughTheSerializer) {
    SampleRecord record{};
    record.id = 0x01020304;
    record.name.assign(u"星読みの塔");
    record.flags = 0x80;
    record.code.assign(u"R3");
    Tavrin::Test::expectRecordRoundTrip(record);
}

} // namespace
