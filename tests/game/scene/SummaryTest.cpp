/*
 * Checks the tool that turns a source log and the replay files it names into the rows of
 * result.csv. A test writes replays and sourcelog.txt into a scratch folder that is the working
 * folder for its duration, runs the summary and compares the file text or the returned rows.
 * Further tests convert a single record without files and run the tool as a scene, once reached
 * from the debug room with scripted key presses and once directly with an output that cannot be
 * created. The relative paths make the change of working folder a precondition of the file tests.
 */
#include "game/scene/Summary.h"
#include "engine/scene/SceneController.h"
#include "game/data/replay/ReplayFile.h"
#include "game/data/replay/ReplayInfo.h"
#include "game/scene/DebugRoom.h"
#include "game/scene/SourceLog.h"
#include "tests/game/scene/DeveloperSceneSupport.h"
#include "tests/game/scene/SceneTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Scene::CSummary;

// A replay file in "Replay/" of the working folder.
struct ReplayFixture {
    // Made of "up", the log line's identifier and ".rpl": a line starting with 7ab leads to
    // up7ab.rpl.
    std::string name; // "up7ab.rpl"
    std::u16string player = u"記録者";
    int32_t score = 1234;
    float elapsed = 61.9f;
    int32_t frames = 3714;
    uint8_t cleared = 1;
    std::u16string floor = u"地下2階";
    uint32_t timeStamp = 1281776703;
    bool filled = true;
};

// Writes below the current working folder, so it needs the fixture's SetUp first. The name is
// widened one char at a time, which is right for ASCII only.
void writeReplay(const ReplayFixture& fixture) {
    Replay::CReplayInfo replay;
    replay.setVersion(u"1.00");
    replay.setPlayerName(fixture.player);
    replay.setTimeStamp(fixture.timeStamp);
    if (fixture.filled) {
        CResultInfo& result = replay.getResultInfo();
        result.score = fixture.score;
        result.elapsedSeconds = fixture.elapsed;
        result.frameCount = fixture.frames;
        result.cleared = fixture.cleared;
        result.lastFloorName.assign(fixture.floor);
    }
    std::filesystem::create_directories("Replay");
    const std::u16string path = u"Replay/" + std::u16string(fixture.name.begin(), fixture.name.end());
    ASSERT_TRUE(Replay::writeReplayFile(replay, path));
}

// Binary mode keeps the CR LF pairs for comparison. A file that cannot be opened reads as empty
// text, so an empty result alone does not prove that the file exists.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The row of the default fixture with the log source "note": every field is quoted, 61.9 s is cut
// to 61, and a comma stands before the CR LF.
const std::string kFullRow = "\"記録者\",\"note\",\"1234\",\"61\",\"3714\",\"1\",\"地下2階\",\"1281776703\","
                             "\"up7ab.rpl\",\"1.00\",\r\n";

class SummaryTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
    }
    void TearDown() override {
        // The working folder belongs to the whole process. It is put back before `folder` is
        // destroyed, and later tests resolve their relative paths as before.
        std::filesystem::current_path(m_previous);
        SceneTest::TearDown();
    }
    void writeLog(const std::string& text) const {
        folder.write("sourcelog.txt", std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::string result() const { return readText(folder.path() / "result.csv"); }

    Tavrin::Test::ScratchDirectory folder;

private:
    std::filesystem::path m_previous;
};

// The log's lines against the rows of result.csv, with up7ab.rpl and upq2.rpl in "Replay/".
TEST_F(SummaryTest, EachLogLineThatNamesALoadableReplayGivesOneRow) {
    struct Case {
        const char* name;
        std::string log;
        std::string rows;
    };
    // Quotes inside a field are doubled, and the time stamp 0xFFFFFFFF is written as a signed
    // number, -1.
    const std::string quoteRow =
        "\"say \"\"hi\"\"\",\"a \"\"b\"\"\",\"0\",\"0\",\"0\",\"0\",\"\",\"-1\",\"upq2.rpl\","
        "\"1.00\",\r\n";
    // The first three characters of the first field pick the replay and the third field becomes
    // the source; the second has to be exactly "rpl". In longLineEndsTheReading the middle line
    // has 8 + 1100 = 1108 bytes, and the valid line after it gives no row, so only the first one
    // counts.
    const Case cases[] = {
        {"fieldsOfOneLine", "7ab\trpl\tnote\n", kFullRow},
        {"tabRunsAndLeadingTabsSeparateOnce", "\t\t7ab\t\t\trpl\tnote\tignored after the third\n", kFullRow},
        {"crLfLinesAndNoFinalLineEnd", "7ab\trpl\tnote\r\n7ab\trpl\tnote", kFullRow + kFullRow},
        {"otherCaseOrATrailingBlankIsNoReplay", "7ab\tRPL\tnote\n7ab\trpl \tnote\n7ab\trplx\tnote\n", ""},
        {"shortLineSkipped", "7ab\trpl\n7ab\trpl\tnote\n", kFullRow},
        {"identifierCutToThree", "7abzz\trpl\tnote\n", kFullRow},
        {"missingReplayLeftOut", "zz9\trpl\tnote\n7ab\trpl\tnote\n", kFullRow},
        {"longLineEndsTheReading",
         "7ab\trpl\tnote\n7ab\trpl\t" + std::string(1100, 'x') + "\n7ab\trpl\tnote\n", kFullRow},
        {"quotesDoubledAndEmptyRecord", "q2\trpl\ta \"b\"\n", quoteRow},
        {"nameOutsideTheReplayFolderSkipped", "../\trpl\tnote\n.\\x\trpl\tnote\n", ""},
    };
    writeReplay({"up7ab.rpl"});
    writeReplay({.name = "upq2.rpl", .player = u"say \"hi\"", .timeStamp = 0xFFFFFFFFu, .filled = false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLog(c.log);
        // Each run replaces result.csv, so the text holds this case's rows alone.
        CSummary::summarize();
        EXPECT_EQ(result(), c.rows);
    }
}

// The longest line is still read; its source text is cut to 255 units.
TEST_F(SummaryTest, ALineOf1023BytesIsReadAndItsSourceCut) {
    writeReplay({"up7ab.rpl"});
    // The fields and tabs before the source take 3 + 1 + 3 + 1 = 8 bytes, so 1015 x characters
    // fill the line to 1023 bytes, line end not counted.
    writeLog("7ab\trpl\t" + std::string(1023 - 8, 'x') + "\n");
    const std::vector<Scene::CSummaryRow> rows = CSummary::summarize();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].source, std::u16string(255, u'x'));
}

TEST_F(SummaryTest, WithoutASourceLogResultIsCreatedEmpty) {
    writeReplay({"up7ab.rpl"});
    // Old content shows that the file is emptied, not just left alone.
    folder.write("result.csv", {'o', 'l', 'd'});
    EXPECT_TRUE(CSummary::summarize().empty());
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "result.csv"));
    EXPECT_EQ(result(), "");
}

