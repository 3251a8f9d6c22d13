// The rules every older format's reader follows: which current actor an old kind code makes,
// counts checked before loops, texts cut to their fields, how an old ranking entry ended and
// what its vital values become, and money held to the current limit.
#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/data/game/ResultInfo.h"
#include "game/item/Item.h"
#include "game/save/legacy/LegacyGameSerializer.h"
#include "tests/game/save/legacy/LegacyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using Tavrin::Serialization::TvSerializer;

using LegacyRules = LegacyFixture;

TEST_F(LegacyRules, AnOldKindCodeMakesThatCurrentActorAndNothingElse) {
    // The directory is one whose scripts set up, so a null actor here points at the kind code. The
    // kind comes back unchanged as the actor's type.
    for (int32_t kind : {1, 2, 3}) {
        const auto actor = CLegacyGameSerializer::createActor(kind, u"Actor/Test/HERO/");
        ASSERT_NE(actor, nullptr) << kind;
        EXPECT_EQ(actor->getActorType(), kind);
    }
    // These are the codes next to the valid range on both sides, and a negative one.
    for (int32_t kind : {0, 4, -1}) {
        EXPECT_EQ(CLegacyGameSerializer::createActor(kind), nullptr) << kind;
    }
    // A directory whose scripts do not set up fails the record.
    EXPECT_EQ(CLegacyGameSerializer::createActor(3, u"Actor/Test/NONE/"), nullptr);
}

TEST_F(LegacyRules, AnItemIdTheFactoryLacksMakesNoItem) {
    // The fixture registers 100 and 102, so 101 is a gap between known ids. With no factory
    // installed even 100 gives null rather than a crash.
    ASSERT_NE(CLegacyGameSerializer::createItem(100), nullptr);
    EXPECT_EQ(CLegacyGameSerializer::createItem(101), nullptr);
    CGameManager::getInstance()->setItemFactory(nullptr);
    EXPECT_EQ(CLegacyGameSerializer::createItem(100), nullptr);
}

// The count is weighed against the bytes left after it, at the record size the caller passes: 3
// records of 4 need 12 and fit in 12, while 4 need 16 and are refused. A damaged count therefore
// cannot start a long loop.
TEST(LegacyRulesCount, ACountMustFitTheBytesLeftBeforeAnythingIsRead) {
    struct Case {
        const char* name;
        uint32_t count;
        size_t bytesAfter;
        bool fits;
    };
    const Case cases[] = {
        {"three records of 4 in 12 bytes", 3, 12, true},
        {"four records of 4 in 12 bytes", 4, 12, false},
        {"all ones", 0xFFFFFFFFu, 12, false},
        {"zero records", 0, 0, true},
    };
    for (const Case& c : cases) {
        TvSerializer s;
        s.write(c.count);
        // The 4 are the count's own bytes, which are not part of what the records may use.
        s.getBuffer().resize(4 + c.bytesAfter);
        s.setMode(false);
        uint32_t count = 99;
        EXPECT_EQ(CLegacyGameSerializer::readCount(s, count, 4), c.fits) << c.name;
        // A refusal also leaves the stream failed, so a caller sees it there as well as in the
        // return value. Zero records with nothing behind them is no failure.
        EXPECT_EQ(s.hasFailed(), !c.fits) << c.name;
    }
    TvSerializer shortCount;
    // Two bytes cannot hold the four-byte count itself, so this is refused whatever the record
    // size.
    shortCount.getBuffer() = {1, 0};
    shortCount.setMode(false);
    uint32_t count = 0;
    EXPECT_FALSE(CLegacyGameSerializer::readCount(shortCount, count, 1));
}

TEST_F(LegacyRules, AScriptThatReadsPastThePayloadFailsTheRecord) {
    const auto actor = CLegacyGameSerializer::createActor(3, u"Actor/Test/HERO/");
    ASSERT_NE(actor, nullptr);
    TvSerializer enough;
    // The actor's deserialize script reads exactly one integer, so these four bytes are used up
    // and nothing remains. On the empty stream the same script runs short; it returns no result of
    // its own, so the record's failure has to be taken from the stream.
    enough.write(int32_t{7});
    enough.setMode(false);
    EXPECT_TRUE(CLegacyGameSerializer::readScriptData(*actor, enough));
    EXPECT_EQ(enough.remaining(), 0u);
    TvSerializer empty;
    empty.setMode(false);
    EXPECT_FALSE(CLegacyGameSerializer::readScriptData(*actor, empty));
}

