// Reading every entry of a 50 MB archive through the packed reader, against reading the same
// bytes from loose files with plain stdio. Prints the ratio of the two at the end.
//
// What each figure counts: BM_PackedReaderReadsEveryEntry mounts the archive once before timing,
// so neither the mount nor the preload of the resident entries (read into memory at mount) is
// in it, and its resident entries are served from memory. BM_PackedReaderMountsAndReadsEveryEntry
// mounts a fresh reader in every iteration, so the mount and the resident preload are in it.
// The archive's file is built once before either. The loose files are opened, read and closed
// in every iteration; the system's file cache is warm for both sides after the first iteration.
#include "engine/archive/PackedStreamReader.h"
#include "platform/File.h"
#include "tools/tfa-pack/ArchivePacker.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// Reads only: mounted (and the resident entries preloaded) before timing.
void BM_PackedReaderReadsEveryEntry(benchmark::State& state) {
    Fixture& f = fixture();
    TvPackedStreamReader reader;
    if (!mount(reader, f)) {
        state.SkipWithError("mount failed");
        return;
    }
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        readEveryEntry(reader, f, buffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalBytes));
}
BENCHMARK(BM_PackedReaderReadsEveryEntry)->Unit(benchmark::kMillisecond);

// Mount, resident preload and reads, as a fresh start of the game pays them.
void BM_PackedReaderMountsAndReadsEveryEntry(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        TvPackedStreamReader reader;
        if (!mount(reader, f)) {
            state.SkipWithError("mount failed");
            return;
        }
        readEveryEntry(reader, f, buffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalBytes));
}
BENCHMARK(BM_PackedReaderMountsAndReadsEveryEntry)->Unit(benchmark::kMillisecond);

void BM_StdioReadsEveryLooseFile(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        for (const std::string& path : f.files) {
            FILE* file = std::fopen(path.c_str(), "rb");
            std::fseek(file, 0, SEEK_END);
            buffer.resize(static_cast<size_t>(std::ftell(file)));
            std::fseek(file, 0, SEEK_SET);
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
            std::fclose(file);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalBytes));
}
BENCHMARK(BM_StdioReadsEveryLooseFile)->Unit(benchmark::kMillisecond);

// Remembers the time per iteration of each benchmark so that the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto loose = reporter.times.find("BM_StdioReadsEveryLooseFile");
    const struct {
        const char* name;
        const char* counts;
    } packedRuns[] = {
        {"BM_PackedReaderReadsEveryEntry", "reads only; mount and resident preload out"},
        {"BM_PackedReaderMountsAndReadsEveryEntry", "mount and resident preload in"},
    };
    for (const auto& run : packedRuns) {
        const auto packed = reporter.times.find(run.name);
        if (packed != reporter.times.end() && loose != reporter.times.end() && loose->second > 0) {
            std::printf("packed reader / loose stdio time ratio (%s): %.2f\n", run.counts,
                        packed->second / loose->second);
        }
    }
    const Fixture& f = fixture();
    std::printf("%.1f MB in %zu entries, of which %zu entries (%.1f MB) are resident\n", f.totalBytes / 1e6,
                f.entries.size(), f.residentEntries, f.residentBytes / 1e6);
    benchmark::Shutdown();
    return 0;
}
