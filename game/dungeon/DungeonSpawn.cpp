// The dungeon's members that populate a floor: the enemy list and its weighted draw, random
// placement and the spawning of enemies, non-players, landforms and items (Dungeon.h).
#include "game/actor/Enemy.h"
#include "game/actor/NonPlayer.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/ArrivalActorAction.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FrameSection.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Fenmoor::Dungeon {

namespace {

constexpr int32_t kFloorTypeQuiet = 2;
constexpr uint32_t kFirstSpawnType = 1;
constexpr uint32_t kLastSpawnType = 8;
// An enemy spawns on the first type it may be placed on and enter (through bit and a cost).
constexpr uint8_t kPlaceableWithCost = 128;

bool isWalkable(uint32_t type) {
    return type == CellType_Floor || type == CellType_Brink || type == CellType_Fire || type == CellType_Heat;
}

// The first of the types 1..8 whose movable-cell entry passes; Floor when none does.
uint32_t preferredCellType(const Actor::CActor& actor, bool enemy) {
    for (uint32_t type = kFirstSpawnType; type <= kLastSpawnType; ++type) {
        const uint8_t entry = actor.getMovableCellType(type);
        if (enemy ? entry > kPlaceableWithCost : entry != 0) {
            return type;
        }
    }
    return CellType_Floor;
}

} // namespace

bool CDungeon::asksForRandomPoint(CPoint point, bool noneToo) {
    if (noneToo && point == kNonePoint) {
        return true;
    }
    return (point.x == 0 && point.y == 1) || (point.x != 0 && point.y == 0);
}

// --- the enemy list ---

void CDungeon::addEnemyList(const std::u16string& directory, float rate, int32_t value) {
    CPopEnemyInfo entry;
    entry.directory.assign(directory);
    entry.rate = rate;
    entry.value = value;
    m_enemyList.push_back(entry);
}

std::optional<CPopEnemyInfo> CDungeon::getPopEnemyInfo() const {
    CGameManager* game = CGameManager::getInstance();
    const float r = game->drawRangeReal(0.0f, 100.0f);
    float sum = 0.0f;
    std::vector<const CPopEnemyInfo*> fallbacks;
    for (const CPopEnemyInfo& entry : m_enemyList) {
        if (entry.rate >= 0.0f) {
            sum += entry.rate;
            // An entry of rate 0 is never drawn, not even by a draw of exactly 0.
            if (entry.rate > 0.0f && r <= sum) {
                return entry;
            }
        } else if (!entry.directory.empty()) {
            fallbacks.push_back(&entry);
        }
    }
    if (fallbacks.empty()) {
        return std::nullopt;
    }
    const int32_t last = static_cast<int32_t>(fallbacks.size()) - 1;
    return *fallbacks[static_cast<size_t>(std::clamp(game->drawRange(0, last), 0, last))];
}

std::u16string CDungeon::getPopEnemyDirectory() const {
    const std::optional<CPopEnemyInfo> entry = getPopEnemyInfo();
    return entry ? entry->directory.str() : std::u16string();
}

void CDungeon::removeEnemyFromEnemyList(const std::u16string& directory) {
    for (CPopEnemyInfo& entry : m_enemyList) {
        if (entry.directory.str() == directory) {
            entry = CPopEnemyInfo{};
        }
    }
}

// --- spawning ---

Actor::CActor* CDungeon::createEnemy(const std::u16string& directory, CPoint point, bool actNow) {
    std::shared_ptr<Actor::CActor> enemy;
    if (!runInFrameSection([&] {
            if (!isMaxActor()) {
                enemy = std::make_shared<Actor::CEnemy>();
            }
        }) ||
        !enemy) {
        return nullptr;
    }
    return spawnActor(enemy, directory, point, actNow, true);
}

Actor::CActor* CDungeon::createNonPlayer(const std::u16string& directory, CPoint point, bool actNow) {
    std::shared_ptr<Actor::CActor> other;
    if (!runInFrameSection([&] {
            if (!isMaxActor()) {
                other = std::make_shared<Actor::CNonPlayer>();
            }
        }) ||
        !other) {
        return nullptr;
    }
    return spawnActor(other, directory, point, actNow, false);
}

// The actor is set up off the lock (its own scripts); the draws, the move tests, its entry into
// the turn order and its placement run in one section.
Actor::CActor* CDungeon::spawnActor(std::shared_ptr<Actor::CActor> actor, const std::u16string& directory,
                                    CPoint point, bool actNow, bool secondAttempt) {
    actor->setSkip(!actNow);
    if (!actor->setup(directory)) {
        return nullptr;
    }
    const bool enemy = secondAttempt;
    const uint32_t type = preferredCellType(*actor, enemy);
    bool placed = false;
    const bool ran = runInFrameSection([&] {
        if (isMaxActor()) {
            return;
        }
        if (asksForRandomPoint(point, enemy)) {
            point = getRandomRoomPoint(getRandomRoom(), 1, type);
        }
        if (!isMovable(actor.get(), point, false)) {
            if (!secondAttempt) {
                return;
            }
            const CMapCell* cell = getCell(point);
            const CRoom* room =
                cell != nullptr && cell->getRoom() != nullptr ? cell->getRoom() : getRandomRoom();
            point = getRandomRoomPoint(room, 1, type);
            if (!isMovable(actor.get(), point, false)) {
                return;
            }
        }
        addTurnActor(actor, false);
        if (!forcePutCellObject(actor.get(), point)) {
            removeActor(actor.get());
            return;
        }
        actor->callEvent("onArrival", nullptr);
        placed = true;
    });
    return ran && placed ? actor.get() : nullptr;
}

