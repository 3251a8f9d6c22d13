// The result screen: its texts, the scroll, the phases with and without the retry question,
// the story scenes, a stored record, the jingles and what leaving it does to the game.
#include "game/scene/Result.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/xaudio2/XAudio2Device.h"
#include "engine/thread/TavrinManager.h"
#include "game/actor/Player.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordNotice.h"
#include "game/data/replay/ReplayController.h"
#include "game/item/Item.h"
#include "game/scene/SceneID.h"
#include "game/ui/GeneralWindow.h"
#include "platform/File.h"
#include "tests/audio/VirtualOutputFixture.h"
#include "tests/game/scene/ResultFixture.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryArchive.h"
#include "tools/sound-gen/SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Types = Scene::SceneTypes;
using Scene::CResult;

// Stored in the replay as the dungeon of the run. A failed run then gets the retry question, and
// entering the screen copies this path to the dungeon setting, so the retry finds it there.
constexpr const char16_t* kDungeon = u"Dungeon/T01/001.lua";

// --- the texts ---

struct OutcomeCase {
    // Printed on failure, because the cases share one loop and the compared texts alone would not
    // tell which case broke.
    const char* name;
    // Runs on a fresh named record, so a case sets only what it is about and its other flags stay
    // at zero. The lambdas capture nothing, which is what lets them convert to a plain function
    // pointer.
    void (*fill)(CResultInfo&);
    std::u16string text;
};

// The common start of the cases: a two-character name, a four-character floor name and floor 3,
// with no outcome flag set. The expected positions depend on these lengths, so changing a name
// here shifts the POSX numbers of most cases.
CResultInfo namedRecord() {
    CResultInfo record;
    record.valid = 1;
    record.playerName.assign(u"ミナ");
    record.lastFloorName.assign(u"灰の坑道");
    record.lastFloorNumber = 3;
    return record;
}

// Each line starts at 385 - 15 * n, where n counts its characters without the tags. The 12
// characters of the usual first line give 385 - 180 = 205, the 8 of 調査を断念した！ give 265 and the 5 of
// 帰還した！ give 310. A tag counted by mistake would push its line far to the left.
TEST(ResultTexts, TheOutcomeLinesFollowTheFlagsAndAreCentredByTheirVisibleCharacters) {
    const std::u16string head = u"<0:COLOR>ミナ</COLOR>は<3:COLOR>灰の坑道</COLOR><1:COLOR>3</COLOR>F";
    // "ミナは灰の坑道3F" is 9 characters, with "にて、" or "より、" 12.
    const std::vector<OutcomeCase> cases = {
        {"retired", [](CResultInfo& r) { r.retired = 1; },
         u"<#205:POSX>" + head + u"にて、\n<#265:POSX>調査を断念した！"},
        {"returned", [](CResultInfo& r) { r.returned = 1; },
         u"<#205:POSX>" + head + u"より、\n<#310:POSX>帰還した！"},
        {"cleared never shows the floor", [](CResultInfo& r) { r.cleared = 1; },
         u"<#265:POSX><0:COLOR>ミナ</COLOR>は<3:COLOR>灰の坑道</COLOR>を\n<#250:POSX>無事にクリアした！"},
        {"the retire flag is tested before the others",
         [](CResultInfo& r) {
             // With both flags up the text must be the retired one, floor number included. If the
             // clear were tested first, the line would end in を and drop the floor.
             r.retired = 1;
             r.cleared = 1;
         },
         u"<#205:POSX>" + head + u"にて、\n<#265:POSX>調査を断念した！"},
        {"dead by a named source",
         [](CResultInfo& r) {
             // The source keeps its colour tag and the damage name follows it untagged. The
             // visible line has 5 + 1 + 4 + 5 = 15 characters, hence 385 - 225 = 160.
             r.dead = 1;
             r.damageSourceName.assign(u"オオネズミ");
             r.damageName.assign(u"かみつき");
         },
         u"<#205:POSX>" + head + u"にて、\n<#160:POSX><0:COLOR>オオネズミ</COLOR>のかみつきで倒れた。"},
        {"a named source without a damage name attacked",
         [](CResultInfo& r) {
             // The damage name stays empty here, and 攻撃 stands in its place: 13 characters, so 385
             // - 195 = 190.
             r.dead = 1;
             r.damageSourceName.assign(u"オオネズミ");
         },
         u"<#205:POSX>" + head + u"にて、\n<#190:POSX><0:COLOR>オオネズミ</COLOR>の攻撃で倒れた。"},
        {"self-damage names its effect",
         [](CResultInfo& r) {
             // Self-damage is recognised by the source name being equal to the player's name, ミナ
             // in both. The source is then left out and the damage name is worded as an effect.
             r.dead = 1;
             r.damageSourceName.assign(u"ミナ");
             r.damageName.assign(u"毒");
         },
         u"<#205:POSX>" + head + u"にて、\n<#250:POSX>毒の効果で倒れた。"},
        {"dead with nothing named starved", [](CResultInfo& r) { r.dead = 1; },
         u"<#205:POSX>" + head + u"にて、\n<#265:POSX>腹ぺこで倒れた。"},
        {"the scripts' cause wins",
         [](CResultInfo& r) {
             // Replaces the second line only. The first line still names the player and the floor,
             // and the given text is centred like the built-in ones: 9 characters at 250.
             r.dead = 1;
             r.causeText.assign(u"核の炎に包まれた。");
         },
         u"<#205:POSX>" + head + u"にて、\n<#250:POSX>核の炎に包まれた。"},
        {"no flags gave up", [](CResultInfo&) {},
         u"<#205:POSX>" + head + u"にて、\n<#265:POSX>調査を断念した！"},
        {"floor zero or less is hidden", [](CResultInfo& r) { r.lastFloorNumber = 0; },
         u"<#235:POSX><0:COLOR>ミナ</COLOR>は<3:COLOR>灰の坑道</COLOR>にて、\n<#265:POSX>調査を断念した！"},
        {"the full text alone",
         [](CResultInfo& r) {
             // Replaces both lines, so there is no line break and no floor. The tag inside the
             // text is kept but not counted: 6 visible characters give 385 - 90 = 295.
             r.dead = 1;
             r.fullText.assign(u"<2:COLOR>伝説</COLOR>になった");
         },
         u"<#295:POSX><2:COLOR>伝説</COLOR>になった"},
    };
    // A new record for each case keeps the flags of one from leaking into the next.
    for (const OutcomeCase& c : cases) {
        CResultInfo record = namedRecord();
        c.fill(record);
        EXPECT_EQ(CResult::makeOutcomeText(record), c.text) << c.name;
    }

    // An empty record: an empty name and floor, and the given-up line.
    EXPECT_EQ(CResult::makeOutcomeText(CResultInfo()),
              u"<#325:POSX><0:COLOR></COLOR>は<3:COLOR></COLOR>にて、\n<#265:POSX>調査を断念した！");
}

