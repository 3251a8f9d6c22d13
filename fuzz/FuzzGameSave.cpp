// Reads arbitrary bytes as the payload of a game-data file, as loading a save does, over the
// demo game's player, item and sign scripts (content/, served as the archives). A payload that
// loads is saved, loaded and saved again: both saves must be the same bytes. The seeds are
// payloads of the demo's own saves (fuzz/seeds/README.md says how they are made).
#include "fuzz/DemoGameContent.h"
#include "fuzz/GameSaveRoundTrip.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct CGameUnderTest {
    CGameUnderTest() {
        if (!Tavrin::Fuzz::setUpDemoItemsAndSigns(TAVRIN_FUZZ_CONTENT)) {
            std::abort();
        }
    }
    Tavrin::Fuzz::CDemoGameSave save;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Tavrin::Fuzz::GameSaveOutcome;
    static CGameUnderTest game;
    const GameSaveOutcome outcome = game.save.roundTrip(data, size);
    if (outcome != GameSaveOutcome::Refused && outcome != GameSaveOutcome::SavedTheSameTwice) {
        std::abort();
    }
    return 0;
}
