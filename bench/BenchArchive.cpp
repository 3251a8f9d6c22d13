// Reading every entry of a 50 MB archive through the packed reader, against reading the same
// bytes from loose files with plain stdio. Prints the ratio of the two at the end.
//
// The two sides run interleaved: each benchmark iteration is one round that reads everything
// once with each of them, the order swapped every round, each timed in the thread's CPU time (the
// reads' copies out of the system's file cache are the thread's too), so that other load on the
// machine counts against neither; the median of the rounds' ratios is printed at the end with
// their range.
//
// What each figure counts: BM_PackedReaderReadsEveryEntryVsStdio mounts the archive once before
// timing, so neither the mount nor the preload of the resident entries (read into memory at
// mount) is in it, and its resident entries are served from memory.
// BM_PackedReaderMountsAndReadsEveryEntryVsStdio mounts a fresh reader in every round, so the
// mount and the resident preload are in it. The archive's file is built once before either.
// The loose files are opened, read and closed in every round; one untimed round of each side
// comes first, so the system's file cache is warm for both.
#include "bench/Median.h"
#include "bench/ThreadClock.h"
#include "engine/archive/PackedStreamReader.h"
#include "platform/File.h"
#include "tools/tfa-pack/ArchivePacker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tavrin::FileArchiver::TvPackedStreamReader;

struct Fixture {
    fs::path root;
    fs::path archive;
    std::vector<std::string> files;      // loose files, this system's paths
    std::vector<std::u16string> entries; // the same files as entry names
    uint64_t totalBytes = 0;
    size_t residentEntries = 0; // entries the resident patterns below preload at mount
    uint64_t residentBytes = 0;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "tavrin-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::vector<char> bytes;
        auto add = [&](const std::string& name, size_t size, bool resident) {
            bytes.resize(size);
            for (size_t i = 0; i < size; ++i) {
                bytes[i] = static_cast<char>(i * 31 + size);
            }
            const fs::path file = root / "tree" / name;
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
            files.push_back(file.string());
            std::u16string entry(name.begin(), name.end());
            entries.push_back(entry);
            totalBytes += size;
            if (resident) {
                ++residentEntries;
                residentBytes += size;
            }
        };
        // Many small entries (about 26 MB) and a few large ones (24 MB).
        for (int i = 0; i < 3000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Small/s%04d.dat", i);
            add(name, 512 + (static_cast<size_t>(i) * 7919) % 16384, i % 5 == 0);
        }
        for (int i = 0; i < 6; ++i) {
            add("Large/l" + std::to_string(i) + ".bin", 4u << 20, i == 0);
        }
        Tavrin::Tools::PackOptions options;
        // Every entry whose number ends in 0 or 5, and the first large one (as counted above).
        options.residentPatterns = {"small\\*0.dat", "small\\*5.dat", "large\\l0.bin"};
        archive = root / "d000.bin";
        std::string error;
        if (!Tavrin::Tools::packFolder(root / "tree", archive, options, error)) {
            std::fprintf(stderr, "cannot build the archive: %s\n", error.c_str());
            std::exit(1);
        }
    }
    ~Fixture() {
        std::error_code code;
        fs::remove_all(root, code);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

bool mount(TvPackedStreamReader& reader, const Fixture& f) {
    return reader.openArchives({Tavrin::Platform::toProgramPath(f.archive.string())},
                               Tavrin::FileArchiver::kGameArchiveKey, 1) == 0;
}

void readEveryEntry(TvPackedStreamReader& reader, const Fixture& f, std::vector<uint8_t>& buffer) {
    for (const std::u16string& name : f.entries) {
        reader.open(name);
        reader.readBuffer(buffer, 0);
        reader.close();
        benchmark::DoNotOptimize(buffer.data());
    }
}

void readEveryLooseFile(const Fixture& f, std::vector<uint8_t>& buffer) {
    for (const std::string& path : f.files) {
        FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        buffer.resize(static_cast<size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
        std::fclose(file);
    }
}

// One benchmark's figures: the median ratio and the range of the rounds' ratios, the median
// times of both sides.
struct Figures {
    const char* counts = nullptr;
    double ratio = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
    double packedMs = 0.0;
    double looseMs = 0.0;
    int rounds = 0;
};
std::vector<Figures> g_figures;

// The packed side (`packed` reads everything once; false when it cannot) against the loose
// files, interleaved.
template <typename Packed> void interleave(benchmark::State& state, const char* counts, Packed packed) {
    using Clock = Tavrin::Bench::ThreadClock;
    const auto millis = [](Clock::time_point a, Clock::time_point b) { return (b - a) / 1e6; };
    const Fixture& f = fixture();
    std::vector<uint8_t> buffer;
    if (!packed()) {
        state.SkipWithError("mount failed");
        return;
    }
    readEveryLooseFile(f, buffer);
    std::vector<double> ratios, packedTimes, looseTimes;
    bool packedFirst = true;
    for (auto _ : state) {
        double packedMs = 0.0;
        double looseMs = 0.0;
        for (int turn = 0; turn < 2; ++turn) {
            const Clock::time_point start = Clock::now();
            if ((turn == 0) == packedFirst) {
                if (!packed()) {
                    state.SkipWithError("mount failed");
                    return;
                }
                packedMs = millis(start, Clock::now());
            } else {
                readEveryLooseFile(f, buffer);
                looseMs = millis(start, Clock::now());
            }
        }
        packedFirst = !packedFirst;
        state.SetIterationTime((packedMs + looseMs) / 1000.0);
        ratios.push_back(packedMs / looseMs);
        packedTimes.push_back(packedMs);
        looseTimes.push_back(looseMs);
    }
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    const Figures figures{counts,
                          Tavrin::Bench::median(ratios),
                          *lowest,
                          *highest,
                          Tavrin::Bench::median(packedTimes),
                          Tavrin::Bench::median(looseTimes),
                          static_cast<int>(ratios.size())};
    g_figures.push_back(figures);
    state.counters["ratio"] = figures.ratio;
    state.counters["packed_ms"] = figures.packedMs;
    state.counters["stdio_ms"] = figures.looseMs;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * f.totalBytes));
}

