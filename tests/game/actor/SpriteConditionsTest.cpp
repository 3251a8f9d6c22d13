// The killing aura and the shelter: their pictures, what the shelter does to its owner, and
// both shown again after a load.
#include "game/actor/condition/KillingCondition.h"
#include "game/actor/condition/ShelteredCondition.h"
#include "tests/game/actor/ConditionPictures.h"

#include <gtest/gtest.h>

namespace Fenmoor::Actor::Condition::Test {
namespace {

// Exercises two conditions that bring a picture of their own, from the start of the condition
// through drawing to its end, and again after a load. Pictures are mounted first, because adding
// or loading an active condition is what fetches them; helpers then count what draw puts out. The
// aura plays without touching its owner's sprites in these tests, while the shelter also stops the
// owner's animations, locks its motion and withholds acting, and has to undo all of that when
// damage ends it. Parameterised tests repeat the start with a missing and an undecodable picture.
constexpr int32_t kKillingType = CKillingCondition::kType;
constexpr int32_t kSheltered = CShelteredCondition::kType;

class SpriteConditions : public PictureConditions {
protected:
    CKillingCondition& killingOf(CActor& actor) {
        return *actor.getConditionController().getCondition<CKillingCondition>();
    }
    CShelteredCondition& shelterOf(CActor& actor) {
        return *actor.getConditionController().getCondition<CShelteredCondition>();
    }
    // The owner's body, weapon and shield animations with one step each, playing.
    void givePlayingSprites(CActor& actor) {
        // The list holds the addresses of the actor's own animation pointers, so no pointer is
        // copied and two dereferences lead to the animation.
        for (const auto* animation :
             {&actor.getAnimation(), &actor.getWeaponAnimation(), &actor.getShieldAnimation()}) {
            giveRanges(**animation, {u"Walk"});
            (*animation)->play();
            // The tests read a stopped animation as the shelter's doing, which holds only if it
            // was running before. A failed assertion leaves this helper but not the test that
            // called it.
            ASSERT_FALSE((*animation)->isStop());
        }
    }
    // A hit whose damage parameter names the condition type, then the owner's damage event.
    void hitWithCondition(CActor& owner, int32_t conditionType) {
        // onDamage takes no argument, so the kind of hit reaches the conditions through the
        // owner's damage parameter, which has to be filled in first.
        owner.getDamageCalculate().getDamageParam().conditionType = conditionType;
        owner.getConditionController().onDamage();
    }
};

// --- the killing aura ---

TEST_F(SpriteConditions, TheAuraIsCutIntoSixtyLoopingStepsTintedAndScaledAndPlaysWhileInForce) {
    // The picture has to be mounted before the condition is added, since the start of the
    // condition loads it.
    mountPictures({CKillingCondition::kAuraTexturePath}, Picture::Present);
    const auto owner = actorAt({2, 2});
    ASSERT_TRUE(owner->getConditionController().addCondition(kKillingType, 0));
    const auto& aura = *killingOf(*owner).getAura();
    ASSERT_EQ(aura.getTextureCount(), 1u);
    // The sheet gives 64 steps although 60 are played; the loop below checks the tint, scale and
    // offset on the spare ones too.
    ASSERT_EQ(aura.getAnimationList().size(), 64u);
    for (const auto& step : aura.getAnimationList()) {
        EXPECT_EQ(step->drawOffsetX, 0.0f);
        EXPECT_EQ(step->drawOffsetY, -50.0f);
        EXPECT_EQ(step->color.a, 0.7f);
        EXPECT_EQ(step->color.r, 1.0f);
        EXPECT_EQ(step->drawScaleX, 3.0f);
        EXPECT_EQ(step->drawScaleY, 3.0f);
        EXPECT_FLOAT_EQ(step->timeLength, 1.0f / 60.0f);
    }
    // Step 60 is the first outside the play range, so steps 0 to 59 loop, which at a sixtieth of a
    // second each takes one second.
    EXPECT_FLOAT_EQ(aura.getPlayRangeEnd(), aura.getStepStart(60));
    EXPECT_TRUE(aura.isLoopPlay());
    EXPECT_FALSE(aura.isStop());
    EXPECT_TRUE(drawsOnceAt(8250000, [&] { killingOf(*owner).draw(); }));
    // Drawing must leave the step's scale as it was cut. A change left behind here would add up
    // from one drawing to the next.
    EXPECT_EQ(aura.getAnimationList()[aura.getCurrentIndex()]->drawScaleX, 3.0f) << "no scale pair";

    // Begun with 0 it lasts until the owner's next start of turn and ends at the one after.
    owner->getConditionController().onEnterTurn();
    EXPECT_TRUE(killingOf(*owner).isActive());
    owner->getConditionController().onEnterTurn();
    EXPECT_FALSE(killingOf(*owner).isActive());
    // The aura outlives the condition's end: the reference taken at the start still shows the same
    // object, now stopped, and draw puts out nothing while the condition is inactive.
    EXPECT_TRUE(aura.isStop());
    EXPECT_EQ(drawings([&] { killingOf(*owner).draw(); }), 0u);

    // Begun again, the aura keeps its one texture and plays again.
    ASSERT_TRUE(owner->getConditionController().addCondition(kKillingType, 0));
    EXPECT_EQ(aura.getTextureCount(), 1u);
    // A second start that cut the sheet onto the old list again would show 128 steps here.
    EXPECT_EQ(aura.getAnimationList().size(), 64u);
    EXPECT_FALSE(aura.isStop());
}

class KillingWithoutPicture : public SpriteConditions, public ::testing::WithParamInterface<Picture> {};

// The file is tried once: a missing or undecodable aura leaves the condition without a picture.
TEST_P(KillingWithoutPicture, StartsWithAnAuraThatDrawsNothing) {
    mountPictures({CKillingCondition::kAuraTexturePath}, GetParam());
    const auto owner = actorAt({2, 2});
    ASSERT_TRUE(owner->getConditionController().addCondition(kKillingType, 0));
    // A failed picture does not fail the condition: it is added and active, and its aura object
    // exists with no texture in it.
    EXPECT_TRUE(killingOf(*owner).isActive());
    EXPECT_EQ(killingOf(*owner).getAura()->getTextureCount(), 0u);
    EXPECT_EQ(drawings([&] { killingOf(*owner).draw(); }), 0u);
    EXPECT_EQ(CGameManager::getInstance()->getReaderPool().size(), 1u) << "no further readers mounted";
    // The reader is not leased after the failed attempt, so it is free for the next file.
    EXPECT_FALSE(CGameManager::getInstance()->getReaderPool().front()->isLeased());
}

// gtest builds the test names from this text, so it has to be a std::string made of letters,
// digits or underscores and different for each value.
INSTANTIATE_TEST_SUITE_P(Pictures, KillingWithoutPicture,
                         ::testing::Values(Picture::Missing, Picture::Undecodable),
                         [](const auto& info) { return std::string(pictureName(info.param)); });

TEST_F(SpriteConditions, AKillingConditionRestoredActivePlaysItsAuraAgain) {
    mountPictures({CKillingCondition::kAuraTexturePath}, Picture::Present);
    const auto owner = actorAt({2, 2});
    ASSERT_TRUE(owner->getConditionController().addCondition(kKillingType, 3));
    // Two blocks for the two loads below: one with the condition running for 3 turns, one from an
    // actor that never had it.
    const std::vector<uint8_t> active = saveBlock(owner->getConditionController());
    const auto fresh = kit.makeActor();
    const std::vector<uint8_t> inactive = saveBlock(fresh->getConditionController());

    const auto loaded = kit.makeActor();
    ASSERT_TRUE(loadBlock(loaded->getConditionController(), active));
    EXPECT_EQ(killingOf(*loaded).getRemainingTurns(), 3);
    EXPECT_EQ(killingOf(*loaded).getAura()->getTextureCount(), 1u);
    EXPECT_FALSE(killingOf(*loaded).getAura()->isStop());
    EXPECT_EQ(drawings([&] { killingOf(*loaded).draw(); }), 1u);
    // Saving the loaded controller gives the same bytes, so restarting the aura on loading alters
    // no saved value, the 3 turns included.
    EXPECT_EQ(saveBlock(loaded->getConditionController()), active);

    // The picture is mounted for this actor as well, so a texture count of 0 means it was not
    // fetched, not that it was not found.
    const auto idle = kit.makeActor();
    ASSERT_TRUE(loadBlock(idle->getConditionController(), inactive));
    EXPECT_EQ(killingOf(*idle).getAura()->getTextureCount(), 0u) << "an inactive one loads nothing";
}

// --- the shelter ---

TEST_F(SpriteConditions, TheShelterHidesItsOwnerForItsDefaultLengthAndIsDrawnInItsPlace) {
    mountPictures({CShelteredCondition::kShelterTexturePath}, Picture::Present);
    struct Case {
        int32_t actorType;
        int32_t turns;
    };
    for (const Case c : {Case{CActor::ActorType_Player, 20}, Case{CActor::ActorType_NonPlayer, 50},
                         Case{CActor::ActorType_Enemy, 50}}) {
        const auto owner = kit.makeActor(c.actorType);
        ASSERT_TRUE(owner->getConditionController().addCondition(kSheltered, 0));
        EXPECT_EQ(shelterOf(*owner).getRemainingTurns(), c.turns) << c.actorType;
        // A length of n withholds acting at n starts of turn, and the one after ends the shelter
        // and lets the owner act at once: a player is held for 20 starts and free at the
        // twenty-first.
        for (int32_t turn = 0; turn < c.turns; ++turn) {
            owner->getConditionController().onEnterTurn();
            ASSERT_FALSE(owner->getConditionController().isEnableAction()) << "turn " << turn;
        }
        owner->getConditionController().onEnterTurn();
        EXPECT_FALSE(shelterOf(*owner).isActive()) << c.actorType;
        EXPECT_TRUE(owner->getConditionController().isEnableAction());
    }

    // This owner needs running sprites, as stopping shows only on an animation that plays when the
    // shelter begins. It wears a weapon but no shield, which tells the two apart.
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    givePlayingSprites(*owner);
    equip(*owner, Item::CItem::ItemType_Weapon, {});
    ASSERT_TRUE(owner->getConditionController().addCondition(kSheltered, 0));
    const auto& sprite = shelterOf(*owner).getShelterSprite();
    ASSERT_NE(sprite, nullptr);
    // Asserted, not just expected, because the lines after it index the first step.
    ASSERT_EQ(sprite->getAnimationList().size(), 1u);
    EXPECT_EQ(sprite->getAnimationList()[0]->drawOffsetX, 16.0f);
    EXPECT_EQ(sprite->getAnimationList()[0]->drawOffsetY, 40.0f);
    EXPECT_FALSE(sprite->isStop());
    EXPECT_TRUE(drawsOnceAt(8750000, [&] { shelterOf(*owner).draw(); }));
    EXPECT_TRUE(owner->getAnimation()->isStop());
    EXPECT_TRUE(owner->getWeaponAnimation()->isStop());
    EXPECT_FALSE(owner->getShieldAnimation()->isStop()) << "no shield equipped: left alone";
    EXPECT_TRUE(owner->isMotionLock());
    EXPECT_FALSE(shelterOf(*owner).isEnableAction());
}

TEST_F(SpriteConditions, OnlyTheShelteringKindOfDamageLeavesTheShelterStanding) {
    mountPictures({CShelteredCondition::kShelterTexturePath}, Picture::Present);
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    givePlayingSprites(*owner);
    equip(*owner, Item::CItem::ItemType_Weapon, {});
    ASSERT_TRUE(owner->getConditionController().addCondition(kSheltered, 0));

    // Damage that carries the shelter's own type spares it. This hit has to come first, because
    // the other one ends the shelter.
    hitWithCondition(*owner, kSheltered);
    EXPECT_TRUE(shelterOf(*owner).isActive());
    EXPECT_NE(shelterOf(*owner).getShelterSprite(), nullptr);

    // A hit of type 0 ends the shelter long before its 20 turns are over and undoes its start:
    // sprite and texture are released, body and weapon play again and the motion lock is lifted.
    hitWithCondition(*owner, 0);
    EXPECT_FALSE(shelterOf(*owner).isActive());
    EXPECT_EQ(shelterOf(*owner).getShelterSprite(), nullptr);
    EXPECT_EQ(shelterOf(*owner).getShelterTexture(), nullptr);
    EXPECT_FALSE(owner->getAnimation()->isStop());
    EXPECT_FALSE(owner->getWeaponAnimation()->isStop());
    EXPECT_FALSE(owner->isMotionLock());
    owner->getConditionController().onEnterTurn();
    EXPECT_TRUE(owner->getConditionController().isEnableAction()) << "it acts at its next start of turn";
    // With the sprite gone, draw has to manage without one.
    EXPECT_EQ(drawings([&] { shelterOf(*owner).draw(); }), 0u);
}

TEST_F(SpriteConditions, SavingKeepsOneShelterSpriteAndLoadingHidesTheOwnerAgain) {
    mountPictures({CShelteredCondition::kShelterTexturePath}, Picture::Present);
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    ASSERT_TRUE(owner->getConditionController().addCondition(kSheltered, 0));
    // The bare address serves to compare identities; the shelter goes on owning the sprite.
    const auto* held = shelterOf(*owner).getShelterSprite().get();
    const std::vector<uint8_t> bytes = saveBlock(owner->getConditionController());
    EXPECT_EQ(shelterOf(*owner).getShelterSprite().get(), held) << "saving makes no second sprite";

    const auto loaded = actorAt({4, 2}, CActor::ActorType_Player);
    // The sprites are set playing before the load, so a stopped one can only be the restored
    // shelter's work.
    givePlayingSprites(*loaded);
    ASSERT_TRUE(loadBlock(loaded->getConditionController(), bytes));
    const auto* restored = shelterOf(*loaded).getShelterSprite().get();
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->isStop());
    EXPECT_TRUE(loaded->getAnimation()->isStop());
    EXPECT_TRUE(loaded->isMotionLock());
    EXPECT_FALSE(shelterOf(*loaded).isEnableAction());
    EXPECT_EQ(drawings([&] { shelterOf(*loaded).draw(); }), 1u);

