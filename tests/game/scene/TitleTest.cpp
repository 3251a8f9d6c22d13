#include "game/scene/Title.h"
#include "game/core/manager/LegacySaveLoader.h"
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/save/SaveHeader.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/scene/GameSlot.h"
#include "game/scene/SceneID.h"
#include "tests/game/scene/ScriptSceneTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UnreadableFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>

namespace Fenmoor::Test {
namespace {

namespace Types = Scene::SceneTypes;
using Scene::CTitle;

// Notes what the scene tells it, and in `told` the refused save it is told of as it opens;
// `update` returns the global `command` once.
constexpr const char* kTitleScript = R"(
journal = {}
updates = 0
local function note(text) journal[#journal + 1] = text end
function initialize(canContinue)
    note("initialize " .. tostring(canContinue))
    local keptAs = Game.Save.takeRefusedSave()
    told = keptAs == nil and "nil" or table.concat(keptAs, " ")
end
function update(dt)
    updates = updates + 1
    local c = command
    command = nil
    return c
end
function setResult(result) note("setResult " .. tostring(result)) end
function draw() note("draw") end
)";

// Builds the real title and a plain scene for every other type, noting the hand-over blocks
// as the next scene's `initialize` would read them.
class HandOverFactory final : public Tavrin::SceneController::ITavrinSceneFactory {
public:
    explicit HandOverFactory(CSettingDataManager*& settings) : m_settings(settings) {}
    std::shared_ptr<Tavrin::SceneController::TvSceneBase> create(int32_t type) override {
        advPath = m_settings->getADVSetting().scriptFilePath.str();
        resume = m_settings->getDungeonSetting().resume;
        dungeonPath = m_settings->getDungeonSetting().dungeonScriptPath.str();
        if (type == Types::Title) {
            return Scene::CSceneFactory().create(type);
        }
        return std::make_shared<Tavrin::SceneController::TvSceneBase>();
    }
    std::u16string advPath;
    uint8_t resume = 0;
    std::u16string dungeonPath;

private:
    CSettingDataManager*& m_settings;
};

class Title : public ScriptSceneTest {
protected:
    void SetUp() override {
        ScriptSceneTest::SetUp();
        scripts->add(CTitle::kScriptPath, kTitleScript);
        mountArchive(Tavrin::Test::ArchiveBuilder().add(u"movie\\title.ogv", std::string_view("movie")));
        factory = std::make_shared<HandOverFactory>(settings);
        controller().setSceneFactory(factory);
        controller().addSceneEventListener(game);
    }

