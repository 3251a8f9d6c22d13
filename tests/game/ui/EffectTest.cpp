// The floor's effects: the manager's pending and running lists, popup texts hopping over an
// actor, and scripted effects running their Game.Effect functions.

#include "engine/font/Font.h"
#include "engine/graphics/RenderQueue.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FloorSeam.h"
#include "game/dungeon/TurnController.h"
#include "game/ui/effect/EffectManager.h"
#include "game/ui/effect/PopupText.h"
#include "game/ui/effect/ScriptingEffect.h"
#include "tests/game/turns/ProbeTables.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

// An effect that counts its updates and draws, finishes when told, and may add another effect
// to the manager from inside its update.
class CountingEffect final : public CEffect {
public:
    // The count rises before the callback runs, so a callback can test for updates == 1 to act in
    // the first pass only.
    void update(float) override {
        ++updates;
        if (onUpdate) {
            onUpdate();
        }
    }
    void draw() override { ++draws; }
    bool isFinished() const override { return finished; }

    int updates = 0;
    int draws = 0;
    bool finished = false;
    // Runs inside the manager's own pass when the manager drives the effect, so a call to the
    // manager from here re-enters it while it is going through its effects. Left empty, the effect
    // only counts.
    std::function<void()> onUpdate;
};

// Effects take their ids from the game data's counter.
class ScopedGameData {
public:
    // Installs fresh game data on the game manager singleton. The tests and fixtures declare this
    // object first, so it is destroyed last and the data outlives the managers and effects
    // declared after it. The destructor leaves no data at all rather than what was there before,
    // so two of these must not overlap.
    ScopedGameData() { CGameManager::getInstance()->setGameData(std::make_unique<CBookkeepingGameData>()); }
    ~ScopedGameData() { CGameManager::getInstance()->setGameData(nullptr); }
    // A copy's destructor would take the data away while the original was still in scope.
    ScopedGameData(const ScopedGameData&) = delete;
    ScopedGameData& operator=(const ScopedGameData&) = delete;
};

TEST(EffectManager, AnEffectAddedDuringAPassStartsInTheNextOne) {
    ScopedGameData data;
    CEffectManager manager;
    auto first = std::make_shared<CountingEffect>();
    auto second = std::make_shared<CountingEffect>();
    // The lambda captures by reference because it is stored in the effect it uses: a copy of the
    // shared pointer would make the effect own itself and never be freed. The test for the first
    // update keeps the second pass from adding the same effect again.
    first->onUpdate = [&] {
        if (first->updates == 1) {
            manager.addEffect(second);
        }
    };
    manager.addEffect(first);
    // In this pass the first effect adds the second from inside its update. The second only waits
    // as pending, so the counts are 1 and 0; the next pass takes it in and gives it its first
    // update.
    manager.update(0.1f);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 0);
    manager.update(0.1f);
    EXPECT_EQ(second->updates, 1);
}

TEST(EffectManager, FindsPendingEffectsAndDropsFinishedOnesThePassAfter) {
    ScopedGameData data;
    CEffectManager manager;
    auto effect = std::make_shared<CountingEffect>();
    // The id is usable as soon as addEffect returns: finding the effect and switching it on or off
    // work before any pass has moved it out of the pending list.
    const uint32_t id = manager.addEffect(effect);
    EXPECT_EQ(manager.findEffect(id), effect) << "still pending";
    EXPECT_EQ(manager.findEffect(id + 12345), nullptr);
    // An unknown id gives an empty optional, which keeps "no such effect" apart from the false of
    // an effect that is known but inactive.
    EXPECT_EQ(manager.isActive(id + 12345), std::nullopt);

    manager.setActive(id, false);
    manager.update(0.1f);
    manager.draw();
    EXPECT_EQ(effect->updates + effect->draws, 0) << "an inactive effect is neither updated nor drawn";
    EXPECT_EQ(manager.isActive(id), false);
    manager.setActive(id, true);
    manager.update(0.1f);
    // The flag is set between an update and a draw. Only an update looks for finished effects, so
    // this draw still reaches the effect and the next pass drops it.
    effect->finished = true;
    manager.draw();
    EXPECT_EQ(effect->draws, 1) << "drawn once more before the next pass";
    manager.update(0.1f);
    EXPECT_EQ(manager.findEffect(id), nullptr);
    // Three passes give one update: the first found the effect inactive, the second updated it,
    // and the third removed it without updating it again.
    EXPECT_EQ(effect->updates, 1);
}

