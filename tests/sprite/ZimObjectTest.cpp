/*
 * Tests TvZimObject both as a player of timed steps and as a drawer of chips. The playback tests
 * fill only the step list, then drive the object through play, update and setCurrentTime and read
 * back its time and index. The drawing tests add a texture and a chip, call drawShake or draw, and
 * read the log of the fake sprite. Reference counts of the fake textures show whether the object
 * gives back what it takes.
 */
#include "engine/sprite/ZimObject.h"
#include "engine/serialization/Serializer.h"
#include "tests/sprite/FakeGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

using namespace Tavrin;
namespace Fake = Tavrin::Test;
using PellowLib::TvAnimationData;
using PellowLib::TvChipData;
using PellowLib::TvZimObject;
using Primitive::TvRectangle;

// An object with steps of the given lengths, each showing chip 0 (a 32 x 32 chip of texture 0).
void addSteps(TvZimObject& zim, std::initializer_list<float> lengths) {
    for (const float length : lengths) {
        // Appends, so earlier steps keep their indices. Chip 0 need not exist as long as the test
        // only plays and never draws.
        zim.getAnimationList().push_back(std::make_shared<TvAnimationData>(0, length));
    }
}

// Members are destroyed in reverse order, so zim must stay last: it can then release its textures
// while they still exist.
class ZimObjectTest : public testing::Test {
protected:
    Fake::FakeTexture texture0{u"a.png"};
    Fake::FakeTexture texture1{u"b.png"};
    Fake::FakeRenderer renderer;
    TvZimObject zim;
};

// 256 / 64 gives 4 cells each way, so 16 per texture and 32 for both, with one step made for each
// chip.
TEST_F(ZimObjectTest, CreateCutsEveryTextureIntoCellsRowByRow) {
    zim.addTexture(&texture0, u"a");
    zim.addTexture(&texture1, u"b");
    EXPECT_EQ(texture0.refs(), 2u);
    ASSERT_TRUE(zim.create(256, 64, 0.1f));
    EXPECT_TRUE(zim.isBuilt());
    ASSERT_EQ(zim.getChipList().size(), 32u);
    ASSERT_EQ(zim.getAnimationList().size(), 32u);
    // Chips 0 to 15 belong to the first texture, so 16 is the top left cell of the second.
    const TvChipData& chip16 = *zim.getChipList()[16];
    EXPECT_EQ(chip16.textureIndex, 1u);
    EXPECT_EQ((TvRectangle{chip16.left, chip16.top, chip16.right, chip16.bottom}),
              (TvRectangle{0, 0, 64, 64}));
    // Row 1, column 2: 1 * 4 + 2 = 6, with left 2 * 64 = 128 and top 1 * 64 = 64.
    const TvChipData& chip6 = *zim.getChipList()[6];
    EXPECT_EQ((TvRectangle{chip6.left, chip6.top, chip6.right, chip6.bottom}),
              (TvRectangle{128, 64, 192, 128}));
    // Step n shows chip n, and the numbering runs on across textures.
    EXPECT_EQ(zim.getAnimationList()[16]->chipIndex, 16u);
    EXPECT_EQ(zim.getAnimationList()[16]->timeLength, 0.1f);
    EXPECT_EQ(zim.getAnimationList()[16]->textureBlendMode, 2);
}

TEST_F(ZimObjectTest, CreateWithCellsThatDoNotFitOrZeroSizes) {
    zim.addTexture(&texture0, u"a");
    // Only whole cells count: 100 / 64 gives one cell, and the remaining 36 are dropped.
    EXPECT_TRUE(zim.create(100, 64, 0.1f));
    ASSERT_EQ(zim.getChipList().size(), 1u);
    EXPECT_EQ(zim.getChipList()[0]->right, 64.0f);
    // No cell of 64 fits into 32, which still counts as success, unlike a zero size.
    EXPECT_TRUE(zim.create(32, 64, 0.1f)); // appends nothing
    EXPECT_EQ(zim.getChipList().size(), 1u);
    EXPECT_FALSE(zim.create(0, 64, 0.1f));
    EXPECT_FALSE(zim.create(64, 0, 0.1f));
    zim.clear();
    EXPECT_FALSE(zim.isBuilt());
    EXPECT_EQ(texture0.refs(), 1u);
}

