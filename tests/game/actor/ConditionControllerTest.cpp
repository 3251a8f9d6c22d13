/*
 * Checks the controller that holds an actor's 37 conditions: its save block byte by byte, adding,
 * removing and counting down, names, harmfulness, leave to act, and the random shake-off at the
 * end of a turn. Conditions are addressed by type number, which is also their place in the table
 * and in the save block. Most tests build a controller on a fake enemy, add conditions by number,
 * drive it through the turn and floor calls, then ask it what is still active. Saving and loading
 * go through the small helpers at the top, which also serve to show that a call changed nothing.
 */
#include "game/actor/condition/ConditionController.h"
#include "engine/serialization/Serializer.h"
#include "engine/system/XorshiftRandomGenerator.h"
#include "engine/thread/Singleton.h"
#include "game/actor/condition/ArmorCondition.h"
#include "game/actor/condition/DefaultCondition.h"
#include "game/actor/condition/FlaccidCondition.h"
#include "game/actor/condition/SlowCondition.h"
#include "game/actor/condition/StarvationCondition.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/TurnController.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Fenmoor::Actor::Condition::Test {
namespace {

using Fenmoor::Test::CFakeActor;
using Fenmoor::Test::CFloorKit;
using Bytes = std::vector<uint8_t>;

// The raw bytes in the machine's own order, with no rounding or text form, so that a comparison
// with the save block is exact.
Bytes f32(float value) {
    Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}
Bytes u8(uint8_t value) {
    return {value};
}
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Writes the controller into a new buffer. This is not a pure read: saving makes the default
// condition forget its room, so a controller may behave differently afterwards.
Bytes save(CConditionController& controller) {
    Tavrin::Serialization::TvSerializer writer;
    writer.setMode(true);
    controller.serialize(writer);
    return writer.getBuffer();
}

// Loads the bytes into the controller; false when the serializer failed.
bool load(CConditionController& controller, const Bytes& bytes) {
    Tavrin::Serialization::TvSerializer reader;
    reader.getBuffer() = bytes;
    reader.setMode(false);
    controller.serialize(reader);
    // Bytes left over count as a failure too, so a reader that takes fewer fields than the writer
    // put out is caught even though it never ran dry.
    return !reader.hasFailed() && reader.remaining() == 0;
}

// A fresh block, written out class by class: after the controller's one byte, each condition's
// `enableAction` 1 and `active` 0, then its own fields with their construction values.
Bytes freshBlockImage(int32_t ownerForce, int32_t ownerMaxForce) {
    const Bytes turns = i32(0);
    // The position in this list is the condition's type number, so entries must stay in order and
    // an empty one must stay for a condition with no fields of its own. Moving one shifts all the
    // bytes after it.
    const std::vector<Bytes> fields = {
        join({u8(0), i32(0)}), // 0 default: room check flag, no turn events
        turns,
        turns,                // 1 confusion, 2 drunken
        join({turns, u8(0)}), // 3 quick: double-turn flag
        join({turns, u8(1)}), // 4 slow: acts this turn
        turns,
        turns,
        turns,                                     // 5 blind, 6 trip, 7 sleep
        {},                                        // 8 kotatsu
        join({f32(0), f32(10.0f), i32(0), u8(0)}), // 9 starvation
        turns,                                     // 10 freeze
        join({u8(0), u8(0), turns}),               // 11 dozing
        turns,
        turns,                 // 12 stealth, 13 sheltered
        join({turns, f32(0)}), // 14 strong
        turns,
        turns,
        turns,
        turns,
        turns,                                              // 15 .. 19
        join({turns, i32(ownerForce), i32(ownerMaxForce)}), // 20 flaccid
        turns,
        turns,
        turns,
        turns,                         // 21 .. 24
        join({turns, i32(0), i32(0)}), // 25 scarlet
        turns,                         // 26 heavy drinker
        join({turns, f32(0)}),         // 27 taboo
        turns,                         // 28 melancholic
        join({turns, f32(0)}),         // 29 dread-naught
        join({turns, i32(0)}),         // 30 armor: durability
        turns,                         // 31 stealth ex
        join({turns, f32(0)}),         // 32 neurotoxin
        turns,
        turns,
        turns,
        turns, // 33 .. 36
    };
    Bytes image = {1};
    for (const Bytes& own : fields) {
        // These two base bytes are written even for a type with no fields, so type 8 still takes
        // two bytes.
        image.insert(image.end(), {1, 0});
        image.insert(image.end(), own.begin(), own.end());
    }
    return image;
}

// A one-row floor with a fake enemy as the owner of the controllers. The releaser stands first so
// that it is destroyed last, after the kit.
class Conditions : public ::testing::Test {
protected:
    ReleasesGameManager releaser;
    CFloorKit kit{std::vector<std::string>{"....."}};
    std::shared_ptr<CFakeActor> owner = kit.makeActor(CActor::ActorType_Enemy);
};

TEST_F(Conditions, AFreshBlockIsTheGoldenImage) {
    // The force must be set before the controller is built, because the flaccid condition takes
    // its two values from the owner at construction. They come back as 7 and 12 in entry 20.
    owner->getActorStatus().setMaxForce(12);
    owner->getActorStatus().setForce(7);
    CConditionController controller(owner.get());
    const Bytes bytes = save(controller);
    // One controller byte, 37 times two base bytes, and 194 bytes of own fields: 1 + 74 + 194 =
    // 269.
    EXPECT_EQ(bytes.size(), 269u);
    EXPECT_EQ(bytes, freshBlockImage(7, 12));
    // Each slot must hold the condition of its own number, since lookups and the save block both
    // go by that number.
    for (int32_t type = 0; type < CConditionController::kConditionCount; ++type) {
        EXPECT_EQ(controller.getCondition(type)->getType(), type);
    }
}

TEST_F(Conditions, StateAndTwoTurnEventsComeBackFromTheSavedBlock) {
    CConditionController saved(owner.get());
    auto* defaults = saved.getCondition<CDefaultCondition>();
    const auto target = kit.makeActor();
    // With the turn count at 12, the two delays below give events due on turns 12 and 15. One has
    // no target and one has, so both forms pass through the block.
    kit.dungeon().getTurnController()->setTurnCount(12);
    defaults->addTurnEvent(u"Script/A.lua", 0, nullptr);
    defaults->addTurnEvent(u"Script/ロ.lua", 3, target.get());
    ASSERT_TRUE(saved.addCondition(1, 3));
    ASSERT_TRUE(saved.addCondition(30, 0));
    ASSERT_TRUE(saved.addCondition(11, 0));
    // The answer is dropped. The call comes before the save so that the state it leaves in the
    // controller is in the bytes, and the loaded controller is expected to forbid acting.
    saved.isEnableAction();
    const Bytes bytes = save(saved);

    CConditionController loaded(kit.makeActor().get());
    ASSERT_TRUE(load(loaded, bytes));
    // Saving the loaded controller again compares every stored field at once, including those with
    // no check of their own below.
    EXPECT_EQ(save(loaded), bytes);
    const auto& events = loaded.getCondition<CDefaultCondition>()->getTurnEvents();
    ASSERT_EQ(events.size(), 2u);
    // The events are compared by value, through the pointers: the loaded list holds objects of its
    // own.
    EXPECT_EQ(*events[0], *defaults->getTurnEvents()[0]);
    EXPECT_EQ(*events[1], *defaults->getTurnEvents()[1]);
    EXPECT_TRUE(loaded.isCondition(1));
    EXPECT_EQ(loaded.getCondition<CArmorCondition>()->getDurability(), 5);
    EXPECT_FALSE(loaded.getAllEnableAction());
}

TEST_F(Conditions, AShortOrDamagedBlockFailsTheLoad) {
    CConditionController saved(owner.get());
    saved.getCondition<CDefaultCondition>()->addTurnEvent(u"Script/A.lua", 0, nullptr);
    const Bytes bytes = save(saved);
    CConditionController loaded(owner.get());
    // One byte short fails only at the very last field, while the cut at 100 bytes falls in the
    // middle of the table.
    EXPECT_FALSE(load(loaded, Bytes(bytes.begin(), bytes.end() - 1)));
    EXPECT_FALSE(load(loaded, Bytes(bytes.begin(), bytes.begin() + 100)));
    // A turn-event count far beyond the bytes is refused before anything is sized from it.
    Bytes huge = freshBlockImage(1, 8);
    const Bytes count = i32(0x7FFFFFFF);
    // The count starts at offset 4, after the controller's byte, the default condition's two base
    // bytes and its room check flag.
    std::copy(count.begin(), count.end(), huge.begin() + 4);
    EXPECT_FALSE(load(loaded, huge));
    EXPECT_TRUE(loaded.getCondition<CDefaultCondition>()->getTurnEvents().empty());
}

TEST_F(Conditions, AddAndRemoveFollowTheCountingConventions) {
    CConditionController controller(owner.get());
    EXPECT_TRUE(controller.addCondition(5, 3));
    // True here means that the condition is in force, not that it was begun. Had the 9 been taken,
    // the condition would still be active at the fourth start of turn below.
    EXPECT_TRUE(controller.addCondition(5, 9)); // already active: not renewed
    // The count is checked after each start of turn, so an end that comes one turn early is caught
    // as well as one that comes late.
    for (int turn = 1; turn <= 3; ++turn) {
        controller.onEnterTurn();
        EXPECT_TRUE(controller.isCondition(5)) << "start of turn " << turn;
    }
    controller.onEnterTurn();
    EXPECT_FALSE(controller.isCondition(5)) << "begun with 3 turns, ends at the 4th start of turn";

    EXPECT_TRUE(controller.removeCondition(5)); // inactive: true, nothing to end
    EXPECT_TRUE(controller.addCondition(2, 0)); // an enemy's drunkenness has no limit
    for (int turn = 0; turn < 50; ++turn) {
        controller.onEnterTurn();
    }
    EXPECT_TRUE(controller.isCondition(2));
    EXPECT_TRUE(controller.removeCondition(2));
    EXPECT_FALSE(controller.isCondition(2));

    // A refusal is told by false, unlike the already active case above, which answers true.
    EXPECT_FALSE(controller.addCondition(8, 5)) << "kotatsu never takes hold";
    // Bit 4 makes the owner immune. It stops type 1, which counts as harmful, but not type 3,
    // which does not.
    owner->getActorStatus().setStabilityState(1u << 4);
    EXPECT_FALSE(controller.addCondition(1, 0)) << "an immune owner";
    EXPECT_TRUE(controller.addCondition(3, 0)) << "quick is not refused";
}

TEST_F(Conditions, ATypeOutsideTheTableAnswersFalseAndChangesNothing) {
    CConditionController controller(owner.get());
    const Bytes before = save(controller);
    // One number below the table, the first one past its end (the last type is 36), and one far
    // beyond.
    for (int32_t type : {-1, 37, 1000}) {
        EXPECT_FALSE(controller.addCondition(type, 3));
        EXPECT_FALSE(controller.removeCondition(type));
        EXPECT_FALSE(controller.isCondition(type));
        EXPECT_FALSE(controller.isBadCondition(type));
        EXPECT_EQ(controller.getCondition(type), nullptr);
    }
    // Comparing whole blocks shows that no condition was touched, whichever one a wrong index
    // might have hit.
    EXPECT_EQ(save(controller), before);
}

TEST_F(Conditions, TheNameIsThatOfTheFirstNamedActiveCondition) {
    CConditionController controller(owner.get());
    EXPECT_EQ(controller.getName(), nullptr);
    // These four are active yet have no name, so the search must pass over them and still answer
    // null when nothing else is active.
    for (int32_t unnamed : {9, 11, 13, 27}) {
        ASSERT_TRUE(controller.addCondition(unnamed, 0)) << unnamed;
    }
    EXPECT_EQ(controller.getName(), nullptr);
    // Sleep is added before confusion, yet confusion is named first: the order is that of the type
    // numbers, 1 before 7, not that of adding. Once 1 is removed, the name falls to 7.
    ASSERT_TRUE(controller.addCondition(7, 0));
    ASSERT_TRUE(controller.addCondition(1, 0));
    EXPECT_EQ(std::u16string(controller.getName()), u"混乱");
    controller.removeCondition(1);
    EXPECT_EQ(std::u16string(controller.getName()), u"睡眠");
}

TEST_F(Conditions, ConstructionValuesComeFromTheOwner) {
    CConditionController controller(owner.get());
    EXPECT_TRUE(controller.getCondition<CSlowCondition>()->isActThisTurn());
    EXPECT_FLOAT_EQ(controller.getCondition<CStarvationCondition>()->getHungerTimer(), 10.0f);
    // No force is set in this test, so 1 and 8 are what the fake actor starts with.
    EXPECT_EQ(controller.getCondition<CFlaccidCondition>()->getForce(), 1);
    EXPECT_EQ(controller.getCondition<CFlaccidCondition>()->getMaxForce(), 8);
    // Indexed by type number. Immunity and the shake-off at the end of a turn are tested on types
    // that this table marks as harmful, so a changed entry alters more than one rule.
    const bool harmful[37] = {false, true,  true,  false, true,  true,  true,  true, true,  false,
                              true,  true,  false, false, false, false, true,  true, false, true,
                              true,  true,  true,  false, true,  false, false, true, true,  false,
                              false, false, true,  false, true,  true,  true};
    for (int32_t type = 0; type < 37; ++type) {
        EXPECT_EQ(controller.isBadCondition(type), harmful[type]) << type;
    }
}

TEST_F(Conditions, ActingIsForbiddenWhileAnyConditionForbidsIt) {
    CConditionController controller(owner.get());
    controller.onEnterTurn();
    EXPECT_TRUE(controller.getAllEnableAction());
    // Five turns are enough for the freeze to outlast the start of turn below, so the refusal
    // there comes from a condition that is still active.
    ASSERT_TRUE(controller.addCondition(10, 5)); // frozen
    EXPECT_FALSE(controller.isEnableAction());
    controller.onEnterTurn();
    EXPECT_FALSE(controller.getAllEnableAction());
    controller.removeCondition(10);
    EXPECT_TRUE(controller.isEnableAction());
    // With no condition forbidding it any more, acting can still be forbidden by hand.
    controller.setEnableAction(false);
    EXPECT_FALSE(controller.isEnableAction());
}

// Uses the game's real generator and a twin with the same seed. If both give the same next number,
// the controller took exactly as many draws as the test took from the twin.
TEST_F(Conditions, BossesShakeOffEachHarmfulConditionOnItsOwnDraw) {
    CGameManager& game = *CGameManager::getInstance();
    // The step that supplies the game's generator must run before the generator is fetched, and it
    // is undone at the end of the test.
    CStartupStep seeding = game.getCoreStep(CGameManager::CoreStep::Random);
    ASSERT_TRUE(seeding.run());
    Tavrin::Random::ITavrinRandomGenerator& random = *game.getRandomGenerator();
    // A seed whose first draw keeps a condition (above 50) and whose second ends one.
    uint32_t seed = 1;
    // Each seed is tried on a new probe, so the two draws tested are the first two that the
    // controller will get from that seed.
    for (;; ++seed) {
        Tavrin::Random::TvXorshiftRandomGenerator probe;
        probe.setSeed(seed);
        const float first = probe.getRangeReal(0.0f, 100.0f);
        if (first > 50.0f && probe.getRangeReal(0.0f, 100.0f) <= 50.0f) {
            break;
        }
    }
    Tavrin::Random::TvXorshiftRandomGenerator expected;
    expected.setSeed(seed);
    random.setSeed(seed);

    CConditionController controller(owner.get());
    ASSERT_TRUE(controller.addCondition(1, 0));
    ASSERT_TRUE(controller.addCondition(5, 0));
    ASSERT_TRUE(controller.addCondition(3, 0)); // not harmful: never drawn for
    controller.onExitTurn();
    EXPECT_EQ(random.get(), expected.get()) << "an ordinary actor draws nothing";

    // Both generators are seeded again because the comparison above took a number from each.
    random.setSeed(seed);
    expected.setSeed(seed);
    owner->getActorStatus().setCategory(1u << 14);
    controller.onExitTurn();
    // The twin skips two numbers, one for type 1 and one for type 5. The first is above 50 and
    // keeps type 1, the second is 50 or less and ends type 5.
    expected.get();
    expected.get();
    EXPECT_EQ(random.get(), expected.get()) << "one draw per active harmful condition";
    EXPECT_TRUE(controller.isCondition(1));
    EXPECT_FALSE(controller.isCondition(5));
    EXPECT_TRUE(controller.isCondition(3));
    seeding.undo();
}

TEST_F(Conditions, AShakeOffEndsAHarmfulConditionOnADrawOfFiftyOrLess) {
    CConditionController controller(owner.get());
    ASSERT_TRUE(controller.addCondition(1, 0));
    ASSERT_TRUE(controller.addCondition(5, 0));
    ASSERT_TRUE(controller.addCondition(3, 0));   // not harmful
    // 0x80000000 is half of 2^32, so it lands on the middle of 0 to 100. The extra 0x200 adds 512
    // / 2^32 * 100, about 0.000012. A step of 1 would be lost in a float, whose values near 2^31
    // lie 256 apart.
    kit.scriptRandom({0x80000000u, 0x80000200u}); // exactly 50.0, then just above
    controller.onExitTurn();
    EXPECT_EQ(kit.randomDrawCount(), 0u) << "neither category bit 9 nor 14: no draw";
    owner->getActorStatus().setCategory(1u << 9);
    controller.onExitTurn();
    EXPECT_EQ(kit.randomDrawCount(), 2u) << "one draw per active harmful condition";
    EXPECT_FALSE(controller.isCondition(1)) << "50.0 is not above one half";
    EXPECT_TRUE(controller.isCondition(5));
    EXPECT_TRUE(controller.isCondition(3));
}

// Being removed from the floor leaves the conditions as they are, while a floor change ends
// confusion and clears the turn events but keeps starvation.
TEST_F(Conditions, EventsReachTheConditionsButNotTheRemoval) {
    CConditionController controller(owner.get());
    ASSERT_TRUE(controller.addCondition(1, 0));
    ASSERT_TRUE(controller.addCondition(9, 0));
    controller.getCondition<CDefaultCondition>()->addTurnEvent(u"Script/A.lua", 0, nullptr);
    controller.onRemove();
    EXPECT_TRUE(controller.isCondition(1));
    controller.onChangeFloor();
    EXPECT_FALSE(controller.isCondition(1));
    EXPECT_TRUE(controller.isCondition(9)) << "starvation outlasts the stairs";
    EXPECT_TRUE(controller.getCondition<CDefaultCondition>()->getTurnEvents().empty());
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
