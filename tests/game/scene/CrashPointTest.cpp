// Every crash point of every save road. Each road of the game that writes the save folder is
// played once over the demo dungeon with a recorder on the platform's file layer; then, for every
// operation it made (each create, write, flush, rename and remove), the folder that a crash just
// after it leaves is built: the file being written as far as its last write reached, its last
// write torn in half, and left whole. The game is started on each such folder as a player starts
// it (the title reads the slot, つづきから resumes the suspend point through the dungeon), and must:
// - resume a suspend point that existed before the road or after it, or find none where the
//   road ends one (a run given up or finished, a suspend point used up, the data erased);
// - never say "cannot open" for a save file that the game itself removed;
// - keep every byte of every file from before the road, unless the road's own newer save
//   replaced that file whole (or the road, run to its end, gives the file up).
// Each road prints its number of crash points. No sleeps and no kills: the crashes are built.
#include "engine/system/XorshiftRandomGenerator.h"
#include "engine/thread/TavrinManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/data/save/SaveDataController.h"
#include "game/scene/Title.h"
#include "platform/File.h"
#include "tests/game/scene/DemoFloorFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test::CrashPointRoads {
namespace {

namespace fs = std::filesystem;
namespace Types = Scene::SceneTypes;
using Tavrin::Platform::FileChange;

constexpr uint32_t kDown = 2;
constexpr uint32_t kMenu = 4;
constexpr uint32_t kDecide = 5;

// A folder's files: the name below the folder and the bytes.
using Folder = std::map<std::string, std::string>;

Folder readFolder(const fs::path& root) {
    Folder files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

void writeFolder(const fs::path& root, const Folder& files) {
    fs::create_directories(root);
    for (const auto& [name, bytes] : files) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

std::string listing(const Folder& files) {
    std::string text;
    for (const auto& [name, bytes] : files) {
        text += "  " + name + " (" + std::to_string(bytes.size()) + " bytes)\n";
    }
    return text.empty() ? "  (empty)\n" : text;
}

// One recorded change, its names relative to the recorded folder.
struct Operation {
    FileChange change = FileChange::Create;
    std::string path;
    std::string target;
    uint64_t offset = 0;
    std::string bytes;

    std::string describe() const {
        switch (change) {
        case FileChange::Create:
            return "create " + path;
        case FileChange::Write:
            return "write " + std::to_string(bytes.size()) + " bytes at " + std::to_string(offset) + " of " +
                   path;
        case FileChange::Truncate:
            return "cut " + path + " at " + std::to_string(offset);
        case FileChange::Flush:
            return "flush " + path;
        case FileChange::Rename:
            return "rename " + path + " to " + target;
        case FileChange::Remove:
            return "remove " + path;
        case FileChange::SyncFolder:
            return "sync the folder";
        case FileChange::OpenToRead:
            return "open " + path + " to read";
        }
        return "?";
    }
};

// The changes made below one folder while it is installed.
class OperationLog final : public Tavrin::Platform::FileRecorder {
public:
    explicit OperationLog(const fs::path& folder) : m_folder(folder.string() + "/") {
        Tavrin::Platform::setFileRecorder(this, folder.string());
    }
    ~OperationLog() override { Tavrin::Platform::setFileRecorder(nullptr); }
    OperationLog(const OperationLog&) = delete;
    OperationLog& operator=(const OperationLog&) = delete;

    void record(const Tavrin::Platform::FileOperation& operation) override {
        Operation noted{
            operation.change, relative(operation.path), relative(operation.target), operation.offset, {}};
        if (operation.change == FileChange::Write) {
            noted.bytes.assign(static_cast<const char*>(operation.bytes), operation.size);
        }
        std::lock_guard lock(m_mutex);
        m_operations.push_back(std::move(noted));
    }
    std::vector<Operation> operations() {
        std::lock_guard lock(m_mutex);
        return m_operations;
    }

private:
    // A name outside the folder stays absolute: applying it fails the road.
    std::string relative(std::string_view path) const {
        if (path.size() + 1 == m_folder.size() && m_folder.rfind(path, 0) == 0) {
            return "."; // the folder itself, synced
        }
        return path.rfind(m_folder, 0) == 0 ? std::string(path.substr(m_folder.size())) : std::string(path);
    }

    std::string m_folder;
    std::mutex m_mutex;
    std::vector<Operation> m_operations;
};

// The folder once the change has reached it; a write only as far as `written` bytes.
Folder applied(Folder files, const Operation& operation, size_t written = SIZE_MAX) {
    switch (operation.change) {
    case FileChange::Create:
        files[operation.path].clear();
        break;
    case FileChange::Write: {
        std::string& bytes = files[operation.path];
        const std::string part = operation.bytes.substr(0, std::min(written, operation.bytes.size()));
        if (bytes.size() < operation.offset + part.size()) {
            bytes.resize(operation.offset + part.size());
        }
        bytes.replace(operation.offset, part.size(), part);
        break;
    }
    case FileChange::Truncate:
        files[operation.path].resize(operation.offset);
        break;
    case FileChange::Flush:
    case FileChange::SyncFolder:
    case FileChange::OpenToRead:
        break;
    case FileChange::Rename: {
        const auto from = files.find(operation.path);
        if (from != files.end()) {
            std::string bytes = std::move(from->second);
            files.erase(from);
            files[operation.target] = std::move(bytes);
        }
        break;
    }
    case FileChange::Remove:
        files.erase(operation.path);
        break;
    }
    return files;
}

bool writes(const Operation& operation, const std::string& path) {
    return operation.path == path &&
           (operation.change == FileChange::Write || operation.change == FileChange::Truncate ||
            operation.change == FileChange::Flush);
}

// A folder a crash can leave, and where in the road it falls.
struct CrashState {
    std::string what;
    size_t point = 0; // the operations that reached the disk (0: none)
    Folder files;
};

// The folders a crash leaves: after each operation; with that operation's write torn in half;
// and with every file still being written left whole (its later writes and flush reached the
// disk, the operations on other files did not). The same folder is tried once.
std::vector<CrashState> crashStates(const Folder& before, const std::vector<Operation>& operations) {
    std::vector<Folder> cut{before};
    for (const Operation& operation : operations) {
        cut.push_back(applied(cut.back(), operation));
    }
    std::vector<CrashState> states;
    std::set<Folder> seen{before};
    const auto add = [&](std::string what, size_t point, Folder files) {
        if (seen.insert(files).second) {
            states.push_back({std::move(what), point, std::move(files)});
        }
    };
    for (size_t k = 1; k <= operations.size(); ++k) {
        const Operation& operation = operations[k - 1];
        const std::string after = "after operation " + std::to_string(k) + " (" + operation.describe() + ")";
        add(after, k, cut[k]);
        if (operation.change == FileChange::Write && operation.bytes.size() > 1) {
            add(after + ", its write torn in half", k,
                applied(cut[k - 1], operation, operation.bytes.size() / 2));
        }
        Folder whole = cut[k];
        for (auto& [name, bytes] : whole) {
            size_t last = k;
            while (last < operations.size() && writes(operations[last], name)) {
                ++last;
            }
            if (last != k) {
                bytes = cut[last].at(name);
            }
        }
        add(after + ", the file being written left whole", k, whole);
    }
    return states;
}

// What a start of the game found: the floor it resumed and the token of that suspend point, or
// nothing resumed.
struct Outcome {
    std::string resumedFloor;
    int32_t token = 0;

    bool operator==(const Outcome& other) const {
        return resumedFloor == other.resumedFloor && (resumedFloor.empty() || token == other.token);
    }
    std::string describe() const {
        return resumedFloor.empty() ? "no suspend point"
                                    : resumedFloor + " (token " + std::to_string(token) + ")";
    }
};

// A save road: its name, whether it ends a suspend point on its way, and whether the player
// gives the files up through a menu.
struct Road {
    const char* name = "";
    bool endsSuspendPoint = false;
    bool chosenByThePlayer = false;
};

// A road as it was played: the folder before it and after it, what it did between, and what a
// start found on the folder before and after.
struct PlayedRoad {
    Road road;
    Folder before;
    Folder after;
    std::vector<Operation> operations;
    // What each file the road wrote held when it was flushed or took a name: its whole saves.
    std::set<std::string> wholeWrites;
    Outcome startBefore;
    Outcome startAfter;
};

// What is wrong with a start on the folder a crash left (a line each); empty when nothing.
std::string troubleAfter(const PlayedRoad& played, const CrashState& state, const Outcome& outcome,
                         const std::vector<std::string>& errors) {
    std::string trouble;
    if (!(outcome == played.startBefore || outcome == played.startAfter ||
          (outcome.resumedFloor.empty() && played.road.endsSuspendPoint))) {
        trouble += "  it found " + outcome.describe() + "\n";
    }
    // Every name that the folder held up to this point and is gone now was removed by the game.
    std::set<std::string> removed;
    Folder replayed = played.before;
    for (size_t k = 0; k <= state.point; ++k) {
        for (const auto& file : replayed) {
            if (state.files.count(file.first) == 0) {
                removed.insert(file.first);
            }
        }
        if (k < state.point) {
            replayed = applied(replayed, played.operations[k]);
        }
    }
    for (const std::string& error : errors) {
        for (const std::string& name : removed) {
            if (error.find(name + ": cannot open") != std::string::npos) {
                trouble += "  it says \"" + error + "\" for a file the game itself removed\n";
            }
        }
    }
    // Each file from before the road is still there, under its name or kept aside; or replaced
    // whole by the road's own save; or gone as the road itself gives it up, which it may do only
    // once its newer save has taken a name, or by the player's own choice.
    const bool savedByThen = std::any_of(
        played.operations.begin(), played.operations.begin() + static_cast<std::ptrdiff_t>(state.point),
        [](const Operation& operation) { return operation.change == FileChange::Rename; });
    for (const auto& [name, bytes] : played.before) {
        const auto holds = [&bytes = bytes](const Folder& files) {
            return std::any_of(files.begin(), files.end(),
                               [&](const auto& file) { return file.second == bytes; });
        };
        const auto now = state.files.find(name);
        const bool kept = holds(state.files);
        const bool replacedWhole = now != state.files.end() && played.wholeWrites.count(now->second) != 0;
        const bool givenUp = now == state.files.end() && !holds(played.after) &&
                             (savedByThen || played.road.chosenByThePlayer);
        if (!kept && !replacedWhole && !givenUp) {
            trouble += "  the bytes of " + name + " from before the road are gone\n";
        }
    }
    return trouble;
}

class CrashPoints : public DemoFloor {
protected:
    void SetUp() override {
        DemoFloor::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto replayOwned = std::make_unique<Replay::CReplayController>(*game);
        replay = replayOwned.get();
        game->setReplayControl(std::move(replayOwned));
        // The built archives, as the game mounts them (the title's movie reader among others).
        CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
        environment.archiveNames.clear();
        for (const char* name : {"d000", "d100", "d200", "d300", "d400", "d500", "d900"}) {
            environment.archiveNames.push_back(Tavrin::Platform::toProgramPath(
                (fs::path(Tavrin::Test::dataDir()) / (std::string(name) + ".bin")).string()));
        }
        game->setEnvironment(std::move(environment));
        // Each suspend point's token drawn as the game draws it, so that they differ.
        auto random = std::make_unique<Tavrin::Random::TvXorshiftRandomGenerator>();
        random->setSeed(20261217);
        game->setRandomGenerator(std::move(random));
    }
    std::set<int32_t> realScenes() const override { return {Types::Title, Types::Dungeon, Types::Result}; }

    // A folder of its own below the scratch folder, made the program's start-up directory: each
    // start sees paths no earlier start saw, as a new process would.
    fs::path useFolder(const std::string& name) {
        const fs::path path = folder.path() / "crash" / name;
        fs::create_directories(path);
        Tavrin::TvTavrinManager::setCurrentDirectoryW(Tavrin::Platform::toProgramPath(path.string()));
        return path;
    }
    // The game data as a new process has it.
    void newProcess() {
        controller().jumpScene(Types::Logo);
        frame(kFrame);
        data->reset();
        settings->getDungeonSetting().dungeonScriptPath.assign(u"");
        settings->getDungeonSetting().resume = 0;
        replay->setDungeonScript(kFirstFloor);
    }
    bool inScene(int32_t type) { return controller().getCurrentSceneID() == type; }

    // Frames until the condition holds, the loaders given the processor between them; false when
    // it never did.
    bool framesUntil(const std::function<bool()>& done, int limit = 200000) {
        for (int frames = 0; frames < limit; ++frames) {
            if (done()) {
                return true;
            }
            frame(kFrame);
            if (HasFatalFailure()) {
                ADD_FAILURE() << "a frame failed after " << frames;
                return false;
            }
            std::this_thread::yield();
        }
        return done();
    }
    // The floor in play: the dungeon scene current and out of its loading state.
    bool onFloor() {
        const std::shared_ptr<Dungeon::CDungeon> dungeon = game->getDungeon();
        return inScene(Types::Dungeon) && dungeon && !dungeon->isInLoadingState();
    }
    // A new game's first floor, set up and saved as its suspend point.
    std::shared_ptr<Dungeon::CDungeon> firstFloor() {
        newProcess();
        CDungeonSetting& block = settings->getDungeonSetting();
        block.resume = 0;
        block.slot = 0;
        block.dungeonScriptPath.assign(kFirstFloor);
        controller().jumpScene(Types::Dungeon);
        EXPECT_TRUE(framesUntil([&] { return onFloor(); })) << "the first floor was never entered";
        return game->getDungeon();
    }
    // A press as a person makes it: down for eight frames, then let go for long enough.
    void press(uint32_t key, int after = 30) { play({{8, {key}}, {after, {}}}); }

    bool titleWaits() {
        auto* title = dynamic_cast<Scene::CTitle*>(controller().getCurrentScene().get());
        return title != nullptr && !title->isBusy();
    }

    // The game started on the current folder: the title reads the slot and, when it offers a
    // suspended expedition, つづきから (where its cursor starts) takes it up in the dungeon. The
    // error lines it wrote go to `errors`.
    Outcome start(std::vector<std::string>* errors = nullptr) {
        const Tavrin::Test::LogCapture log;
        const Outcome outcome = startTheGame(log);
        if (errors != nullptr) {
            for (const Tavrin::Test::LogCapture::Line& line : log.lines()) {
                if (line.category == Tavrin::Platform::LogCategory::Error) {
                    errors->push_back(line.text);
                }
            }
        }
        return outcome;
    }
    Outcome startTheGame(const Tavrin::Test::LogCapture& log) {
        newProcess();
        controller().jumpScene(Types::Title);
        frame(kFrame);
        auto* title = dynamic_cast<Scene::CTitle*>(controller().getCurrentScene().get());
        if (title == nullptr) {
            ADD_FAILURE() << "no title";
            return {};
        }
        settle();
        if (!title->isSuspended()) {
            return {};
        }
        const int32_t token = data->getGlobalInt(CGameDataManager::kSuspendToken);
        push(kDecide);
        // Until the suspended floor is in play, or the dungeon sets its first floor up afresh, or the
        // game is back at the title.
        EXPECT_TRUE(framesUntil([&] { return onFloor() || log.contains("Floor: ") || titleWaits(); }))
            << "つづきから led nowhere";
        Outcome outcome;
        for (const Tavrin::Test::LogCapture::Line& line : log.lines()) {
            if (line.text.rfind("Floor resumed: ", 0) == 0) {
                outcome.resumedFloor = line.text.substr(15, line.text.find('\n') - 15);
                outcome.token = token;
            }
        }
        return outcome;
    }

    // Plays the road from the folder as the game left it, recording what it does to the folder,
    // then starts the game on every folder a crash in it leaves.
    void explore(const Road& road, const std::function<void()>& prepare, const std::function<void()>& play) {
        PlayedRoad played;
        played.road = road;
        const fs::path path = useFolder(std::string(road.name) + "/road");
        prepare();
        ASSERT_FALSE(HasFailure()) << road.name << ": cannot prepare the road";
        played.before = readFolder(path);
        {
            OperationLog recorder(path);
            play();
            played.operations = recorder.operations();
        }
        newProcess();
        ASSERT_FALSE(HasFailure()) << road.name << ": the road failed";
        played.after = readFolder(path);
        std::string operations;
        for (size_t k = 0; k < played.operations.size(); ++k) {
            operations += "  " + std::to_string(k + 1) + ": " + played.operations[k].describe() + "\n";
            ASSERT_EQ(played.operations[k].path.find('/'), std::string::npos)
                << "outside the save folder: " << operations;
        }
        ASSERT_FALSE(played.operations.empty()) << road.name << " changed nothing";
        Folder replayed = played.before;
        for (const Operation& operation : played.operations) {
            replayed = applied(replayed, operation);
            if (operation.change == FileChange::Flush) {
                played.wholeWrites.insert(replayed[operation.path]);
            } else if (operation.change == FileChange::Rename) {
                played.wholeWrites.insert(replayed[operation.target]);
            }
        }

        const auto startOn = [&](const std::string& name, const Folder& files,
                                 std::vector<std::string>* errors) {
            const fs::path at = useFolder(std::string(road.name) + "/" + name);
            writeFolder(at, files);
            const Outcome outcome = start(errors);
            newProcess();
            return outcome;
        };
        played.startBefore = startOn("before", played.before, nullptr);
        played.startAfter = startOn("after", played.after, nullptr);
        const std::vector<CrashState> states = crashStates(played.before, played.operations);
        std::cout << road.name << ": " << played.operations.size() << " crash points, " << states.size()
                  << " folders started on\n"
                  << operations << "  a start before the road finds " << played.startBefore.describe()
                  << ", after it " << played.startAfter.describe() << "\n";
        for (size_t i = 0; i < states.size(); ++i) {
            const CrashState& state = states[i];
            std::vector<std::string> errors;
            const Outcome outcome = startOn("state" + std::to_string(i + 1), state.files, &errors);
            std::string errorLines;
            for (const std::string& error : errors) {
                errorLines += "      " + error + "\n";
            }
            std::cout << "    " << state.what << ": " << outcome.describe() << "\n" << errorLines;
            const std::string trouble = troubleAfter(played, state, outcome, errors);
            EXPECT_EQ(trouble, "") << road.name << ", a crash " << state.what << ", left\n"
                                   << listing(state.files) << "and the start after it:\n"
                                   << trouble << "  its errors:\n"
                                   << errorLines << "the road's operations:\n"
                                   << operations;
        }
        RecordProperty(std::string(road.name) + "_crash_points", static_cast<int>(played.operations.size()));
    }

    // From the floor in play, through the dungeon menu: 中断, 断念する, はい; then the result,
    // skipped with the decide key, to its retry question, answered はい or いいえ.
    void giveUp(bool retry) {
        // Her turn back and the floor's actions done: a key pushed before that is lost.
        Dungeon::CDungeon& dungeon = *game->getDungeon();
        ASSERT_TRUE(framesUntil([&] {
            return !dungeon.getActionManager()->isBusy() &&
                   dungeon.getPlayer()->getTurnState() != Dungeon::CTurn::TurnState_Waiting;
        }));
        std::vector<KeyLine> keys{{8, {kMenu}}, {30, {}}};
        for (int i = 0; i < 3; ++i) {
            keys.push_back({8, {kDown}});
            keys.push_back({20, {}});
        }
        for (int i = 0; i < 3; ++i) { // 中断, 断念する, はい
            keys.push_back({8, {kDecide}});
            keys.push_back({30, {}});
        }
        play(keys);
        ASSERT_TRUE(framesUntil([&] { return inScene(Types::Result); }, 2000)) << "no result";
        press(kDecide); // the scroll skipped
        press(kDecide); // on to the question
        ASSERT_TRUE(framesUntil([&] { return inScene(Types::Result); }, 10)) << "the result left early";
        if (!retry) {
            press(kDown);
        }
        press(kDecide, 60);
    }

    Replay::CReplayController* replay = nullptr;
};

// A new game's first floor saved into an empty folder.
TEST_F(CrashPoints, TheFirstSave) {
    explore(
        {"first-save", false}, [] {}, [&] { firstFloor(); });
}

// The stairs taken: the next floor's set-up saves it as the new suspend point.
TEST_F(CrashPoints, AFloorsEntrySave) {
    explore(
        {"floor-entry-save", false}, [&] { firstFloor(); },
        [&] {
            game->getDungeon()->requestNextDungeon();
            EXPECT_TRUE(framesUntil([&] { return !onFloor(); }, 100));
            EXPECT_TRUE(framesUntil([&] { return onFloor(); })) << "the next floor was never entered";
        });
}

// The window closed while the next floor is set up: the game stops its scenes, and the floor's
// set-up, once begun, runs to its end and saves the floor.
TEST_F(CrashPoints, ASuspendByClosingTheWindow) {
    explore(
        {"suspend-by-closing-the-window", false}, [&] { firstFloor(); },
        [&] {
            const Tavrin::Test::LogCapture log;
            game->getDungeon()->requestNextDungeon();
            frame(kFrame);
            const auto begun = [&] { return log.contains("Floor: Dungeon/T01/002.lua"); };
            for (int spins = 0; spins < 100'000'000 && !begun(); ++spins) {
                std::this_thread::yield();
            }
            ASSERT_TRUE(begun()) << "the next floor's set-up never began";
            // As the game's stop does when its window is closed.
            controller().reset();
            game->setDungeon(nullptr);
            controller().setSceneFactory(std::make_shared<PartlyRealFactory>(realScenes()));
        });
}

// つづきから: the suspend point resumed, and so used up.
TEST_F(CrashPoints, AResume) {
    explore(
        {"resume", true}, [&] { firstFloor(); }, [&] { EXPECT_NE(start().resumedFloor, ""); });
}

// The run given up and 再挑戦 chosen: the result ends the suspend point, and the dungeon's first
// floor, set up afresh, is the new one.
TEST_F(CrashPoints, AGiveUpWithRetry) {
    explore(
        {"give-up-with-retry", true}, [&] { firstFloor(); },
        [&] {
            giveUp(true);
            EXPECT_TRUE(framesUntil([&] { return onFloor(); })) << "the retry never entered a floor";
        });
}

// The run given up and the retry declined: the result ends the suspend point.
TEST_F(CrashPoints, TheResult) {
    explore(
        {"result", true}, [&] { firstFloor(); },
        [&] {
            giveUp(false);
            EXPECT_TRUE(framesUntil([&] { return !inScene(Types::Result); }, 2000))
                << "the result never left";
        });
}

// データ消去 from the title over a suspend point: the cursor starts on つづきから, two steps down,
// the question answered はい.
TEST_F(CrashPoints, DataErase) {
    explore(
        {"erase", true, true}, [&] { firstFloor(); },
        [&] {
            newProcess();
            controller().jumpScene(Types::Title);
            frame(kFrame);
            settle();
            push(kDown);
            push(kDown);
            push(kDecide);
            push(kDown);
            push(kDecide);
            settle();
            EXPECT_FALSE(fs::exists(folder.path() / "crash" / "erase" / "road" / "c.bin000.bin"));
        });
}

} // namespace
} // namespace Fenmoor::Test::CrashPointRoads