// A replay file cut short or damaged is refused by the replay loader and gives no row.
TEST_F(SummaryTest, ACorruptReplayGivesNoRow) {
    writeReplay({"up7ab.rpl"});
    const std::vector<uint8_t> whole = folder.read("Replay/up7ab.rpl");
    folder.write("Replay/upcut.rpl", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    std::vector<uint8_t> flipped = whole;
    // XOR with 0xFF inverts all eight bits, so the byte surely changes while the file keeps its
    // length.
    flipped[flipped.size() - 3] ^= 0xFF;
    folder.write("Replay/upbad.rpl", flipped);
    writeLog("cut\trpl\tnote\nbad\trpl\tnote\n7ab\trpl\tnote\n");
    EXPECT_EQ(CSummary::summarize().size(), 1u);
    EXPECT_EQ(result(), kFullRow);
}

TEST(SummaryRow, ElapsedSecondsOfAStoredRecordAreCutTowardZeroAndHeldInRange) {
    struct Case {
        const char* name;
        float elapsed;
        int32_t seconds;
    };
    // Converting a NaN or 1e20 straight to int32_t is undefined in C++, so those two need handling
    // before the cast. -2.5 gives -2 and not -3: the cut is toward zero, not downward.
    const Case cases[] = {{"fraction", 61.9f, 61},
                          {"negative", -2.5f, -2},
                          {"notANumber", std::numeric_limits<float>::quiet_NaN(), 0},
                          {"huge", 1e20f, std::numeric_limits<int32_t>::max()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay::CReplayInfo replay;
        replay.getResultInfo().elapsedSeconds = c.elapsed;
        EXPECT_EQ(Scene::makeSummaryRow(replay, Scene::CSourceLogEntry(), u"up1.rpl").elapsedSeconds,
                  c.seconds);
    }
}

// Reached as the user reaches it: the debug room, whose choice is taken on the release of
// Return, calls the tool on the one shared keyboard, so the tool's first update sees that
// release. The tool runs the summary inside initialize and shows its message until Return is
// pushed and released again; then it goes back to the selector.
TEST_F(SummaryTest, SceneCalledByTheDebugRoomShowsTheMessageUntilReturnIsPushedAndReleased) {
    writeReplay({"up7ab.rpl"});
    writeLog("7ab\trpl\tnote\n");
    auto input = std::make_shared<FakeDeveloperInput>();
    // Kept here too, so that a tool gone too early is seen, not read after it is freed.
    std::shared_ptr<CSummary> summary;
    struct Factory final : Tavrin::SceneController::ITavrinSceneFactory {
        std::shared_ptr<FakeDeveloperInput> input;
        // Points at the test's own `summary`, so it has to be set before the jump that makes the
        // scene.
        std::shared_ptr<CSummary>* made;
        std::shared_ptr<Tavrin::SceneController::TvSceneBase> create(int32_t type) override {
            if (type == Scene::DebugRoom) {
                return std::make_shared<Scene::CDebugRoom>(input);
            }
            if (type != Scene::Summary) {
                return std::make_shared<Tavrin::SceneController::TvSceneBase>();
            }
            *made = std::make_shared<CSummary>(input);
            return *made;
        }
    };
    auto own = std::make_shared<Factory>();
    own->input = input;
    own->made = &summary;
    controller().setSceneFactory(own);
    controller().addSceneEventListener(game);
    const auto step = [&](std::initializer_list<uint32_t> held) {
        input->keyboard.step(held);
        ASSERT_TRUE(controller().update());
    };
    controller().jumpScene(Scene::DebugRoom);
    for (int i = 0; i < Scene::CDebugMenuScene::kStartDelay; ++i) {
        step({});
    }
    step({Scene::KeyboardKeys::Down}); // to リプレイ集計
    step({});
    step({Scene::KeyboardKeys::Return});
    step({}); // the room calls the tool, which sees this release first
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isDone());
    EXPECT_EQ(result(), kFullRow);
    // Updates without keys must not end the tool: the release it saw first belongs to the press
    // made in the debug room.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(controller().getCurrentSceneID(), Scene::Summary);
        step({});
    }
    ASSERT_EQ(summary->getTextLines().size(), 1u);
    EXPECT_EQ(summary->getTextLines()[0].text, CSummary::kDoneText);

    step({Scene::KeyboardKeys::Return});
    step({Scene::KeyboardKeys::Return});
    EXPECT_EQ(controller().getCurrentSceneID(), Scene::Summary) << "pushed and held: still up";
    step({});
    EXPECT_EQ(controller().getCurrentSceneID(), Scene::SceneSelector);
}

// A result.csv that cannot be created is named on the debug output; the scene still runs.
TEST_F(SummaryTest, AResultThatCannotBeWrittenIsReportedAndTheSceneRuns) {
    // A folder of that name makes creating the file fail.
    std::filesystem::create_directories(folder.path() / "result.csv");
    writeReplay({"up7ab.rpl"});
    writeLog("7ab\trpl\tnote\n");
    Tavrin::Test::LogCapture log;
    CSummary summary(std::make_shared<FakeDeveloperInput>());
    EXPECT_TRUE(summary.initialize());
    EXPECT_TRUE(summary.isDone());
    EXPECT_TRUE(log.contains("result.csv could not be written")) << log.lines().size();
}

} // namespace
} // namespace Fenmoor::Test
