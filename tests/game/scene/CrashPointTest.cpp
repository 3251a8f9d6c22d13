// Every fault at every point of every save road. Each road of the game that writes the save
// folder is played over the demo dungeon with a recorder on the platform's file layer; for every
// change it made (each create, write, flush, rename, remove and folder sync), three faults are
// tried, each in a suite of its own:
// - CrashPointsKill: the process killed just after it (the file being written as far as its
//   last write reached, that write torn in half, or left whole);
// - CrashPointsPowerCut: the power cut just after it (each file as of its last flush, the
//   writes since then lost, reached, or torn; the names as of the folder's last sync);
// - CrashPointsFailure: that change failing (a full disk for creates and writes, an I/O error
//   for the rest) while the game runs on, the road played again from its start.
// The game is started on each folder left as a player starts it (the title reads the slot and
// つづきから resumes the suspend point through the dungeon) and plays on to its next save. It must:
// - resume a suspend point that existed before the road or after it, or find none where the
//   road ends one; after a power cut past the road's last change, the road's own save;
// - never say "cannot open" of a save file that is not there (removed by the game, or never
//   written, while its own record on disk points at it);
// - keep every byte of every file from before the road, unless the road's own newer save
//   replaced that file whole (or the road gives the file up), also after its next save;
// - tell a failed change as a failed save is told: the save file and the system's reason.
// The record itself is checked: replayed, it rebuilds the folder the road left. Each road prints
// its points and the folders started on. No kills: the faults are built; and no waits on a
// clock: each wait is for what the game waits for (a guard of minutes stops only a hang).
#include "tests/game/scene/CrashPointFixture.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace Fenmoor::Test::CrashPoint {
namespace {

namespace fs = std::filesystem;

// The save roads, each prepared from an empty folder.
class SaveRoads : public CrashPoints {
protected:
    // A new game's first floor, set up and saved as its suspend point.
    bool firstFloor() {
        newProcess();
        return enterFirstFloor();
    }

