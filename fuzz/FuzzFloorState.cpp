// Reads arbitrary bytes as the payload of a floor state file, as resuming a suspended
// expedition does, over the demo game's actor, item and sign scripts (content/, served as the
// archives). The token check is the developer slots' (none), so the reader is reached whatever
// the first four bytes are. A floor that loads is saved, loaded into a new dungeon and saved
// again: both saves must be the same bytes.
#include "engine/serialization/Serializer.h"
#include "fuzz/DemoGameContent.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/dungeon/Dungeon.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using Fenmoor::Dungeon::CDungeon;
using Tavrin::Serialization::TvSerializer;

struct CGameUnderTest {
    CGameUnderTest() {
        if (!Tavrin::Fuzz::setUpDemoItemsAndSigns(TAVRIN_FUZZ_CONTENT)) {
            std::abort();
        }
        Fenmoor::CGameManager* game = Fenmoor::CGameManager::getInstance();
        auto data = std::make_unique<Fenmoor::CGameDataManager>();
        data->reset();
        game->setGameData(std::move(data));
    }
};

// A dungeon that reads a floor state of a developer slot. It is the game's current dungeon, as a
// resumed floor is: the player's turn-count events count by its turn order.
std::shared_ptr<CDungeon> newDungeon() {
    auto dungeon = std::make_shared<CDungeon>();
    dungeon->setSaveSlotForResume(-1);
    Fenmoor::CGameManager::getInstance()->setDungeon(dungeon);
    return dungeon;
}

// The run ends with no current dungeon, so the floors read are released.
struct CNoDungeonAfter {
    ~CNoDungeonAfter() { Fenmoor::CGameManager::getInstance()->setDungeon(nullptr); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameUnderTest game;
    TvSerializer reader;
    reader.getBuffer().assign(data, data + size);
    reader.setMode(false);
    const CNoDungeonAfter release;
    const std::shared_ptr<CDungeon> first = newDungeon();
    if (!first->deserialize(reader)) {
        return 0;
    }
    TvSerializer written;
    if (!first->serialize(written)) {
        std::abort();
    }
    written.setMode(false);
    const std::shared_ptr<CDungeon> second = newDungeon();
    if (!second->deserialize(written)) {
        std::abort();
    }
    TvSerializer again;
    if (!second->serialize(again) || again.getBuffer() != written.getBuffer()) {
        std::abort();
    }
    return 0;
}
