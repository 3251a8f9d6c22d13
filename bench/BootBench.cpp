// Start-up of the program as a player starts it, headless: `fenmoor` is run from the build's
// data folder on SDL's dummy video and audio drivers, and the time is taken from the start of
// the process to its game thread, which runs the frame loop from there on (the game thread's
// start is the debug line "GameThread h=…"). The window's 0.1 s start-up pause is included.
//
// The figure to read is the median of the repetitions, in milliseconds; `cpu_ms` beside it is
// the processor time all of the program's threads had used by then, which a busy machine
// changes less than the wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* program() {
    const char* path = std::getenv("TAVRIN_BOOT_PROGRAM");
    return path != nullptr ? path : TAVRIN_BOOT_PROGRAM;
}

const char* dataFolder() {
    const char* path = std::getenv("TAVRIN_BOOT_DATA");
    return path != nullptr ? path : TAVRIN_BOOT_DATA;
}

// Reads the child's stderr until `marker` shows or the pipe ends; false on the end or after
// ten seconds.
bool readUntil(int fd, const std::string& marker, std::string& text) {
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (text.find(marker) == std::string::npos) {
        pollfd waiting{fd, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline || poll(&waiting, 1, 100) < 0) {
            return false;
        }
        if (waiting.revents == 0) {
            continue;
        }
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            return false;
        }
        text.append(buffer, static_cast<size_t>(count));
    }
    return true;
}

// Seconds the process's threads have run on a processor (from their scheduler statistics).
double processorSeconds(pid_t process) {
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr) {
        return 0.0;
    }
    double seconds = 0.0;
    while (const dirent* entry = readdir(folder)) {
        std::ifstream stats(tasks + "/" + entry->d_name + "/schedstat");
        double nanoseconds = 0.0;
        if (entry->d_name[0] != '.' && stats >> nanoseconds) {
            seconds += nanoseconds / 1e9;
        }
    }
    closedir(folder);
    return seconds;
}

struct Boot {
    double seconds = -1.0; // negative on failure
    double processorSeconds = 0.0;
};

// From the start of the process to its game thread.
Boot bootOnce() {
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        return {};
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe[1], STDERR_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("TAVRIN_DEBUG", "1", 1);
        if (chdir(dataFolder()) == 0) {
            execl(program(), program(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(pipe[1]);
    if (child < 0) {
        close(pipe[0]);
        return {};
    }
    std::string text;
    const bool started = readUntil(pipe[0], "GameThread h=", text);
    Boot boot;
    boot.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    boot.processorSeconds = processorSeconds(child);
    // The program closes on SIGTERM; what it writes meanwhile is read so it never blocks.
    kill(child, SIGTERM);
    readUntil(pipe[0], "\x01never", text);
    close(pipe[0]);
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return started ? boot : Boot{};
}

void BM_BootToFrameLoop(benchmark::State& state) {
    double processor = 0.0;
    for (auto _ : state) {
        const Boot boot = bootOnce();
        if (boot.seconds < 0.0) {
            state.SkipWithError("fenmoor did not reach its frame loop (is the content built?)");
            break;
        }
        state.SetIterationTime(boot.seconds);
        processor += boot.processorSeconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(processor * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BootToFrameLoop)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
