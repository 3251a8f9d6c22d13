// Saving a game's data: the save container (scrambling, deflate, 4-byte units) and the whole
// file write (temporary file, flush to the disk, rename) against a bare zlib deflate of the same
// payload; and loading it: the container's decoding (units, inflate, unscrambling) against a bare
// zlib uncompress of the zlib stream inside that container. Two payloads: the demo's own save,
// the game data file a playback of the recorded demo run leaves (bench/data/demo-run.c.bin000.bin,
// or the file TAVRIN_DEMO_SAVE names), which inflates hundreds of times over; and a payload shaped
// like a late game's data, which compresses a few times over. The demo's save was made as the
// recorded-run tests make theirs: `replay-tool make tests/replay/demo-run.keys demo-run.rpl`, then
// in a fresh copy of the built data folder `SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy fenmoor
// --play-replay demo-run.rpl --unpaced --exit-after-replay`, which leaves c.bin000.bin there.
//
// The sides run interleaved, the order swapped every round, and the median ratios are printed at
// the end with the range of the rounds' ratios. The file save's figure is given whole and without
// its flush, whose share of it is named (with the rename's): the flush waits for the disk, which no
// deflate does.
// The first load in a fresh process (a program's only load of its save) is measured apart, each
// side in a process of its own: there the memory the payload takes is new to the process, and
// each page of it costs a fault. The bare side there knows the payload's size and uncompresses
// into a buffer of exactly that size, allocated in its timing.
//
// The targets: the container costs at most 1.3 times the bare deflate to save and 1.2 times the
// bare inflate to load, first load included.
#include "bench/Median.h"
#include "engine/serialization/Serializer.h"
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveDataContext.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/save/SaveFolderRecord.h"
#include "game/data/save/SaveScrambling.h"
#include "platform/File.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Tavrin::Serialization::TvSerializer;

// A payload shaped like a late game's data: the flag, integer and float tables, ten dungeon
// records, a full inventory and storage of items with names and numbers, explored floors.
std::vector<uint8_t> makeGameDataPayload() {
    TvSerializer s;
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (int i = 0; i < 1024; ++i) {
        s.write(static_cast<uint8_t>(next() % 8 == 0));
    }
    for (int i = 0; i < 1024; ++i) {
        s.write(static_cast<int32_t>(next() % 4 == 0 ? next() % 100000 : 0));
    }
    for (int i = 0; i < 1024; ++i) {
        s.write(next() % 8 == 0 ? static_cast<float>(next() % 1000) / 10.0f : 0.0f);
    }
    for (int i = 0; i < 10; ++i) {
        std::vector<char16_t> record(196, 0);
        const std::u16string name = u"霧の湿原 第" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        std::copy(name.begin(), name.end(), record.begin());
        for (const char16_t unit : record) {
            s.write(unit);
        }
    }
    const char16_t* names[] = {u"鉄の剣", u"革の盾", u"癒しの草", u"火の巻物", u"銀の指輪", u"旅人のパン"};
    for (int item = 0; item < 19 * 40 + 40; ++item) {
        s.write(static_cast<uint32_t>(item + 1));      // unique id
        s.write(static_cast<uint32_t>(next() % 300));  // item id
        s.write(static_cast<int32_t>(next() % 10));    // correction
        s.write(static_cast<uint32_t>(next() % 5000)); // price
        s.write(static_cast<uint8_t>(next() % 2));     // identified
        std::u16string name = names[next() % 6];
        s.writeString(name);
        for (int field = 0; field < 24; ++field) {
            s.write(static_cast<int32_t>(next() % 3 == 0 ? next() % 50 : 0));
        }
    }
    for (int floor = 0; floor < 60; ++floor) {
        s.writeString(u"Script\\Dungeon\\D" + std::u16string(1, static_cast<char16_t>(u'1' + floor / 20)) +
                      u"\\Floor" + std::u16string(1, static_cast<char16_t>(u'A' + floor % 20)) + u".lua");
    }
    return s.getBuffer();
}

