#include "tests/game/scene/CrashPointFixture.h"

#include <algorithm>
#include <cstring>
#include <iostream>

namespace Fenmoor::Test::CrashPoint {

namespace fs = std::filesystem;
using Tavrin::Platform::FileChange;

namespace {

// Longer than any road or start takes on a loaded machine under the sanitizers: only a hang
// runs it out.
constexpr auto kHang = std::chrono::minutes(5);

std::string narrow(std::u16string_view text) {
    std::string narrowed;
    for (char16_t unit : text) {
        narrowed.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return narrowed;
}

bool holds(const Folder& files, const std::string& bytes) {
    return std::any_of(files.begin(), files.end(), [&](const auto& file) { return file.second == bytes; });
}

std::string lines(const std::vector<std::string>& texts, const char* indent = "      ") {
    std::string text;
    for (const std::string& line : texts) {
        text += indent + line.substr(0, line.find_last_not_of('\n') + 1) + "\n";
    }
    return text;
}

// Each file from before the road is still in the folder, under its name or kept aside; or
// replaced whole by the road's own save; or gone as the road run without a fault gives it up
// (`givenUp`, by name: each run's saves differ in their header's clock byte), which it may do
// only once its newer save has taken a name, or by the player's own choice.
std::string lostBytes(const PlayedRoad& played, const std::set<std::string>& givenUp, const Road& road,
                      const Folder& files, size_t point) {
    const bool savedByThen =
        std::any_of(played.operations.begin(), played.operations.begin() + static_cast<std::ptrdiff_t>(point),
                    [](const Operation& operation) { return operation.change == FileChange::Rename; });
    std::string trouble;
    for (const auto& [name, bytes] : played.before) {
        const auto now = files.find(name);
        const bool replacedWhole = now != files.end() && played.wholeWrites.count(now->second) != 0;
        const bool gone =
            now == files.end() && givenUp.count(name) != 0 && (savedByThen || road.chosenByThePlayer);
        if (!holds(files, bytes) && !replacedWhole && !gone) {
            trouble += "  the bytes of " + name + " from before the road are gone\n";
        }
    }
    return trouble;
}

// "cannot open" is said only of a file that is there and cannot be read: a name the game asks
// for that the folder does not hold was removed by the game or never written, and its own
// record on disk should not point at it.
std::string cannotOpenMissing(const Folder& files, const std::vector<std::string>& errors) {
    std::string trouble;
    for (const std::string& error : errors) {
        const size_t at = error.find(": cannot open");
        if (at != std::string::npos && files.count(fs::path(error.substr(0, at)).filename().string()) == 0) {
            trouble +=
                "  it says \"" + error.substr(0, error.find('\n')) + "\" of a file that is not there\n";
        }
    }
    return trouble;
}

// After the game played on to its next save: the bytes from before the road that the folder
// held are still there, unless they were a save file the start read and used (no error line
// names it), which the next save may replace.
std::string lostByTheNextSave(const Folder& before, const Folder& started, const Folder& later,
                              const std::vector<std::string>& errors) {
    const auto told = [&](const std::string& name) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& error) {
            return error.find(name + ": ") != std::string::npos;
        });
    };
    std::string trouble;
    for (const auto& [name, bytes] : before) {
        if (!holds(started, bytes) || holds(later, bytes)) {
            continue;
        }
        const bool used = std::any_of(started.begin(), started.end(), [&, &bytes = bytes](const auto& file) {
            return file.second == bytes && file.first.find(".unread") == std::string::npos &&
                   !told(file.first);
        });
        if (!used) {
            trouble += "  the bytes of " + name + " from before the road are gone after the next save\n";
        }
    }
    return trouble;
}

// The error lines tell the failed change: the save file it was about and the system's reason.
bool tells(const std::vector<std::string>& errors, const Operation& operation, int error) {
    std::vector<std::string> names;
    for (const std::string& path : {operation.path, operation.target}) {
        if (!saveFileOf(path).empty()) {
            names.push_back(saveFileOf(path));
        }
    }
    if (operation.change == FileChange::SyncFolder) {
        names.push_back("c.bin");
    }
    const std::string reason = std::strerror(error);
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
        return line.find(reason) != std::string::npos &&
               std::any_of(names.begin(), names.end(),
                           [&](const std::string& name) { return line.find(name) != std::string::npos; });
    });
}

const char* faultName(Fault fault) {
    switch (fault) {
    case Fault::Kill:
        return "kill";
    case Fault::PowerCut:
        return "power_cut";
    case Fault::Failure:
        return "failure";
    }
    return "?";
}

} // namespace

void CrashPoints::SetUp() {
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
    auto generator = std::make_unique<Tavrin::Random::TvXorshiftRandomGenerator>();
    random = generator.get();
    game->setRandomGenerator(std::move(generator));
}