TEST_F(ZimObjectTest, TexturesAreHeldAndHandedOutWithReferences) {
    zim.addTexture(&texture0, u"a");
    zim.addTexture(&texture1, u"b");
    EXPECT_EQ(zim.getTextureCount(), 2u);
    {
        // Three references: the test's, the list's and the one this pointer holds until the block
        // ends.
        const Graphics::TvTexturePtr got = zim.getTexture(1);
        EXPECT_EQ(got.get(), &texture1);
        EXPECT_EQ(texture1.refs(), 3u);
    }
    EXPECT_FALSE(zim.getTexture(2)); // index equal to the count
    EXPECT_TRUE(zim.removeTexture(&texture0));
    EXPECT_FALSE(zim.removeTexture(&texture0));
    EXPECT_EQ(texture0.refs(), 1u);
    // Removing closes the gap, so the second texture moves to index 0 and chips that pointed to
    // index 1 would no longer find it.
    EXPECT_EQ(zim.getTextureList()[0]->name, u"b");
    zim.clearTextureList();
    EXPECT_EQ(texture1.refs(), 1u);
}

// Steps of 0.5, 0.5 and 1.0 seconds, updated by 0.25 at a time.
TEST_F(ZimObjectTest, PlaysStepsInTurnAndStopsAtTheEnd) {
    addSteps(zim, {0.5f, 0.5f, 1.0f});
    zim.play();
    // update picks the step from the time before it adds dt. The second call ends at 0.5 with
    // index 0, and the third moves to step 1 and ends at 0.75.
    const uint32_t expected[] = {0, 0, 1, 1, 2, 2, 2, 2};
    for (const uint32_t index : expected) {
        zim.update(0.25f);
        EXPECT_EQ(zim.getCurrentIndex(), index);
    }
    // The time has reached the full length, yet the object still plays: the end is noticed by the
    // next update.
    EXPECT_FLOAT_EQ(zim.getCurrentTime(), 2.0f);
    zim.update(0.25f);
    EXPECT_TRUE(zim.isStop());
    EXPECT_EQ(zim.getCurrentTime(), 0.0f); // dt is not added
    EXPECT_EQ(zim.getCurrentIndex(), 0u);
}

TEST_F(ZimObjectTest, LoopingWrapsToTheFirstStep) {
    addSteps(zim, {0.5f, 0.5f, 1.0f});
    zim.setLoopPlay(true);
    zim.play();
    // Eight updates reach 2.0; the ninth wraps to 0 and then adds its 0.25.
    for (int i = 0; i < 9; ++i) {
        zim.update(0.25f);
    }
    EXPECT_FALSE(zim.isStop());
    EXPECT_EQ(zim.getCurrentIndex(), 0u);
    EXPECT_FLOAT_EQ(zim.getCurrentTime(), 0.25f);
}

TEST_F(ZimObjectTest, ALoopedRangeWrapsBackIntoTheRange) {
    addSteps(zim, {0.5f, 0.5f, 1.0f});
    zim.setLoopPlay(true);
    // The range runs from the start of step 1 to the end of step 2, both steps included: 0.5 to
    // 0.5 + 0.5 + 1.0.
    ASSERT_TRUE(zim.setPlayRangeFromAnimationData(1, 2));
    EXPECT_EQ(zim.getPlayRangeStart(), 0.5f);
    EXPECT_EQ(zim.getPlayRangeEnd(), 2.0f);
    zim.play();
    zim.setCurrentTime(2.2f);
    zim.update(0.3f);
    EXPECT_FLOAT_EQ(zim.getCurrentTime(), 1.0f); // 2.2 - 2.0 + 0.5, then + 0.3
    // The wrapped time 0.7 lies in step 1. Adding 0.3 reaches the start of step 2, but the index
    // follows only at the next update.
    EXPECT_EQ(zim.getCurrentIndex(), 1u);
}

