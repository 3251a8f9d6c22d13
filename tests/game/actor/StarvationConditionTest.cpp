// The player's hunger clock: its factor, the messages, starving, the collapse and regeneration.
#include "game/actor/condition/StarvationCondition.h"
#include "engine/audio/AudioDevice.h"
#include "game/core/common/CommonDataManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/support/CountingAudio.h"
#include "tests/support/MemoryArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Actor::Condition::Test {
namespace {

using Item::CItem;

// Runs the hunger clock by calling onEnterTurn on the starvation condition itself, so the owner's
// other conditions get no turn. A turn takes a factor off a timer, an empty timer costs one hunger
// point, and the hunger left decides between messages, regeneration and starving. The fixture puts
// counting sounds and real settings into the global game manager before a test and clears them
// after it. The script text below answers true for ability 52 and false for others, and is given
// to the one player who must hunger tenfold.
constexpr const char* kVoraciousScript = "Actor.Methods = {}\n"
                                         "function Actor.Methods.call(name, ability)\n"
                                         "  if name == 'checkAbility' then return ability == 52 end\n"
                                         "end\n";

// The common data's system sounds count their plays; the result block is real.
class Starvation : public ConditionFixture {
protected:
    void SetUp() override {
        auto common = std::make_unique<CCommonDataManager>();
        ASSERT_TRUE(common->load(std::make_shared<Tavrin::Test::MemoryArchive>(std::vector<uint8_t>{1}),
                                 nullptr, device));
        // hungerSounds reads source 4, so loading must have made at least five.
        ASSERT_GT(device->sources.size(), 4u);
        CGameManager::getInstance()->setCommonData(std::move(common));
        auto settings = std::make_unique<CSettingDataManager>();
        // The bare pointer is taken before the move hands the settings to the game manager. It is
        // good until TearDown clears them there.
        this->settings = settings.get();
        CGameManager::getInstance()->setSettingData(std::move(settings));
    }
    void TearDown() override {
        // The game manager is shared between tests, so both are cleared to keep one test's sounds
        // and settings out of the next.
        CGameManager::getInstance()->setSettingData(nullptr);
        CGameManager::getInstance()->setCommonData(nullptr);
    }

    int hungerSounds() const { return device->sources[4]->playedNew; }
    CStarvationCondition& clock(CActor& actor) {
        return *actor.getConditionController().getCondition<CStarvationCondition>();
    }
    // The actor at 50 of 100 life, with the hunger given of 100.
    template <typename Owner> static void feed(Owner& player, float hunger) {
        CActorStatus& status = player.getActorStatus();
        // The maximum goes in before the value, for life and for hunger, so the value is set
        // against the bound it belongs to.
        status.setMaxLife(100.0f);
        status.setLife(50.0f);
        status.setMaxHungerPoint(100.0f);
        status.setHungerPoint(hunger);
    }
    // Runs the clock until the player starves (from 1 hunger: ten turns).
    void starveFromOne(CActor& player) {
        player.getActorStatus().setHungerPoint(1.0f);
        // Ten turns are enough only from a full timer, at factor 1 and on a floor where the clock
        // runs. The bound keeps a clock that never starves its owner from looping for ever; the
        // assertion below then reports it.
        for (int turn = 0; turn < 10 && !clock(player).isStarving(); ++turn) {
            clock(player).onEnterTurn();
        }
        ASSERT_TRUE(clock(player).isStarving());
    }