// A folder of its own below the scratch folder, made the program's start-up directory: each
// start sees paths no earlier start saw, as a new process would.
fs::path CrashPoints::useFolder(const std::string& name) {
    const fs::path path = folder.path() / "crash" / name;
    fs::create_directories(path);
    Tavrin::TvTavrinManager::setCurrentDirectoryW(Tavrin::Platform::toProgramPath(path.string()));
    return path;
}

// The game data as a new process has it.
void CrashPoints::newProcess() {
    controller().jumpScene(Types::Logo);
    frame(kFrame);
    data->reset();
    settings->getDungeonSetting().dungeonScriptPath.assign(u"");
    settings->getDungeonSetting().resume = 0;
    replay->setDungeonScript(kFirstFloor);
}

bool CrashPoints::framesUntil(const std::function<bool()>& done, int limit) {
    for (int frames = 0; frames < limit; ++frames) {
        if (done()) {
            return true;
        }
        frame(kFrame);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "a frame failed after " << frames;
            return false;
        }
    }
    return done();
}

bool CrashPoints::until(const std::function<bool()>& done) {
    const auto hang = std::chrono::steady_clock::now() + kHang;
    while (!done()) {
        if (std::chrono::steady_clock::now() > hang) {
            return false;
        }
        frame(kFrame);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "a frame failed";
            return false;
        }
        // A floor being set up: the loader is given the processor, as the frame loop's pause gives
        // it in the game.
        const std::shared_ptr<Dungeon::CDungeon> dungeon = game->getDungeon();
        if (dungeon && !dungeon->isJobListEmpty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            std::this_thread::yield();
        }
    }
    return true;
}

// The floor in play: the dungeon scene current and out of its loading state.
bool CrashPoints::onFloor() {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = game->getDungeon();
    return inScene(Types::Dungeon) && dungeon && !dungeon->isInLoadingState();
}

// A new game's first floor, set up and saved as its suspend point.
bool CrashPoints::enterFirstFloor() {
    CDungeonSetting& block = settings->getDungeonSetting();
    block.resume = 0;
    block.slot = 0;
    block.dungeonScriptPath.assign(kFirstFloor);
    controller().jumpScene(Types::Dungeon);
    return until([&] { return onFloor(); });
}

// The stairs taken: the next floor's set-up saves it as the new suspend point.
bool CrashPoints::takeTheStairs() {
    game->getDungeon()->requestNextDungeon();
    return framesUntil([&] { return !onFloor(); }, 100) && until([&] { return onFloor(); });
}

bool CrashPoints::titleWaits() {
    auto* title = dynamic_cast<Scene::CTitle*>(controller().getCurrentScene().get());
    return title != nullptr && !title->isBusy();
}

Scene::CTitle* CrashPoints::openTitle() {
    newProcess();
    controller().jumpScene(Types::Title);
    frame(kFrame);
    auto* title = dynamic_cast<Scene::CTitle*>(controller().getCurrentScene().get());
    if (title == nullptr) {
        ADD_FAILURE() << "no title";
        return nullptr;
    }
    settle();
    return title;
}

Outcome CrashPoints::start(bool* settled) {
    const LogLines log;
    Scene::CTitle* title = openTitle();
    if (settled != nullptr) {
        *settled = title != nullptr;
    }
    if (title == nullptr || !title->isSuspended()) {
        return {};
    }
    const int32_t token = data->getGlobalInt(CGameDataManager::kSuspendToken);
    push(kDecide);
    // Until the suspended floor is in play, or the first floor the dungeon set up afresh (and
    // saved), or the game is back at the title.
    const bool came = until([&] { return onFloor() || titleWaits(); });
    if (settled != nullptr) {
        *settled = came;
    } else {
        EXPECT_TRUE(came) << "つづきから led nowhere";
    }
    Outcome outcome;
    outcome.resumedFloor = log.resumedFloor();
    if (!outcome.resumedFloor.empty()) {
        outcome.token = token;
    }
    return outcome;
}

bool CrashPoints::giveUp(bool retry) {
    // Her turn back and the floor's actions done: a key pushed before that is lost.
    Dungeon::CDungeon& dungeon = *game->getDungeon();
    if (!until([&] {
            return !dungeon.getActionManager()->isBusy() &&
                   dungeon.getPlayer()->getTurnState() != Dungeon::CTurn::TurnState_Waiting;
        })) {
        return false;
    }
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
    if (!framesUntil([&] { return inScene(Types::Result); }, 2000)) {
        ADD_FAILURE() << "no result";
        return false;
    }
    press(kDecide); // the scroll skipped
    press(kDecide); // on to the question
    if (!inScene(Types::Result)) {
        ADD_FAILURE() << "the result left early";
        return false;
    }
    if (!retry) {
        press(kDown);
    }
    press(kDecide, 60);
    return true;
}