TEST_F(ZimObjectTest, ALoopedRangeFoldsATimeSeveralPassesBeyondIt) {
    addSteps(zim, {1.0f, 1.0f, 1.0f, 1.0f});
    zim.setLoopPlay(true);
    // The range is 2 long, so 6 needs two passes to get back inside. Time 2 is exactly where step
    // 2 starts, and a start belongs to its own step.
    ASSERT_TRUE(zim.setPlayRange(1.0f, 3.0f));
    zim.play();
    zim.setCurrentTime(6.0f); // folds to 4, then setTime(2)
    zim.update(0.0f);
    EXPECT_FLOAT_EQ(zim.getCurrentTime(), 2.0f);
    EXPECT_EQ(zim.getCurrentIndex(), 2u);
}

TEST_F(ZimObjectTest, ARangeWithoutLoopStopsAtItsEnd) {
    addSteps(zim, {0.5f, 0.5f, 1.0f});
    ASSERT_TRUE(zim.setPlayRangeFromAnimationData(0, 1));
    zim.play();
    zim.update(0.6f);
    // Goes from 0.6 to 1.2, past the range end at 1.0. Only the next update compares that time
    // with the end and stops.
    zim.update(0.6f);
    EXPECT_FALSE(zim.isStop());
    zim.update(0.1f);
    EXPECT_TRUE(zim.isStop());
    EXPECT_TRUE(zim.isPlayRangeSet()); // the range stays
}

TEST_F(ZimObjectTest, SetTimeFindsTheStepContainingTheTime) {
    EXPECT_FALSE(zim.setTime(0.0f)); // no steps
    // The steps cover 0 to 0.5, nothing, and 0.5 to 1.5, each without its end, so 0.75 falls in
    // step 2, which starts at 0.5.
    addSteps(zim, {0.5f, 0.0f, 1.0f});
    EXPECT_TRUE(zim.setTime(0.75f));
    EXPECT_EQ(zim.getCurrentIndex(), 2u); // the empty step never contains a time
    EXPECT_EQ(zim.getStepStartTime(), 0.5f);
    EXPECT_EQ(zim.getCurrentTime(), 0.75f);
    // 1.5 is the total length and already outside. A refused time does not keep the old position:
    // the first pass takes 0.75 back to 0.
    for (const float outside : {-0.1f, 1.5f, 9.0f}) {
        EXPECT_FALSE(zim.setTime(outside));
        EXPECT_EQ(zim.getCurrentTime(), 0.0f);
        EXPECT_EQ(zim.getCurrentIndex(), 0u);
    }
}

TEST_F(ZimObjectTest, InvalidRangesAreRefused) {
    addSteps(zim, {0.5f, 0.5f});
    // A range must have a length, must not start below zero and must not run backwards.
    EXPECT_FALSE(zim.setPlayRange(2, 2));
    EXPECT_FALSE(zim.setPlayRange(-1, 3));
    EXPECT_FALSE(zim.setPlayRange(3, 2));
    // Two steps have indices 0 and 1, so an end index of 2 is past the list.
    EXPECT_FALSE(zim.setPlayRangeFromAnimationData(0, 2));
    EXPECT_FALSE(zim.setPlayRangeFromAnimationData(1, 0));
    EXPECT_FALSE(zim.isPlayRangeSet());
    EXPECT_FALSE(zim.applyPlayRangeDataFromIndex(0));
    EXPECT_FALSE(zim.applyPlayRangeDataFromName(u"walk"));
    EXPECT_FALSE(zim.setFPS(0));
    EXPECT_FALSE(zim.setFPS(-5));
    EXPECT_TRUE(zim.setFPS(30));
    EXPECT_EQ(zim.getFPS(), 30.0f);
}