    // A new game's first floor saved into an empty folder.
    Road firstSave() {
        Road road("first-save");
        road.prepare = [] { return true; };
        road.play = [this] { return firstFloor(); };
        return road;
    }
    // The stairs taken: the next floor's set-up saves it as the new suspend point.
    Road floorEntrySave() {
        Road road("floor-entry-save");
        road.prepare = [this] { return firstFloor(); };
        road.play = [this] { return takeTheStairs(); };
        return road;
    }
    // The window closed while the next floor is set up: the game stops its scenes, and the
    // floor's set-up, once begun, runs to its end and saves the floor.
    Road suspendByClosingTheWindow() {
        Road road("suspend-by-closing-the-window");
        road.prepare = [this] { return firstFloor(); };
        road.play = [this] {
            const LogLines log;
            game->getDungeon()->requestNextDungeon();
            frame(kFrame);
            const auto begun = [&] { return log.contains("Floor: Dungeon/T01/002.lua"); };
            const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            while (!begun() && std::chrono::steady_clock::now() < hang) {
                std::this_thread::yield();
            }
            closeTheGame();
            return begun();
        };
        return road;
    }
    // つづきから: the suspend point resumed, and so used up.
    Road resume() {
        Road road("resume");
        road.endsSuspendPoint = true;
        road.newProcess = true;
        road.prepare = [this] { return firstFloor(); };
        road.play = [this] {
            bool settled = false;
            const Outcome outcome = start(&settled);
            if (clean) {
                EXPECT_NE(outcome.resumedFloor, "") << "nothing resumed";
            }
            return settled;
        };
        return road;
    }
    // The run given up through the dungeon menu (the player's choice: the floor goes, whether or
    // not the result could save) and 再挑戦 chosen: the result ends the suspend point, and the
    // dungeon's first floor, set up afresh, is the new one.
    Road giveUpWithRetry() {
        Road road("give-up-with-retry");
        road.endsSuspendPoint = true;
        road.chosenByThePlayer = true;
        road.prepare = [this] { return firstFloor(); };
        road.play = [this] { return giveUp(true) && until([&] { return onFloor(); }); };
        return road;
    }
    // The run given up and the retry declined: the result ends the suspend point.
    Road result() {
        Road road("result");
        road.endsSuspendPoint = true;
        road.chosenByThePlayer = true;
        road.prepare = [this] { return firstFloor(); };
        road.play = [this] {
            return giveUp(false) && framesUntil([&] { return !inScene(Types::Result); }, 2000);
        };
        return road;
    }
    // As the result, with the game data's save failing for a full disk: the result goes on.
    Road resultWhoseSaveFails() {
        Road road = result();
        road.name = "result-whose-save-fails";
        road.failing = [](const Operation& operation) {
            return operation.change == Tavrin::Platform::FileChange::Create &&
                           operation.path == "c.bin000.bin.tmp"
                       ? ENOSPC
                       : 0;
        };
        return road;
    }
    // データ消去 from the title over a suspend point: the cursor starts on つづきから, two steps
    // down, the question answered はい.
    Road erase() {
        Road road("erase");
        road.endsSuspendPoint = true;
        road.chosenByThePlayer = true;
        road.newProcess = true;
        road.prepare = [this] { return firstFloor(); };
        road.play = [this] {
            if (openTitle() == nullptr) {
                return false;
            }
            push(kDown);
            push(kDown);
            push(kDecide);
            push(kDown);
            push(kDecide);
            settle();
            if (clean) {
                EXPECT_FALSE(fs::exists(roadFolder / "c.bin000.bin")) << "not erased";
            }
            return true;
        };
        return road;
    }
    // はじめから over the suspend point the title offers (one step up from つづきから), and the
    // game closed in the story before the first floor: the suspend point is given up only by
    // the new game's first save, so the next start still offers and resumes it.
    Road newGameClosedInTheStory() {
        Road road("new-game-closed-in-the-story");
        road.newProcess = true;
        road.prepare = [this] { return firstFloor(); };
        road.play = [this] {
            if (openTitle() == nullptr) {
                return false;
            }
            push(kUp);
            push(kDecide);
            const bool inStory = until([&] { return inScene(Types::Adventure); });
            closeTheGame();
            return inStory;
        };
        return road;
    }
    // A road from the first floor's suspend point in a new process, whose folder `change` alters
    // first: the start resumes the floor (or, when `resumes` is false, refuses it and sets the
    // first floor up afresh), and `then` plays on from the floor.
    Road fromAChangedFolder(const char* name, std::function<bool()> change, bool resumes,
                            std::function<bool()> then) {
        Road road(name);
        road.endsSuspendPoint = true;
        road.newProcess = true;
        road.prepare = [this, change] {
            if (!firstFloor()) {
                return false;
            }
            newProcess();
            return change();
        };
        road.play = [this, resumes, then] {
            bool settled = false;
            const Outcome outcome = start(&settled);
            if (clean) {
                EXPECT_EQ(outcome.resumedFloor != "", resumes)
                    << (resumes ? "nothing resumed" : "the damaged floor resumed");
            }
            return settled && then();
        };
        return road;
    }
    // つづきから over a floor whose body is damaged: the dungeon refuses it, sets the first floor
    // up afresh and saves it, the refused file kept aside.
    Road refusedFloor() {
        return fromAChangedFolder(
            "refused-floor",
            [this] {
                const fs::path path = roadFolder / "c.bin001.bin";
                std::fstream floor(path, std::ios::binary | std::ios::in | std::ios::out);
                floor.seekp(static_cast<std::streamoff>(fs::file_size(path) / 2));
                floor.write("\xde\xad\xbe\xef", 4);
                return floor.good();
            },
            false, [this] { return until([&] { return onFloor(); }); });
    }
    // A save beside the game data's temporary of an earlier run, cut off half written: つづきから
    // and the stairs.
    Road strayTemporary() {
        return fromAChangedFolder(
            "stray-temporary",
            [this] {
                std::ifstream in(roadFolder / "c.bin000.bin", std::ios::binary);
                const std::string bytes(std::istreambuf_iterator<char>(in), {});
                std::ofstream(roadFolder / "c.bin000.bin.tmp", std::ios::binary)
                    .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
                return !bytes.empty();
            },
            true, [this] { return onFloor() && takeTheStairs(); });
    }
};

class CrashPointsKill : public SaveRoads {};
class CrashPointsPowerCut : public SaveRoads {};
class CrashPointsFailure : public SaveRoads {};

// Each road with each fault, a suite a fault, so that they run side by side.
#define CRASH_POINT_ROAD(Test, road)                                                                         \
    TEST_F(CrashPointsKill, Test) {                                                                          \
        explore(Fault::Kill, road());                                                                        \
    }                                                                                                        \
    TEST_F(CrashPointsPowerCut, Test) {                                                                      \
        explore(Fault::PowerCut, road());                                                                    \
    }                                                                                                        \
    TEST_F(CrashPointsFailure, Test) {                                                                       \
        explore(Fault::Failure, road());                                                                     \
    }

CRASH_POINT_ROAD(TheFirstSave, firstSave)
CRASH_POINT_ROAD(AFloorsEntrySave, floorEntrySave)
CRASH_POINT_ROAD(ASuspendByClosingTheWindow, suspendByClosingTheWindow)
CRASH_POINT_ROAD(AResume, resume)
CRASH_POINT_ROAD(AGiveUpWithRetry, giveUpWithRetry)
CRASH_POINT_ROAD(TheResult, result)
CRASH_POINT_ROAD(AResultWhoseSaveFails, resultWhoseSaveFails)
CRASH_POINT_ROAD(DataErase, erase)
CRASH_POINT_ROAD(ANewGameClosedInTheStory, newGameClosedInTheStory)
CRASH_POINT_ROAD(ARefusedFloorKeptAside, refusedFloor)
CRASH_POINT_ROAD(ASaveBesideAStrayTemporary, strayTemporary)

} // namespace
} // namespace Fenmoor::Test::CrashPoint