void CrashPoints::closeTheGame() {
    {
        // As the game thread ends its scenes when the window closes: under the frame lock, which
        // the dungeon lets go while its loader runs the floor's set-up to its end.
        CFrameGuard lock(game->getFrameLock());
        controller().reset();
    }
    game->setDungeon(nullptr);
    controller().setSceneFactory(std::make_shared<PartlyRealFactory>(realScenes()));
}

PlayedRoad CrashPoints::playRoad(const Road& road, const std::string& name, size_t failedPoint,
                                 int failedError) {
    PlayedRoad played;
    // Each run of the road draws the same suspend tokens.
    random->setSeed(20261217);
    roadFolder = useFolder(m_roadName + "/" + name + (road.newProcess ? "-prepared" : ""));
    if (!road.prepare()) {
        ADD_FAILURE() << road.name << ": cannot prepare the road";
        return played;
    }
    if (road.newProcess) {
        // Another folder, whose files this run has never seen, as a new process has them.
        newProcess();
        const Folder prepared = readFolder(roadFolder);
        roadFolder = useFolder(m_roadName + "/" + name);
        writeFolder(roadFolder, prepared);
    }
    const fs::path path = roadFolder;
    played.before = readFolder(path);
    {
        const LogLines log;
        OperationLog recorder(path, road.failing, failedPoint, failedError);
        played.cameToItsEnd = road.play();
        played.operations = recorder.operations();
        played.failed = recorder.failedAtPoint();
        played.failedByRule = recorder.failedByRule();
        played.errors = log.errors();
    }
    if (onFloor()) {
        played.heldAtTheEnd.resumedFloor = narrow(game->getDungeon()->getFloorData().floorScriptPath.str());
        played.heldAtTheEnd.token = data->getGlobalInt(CGameDataManager::kSuspendToken);
    }
    newProcess();
    played.after = readFolder(path);
    Folder replayed = played.before;
    for (const Operation& operation : played.operations) {
        replayed = afterAll(replayed, {operation});
        if (operation.change == FileChange::Flush) {
            played.wholeWrites.insert(replayed[operation.path]);
        } else if (operation.change == FileChange::Rename) {
            played.wholeWrites.insert(replayed[operation.target]);
        }
    }
    return played;
}

void CrashPoints::playOn(const Outcome& outcome) {
    bool next = true;
    if (!outcome.resumedFloor.empty()) {
        next = takeTheStairs();
    } else if (inScene(Types::Dungeon)) {
        // The first floor set up afresh, and saved once it is entered.
        next = until([&] { return onFloor(); });
    } else {
        // Nothing to take up: a new game, whose story leads to the first floor.
        data->reset();
        next = enterFirstFloor();
    }
    EXPECT_TRUE(next) << "the game never came to its next save";
}

std::string CrashPoints::startOn(const std::string& name, const Folder& files, size_t point,
                                 const PlayedRoad& played, const Road& road, Outcome* found,
                                 std::string* told) {
    const fs::path at = useFolder(m_roadName + "/" + name);
    writeFolder(at, files);
    ++m_folders;
    Outcome outcome;
    bool settled = false;
    std::vector<std::string> errors;
    {
        const LogLines log;
        outcome = start(&settled);
        if (settled) {
            playOn(outcome);
        }
        errors = log.errors();
    }
    const Folder later = readFolder(at);
    newProcess();
    if (found != nullptr) {
        *found = outcome;
    }
    if (told != nullptr) {
        *told = lines(errors);
    }
    std::string trouble;
    if (!settled) {
        trouble += "  つづきから led nowhere\n";
    }
    if (!(outcome == m_startBefore || outcome == m_startAfter || outcome == played.heldAtTheEnd ||
          (outcome.resumedFloor.empty() && road.endsSuspendPoint))) {
        trouble += "  it found " + outcome.describe() + "\n";
    }
    trouble += cannotOpenMissing(files, errors);
    trouble += lostBytes(played, m_givenUp, road, files, point);
    trouble += lostByTheNextSave(played.before, files, later, errors);
    return trouble;
}