// The demo's own save: the container file and its payload.
const char* demoSavePath() {
    const char* path = std::getenv("TAVRIN_DEMO_SAVE");
    return path != nullptr ? path : TAVRIN_DEMO_SAVE;
}

std::vector<uint8_t> readWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The benchmarks' payloads, by the benchmark's argument.
enum class Payload { DemoSave = 0, LateGame = 1 };

const char* nameOf(Payload payload) {
    return payload == Payload::DemoSave ? "demo's save" : "late-game payload";
}

// False (with the reason in `state`) when the demo's save cannot be read.
bool payloadFor(benchmark::State& state, Payload which, std::vector<uint8_t>& payload) {
    if (which == Payload::LateGame) {
        payload = makeGameDataPayload();
        return true;
    }
    const std::vector<uint8_t> file = readWholeFile(demoSavePath());
    Fenmoor::SaveHeader header;
    if (Fenmoor::SaveContainer::decode(file.data(), file.size(), header, payload) !=
        Fenmoor::SaveContainer::DecodeError::None) {
        state.SkipWithError((std::string("the demo's save cannot be read: ") + demoSavePath()).c_str());
        return false;
    }
    return true;
}

class PayloadContext : public Fenmoor::ISaveDataContext {
public:
    explicit PayloadContext(const std::vector<uint8_t>& payload) : m_payload(payload) {}
    bool serializeGameData(TvSerializer& s) override {
        s.getBuffer() = m_payload;
        return true;
    }
    bool deserializeGameData(TvSerializer&) override { return false; }
    void updateImitatorName() override {}
    bool serializeDungeon(Fenmoor::Dungeon::CDungeon&, TvSerializer&) override { return false; }
    bool deserializeDungeon(Fenmoor::Dungeon::CDungeon&, TvSerializer&) override { return false; }
    void setGlobalFlag(int32_t, bool) override {}
    void setGlobalInteger(int32_t, int32_t) override {}
    int32_t getGlobalInteger(int32_t) override { return 0; }
    int32_t getRandomRange(int32_t min, int32_t) override { return min; }
    bool loadLegacyGameData(uint8_t, const std::u16string&) override { return false; }
    Fenmoor::CSaveFolderRecord& saveFolderRecord() override { return m_record; }

private:
    const std::vector<uint8_t>& m_payload;
    Fenmoor::CSaveFolderRecord m_record;
};

size_t bareDeflate(const std::vector<uint8_t>& payload, std::vector<uint8_t>& out) {
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    out.resize(size);
    compress2(out.data(), &size, payload.data(), static_cast<uLong>(payload.size()), Z_DEFAULT_COMPRESSION);
    return size;
}

using Tavrin::Bench::median;

using Clock = std::chrono::steady_clock;
double millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The time spent in fsync and in rename since they were last set to 0: the program's fsync and
// rename are these wrappers, which time the C library's.
double g_fsyncMs = 0.0;
double g_renameMs = 0.0;

} // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    const Clock::time_point start = Clock::now();
    const int result = real(fd);
    g_fsyncMs += millis(start, Clock::now());
    return result;
}

extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const Clock::time_point start = Clock::now();
    const int result = real(from, to);
    g_renameMs += millis(start, Clock::now());
    return result;
}