TEST(LegacyRulesText, StoredTextsAreCutToTheirFieldAndTerminated) {
    // The first n units up to a 0 unit.
    const char16_t stored[] = {u'a', u'b', u'c', u'\0', u'x', u'y'};
    CResultInfo::Name name;
    // The last argument bounds how many stored units are looked at: 2 ends the copy before any 0
    // is met, while 6 ends it at the 0, so the x and y behind it are dropped.
    CLegacyGameSerializer::copyText(name, stored, 2);
    EXPECT_EQ(name.str(), u"ab");
    CLegacyGameSerializer::copyText(name, stored, 6);
    EXPECT_EQ(name.str(), u"abc");

    // A ranking entry's text keeps 127 units, even in a larger field.
    const std::u16string longText(300, u'長');
    // Of the 300 units given, 127 are kept in both fields, so the cut belongs to copyRecordText
    // and not to the size of the larger field.
    CResultInfo::SignText signs;
    CLegacyGameSerializer::copyRecordText(signs, longText.data(), longText.size());
    EXPECT_EQ(signs.length(), 127u);
    CLegacyGameSerializer::copyRecordText(name, longText.data(), longText.size());
    EXPECT_EQ(name.length(), 127u);

    // A raw copy full to its last unit gets its terminator back.
    char16_t raw[4] = {u'w', u'x', u'y', u'z'};
    // The terminator replaces the last unit, so the z is lost. Without it, building a string from
    // the array would run past its end.
    CLegacyGameSerializer::terminateText(raw);
    EXPECT_EQ(std::u16string(raw), u"wxy");
}

// Dead is worked out, not stored: it is 1 when retired, returned and every clear flag are unset,
// and also whenever there was a meltdown, even beside a clear. Any nonzero byte counts as set, so
// retired 2 and returned 0xFF give dead 0 and are kept as they are, not turned into 1.
TEST(LegacyRulesOutcome, AnOldRankingEntryEndsClearedDeadOrInAMeltdown) {
    struct Case {
        const char* name;
        uint8_t retired, returned;
        bool anyClear, meltdown;
        uint8_t cleared, dead;
    };
    const Case cases[] = {
        {"nothing set: dead", 0, 0, false, false, 0, 1},
        {"retired", 1, 0, false, false, 0, 0},
        {"returned", 0, 1, false, false, 0, 0},
        {"retired and returned keep their stored bytes", 2, 0xFF, false, false, 0, 0},
        {"a clear flag", 0, 0, true, false, 1, 0},
        {"meltdown", 0, 0, false, true, 0, 1},
        {"cleared and meltdown", 0, 0, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        CResultInfo record;
        CLegacyGameSerializer::applyRankingOutcome(record, c.retired, c.returned, c.anyClear, c.meltdown);
        EXPECT_EQ(record.retired, c.retired) << c.name;
        EXPECT_EQ(record.returned, c.returned) << c.name;
        EXPECT_EQ(record.cleared, c.cleared) << c.name;
        EXPECT_EQ(record.dead, c.dead) << c.name;
        // Only a meltdown fills in the cause and the background; other endings leave both texts
        // empty.
        EXPECT_EQ(record.causeText.str(), c.meltdown ? u"核の炎に包まれた。" : u"") << c.name;
        EXPECT_EQ(record.backgroundPath.str(), c.meltdown ? u"Menu/Result/meltdown_back.png" : u"") << c.name;
    }
}

TEST(LegacyRulesVitals, ARecordKeepsItsOldVitalsHeldToItsOwnLimits) {
    CResultInfo record;
    Actor::CActorStatus& status = record.status;
    // The maxima come first because they are the limits the later stores are held to.
    status.setMaxLife(50.0f);
    status.setMaxHungerPoint(120.0f);
    // The setters leave a zeroed record's vitals at 0: no rates, bonuses or max power.
    status.setLife(40.0f);
    status.setPower(10.0f);
    EXPECT_EQ(status.getLife(), 0.0f);
    EXPECT_EQ(status.getPower(), 0.0f);

    // The same life and power that the setters just turned into 0 now stay, as this call does not
    // go through the setters' calculation.
    CLegacyGameSerializer::storeRecordVitals(status, 40.0f, 100.0f, 10.0f);
    EXPECT_EQ(status.getLife(), 40.0f);
    EXPECT_EQ(status.getHungerPoint(), 100.0f);
    EXPECT_EQ(status.getPower(), 10.0f);
    EXPECT_EQ(status.getMaxLife(), 50.0f) << "nothing beside the three moves";

    // Life 80 is cut to the record's 50 and hunger 250 to its 120. Power 400 is cut to 299,
    // although the test gives the record no maximum power.
    CLegacyGameSerializer::storeRecordVitals(status, 80.0f, 250.0f, 400.0f);
    EXPECT_EQ(status.getLife(), 50.0f);
    EXPECT_EQ(status.getHungerPoint(), 120.0f);
    EXPECT_EQ(status.getPower(), 299.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with every limit, so a plain clamp could let it through; here it becomes
    // 0, as the negative hunger does.
    CLegacyGameSerializer::storeRecordVitals(status, nan, -3.0f, nan);
    EXPECT_EQ(status.getLife(), 0.0f);
    EXPECT_EQ(status.getHungerPoint(), 0.0f);
    EXPECT_EQ(status.getPower(), 0.0f);
}

TEST_F(LegacyRules, StoredMoneyIsHeldToTheCurrentLimit) {
    const struct {
        // Signed and 64 bits wide, so that 0xFFFFFFFF stays a large amount and is cut to 999,999,
        // while -5 is seen as negative and becomes 0.
        int64_t stored;
        uint32_t money;
    } cases[] = {{1'500'000, 999'999}, {0xFFFFFFFFll, 999'999}, {-5, 0}, {123'456, 123'456}};
    for (const auto& c : cases) {
        CLegacyGameSerializer::storeMoney(*gameData, c.stored);
        EXPECT_EQ(gameData->getPlayerMoney(), c.money) << c.stored;
    }
}

} // namespace