// A tag runs from the first opening bracket to the next closing one and needs something between
// them. So the doubled bracket goes as one tag and leaves y, a line break inside a tag does not
// end it, and an empty pair or a lone bracket stays as text.
TEST(ResultTexts, TagsAreRemovedOnlyWhereAnAngleBracketEncloses) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"<1:COLOR>ab</COLOR>", u"ab"},
        {u"a<>b", u"a<>b"},
        {u"a<b", u"a<b"},
        {u"<<x>y", u"y"},
        {u"x>y<", u"x>y<"},
        {u"<a\nb>c", u"c"},
    };
    for (const auto& [text, stripped] : cases) {
        EXPECT_EQ(CResult::stripTags(text), stripped);
    }
}

TEST(ResultTexts, ElapsedTimeAndTheDetailsLines) {
    // Fractions are cut, not rounded: 0.9 s is still zero, and 3725.7 s is 3600 + 2 * 60 + 5. The
    // hours are padded to two digits but neither capped nor wrapped, so 360000 s takes three.
    EXPECT_EQ(CResult::formatElapsed(0.9f), u"00:00:00");
    EXPECT_EQ(CResult::formatElapsed(3725.7f), u"01:02:05");
    EXPECT_EQ(CResult::formatElapsed(360000.0f), u"100:00:00");

    CResultInfo record;
    record.status.setLevel(5);
    record.status.setEXP(1234);
    // Life is held as a float and printed cut to a whole number, so 48.9 must appear as 48 and not
    // 49.
    record.status.setMaxLife(48.9f);
    record.status.setMaxForce(8);
    record.status.setForce(6);
    record.money = 300;
    record.score = 10300;
    // The elapsed time is still zero here, and that is what leaves the play time line out.
    const std::u16string plain = CResult::makeDetailsText(record);
    EXPECT_EQ(
        plain,
        u"レベル<#180.0:POSX><1:COLOR>5</COLOR><#360.0:POSX>経験値<#460.0:POSX><1:COLOR>1234</COLOR>\n"
        u"ＨＰ<#180.0:POSX><1:COLOR>48</COLOR><#360.0:POSX>ちから<#460.0:POSX><1:COLOR>6/8</COLOR>\n"
        u"所持金<#180.0:POSX><1:COLOR>300</COLOR><#360.0:POSX>スコア<#460.0:POSX><1:COLOR>10300</COLOR>\n"
        u"武器<#100.0:POSX>\n<#100.0:POSX>\n防具<#100.0:POSX>\n<#100.0:POSX>\nお守り<#100.0:POSX>\n<#100.0:"
        u"POSX>\n")
        << "no play time, and the equipment labels with nothing after them";

    // A time above zero adds its line between the money and the weapon. The search text spans both
    // neighbouring lines, so it pins the place of the new line as well as its content.
    record.elapsedSeconds = 61.0f;
    record.weaponName.assign(u"古い剣");
    const std::u16string timed = CResult::makeDetailsText(record);
    EXPECT_NE(timed.find(u"\n経過時間<#180.0:POSX>00:01:01\n武器<#100.0:POSX>古い剣\n"),
              std::u16string::npos);

    // A stored record may hold any bits: a NaN or huge float prints a number, never traps.
    record.status.setMaxLife(1.0f);
    // Written as raw bytes to get an exact bit pattern: on a little-endian machine they form
    // 0x7fffffff, whose exponent bits are all set with a non-zero fraction. The play time line
    // must then be missing, as it is for zero.
    std::memcpy(&record.elapsedSeconds, "\xff\xff\xff\x7f", 4); // NaN
    EXPECT_EQ(CResult::makeDetailsText(record).find(u"経過時間"), std::u16string::npos);
    // Too large for a 32-bit integer, so the seconds stop at the largest one, 2147483647, which is
    // 596523 * 3600 + 14 * 60 + 7. Converting the float without that limit would be undefined
    // behaviour.
    record.elapsedSeconds = 1e30f;
    EXPECT_NE(CResult::makeDetailsText(record).find(u"596523:14:07"), std::u16string::npos);
}

