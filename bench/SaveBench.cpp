// Saving a full game's data: the save container (scrambling, deflate, 4-byte units) and the
// whole file write (temporary file, flush, rename) against a bare zlib deflate of the same
// payload; and loading it: the container's decoding (units, inflate, unscrambling) against a bare
// zlib uncompress of the zlib stream inside that container. The sides run interleaved, the order
// swapped every round, and the median ratios are printed at the end. The targets: the container
// costs at most 1.3 times the bare deflate to save and 1.2 times the bare inflate to load.
#include "bench/Median.h"
#include "engine/serialization/Serializer.h"
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveDataContext.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/save/SaveScrambling.h"
#include "platform/File.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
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

private:
    const std::vector<uint8_t>& m_payload;
};

size_t bareDeflate(const std::vector<uint8_t>& payload, std::vector<uint8_t>& out) {
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    out.resize(size);
    compress2(out.data(), &size, payload.data(), static_cast<uLong>(payload.size()), Z_DEFAULT_COMPRESSION);
    return size;
}

struct Figures {
    double ratio = 0.0;
    double sideMs = 0.0;
    double bareMs = 0.0;
    int rounds = 0;
};
Figures g_container;
Figures g_file;
Figures g_load;
size_t g_payloadSize = 0;

using Clock = std::chrono::steady_clock;
double millis(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// One side against the bare zlib call, interleaved; `side` does one save or load, `bareSide` the
// bare call.
template <typename Side, typename BareSide>
Figures interleave(benchmark::State& state, const char* sideName, const char* bareName, Side side,
                   BareSide bareSide) {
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
                side();
                sideMs = millis(start, Clock::now());
            } else {
                bareSide();
                bareMs = millis(start, Clock::now());
            }
        }
        sideFirst = !sideFirst;
        state.SetIterationTime((sideMs + bareMs) / 1000.0);
        ratios.push_back(sideMs / bareMs);
        sides.push_back(sideMs);
        bare.push_back(bareMs);
    }
    using Tavrin::Bench::median;
    Figures figures{median(ratios), median(sides), median(bare), static_cast<int>(ratios.size())};
    state.counters["ratio"] = figures.ratio;
    state.counters[sideName] = figures.sideMs;
    state.counters[bareName] = figures.bareMs;
    return figures;
}

template <typename Side>
Figures interleaveWithDeflate(benchmark::State& state, const std::vector<uint8_t>& payload, Side side) {
    std::vector<uint8_t> out;
    return interleave(state, "save_ms", "deflate_ms", side,
                      [&] { benchmark::DoNotOptimize(bareDeflate(payload, out)); });
}

void BM_SaveContainerVsBareDeflate(benchmark::State& state) {
    const std::vector<uint8_t> payload = makeGameDataPayload();
    g_payloadSize = payload.size();
    std::vector<uint8_t> file;
    g_container = interleaveWithDeflate(state, payload, [&] {
        if (!Fenmoor::SaveContainer::encode(Fenmoor::SaveHeader::current(0), payload, file)) {
            state.SkipWithError("encoding failed");
        }
    });
}
BENCHMARK(BM_SaveContainerVsBareDeflate)->Iterations(101)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveGameDataFileVsBareDeflate(benchmark::State& state) {
    const std::vector<uint8_t> payload = makeGameDataPayload();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tavrin-save-bench";
    std::filesystem::create_directories(folder);
    const std::u16string path = Tavrin::Platform::toProgramPath((folder / "c.bin000.bin").string());
    PayloadContext context(payload);
    g_file = interleaveWithDeflate(state, payload, [&] {
        Fenmoor::CSaveDataController controller(context);
        TvSerializer serializer;
        controller.createHeader();
        serializer.getBuffer() = payload;
        if (!controller.writeFile(serializer, path)) {
            state.SkipWithError("saving failed");
        }
    });
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_SaveGameDataFileVsBareDeflate)->Iterations(51)->UseManualTime()->Unit(benchmark::kMillisecond);

// The zlib stream a container holds: each 4-byte unit's stored product divided back into its byte.
std::vector<uint8_t> streamOf(const std::vector<uint8_t>& file) {
    std::vector<uint8_t> stream;
    for (size_t at = Fenmoor::SaveContainer::kHeaderSize; at + 4 <= file.size(); at += 4) {
        const unsigned product = file[at + 2] | file[at + 3] << 8;
        stream.push_back(static_cast<uint8_t>(product / Fenmoor::SaveScrambling::kUnitMultiplier));
    }
    return stream;
}

// Decoding the container as the save-data controller does, into a new payload each time, against
// uncompress into a buffer of the payload's size kept from round to round.
void BM_LoadContainerVsBareInflate(benchmark::State& state) {
    const std::vector<uint8_t> payload = makeGameDataPayload();
    g_payloadSize = payload.size();
    std::vector<uint8_t> file;
    if (!Fenmoor::SaveContainer::encode(Fenmoor::SaveHeader::current(0), payload, file)) {
        state.SkipWithError("encoding failed");
        return;
    }
    const std::vector<uint8_t> stream = streamOf(file);
    std::vector<uint8_t> out(payload.size());
    g_load = interleave(
        state, "load_ms", "inflate_ms",
        [&] {
            Fenmoor::SaveHeader header;
            std::vector<uint8_t> loaded;
            if (Fenmoor::SaveContainer::decode(file.data(), file.size(), header, loaded) !=
                    Fenmoor::SaveContainer::DecodeError::None ||
                loaded.size() != payload.size()) {
                state.SkipWithError("decoding failed");
            }
            benchmark::DoNotOptimize(loaded.data());
        },
        [&] {
            uLongf size = static_cast<uLongf>(out.size());
            if (uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size())) != Z_OK ||
                size != payload.size()) {
                state.SkipWithError("bare inflate failed");
            }
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_LoadContainerVsBareInflate)->Iterations(101)->UseManualTime()->Unit(benchmark::kMillisecond);

void report(const char* what, const char* bare, const Figures& figures) {
    if (figures.rounds > 0) {
        std::printf("%s / bare %s: median ratio %.2f over %d interleaved rounds (%.3f ms vs %.3f ms for a "
                    "%zu-byte payload)\n",
                    what, bare, figures.ratio, figures.rounds, figures.sideMs, figures.bareMs, g_payloadSize);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    report("save container", "deflate", g_container);
    report("save file (temporary, flush, rename)", "deflate", g_file);
    report("save container load", "inflate", g_load);
    benchmark::Shutdown();
    return 0;
}
