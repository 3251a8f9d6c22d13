// The road of a suspend and a resume, played by the built game over a fresh copy of the built
// data: つづきから (tests/replay/continue.keys, made into continue.rpl by the test build) over a
// save that once left the screen black, and a loop that kills a run at random moments while it
// resumes or saves the suspend point, each time followed by a start that must continue to a
// floor, and a game closed while it sets a floor up. The runs' folders stay in the build tree
// (suspend-road-*) for a developer to look into.
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path builtReplay(const std::string& name) {
    return fs::path(Tavrin::Test::buildDir()) / "tests" / "replay" / name;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh copy of the built data folder, <working folder>/<name>/data.
fs::path freshData(const std::string& name) {
    const fs::path folder = fs::current_path() / name;
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder / "data");
    fs::copy(Tavrin::Test::dataDir(), folder / "data", fs::copy_options::recursive, error);
    EXPECT_FALSE(error) << error.message();
    return folder / "data";
}

// The game started in `data` with a replay, headless, unpaced, debug output on; its stderr
// and stdout go to `log`.
class GameRun {
public:
    GameRun(const fs::path& data, const fs::path& log, const std::string& replay, bool endByItself)
        : m_log(log) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0 &&
                entry.rfind("TAVRIN_DEBUG=", 0) != 0 && entry.rfind("TAVRIN_SHUTDOWN_GRACE_MS=", 0) != 0) {
                env.push_back(entry);
            }
        }
        // A closed run finishes its floor's setup first, which a sanitized build on a loaded
        // machine may not do within the usual grace period.
        env.insert(env.end(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "TAVRIN_DEBUG=1",
                               "TAVRIN_SHUTDOWN_GRACE_MS=120000"});
        std::vector<char*> envp;
        for (auto& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string program = Tavrin::Test::fenmoorExecutable();
        // The start-up movies are skipped: the replay begins at the first title either way.
        std::vector<std::string> arguments{
            program, "--start-scene", "5", "--play-replay", builtReplay(replay).string(), "--unpaced"};
        if (endByItself) {
            arguments.push_back("--exit-after-replay");
        }
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, data.c_str());
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameRun() { kill(); }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool started() const { return m_pid > 0; }
    std::string log() const { return readText(m_log); }

    // Waits until the log holds `text` or the program ends; true when the log holds it.
    bool waitFor(const std::string& text, std::chrono::seconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (log().find(text) != std::string::npos) {
                return true;
            }
            if (ended()) {
                return log().find(text) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The exit status once it has ended by itself within the limit; -1 otherwise (then killed).
    int waitForExit(std::chrono::seconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end && !ended()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended()) {
            kill();
            return -1;
        }
        return m_status;
    }
    // A termination signal: the game's road for a closed window.
    void terminate() {
        if (m_pid > 0 && !ended()) {
            ::kill(m_pid, SIGTERM);
        }
    }
    void kill() {
        if (m_pid > 0 && !ended()) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    bool ended() {
        if (m_pid <= 0) {
            return true;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            m_pid = -1;
            return true;
        }
        return false;
    }

    fs::path m_log;
    pid_t m_pid = -1;
    int m_status = -1;
};

// The lines that tell of trouble: a script error, the program's own complaints, a resume that
// found nothing to start.
std::string troubleIn(const std::string& log) {
    std::string trouble;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.find("Script Error") != std::string::npos || line.rfind("fenmoor: ", 0) == 0 ||
            line.find("back to the title") != std::string::npos ||
            line.find("ERROR: ") != std::string::npos) {
            trouble += line + "\n";
        }
    }
    return trouble;
}

// The floor named on the first line of the log that begins with `prefix` ("Floor resumed: ",
// or "Floor: " for a floor being set up); empty without such a line.
std::string floorOnLine(const std::string& log, const std::string& prefix) {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            const std::string rest = line.substr(prefix.size());
            return rest.substr(0, rest.find(' '));
        }
    }
    return {};
}

// How a start goes on into the dungeon: it resumes the suspended floor, or, the suspend point
// used up, it sets the dungeon up afresh from its first floor; after a kill either may be due.
enum class Road { Resumed, Afresh, Either };