// --- the scene ---

TEST_F(ResultScene, TheWindowsScrollUpAndKey5PutsThemInPlaceAtOnce) {
    enter([this] { outcome().cleared = 1; });
    EXPECT_EQ(scene().getPhase(), CResult::Phase_Scrolling);
    EXPECT_EQ(scene().getOutcomeWindow()->getWidth(), 800.0f);
    EXPECT_EQ(scene().getOutcomeWindow()->getHeight(), 184.0f);
    EXPECT_EQ(scene().getDetailsWindow()->getHeight(), 264.0f);
    EXPECT_FALSE(scene().getDetailsWindow()->getFrameVisibility());

    // The scroll starts at 600, one screen height down, so three frames of 5 pixels leave the
    // outcome at 585. The details window keeps 130 pixels below it, at 715.
    for (int i = 0; i < 3; ++i) {
        pass(1.0f / 60.0f);
    }
    EXPECT_EQ(scene().getOutcomeWindow()->getY(), 585.0f) << "5 pixels per 1/60 s frame";
    EXPECT_EQ(scene().getDetailsWindow()->getY(), 715.0f);

    // The key ends the scroll within this pass, but the phase is only Settled then. The next pass
    // carries the windows to their final places and picks the following phase, so the window
    // positions are checked after that one.
    pass(1.0f / 60.0f, {5});
    EXPECT_EQ(scene().getScrollY(), 0.0f);
    EXPECT_EQ(scene().getPhase(), CResult::Phase_Settled);
    pass(1.0f / 60.0f);
    EXPECT_EQ(scene().getOutcomeWindow()->getY(), 0.0f);
    EXPECT_EQ(scene().getDetailsWindow()->getY(), 130.0f);
    EXPECT_EQ(scene().getPhase(), CResult::Phase_Leave) << "no retry after a clear";
}