namespace {

// One benchmark's figures: the median ratio and the range of the rounds' ratios, the median
// times of both sides.
struct Figures {
    double ratio = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
    double sideMs = 0.0;
    double bareMs = 0.0;
    int rounds = 0;
    size_t payloadSize = 0;
};

Figures figuresOf(const std::vector<double>& ratios, const std::vector<double>& sides,
                  const std::vector<double>& bare, size_t payloadSize) {
    if (ratios.empty()) {
        return {};
    }
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    return {median(ratios), *lowest, *highest, median(sides), median(bare), static_cast<int>(ratios.size()),
            payloadSize};
}

// What is printed after Google Benchmark's table, in the order the benchmarks ran.
struct Line {
    std::string text;
};
std::vector<Line>& lines() {
    static std::vector<Line> all;
    return all;
}

void addLine(const std::string& what, const char* bare, const Figures& figures,
             const std::string& more = {}) {
    if (figures.rounds == 0) {
        return;
    }
    char text[512];
    std::snprintf(
        text, sizeof text,
        "%s / bare %s: median ratio %.2f [%.2f-%.2f] over %d interleaved rounds (%.3f ms vs %.3f ms "
        "for a %zu-byte payload)%s",
        what.c_str(), bare, figures.ratio, figures.lowest, figures.highest, figures.rounds, figures.sideMs,
        figures.bareMs, figures.payloadSize, more.c_str());
    lines().push_back({text});
}

// One side against the bare zlib call, interleaved; `side` does one save or load, `bareSide` the
// bare call. When `fsync` is given, it gets the time the side spent in fsync and in rename in each
// round and the round's ratio without the fsync.
struct FsyncFigures {
    std::vector<double> ms;
    std::vector<double> renameMs;
    std::vector<double> ratiosWithout;
};

template <typename Side, typename BareSide>
Figures interleave(benchmark::State& state, size_t payloadSize, const char* sideName, const char* bareName,
                   Side side, BareSide bareSide, FsyncFigures* fsync = nullptr) {
    std::vector<double> ratios, sides, bare;
    // One untimed round of each first: the first run of a side meets memory never used before.
    side();
    bareSide();
    bool sideFirst = true;
    for (auto _ : state) {
        double sideMs = 0.0;
        double bareMs = 0.0;
        for (int turn = 0; turn < 2; ++turn) {
            const Clock::time_point start = Clock::now();
            if ((turn == 0) == sideFirst) {
                g_fsyncMs = 0.0;
                g_renameMs = 0.0;
                side();
                sideMs = millis(start, Clock::now());
            } else {
                bareSide();
                bareMs = millis(start, Clock::now());
            }
        }
        sideFirst = !sideFirst;
        if (fsync != nullptr) {
            fsync->ms.push_back(g_fsyncMs);
            fsync->renameMs.push_back(g_renameMs);
            fsync->ratiosWithout.push_back((sideMs - g_fsyncMs) / bareMs);
        }
        state.SetIterationTime((sideMs + bareMs) / 1000.0);
        ratios.push_back(sideMs / bareMs);
        sides.push_back(sideMs);
        bare.push_back(bareMs);
    }
    const Figures figures = figuresOf(ratios, sides, bare, payloadSize);
    state.counters["ratio"] = figures.ratio;
    state.counters[sideName] = figures.sideMs;
    state.counters[bareName] = figures.bareMs;
    state.counters["payload_bytes"] = static_cast<double>(payloadSize);
    return figures;
}

template <typename Side>
Figures interleaveWithDeflate(benchmark::State& state, const std::vector<uint8_t>& payload, Side side,
                              FsyncFigures* fsync = nullptr) {
    std::vector<uint8_t> out;
    return interleave(
        state, payload.size(), "save_ms", "deflate_ms", side,
        [&] { benchmark::DoNotOptimize(bareDeflate(payload, out)); }, fsync);
}

void BM_SaveContainerVsBareDeflate(benchmark::State& state) {
    const auto which = static_cast<Payload>(state.range(0));
    std::vector<uint8_t> payload;
    if (!payloadFor(state, which, payload)) {
        return;
    }
    std::vector<uint8_t> file;
    const Figures figures = interleaveWithDeflate(state, payload, [&] {
        if (!Fenmoor::SaveContainer::encode(Fenmoor::SaveHeader::current(0), payload, file)) {
            state.SkipWithError("encoding failed");
        }
    });
    addLine(std::string("save container, ") + nameOf(which), "deflate", figures);
}

// The whole file save as the save-data controller makes it, with its flush; the time the save
// spends in fsync (timed by the wrapper above) is its flush's share. The rename that puts the
// flushed file in place of the old one is named too: replacing a file waits on the file system's
// journal as well.
void BM_SaveGameDataFileVsBareDeflate(benchmark::State& state) {
    const auto which = static_cast<Payload>(state.range(0));
    std::vector<uint8_t> payload;
    if (!payloadFor(state, which, payload)) {
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavrin-save-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::u16string path = Tavrin::Platform::toProgramPath((folder / "c.bin000.bin").string());
    PayloadContext context(payload);
    // The payload is in the serializer before the save begins, as the game's serializer holds it.
    TvSerializer serializer;
    serializer.getBuffer() = payload;
    FsyncFigures fsync;
    const Figures figures = interleaveWithDeflate(
        state, payload,
        [&] {
            Fenmoor::CSaveDataController controller(context);
            controller.createHeader();
            if (!controller.writeFile(serializer, path)) {
                state.SkipWithError("saving failed");
            }
        },
        &fsync);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (figures.rounds == 0) {
        return;
    }
    const double flush = median(fsync.ms);
    const auto [lowest, highest] =
        std::minmax_element(fsync.ratiosWithout.begin(), fsync.ratiosWithout.end());
    state.counters["fsync_ms"] = flush;
    state.counters["ratio_without_fsync"] = median(fsync.ratiosWithout);
    const double renaming = median(fsync.renameMs);
    state.counters["rename_ms"] = renaming;
    char more[256];
    std::snprintf(
        more, sizeof more,
        "; of it, fsync %.3f ms (%.0f%%) and rename %.3f ms (%.0f%%); without the fsync, median ratio "
        "%.2f [%.2f-%.2f]",
        flush, 100.0 * flush / figures.sideMs, renaming, 100.0 * renaming / figures.sideMs,
        median(fsync.ratiosWithout), *lowest, *highest);
    addLine(std::string("save file (temporary, fsync, rename), ") + nameOf(which), "deflate", figures, more);
}

// The zlib stream a container holds: each 4-byte unit's stored product divided back into its byte.
std::vector<uint8_t> streamOf(const std::vector<uint8_t>& file) {
    std::vector<uint8_t> stream;
    for (size_t at = Fenmoor::SaveContainer::kHeaderSize; at + 4 <= file.size(); at += 4) {
        const unsigned product = file[at + 2] | file[at + 3] << 8;
        stream.push_back(static_cast<uint8_t>(product / Fenmoor::SaveScrambling::kUnitMultiplier));
    }
    return stream;
}

// The container's bytes for the payload: the demo's save as it is on the disk.
bool containerFor(benchmark::State& state, Payload which, const std::vector<uint8_t>& payload,
                  std::vector<uint8_t>& file) {
    if (which == Payload::DemoSave) {
        file = readWholeFile(demoSavePath());
        return true;
    }
    if (!Fenmoor::SaveContainer::encode(Fenmoor::SaveHeader::current(0), payload, file)) {
        state.SkipWithError("encoding failed");
        return false;
    }
    return true;
}

bool decodes(const std::vector<uint8_t>& file, size_t payloadSize) {
    Fenmoor::SaveHeader header;
    std::vector<uint8_t> loaded;
    const bool decoded = Fenmoor::SaveContainer::decode(file.data(), file.size(), header, loaded) ==
                             Fenmoor::SaveContainer::DecodeError::None &&
                         loaded.size() == payloadSize;
    benchmark::DoNotOptimize(loaded.data());
    return decoded;
}

bool inflatesBare(const std::vector<uint8_t>& stream, uint8_t* out, size_t payloadSize) {
    uLongf size = static_cast<uLongf>(payloadSize);
    const bool inflated = uncompress(out, &size, stream.data(), static_cast<uLong>(stream.size())) == Z_OK &&
                          size == payloadSize;
    benchmark::DoNotOptimize(out);
    return inflated;
}

// Decoding the container as the save-data controller does, into a new payload each time, against
// uncompress into a buffer of the payload's size kept from round to round.
void BM_LoadContainerVsBareInflate(benchmark::State& state) {
    const auto which = static_cast<Payload>(state.range(0));
    std::vector<uint8_t> payload;
    std::vector<uint8_t> file;
    if (!payloadFor(state, which, payload) || !containerFor(state, which, payload, file)) {
        return;
    }
    const std::vector<uint8_t> stream = streamOf(file);
    std::vector<uint8_t> out(payload.size());
    const Figures figures = interleave(
        state, payload.size(), "load_ms", "inflate_ms",
        [&] {
            if (!decodes(file, payload.size())) {
                state.SkipWithError("decoding failed");
            }
        },
        [&] {
            if (!inflatesBare(stream, out.data(), out.size())) {
                state.SkipWithError("bare inflate failed");
            }
        });
    char more[96];
    std::snprintf(more, sizeof more, "; the stream is %zu bytes", stream.size());
    addLine(std::string("save container load, ") + nameOf(which), "inflate", figures, more);
}

// A child process's one timed load of the demo's save ("load": the container decoded; "bare":
// uncompress into a buffer of `size` bytes allocated in the timing); prints the milliseconds.
int firstLoadChild(const char* side, const char* path, const char* size) {
    const std::vector<uint8_t> file = readWholeFile(path);
    const size_t payloadSize = std::strtoull(size, nullptr, 10);
    const std::vector<uint8_t> stream = streamOf(file);
    bool done = false;
    const Clock::time_point start = Clock::now();
    if (std::strcmp(side, "load") == 0) {
        done = decodes(file, payloadSize);
    } else {
        const std::unique_ptr<uint8_t[]> out(new uint8_t[payloadSize]);
        done = inflatesBare(stream, out.get(), payloadSize);
    }
    const double ms = millis(start, Clock::now());
    if (!done) {
        return 1;
    }
    std::printf("%.6f\n", ms);
    return 0;
}

constexpr const char* kFirstLoadFlag = "--first-load-child";

// Runs this program as a child that makes one first load; negative on failure.
double firstLoadInChild(const char* side, size_t payloadSize) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return -1.0;
    }
    self[length] = '\0';
    const std::string command = std::string("'") + self + "' " + kFirstLoadFlag + " " + side + " '" +
                                demoSavePath() + "' " + std::to_string(payloadSize);
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
        return -1.0;
    }
    double ms = -1.0;
    if (std::fscanf(child, "%lf", &ms) != 1) {
        ms = -1.0;
    }
    return pclose(child) == 0 ? ms : -1.0;
}

