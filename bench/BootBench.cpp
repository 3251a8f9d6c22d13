// Start-up of the program as a player starts it, headless: `fenmoor` is run from the build's
// data folder with SDL's dummy video and audio drivers asked for, on which it runs its headless
// back ends and never loads SDL, and the time is taken from the start of the process to its
// game thread, which runs the frame loop from there on (the game thread's start is the debug
// line "GameThread h=…"). The window's 0.1 s start-up pause is included.
//
// The figure to read is the median of the repetitions, in milliseconds. The table's CPU column is
// the game's, not the benchmark's own (which only waits for the game's lines): the processor time
// the whole program had used by then, the threads that had already ended included, which a busy
// machine changes less than the wall time; `game_cpu_ms` carries the same figure. After the table the phases
// of the start-up are printed, each as the median of the repetitions with its range, taken from the debug
// lines as they arrive: process start (to "MainThread"), the window thread and its window (to "MainWindow
// created."), the 0.1 s pause and the first start-up step (to its "initialize: … done"), each later step, and
// the game thread's start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char* program() {
    const char* path = std::getenv("TAVRIN_BOOT_PROGRAM");
    return path != nullptr ? path : TAVRIN_BOOT_PROGRAM;
}

const char* dataFolder() {
    const char* path = std::getenv("TAVRIN_BOOT_DATA");
    return path != nullptr ? path : TAVRIN_BOOT_DATA;
}

using Clock = std::chrono::steady_clock;

// The child's stderr lines with the time each arrived.
struct Lines {
    std::string pending;
    std::vector<std::pair<double, std::string>> lines;

    void take(const char* bytes, size_t count, double seconds) {
        pending.append(bytes, count);
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            lines.emplace_back(seconds, pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
};

// Reads the child's stderr until `marker` shows or the pipe ends; false on the end or after
// ten seconds. Lines are stamped with the seconds since `start`.
bool readUntil(int fd, const std::string& marker, std::string& text, Lines* lines = nullptr,
               Clock::time_point start = {}) {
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
        if (lines != nullptr) {
            lines->take(buffer, static_cast<size_t>(count),
                        std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    return true;
}

// Seconds the process has run on a processor so far: every thread it has had, those that
// have already ended (the start-up's read-ahead) among them, as its CPU-time clock counts
// them. Negative when the clock cannot be read.
double processorSeconds(pid_t process) {
    clockid_t clock;
    timespec used{};
    if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &used) != 0) {
        return -1.0;
    }
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// A phase ends with the first debug line that starts with its marker.
struct Phase {
    std::string name;
    std::string marker;
};

struct Boot {
    double seconds = -1.0; // negative on failure
    double processorSeconds = 0.0;
    std::vector<std::pair<std::string, double>> phases; // name, milliseconds
};

// The phases as the lines show them: fixed ones before the steps, then each step.
std::vector<std::pair<std::string, double>> phasesOf(const Lines& lines, double total) {
    const Phase fixed[] = {{"process start", "MainThread h="},
                           {"window thread and window", "MainWindow created."}};
    std::vector<std::pair<std::string, double>> phases;
    double last = 0.0;
    size_t at = 0;
    for (const Phase& phase : fixed) {
        for (; at < lines.lines.size(); ++at) {
            if (lines.lines[at].second.rfind(phase.marker, 0) == 0) {
                phases.emplace_back(phase.name, (lines.lines[at].first - last) * 1000.0);
                last = lines.lines[at].first;
                break;
            }
        }
    }
    bool first = true;
    for (; at < lines.lines.size(); ++at) {
        const std::string& line = lines.lines[at].second;
        const std::string prefix = "initialize: ", suffix = " done";
        if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() + suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
            std::string name = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
            if (first) {
                name = "pause (0.1 s) and " + name;
                first = false;
            }
            phases.emplace_back("step " + name, (lines.lines[at].first - last) * 1000.0);
            last = lines.lines[at].first;
        }
    }
    phases.emplace_back("to the game thread", (total - last) * 1000.0);
    return phases;
}

constexpr const char* kGameCpuCounter = "game_cpu_ms";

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
    Lines lines;
    const bool started = readUntil(pipe[0], "GameThread h=", text, &lines, start);
    Boot boot;
    boot.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    boot.processorSeconds = processorSeconds(child);
    const bool counted = boot.processorSeconds >= 0.0;
    boot.phases = phasesOf(lines, boot.seconds);
    // The program closes on SIGTERM; what it writes meanwhile is read so it never blocks.
    kill(child, SIGTERM);
    readUntil(pipe[0], "\x01never", text);
    close(pipe[0]);
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return started && counted ? boot : Boot{};
}

// Every repetition's phases, printed once all have run.
std::vector<std::pair<std::string, std::vector<double>>> g_phases;
std::vector<double> g_totals;

void BM_BootToFrameLoop(benchmark::State& state) {
    double processor = 0.0;
    for (auto _ : state) {
        const Boot boot = bootOnce();
        if (boot.seconds < 0.0) {
            state.SkipWithError("fenmoor did not reach its frame loop (is the content built?) or its "
                                "processor time could not be read");
            break;
        }
        state.SetIterationTime(boot.seconds);
        processor += boot.processorSeconds;
        g_totals.push_back(boot.seconds * 1000.0);
        for (const auto& phase : boot.phases) {
            const std::string& name = phase.first;
            auto found = std::find_if(g_phases.begin(), g_phases.end(),
                                      [&name](const auto& p) { return p.first == name; });
            if (found == g_phases.end()) {
                g_phases.emplace_back(name, std::vector<double>{});
                found = g_phases.end() - 1;
            }
            found->second.push_back(phase.second);
        }
    }
    state.counters[kGameCpuCounter] =
        benchmark::Counter(processor * 1000.0, benchmark::Counter::kAvgIterations);
}

// The display reporter, with each row's CPU time made the game's (its `game_cpu_ms`): Google
// Benchmark's own is the time of the process that waits for the game. A time row's figure scales
// with its accumulated time, so scaling that gives the counter whatever the row's statistic.
class GameCpuReporter : public benchmark::BenchmarkReporter {
public:
    explicit GameCpuReporter(benchmark::BenchmarkReporter* display) : m_display(display) {}
    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& reports) override {
        std::vector<Run> runs = reports;
        for (Run& run : runs) {
            const auto counter = run.counters.find(kGameCpuCounter);
            if (counter == run.counters.end()) {
                continue;
            }
            // A percentage row (the coefficient of variation) shows its accumulated value as it is.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_unit == benchmark::kPercentage) {
                run.cpu_accumulated_time = counter->second.value;
                continue;
            }
            const double shown = run.GetAdjustedCPUTime();
            if (shown > 0.0) {
                run.cpu_accumulated_time *= counter->second.value / shown;
            }
        }
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

private:
    benchmark::BenchmarkReporter* m_display;
};

void printSpread(const char* name, std::vector<double> values) {
    if (values.empty()) {
        return;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    std::printf("  %-40s %8.1f ms [%.1f-%.1f]\n", name, median, values.front(), values.back());
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}
BENCHMARK(BM_BootToFrameLoop)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GameCpuReporter display(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&display);
    benchmark::Shutdown();
    if (!g_totals.empty()) {
        std::printf("boot phases over %zu runs (median [range]), load average %s:\n", g_totals.size(),
                    loadAverage().c_str());
        for (const auto& [name, values] : g_phases) {
            printSpread(name.c_str(), values);
        }
        printSpread("boot to the frame loop (goal <= 150 ms)", g_totals);
    }
    return 0;
}