    // Enters the title and lets its fade in run out.
    CTitle& enter() {
        controller().jumpScene(Types::Title);
        frame(0.125f);
        auto* title = dynamic_cast<CTitle*>(controller().getCurrentScene().get());
        EXPECT_NE(title, nullptr);
        settle();
        return *title;
    }
    lua_State* state(CTitle& title) { return title.getScriptController()->getLuaState(); }
    // The script returns the command in the next update.
    void command(CTitle& title, double value) {
        setGlobalNumber(state(title), "command", value);
        frame(0.125f);
    }
    bool fileExists(const std::u16string& name) {
        return std::filesystem::exists(folder.path() / std::string(name.begin(), name.end()));
    }
    std::u16string advPath() { return factory->advPath; }
    std::string told(CTitle& title) {
        lua_State* L = state(title);
        lua_getglobal(L, "told");
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    std::shared_ptr<HandOverFactory> factory;
};

TEST_F(Title, WithoutASaveTheScriptHearsItCannotContinueAndTheGameDataIsKept) {
    data->setGlobalFlag(100, 1);
    CTitle& title = enter();
    EXPECT_EQ(journal(state(title)).front(), "initialize false");
    EXPECT_FALSE(title.canContinue());
    EXPECT_EQ(data->getGlobalFlag(100), 1);
    EXPECT_EQ(fade->calls.front(), "start 1 0.5");
    EXPECT_EQ(movie->calls, (std::vector<std::string>{"setLoop", "open 0,0 800x600 now"}));
    EXPECT_EQ(movie->path, CTitle::kMoviePath);
}

// The pair is kept as the title refuses it, both files under the names the player is told,
// so that it can still be put back; the new game's first save then replaces what it kept.
TEST_F(Title, AnUnreadableSaveOffersNoContinueResetsTheGameDataAndIsKeptAtOnce) {
    folder.write("c.bin000.bin", {1, 2, 3, 4, 5});
    folder.write("c.bin001.bin", {9, 9}); // its floor
    data->setGlobalFlag(100, 1);
    Tavrin::Test::LogCapture log;
    CTitle& title = enter();
    EXPECT_EQ(journal(state(title)).front(), "initialize false");
    EXPECT_EQ(data->getGlobalFlag(100), 0);
    // Said without debug output: the file and why, then where each file is kept.
    EXPECT_TRUE(log.contains("c.bin000.bin: " +
                             std::string(SaveContainer::describe(SaveContainer::DecodeError::ShortHeader))));
    EXPECT_EQ(told(title), "c.bin000.bin.unread c.bin001.bin.unread");
    EXPECT_EQ(folder.read("c.bin000.bin.unread"), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(folder.read("c.bin001.bin.unread"), (std::vector<uint8_t>{9, 9}));
    EXPECT_TRUE(
        log.contains("c.bin001.bin: the game could not use it; a copy is kept as c.bin001.bin.unread"));

    command(title, CTitle::Command_NewGame);
    ASSERT_TRUE(Scene::GameSlot::save(0));
    EXPECT_FALSE(fileExists(u"c.bin001.bin"));
    EXPECT_FALSE(fileExists(u"c.bin000.bin.unread2"));
    EXPECT_FALSE(fileExists(u"c.bin001.bin.unread2"));
    EXPECT_EQ(folder.read("c.bin000.bin.unread"), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(folder.read("c.bin001.bin.unread"), (std::vector<uint8_t>{9, 9}));
}

// A slot file the player's account cannot open is a save all the same: it is refused, kept
// under its kept name (renamed, since it cannot be copied) and told, never taken for no save
// and saved over.
TEST_F(Title, ASaveTheAccountCannotReadIsRefusedKeptAndToldNeverReplaced) {
    folder.write("c.bin000.bin", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    const Tavrin::Test::UnreadableFiles unreadable(folder.path(), {"c.bin000.bin"});
    Tavrin::Test::LogCapture log;
    CTitle& title = enter();
    EXPECT_EQ(journal(state(title)).front(), "initialize false");
    EXPECT_TRUE(log.contains("c.bin000.bin: cannot open: Permission denied"));
    EXPECT_EQ(told(title), "c.bin000.bin.unread");
    EXPECT_FALSE(fileExists(u"c.bin000.bin"));
    command(title, CTitle::Command_NewGame);
    ASSERT_TRUE(Scene::GameSlot::save(0));
    EXPECT_EQ(folder.read("c.bin000.bin.unread").size(), 17u);
}

// The script hears of the save that the title's own look at the slot refused, by the name its
// file is kept under, and of no other: one refused before the title opened and gone since is
// no news to a title without a save.
TEST_F(Title, TheScriptIsToldOfTheSaveItsEntryRefusedAndOfNoOther) {
    folder.write("c.bin000.bin", {1, 2, 3, 4, 5});
    ASSERT_FALSE(Scene::GameSlot::load(0));
    std::filesystem::remove(folder.path() / "c.bin000.bin");
    EXPECT_EQ(told(enter()), "nil");

    folder.write("c.bin000.bin", {1, 2, 3, 4, 5});
    EXPECT_EQ(told(enter()), "c.bin000.bin.unread");
}

// A kill during the very first save left its whole game data under the temporary name: the
// next start finishes it and offers it.
TEST_F(Title, AFirstSaveCutOffBeforeItTookItsNameIsFinishedOnEntry) {
    data->setGlobalFlag(100, 1);
    ASSERT_TRUE(Scene::GameSlot::save(0));
    std::filesystem::rename(folder.path() / "c.bin000.bin", folder.path() / "c.bin000.bin.tmp");
    data->reset();
    CTitle& title = enter();
    EXPECT_EQ(journal(state(title)).front(), "initialize true");
    EXPECT_EQ(data->getGlobalFlag(100), 1);
    EXPECT_FALSE(fileExists(u"c.bin000.bin.tmp"));
}

TEST_F(Title, ASaveIsLoadedOnEntryAndOffersContinue) {
    data->setGlobalFlag(100, 1);
    ASSERT_TRUE(Scene::GameSlot::save(0));
    data->reset();
    CTitle& title = enter();
    EXPECT_EQ(journal(state(title)).front(), "initialize true");
    EXPECT_EQ(data->getGlobalFlag(100), 1);
}

TEST_F(Title, WithoutTheMovieFileTheTitlePlaysNoMovie) {
    mountArchive(Tavrin::Test::ArchiveBuilder().add(u"movie\\other.ogv", std::string_view("movie")));
    CTitle& title = enter();
    EXPECT_EQ(title.getMoviePlayer(), nullptr);
    EXPECT_TRUE(movie->calls.empty());
}

struct CommandCase {
    std::string name;
    double command;
    bool withSave;  // a save of slot 0 exists when the title is entered
    bool suspended; // flag 15 set, integer 17 = 7
    int32_t after;  // the scene once the fade out has run (5: stays)
    std::vector<std::string> results;
    bool busy;
};

class TitleCommands : public Title, public testing::WithParamInterface<CommandCase> {};

// The command is carried out; a scene change waits for the fade's follow-up.
TEST_P(TitleCommands, CarryOutAsTheMenuAsks) {
    const CommandCase& c = GetParam();
    if (c.withSave) {
        ASSERT_TRUE(Scene::GameSlot::save(0));
    }
    if (c.suspended) {
        data->setGlobalFlag(CTitle::kSuspendedFlag, 1);
        data->setGlobalInt(CTitle::kSavedSceneInteger, Types::Dungeon);
    }
    folder.write("c.bin001.bin", {1}); // a floor state of slot 0
    CTitle& title = enter();
    const size_t before = journal(state(title)).size();
    command(title, c.command);
    const std::vector<std::string> lines = journal(state(title));
    std::vector<std::string> results(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    results.erase(std::remove(results.begin(), results.end(), "draw"), results.end());
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(title.isBusy(), c.busy);
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Title) << "nothing changes before the fade has run";
    settle();
    EXPECT_EQ(controller().getCurrentSceneID(), c.after);
    if (c.after == Types::Adventure) {
        EXPECT_EQ(advPath(), CTitle::kProloguePath);
        EXPECT_EQ(factory->resume, 0);
    }
    if (c.after == Types::Dungeon) {
        EXPECT_EQ(factory->resume, 1);
    }
    EXPECT_EQ(window.closed, c.command == static_cast<double>(CTitle::Command_Quit) ? 1 : 0);
}

const std::vector<std::string> kDone{"setResult 0"};

INSTANTIATE_TEST_SUITE_P(
    Table, TitleCommands,
    testing::Values(CommandCase{"None", 0, false, false, Types::Title, {}, false},
                    CommandCase{"OutsideTheTable", 99, false, false, Types::Title, {}, false},
                    CommandCase{"Fraction", 4.9, false, false, Types::Title, kDone, false},
                    CommandCase{"NewGame", 1, false, false, Types::Adventure, kDone, true},
                    CommandCase{"NewGameWhileSuspended", 1, true, true, Types::Adventure, kDone, true},
                    CommandCase{"Load", 2, true, false, Types::Title, kDone, false},
                    CommandCase{"LoadWithoutSave", 2, false, false, Types::Title, {"setResult 1"}, false},
                    CommandCase{"Save", 3, false, false, Types::Title, kDone, false},
                    CommandCase{"Acknowledge", 4, false, false, Types::Title, kDone, false},
                    CommandCase{"Start", 5, false, false, Types::Adventure, kDone, true},
                    CommandCase{"StartSuspended", 5, false, true, Types::Dungeon, kDone, true},
                    CommandCase{"Quit", 6, false, false, Types::Title, kDone, true},
                    CommandCase{"Extra", 7, false, false, Types::Report, {}, true},
                    CommandCase{"EraseAll", 8, true, false, Types::Title, {}, true}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// A floor beside a game data without a suspend point is used up: the new game's first save
// removes it, and until then the files stay as they are.
TEST_F(Title, ANewGameResetsTheDataAndItsFirstSaveDropsAUsedUpFloorState) {
    ASSERT_TRUE(Scene::GameSlot::save(0));
    data->setGlobalFlag(100, 1);
    folder.write("c.bin001.bin", {1});
    CTitle& title = enter();
    command(title, CTitle::Command_NewGame);
    EXPECT_EQ(data->getGlobalFlag(100), 0);
    EXPECT_TRUE(fileExists(CSaveDataController::getDungeonDataFileName(0)));
    EXPECT_TRUE(fileExists(CSaveDataController::getGameDataFileName(0)));
    EXPECT_NE(data->getPlayerObject(), nullptr);
    ASSERT_TRUE(Scene::GameSlot::save(0));
    EXPECT_FALSE(fileExists(CSaveDataController::getDungeonDataFileName(0)));
    EXPECT_FALSE(fileExists(u"c.bin001.bin.unread"));
}

// はじめから gives up the floor of the suspend point the title offered: the new game's first
// save removes it once the new game data has taken its name (a run closed before that finds the
// old pair whole). A floor beside anything else is not the player's choice: that save keeps it
// aside, with its line.
struct NewGameFloorCase {
    std::string name;
    // What is beside the floor: a suspended game of slot 0, the same offered through an older
    // format's file, or no game data at all.
    enum { SuspendPoint, OlderSuspendPoint, NoGameData } beside;
    bool kept;
};

// An older format's reader that reads "c000.bin" (as versions 1 to 4 do) and finds a suspended
// game in it.
class SuspendedOlderSave final : public ILegacySaveLoader {
public:
    explicit SuspendedOlderSave(CGameDataManager& data) : m_data(data) {}
    bool load(uint8_t, const std::u16string&) override {
        m_data.setGlobalFlag(CTitle::kSuspendedFlag, 1);
        m_data.setGlobalInt(CGameDataManager::kSuspendToken, 4242);
        m_data.setGlobalInt(CTitle::kSavedSceneInteger, Scene::SceneTypes::Dungeon);
        return true;
    }
    std::u16string fileRead(uint8_t, const std::u16string&) const override { return u"c000.bin"; }

private:
    CGameDataManager& m_data;
};

void PrintTo(const NewGameFloorCase& c, std::ostream* out) {
    *out << c.name;
}

class NewGameOverAFloor : public Title, public testing::WithParamInterface<NewGameFloorCase> {};

TEST_P(NewGameOverAFloor, RemovesItOnlyWhereTheTitleOfferedItsSuspendPoint) {
    const NewGameFloorCase& c = GetParam();
    if (c.beside == NewGameFloorCase::SuspendPoint) {
        data->setGlobalFlag(CTitle::kSuspendedFlag, 1);
        data->setGlobalInt(CGameDataManager::kSuspendToken, 4242);
        data->setGlobalInt(CTitle::kSavedSceneInteger, Types::Dungeon);
        ASSERT_TRUE(Scene::GameSlot::save(0));
        data->reset();
    } else if (c.beside == NewGameFloorCase::OlderSuspendPoint) {
        game->setLegacySaveLoader(std::make_shared<SuspendedOlderSave>(*data));
        SaveHeader header = SaveHeader::current(0);
        header.version = 1;
        std::vector<uint8_t> older;
        ASSERT_TRUE(SaveContainer::encode(header, {1}, older));
        folder.write("c.bin000.bin", older);
        folder.write("c000.bin", older);
    }
    folder.write("c.bin001.bin", {7, 7});
    Tavrin::Test::LogCapture log;
    CTitle& title = enter();
    ASSERT_EQ(title.isSuspended(), c.beside != NewGameFloorCase::NoGameData);
    command(title, CTitle::Command_NewGame);
    EXPECT_EQ(folder.read("c.bin001.bin"), (std::vector<uint8_t>{7, 7}))
        << "nothing goes before the first save";
    ASSERT_TRUE(Scene::GameSlot::save(0));
    EXPECT_FALSE(fileExists(u"c.bin001.bin"));
    EXPECT_EQ(fileExists(u"c.bin001.bin.unread"), c.kept);
    EXPECT_EQ(log.contains("c.bin001.bin: the game has not read and used it; the old file is kept as "
                           "c.bin001.bin.unread"),
              c.kept);
    if (c.kept) {
        EXPECT_EQ(folder.read("c.bin001.bin.unread"), (std::vector<uint8_t>{7, 7}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewGameOverAFloor,
    testing::Values(NewGameFloorCase{"TheSuspendPointTheTitleOffered", NewGameFloorCase::SuspendPoint, false},
                    NewGameFloorCase{"ASuspendPointOfferedThroughAnOlderFile",
                                     NewGameFloorCase::OlderSuspendPoint, true},
                    NewGameFloorCase{"BesideNoGameData", NewGameFloorCase::NoGameData, true}),
    [](const testing::TestParamInfo<NewGameFloorCase>& info) { return info.param.name; });

TEST_F(Title, EraseAllClearsTheUnlocksTheDataAndBothFiles) {
    ASSERT_TRUE(Scene::GameSlot::save(0));
    folder.write("c.bin001.bin", {1});
    Record::UnlockFlags unlocked{};
    unlocked.fill(0xFF);
    records.setUnlockFlags(unlocked);
    CTitle& title = enter();
    data->setGlobalFlag(100, 1);
    command(title, CTitle::Command_EraseAll);
    EXPECT_EQ(records.numUnlock(), 0u);
    EXPECT_EQ(data->getGlobalFlag(100), 0);
    EXPECT_FALSE(fileExists(CSaveDataController::getGameDataFileName(0)));
    EXPECT_FALSE(fileExists(CSaveDataController::getDungeonDataFileName(0)));
}

// A save cut off by a kill left its whole temporary beside a game data the title could not read.
// 全データ消去 erased the two files but not the temporaries, and the title it comes back to
// finished the temporary into a save: the erased game came back under つづきから.
TEST_F(Title, EraseAllLeavesNoTemporaryForTheNextTitleToFinishIntoASave) {
    data->setGlobalFlag(100, 1);
    ASSERT_TRUE(Scene::GameSlot::save(0));
    std::filesystem::rename(folder.path() / "c.bin000.bin", folder.path() / "c.bin000.bin.tmp");
    folder.write("c.bin000.bin", {1, 2, 3, 4, 5});
    folder.write("c.bin001.bin.tmp", {7});
    data->reset();
    CTitle& title = enter();
    ASSERT_FALSE(title.canContinue());
    // The title it comes back to is a new one: the old one has ended (where the new one lies
    // says nothing, since it may take the old one's freed memory).
    const std::weak_ptr<Tavrin::SceneController::TvSceneBase> old = controller().getCurrentScene();
    command(title, CTitle::Command_EraseAll);
    settle();
    EXPECT_TRUE(old.expired());
    auto* again = dynamic_cast<CTitle*>(controller().getCurrentScene().get());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->canContinue());
    EXPECT_EQ(data->getGlobalFlag(100), 0);
    for (const char* name : {"c.bin000.bin", "c.bin000.bin.tmp", "c.bin001.bin", "c.bin001.bin.tmp"}) {
        EXPECT_FALSE(std::filesystem::exists(folder.path() / name)) << name;
    }
}

TEST_F(Title, SaveWritesSlot0AndAFailedSaveIsReportedToTheScript) {
    CTitle& title = enter();
    command(title, CTitle::Command_Save);
    EXPECT_TRUE(fileExists(CSaveDataController::getGameDataFileName(0)));
    data->setPlayerObject(nullptr); // a game without a player cannot be saved
    command(title, CTitle::Command_Save);
    const std::vector<std::string> lines = journal(state(title));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "setResult 0"), 1);
    EXPECT_EQ(lines.back() == "draw" ? lines[lines.size() - 2] : lines.back(), "setResult 1");
}

TEST_F(Title, ALoadReadsContinueAndSuspendAgain) {
    data->setGlobalFlag(CTitle::kSuspendedFlag, 1);
    ASSERT_TRUE(Scene::GameSlot::save(0));
    std::filesystem::rename(folder.path() / "c.bin000.bin", folder.path() / "kept.bin");
    data->reset();
    CTitle& title = enter();
    EXPECT_FALSE(title.canContinue());
    EXPECT_FALSE(title.isSuspended());
    std::filesystem::rename(folder.path() / "kept.bin", folder.path() / "c.bin000.bin");
    command(title, CTitle::Command_Load);
    EXPECT_TRUE(title.canContinue());
    EXPECT_TRUE(title.isSuspended());
}

TEST_F(Title, ASuspendedGameNamingAnotherSceneStartsTheStoryAndSaysSo) {
    data->setGlobalFlag(CTitle::kSuspendedFlag, 1);
    data->setGlobalInt(CTitle::kSavedSceneInteger, Types::Summary);
    CTitle& title = enter();
    Tavrin::Test::LogCapture log;
    command(title, CTitle::Command_Start);
    settle();
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Adventure);
    EXPECT_EQ(advPath(), CTitle::kProloguePath);
    EXPECT_EQ(factory->resume, 0);
    EXPECT_TRUE(log.contains("scene 24"));
}

// Entering the title clears the hand-over blocks that the save brought back: the dungeon the
// suspend point recorded is kept by the title and handed on with the resume flag, so a resume
// that fails has a dungeon to start afresh.
TEST_F(Title, ContinueHandsOnTheDungeonTheSuspendPointRecorded) {
    data->setGlobalFlag(CTitle::kSuspendedFlag, 1);
    data->setGlobalInt(CTitle::kSavedSceneInteger, Types::Dungeon);
    settings->getDungeonSetting().dungeonScriptPath.assign(u"Dungeon/T01/001.lua");
    // Saved in the dungeon, as the suspend point is.
    CGameSerializer::CParts parts = CGameSerializer::partsOfTheGame();
    parts.currentSceneID = [] { return Types::Dungeon; };
    CGameSaveDataContext context(parts);
    ASSERT_TRUE(CSaveDataController(context).saveGameData(0));
    settings->getDungeonSetting() = CDungeonSetting{};
    data->reset();
    CTitle& title = enter();
    EXPECT_EQ(title.getSuspendedDungeon(), u"Dungeon/T01/001.lua");
    EXPECT_EQ(settings->getDungeonSetting().dungeonScriptPath.str(), u"");
    command(title, CTitle::Command_Start);
    settle();
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Dungeon);
    EXPECT_EQ(factory->resume, 1);
    EXPECT_EQ(factory->dungeonPath, u"Dungeon/T01/001.lua");
}

TEST_F(Title, CommandsAreNotAskedForWhileACommandFadesOut) {
    CTitle& title = enter();
    command(title, CTitle::Command_Extra);
    lua_State* L = state(title);
    lua_getglobal(L, "updates");
    const double updates = lua_tonumber(L, -1);
    lua_pop(L, 1);
    setGlobalNumber(L, "command", CTitle::Command_Quit);
    frame(0.125f);
    frame(0.125f);
    lua_getglobal(L, "updates");
    EXPECT_EQ(lua_tonumber(L, -1), updates);
    lua_pop(L, 1);
    settle();
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Report);
    EXPECT_EQ(window.closed, 0);
}

// The idle time counts through fades, but the fall-back waits for a frame without one.
TEST_F(Title, AfterFiftySixSecondsTheFirstUpdateWithoutAFadeFadesOutToTheLogo) {
    CTitle& title = enter();
    lua_State* L = state(title);
    const float step = 0.125f;
    while (title.getTimer() < 55.75f) {
        frame(step);
    }
    fade->start(IScreenFade::eFadeOut, 0.5f);
    float firedAt = -1.0f;
    float fadeEndedAt = -1.0f;
    while (firedAt < 0.0f) {
        frame(step);
        if (fadeEndedAt < 0.0f && fade->isFinished()) {
            fadeEndedAt = title.getTimer();
        }
        const std::vector<std::string> lines = journal(L);
        if (std::find(lines.begin(), lines.end(), "setResult 0") != lines.end()) {
            firedAt = title.getTimer();
        }
        ASSERT_LT(title.getTimer(), 60.0f);
    }
    EXPECT_GT(firedAt, 56.25f);
    EXPECT_EQ(firedAt, fadeEndedAt);
    EXPECT_TRUE(title.isBusy());
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Title);
    settle();
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Logo);
}

TEST_F(Title, AnUpdateWithoutANumberAsksForNothing) {
    scripts->add(CTitle::kScriptPath, "function initialize() end function update() return 'x' end\n"
                                      "function setResult() error('no result was due') end");
    CTitle& title = enter();
    frame(0.125f);
    EXPECT_FALSE(title.isBusy());
}

TEST_F(Title, AMissingScriptFailsTheScene) {
    scripts = std::make_shared<CMemoryScripts>();
    setScriptReaderProvider(scripts);
    controller().jumpScene(Types::Title);
    EXPECT_FALSE(controller().update()) << "no scene to run";
    EXPECT_TRUE(controller().isEmpty());
}

TEST_F(Title, TheScriptAndTheMovieAreDrawnAtTheirPriorities) {
    enter();
    Tavrin::Graphics::TvRenderQueue& queue = *game->getRenderQueue();
    queue.clear();
    ASSERT_TRUE(controller().draw());
    queue.sort();
    queue.execute();
    EXPECT_EQ(movie->calls.back(), "draw");
}

} // namespace
} // namespace Fenmoor::Test

namespace Fenmoor::Test {
namespace {

// The demo game's title menu, driven by the keys as a player would.
class DemoTitle : public Title {
protected:
    void SetUp() override {
        Title::SetUp();
        useDemoScript(CTitle::kScriptPath);
    }
    static constexpr uint32_t kDown = 2;
    static constexpr uint32_t kDecide = 5;
};

TEST_F(DemoTitle, TheFirstEntryStartsANewGameWithThePrologue) {
    enter();
    push(kDecide);
    settle();
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Adventure);
    EXPECT_EQ(advPath(), CTitle::kProloguePath);
}

TEST_F(DemoTitle, ContinueIsOfferedWithASaveAndStartsTheSavedGame) {
    data->setGlobalFlag(CTitle::kSuspendedFlag, 1);
    data->setGlobalInt(CTitle::kSavedSceneInteger, Types::Dungeon);
    ASSERT_TRUE(Scene::GameSlot::save(0));
    enter();
    // With a save the cursor starts on つづきから.
    push(kDecide);
    settle();
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Adventure)
        << "a save made outside the dungeon names another scene than 7";
    data->setGlobalFlag(CTitle::kSuspendedFlag, 0);
}

TEST_F(DemoTitle, QuitIsTheLastEntryAndErasingAsksFirst) {
    ASSERT_TRUE(Scene::GameSlot::save(0));
    enter();
    // From つづきから, where the cursor starts with a save.
    push(kDown);
    push(kDown);
    push(kDecide); // データ消去: the question, いいえ chosen
    push(kDecide);
    EXPECT_TRUE(fileExists(CSaveDataController::getGameDataFileName(0)));
    push(kDecide); // データ消去 again: はい
    push(kDown);
    push(kDecide);
    settle();
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Title);
    EXPECT_FALSE(fileExists(CSaveDataController::getGameDataFileName(0)));
    auto& title = *dynamic_cast<CTitle*>(controller().getCurrentScene().get());
    settle();
    push(kDown);
    push(kDown);
    push(kDown);
    push(kDecide);
    settle();
    EXPECT_EQ(window.closed, 1);
    EXPECT_TRUE(title.isBusy());
}

} // namespace
} // namespace Fenmoor::Test
