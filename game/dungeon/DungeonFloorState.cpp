// The floor state file of a suspended expedition: what `serialize` writes and `deserialize`
// reads back, and the resume job. The file lies in the user's folder, so the reader trusts
// nothing: counts are checked against the bytes left, texts end inside their fields, and the
// serializer's failure flag is checked after every part.
#include "engine/io/FileUtility.h"
#include "engine/serialization/Serializer.h"
#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "game/actor/Actor.h"
#include "game/actor/PlayerLayerLink.h"
#include "game/core/manager/GameData.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/data/serializer/ObjectRecords.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FloorSetup.h"
#include "game/dungeon/FrameSection.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/SerializeInfo.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"
#include "platform/Log.h"

#include <memory>
#include <type_traits>

namespace Fenmoor::Dungeon {

using Tavrin::Serialization::TvSerializer;

namespace {

// Where a resume that finds no dungeon to start goes instead.
constexpr int32_t kTitleScene = 5;

// The back movie of a resumed floor lies behind everything.
constexpr int32_t kBackMoviePriority = 10'000'000;

// The fewest bytes a saved object takes, its saved id included, so that a count read from the
// file is checked before anything is made for it.
constexpr uint64_t kMinimumActorEntry = 4 + 4 + 2 + 4 + 4 + 3 * 4 + 132 + 1 + 7 + 9 + 552;
constexpr uint64_t kMinimumItemEntry = 4 + kMinimumItemRecordSize;
constexpr uint64_t kMinimumLandformEntry = 4 + 2 + 7 + 9 + 168 + 4;

CGameManager& game() {
    return *CGameManager::getInstance();
}

CGameDataManager* gameDataManager() {
    return dynamic_cast<CGameDataManager*>(game().getGameData());
}

// Keeps only the entries that are there, so the counts written are the records written.
template <typename T>
std::vector<std::shared_ptr<T>> present(const Tavrin::System::shared_vector_ptr<T>& list) {
    std::vector<std::shared_ptr<T>> kept;
    for (const auto& entry : list) {
        if (entry) {
            kept.push_back(entry);
        }
    }
    return kept;
}

// Reads one object record; on a loader thread under the per-frame lock, since making an object
// takes a unique id from the game data and joins the live objects.
template <typename Read> bool readRecord(Read&& read) {
    bool read_ = false;
    return runInFrameSection([&] { read_ = read(); }) && read_;
}

// A new landform for a record to fill. The landform class becomes concrete with its scripts;
// until then no landform can be made and a file holding one fails to read.
template <typename Landform> std::shared_ptr<CLandform> makeLandform() {
    if constexpr (std::is_abstract_v<Landform>) {
        return nullptr;
    } else {
        return std::make_shared<Landform>();
    }
}

// A count from the file that leaves room for that many entries of at least `entrySize` bytes.
bool readCount(TvSerializer& serializer, uint32_t& count, uint64_t entrySize) {
    serializer.read(count);
    return !serializer.hasFailed() && serializer.checkCount(count, entrySize);
}

} // namespace

std::u16string CDungeon::getDungeonDataFileName(int32_t slot) {
    return CSaveDataController::getDungeonDataFileName(slot);
}

void CDungeon::serializeEnemyList(TvSerializer& serializer, std::vector<CPopEnemyInfo>& list,
                                  bool selfSerializing) {
    serializer.serializeVector(list, selfSerializing);
    if (!serializer.isWriting()) {
        // A directory read from a file may fill its field: it is made to end inside it.
        for (CPopEnemyInfo& entry : list) {
            const std::u16string directory = entry.directory.str();
            entry.directory.assign(directory);
        }
    }
}

bool CDungeon::serialize(TvSerializer& serializer) {
    if (!serializer.isWriting() || !m_pMap || !m_pTurnController) {
        return false;
    }
    const CGameDataManager* data = gameDataManager();
    const int32_t token = data != nullptr ? data->getGlobalInt(CSaveDataController::kSuspendTokenInteger) : 0;
    serializer.write(token);
    CFloorData::write(serializer, m_floorData);
    serializeEnemyList(serializer, m_enemyList, false);
    serializer.write(m_pTurnController->getTurnCount());

    // Saved ids 1, 2, ... over the actors in turn order, the floor items, then the landforms;
    // the same table gives the map's cell slots their ids.
    const auto actors = present(m_pTurnController->getActorList());
    const auto items = present(m_floorItems);
    const auto landforms = present(m_pTurnController->getLandformList());
    Serialize::CSerializeInfo ids;
    uint32_t nextID = 1;
    for (const auto& actor : actors) {
        ids.addActor(nextID++, actor);
    }
    for (const auto& item : items) {
        ids.addItem(nextID++, item);
    }
    for (const auto& landform : landforms) {
        ids.addLandform(nextID++, landform);
    }
    // A floor whose player is not in the turn order could never be resumed.
    const uint32_t playerID = ids.getObjectId(m_pPlayer);
    if (playerID == 0) {
        return false;
    }
    serializer.write(playerID);

    serializer.write(static_cast<uint32_t>(actors.size()));
    for (const auto& actor : actors) {
        serializer.write(ids.getObjectId(actor.get()));
        if (!serializeActor(serializer, *actor)) {
            return false;
        }
    }
    serializer.write(static_cast<uint32_t>(items.size()));
    for (const auto& item : items) {
        serializer.write(ids.getObjectId(item.get()));
        if (!serializeItem(serializer, *item)) {
            return false;
        }
    }
    serializer.write(static_cast<uint32_t>(landforms.size()));
    for (const auto& landform : landforms) {
        serializer.write(ids.getObjectId(landform.get()));
        if (!serializeLandform(serializer, *landform)) {
            return false;
        }
    }
    return m_pMap->serialize(serializer, &ids) && !serializer.hasFailed();
}

bool CDungeon::deserialize(TvSerializer& serializer) {
    if (serializer.isWriting()) {
        return false;
    }
    // Outside the resume job (a tool, a test) the registry lives for this read only.
    const bool ownRegistry = m_pSerializeInfo == nullptr;
    if (ownRegistry) {
        m_pSerializeInfo = std::make_shared<Serialize::CSerializeInfo>();
    }
    struct ReleaseRegistry {
        CDungeon& dungeon;
        bool own;
        ~ReleaseRegistry() {
            if (own) {
                dungeon.m_pSerializeInfo.reset();
            }
        }
    } release{*this, ownRegistry};

    setMap(std::make_shared<CMap>());
    if (!m_pTurnController) {
        setTurnController(std::make_shared<CTurnController>());
    }

    // A floor state is accepted only with the game data saved with it, and only until the
    // resume has used its token up.
    int32_t token = 0;
    serializer.read(token);
    if (serializer.hasFailed()) {
        return false;
    }
    if (m_saveSlotForResume >= 0) {
        const CGameDataManager* data = gameDataManager();
        if (data == nullptr || token != data->getGlobalInt(CSaveDataController::kSuspendTokenInteger)) {
            return false;
        }
    }

    CFloorData floorData;
    CFloorData::read(serializer, floorData);
    if (serializer.hasFailed()) {
        return false;
    }
    m_floorData = floorData;
    const std::u16string dungeonScript = m_floorData.dungeonScriptPath.str();
    runInFrameSection([&] {
        if (auto* replay = dynamic_cast<Replay::CReplayController*>(game().getReplayControl())) {
            replay->setDungeonScript(dungeonScript);
        }
    });

    std::vector<CPopEnemyInfo> enemyList;
    serializeEnemyList(serializer, enemyList, false);
    int32_t turnCount = 0;
    serializer.read(turnCount);
    // The counter starts at 1 and only counts up (stopping at the largest value), so anything
    // below 1 is a damaged or made-up file; the player's turn events are timed from it.
    if (serializer.hasFailed() || turnCount < 1) {
        return false;
    }
    m_enemyList = std::move(enemyList);
    m_pTurnController->setTurnCount(turnCount);

    const std::u16string music = m_floorData.currentBGMFilePath.str();
    runInFrameSection([&] {
        if (IGameData* data = game().getGameData()) {
            data->playBGM(music, false, 0.0f, 0.0f);
        }
    });
    setLoadingScreenEnabled(true);
    if (!setupLoadingScreen()) {
        return false;
    }

    if (!deserializeCellObjects(serializer)) {
        return false;
    }
    setupPlayer(m_pPlayer);
    if (!m_pMap->serialize(serializer, m_pSerializeInfo.get()) || serializer.hasFailed()) {
        return false;
    }
    setupMapEffect();
    if (!loadHudScript()) {
        return false;
    }
    // No event layer on a resumed floor: its events came from the floor script, which does not
    // run again.
    addDeferredCall([playerLayer = m_pPlayerLayer] {
        if (playerLayer) {
            game().getSceneSide().pushLayer(playerLayer);
        }
    });

    setupFloorView();
    const std::u16string backMovie = m_floorData.backMovieFilePath.str();
    const uint32_t background = m_floorData.backgroundColor;
    return runInFrameSection([&] {
        if (!backMovie.empty()) {
            playMovie(backMovie, kBackMoviePriority, true);
        }
        game().setClearColor(background);
    });
}

bool CDungeon::deserializeCellObjects(TvSerializer& serializer) {
    Serialize::CSerializeInfo& registry = *m_pSerializeInfo;
    uint32_t playerID = 0;
    serializer.read(playerID);
    registry.setPlayerID(playerID);

    IGameData* data = game().getGameData();
    uint32_t count = 0;
    if (!readCount(serializer, count, kMinimumActorEntry)) {
        return false;
    }
    std::shared_ptr<Actor::CActor> player;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        serializer.read(id);
        std::shared_ptr<Actor::CActor> actor;
        if (!readRecord([&] { return deserializeActor(serializer, actor); })) {
            return false;
        }
        if (id == playerID && !player) {
            // The player of the game data saved with this file: its inventory and status are the
            // ones that count.
            if (std::shared_ptr<Actor::CActor> saved = data != nullptr ? data->getPlayer() : nullptr) {
                actor = std::move(saved);
            }
            player = actor;
        }
        registry.addActor(id, actor);
        // An actor listed twice (a damaged file) cannot take two places in the turn order.
        if (!m_pTurnController->addActor(actor, false)) {
            return false;
        }
        deleteCellObject(actor.get());
    }
    // A floor without its player cannot be played.
    if (!player) {
        return false;
    }
    m_pPlayer = player.get();

