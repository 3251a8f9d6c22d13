// Saving a game's data: the save container (scrambling, deflate, 4-byte units), and the save as
// the game makes it (CSaveDataController::saveGameData with a context: the container, the
// temporary file, its flush to the disk, the rename over the old file), against a bare zlib
// deflate of the same payload; and loading it: the container's decoding (units, inflate,
// unscrambling), and the load as the game makes it (loadGameData: the file read and decoded,
// the payload handed to the context), against a bare zlib uncompress of the zlib stream inside
// that container. Two payloads: the demo's own save, the game data file a playback of the
// recorded demo run leaves (bench/data/demo-run.c.bin000.bin, or the file TAVRIN_DEMO_SAVE
// names), which inflates hundreds of times over; and a payload shaped like a late game's data,
// which compresses a few times over. The demo's save was made as the recorded-run tests make
// theirs: `replay-tool make tests/replay/demo-run.keys demo-run.rpl`, then in a fresh copy of the
// built data folder `SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy fenmoor --play-replay
// demo-run.rpl --unpaced --exit-after-replay`, which leaves c.bin000.bin there.
//
// The context stands in for the game data: it hands the payload over as bytes (a copy) and
// takes it back as bytes, where the game's own context writes and reads its objects; what is
// measured is the save layer's work on top of the payload.
//
// Each side is timed in the calling thread's CPU time (bench/ThreadClock.h), so that other load
// on the machine counts against neither side. The one wait that is no work of the processor, the
// flush of the saved file to the disk (fsync), is taken out of the save's figure and given
// apart in wall time, with the rename's wall time: both wait for the disk and the file system's
// journal, which no deflate does. The sides run interleaved, the order swapped every round, and
// the median ratios are printed at the end with the range of the rounds' ratios.
// The first load in a fresh process (a program's only load of its save) is measured apart, each
// side in a process of its own: there the memory the payload takes is new to the process, and
// each page of it costs a fault. The bare side there knows the payload's size and uncompresses
// into a buffer of exactly that size, allocated in its timing.
//
// The targets: saving a full game costs at most 1.3 times the bare deflate (its flush aside), and
// loading it at most 1.2 times the bare inflate, first load included.
#include "bench/Median.h"
#include "bench/ThreadClock.h"
#include "engine/serialization/Serializer.h"
#include "engine/thread/TavrinManager.h"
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
#include <optional>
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

// The game data as bytes: saved as the payload, loaded when the bytes are the payload's size.
class PayloadContext : public Fenmoor::ISaveDataContext {
public:
    explicit PayloadContext(const std::vector<uint8_t>& payload)
        : m_payload(&payload), m_size(payload.size()) {}
    // One that only loads a payload of `size` bytes.
    explicit PayloadContext(size_t size) : m_size(size) {}
    bool serializeGameData(TvSerializer& s) override {
        if (m_payload == nullptr) {
            return false;
        }
        s.getBuffer() = *m_payload;
        return true;
    }
    bool deserializeGameData(TvSerializer& s) override {
        benchmark::DoNotOptimize(s.getBuffer().data());
        return s.getBuffer().size() == m_size;
    }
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
    const std::vector<uint8_t>* m_payload = nullptr;
    size_t m_size = 0;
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
using Tavrin::Bench::ThreadClock;
double cpuMillis(ThreadClock::time_point a, ThreadClock::time_point b) {
    return (b - a) / 1e6;
}

// The time spent in fsync and in rename since they were last set to 0: the program's fsync and
// rename are these wrappers, which time the C library's. The flush's CPU time is taken out of the
// save's CPU time; its wall time is the flush's figure.
double g_fsyncMs = 0.0;
double g_fsyncCpuMs = 0.0;
double g_renameMs = 0.0;

} // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    const Clock::time_point start = Clock::now();
    const ThreadClock::time_point cpuStart = ThreadClock::now();
    const int result = real(fd);
    g_fsyncCpuMs += cpuMillis(cpuStart, ThreadClock::now());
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