TEST_F(ZimObjectTest, PlayPauseAndStop) {
    zim.play();
    EXPECT_TRUE(zim.isStop()); // nothing to play

    addSteps(zim, {1.0f, 1.0f, 1.0f});
    ASSERT_TRUE(zim.setPlayRangeFromAnimationData(1, 2));
    zim.play();
    // play puts the time at the range start at once, without waiting for an update.
    EXPECT_EQ(zim.getCurrentTime(), 1.0f); // starts at the range
    zim.update(0.5f);
    zim.pause();
    // A paused object ignores dt, so the time stays at 1.0 + 0.5.
    zim.update(0.5f);
    EXPECT_EQ(zim.getCurrentTime(), 1.5f);
    zim.play(); // resumes
    EXPECT_EQ(zim.getCurrentTime(), 1.5f);
    zim.update(0.25f);
    zim.play(); // while playing: back to the range start
    EXPECT_EQ(zim.getCurrentTime(), 1.0f);
    zim.stop();
    // stop goes to 0 even with a range set; the next play moves to the range start again.
    EXPECT_EQ(zim.getCurrentTime(), 0.0f);
    zim.play();
    EXPECT_EQ(zim.getCurrentTime(), 1.0f);
    EXPECT_EQ(zim.getCurrentIndex(), 1u);
}

TEST_F(ZimObjectTest, NamedRangesAreAppliedAndRecognised) {
    addSteps(zim, {0.5f, 0.5f, 1.0f});
    zim.getPlayRangeList().push_back(std::make_shared<TvZimObject::TvPlayRangeData>(0, 1, u"walk"));
    zim.getPlayRangeList().push_back(std::make_shared<TvZimObject::TvPlayRangeData>(2, 2, u"jump"));
    // The list accepts a range whose end is past the three steps. It is refused only when applied.
    zim.getPlayRangeList().push_back(std::make_shared<TvZimObject::TvPlayRangeData>(2, 5, u"broken"));
    // Having ranges in the list selects none of them.
    EXPECT_FALSE(zim.isPlayingFromPlayRangeIndex(0));
    // A range of one step: step 2 runs from 1.0 to 2.0.
    ASSERT_TRUE(zim.applyPlayRangeDataFromName(u"jump"));
    EXPECT_EQ(zim.getPlayRangeStart(), 1.0f);
    EXPECT_EQ(zim.getPlayRangeEnd(), 2.0f);
    zim.play();
    zim.stop();
    // It tests which range is selected, not the play state.
    EXPECT_TRUE(zim.isPlayingFromPlayRangeIndex(1));
    EXPECT_TRUE(zim.isPlayingFromPlayRangeName(u"jump"));
    EXPECT_FALSE(zim.isPlayingFromPlayRangeName(u"walk"));
    EXPECT_FALSE(zim.isPlayingFromPlayRangeIndex(2));
    // Past the end of the list, which must answer false and not read beyond it.
    EXPECT_FALSE(zim.isPlayingFromPlayRangeIndex(3));
    EXPECT_FALSE(zim.applyPlayRangeDataFromName(u"broken"));
    ASSERT_TRUE(zim.applyPlayRangeDataFromIndex(0));
    EXPECT_TRUE(zim.isPlayingFromPlayRangeName(u"walk"));
}

TEST_F(ZimObjectTest, AZeroLengthLoopDoesNotHang) {
    addSteps(zim, {0.0f, 0.0f});
    zim.setLoopPlay(true);
    zim.play();
    // The total length is 0, so no wrap could ever bring a time inside. The object keeps playing
    // at time 0 and dt is not added.
    zim.update(0.5f);
    zim.update(0.5f);
    EXPECT_FALSE(zim.isStop());
    EXPECT_EQ(zim.getCurrentTime(), 0.0f);
    EXPECT_EQ(zim.getStepStartTime(), 0.0f);
    EXPECT_EQ(zim.getCurrentIndex(), 0u);
}