void expectRoad(const std::string& log, Road road, const std::string& floor, const std::string& what) {
    const std::string resumed = floorOnLine(log, "Floor resumed: ");
    const std::string setUp = floorOnLine(log, "Floor: ");
    switch (road) {
    case Road::Resumed:
        EXPECT_EQ(resumed, floor) << what << ": not the suspended floor resumed\n" << log;
        EXPECT_EQ(setUp, "") << what << ": a floor set up besides\n" << log;
        break;
    case Road::Afresh:
        EXPECT_EQ(resumed, "") << what << ": a floor resumed\n" << log;
        EXPECT_EQ(setUp, floor) << what << ": not the first floor set up afresh\n" << log;
        break;
    case Road::Either:
        EXPECT_NE(resumed.empty(), setUp.empty()) << what << ": resumed and set up\n" << log;
        EXPECT_EQ(resumed.empty() ? setUp : resumed, floor) << what << "\n" << log;
        break;
    }
}

// つづきから played to its end: the dungeon is entered and `floor` is played, by the road given.
void expectItContinues(const fs::path& data, const fs::path& log, const std::string& what, Road road,
                       const std::string& floor) {
    GameRun run(data, log, "continue.rpl", /*endByItself=*/true);
    ASSERT_TRUE(run.started());
    const int status = run.waitForExit(std::chrono::seconds(300));
    const std::string text = run.log();
    EXPECT_EQ(status, 0) << what << "\n" << text;
    EXPECT_NE(text.find("Scene: 7"), std::string::npos) << what << "\n" << text;
    EXPECT_NE(text.find("Floor entered: "), std::string::npos) << what << ": no floor is entered\n" << text;
    expectRoad(text, road, floor, what);
    EXPECT_EQ(troubleIn(text), "") << what;
}

constexpr const char* kFirstFloor = "Dungeon/T01/001.lua";
constexpr const char* kSecondFloor = "Dungeon/T01/002.lua";

// A game saved by the game itself that once left つづきから on a black screen for ever: its
// floor state is gone, and its game data names the dungeon only by the floor it was played on.
TEST(SuspendRoad, TheSaveThatLeftTheScreenBlackContinuesToAFloor) {
    const fs::path data = freshData("suspend-road-black");
    fs::copy_file(fs::path(Tavrin::Test::sourceDir()) / "tests" / "fixtures" / "saves" / "continue-black.bin",
                  data / "c.bin000.bin");
    // The floor it was played on is the first.
    expectItContinues(data, data.parent_path() / "fenmoor.log", "the black-screen save", Road::Afresh,
                      kFirstFloor);
    EXPECT_TRUE(fs::exists(data / "c.bin001.bin")) << "the fresh floor is the new suspend point";

    // And the next start resumes that floor.
    expectItContinues(data, data.parent_path() / "fenmoor-2.log", "the next start", Road::Resumed,
                      kFirstFloor);
}

