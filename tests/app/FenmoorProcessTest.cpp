#include "game/data/replay/ReplayFile.h"
#include "game/data/replay/ReplayInfo.h"
#include "platform/File.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the program in `dataDir` with the dummy drivers (or the video driver given, without a
// display to reach) and, unless told otherwise, debug output on; stderr to a file.
pid_t startFenmoor(const std::string& dataDir, const std::string& stderrPath, bool debug = true,
                   std::vector<std::string> arguments = {}, const std::string& videoDriver = "dummy") {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("TAVRIN_DEBUG=", 0) != 0 &&
            entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("SDL_VIDEODRIVER=" + videoDriver);
    env.push_back("SDL_AUDIODRIVER=dummy");
    if (debug) {
        env.push_back("TAVRIN_DEBUG=1");
    }
    std::vector<char*> envp;
    for (auto& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dataDir.c_str());
    std::string program = Tavrin::Test::fenmoorExecutable();
    std::vector<char*> argv{program.data()};
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits up to the limit; the exit status, or -1 when it did not end (it is then killed).
int waitForExit(pid_t pid, int limitMs) {
    for (int waited = 0; waited < limitMs; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// How long the program may take to end. Generous: a sanitized build on a machine busy with a
// parallel test run can take many seconds just to finish its start-up.
constexpr int kExitLimitMs = 60000;

// A file or folder name in the temporary folder that is this test process's own: test runs
// of other clones share the folder, and a log written by another run's program made this one
// signal its own program before that had started.
std::string scratchPath(const std::string& name) {
    return testing::TempDir() + name + "_" + std::to_string(getpid());
}

bool hasData() {
    return std::filesystem::exists(std::filesystem::path(Tavrin::Test::dataDir()) / "d900.bin");
}

} // namespace

TEST(Fenmoor, TerminationRequestClosesTheWindowAndTheProgramEndsInOrder) {
    if (!hasData()) {
        GTEST_SKIP() << "the game data was not built";
    }
    const std::string log = scratchPath("fenmoor_stderr.txt");
    const pid_t pid = startFenmoor(Tavrin::Test::dataDir(), log);
    ASSERT_GT(pid, 0);
    // Let the window come up and its loop run before asking it to end.
    for (int i = 0; i < 500 && readFile(log).find("MainWindowThread") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A run without a display never loads SDL (nor the libraries SDL pulls in).
    const std::string maps = readFile("/proc/" + std::to_string(pid) + "/maps");
    EXPECT_NE(maps.find("fenmoor"), std::string::npos);
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
    EXPECT_EQ(maps.find("libtavrin-sdl"), std::string::npos);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitForExit(pid, kExitLimitMs), 0);

    const std::string text = readFile(log);
    const size_t started = text.find("MainWindowThread");
    const size_t stopping = text.find("call stopAllThread()");
    const size_t stopped = text.find("succeeded", stopping == std::string::npos ? 0 : stopping);
    EXPECT_NE(started, std::string::npos) << text;
    EXPECT_NE(stopping, std::string::npos) << text;
    EXPECT_NE(stopped, std::string::npos) << text;
    EXPECT_LT(started, stopping) << text;
    EXPECT_NE(text.find("GameThread h="), std::string::npos) << text;   // the game really started
    EXPECT_NE(text.find("OK."), std::string::npos) << text;             // and was shut down
    EXPECT_EQ(text.find("endMainThread()"), std::string::npos) << text; // no misuse report
}

// A start-up that cannot read its data shows the game's message and says on stderr which file
// and why, also without debug output.
TEST(Fenmoor, UnreadableArchiveSaysWhichAndWhyAndFails) {
    if (!hasData()) {
        GTEST_SKIP() << "the game data was not built";
    }
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", [](const fs::path& d900) { fs::remove(d900); },
         "d900.bin: cannot be opened (No such file or directory)"},
        {"cut", [](const fs::path& d900) { fs::resize_file(d900, 10); }, "d900.bin: short header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = scratchPath(std::string("fenmoor_d900_") + c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(Tavrin::Test::dataDir())) {
            fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive);
        }
        c.damage(dir / "d900.bin");
        const std::string log = scratchPath("fenmoor_d900_stderr.txt");
        const pid_t pid = startFenmoor(dir.string(), log, /*debug=*/false);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(waitForExit(pid, kExitLimitMs), 1);
        const std::string text = readFile(log);
        EXPECT_NE(text.find("データファイルを読み込めませんでした。"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason + "\n"), std::string::npos) << text;
        fs::remove_all(dir);
    }
}

// A run that asks for a real window loads the SDL module beside the program: it binds to the
// program's platform layer, and without a display it is SDL that refuses the window, not the
// loader.
TEST(Fenmoor, ARealWindowLoadsTheSdlModuleAndWithoutADisplaySdlSaysWhy) {
    if (!hasData()) {
        GTEST_SKIP() << "the game data was not built";
    }
    const std::string log = scratchPath("fenmoor_x11_stderr.txt");
    const pid_t pid = startFenmoor(Tavrin::Test::dataDir(), log, /*debug=*/false, {}, "x11");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, kExitLimitMs), 1);
    const std::string text = readFile(log);
    EXPECT_EQ(text.find("could not be loaded"), std::string::npos) << text;
    EXPECT_NE(text.find("SDL video could not start"), std::string::npos) << text;
    EXPECT_NE(text.find("fenmoor: the window could not be created\n"), std::string::npos) << text;
}