    // Made together with the fixture, before SetUp passes it on, and shared with the common data
    // so that the plays can be counted here.
    std::shared_ptr<Fenmoor::Test::CCountingDevice> device =
        std::make_shared<Fenmoor::Test::CCountingDevice>();
    CSettingDataManager* settings = nullptr;
};

TEST_F(Starvation, ThePlayerLosesAHungerPointEveryTenTurnsWithOneMessageAtTwenty) {
    const auto player = kit.makeActor(CActor::ActorType_Player);
    feed(*player, 21.0f);
    // Nine turns only lower the timer. The tenth empties it, takes the hunger from 21 to 20 and so
    // reaches the limit for the first message.
    for (int turn = 1; turn <= 10; ++turn) {
        clock(*player).onEnterTurn();
        EXPECT_EQ(player->getActorStatus().getHungerPoint(), turn < 10 ? 21.0f : 20.0f) << turn;
    }
    EXPECT_EQ(lines(), std::vector<std::u16string>{u"お腹がすいてきた。"});
    EXPECT_EQ(kit.messages().messages[0].kind, 1u);
    EXPECT_EQ(hungerSounds(), 1);
    // Ten more turns lead to 19. The limit was passed before, so there is no second message and no
    // second sound.
    for (int turn = 0; turn < 10; ++turn) {
        clock(*player).onEnterTurn();
    }
    EXPECT_EQ(player->getActorStatus().getHungerPoint(), 19.0f);
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(hungerSounds(), 1);
    // Hunger with a warning is not yet starving: the condition stays inactive at 19.
    EXPECT_FALSE(clock(*player).isActive());

    // From above 20 straight to 10 or below: only the stronger text.
    feed(*player, 11.0f);
    // A message depends on the fall since the last turn, so the clock needs a turn at a value to
    // remember it. From 19 to 11 no further limit is reached and nothing is said; from 25 to 9
    // both limits are passed in one step, which gives one text, not two. Three turns are too few
    // for the clock to take a point itself.
    clock(*player).onEnterTurn(); // remembers 11
    player->getActorStatus().setHungerPoint(25.0f);
    clock(*player).onEnterTurn(); // remembers 25
    player->getActorStatus().setHungerPoint(9.0f);
    clock(*player).onEnterTurn();
    EXPECT_EQ(lines().back(), u"お腹がペコペコだ！");
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(Starvation, TheFactorComesFromTheAmuletAndShieldSignsAndTheAbilities) {
    struct Case {
        const char* name;
        float factor;
        std::vector<std::pair<int32_t, std::vector<SignPlan>>> signs;
        std::vector<std::pair<int32_t, uint32_t>> abilities = {};
        uint32_t stability = 0;
    };
    // The factors for sign 122 rise by 0.2 a level, 1.8 at level 2 and 2.0 at level 3, so 2.4
    // belongs to level 5 and level 7 is held there. Sign 116 works the other way and brings the
    // factor below 1. A cursed sign and a sign on the wrong item leave it at 1, and the stability
    // bit outweighs even a valid amulet.
    const Case cases[] = {
        {"nothing worn", 1.0f, {}},
        {"amulet sign 122 at level 7 counts as 5", 2.4f, {{CItem::ItemType_Amulet, {{122, 7}}}}},
        {"ability 22 counts as level 2", 1.8f, {}, {{CItem::ItemType_Weapon, 22}}},
        {"shield 116 at 3 and amulet 122 at 1",
         0.8f,
         {{CItem::ItemType_Shield, {{116, 3}}}, {CItem::ItemType_Amulet, {{122, 1}}}}},
        {"ability 16 counts as level 2", 0.6f, {}, {{CItem::ItemType_Shield, 16}}},
        {"the strongest of two signs on one item", 2.0f, {{CItem::ItemType_Amulet, {{122, 1}, {122, 3}}}}},
        {"a cursed sign 122", 1.0f, {{CItem::ItemType_Amulet, {{122, 4, true}}}}},
        {"sign 122 on the weapon", 1.0f, {{CItem::ItemType_Weapon, {{122, 4}}}}},
        {"stability bit 2 stops the clock", 0.0f, {{CItem::ItemType_Amulet, {{122, 4}}}}, {}, 1u << 2},
    };
    for (const Case& c : cases) {
        // A new player for each row starts with a full timer and none of the equipment from the
        // row before.
        const auto player = kit.makeActor(CActor::ActorType_Player);
        feed(*player, 50.0f);
        player->getActorStatus().setStabilityState(c.stability);
        for (const auto& [itemType, signs] : c.signs) {
            equip(*player, itemType, {}, signs);
        }
        for (const auto& [itemType, ability] : c.abilities) {
            equip(*player, itemType, {ability});
        }
        clock(*player).onEnterTurn();
        // After one turn the drop from the full timer is the factor itself. The largest factor
        // listed, 2.4, does not empty the timer, so no refill gets in between.
        EXPECT_NEAR(CStarvationCondition::kHungerTimer - clock(*player).getHungerTimer(), c.factor, 1e-5)
            << c.name;
    }
}

TEST_F(Starvation, AScriptAnsweringAbility52MakesItTenfoldAndPassesTheSigns) {
    const auto player = realPlayer({1, 1}, kVoraciousScript);
    feed(*player, 50.0f);
    // Sign 116 slows the clock when it counts, as the factors above show. Here it must have no
    // effect on the tenfold pace.
    equip(*player, CItem::ItemType_Shield, {}, {{116, 5}});
    // At ten times the pace one turn uses up the whole timer, so hunger goes 50, 49, 48, 47 and
    // the timer is full again after each turn.
    for (int turn = 0; turn < 3; ++turn) {
        clock(*player).onEnterTurn();
    }
    EXPECT_EQ(player->getActorStatus().getHungerPoint(), 47.0f) << "one point a turn, never more";
    EXPECT_EQ(clock(*player).getHungerTimer(), CStarvationCondition::kHungerTimer);
}

TEST_F(Starvation, RegenerationIsAHundredthOfTheMaximumLifeAtMostOnePointEight) {
    struct Case {
        const char* name;
        float maxLife;
        std::vector<int32_t> conditions;
        bool ageing;
        float regeneration;
    };
    // The cap comes before the form: 250 life would give 2.5 and is held at 1.8, while good form
    // doubles 1.2 to 2.4, above the cap. Bad form halves 1.2 to 0.6. Ageing takes the doubling
    // away, so good form with 250 life gives 1.8 and not 3.6.
    const Case cases[] = {
        {"120 life", 120.0f, {}, false, 1.2f},
        {"250 life, capped", 250.0f, {}, false, 1.8f},
        {"debility", 120.0f, {19}, false, 0.0f},
        {"bad form", 120.0f, {24}, false, 0.6f},
        {"good form with ageing", 250.0f, {23}, true, 1.8f},
        {"good form", 120.0f, {23}, false, 2.4f},
    };
    for (const Case& c : cases) {
        const auto player = kit.makeActor(CActor::ActorType_Player);
        feed(*player, 50.0f);
        player->getActorStatus().setMaxLife(c.maxLife);
        // Life far below either maximum leaves room for the whole gain to show.
        player->getActorStatus().setLife(10.0f);
        for (const int32_t type : c.conditions) {
            // The clock alone gets a start of turn below, so these conditions do not count down
            // and are still in force when it reads them.
            ASSERT_TRUE(player->getConditionController().addCondition(type, 5)) << c.name;
        }
        if (c.ageing) {
            equip(*player, CItem::ItemType_Weapon, {52});
        }
        clock(*player).onEnterTurn();
        EXPECT_NEAR(player->getActorStatus().getLife() - 10.0f, c.regeneration, 1e-5) << c.name;
    }
}

TEST_F(Starvation, AStarvingPlayerLosesALifePointATurnWithFourTextsAndNoRegeneration) {
    const auto player = kit.makeActor(CActor::ActorType_Player);
    feed(*player, 1.0f);
    for (int turn = 0; turn < 9; ++turn) {
        clock(*player).onEnterTurn();
    }
    // Read after nine turns of regeneration, so the tenth turn's loss stands alone. A point
    // regenerated in that turn would cancel the loss and leave life unchanged.
    const float life = player->getActorStatus().getLife();
    clock(*player).onEnterTurn();
    EXPECT_EQ(player->getActorStatus().getHungerPoint(), 0.0f);
    EXPECT_TRUE(player->getConditionController().isCondition(CStarvationCondition::kType));
    EXPECT_FLOAT_EQ(player->getActorStatus().getLife(), life - 1.0f) << "in the very turn hunger reached 0";
    // With the tenth turn these make six starving turns: six life points go, but there are four
    // texts and four sounds, so the texts run through once and are not repeated.
    for (int turn = 0; turn < 5; ++turn) {
        clock(*player).onEnterTurn();
    }
    EXPECT_FLOAT_EQ(player->getActorStatus().getLife(), life - 6.0f);
    EXPECT_EQ(lines(), (std::vector<std::u16string>{u"もうだめ・・・。倒れそう！", u"何か食べないと・・・",
                                                    u"お腹がペコペコで倒れてしまう！",
                                                    u"お腹と背中がくっつきそう！"}));
    EXPECT_EQ(hungerSounds(), 4);

    // Eating is seen at the next turn of the clock, which ends the starving and regenerates in the
    // same turn, so life is already above its last value.
    player->getActorStatus().setHungerPoint(30.0f);
    clock(*player).onEnterTurn();
    EXPECT_FALSE(clock(*player).isStarving()) << "eating ends it";
    EXPECT_GT(player->getActorStatus().getLife(), life - 6.0f);
}

TEST_F(Starvation, APlayerWhoStarvesToDeathIsHandedToTheStarveActionAtOneLife) {
    const auto player = realPlayer({1, 1});
    feed(*player, 1.0f);
    starveFromOne(*player);
    // With one life point left, the next starving turn is the fatal one.
    player->getActorStatus().setLife(1.0f);
    // Drops the requests recorded so far, so the list below holds what this one turn asked for.
    requests.calls.clear();
    clock(*player).onEnterTurn();
    // The clock does not take the last point itself; it pushes the action's script with the
    // player's id and writes the cause into the result settings.
    EXPECT_EQ(player->getActorStatus().getLife(), 1.0f);
    EXPECT_EQ(requests.calls,
              std::vector<std::string>{"pushScripting Script/Lib/Game/Action/Action/StarveAction.lua A" +
                                       std::to_string(player->getUniqueID())});
    EXPECT_EQ(settings->getResultSetting().cause.view(), u"腹ペコで倒れた。");
}

// By the letter the clock's floor rule also froze the starving state on such floors, so a
// player who ate there kept losing a life point a turn and could starve on a full stomach.
TEST_F(Starvation, APlayerWhoEatsOnATimelessFloorStopsStarving) {
    const auto player = kit.makeActor(CActor::ActorType_Player);
    feed(*player, 1.0f);
    starveFromOne(*player);
    // The floor changes only after the player is starving, because on this floor the clock stands
    // still and hunger could not have fallen to 0.
    kit.dungeon().getFloorData().floorType = 2;
    const float timer = clock(*player).getHungerTimer();
    const float life = player->getActorStatus().getLife();
    clock(*player).onEnterTurn();
    EXPECT_TRUE(clock(*player).isStarving()) << "the clock stands still";
    EXPECT_FLOAT_EQ(player->getActorStatus().getLife(), life - 1.0f);
    EXPECT_EQ(player->getActorStatus().getHungerPoint(), 0.0f);

    // The timer stays frozen here, but the starving state still follows the hunger: at 40 the next
    // turn ends it, and the hundredth of 100 life that returns makes good the point just lost.
    player->getActorStatus().setHungerPoint(40.0f);
    clock(*player).onEnterTurn();
    EXPECT_FALSE(clock(*player).isStarving());
    EXPECT_FALSE(player->getConditionController().isCondition(CStarvationCondition::kType));
    EXPECT_FLOAT_EQ(player->getActorStatus().getLife(), life - 1.0f + 1.0f) << "regeneration is back";
    // Twenty turns would cost two hunger points on a floor where the clock runs; here neither the
    // hunger nor the timer moves.
    for (int turn = 0; turn < 20; ++turn) {
        clock(*player).onEnterTurn();
    }
    EXPECT_EQ(player->getActorStatus().getHungerPoint(), 40.0f);
    EXPECT_EQ(clock(*player).getHungerTimer(), timer);
}

TEST_F(Starvation, OnlyThePlayersClockRuns) {
    const auto enemy = actorAt({1, 1});
    feed(*enemy, 1.0f);
    // Thirty turns would take a player from 1 hunger into starving. An enemy keeps its hunger, its
    // full timer and its 50 life, so it neither starves nor regenerates through the clock.
    for (int turn = 0; turn < 30; ++turn) {
        clock(*enemy).onEnterTurn();
    }
    EXPECT_EQ(enemy->getActorStatus().getHungerPoint(), 1.0f);
    EXPECT_EQ(enemy->getActorStatus().getLife(), 50.0f);
    EXPECT_EQ(clock(*enemy).getHungerTimer(), CStarvationCondition::kHungerTimer);

    const auto dead = kit.makeActor(CActor::ActorType_Player);
    feed(*dead, 1.0f);
    // For a dead player the clock stops before it notes the hunger: the hunger is 1, yet the
    // remembered value is still its initial 0.
    dead->alive = false;
    clock(*dead).onEnterTurn();
    EXPECT_EQ(clock(*dead).getHungerTimer(), CStarvationCondition::kHungerTimer);
    EXPECT_EQ(clock(*dead).getLastHunger(), 0.0f);
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