// Killed at random moments while it resumes a floor or sets one up afresh and saves it, the game
// must find a whole suspend point at every next start and continue from it.
TEST(SuspendRoad, EveryStartAfterAKillContinues) {
    const fs::path data = freshData("suspend-road-kills");
    const fs::path folder = data.parent_path();

    // The first suspend point: the demo run's second floor, so that its resume and a start
    // afresh from the first floor tell apart.
    {
        GameRun first(data, folder / "first.log", "demo-run.rpl", /*endByItself=*/false);
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(first.waitFor(std::string("Floor entered: ") + kSecondFloor, std::chrono::seconds(300)))
            << first.log();
        first.kill();
    }
    // How long a start takes from the dungeon scene to its floor when it sets the dungeon up
    // afresh (the longer road: a resume, then the start after it, which finds the suspend point
    // used up): the kills fall within that, and a little past it. Each is closed on its floor:
    // the first resumes the suspended floor; the resumed floor is no suspend point, so the second
    // starts afresh from the first floor.
    std::chrono::microseconds span{};
    struct Close {
        const char* name;
        Road road;
        const char* floor;
    };
    const Close closes[] = {{"resume.log", Road::Resumed, kSecondFloor},
                            {"afresh.log", Road::Afresh, kFirstFloor}};
    for (const auto& [name, road, floor] : closes) {
        GameRun timing(data, folder / name, "continue.rpl", /*endByItself=*/false);
        ASSERT_TRUE(timing.waitFor("Scene: 7", std::chrono::seconds(300))) << timing.log();
        const auto entered = Clock::now();
        ASSERT_TRUE(timing.waitFor("Floor entered: ", std::chrono::seconds(300))) << timing.log();
        span = std::max(span, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - entered));
        timing.terminate();
        EXPECT_EQ(timing.waitForExit(std::chrono::seconds(120)), 0) << name << "\n" << timing.log();
        expectRoad(timing.log(), road, floor, name);
        if (road == Road::Afresh) {
            // The suspend point was used up by the resume before: no floor file is expected, and
            // its absence is no error.
            EXPECT_EQ(timing.log().find("c.bin001.bin: cannot open"), std::string::npos) << timing.log();
            EXPECT_NE(timing.log().find("c.bin001.bin: no suspend point left"), std::string::npos)
                << timing.log();
        }
        if (HasFailure()) {
            return;
        }
    }

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int64_t> moment(0, span.count() * 6 / 5);
    constexpr int kKills = 30;
    int resumed = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        const auto delay = std::chrono::microseconds(moment(random));
        {
            GameRun victim(data, folder / "killed.log", "continue.rpl", /*endByItself=*/false);
            ASSERT_TRUE(victim.started());
            ASSERT_TRUE(victim.waitFor("Scene: 7", std::chrono::seconds(300))) << victim.log();
            std::this_thread::sleep_for(delay);
            victim.kill();
        }
        const std::string what = "the start after kill " + std::to_string(kill) + " (" +
                                 std::to_string(delay.count() / 1000) + " ms into the dungeon scene)";
        const fs::path log = folder / ("after-kill-" + std::to_string(kill) + ".log");
        // Every suspend point since the afresh start above is the first floor's.
        expectItContinues(data, log, what, Road::Either, kFirstFloor);
        if (HasFailure()) {
            return;
        }
        resumed += readText(log).find("Floor resumed: ") != std::string::npos ? 1 : 0;
    }
    RecordProperty("dungeon_to_floor_ms", static_cast<int>(span.count() / 1000));
    RecordProperty("starts_that_resumed", resumed);
}

// Closed (a termination signal takes the window's road) while its first floor is being set up,
// from the first moment of the setup to its end: the setup runs to its end, the game ends in
// order, and the floor it saved is whole, so the next start resumes that floor.
TEST(SuspendRoad, AGameClosedWhileItSetsUpAFloorSavesItWholeAndTheNextStartResumesIt) {
    const fs::path data = freshData("suspend-road-close");
    const fs::path folder = data.parent_path();
    const std::string setupBegins = "Floor: Dungeon/T01/001.lua";
    const auto forgetTheSave = [&] {
        for (const char* name : {"c.bin000.bin", "c.bin001.bin"}) {
            fs::remove(data / name);
        }
    };

    // How long the setup takes, from its first line to the floor in play.
    std::chrono::microseconds span{};
    {
        GameRun timing(data, folder / "timing.log", "demo-run.rpl", /*endByItself=*/false);
        ASSERT_TRUE(timing.waitFor(setupBegins, std::chrono::seconds(300))) << timing.log();
        const auto begun = Clock::now();
        ASSERT_TRUE(timing.waitFor("Floor entered: ", std::chrono::seconds(300))) << timing.log();
        span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun);
    }

    for (const int quarter : {0, 1, 2, 3}) {
        const std::string what = "closed " + std::to_string(quarter) + "/4 into the setup";
        forgetTheSave();
        {
            GameRun closed(data, folder / "closed.log", "demo-run.rpl", /*endByItself=*/false);
            ASSERT_TRUE(closed.started());
            ASSERT_TRUE(closed.waitFor(setupBegins, std::chrono::seconds(300))) << closed.log();
            std::this_thread::sleep_for(span * quarter / 4);
            closed.terminate();
            const int status = closed.waitForExit(std::chrono::seconds(120));
            const std::string text = closed.log();
            EXPECT_EQ(status, 0) << what << "\n" << text;
            EXPECT_EQ(troubleIn(text), "") << what;
            EXPECT_EQ(text.find("failed in a script"), std::string::npos) << what << "\n" << text;
            ASSERT_TRUE(fs::exists(data / "c.bin001.bin")) << what << ": the floor was not saved\n" << text;
        }
        const fs::path log = folder / ("after-close-" + std::to_string(quarter) + ".log");
        expectItContinues(data, log, "the start after the game " + what, Road::Resumed, kFirstFloor);
        if (HasFailure()) {
            return;
        }
    }
    RecordProperty("floor_setup_ms", static_cast<int>(span.count() / 1000));
}

} // namespace