// An option the program does not know ends it before anything starts, with a line that names
// it and one that tells where the options are listed.
TEST(Fenmoor, UnknownOptionIsNamedWithAPointerToHelpAndEndsWithStatusOne) {
    const std::string log = scratchPath("fenmoor_bogus_stderr.txt");
    const pid_t pid = startFenmoor(testing::TempDir(), log, /*debug=*/false, {"--bogus"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, kExitLimitMs), 1);
    EXPECT_EQ(readFile(log), "fenmoor: unknown option '--bogus'\nRun 'fenmoor --help' for the options.\n");
}

// What a shell command wrote on stdout, and its exit status.
std::pair<std::string, int> runShell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {output, -1};
    }
    char buffer[4096];
    for (size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
    }
    const int status = pclose(pipe);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// --help lists the options on stdout and ends with status 0, from the program and from
// play.sh, with the same text. play.sh answers before it installs or builds anything: its copy
// here has nothing beside it to install or build with.
TEST(Fenmoor, HelpPrintsTheOptionsAndEndsWithStatusZero) {
    namespace fs = std::filesystem;
    const std::string options = readFile(std::string(Tavrin::Test::sourceDir()) + "/app/options.txt");
    ASSERT_NE(options.find("--play-replay FILE"), std::string::npos);
    const std::string errors = scratchPath("fenmoor_help_stderr.txt");
    EXPECT_EQ(runShell("cd '" + testing::TempDir() + "' && '" + Tavrin::Test::fenmoorExecutable() +
                       "' --help 2>'" + errors + "'"),
              std::make_pair(options, 0));
    EXPECT_EQ(readFile(errors), "");

    const fs::path copy = scratchPath("play_sh_alone");
    fs::remove_all(copy);
    fs::create_directories(copy / "app");
    fs::copy_file(fs::path(Tavrin::Test::sourceDir()) / "play.sh", copy / "play.sh");
    fs::copy_file(fs::path(Tavrin::Test::sourceDir()) / "app" / "options.txt", copy / "app" / "options.txt");
    EXPECT_EQ(runShell("bash '" + (copy / "play.sh").string() + "' --start-scene 1 --help 2>&1"),
              std::make_pair(options, 0));
    fs::remove_all(copy);
}

// ./test.sh answers --help and refuses an unknown argument, and both scripts refuse a JOBS that
// is no number of jobs, before they install or build anything: their copies here have nothing
// beside them to install with (no scripts/deps.sh), so a script that went on would fail
// otherwise.
TEST(Fenmoor, ScriptsAnswerHelpAndRefuseWrongSettingsBeforeTheyInstallAnything) {
    namespace fs = std::filesystem;
    const fs::path source(Tavrin::Test::sourceDir());
    const fs::path copy = scratchPath("scripts_alone");
    fs::remove_all(copy);
    fs::create_directories(copy / "app");
    fs::create_directories(copy / "scripts");
    for (const char* file : {"test.sh", "play.sh", "scripts/jobs.sh", "app/options.txt"}) {
        fs::copy_file(source / file, copy / file);
    }
    struct Case {
        const char* name;
        std::string command; // run in the copy
        std::string said;    // stdout and stderr, or the start of them
        int status;
    };
    const std::string testHelpStart = "Usage: ./test.sh\n";
    const Case cases[] = {
        {"help", "bash test.sh --help", testHelpStart, 0},
        {"helpBesideAnUnknownArgument", "JOBS=x bash test.sh --bogus --help", testHelpStart, 0},
        {"unknownArgument", "bash test.sh --bogus",
         "test.sh: unknown argument '--bogus'\nRun './test.sh --help' for what it does and the settings it "
         "reads.\n",
         1},
        {"jobsNotANumber", "JOBS=x bash test.sh", "test.sh: JOBS must be a whole number from 1 up, not 'x'\n",
         1},
        {"noJobs", "JOBS=0 bash play.sh", "play.sh: JOBS must be a whole number from 1 up, not '0'\n", 1},
        {"jobsWithText", "JOBS=3x bash play.sh --start-scene 1",
         "play.sh: JOBS must be a whole number from 1 up, not '3x'\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [said, status] = runShell("cd '" + copy.string() + "' && " + c.command + " 2>&1");
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(said.substr(0, c.said.size()), c.said) << said;
        if (c.status != 0) {
            EXPECT_EQ(said, c.said);
        }
    }
    // The help names every setting the run reads.
    const std::string help = runShell("bash '" + (copy / "test.sh").string() + "' --help").first;
    for (const char* setting :
         {"JOBS=", "FUZZ_BUDGET=", "FUZZ_MIN_SECONDS=", "FUZZ_SECONDS=", "TAVRIN_CI_UNITY="}) {
        EXPECT_NE(help.find(setting), std::string::npos) << setting;
    }
    fs::remove_all(copy);
}

// Copies the built data into a folder of its own for one run.
std::filesystem::path copyData(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path dir = scratchPath(name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(Tavrin::Test::dataDir())) {
        fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive);
    }
    return dir;
}

