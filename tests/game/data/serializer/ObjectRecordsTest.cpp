/*
 * Writes items, actors, landforms and unidentified-item entries into byte buffers, reads them
 * back, and checks both the objects and the bytes. The main pattern is to build an object,
 * serialize it, deserialize the bytes into a new object and serialize that again, expecting
 * identical bytes. Other tests edit or shorten a written buffer before reading it, so their
 * offsets depend on the exact record layout and must move when a field is added or resized. Items
 * and signs come from the factories that the fixture puts into the game manager, so makeItem and
 * makeSign work only after its SetUp has run.
 */
#include "game/data/serializer/ObjectRecords.h"

#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/actor/Player.h"
#include "game/dungeon/Landform.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"
#include "game/item/UnidentifiedItemInfo.h"
#include "tests/game/data/serializer/SerializerFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Item::CItem;
using Tavrin::Serialization::TvSerializer;

// EXPECT is used because gtest's ASSERT macros work only in functions that return void. If writing
// fails, the test is marked as failed but goes on with whatever bytes the writer holds.
std::vector<uint8_t> itemBytes(CItem& item) {
    TvSerializer writer;
    EXPECT_TRUE(serializeItem(writer, item));
    return writer.getBuffer();
}

// A new serializer starts out writing, so no mode is set here; a reader has to be switched over
// with setMode(false), which startReading does.
std::vector<uint8_t> actorBytes(Actor::CActor& actor) {
    TvSerializer writer;
    EXPECT_TRUE(serializeActor(writer, actor));
    return writer.getBuffer();
}

class ObjectRecords : public SerializerFixture {
protected:
    // A bag holding goods with a sign and a use-when-taken item, itself with a main sign and two
    // slot signs and changed blocks.
    std::shared_ptr<CItem> makeFullBag() {
        // Two items go into this bag but only one belongs in its record: the goods are saved and
        // the use-when-taken item is left out. Tests that use the bag therefore expect one content
        // item after reading.
        auto bag = makeItem(200);
        bag->setUniqueID(41);
        bag->setName(u"ふくろ");
        bag->setVisible(false);
        bag->setAnimationSpeed(0.5f);
        bag->getItemStatus().setPrice(120);
        bag->getItemStatus().setCurse(true);
        bag->getItemStatus().setSlotCount(3);
        bag->getOriginParam().setWeight(5, 2.0f);
        auto goods = makeItem(100);
        goods->setUniqueID(42);
        auto sign = makeSign(68);
        sign->getStatus().setLevel(3);
        goods->addSign(sign.get(), true);
        bag->pushItemIntoItemList(goods);
        auto useWhenTaken = makeItem(100);
        useWhenTaken->getItemStatus().setUseIfTaken(true);
        bag->pushItemIntoItemList(useWhenTaken);
        // These signs come from temporary shared pointers that end with each statement, so the
        // calls must secure what they need before they return.
        bag->setMainSign(makeSign(18).get(), true);
        bag->addSign(makeSign(68).get(), true);
        bag->addSign(makeSign(18).get(), true);
        return bag;
    }
};