// A floor with one actor; the dungeon's font has 10-pixel glyphs for the digits and "m", "i",
// "s"; the render queue counts what the popups queue.
class PopupText : public ::testing::Test {
protected:
    void SetUp() override {
        CGameManager* game = CGameManager::getInstance();
        ASSERT_TRUE(game->createRenderQueue());
        for (char16_t c : std::u16string(u"0123456789mis")) {
            auto glyph = std::make_shared<Tavrin::FontLib::TvCharDesc>();
            // With every glyph 10 pixels wide, the expected x positions can be worked out by hand
            // from the number of characters.
            glyph->xAdvance = 10.0f;
            font->setChar(c, glyph);
        }
        kit.dungeon().getFontRenderer()->setFont(font);
        actor = kit.addActor({1, 1});
    }
    // The queue hangs on the game manager singleton, not on the fixture, so what a test queued is
    // cleared here, while the fixture's font and actor still exist.
    void TearDown() override { CGameManager::getInstance()->getRenderQueue()->clear(); }

    // The popup is given the actor's id and not a pointer, so a test can remove the actor from the
    // floor while its popup is still running.
    std::shared_ptr<CPopupText> popup(const std::u16string& text) {
        return std::make_shared<CPopupText>(actor->getUniqueID(), text, CPopupText::kVelocity,
                                            CPopupText::kAcceleration, CPopupText::kHold,
                                            CPopupText::kStagger, CPopupText::kFirstDelay);
    }
    size_t queued() const { return CGameManager::getInstance()->getRenderQueue()->size(); }

    // Members are built in this order and destroyed in reverse, so the game data is there before
    // the floor kit is made and until after it is gone.
    ScopedGameData data;
    CFloorKit kit{{"...", "...", "..."}};
    std::shared_ptr<Tavrin::FontLib::TvFont> font = std::make_shared<Tavrin::FontLib::TvOutlineFont>();
    std::shared_ptr<CFakeActor> actor;
};