// A time far beyond a short animation, as a restored save or a huge frame time can give, must
// not keep the update subtracting the length forever.
TEST_F(ZimObjectTest, AHugeTimeDoesNotHangALoop) {
    addSteps(zim, {0.125f, 0.125f});
    zim.setLoopPlay(true);
    zim.play();
    // Floats near 1e9 are 64 apart, so subtracting 0.25 gives the same number again and a loop
    // that only subtracts would never end.
    zim.setCurrentTime(1.0e9f);
    zim.update(0.0f);
    EXPECT_LT(zim.getCurrentTime(), 0.25f);
    zim.setCurrentTime(std::numeric_limits<float>::infinity());
    // Infinity minus any length is still infinity. The check is that the call returns, so no
    // resulting time is tested.
    zim.update(0.1f);
    // The same check for a range, which folds by its own length of 0.125.
    ASSERT_TRUE(zim.setPlayRange(0.0f, 0.125f));
    zim.setCurrentTime(1.0e9f);
    zim.update(0.0f);
    EXPECT_LT(zim.getCurrentTime(), 0.125f);
}

TEST_F(ZimObjectTest, AStepIndexPastTheListStops) {
    addSteps(zim, {1.0f});
    zim.play();
    zim.setCurrentIndex(5);
    // The index was set directly, past the single step; update must stop and not read beyond the
    // list.
    zim.update(0.1f);
    EXPECT_TRUE(zim.isStop());
}

TEST_F(ZimObjectTest, SavedStateRoundTripsWithNamedRanges) {
    addSteps(zim, {0.5f, 0.5f, 1.0f});
    zim.setFPS(30);
    zim.setLoopPlay(true);
    zim.setPlayRangeFromAnimationData(1, 2);
    zim.play();
    // play starts at 0.5, so this ends at 1.1. The next update moves to step 2, which starts at
    // 1.0, and ends at 1.2.
    zim.update(0.6f);
    zim.update(0.1f);
    zim.getPlayRangeList().push_back(std::make_shared<TvZimObject::TvPlayRangeData>(0, 1, u"歩く"));
    zim.getPlayRangeList().push_back(std::make_shared<TvZimObject::TvPlayRangeData>(2, 2, u"jump"));

    Serialization::TvSerializer out;
    zim.serialize(out);
    // fps, state, 2 times, index, 2 flags, 2 range times, count, then the ranges.
    EXPECT_EQ(out.size(), 4u * 5 + 2 + 4 * 3 + (8 + 3 * 2) + (8 + 5 * 2));

    Serialization::TvSerializer in;
    in.getBuffer() = out.getBuffer();
    // Switches from writing to reading; serialize does both, depending on this mode.
    in.setMode(false);
    TvZimObject restored;
    restored.serialize(in);
    ASSERT_FALSE(in.hasFailed());
    EXPECT_EQ(restored.getFPS(), 30.0f);
    EXPECT_EQ(restored.getPlayState(), TvZimObject::kPlaying);
    EXPECT_EQ(restored.getCurrentTime(), zim.getCurrentTime());
    EXPECT_EQ(restored.getStepStartTime(), 1.0f);
    EXPECT_EQ(restored.getCurrentIndex(), 2u);
    EXPECT_TRUE(restored.isLoopPlay());
    EXPECT_TRUE(restored.isPlayRangeSet());
    EXPECT_EQ(restored.getPlayRangeStart(), 0.5f);
    EXPECT_EQ(restored.getPlayRangeEnd(), 2.0f);
    ASSERT_EQ(restored.getPlayRangeList().size(), 2u);
    EXPECT_EQ(restored.getPlayRangeList()[0]->name, u"歩く");
    EXPECT_EQ(restored.getPlayRangeList()[1]->startIndex, 2u);
    EXPECT_EQ(restored.getPlayRangeList()[1]->endIndex, 2u);
    // Textures, chips and steps are not part of the saved state, so the owner has to fill them in
    // again before the object can play or draw.
    EXPECT_EQ(restored.getTextureCount(), 0u);
    EXPECT_TRUE(restored.getChipList().empty());
    EXPECT_TRUE(restored.getAnimationList().empty());
}