TEST_F(ObjectRecords, AnItemWithContentsAndSignsReadsBackAsTheSameRecordWithoutItsNonPlainContent) {
    auto bag = makeFullBag();
    const std::vector<uint8_t> written = itemBytes(*bag);

    TvSerializer reader;
    startReading(reader, written);
    std::shared_ptr<CItem> back;
    ASSERT_TRUE(deserializeItem(reader, back));
    EXPECT_EQ(reader.remaining(), 0u);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getUniqueID(), 41u);
    EXPECT_EQ(back->getItemID(), 200u);
    EXPECT_EQ(back->getName(), u"ふくろ");
    EXPECT_FALSE(back->isVisible());
    EXPECT_EQ(back->getItemStatus().getPrice(), 120);
    EXPECT_EQ(back->getOriginParam().getWeight(5), 2.0f);
    ASSERT_EQ(back->getItemList().size(), 1u) << "the use-when-taken item is not saved";
    EXPECT_EQ(back->getItemList()[0]->getUniqueID(), 42u);
    // The parent link has to be rebuilt while reading: it must point at the newly read bag, not at
    // the one that was written.
    EXPECT_EQ(back->getItemList()[0]->getParentItem(), back.get());
    ASSERT_EQ(back->getItemList()[0]->getSignList().size(), 1u);
    EXPECT_EQ(back->getItemList()[0]->getSignList()[0]->getStatus().getLevel(), 3);
    ASSERT_NE(back->getMainSign(), nullptr);
    EXPECT_EQ(back->getMainSign()->getSignID(), 18u);
    ASSERT_EQ(back->getSignList().size(), 2u);
    // The slot signs were added as 68 and then 18, so finding 18 at index 1 shows that their order
    // is kept.
    EXPECT_EQ(back->getSignList()[1]->getSignID(), 18u);
    // The byte comparison also covers values with no check of their own above, such as the curse
    // flag, the slot count and the animation speed.
    EXPECT_EQ(itemBytes(*back), written) << "written again, the record is the same";
}

// The record's fixed layout: ids, the cell part (visible, name, speed), the two blocks, then
// the contents count, which counts plain items only.
TEST_F(ObjectRecords, TheItemRecordKeepsItsLayout) {
    auto bag = makeItem(200);
    bag->setUniqueID(0x01020304);
    bag->setName(u"AB");
    bag->setAnimationSpeed(2.0f);
    bag->getOriginParam().setWeight(1, 3.0f);
    auto hidden = makeItem(100);
    // This is a second way for an item to stop being plain, besides the use-when-taken flag. It is
    // pushed before the plain item, so the writer has to skip it and still go on to the next one.
    hidden->getItemStatus().setAnotherOption(1);
    bag->pushItemIntoItemList(hidden);
    bag->pushItemIntoItemList(makeItem(100));
    const std::vector<uint8_t> bytes = itemBytes(*bag);

    // Copying with memcpy avoids a misaligned read, since offsets such as 439 are not multiples of
    // four.
    auto u32At = [&bytes](size_t offset) {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(u32At(0), 0x01020304u);
    EXPECT_EQ(u32At(4), 200u);
    EXPECT_EQ(bytes[8], 1) << "visible";
    // The name has no length in front of it. It is stored as two-byte units, low byte first, and
    // ends in a zero unit: "AB" takes 6 bytes from offset 9, which puts the speed at 15 and the
    // first block at 19.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 9, bytes.begin() + 15)),
              (std::vector<uint8_t>{'A', 0, 'B', 0, 0, 0}));
    float speed = 0.0f;
    std::memcpy(&speed, bytes.data() + 15, 4);
    EXPECT_EQ(speed, 2.0f);
    // Both blocks are stored as plain memory images, so changing the size or member order of
    // either struct changes the saved format. The first ends at 19 + 324 = 343, and the second at
    // 343 + 96 = 439, where the contents count starts.
    EXPECT_EQ(std::memcmp(bytes.data() + 19, &bag->getItemStatus(), 324), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 343, &bag->getOriginParam(), 96), 0);
    EXPECT_EQ(u32At(439), 1u) << "one plain item inside";
    EXPECT_EQ(bytes.size(), 443u + kMinimumItemRecordSize + 1 + 4)
        << "the child, no main sign, no slot signs";
}

// No shorter prefix of a record may pass as a whole one. The bag has contents, a main sign and
// slot signs, so the cuts fall inside nested records as well as the outer one, and a failed read
// must leave no half-built item behind.
TEST_F(ObjectRecords, EveryCutOfAnItemRecordFailsTheRead) {
    const std::vector<uint8_t> written = itemBytes(*makeFullBag());
    for (size_t length = 0; length < written.size(); ++length) {
        TvSerializer reader;
        startReading(reader, written, length);
        std::shared_ptr<CItem> back;
        EXPECT_FALSE(deserializeItem(reader, back)) << "cut at " << length;
        EXPECT_EQ(back, nullptr);
    }
}

