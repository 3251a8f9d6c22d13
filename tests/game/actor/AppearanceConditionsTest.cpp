// The hallucination and the scapegoat: the looks they give actors over the turn order, the
// motion each re-skin keeps, and how they meet the lollop.
#include "engine/sprite/ZimObject.h"
#include "engine/system/Text.h"
#include "game/actor/condition/LollopCondition.h"
#include "game/actor/condition/ScapegoatCondition.h"
#include "game/actor/condition/TripCondition.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/game/turns/ProbeTables.h"

#include <gtest/gtest.h>

namespace Fenmoor::Actor::Condition::Test {
namespace {

using Lines = std::vector<std::string>;

// A real player (its trip condition is its own) with the directory "Test/Player/", and three
// enemies in the turn order after it: A plain, B a lollop, C a scapegoat (as their own
// condition tests answer). Every directory's set-up script notes its look.
class AppearanceConditions : public ConditionFixture {
protected:
    // The enemies are placed after the player, so the turn order runs P, A, B, C, and the expected
    // notes follow it. The notes are cleared last, so each test starts from an empty list and sees
    // only the looks it causes itself.
    AppearanceConditions() {
        kit.scripts().add(CLollopCondition::kLollopDirectory + std::u16string(u"setup.lua"),
                          lookScript("lollop"));
        player = realPlayer({1, 1}, "\n");
        kit.scripts().add(u"Test/Player/setup.lua", lookScript("player"));
        probes.name(player.get(), "P");
        a = enemy({2, 2}, "A");
        b = enemy({3, 2}, "B");
        // B answers as a lollop from the fake's own set; nothing is added to its condition
        // controller. C's 17 below is given the same way.
        b->conditions.insert(21);
        c = enemy({4, 2}, "C");
        c->conditions.insert(17);
        // The overlay needs a range of that name, or the trip would have nothing to play when it
        // begins.
        giveRanges(*player->getConditionAnimation(), {u"Confusion", u"Trip"});
        probes.notes.clear();
    }

    // The directory comes from the name, so "A" reads its set-up from "Test/A/". All enemies share
    // the look "own", and the actor's name in the note tells them apart, as in "own,A".
    std::shared_ptr<CFakeActor> enemy(Dungeon::CPoint at, const std::string& name) {
        auto actor = actorAt(at);
        actor->dataDirectory = u"Test/" + Tavrin::Utility::widen(name) + u"/";
        kit.scripts().add(actor->dataDirectory + u"setup.lua", lookScript("own"));
        probes.name(actor.get(), name);
        return actor;
    }
    CConditionController& playerConditions() { return player->getConditionController(); }