// The demo's save loaded once in a fresh process against a bare uncompress once in another, the
// order swapped every round.
void BM_FirstLoadVsBareInflate(benchmark::State& state) {
    std::vector<uint8_t> payload;
    if (!payloadFor(state, Payload::DemoSave, payload)) {
        return;
    }
    std::vector<double> ratios, loads, bare;
    bool loadFirst = true;
    for (auto _ : state) {
        double loadMs = 0.0;
        double bareMs = 0.0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == loadFirst) {
                loadMs = firstLoadInChild("load", payload.size());
            } else {
                bareMs = firstLoadInChild("bare", payload.size());
            }
        }
        loadFirst = !loadFirst;
        if (loadMs < 0.0 || bareMs < 0.0) {
            state.SkipWithError("a child process failed");
            return;
        }
        state.SetIterationTime((loadMs + bareMs) / 1000.0);
        ratios.push_back(loadMs / bareMs);
        loads.push_back(loadMs);
        bare.push_back(bareMs);
    }
    const Figures figures = figuresOf(ratios, loads, bare, payload.size());
    state.counters["ratio"] = figures.ratio;
    state.counters["load_ms"] = figures.sideMs;
    state.counters["inflate_ms"] = figures.bareMs;
    addLine("first load in a fresh process, demo's save", "inflate", figures);
}

void payloadArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("payload")
        ->Arg(static_cast<int>(Payload::DemoSave))
        ->Arg(static_cast<int>(Payload::LateGame));
}

BENCHMARK(BM_SaveContainerVsBareDeflate)
    ->Apply(payloadArguments)
    ->Iterations(101)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGameDataFileVsBareDeflate)
    ->Apply(payloadArguments)
    ->Iterations(51)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadContainerVsBareInflate)
    ->Apply(payloadArguments)
    ->Iterations(101)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoadVsBareInflate)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], kFirstLoadFlag) == 0) {
        return firstLoadChild(argv[2], argv[3], argv[4]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("payload 0 is the demo's save (%s), payload 1 the late-game payload\n", demoSavePath());
    for (const Line& line : lines()) {
        std::printf("%s\n", line.text.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