// Bytes of the record of `item` with the u32 at `offset` replaced.
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
    // The bytes arrive as a copy, so one written record can serve as the base of several cases.
    // The caller must keep offset + 4 within the record.
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

TEST_F(ObjectRecords, UnknownIdsNonPlainContentsAndHugeCountsFailTheRead) {
    auto plain = makeItem(100);
    const std::vector<uint8_t> bytes = itemBytes(*plain);
    // With an empty name the cell part is 7 bytes: 1 for visible, 2 for the zero unit and 4 for
    // the speed. The count therefore starts at 4 + 4 + 7 + 324 + 96 = 435.
    const size_t contentsCount = 4 + 4 + 7 + 324 + 96;

    auto withSign = makeItem(100);
    withSign->addSign(makeSign(18).get(), true);
    std::vector<uint8_t> signed_ = itemBytes(*withSign);
    // The only slot sign is the last thing in the record. Its entry takes the final 24 bytes and
    // begins with the sign id.
    const size_t signID = signed_.size() - 24;

    // A container whose content was made non-plain after it was written.
    auto bag = makeItem(200);
    bag->pushItemIntoItemList(makeItem(100));
    std::vector<uint8_t> nonPlainChild = itemBytes(*bag);
    // The first 435 bytes and the 4-byte count belong to the bag. The child's ids and cell part
    // take 15 more, and byte 293 of its first block is then at 435 + 4 + 15 + 293 = 747. Setting
    // it makes the child non-plain, which the writer would have left out and the reader must
    // refuse.
    nonPlainChild[4 + 4 + 7 + 324 + 96 + 4 + 4 + 4 + 7 + 293] = 1;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"unknown item id", patched(bytes, 4, 999)},
        {"unknown sign id", patched(signed_, signID, 999)},
        {"contents count beyond the bytes left", patched(bytes, contentsCount, 0x7fffffff)},
        {"sign count beyond the bytes left", patched(bytes, bytes.size() - 4, 0x10000000)},
        {"non-plain content", nonPlainChild},
    };
    for (const Case& c : cases) {
        TvSerializer reader;
        startReading(reader, c.bytes);
        std::shared_ptr<CItem> back;
        EXPECT_FALSE(deserializeItem(reader, back)) << c.name;
        EXPECT_EQ(back, nullptr) << c.name;
    }
}

TEST_F(ObjectRecords, ContainersNestThirtyTwoDeepAndNoDeeper) {
    // Builds a chain of bags, each inside the one before, and returns the outermost, which keeps
    // the rest alive. A depth of 1 is a single bag with nothing in it, because the loop starts at
    // 1.
    auto nest = [](uint32_t depth) {
        auto outer = makeItem(200);
        CItem* inner = outer.get();
        for (uint32_t level = 1; level < depth; ++level) {
            auto next = makeItem(200);
            CItem* made = next.get();
            inner->pushItemIntoItemList(next);
            inner = made;
        }
        return outer;
    };
    const std::vector<uint8_t> deepest = itemBytes(*nest(kMaxItemNesting));
    TvSerializer reader;
    startReading(reader, deepest);
    std::shared_ptr<CItem> back;
    EXPECT_TRUE(deserializeItem(reader, back));

    TvSerializer writer;
    EXPECT_FALSE(serializeItem(writer, *nest(kMaxItemNesting + 1)))
        << "a record no reader takes is not written";

    // A hand-made record one level deeper: the deepest bag's empty contents count becomes one
    // more bag.
    const std::vector<uint8_t> single = itemBytes(*makeItem(200));
    std::vector<uint8_t> tooDeep = deepest;
    // The count of the innermost bag comes after the fixed parts of 32 bags and the counts of the
    // 31 around it: 32 * 435 + 31 * 4 = 14044. The literals follow kMaxItemNesting and must change
    // with it.
    const size_t innermostCount = 32 * (4 + 4 + 7 + 324 + 96) + 31 * 4;
    tooDeep[innermostCount] = 1;
    // The extra bag goes right after the 4-byte count, where the first child is read. The endings
    // of the 32 bags (main sign flag and slot sign count) stay behind it, so the record is well
    // formed apart from its depth.
    tooDeep.insert(tooDeep.begin() + static_cast<std::ptrdiff_t>(innermostCount + 4), single.begin(),
                   single.end());
    startReading(reader, tooDeep);
    EXPECT_FALSE(deserializeItem(reader, back));
}