TEST_F(PopupText, TwelveShowsItsDigitsInTurnHopsHoldsAndVanishes) {
    CEffectManager manager;
    auto twelve = popup(u"12");
    ASSERT_EQ(twelve->getCharacters().size(), 2u);
    // Two 10-pixel glyphs take 20 of the 120 pixels, which leaves (120 - 20) / 2 = 50 on the left;
    // the second character starts one advance later, at 60.
    EXPECT_FLOAT_EQ(twelve->getCharacters()[0].position.x, 50.0f) << "centred on a 120-pixel box";
    EXPECT_FLOAT_EQ(twelve->getCharacters()[1].position.x, 60.0f);
    manager.addEffect(twelve);

    const float dt = 0.01f;
    // Empties the queue before drawing, so the result is what a single draw queued and not a
    // running total.
    auto shown = [&] {
        CGameManager::getInstance()->getRenderQueue()->clear();
        manager.draw();
        return queued();
    };
    // Nineteen steps make 0.19 s, and the two after them 0.21 s. Checking on both sides of 0.2 s,
    // and never at it, keeps the result free of rounding in the summed steps; the second digit is
    // checked at 0.23 s against 0.22 s for the same reason.
    for (int i = 0; i < 19; ++i) {
        manager.update(dt);
    }
    EXPECT_EQ(shown(), 0u) << "nothing before 0.2 s";
    manager.update(dt);
    manager.update(dt);
    EXPECT_EQ(shown(), 1u) << "the 1 after 0.2 s";
    manager.update(dt);
    manager.update(dt);
    EXPECT_EQ(shown(), 2u) << "the 2 after 0.22 s";

    // The "1" hops from 30 pixels above the actor's draw point: its offsets from there, one a
    // move, from its first move to its landing.
    std::vector<float> heights;
    // A second popup, updated directly and not through the manager, so that its position can be
    // read after each update.
    auto hopping = popup(u"1");
    for (int i = 0; i < 40; ++i) {
        hopping->update(dt);
        const float offset = hopping->getCharacters()[0].position.y - -30.0f;
        // An offset of zero means the character has not moved yet. The path itself never comes
        // back to zero, so the filter drops only the waiting time, and the limit of ten leaves out
        // the repeated values of the hold.
        if (offset != 0.0f && heights.size() < 10) {
            heights.push_back(offset);
        }
    }
    // The moves between these offsets are -10, -8, -6, -4, -2, 0, 2, 4, 6 and 8: the speed starts
    // at 10 upwards and changes by 2 a move. The hop therefore lands 10 pixels above where it
    // began. The values are small whole numbers, which floats hold exactly, so they can be
    // compared for equality.
    EXPECT_EQ(heights, (std::vector<float>{-10, -18, -24, -28, -30, -30, -28, -24, -18, -10}));
    EXPECT_FLOAT_EQ(hopping->getCharacters()[0].position.y - -30.0f, -10.0f) << "landed, holding";

    // Counts from the 23 updates already made, so it covers the rest of the hops as well as the
    // hold. The limit of 200 ends the loop if the characters never go.
    int updates = 0;
    while (!twelve->getCharacters().empty() && updates < 200) {
        manager.update(dt);
        ++updates;
    }
    EXPECT_GE(updates * dt, 0.25f) << "held for 0.25 s after the last landing";
    EXPECT_FALSE(twelve->isFinished());
    // The end takes three updates: one removes the last character, this one marks the popup
    // finished, and the next lets the manager drop it. The test's own pointer keeps the object
    // readable after that.
    manager.update(dt);
    EXPECT_TRUE(twelve->isFinished()) << "finished one update after the last character went";
    EXPECT_NE(manager.findEffect(twelve->getID()), nullptr);
    manager.update(dt);
    EXPECT_EQ(manager.findEffect(twelve->getID()), nullptr) << "dropped one update later";
}

TEST_F(PopupText, ALeftActorOrAnEmptyTextFinishesAtTheNextUpdateAndDrawsNothing) {
    auto empty = popup(u"");
    empty->update(0.01f);
    EXPECT_TRUE(empty->isFinished());

    auto miss = popup(u"miss");
    // Thirty steps make 0.3 s, past the 0.2 s first delay, so characters are due to be shown and
    // the empty queue below comes from the missing actor, not from the wait.
    for (int i = 0; i < 30; ++i) {
        miss->update(0.01f);
    }
    kit.dungeon().getTurnController()->removeActor(actor.get());
    // Drawing comes before any further update, so the draw itself has to notice that the actor is
    // gone. It queues nothing but leaves the finished state to the update that follows.
    miss->draw();
    EXPECT_EQ(queued(), 0u);
    EXPECT_FALSE(miss->isFinished());
    miss->update(0.01f);
    EXPECT_TRUE(miss->isFinished());
}

TEST_F(PopupText, DamageGoesToTheSceneSidesEffectsWhenTheFloorHasNoSeam) {
    Dungeon::addFloorPopupText(&kit.dungeon(), 7, u"12");
    EXPECT_EQ(kit.seam().calls.size(), 1u) << "a test's seam records it";
    // Without a seam the same call goes to the scene side. The kit's record is cleared first, so
    // the comparison below sees this one popup alone.
    kit.dungeon().setFloorSeam(nullptr);
    kit.sceneSide().clearCalls();
    Dungeon::addFloorPopupText(&kit.dungeon(), 7, u"miss");
    EXPECT_EQ(kit.sceneSide().calls(), (std::vector<std::string>{"effects.popup 7 miss"}));
    // A null dungeon is accepted and adds no call: the scene side's count stays at the one from
    // before.
    Dungeon::addFloorPopupText(nullptr, 7, u"miss");
    EXPECT_EQ(kit.sceneSide().calls().size(), 1u);
}