    Fenmoor::Test::ScopedProbeTables probes;
    Fenmoor::Test::ScriptErrorRecorder errors;
    std::shared_ptr<CPlayer> player;
    std::shared_ptr<CFakeActor> a;
    std::shared_ptr<CFakeActor> b;
    std::shared_ptr<CFakeActor> c;
};

TEST_F(AppearanceConditions, TripShowsEveryoneButLollopsAsTheCreatureAndItsEndGivesAScapegoatThePlayersLook) {
    ASSERT_TRUE(playerConditions().addCondition(6, 0));
    EXPECT_EQ(probes.calls(), (Lines{"lollop,A", "lollop,C"}));
    // The condition was added with 0 turns, yet the saved count is 20: zero gives the default
    // length.
    EXPECT_EQ(savedTurns(*playerConditions().getCondition(6)), 20);
    const Tavrin::PellowLib::TvZimObject& overlay = *player->getConditionAnimation();
    EXPECT_TRUE(overlay.isPlayingFromPlayRangeName(u"Trip"));
    EXPECT_TRUE(overlay.isLoopPlay());

    probes.notes.clear();
    ASSERT_TRUE(playerConditions().removeCondition(6));
    // The end goes through the same actors but picks each look anew: A returns to its own
    // directory, C takes the player's as a scapegoat, and B is passed over again.
    EXPECT_EQ(probes.calls(), (Lines{"own,A", "player,C"}));
    EXPECT_TRUE(overlay.isStop());
    EXPECT_TRUE(errors.errors().empty());
}

TEST_F(AppearanceConditions, TripRefusesANonPlayerAndAnImmunePlayer) {
    EXPECT_FALSE(a->getConditionController().addCondition(6, 0));
    // The same call succeeds on this player in the other tests, so the refusal comes from this bit
    // alone.
    player->getActorStatus().setStabilityState(kImmuneBit);
    EXPECT_FALSE(playerConditions().addCondition(6, 0));
    EXPECT_TRUE(probes.calls().empty());
}

// Each re-skin plays the motion the actor was playing again, with its flags, and leaves its
// motion lock as it was (here set, which would have refused the motion).
TEST_F(AppearanceConditions, AReskinKeepsTheMotionFlagsAndLock) {
    Tavrin::PellowLib::TvZimObject& hand = *a->getHandAnimation();
    giveRanges(hand, {u"Wait", u"Walk_2"});
    // The direction picks the range: "Walk" facing 2 plays "Walk_2", while the motion block keeps
    // the bare name "Walk".
    a->getActorStatus().setDirection(2);
    a->playMotion(u"Walk", false, true, true);
    a->setMotionLock(true);
    // This moves only the hand's animation and leaves the actor's record of its motion at "Walk".
    // The checks after it can then pass only if the re-skin played the recorded motion again. It
    // has to run before each re-skin, or a result left by the last one would pass.
    const auto disturb = [&hand] {
        hand.applyPlayRangeDataFromName(u"Wait");
        hand.setLoopPlay(false);
    };
    const auto expectWalking = [&](const char* when) {
        EXPECT_TRUE(hand.isPlayingFromPlayRangeName(u"Walk_2")) << when;
        EXPECT_TRUE(hand.isLoopPlay()) << when;
        EXPECT_TRUE(a->isMotionLock()) << when;
        EXPECT_EQ(a->getMotionBlock().name.str(), u"Walk") << when;
    };

    disturb();
    ASSERT_TRUE(playerConditions().addCondition(6, 0));
    expectWalking("trip begins");
    disturb();
    ASSERT_TRUE(playerConditions().removeCondition(6));
    expectWalking("trip ends");
    disturb();
    ASSERT_TRUE(a->getConditionController().addCondition(17, 0));
    expectWalking("scapegoat begins");
    // The notes are not cleared between the steps, so the list holds all three re-skins: two looks
    // when the trip begins, two when it ends, and one for the scapegoat.
    EXPECT_EQ(probes.calls(), (Lines{"lollop,A", "lollop,C", "own,A", "player,C", "player,A"}));
}

TEST_F(AppearanceConditions, AnActorArrivingDuringTheHallucinationIsSeenAsTheCreature) {
    const auto arriving = enemy({5, 2}, "D");
    arriving->getConditionController().onArrival();
    EXPECT_TRUE(probes.calls().empty()) << "no hallucination";

    ASSERT_TRUE(playerConditions().addCondition(6, 0));
    // D already stands in the turn order, so the start of the trip gives it the creature's look
    // too. That note is dropped to leave only those of the arrival.
    probes.notes.clear();
    // No motion is replayed on arrival, and a lollop is not asked about.
    Tavrin::PellowLib::TvZimObject& hand = *arriving->getHandAnimation();
    giveRanges(hand, {u"Wait", u"Walk_0"});
    arriving->playMotion(u"Walk", false, true, true);
    // The hand is set to a range other than the recorded motion. A replay would bring back
    // "Walk_0", so finding "Wait" at the end shows there was none.
    hand.applyPlayRangeDataFromName(u"Wait");
    arriving->conditions.insert(21);
    arriving->getConditionController().onArrival();
    player->getConditionController().onArrival();
    EXPECT_EQ(probes.calls(), (Lines{"lollop,D"}));
    EXPECT_TRUE(hand.isPlayingFromPlayRangeName(u"Wait"));
}

TEST_F(AppearanceConditions, AFloorChangeStopsTheOverlayAtOnceAndTheNextStartOfTurnEndsTheHallucination) {
    ASSERT_TRUE(playerConditions().addCondition(6, 5));
    probes.notes.clear();
    playerConditions().onChangeFloor();
    EXPECT_TRUE(player->getConditionAnimation()->isStop());
    EXPECT_TRUE(playerConditions().isCondition(6)) << "still hallucinating";
    EXPECT_TRUE(probes.calls().empty());

    // Five turns were given, so a single start of turn would not use them up; the floor change
    // before it is what ends the trip here. The looks are restored only now, not at the floor
    // change.
    playerConditions().onEnterTurn();
    EXPECT_FALSE(playerConditions().isCondition(6));
    EXPECT_EQ(probes.calls(), (Lines{"own,A", "player,C"}));
}

TEST_F(AppearanceConditions, ANonPlayerLoadedDuringTheHallucinationIsSeenAsTheCreature) {
    // Saved before any condition was added, so the creature's look after loading comes from the
    // player's state and not from the block.
    const std::vector<uint8_t> block = saveBlock(a->getConditionController());
    ASSERT_TRUE(playerConditions().addCondition(6, 0));
    const std::vector<uint8_t> playerBlock = saveBlock(playerConditions());
    probes.notes.clear();

    ASSERT_TRUE(loadBlock(a->getConditionController(), block));
    EXPECT_EQ(probes.calls(), (Lines{"lollop,A"}));
    probes.notes.clear();
    ASSERT_TRUE(loadBlock(playerConditions(), playerBlock));
    EXPECT_TRUE(probes.calls().empty()) << "the player never looks like one";
    EXPECT_TRUE(playerConditions().isCondition(6));
}

TEST_F(AppearanceConditions, AScapegoatLooksLikeThePlayerUnlessThePlayerHallucinates) {
    CConditionController& conditions = a->getConditionController();
    ASSERT_TRUE(conditions.addCondition(17, 0));
    EXPECT_EQ(savedTurns(*conditions.getCondition(17)), 20);
    ASSERT_TRUE(conditions.removeCondition(17));
    EXPECT_EQ(probes.calls(), (Lines{"player,A", "own,A"}));

    // Begun during the hallucination it keeps the creature's look; the end of the
    // hallucination gives it the player's.
    ASSERT_TRUE(playerConditions().addCondition(6, 0));
    probes.notes.clear();
    ASSERT_TRUE(conditions.addCondition(17, 0));
    // The fake answers from its own set, which the controller does not fill, so 17 is entered by
    // hand for the end of the trip to find a scapegoat.
    a->conditions.insert(17);
    EXPECT_TRUE(probes.calls().empty());
    ASSERT_TRUE(playerConditions().removeCondition(6));
    EXPECT_EQ(probes.calls(), (Lines{"player,A", "player,C"}));
}

TEST_F(AppearanceConditions, ADeadScapegoatCannotBeEnded) {
    CConditionController& conditions = a->getConditionController();
    ASSERT_TRUE(conditions.addCondition(17, 0));
    a->alive = false;
    probes.notes.clear();
    EXPECT_FALSE(conditions.removeCondition(17));
    conditions.onChangeFloor();
    EXPECT_TRUE(conditions.isCondition(17));
    EXPECT_TRUE(probes.calls().empty());

    // Only the alive flag differs from the attempt above, and now the same floor change ends the
    // condition and restores A's own look.
    a->alive = true;
    conditions.onChangeFloor();
    EXPECT_FALSE(conditions.isCondition(17));
    EXPECT_EQ(probes.calls(), (Lines{"own,A"}));
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
