// Reading the settings file at start-up: the whole load of every key from files of growing
// size, and one very long line. The time per byte stays flat: the file is read and parsed once.
#include "game/core/settings/GameSetting.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A settings file of about `bytes` bytes: many keys of an unused section, then the real ones.
std::string writeSettings(const std::string& name, size_t bytes, bool oneLongLine) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream out(path, std::ios::binary);
    out << "[Padding]\r\n";
    if (oneLongLine) {
        out << "Long=" << std::string(bytes, 'x') << "\r\n";
    } else {
        for (size_t written = 0, i = 0; written < bytes; ++i) {
            const std::string line =
                "Key" + std::to_string(i) + "=value of key " + std::to_string(i) + "\r\n";
            out << line;
            written += line.size();
        }
    }
    out << "[BootSetting]\r\nWindowSize=1\r\nPlayerName=霧の旅人\r\n[KeySetting]\r\nKey-0=16\r\n";
    return path;
}

void BM_SettingsLoad(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    const std::string path = writeSettings("settings_bench.ini", bytes, state.range(1) != 0);
    for (auto _ : state) {
        Fenmoor::CGameSetting setting(path);
        benchmark::DoNotOptimize(setting.load());
        if (setting.getWindowWidth() != 640) {
            state.SkipWithError("the settings were not read");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    std::remove(path.c_str());
}
// Arguments: file size in bytes, one long line (1) or many short keys (0).
BENCHMARK(BM_SettingsLoad)
    ->Args({64 << 10, 0})
    ->Args({1 << 20, 0})
    ->Args({4 << 20, 0})
    ->Args({4 << 20, 1})
    ->Args({64 << 20, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