// The developer start option: the first jump goes to the scene asked for, through the scene
// factory's check (a number without a scene is named and the title comes instead).
TEST(Fenmoor, StartSceneJumpsThroughTheSceneCheck) {
    if (!hasData()) {
        GTEST_SKIP() << "the game data was not built";
    }
    const std::filesystem::path dir = copyData("fenmoor_start_scene");
    for (const auto& [scene, refused] : {std::pair{"1", false}, std::pair{"14", true}}) {
        SCOPED_TRACE(scene);
        const std::string log = scratchPath("fenmoor_start_scene_stderr.txt");
        const pid_t pid = startFenmoor(dir.string(), log, /*debug=*/true, {"--start-scene", scene});
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 3000 && readFile(log).find("GameThread h=") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        EXPECT_EQ(waitForExit(pid, kExitLimitMs), 0);
        const std::string text = readFile(log);
        EXPECT_EQ(text.find("No scene of type " + std::string(scene) + ": jumping to the title.") !=
                      std::string::npos,
                  refused)
            << text;
    }
    std::filesystem::remove_all(dir);
}

// `fenmoor --start-scene 24` in a data folder with a source log and a replay writes the
// summary's result.csv.
TEST(Fenmoor, StartSceneTwentyFourWritesTheReplaySummary) {
    if (!hasData()) {
        GTEST_SKIP() << "the game data was not built";
    }
    namespace fs = std::filesystem;
    const fs::path dir = copyData("fenmoor_summary");
    fs::create_directories(dir / "Replay");
    Fenmoor::Replay::CReplayInfo replay;
    replay.setVersion(u"1.00");
    replay.setPlayerName(u"試験");
    replay.setTimeStamp(1281776703);
    replay.getResultInfo().score = 5000;
    ASSERT_TRUE(Fenmoor::Replay::writeReplayFile(
        replay, Tavrin::Platform::toProgramPath((dir / "Replay" / "up001.rpl").string())));
    std::ofstream(dir / "sourcelog.txt") << "001\trpl\t手元の記録\n";

    const std::string log = scratchPath("fenmoor_summary_stderr.txt");
    const pid_t pid = startFenmoor(dir.string(), log, /*debug=*/true, {"--start-scene", "24"});
    ASSERT_GT(pid, 0);
    const std::string row =
        "\"試験\",\"手元の記録\",\"5000\",\"0\",\"0\",\"0\",\"\",\"1281776703\",\"up001.rpl\","
        "\"1.00\",\r\n";
    for (int i = 0; i < 6000 && readFile((dir / "result.csv").string()) != row; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(waitForExit(pid, kExitLimitMs), 0);
    EXPECT_EQ(readFile((dir / "result.csv").string()), row) << readFile(log);
    fs::remove_all(dir);
}

// A run recorded from the title ends in order on a termination request and leaves its replay
// file; played back unpaced, the program ends by itself after the file's last frame and writes
// the shots asked for. A replay file that cannot be read ends the program before it starts.
TEST(Fenmoor, ARecordedReplayPlaysBackAndEndsByItself) {
    if (!hasData()) {
        GTEST_SKIP() << "the game data was not built";
    }
    namespace fs = std::filesystem;
    const fs::path dir = copyData("fenmoor_replay_run");
    const std::string log = scratchPath("fenmoor_replay_run_stderr.txt");

    pid_t pid = startFenmoor(dir.string(), log, /*debug=*/true, {"--start-scene", "5", "--record-replay"});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 3000 && readFile(log).find("Replay run started.") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_EQ(waitForExit(pid, kExitLimitMs), 0) << readFile(log);
    std::vector<fs::path> replays;
    if (fs::exists(dir / "Replay")) {
        for (const auto& entry : fs::directory_iterator(dir / "Replay")) {
            replays.push_back(entry.path());
        }
    }
    ASSERT_EQ(replays.size(), 1u) << readFile(log);
    Fenmoor::Replay::CReplayInfo replay;
    ASSERT_TRUE(
        Fenmoor::Replay::readReplayFile(replay, Tavrin::Platform::toProgramPath(replays[0].string())));
    ASSERT_FALSE(replay.getFrames().empty());

    pid = startFenmoor(dir.string(), log, /*debug=*/true,
                       {"--start-scene", "5", "--play-replay", replays[0].string(), "--unpaced",
                        "--exit-after-replay", "--shots", "0", "--shot-dir", (dir / "shots").string()});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, kExitLimitMs), 0);
    const std::string text = readFile(log);
    EXPECT_NE(text.find("Replay run ended."), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(dir / "shots" / "frame_0.png")) << text;

    pid = startFenmoor(dir.string(), log, /*debug=*/false, {"--play-replay", "missing.rpl"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, kExitLimitMs), 1);
    EXPECT_EQ(readFile(log), "fenmoor: the replay file 'missing.rpl' cannot be read\n");
    fs::remove_all(dir);
}