TEST_F(ZimObjectTest, ASavedRangeCountBeyondTheDataFailsTheLoad) {
    Serialization::TvSerializer out;
    zim.serialize(out);
    // With no named ranges, the last four bytes of the data are the range count.
    std::vector<uint8_t> bytes = out.getBuffer();
    bytes[bytes.size() - 4] = 0xFF; // the count, now 0xFFFFFFFF with no range after it
    bytes[bytes.size() - 1] = 0xFF;
    // One complete range: start 1, end 2 and an empty name that is just its terminator. The data
    // runs out when the second is read.
    bytes.insert(bytes.end(), {1, 0, 0, 0, 2, 0, 0, 0, 0, 0});

    Serialization::TvSerializer in;
    in.getBuffer() = bytes;
    in.setMode(false);
    TvZimObject restored;
    // The failed load must leave neither this earlier range nor the one it could read.
    restored.getPlayRangeList().push_back(std::make_shared<TvZimObject::TvPlayRangeData>());
    restored.serialize(in);
    EXPECT_TRUE(in.hasFailed());
    EXPECT_TRUE(restored.getPlayRangeList().empty());
}

class ZimDrawTest : public ZimObjectTest {
protected:
    ZimDrawTest() {
        zim.addTexture(&texture0, u"a");
        // Texture 0 and then left, top, right, bottom. Left is 32 so that the source rectangle
        // differs from one at the origin.
        zim.getChipList().push_back(std::make_shared<TvChipData>(0, 32, 0, 64, 32));
        addSteps(zim, {1.0f});
    }
    TvAnimationData& step() { return *zim.getAnimationList()[0]; }
    // Holds every draw since the fixture was made, so a test's second draw is at index 1.
    std::vector<Fake::SpriteCall> draws() const { return renderer.sprite.draws(); }
};