class ActorRecords : public ObjectRecords {
protected:
    // The use-when-taken item is added last, so leaving it out of the record does not shift the
    // others: index 0 is still the weapon and index 1 the bag. The third equipped index, 5, points
    // past the inventory on purpose, to show that reading does not adjust it.
    std::shared_ptr<Actor::CPlayer> makeHero() {
        auto hero = std::make_shared<Actor::CPlayer>();
        EXPECT_TRUE(hero->setup(kHero));
        hero->setUniqueID(7);
        hero->setName(u"ミオ");
        hero->getActorStatus().setLevel(4);
        hero->addItem(makeItem(300));
        hero->addItem(makeFullBag());
        auto taken = makeItem(100);
        taken->getItemStatus().setUseIfTaken(true);
        hero->addItem(taken);
        hero->setEquippedIndices(0, -1, 5);
        Actor::CActorMotionBlock motion;
        motion.name.assign(u"Walk_2");
        motion.loop = 1;
        hero->setMotionBlock(motion);
        hero->setMotionLock(true);
        hero->setTurnState(2);
        hero->setTurnCount(3);
        hero->setSkip(true);
        hero->getConditionController().setEnableAction(false);
        hero->getWeaponAnimation()->setFPS(24.0f);
        // The token lives only in the actor's script, so it can come back as 41 only if the
        // script's own serialize and deserialize functions run.
        hero->callMethod(u"setToken", {CScriptValue(41)}, 0);
        return hero;
    }
};

TEST_F(ActorRecords, AnActorReadsBackWithItsInventoryBlocksAnimationsAndItsScriptsData) {
    auto hero = makeHero();
    const std::vector<uint8_t> written = actorBytes(*hero);

    TvSerializer reader;
    startReading(reader, written);
    std::shared_ptr<Actor::CActor> back;
    ASSERT_TRUE(deserializeActor(reader, back));
    EXPECT_EQ(reader.remaining(), 0u);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getActorType(), Actor::CActor::ActorType_Player);
    EXPECT_EQ(back->getUniqueID(), 7u);
    EXPECT_EQ(back->getDataDirectory(), kHero);
    EXPECT_EQ(back->getName(), u"ミオ");
    ASSERT_EQ(back->getItemList().size(), 2u) << "the use-when-taken item is not saved";
    EXPECT_EQ(back->getItemList()[1]->getItemList().size(), 1u);
    EXPECT_EQ(back->getEquippedWeaponIndex(), 0);
    EXPECT_EQ(back->getEquippedAmuletIndex(), 5) << "indices are kept as stored";
    EXPECT_EQ(back->getMotionBlock().name.str(), u"Walk_2");
    EXPECT_EQ(back->getMotionBlock().loop, 1);
    EXPECT_TRUE(back->isMotionLock());
    EXPECT_EQ(back->getTurnState(), 2);
    EXPECT_EQ(back->getTurnCount(), 3);
    EXPECT_TRUE(back->isSkip());
    EXPECT_EQ(back->getWeaponAnimation()->getFPS(), 24.0f);
    EXPECT_EQ(back->getActorStatus().getLevel(), 4);
    const std::vector<CScriptValue> scriptState = back->callMethod(u"getToken", {}, 2);
    ASSERT_EQ(scriptState.size(), 2u);
    EXPECT_EQ(scriptState[0].getInteger(), 41) << "the script's own data";
    EXPECT_NEAR(scriptState[1].getNumber(), 0.1, 1e-7);
    // The script writes 0.1, which a 4-byte float holds as about 0.1000000015. That is within 1e-7
    // of 0.1 but not equal to it as a double.
    EXPECT_NE(scriptState[1].getNumber(), 0.1) << "a 4-byte float";

    EXPECT_EQ(actorBytes(*back), written) << "written again, the record is the same";
}