TEST_F(ResultScene, ACleanScrollEndsOnItsOwnAndAClearedRunGoesToTheTitle) {
    // A recorded dungeon is present on purpose: with it set, the clear alone is the reason why no
    // dialog is built.
    replay->setDungeonScript(kDungeon);
    enter([this] { outcome().cleared = 1; });
    EXPECT_EQ(scene().getRetryDialog(), nullptr) << "a cleared run is never offered the retry";
    int frames = 0;
    // The limit of 500 turns a scroll that never ends into a failed count instead of a hanging
    // test.
    while (scene().getPhase() == CResult::Phase_Scrolling && frames < 500) {
        pass(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 120) << "5 pixels a frame from 600";
    pass(1.0f / 60.0f);
    EXPECT_EQ(scene().getPhase(), CResult::Phase_Leave);
    pass(1.0f / 60.0f);
    EXPECT_EQ(scene().getPhase(), CResult::Phase_Leave) << "waits for a key";
    // Drops what was recorded since the screen opened, so that the list compared below holds just
    // the fade started by leaving.
    fade->calls.clear();
    pass(1.0f / 60.0f, {6});
    EXPECT_EQ(scene().getPhase(), CResult::Phase_Leaving);
    EXPECT_EQ(fade->calls, std::vector<std::string>{"start 2 1.0"});
    EXPECT_EQ(sceneAfterLeaving(), Types::Title);
}

TEST_F(ResultScene, AFailedRunWithARecordedDungeonAsksAndRetriesIt) {
    struct Case {
        const char* name;
        // Key 5 accepts the entry under the cursor, which starts on yes. Key 2 moves it to no
        // first, and key 11 closes the dialog without an answer, which counts as no.
        std::vector<uint32_t> answerKeys; // pressed in turn once the dialog is up
        bool chosen;
        // Declining leads to the logo, unlike a cleared run, which goes to the title.
        int32_t next;
    };
    for (const Case& c : {Case{"yes", {5}, true, Types::Dungeon}, Case{"no", {2, 5}, false, Types::Logo},
                          Case{"closed unanswered", {11}, false, Types::Logo}}) {
        SCOPED_TRACE(c.name);
        replay->setDungeonScript(kDungeon);
        enter([this] { outcome().dead = 1; });
        ASSERT_TRUE(scene().isRetryOffered());
        ASSERT_NE(scene().getRetryDialog(), nullptr);
        EXPECT_EQ(settings->getDungeonSetting().dungeonScriptPath.view(), kDungeon)
            << "a retry starts it again";
        EXPECT_EQ(scene().getRetryDialog()->getX(), 105.0f);
        EXPECT_EQ(scene().getRetryDialog()->getY(), 208.0f);
        EXPECT_EQ(scene().getRetryDialog()->getListItemCount(), 2);

        // Three passes lead to the question: key 5 ends the scroll, the next pass settles into
        // Waiting because a retry is offered, and another key 5 opens the dialog.
        pass(1.0f / 60.0f, {5});
        pass(1.0f / 60.0f);
        EXPECT_EQ(scene().getPhase(), CResult::Phase_Waiting);
        pass(1.0f / 60.0f, {5});
        EXPECT_EQ(scene().getPhase(), CResult::Phase_Retry);
        // Key 5 would mean yes, and it is also the key that opened the dialog. A press this early
        // must be ignored, or someone tapping through the screen would start a retry unasked.
        pass(0.1f, {5});
        pass(0.1f);
        EXPECT_EQ(scene().getPhase(), CResult::Phase_Retry) << "the answer waits for 0.2 s";
        // Brings the time in this phase to 0.3 s, past the wait, with no key held, so the answers
        // below start from a released state.
        pass(0.1f);
        // Each held into its first repeat, as the shortest press a person makes: the cursor
        // moves on the repeat, not on the push.
        for (uint32_t key : c.answerKeys) {
            pass(1.0f / 60.0f, {key});
            pass(1.0f / 60.0f, {key});
            pass(1.0f / 60.0f);
        }
        EXPECT_EQ(scene().isRetryChosen(), c.chosen);
        // Compared by order, not equality: the passes spent on the answer may already have carried
        // the scene beyond Leave.
        EXPECT_GE(scene().getPhase(), CResult::Phase_Leave);
        EXPECT_EQ(sceneAfterLeaving(), c.next);
    }
}

// The global integer 515 and the flag 556 together decide where a failed run leads. For a story
// value that replays a chapter, the Retry phase resolves itself in its first pass and the
// adventure setting receives the chapter's script. With 40 the flag tips the choice: unset it
// gives chapter 012, set it leaves the question to the dialog.
TEST_F(ResultScene, StoryIntegersSendTheRetryToAnAdventureWithoutTheDialog) {
    struct Case {
        const char* name;
        int32_t story;
        bool storyDone;
        bool cleared;
        const char16_t* script; // null: no story
    };
    for (const Case& c :
         {Case{"3 replays the chapter", 3, false, false, u"Script/ADV/Script/Plus/Main/004.lua"},
          Case{"4 to 99 before the story", 40, false, false, u"Script/ADV/Script/Plus/Main/012.lua"},
          Case{"4 to 99 after it", 40, true, false, nullptr},
          Case{"100 and not cleared", 100, false, false, u"Script/ADV/Script/Plus/Main/013.lua"}}) {
        SCOPED_TRACE(c.name);
        // Both values are written for each case, since the game data outlives the scene and would
        // carry over the previous case's story.
        data->setGlobalInt(515, c.story);
        data->setGlobalFlag(556, c.storyDone ? 1 : 0);
        // Leaving the last case's result screen emptied the replay's dungeon.
        enter([this] {
            replay->setDungeonScript(kDungeon);
            outcome().retired = 1;
        });
        pass(1.0f / 60.0f, {5});
        pass(1.0f / 60.0f);
        pass(1.0f / 60.0f, {5});
        ASSERT_EQ(scene().getPhase(), CResult::Phase_Retry);
        // One frame is enough for the story branch, which does not sit through the 0.2 s that the
        // dialog's answer waits for.
        pass(1.0f / 60.0f);
        if (c.script == nullptr) {
            EXPECT_EQ(scene().getPhase(), CResult::Phase_Retry) << "the dialog asks";
            // The scene stays open and asking here. The next case enters a new result screen from
            // this state.
            continue;
        }
        EXPECT_FALSE(scene().isRetryOffered());
        EXPECT_EQ(scene().getNextScene(), Types::Adventure);
        EXPECT_EQ(settings->getADVSetting().scriptFilePath.view(), c.script);
        EXPECT_EQ(scene().getPhase(), CResult::Phase_Leave);
        pass(1.0f / 60.0f, {5});
        runOut();
        EXPECT_EQ(factory->asked.back(), Types::Adventure);
    }
}

TEST_F(ResultScene, AStoredRecordIsShownAsItIsAndReturnsWithoutTouchingTheGame) {
    // The record differs from the running game in name and score, so the checks can tell which of
    // the two the screen shows.
    auto stored = std::make_shared<CResultInfo>();
    stored->valid = 1;
    stored->retired = 1;
    stored->score = 4321;
    stored->playerName.assign(u"記録");
    player().setName(u"今の人");
    // The address is enough here, as this player is expected to stay alive. The test on leaving
    // needs a weak pointer because there the player is replaced.
    const Actor::CPlayer* before = data->getPlayerObject().get();
    data->setPlayerMoney(77);
    const size_t rankings = data->getRankings().size();

    // The report hands the record over and calls the result screen on top of itself.
    enter(
        [&] {
            outcome().nextScene = Types::Report;
            settings->setResultRecordToShow(stored);
        },
        Types::Report, true);
    EXPECT_TRUE(scene().isStoredMode());
    // A stored record opens in Waiting with the scroll already at zero, skipping Scrolling and
    // Settled.
    EXPECT_EQ(scene().getPhase(), CResult::Phase_Waiting);
    EXPECT_EQ(scene().getScrollY(), 0.0f);
    EXPECT_EQ(scene().getRecord().score, 4321);
    EXPECT_EQ(scene().getRecord().playerName.view(), u"記録");
    EXPECT_EQ(data->getDefeatCount(), 0u) << "no jingle and no counting";
    // A stored record is faded in over half a second, while a run just played resets the fade and
    // shows at once.
    EXPECT_EQ(fade->calls, std::vector<std::string>{"start 1 0.5"});
    EXPECT_EQ(data->getRankings().size(), rankings);

    pass(1.0f / 60.0f);
    EXPECT_EQ(scene().getOutcomeWindow()->getY(), 0.0f) << "no scroll";
    // The record is a retired one, yet key 5 leads straight to Leave: a stored run is never
    // offered a retry.
    pass(1.0f / 60.0f, {5});
    EXPECT_EQ(scene().getPhase(), CResult::Phase_Leave);
    pass(1.0f / 60.0f);
    // Removes the opening fade from the list, so that an empty list afterwards proves that leaving
    // started none.
    fade->calls.clear();
    pass(1.0f / 60.0f, {6});
    EXPECT_EQ(sceneAfterLeaving(), Types::Report) << "returned to the scene below";
    EXPECT_TRUE(fade->calls.empty()) << "no fade out";
    EXPECT_EQ(data->getPlayerObject().get(), before);
    EXPECT_EQ(data->getPlayerMoney(), 77u);
    EXPECT_FALSE(std::filesystem::exists(inScratch("c.bin000.bin"))) << "nothing saved";
}

TEST_F(ResultScene, LeavingRecreatesThePlayerKeepsItemsOnlyAfterAClearOrReturnAndSavesSlot0) {
    struct Case {
        const char* name;
        void (*fill)(CResultSetting&);
        bool itemsKept;
    };
    for (const Case& c : {Case{"cleared", [](CResultSetting& s) { s.cleared = 1; }, true},
                          Case{"returned", [](CResultSetting& s) { s.returned = 1; }, true},
                          Case{"dead", [](CResultSetting& s) { s.dead = 1; }, false}}) {
        SCOPED_TRACE(c.name);
        // One item and some money mark the old player. After a clear or a return both must turn up
        // again on the new player; after a death both must be gone.
        auto potion = std::make_shared<Item::CItem>(10001);
        potion->setItemType(10);
        player().addItem(potion);
        data->setPlayerMoney(500);
        data->setGlobalFlag(15, 1);
        data->setGlobalInt(16, 1234);
        data->setGlobalFlag(514, 1);
        data->setGlobalFlag(515, 1);
        replay->setDungeonScript(kDungeon);
        // Stands in for a suspended run. Its content is never read by the test, which only looks
        // at whether the file still exists.
        std::ofstream(inScratch("c.bin001.bin")) << "suspended floor";
        // Held weakly: a freed player's address may be reused by the new one, so comparing
        // addresses could not tell them apart.
        const std::weak_ptr<Actor::CPlayer> old = data->getPlayerObject();

        enter([&] {
            c.fill(outcome());
            // Moved away from the value 1 that leaving is expected to put back; otherwise the
            // check at the end would pass without any reset.
            outcome().drawScreenShot = 0;
        });
        // One key sequence serves all three cases. A cleared or returned run is already leaving
        // after the third pass, so the rest does nothing for it. The dead run has the question
        // open by then, waits past the 0.2 s, declines with key 11 and leaves with key 5.
        pass(1.0f / 60.0f, {5});
        pass(1.0f / 60.0f);
        pass(1.0f / 60.0f, {5}); // a failed run is asked; the answer is no
        pass(0.3f);
        pass(1.0f / 60.0f, {11});
        pass(1.0f / 60.0f, {5});
        runOut();
        // The checks below describe the game after the screen has closed, so they mean nothing
        // while it is still the current scene.
        ASSERT_NE(controller().getCurrentSceneID(), Types::Result);

        ASSERT_NE(data->getPlayerObject(), nullptr);
        EXPECT_TRUE(old.expired()) << "a new player in place of the old one";
        EXPECT_EQ(player().getItemList().size(), c.itemsKept ? 1u : 0u);
        EXPECT_EQ(data->getPlayerMoney(), c.itemsKept ? 500u : 0u);
        EXPECT_FALSE(std::filesystem::exists(inScratch("c.bin001.bin"))) << "the suspended floor is gone";
        EXPECT_TRUE(std::filesystem::exists(inScratch("c.bin000.bin"))) << "slot 0 saved";
        EXPECT_EQ(data->getGlobalFlag(15), 0);
        EXPECT_EQ(data->getGlobalInt(16), 0);
        EXPECT_EQ(data->getGlobalFlag(514), 0);
        EXPECT_EQ(data->getGlobalFlag(515), 0);
        EXPECT_EQ(replay->getDungeonScript(), u"");
        EXPECT_EQ(outcome().drawScreenShot, 1);
        // Without this the next case would find the old file and pass even if nothing were saved.
        // The items are emptied for the same reason: a kept potion would make the next count 2.
        std::filesystem::remove(inScratch("c.bin000.bin"));
        player().getItemList().clear();
    }
}

// A save that fails as the run ends (here its temporary's name is taken by a folder) is told
// as every failed save is, the file and the reason on stderr; the floor of the run is removed
// all the same, since a finished run is never resumed.
TEST_F(ResultScene, AFailedSaveAtTheEndIsToldAndTheRunsFloorIsRemovedAllTheSame) {
    data->setGlobalFlag(15, 1);
    data->setGlobalInt(16, 1234);
    std::ofstream(inScratch("c.bin001.bin")) << "suspended floor";
    // A folder cannot be opened as a file for writing, so the save fails before slot 0 itself is
    // touched.
    std::filesystem::create_directory(inScratch("c.bin000.bin.tmp"));
    const Tavrin::Test::LogCapture log;

    enter([&] { outcome().cleared = 1; });
    pass(1.0f / 60.0f, {5});
    pass(1.0f / 60.0f);
    pass(1.0f / 60.0f, {5});
    runOut();
    ASSERT_NE(controller().getCurrentSceneID(), Types::Result);

    EXPECT_FALSE(std::filesystem::exists(inScratch("c.bin000.bin"))) << "nothing saved";
    EXPECT_TRUE(log.contains("c.bin000.bin: cannot write")) << "the failure is told";
    EXPECT_FALSE(std::filesystem::exists(inScratch("c.bin001.bin"))) << "the run's floor is gone";
    std::filesystem::remove(inScratch("c.bin000.bin.tmp"));
}

// The common data's sounds on a voice engine over a virtual output.
class ResultJingles : public ResultScene {
protected:
    // The order matters: the base fixture supplies the game and the renderer, the device must be
    // running before the common data loads its sounds on it, and only loaded data is handed to the
    // game. Each system sound path gets the same short tone, 4410 samples at 44100 Hz or 0.1 s,
    // since only its status is looked at.
    void SetUp() override {
        ResultScene::SetUp();
        ASSERT_TRUE(device->initialize());
        auto archive = std::make_shared<Tavrin::Test::MemoryArchive>();
        for (const char16_t* path : CCommonDataManager::kSystemSEPaths) {
            archive->add(path, Tavrin::Tools::SoundGen::makeWav(std::vector<int16_t>(4410, 1000), 44100, 1));
        }
        auto common = std::make_unique<CCommonDataManager>();
        ASSERT_TRUE(common->load(archive, renderer->getTextureManager(), device));
        game->setCommonData(std::move(common));
    }
    // Undoes SetUp in reverse: the base fixture is taken down first and the device is stopped
    // last.
    void TearDown() override {
        ResultScene::TearDown();
        device->terminate();
    }
    // The system sounds of the common data that are playing.
    std::vector<int64_t> playing() {
        std::vector<int64_t> indices;
        for (int64_t i = 0; i < static_cast<int64_t>(CCommonDataManager::kSystemSECount); ++i) {
            if (game->getCommonData()->getSystemSE(i)->getStatus() ==
                Tavrin::AudioSystem::kAudioStatusPlaying) {
                indices.push_back(i);
            }
        }
        return indices;
    }

    // Declared before the device so that it is built first and destroyed last; the device thus has
    // the virtual output for its whole life.
    Tavrin::Test::ScopedVirtualOutput virt{44100, 2};
    std::shared_ptr<Tavrin::AudioSystem::XAudio2::XAudio2Device> device =
        std::make_shared<Tavrin::AudioSystem::XAudio2::XAudio2Device>();
};

// A record with no flag set sounds and counts like a death, with jingle 12 and one defeat, though
// its text says the run was given up. A retired run has its own jingle and adds no defeat.
TEST_F(ResultJingles, EachOutcomeHasItsJingleAndOnlyAFailedRunCounts) {
    struct Case {
        const char* name;
        void (*fill)(CResultSetting&);
        int64_t jingle;
        uint32_t defeats;
    };
    for (const Case& c : {Case{"cleared", [](CResultSetting& s) { s.cleared = 1; }, 14, 0},
                          Case{"returned", [](CResultSetting& s) { s.returned = 1; }, 15, 0},
                          Case{"retired", [](CResultSetting& s) { s.retired = 1; }, 16, 0},
                          Case{"dead", [](CResultSetting& s) { s.dead = 1; }, 12, 1},
                          Case{"nothing set", [](CResultSetting&) {}, 12, 1}}) {
        SCOPED_TRACE(c.name);
        // The count lives in the game data and would add up over the cases; from zero, each case
        // shows just its own step.
        data->setDefeatCount(0);
        fade->calls.clear();
        enter([&] { c.fill(outcome()); });
        // Compares the whole list, so a second sound playing beside the right jingle fails too.
        EXPECT_EQ(playing(), std::vector<int64_t>{c.jingle});
        EXPECT_EQ(data->getDefeatCount(), c.defeats);
        EXPECT_EQ(fade->calls, std::vector<std::string>{"reset"}) << "shown at once";
        // The jump is only posted here; the update carries it out and closes the result screen,
        // which is when the jingle must stop.
        controller().jumpScene(Types::Title);
        ASSERT_TRUE(controller().update());
        EXPECT_TRUE(playing().empty()) << "leaving stops it";
    }
}

TEST_F(ResultScene, AGivenUpRunIsDrawnOverTheScreenCaptureDimmedWhenStored) {
    RecordingRenderer& recording = record();
    // Creates the render target that holds the screen capture. The test later compares the first
    // sprite's texture with it.
    ASSERT_TRUE(game->getCoreStep(CGameManager::CoreStep::RenderTarget).run());
    const Tavrin::Graphics::TvRectangle whole{0, 0, 800, 600};
    auto stored = std::make_shared<CResultInfo>();
    stored->valid = 1;
    stored->retired = 1;
    for (const bool storedMode : {false, true}) {
        SCOPED_TRACE(storedMode ? "stored" : "played");
        enter(
            [&] {
                outcome().retired = 1;
                if (storedMode) {
                    outcome().nextScene = Types::Report;
                    settings->setResultRecordToShow(stored);
                }
            },
            Types::Report, storedMode);
        // Drawing only fills the queue, and the sprite calls happen in execute(). Clearing the
        // queue before the draw and the call list before the execution leaves exactly this frame's
        // calls.
        game->getRenderQueue()->clear();
        ASSERT_TRUE(controller().draw());
        recording.sprite.calls.clear();
        game->getRenderQueue()->execute();
        ASSERT_FALSE(recording.sprite.calls.empty());
        // The capture must be the first call, because whatever is drawn later covers it.
        const auto& capture = recording.sprite.calls.front();
        EXPECT_EQ(capture.texture, game->getRenderTarget().get());
        EXPECT_EQ(capture.destination, whole);
        const float shade = storedMode ? 0.25f : 1.0f;
        EXPECT_EQ(capture.diffuse, (Tavrin::Graphics::TvColor{shade, shade, shade, 1.0f}));
        // Read after the whole queue has run: a dimmed colour left set on the shared sprite would
        // tint whatever is drawn next.
        Tavrin::Graphics::TvColor after;
        recording.sprite.getDiffuseColor(after);
        EXPECT_EQ(after, (Tavrin::Graphics::TvColor{1, 1, 1, 1})) << "the colour is restored";
    }
}

TEST_F(ResultScene, TheRetryDialogLiesOverAShadeOnlyWhileItAsks) {
    RecordingRenderer& recording = record();
    enter([this] {
        replay->setDungeonScript(kDungeon);
        outcome().dead = 1;
        outcome().drawScreenShot = 0;
    });
    // Draws one frame and returns the colours of its full-screen fills, leaving other sprites out.
    // It uses EXPECT_TRUE because the ASSERT macros return without a value, which a lambda that
    // returns a vector cannot do.
    const auto fills = [&] {
        game->getRenderQueue()->clear();
        EXPECT_TRUE(controller().draw());
        recording.sprite.calls.clear();
        game->getRenderQueue()->execute();
        std::vector<Tavrin::Graphics::TvColor> colours;
        for (const auto& call : recording.sprite.calls) {
            if (call.kind == Tavrin::Test::RecordingSprite::Kind::Fill &&
                call.destination == Tavrin::Graphics::TvRectangle{0, 0, 800, 600}) {
                colours.push_back(call.diffuse);
            }
        }
        return colours;
    };
    EXPECT_TRUE(fills().empty());
    pass(1.0f / 60.0f, {5});
    pass(1.0f / 60.0f);
    pass(1.0f / 60.0f, {5});
    ASSERT_EQ(scene().getPhase(), CResult::Phase_Retry);
    // The shade is there from the first frame of the question, before an answer is accepted: one
    // black fill at 0.3 opacity.
    EXPECT_EQ(fills(), (std::vector<Tavrin::Graphics::TvColor>{{0, 0, 0, 0.3f}}));
}

// Once the run has been shown, what it left for the record notices is cleared.
TEST_F(ResultScene, SettlingClearsTheRunsQueuedRecordNotices) {
    // The notice keeps a pointer to this local object, so it has to be taken out of the game
    // before the test ends; the last line does that.
    Record::RecordManager records;
    auto notice = std::make_unique<Record::CRecordNotice>();
    notice->initialize(nullptr, &records, {}, nullptr);
    game->setRecordNotice(std::move(notice));
    records.getNoticeQueue().push(3);
    enter([this] { outcome().cleared = 1; });
    EXPECT_FALSE(records.getNoticeQueue().isEmpty()) << "not while the windows scroll";
    // Key 5 only ends the scroll. The queue is checked after the pass that follows, when the
    // settled phase has run.
    pass(1.0f / 60.0f, {5});
    pass(1.0f / 60.0f);
    EXPECT_TRUE(records.getNoticeQueue().isEmpty());
    game->setRecordNotice(nullptr);
}

} // namespace
} // namespace Fenmoor::Test