// Reads only: mounted (and the resident entries preloaded) before timing.
void BM_PackedReaderReadsEveryEntryVsStdio(benchmark::State& state) {
    const Fixture& f = fixture();
    TvPackedStreamReader reader;
    const bool mounted = mount(reader, f);
    std::vector<uint8_t> buffer;
    interleave(state, "reads only; mount and resident preload out", [&] {
        if (mounted) {
            readEveryEntry(reader, f, buffer);
        }
        return mounted;
    });
}
BENCHMARK(BM_PackedReaderReadsEveryEntryVsStdio)
    ->Iterations(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Mount, resident preload and reads, as a fresh start of the game pays them.
void BM_PackedReaderMountsAndReadsEveryEntryVsStdio(benchmark::State& state) {
    const Fixture& f = fixture();
    std::vector<uint8_t> buffer;
    interleave(state, "mount and resident preload in", [&] {
        TvPackedStreamReader reader;
        if (!mount(reader, f)) {
            return false;
        }
        readEveryEntry(reader, f, buffer);
        return true;
    });
}
BENCHMARK(BM_PackedReaderMountsAndReadsEveryEntryVsStdio)
    ->Iterations(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const Figures& figures : g_figures) {
        std::printf(
            "packed reader / loose stdio time ratio (%s): median %.2f [%.2f-%.2f] over %d interleaved "
            "rounds (%.1f ms vs %.1f ms)\n",
            figures.counts, figures.ratio, figures.lowest, figures.highest, figures.rounds, figures.packedMs,
            figures.looseMs);
    }
    const Fixture& f = fixture();
    std::printf("%.1f MB in %zu entries, of which %zu entries (%.1f MB) are resident\n", f.totalBytes / 1e6,
                f.entries.size(), f.residentEntries, f.residentBytes / 1e6);
    benchmark::Shutdown();
    return 0;
}