CLandform* CDungeon::createLandform(const std::u16string& directory, CPoint point, bool actNow) {
    std::shared_ptr<CLandform> landform;
    if (!runInFrameSection([&] {
            const CMapCell* cell = getCell(point);
            if (!isMaxLandform() && cell != nullptr && isWalkable(cell->getCellType())) {
                landform = std::make_shared<CLandform>();
            }
        }) ||
        !landform) {
        return nullptr;
    }
    landform->setSkip(!actNow);
    if (!landform->setup(directory)) {
        return nullptr;
    }
    bool placed = false;
    const bool ran = runInFrameSection([&] {
        // A new landform always lets its first turn pass.
        if (!m_pTurnController || !m_pTurnController->addLandform(landform, true)) {
            return;
        }
        if (!forcePutCellObject(landform.get(), point)) {
            removeLandform(landform.get());
            return;
        }
        placed = true;
    });
    return ran && placed ? landform.get() : nullptr;
}

Item::CItem* CDungeon::createItem(uint32_t itemID, CPoint point) {
    Item::CItem* made = nullptr;
    const bool ran = runInFrameSection([&] {
        const CMapCell* cell = getCell(point);
        const Item::CItemFactory* factory = CGameManager::getInstance()->getItemFactory();
        if (cell == nullptr || !isWalkable(cell->getCellType()) || findItem(cell) != nullptr ||
            factory == nullptr) {
            return;
        }
        std::shared_ptr<Item::CItem> item = factory->createItem(itemID);
        if (!item) {
            return;
        }
        m_floorItems.push_back(item);
        if (!forcePutCellObject(item.get(), point)) {
            removeItem(item.get());
            return;
        }
        made = item.get();
    });
    return ran ? made : nullptr;
}

Actor::CActor* CDungeon::popEnemy(bool actNow) {
    const std::optional<CPopEnemyInfo> entry = getPopEnemyInfo();
    if (!entry) {
        return nullptr;
    }
    CPoint point = kNonePoint;
    if (!runInFrameSection([&] { point = getRandomRoomPoint(getRandomRoom(), 1, CellType_Floor); })) {
        return nullptr;
    }
    Actor::CActor* enemy = createEnemy(entry->directory.str(), point, actNow);
    if (enemy != nullptr && entry->value >= 1) {
        runInFrameSection([&] { enemy->gradeUp(entry->value); });
    }
    return enemy;
}

// --- automatic generation during play ---

// Once per turn cycle whose counter is a multiple of the floor's interval, while the turn
// order has room and the floor has an enemy list: an arrival of a drawn enemy at a random room
// point, acting in the cycle it arrives in. The last generated turn belongs to the floor (a
// process-wide flag never cleared at interval 1, so nothing was generated twice per process);
// an interval of 0 or less turns generation off.
void CDungeon::autoGenerateEnemy() {
    if (!m_pTurnController || !m_pActionManager || !m_pTurnController->isNewCycle() ||
        m_floorData.floorType == kFloorTypeQuiet) {
        return;
    }
    // The run's turns, counted while the replay controller is not idle.
    CGameManager* game = CGameManager::getInstance();
    if (auto* replay = dynamic_cast<Replay::CReplayController*>(game->getReplayControl());
        replay != nullptr && replay->getMode() != 0) {
        if (auto* data = dynamic_cast<CGameDataManager*>(game->getGameData())) {
            data->setReplayCounter(data->getReplayCounter() + 1);
        }
    }
    const int32_t interval = m_floorData.enemyAutoGenerateTurnCount;
    const int32_t turn = m_pTurnController->getTurnCount();
    if (isMaxActor() || m_pTurnController->getActorCount() >= m_floorData.maxAutoGenerateEnemyCount ||
        m_enemyList.empty() || interval <= 0 || turn % interval != 0 || turn == m_lastGeneratedTurn) {
        return;
    }
    const CPoint point = getRandomRoomPoint(getRandomRoom(), 1, CellType_Floor);
    const std::optional<CPopEnemyInfo> entry = getPopEnemyInfo();
    m_lastGeneratedTurn = turn;
    if (!entry) {
        return;
    }
    m_pActionManager->pushAction(std::make_shared<Action::CArrivalActorAction>(entry->directory.str(), point,
                                                                               true, entry->value, false));
}

} // namespace Fenmoor::Dungeon