// Scripted effects over the probe tables: the script notes each call.
class ScriptingEffect : public ::testing::Test {
protected:
    // Registers the script text before building the effect, because the effect loads its script
    // while it is constructed. The argument is placed after the note inside Game.Effect.update, so
    // each test chooses what an update returns while the call is still recorded.
    std::shared_ptr<CScriptingEffect> effect(const std::string& update) {
        kit.scripts().add(u"Script/Effect/Test.lua",
                          "Game.Effect = {}\n"
                          "function Game.Effect.initialize(a, b) Game.note('initialize', a, b) end\n"
                          "function Game.Effect.update(dt) Game.note('update') " +
                              update +
                              " end\n"
                              "function Game.Effect.draw() Game.note('draw') end\n"
                              "function Game.Effect.terminate() Game.note('terminate') end\n");
        return std::make_shared<CScriptingEffect>(
            u"Script/Effect/Test.lua", std::vector<CScriptValue>{CScriptValue(u"a"), CScriptValue(2.0)});
    }

    ScopedGameData data;
    CFloorKit kit{{"..."}};
    ScopedProbeTables tables;
};

TEST_F(ScriptingEffect, AnEndedRunDrawsOnceMoreTerminatesAndIsRemoved) {
    CEffectManager manager;
    auto ending = effect("return false");
    EXPECT_FALSE(ending->isActive()) << "a scripted effect starts inactive";
    const uint32_t id = manager.addEffect(ending);
    // Adding the effect does not switch it on, so without this call the manager would skip its
    // updates and draws.
    manager.setActive(id, true);
    manager.update(0.1f);
    manager.draw();
    manager.update(0.1f);
    EXPECT_TRUE(ending->isFinished());
    // A second draw is asked for here, yet the list below holds a single "draw": the effect draws
    // once after the update that returned false and not again once finished.
    manager.draw();
    manager.update(0.1f);
    EXPECT_EQ(manager.findEffect(id), nullptr);
    EXPECT_EQ(tables.calls(), (std::vector<std::string>{"initialize,a,2", "update", "draw", "terminate"}));
}

TEST_F(ScriptingEffect, NoUpdateResultEndsTheRunAndAnInactiveEffectOnlyInitializes) {
    // An update that returns nothing ends the run just as false does. The first update gets that
    // result and the second brings the effect to its finished state.
    auto silent = effect("");
    silent->setActive(true);
    silent->update(0.1f);
    silent->update(0.1f);
    EXPECT_TRUE(silent->isFinished());

    tables.notes.clear();
    CEffectManager manager;
    // Uses the script that effect("") registered above. With no arguments given, both parameters
    // arrive as nil, and three rounds of update and draw add no further note.
    manager.addInactiveScriptingEffect(u"Script/Effect/Test.lua", {});
    for (int i = 0; i < 3; ++i) {
        manager.update(0.1f);
        manager.draw();
    }
    EXPECT_EQ(tables.calls(), (std::vector<std::string>{"initialize,nil,nil"}));
}

TEST_F(ScriptingEffect, AnUnloadableScriptIsFinishedWithoutInitializeAndClearCallsNoTerminate) {
    CEffectManager manager;
    const uint32_t missing = manager.addScriptingEffect(u"Script/Effect/Missing.lua", {});
    EXPECT_TRUE(std::static_pointer_cast<CScriptingEffect>(manager.findEffect(missing))->isFinished());
    // Makes the probe tables refuse one table, so the effect fails although its script exists and
    // would return true. It is finished straight from construction, before any update.
    tables.refused = "Landform";
    auto refused = effect("return true");
    EXPECT_TRUE(refused->isFinished()) << "a table that cannot be added";
    // Must be lifted before the last part, whose effect has to load and run.
    tables.refused.clear();
    manager.update(0.1f);
    EXPECT_EQ(manager.findEffect(missing), nullptr) << "removed at the first update";

    tables.notes.clear();
    // Runs the script left by effect("return true"), which would go on by itself, so only clear()
    // can end it. Unlike the inactive form, this one is updated without a call to setActive.
    manager.addScriptingEffect(u"Script/Effect/Test.lua", {});
    manager.update(0.1f);
    manager.clear();
    // One more pass after the clear shows that no terminate, and no further update, comes late.
    manager.update(0.1f);
    EXPECT_EQ(tables.calls(), (std::vector<std::string>{"initialize,nil,nil", "update"}));
}