void CrashPoints::explore(Fault fault, const Road& road) {
    m_roadName = std::string(road.name) + "-" + faultName(fault);
    m_folders = 0;
    clean = true;
    const PlayedRoad played = playRoad(road, "road", 0, 0);
    clean = false;
    m_givenUp.clear();
    for (const auto& [name, bytes] : played.before) {
        if (!holds(played.after, bytes)) {
            m_givenUp.insert(name);
        }
    }
    ASSERT_FALSE(HasFailure()) << road.name << ": the road failed";
    ASSERT_TRUE(played.cameToItsEnd) << road.name << ": the road never came to its end";
    std::string operations;
    for (size_t k = 0; k < played.operations.size(); ++k) {
        operations += "  " + std::to_string(k + 1) + ": " + played.operations[k].describe() + "\n";
        ASSERT_EQ(played.operations[k].path.find('/'), std::string::npos)
            << "outside the save folder: " << operations;
    }
    // The record missed nothing: replayed, it leaves the folder the road left.
    const Folder replayed = afterAll(played.before, played.operations);
    EXPECT_TRUE(replayed == played.after) << road.name << ": its record rebuilds\n"
                                          << listing(replayed) << "but the road left\n"
                                          << listing(played.after) << "its operations:\n"
                                          << operations;
    for (const auto& [operation, error] : played.failedByRule) {
        EXPECT_TRUE(tells(played.errors, operation, error))
            << road.name << ": the failed " << operation.describe() << " (" << std::strerror(error)
            << ") is not told; its errors:\n"
            << lines(played.errors);
    }

    m_startBefore = m_startAfter = Outcome{};
    startOn("before", played.before, 0, played, road, &m_startBefore, nullptr);
    std::string told;
    std::string trouble =
        startOn("after", played.after, played.operations.size(), played, road, &m_startAfter, &told);
    // What it finds is what a start after the road finds.
    if (const size_t found = trouble.find("  it found "); found != std::string::npos) {
        trouble.erase(found, trouble.find('\n', found) + 1 - found);
    }
    EXPECT_EQ(trouble, "") << road.name << ": the start after the road, on\n"
                           << listing(played.after) << "and its next save:\n"
                           << trouble << "  its errors:\n"
                           << told;

    std::cout << road.name << ": a start before the road finds " << m_startBefore.describe() << ", after it "
              << m_startAfter.describe() << "\n"
              << operations;
    const auto report = [&](const std::string& what, const Folder& files, const Outcome& outcome,
                            const std::string& errors, const std::string& trouble) {
        std::cout << "    " << what << ": " << outcome.describe() << "\n" << errors;
        EXPECT_EQ(trouble, "") << road.name << ", " << what << ", left\n"
                               << listing(files) << "and the start on it:\n"
                               << trouble << "  its errors:\n"
                               << errors << "the road's operations:\n"
                               << operations;
    };
    size_t points = played.operations.size();
    if (fault == Fault::Kill || fault == Fault::PowerCut) {
        const std::vector<FaultState> states = fault == Fault::Kill
                                                   ? killStates(played.before, played.operations)
                                                   : powerCutStates(played.before, played.operations);
        for (size_t i = 0; i < states.size(); ++i) {
            const FaultState& state = states[i];
            Outcome outcome;
            std::string errors;
            std::string trouble = startOn("state" + std::to_string(i + 1), state.files, state.point, played,
                                          road, &outcome, &errors);
            if (state.last && !(outcome == m_startAfter)) {
                // What the game has finished stays finished.
                trouble += "  a power cut after the road's last operation finds " + outcome.describe() +
                           ", not the road's own save (" + m_startAfter.describe() + ")\n";
            }
            report(state.what, state.files, outcome, errors, trouble);
        }
    } else {
        for (size_t k = 1; k <= points; ++k) {
            const Operation& operation = played.operations[k - 1];
            const int error = failureFor(operation.change);
            const std::string what = "operation " + std::to_string(k) + " (" + operation.describe() +
                                     ") failing (" + std::strerror(error) + ")";
            const PlayedRoad failed = playRoad(road, "failed" + std::to_string(k), k, error);
            std::string trouble;
            if (!failed.failed) {
                trouble += "  the road never came to its operation " + std::to_string(k) + "\n";
            } else if (!tells(failed.errors, *failed.failed, error)) {
                trouble += "  the failed " + failed.failed->describe() + " is not told\n";
            }
            if (!failed.cameToItsEnd) {
                trouble += "  the game did not run on to the road's end\n";
            }
            trouble += lostBytes(failed, m_givenUp, road, failed.after, failed.operations.size());
            Outcome outcome;
            std::string errors;
            trouble += startOn("failed" + std::to_string(k) + "-start", failed.after,
                               failed.operations.size(), failed, road, &outcome, &errors);
            report(what, failed.after, outcome,
                   "    the road's:\n" + lines(failed.errors) + "    the start's:\n" + errors, trouble);
        }
    }
    std::cout << road.name << " (" << faultName(fault) << "): " << points << " points, " << m_folders
              << " folders started on\n";
    RecordProperty(std::string(road.name) + "_" + faultName(fault) + "_points", static_cast<int>(points));
    RecordProperty(std::string(road.name) + "_" + faultName(fault) + "_folders", m_folders);
}

} // namespace Fenmoor::Test::CrashPoint