TEST_F(ZimDrawTest, DrawsTheChipWithTheStepsModesColourAndOffset) {
    step().setDrawOffset(3, 4);
    step().setColor(1, 0.5f, 0.25f, 1);
    step().setDiffuseBlendMode(0);
    ASSERT_TRUE(zim.drawShake(&renderer, 0, 100, 100));
    const auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].kind, Fake::SpriteCall::Kind::Draw);
    EXPECT_EQ(d[0].texture, &texture0);
    // 100 + 3 and 100 + 4 give the corner, and the 32 x 32 chip adds 32 each way: 135 and 136.
    EXPECT_EQ(d[0].dst, (TvRectangle{103, 104, 135, 136}));
    EXPECT_EQ(d[0].src, (TvRectangle{32, 0, 64, 32}));
    EXPECT_EQ(d[0].color, (Graphics::TvColor{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(d[0].textureBlend, 2);
    EXPECT_EQ(d[0].diffuseBlend, 0);
    // Uses the raw log, since draws() leaves out the flush that must directly follow the draw.
    const auto& calls = renderer.sprite.calls;
    const auto drawn = std::find_if(calls.begin(), calls.end(), [](const auto& call) {
        return call.kind == Fake::SpriteCall::Kind::Draw;
    });
    ASSERT_NE(drawn, calls.end());
    EXPECT_EQ(std::next(drawn)->kind, Fake::SpriteCall::Kind::Flush);
    EXPECT_EQ(texture0.refs(), 2u); // the draw's own reference was released
}

TEST_F(ZimDrawTest, OverridesReplaceTheStepsSettings) {
    ASSERT_TRUE(zim.drawShake(&renderer, 0, 100, 100, 3, Graphics::TvColor{0, 0, 0, 0.5f},
                              std::array<float, 2>{-10, 5}));
    // 100 - 10 = 90 and 100 + 5 = 105; the right and bottom edges are 32 further.
    EXPECT_EQ(draws()[0].dst, (TvRectangle{90, 105, 122, 137}));
    EXPECT_EQ(draws()[0].color, (Graphics::TvColor{0, 0, 0, 0.5f}));
    EXPECT_EQ(draws()[0].textureBlend, 3);
}

// The step's look is set before its draw, whatever an earlier drawing left, and stays set after
// it: a script drawing next inherits it.
TEST_F(ZimDrawTest, TheStepsLookIsSetBeforeItsDrawAndStaysSet) {
    // Written straight into the fields, so these leave no log entries and draws() reports only a
    // colour set by drawShake itself.
    renderer.sprite.textureBlend = 4;
    renderer.sprite.diffuseBlend = 0;
    renderer.sprite.color = Graphics::TvColor{0.2f, 0.4f, 0.6f, 0.8f};
    step().setColor(1, 0, 0, 1);
    ASSERT_TRUE(zim.drawShake(&renderer, 0, 100, 100, 3));
    EXPECT_EQ(draws()[0].color, (Graphics::TvColor{1, 0, 0, 1}));
    EXPECT_EQ(draws()[0].textureBlend, 3);
    EXPECT_EQ(draws()[0].diffuseBlend, step().diffuseBlendMode);
    EXPECT_EQ(renderer.sprite.textureBlend, 3);
    EXPECT_EQ(renderer.sprite.diffuseBlend, step().diffuseBlendMode);
    EXPECT_EQ(renderer.sprite.color, (Graphics::TvColor{1, 0, 0, 1}));
}

TEST_F(ZimDrawTest, ScaleIsAboutTheCentreAndRotationUsesTheRotatedDraw) {
    step().setDrawScale(2, 2);
    ASSERT_TRUE(zim.drawShake(&renderer, 0, 100, 100));
    // The unscaled chip spans 100 to 132 with its centre at 116. Doubled to 64, it reaches 32 to
    // each side: 84 to 148.
    EXPECT_EQ(draws()[0].dst, (TvRectangle{84, 84, 148, 148}));
    step().setDrawRotationZ(0.5f);
    ASSERT_TRUE(zim.drawShake(&renderer, 0, 100, 100));
    EXPECT_EQ(draws()[1].kind, Fake::SpriteCall::Kind::DrawRotated);
    EXPECT_EQ(draws()[1].angle, 0.5f);
}

TEST_F(ZimDrawTest, FailsForMissingStepsChipsAndTexturesAndFailedDraws) {
    EXPECT_FALSE(zim.drawShake(&renderer, 1, 0, 0));
    step().chipIndex = 1; // beyond the chip list: nothing is read past it
    EXPECT_FALSE(zim.drawShake(&renderer, 0, 0, 0));
    step().chipIndex = 0;
    zim.getChipList()[0]->textureIndex = 4;
    EXPECT_FALSE(zim.drawShake(&renderer, 0, 0, 0));
    // Made valid again, so that the last failure can only come from the draw's result.
    zim.getChipList()[0]->textureIndex = 0;
    renderer.sprite.drawResult = Graphics::kTvDeviceLost;
    EXPECT_FALSE(zim.drawShake(&renderer, 0, 0, 0));
}

TEST_F(ZimDrawTest, DrawShowsTheCurrentStepUnlessStopped) {
    zim.draw(&renderer, 0, 0);
    EXPECT_TRUE(draws().empty());
    zim.play();
    // Paused is not stopped: the current step still shows.
    zim.pause();
    zim.draw(&renderer, 0, 0);
    EXPECT_EQ(draws().size(), 1u);
}

} // namespace