    if (!readCount(serializer, count, kMinimumItemEntry)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        serializer.read(id);
        std::shared_ptr<Item::CItem> item;
        if (!readRecord([&] { return deserializeItem(serializer, item); })) {
            return false;
        }
        registry.addItem(id, item);
        m_floorItems.push_back(item);
        deleteCellObject(item.get());
    }

    if (!readCount(serializer, count, kMinimumLandformEntry)) {
        return false;
    }
    const auto create = [] { return makeLandform<CLandform>(); };
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        serializer.read(id);
        std::shared_ptr<CLandform> landform;
        if (!readRecord([&] { return deserializeLandform(serializer, create, landform); })) {
            return false;
        }
        registry.addLandform(id, landform);
        if (!m_pTurnController->addLandform(landform, false)) {
            return false;
        }
        deleteCellObject(landform.get());
    }
    return !serializer.hasFailed();
}

bool CDungeon::resumeFloor() {
    m_pSerializeInfo = std::make_shared<Serialize::CSerializeInfo>();
    const int32_t slot = m_saveSlotForResume;
    CGameSaveDataContext context;
    CSaveDataController controller(context);
    const bool resumed = controller.loadDungeonData(slot, *this);
    m_pSerializeInfo.reset();
    if (resumed) {
        Tavrin::Utility::debugPrint(u"Floor resumed: %s\n", m_floorData.floorScriptPath.str());
        // Used up: the same state cannot be resumed twice.
        if (slot >= 0) {
            controller.discardDungeonData(slot);
        }
        return true;
    }
    // The expedition starts afresh from its dungeon: the one the scenes named, else the one the
    // game data records with the suspend point (read again just now when the resume got that
    // far), else, for a save that records none, the floor it was suspended on.
    std::u16string dungeonScript = m_resumeFallbackPath;
    runInFrameSection([&] {
        if (!dungeonScript.empty()) {
            return;
        }
        if (auto* settings = dynamic_cast<CSettingDataManager*>(game().getSettingData())) {
            dungeonScript = settings->getDungeonSetting().dungeonScriptPath.str();
        }
        if (CGameDataManager* data = gameDataManager();
            dungeonScript.empty() && data != nullptr && !data->getExploredFloors().empty()) {
            dungeonScript = data->getExploredFloors().back();
        }
    });
    const std::shared_ptr<IScriptReaderProvider> archives = getScriptReaderProvider();
    // Only the dungeon's own set-up reads the script from the archives; another one given in its
    // place knows its own scripts.
    const bool missing = m_pFloorSetup == this && archives && !archives->hasEntry(dungeonScript + u".lcd");
    if (dungeonScript.empty() || missing) {
        // Nothing to set up: the player is taken back to the title rather than left before a
        // loading screen that never ends. A developer slot (negative) stays on it, as the
        // developer scenes and their tests expect.
        Tavrin::Platform::writeLog(
            Tavrin::Platform::LogCategory::Error,
            Tavrin::Utility::narrow(CSaveDataController::getGameDataFileName(slot)) + ": " +
                (dungeonScript.empty()
                     ? std::string("names no dungeon to continue")
                     : "its dungeon " + Tavrin::Utility::narrow(dungeonScript) + " is missing") +
                (slot >= 0 ? "; back to the title" : ""));
        if (slot >= 0) {
            jumpScene(kTitleScene);
        }
        return false;
    }
    // The fresh floor records its dungeon again, so its suspend point names it too.
    runInFrameSection([&] {
        if (auto* replay = dynamic_cast<Replay::CReplayController*>(game().getReplayControl())) {
            if (replay->getDungeonScript().empty()) {
                replay->setDungeonScript(dungeonScript);
            }
        }
    });
    if (m_pFloorSetup != nullptr) {
        m_pFloorSetup->setupDungeon(dungeonScript);
    }
    return false;
}

} // namespace Fenmoor::Dungeon