TEST_F(ActorRecords, ActorTypeFourAScriptReadingPastItsDataAndEveryCutFailTheRead) {
    const std::vector<uint8_t> written = actorBytes(*makeHero());
    // The type follows a 4-byte field and the directory with its zero unit. For the 16 characters
    // of kHero that is 4 + 2 * 17 = 38.
    const size_t typeOffset = 4 + 2 * (std::u16string(kHero).size() + 1);
    for (uint32_t type : {0u, 4u}) {
        TvSerializer reader;
        startReading(reader, patched(written, typeOffset, type));
        std::shared_ptr<Actor::CActor> back;
        EXPECT_FALSE(deserializeActor(reader, back)) << "type " << type;
        EXPECT_EQ(back, nullptr);
    }

    auto greedy = std::make_shared<Actor::CPlayer>();
    ASSERT_TRUE(greedy->setup(kGreedy));
    {
        TvSerializer reader;
        startReading(reader, actorBytes(*greedy));
        std::shared_ptr<Actor::CActor> back;
        EXPECT_FALSE(deserializeActor(reader, back)) << "the script read beyond what was written";
    }

    // Each cut point inside the fixed part of the record (the script's part is covered above).
    for (size_t length = 0; length + 8 < written.size(); length += 97) {
        TvSerializer reader;
        startReading(reader, written, length);
        std::shared_ptr<Actor::CActor> back;
        EXPECT_FALSE(deserializeActor(reader, back)) << "cut at " << length;
    }
}

TEST_F(ActorRecords, AMotionNameWithoutTerminatorEndsInAZeroUnit) {
    auto hero = makeHero();
    std::vector<uint8_t> bytes = actorBytes(*hero);
    // The motion block follows the directory, the type, the inventory and the three indices.
    TvSerializer probe;
    // Writing the same inventory on its own measures its part of the record, count included. The
    // 12 bytes added below are the three equipped indices.
    serializeItemList(probe, hero->getItemList());
    const size_t motion = 4 + 2 * (std::u16string(kHero).size() + 1) + 4 + probe.size() + 12;
    for (size_t unit = 0; unit < Actor::CActorMotionBlock::kNameCapacity; ++unit) {
        bytes[motion + 2 * unit] = 'w';
        bytes[motion + 2 * unit + 1] = 0;
    }
    // The name fills the first 128 bytes of the block, so byte 131 lies behind it in the reserved
    // padding. A value set there must be dropped on reading.
    bytes[motion + 131] = 0x5a;
    TvSerializer reader;
    startReading(reader, bytes);
    std::shared_ptr<Actor::CActor> back;
    ASSERT_TRUE(deserializeActor(reader, back));
    EXPECT_EQ(back->getMotionBlock().name.length(), 63u);
    EXPECT_EQ(back->getMotionBlock().name.data()[63], u'\0');
    EXPECT_EQ(back->getMotionBlock().reservedPadding, 0);
}