// A floor-long effect that makes a new string at every update: one collection step per update
// keeps its state small, though the collector is otherwise stopped.
TEST_F(ScriptingEffect, AStringMakingEffectKeepsItsMemoryBounded) {
    // Each string is 'mist' 256 times, 1024 bytes, with the counter appended, which makes every
    // one different so that Lua cannot share them. The memory is noted only at update 10000, which
    // has to match the length of the loop below.
    kit.scripts().add(u"Script/Effect/Mist.lua",
                      "Game.Effect = {}\n"
                      "local n = 0\n"
                      "function Game.Effect.initialize() end\n"
                      "function Game.Effect.update()\n"
                      "  n = n + 1\n"
                      "  local s = string.rep('mist', 256) .. n\n"
                      "  if n == 10000 then Game.note(collectgarbage('count')) end\n"
                      "  return true\n"
                      "end\n");
    CScriptingEffect mist(u"Script/Effect/Mist.lua", {});
    mist.setActive(true);
    for (int i = 0; i < 10000; ++i) {
        mist.update(1.0f / 60.0f);
    }
    // One note shows that the script really reached its 10,000th update, and it makes the first
    // entry safe to read.
    ASSERT_EQ(tables.calls().size(), 1u);
    // Without collection 10,000 strings of a kilobyte would hold about 10 MB.
    EXPECT_LT(std::stod(tables.calls()[0]), 2048.0) << "kilobytes in use";
}

// The dungeon's loader adds, finds and clears effects while the game thread updates and draws.
TEST(EffectManagerThreads, LoaderAddsFindsAndClearsWhileTheGameThreadUpdatesAndDraws) {
    ScopedGameData data;
    CEffectManager manager;
    std::atomic<bool> done{false};
    // What the loader added since its last clear, with the active flag it set (read once it
    // has finished).
    struct Added {
        uint32_t id;
        std::shared_ptr<CountingEffect> effect;
        bool active;
    };
    // Touched by the loader alone until it is joined, so it needs no lock; only the manager and
    // the done flag are shared while both threads run.
    std::vector<Added> kept;
    std::thread loader([&] {
        for (int i = 0; i < 2000; ++i) {
            auto effect = std::make_shared<CountingEffect>();
            const uint32_t id = manager.addEffect(effect);
            // The game thread may already have updated the effect between the add and this call,
            // so even one switched off here can have a count above zero.
            manager.setActive(id, i % 2 == 0);
            kept.push_back({id, effect, i % 2 == 0});
            (void)manager.findEffect(id);
            // Clears at i = 0, 100 and so on up to 1900, each time after that round's effect was
            // added, so it goes too. What remains is 1901 to 1999, the 99 effects expected below.
            if (i % 100 == 0) {
                manager.clear();
                kept.clear();
            }
        }
        done = true;
    });
    while (!done) {
        manager.update(0.01f);
        manager.draw();
    }
    // The join makes the loader's writes to the kept list visible here, and from now on a single
    // thread uses the manager.
    loader.join();
    // None of them was lost or doubled: each is found, and one more update advances exactly
    // the active ones, once.
    ASSERT_EQ(kept.size(), 99u);
    // How many passes ran during the race varies, so the counts are taken now and compared with
    // those after exactly one more update.
    std::vector<int> before;
    for (const Added& added : kept) {
        EXPECT_EQ(manager.findEffect(added.id), added.effect);
        before.push_back(added.effect->updates);
    }
    manager.update(0.01f);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].effect->updates, before[i] + (kept[i].active ? 1 : 0)) << "effect " << kept[i].id;
    }
}

} // namespace
} // namespace Fenmoor::Test