    // Loading over it again keeps the sprite it holds.
    ASSERT_TRUE(loadBlock(loaded->getConditionController(), bytes));
    EXPECT_EQ(shelterOf(*loaded).getShelterSprite().get(), restored);
}

class ShelterWithoutPicture : public SpriteConditions, public ::testing::WithParamInterface<Picture> {};

TEST_P(ShelterWithoutPicture, StillHidesAndLocksTheOwnerButDrawsNothing) {
    mountPictures({CShelteredCondition::kShelterTexturePath}, GetParam());
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    givePlayingSprites(*owner);
    ASSERT_TRUE(owner->getConditionController().addCondition(kSheltered, 0));
    // The sprite exists even without a texture. Hiding, locking and withholding must not hang on
    // the picture, or a missing file would change how the game plays.
    EXPECT_NE(shelterOf(*owner).getShelterSprite(), nullptr);
    EXPECT_EQ(shelterOf(*owner).getShelterTexture(), nullptr);
    EXPECT_EQ(drawings([&] { shelterOf(*owner).draw(); }), 0u);
    EXPECT_TRUE(owner->getAnimation()->isStop());
    EXPECT_TRUE(owner->isMotionLock());
    EXPECT_FALSE(shelterOf(*owner).isEnableAction());
    // As with the aura, the failed attempt must not keep its reader leased.
    EXPECT_FALSE(CGameManager::getInstance()->getReaderPool().front()->isLeased());
}

INSTANTIATE_TEST_SUITE_P(Pictures, ShelterWithoutPicture,
                         ::testing::Values(Picture::Missing, Picture::Undecodable),
                         [](const auto& info) { return std::string(pictureName(info.param)); });

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
