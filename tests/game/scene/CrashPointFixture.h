#pragma once
// The game played over the demo dungeon along one save road, and started, as a player starts it,
// on every folder that a fault in that road leaves (CrashPointTest.cpp says which faults and
// what each start must show).
#include "engine/system/XorshiftRandomGenerator.h"
#include "engine/thread/TavrinManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/data/save/SaveDataController.h"
#include "game/scene/Title.h"
#include "platform/File.h"
#include "platform/Log.h"
#include "tests/game/scene/CrashFolderModel.h"
#include "tests/game/scene/DemoFloorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Fenmoor::Test::CrashPoint {

namespace Types = Scene::SceneTypes;

constexpr uint32_t kUp = 0;
constexpr uint32_t kDown = 2;
constexpr uint32_t kMenu = 4;
constexpr uint32_t kDecide = 5;

// Every log line while it lives, passed on to the capture installed before it, so that captures
// nest (the platform keeps one).
class LogLines {
public:
    LogLines() {
        m_previous = Tavrin::Platform::setLogCapture(
            [this](Tavrin::Platform::LogCategory category, const std::string& text) {
                {
                    std::lock_guard lock(m_mutex);
                    m_lines.push_back({category, text});
                }
                return m_previous ? m_previous(category, text) : false;
            });
    }
    ~LogLines() { Tavrin::Platform::setLogCapture(m_previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool contains(const std::string& fragment) const {
        std::lock_guard lock(m_mutex);
        for (const auto& [category, text] : m_lines) {
            if (text.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> errors() const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> errors;
        for (const auto& [category, text] : m_lines) {
            if (category == Tavrin::Platform::LogCategory::Error) {
                errors.push_back(text);
            }
        }
        return errors;
    }
    std::string resumedFloor() const {
        std::lock_guard lock(m_mutex);
        std::string floor;
        for (const auto& [category, text] : m_lines) {
            if (text.rfind("Floor resumed: ", 0) == 0) {
                floor = text.substr(15, text.find('\n') - 15);
            }
        }
        return floor;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<Tavrin::Platform::LogCategory, std::string>> m_lines;
    Tavrin::Platform::LogCapture m_previous;
};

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

// A save road: the folder made ready, then the road played on it; `play` is false when the game
// stopped on its way (a wait ran out). `failing` fails the changes it gives an errno for in
// every run of the road (a full disk under one save).
struct Road {
    explicit Road(const char* roadName) : name(roadName) {}

    const char* name;
    // It ends a suspend point on its way (a run given up or finished, a suspend point used up or
    // refused, the data erased).
    bool endsSuspendPoint = false;
    // The player gives the files up through a menu.
    bool chosenByThePlayer = false;
    // The road begins in a new process: the folder is prepared by another run of the game.
    bool newProcess = false;
    std::function<bool()> prepare;
    std::function<bool()> play;
    OperationLog::Rule failing;
};

enum class Fault { Kill, PowerCut, Failure };

// A road as it was played: the folder before it and after it, what it did between, and the
// suspend point the game held at its end.
struct PlayedRoad {
    Folder before;
    Folder after;
    std::vector<Operation> operations;
    // What each file the road wrote held when it was flushed or took a name: its whole saves.
    std::set<std::string> wholeWrites;
    bool cameToItsEnd = false;
    Outcome heldAtTheEnd;
    std::vector<std::string> errors;
    std::optional<Operation> failed;
    std::vector<std::pair<Operation, int>> failedByRule;
};

class CrashPoints : public DemoFloor {
protected:
    void SetUp() override;
    std::set<int32_t> realScenes() const override { return {Types::Title, Types::Dungeon, Types::Result}; }

    // Plays the road once as it goes, then starts the game on every folder that the fault leaves
    // at each of its points.
    void explore(Fault fault, const Road& road);

    // The roads' parts.
    std::filesystem::path useFolder(const std::string& name);
    void newProcess();
    bool inScene(int32_t type) { return controller().getCurrentSceneID() == type; }
    // Frames until the condition holds, for what takes game time; false when it never did.
    bool framesUntil(const std::function<bool()>& done, int limit);
    // Frames until the condition holds, for what a loader or the title does: only a hang stops
    // it (a few minutes); false then.
    bool until(const std::function<bool()>& done);
    bool onFloor();
    bool enterFirstFloor();
    bool takeTheStairs();
    bool titleWaits();
    void press(uint32_t key, int after = 30) { play({{8, {key}}, {after, {}}}); }
    // The title opened on the current folder, as a new process opens it.
    Scene::CTitle* openTitle();
    // The game started on the current folder: the title reads the slot and, when it offers a
    // suspended expedition, つづきから (where its cursor starts) takes it up in the dungeon.
    Outcome start(bool* settled = nullptr);
    // From the floor in play: the run given up through the dungeon menu and the result's retry
    // question answered.
    bool giveUp(bool retry);
    // As the game's stop does when its window is closed.
    void closeTheGame();

    // Whether this is the road's first run, where it must go as the player means it to.
    bool clean = false;
    // The folder the road is played in, the program's start-up directory.
    std::filesystem::path roadFolder;
    Replay::CReplayController* replay = nullptr;
    Tavrin::Random::TvXorshiftRandomGenerator* random = nullptr;

private:
    PlayedRoad playRoad(const Road& road, const std::string& name, size_t failedPoint, int failedError);
    // Starts the game on a copy of the folder and plays on to its next save; what is wrong with
    // the start, a line each (empty when nothing).
    // `point` is how many of the played road's operations the folder has seen.
    std::string startOn(const std::string& name, const Folder& files, size_t point, const PlayedRoad& played,
                        const Road& road, Outcome* found, std::string* told);
    void playOn(const Outcome& outcome);

    std::string m_roadName;
    int m_folders = 0;
    // What a start finds on the folder before the road and on the one after it.
    Outcome m_startBefore;
    Outcome m_startAfter;
    // The files from before the road that it gives up, run without a fault.
    std::set<std::string> m_givenUp;
};

} // namespace Fenmoor::Test::CrashPoint