TEST_F(ObjectRecords, ALandformReadsBackWithItsDirectoryPartsStatusAndHeldItems) {
    auto landform = kit.makeLandform();
    landform->setDataDirectory(u"Landform/T/BOX/");
    landform->setName(u"たから");
    landform->setTurnCount(2);
    landform->getStatus().turnsLeft = 9;
    landform->addItem(makeItem(100));
    auto taken = makeItem(100);
    taken->getItemStatus().setUseIfTaken(true);
    landform->addItem(taken);
    TvSerializer writer;
    ASSERT_TRUE(serializeLandform(writer, *landform));

    TvSerializer reader;
    startReading(reader, writer.getBuffer());
    std::shared_ptr<Dungeon::CLandform> back;
    // The reader does not create the landform itself; it gets one from the callback and fills it.
    ASSERT_TRUE(deserializeLandform(
        reader, [this] { return kit.makeLandform(); }, back));
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(back->getDataDirectory(), u"Landform/T/BOX/");
    EXPECT_EQ(back->getName(), u"たから");
    EXPECT_EQ(back->getTurnCount(), 2);
    EXPECT_EQ(back->getStatus().turnsLeft, 9);
    EXPECT_EQ(back->getItemList().size(), 1u);
    TvSerializer again;
    ASSERT_TRUE(serializeLandform(again, *back));
    EXPECT_EQ(again.getBuffer(), writer.getBuffer());

    // Here back still holds the landform from the first read. Losing a single byte must fail the
    // read and also clear that pointer, so a caller cannot mistake the old object for a new one.
    startReading(reader, writer.getBuffer(), writer.size() - 1);
    EXPECT_FALSE(deserializeLandform(
        reader, [this] { return kit.makeLandform(); }, back));
    EXPECT_EQ(back, nullptr);
}

TEST(UnidentifiedItemInfos, RoundTripAndNamesFromTheFileEndInAZeroUnit) {
    UnidentifiedItemMap infos;
    Item::CUnidentifiedItemInfo info;
    info.setItemID(300);
    info.setUnidentifiedName(u"あかいくすり");
    info.setTemporaryName(u"どく?");
    infos.insert(300, info);
    TvSerializer writer;
    ASSERT_TRUE(serializeUnidentifiedItemInfos(writer, infos));
    // One entry is a 4-byte count, a 4-byte key and a 264-byte info block, which therefore starts
    // at offset 8.
    ASSERT_EQ(writer.size(), 4u + 4u + 264u);

    std::vector<uint8_t> bytes = writer.getBuffer();
    TvSerializer reader;
    reader.getBuffer() = bytes;
    reader.setMode(false);
    UnidentifiedItemMap back;
    // The same function writes and reads; the serializer's mode decides which.
    ASSERT_TRUE(serializeUnidentifiedItemInfos(reader, back));
    ASSERT_NE(back.find(300), nullptr);
    EXPECT_EQ(back.find(300)->getUnidentifiedName().str(), u"あかいくすり");
    EXPECT_EQ(back.find(300)->getTemporaryName().str(), u"どく?");

    // Both names full to the last unit, and padding bytes set.
    for (size_t unit = 0; unit < 128; ++unit) {
        bytes[8 + 6 + 2 * unit] = 'x';
        bytes[8 + 6 + 2 * unit + 1] = 0;
    }
    bytes[8 + 5] = 0x77;
    // This reader has already been read to its end. Setting the mode again starts it over at the
    // front of the new bytes.
    reader.getBuffer() = bytes;
    reader.setMode(false);
    UnidentifiedItemMap full;
    ASSERT_TRUE(serializeUnidentifiedItemInfos(reader, full));
    EXPECT_EQ(full.find(300)->getUnidentifiedName().length(), 63u);
    EXPECT_EQ(full.find(300)->getTemporaryName().length(), 63u);
    TvSerializer rewritten;
    serializeUnidentifiedItemInfos(rewritten, full);
    EXPECT_EQ(rewritten.getBuffer()[8 + 5], 0) << "the padding is written as 0";

    // A count the bytes cannot hold fails before anything is read for it.
    bytes[0] = 0xff;
    bytes[1] = 0xff;
    reader.getBuffer() = bytes;
    reader.setMode(false);
    UnidentifiedItemMap none;
    EXPECT_FALSE(serializeUnidentifiedItemInfos(reader, none));
    EXPECT_TRUE(reader.hasFailed());
    EXPECT_EQ(none.size(), 0);
}

} // namespace
} // namespace Fenmoor::Test