// One side against the bare zlib call, interleaved, each in the thread's CPU time; `side` does
// one save or load, `bareSide` the bare call. The CPU time a side spends in fsync is taken out of
// its figure; when `fsync` is given, it gets the wall time the side spent in fsync and in rename
// in each round.
struct FsyncFigures {
    std::vector<double> ms;
    std::vector<double> renameMs;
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
            if ((turn == 0) == sideFirst) {
                g_fsyncMs = 0.0;
                g_fsyncCpuMs = 0.0;
                g_renameMs = 0.0;
                const ThreadClock::time_point start = ThreadClock::now();
                side();
                sideMs = cpuMillis(start, ThreadClock::now()) - g_fsyncCpuMs;
            } else {
                const ThreadClock::time_point start = ThreadClock::now();
                bareSide();
                bareMs = cpuMillis(start, ThreadClock::now());
            }
        }
        sideFirst = !sideFirst;
        if (fsync != nullptr) {
            fsync->ms.push_back(g_fsyncMs);
            fsync->renameMs.push_back(g_renameMs);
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

// A folder of its own for the saves of one benchmark, the working folder while it lives, and
// recorded as the start-up directory the way the game's start records its own: the game's saves
// go by slot into the start-up directory, and the game never asks the system for it again.
class SaveFolder {
public:
    SaveFolder()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("tavrin-save-bench-" + std::to_string(getpid()))),
          m_previous(std::filesystem::current_path()),
          m_previousRecorded(Tavrin::TvTavrinManager::getCurrentDirectoryW()) {
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
        Tavrin::TvTavrinManager::setCurrentDirectoryW(Tavrin::Platform::toProgramPath(m_folder.string()));
    }
    ~SaveFolder() {
        Tavrin::TvTavrinManager::setCurrentDirectoryW(m_previousRecorded);
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_previous;
    std::u16string m_previousRecorded;
};

constexpr int32_t kSlot = 0;

// The container file as the slot's save in the working folder.
void writeSave(const std::vector<uint8_t>& file) {
    const std::optional<std::string> saved =
        Tavrin::Platform::toNativePath(Fenmoor::CSaveDataController::getGameDataFileName(kSlot));
    std::ofstream(saved.value_or(""), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The save as the game makes it: saveGameData of slot 0 with a context, each round replacing the
// save the round before wrote. Its flush (fsync) is given apart in wall time, as is the rename
// that puts the flushed file in place of the old one.
void BM_SaveGameDataVsBareDeflate(benchmark::State& state) {
    const auto which = static_cast<Payload>(state.range(0));
    std::vector<uint8_t> payload;
    if (!payloadFor(state, which, payload)) {
        return;
    }
    const SaveFolder folder;
    PayloadContext context(payload);
    FsyncFigures fsync;
    const Figures figures = interleaveWithDeflate(
        state, payload,
        [&] {
            if (!Fenmoor::CSaveDataController(context).saveGameData(kSlot)) {
                state.SkipWithError("saving failed");
            }
        },
        &fsync);
    if (figures.rounds == 0) {
        return;
    }
    const double flush = median(fsync.ms);
    const double renaming = median(fsync.renameMs);
    state.counters["fsync_wall_ms"] = flush;
    state.counters["rename_wall_ms"] = renaming;
    char more[256];
    std::snprintf(more, sizeof more,
                  "; besides, its flush waits %.3f ms (fsync, wall time) and its rename %.3f ms (wall time, "
                  "its CPU time included above)",
                  flush, renaming);
    addLine(std::string("saveGameData without its flush, ") + nameOf(which), "deflate", figures, more);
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

// The load as the game makes it: loadGameData of slot 0 with a context, from the file a save of
// the payload left (the demo's save as it is on the disk), against uncompress of its stream.
void BM_LoadGameDataVsBareInflate(benchmark::State& state) {
    const auto which = static_cast<Payload>(state.range(0));
    std::vector<uint8_t> payload;
    std::vector<uint8_t> file;
    if (!payloadFor(state, which, payload) || !containerFor(state, which, payload, file)) {
        return;
    }
    const SaveFolder folder;
    writeSave(file);
    const std::vector<uint8_t> stream = streamOf(file);
    std::vector<uint8_t> out(payload.size());
    PayloadContext context(payload);
    const Figures figures = interleave(
        state, payload.size(), "load_ms", "inflate_ms",
        [&] {
            if (!Fenmoor::CSaveDataController(context).loadGameData(kSlot)) {
                state.SkipWithError("loading failed");
            }
        },
        [&] {
            if (!inflatesBare(stream, out.data(), out.size())) {
                state.SkipWithError("bare inflate failed");
            }
        });
    addLine(std::string("loadGameData, ") + nameOf(which), "inflate", figures);
}

// A child process's one timed load of the demo's save ("load": loadGameData of the slot the save
// was copied to; "bare": uncompress into a buffer of `size` bytes allocated in the timing); prints
// the milliseconds of the thread's CPU time.
int firstLoadChild(const char* side, const char* path, const char* size) {
    const std::vector<uint8_t> file = readWholeFile(path);
    const size_t payloadSize = std::strtoull(size, nullptr, 10);
    const std::vector<uint8_t> stream = streamOf(file);
    const SaveFolder folder;
    writeSave(file);
    PayloadContext context(payloadSize);
    bool done = false;
    const ThreadClock::time_point start = ThreadClock::now();
    if (std::strcmp(side, "load") == 0) {
        done = Fenmoor::CSaveDataController(context).loadGameData(kSlot);
    } else {
        const std::unique_ptr<uint8_t[]> out(new uint8_t[payloadSize]);
        done = inflatesBare(stream, out.get(), payloadSize);
    }
    const double ms = cpuMillis(start, ThreadClock::now());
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
BENCHMARK(BM_SaveGameDataVsBareDeflate)
    ->Apply(payloadArguments)
    ->Iterations(51)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadContainerVsBareInflate)
    ->Apply(payloadArguments)
    ->Iterations(101)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameDataVsBareInflate)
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
