#include "game/save/legacy/Version5GameSerializer.h"

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/serializer/ObjectRecords.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"
#include "game/save/legacy/LegacyRankings.h"
#include "game/save/legacy/Version5Blocks.h"

#include <string>
#include <utility>

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

namespace Version5 {

namespace {

// A sign record: u32 sign id and the 20-byte status block.
constexpr uint64_t kSignRecordSize = 4 + 20;
constexpr uint32_t kDroppedItemIDs[] = {630, 832, 110'331, 120'291};

std::shared_ptr<Item::Sign::CSign> createSign(uint32_t signID) {
    const Item::Sign::CSignFactory* factory = CGameManager::getInstance()->getSignFactory();
    return factory != nullptr ? factory->createSign(signID) : nullptr;
}

// A sign of the id read, its status block read into it; null when the read failed or the sign
// factory lacks the id.
std::shared_ptr<Item::Sign::CSign> readSign(TvSerializer& serializer) {
    uint32_t signID = 0;
    serializer.read(signID);
    if (serializer.hasFailed()) {
        return nullptr;
    }
    std::shared_ptr<Item::Sign::CSign> sign = createSign(signID);
    if (!sign) {
        return nullptr;
    }
    serializer.read(sign->getStatus());
    return serializer.hasFailed() ? nullptr : sign;
}

bool readItemAt(TvSerializer& serializer, std::shared_ptr<Item::CItem>& out, uint32_t depth);

// A count, then that many records; each item kept is handed to `add`. Dropped items are skipped;
// a record that fails fails the list.
template <typename Add> bool readItems(TvSerializer& serializer, uint32_t depth, Add&& add) {
    uint32_t count = 0;
    if (!CLegacyGameSerializer::readCount(serializer, count, kMinimumItemRecordSize)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::shared_ptr<Item::CItem> item;
        if (!readItemAt(serializer, item, depth) || !add(std::move(item))) {
            return false;
        }
    }
    return true;
}

bool readItemAt(TvSerializer& serializer, std::shared_ptr<Item::CItem>& out, uint32_t depth) {
    out.reset();
    if (depth > CLegacyGameSerializer::kMaxItemDepth) {
        return false;
    }
    uint32_t uniqueID = 0;
    uint32_t itemID = 0;
    serializer.read(uniqueID);
    serializer.read(itemID);
    if (serializer.hasFailed()) {
        return false;
    }
    std::shared_ptr<Item::CItem> item = CLegacyGameSerializer::createItem(itemID);
    if (!item) {
        return false;
    }
    item->setUniqueID(uniqueID);
    // The file's cell part is read past: the item keeps what its factory made and is dressed
    // again from its own directory.
    const bool visible = item->isVisible();
    const std::u16string name = item->getName();
    const float speed = item->getAnimationSpeed();
    serializeCellObject(serializer, *item);
    if (serializer.hasFailed()) {
        return false;
    }
    item->setVisible(visible);
    item->setName(name);
    item->setupAnimation(u"");
    item->setAnimationSpeed(speed);

    serializer.read(item->getItemStatus());
    serializer.read(item->getOriginParam());
    if (serializer.hasFailed()) {
        return false;
    }
    Item::CItem& container = *item;
    if (!readItems(serializer, depth + 1, [&container](std::shared_ptr<Item::CItem> child) {
            // Tested after each nested record: a container that is not plain fails once it holds
            // anything. The content itself is not asked: a valid save may hold one.
            if (!container.isPlainItem()) {
                return false;
            }
            if (child) {
                container.pushItemIntoItemList(std::move(child));
            }
            return true;
        })) {
        return false;
    }

    uint8_t hasMainSign = 0;
    serializer.read(hasMainSign);
    if (serializer.hasFailed()) {
        return false;
    }
    if (hasMainSign != 0) {
        const std::shared_ptr<Item::Sign::CSign> sign = readSign(serializer);
        if (!sign) {
            return false;
        }
        item->setMainSign(sign.get(), false);
    }
    uint32_t signCount = 0;
    serializer.read(signCount);
    if (serializer.hasFailed() || !serializer.checkCount(signCount, kSignRecordSize)) {
        return false;
    }
    for (uint32_t i = 0; i < signCount; ++i) {
        const std::shared_ptr<Item::Sign::CSign> sign = readSign(serializer);
        if (!sign) {
            return false;
        }
        // A sign that conflicts, does not apply or finds no free slot is left out.
        item->addSign(sign.get(), false);
    }
    item->validate();
    if (!isDroppedItem(*item)) {
        out = std::move(item);
    }
    return true;
}

} // namespace

bool isDroppedItem(const Item::CItem& item) {
    for (uint32_t id : kDroppedItemIDs) {
        if (item.getItemID() == id) {
            return true;
        }
    }
    return item.getItemStatus().getShopItemID() != -1;
}

bool deserializeItem(TvSerializer& serializer, std::shared_ptr<Item::CItem>& out) {
    return readItemAt(serializer, out, 1);
}

bool deserializeActor(TvSerializer& serializer, std::shared_ptr<Actor::CActor>& out) {
    out.reset();
    uint32_t uniqueID = 0;
    std::u16string directory;
    uint32_t kind = 0;
    serializer.read(uniqueID);
    serializer.readString(directory);
    serializer.read(kind);
    if (serializer.hasFailed()) {
        return false;
    }
    std::shared_ptr<Actor::CActor> actor = CLegacyGameSerializer::createActor(static_cast<int32_t>(kind));
    if (!actor) {
        return false;
    }
    Actor::CActor& owner = *actor;
    if (!readItems(serializer, 1, [&owner](std::shared_ptr<Item::CItem> item) {
            if (!item) {
                return true;
            }
            if (!item->isPlainItem()) {
                return false;
            }
            owner.addItem(std::move(item));
            return true;
        })) {
        return false;
    }
    int32_t weapon = -1;
    int32_t shield = -1;
    int32_t amulet = -1;
    serializer.read(weapon);
    serializer.read(shield);
    serializer.read(amulet);
    if (serializer.hasFailed()) {
        return false;
    }
    actor->setEquippedIndices(weapon, shield, amulet);
    if (!actor->setup(directory)) {
        return false;
    }
    Actor::CActorMotionBlock motion;
    uint8_t motionLock = 0;
    serializer.read(motion);
    serializer.read(motionLock);
    // The name ends in a 0 unit whatever the file held; the pad byte carries nothing.
    motion.name.assign(motion.name.view());
    motion.reservedPadding = 0;
    actor->setMotionBlock(motion);
    actor->setMotionLock(motionLock != 0);
    actor->setUniqueID(uniqueID);
    serializeCellObject(serializer, *actor);
    serializeTurn(serializer, *actor);
    CActorStatus status;
    serializer.read(status);
    if (serializer.hasFailed()) {
        return false;
    }
    carryOver(status, actor->getActorStatus());
    actor->getConditionController().serialize(serializer);
    if (serializer.hasFailed()) {
        return false;
    }
    for (const auto* animation :
         {&actor->getAnimation(), &actor->getConditionAnimation(), &actor->getWeaponAnimation(),
          &actor->getShieldAnimation(), &actor->getHandAnimation()}) {
        if (*animation == nullptr) {
            return false;
        }
        (*animation)->serialize(serializer);
        if (serializer.hasFailed()) {
            return false;
        }
    }
    if (!CLegacyGameSerializer::readScriptData(*actor, serializer)) {
        return false;
    }
    actor->validate();
    out = std::move(actor);
    return true;
}

} // namespace Version5

bool CVersion5GameSerializer::readPayload(TvSerializer& serializer) {
    uint32_t counter = 0;
    serializer.read(counter);
    if (serializer.hasFailed()) {
        return false;
    }
    // Every actor and item made from here on draws its unique id from the file's counter.
    gameData().setUniqueCounter(counter);
    if (!readGlobalTables(serializer) ||
        !Legacy::readRankingMap<Version5::CResultInfo>(serializer, gameData(), Version5::convert)) {
        return false;
    }
    int32_t money = 0;
    serializer.read(money);
    if (serializer.hasFailed()) {
        return false;
    }
    storeMoney(gameData(), money);
    std::u16string playerDirectory;
    std::u16string hudPath;
    if (!serializeUnidentifiedItemInfos(serializer, gameData().getUnidentifiedItemMap())) {
        return false;
    }
    serializer.readString(playerDirectory);
    serializer.readString(hudPath);
    if (serializer.hasFailed()) {
        return false;
    }
    // The game goes on with the default player, whatever player the file names.
    gameData().setPlayerDirectory(CGameDataManager::kDefaultPlayerDirectory);
    gameData().setPlayerHUDPath(CGameDataManager::kDefaultPlayerHUDPath);
    if (!readPlayerAndRebuild(serializer) || !readStorage(serializer)) {
        return false;
    }
    addBonusItems();
    return readHandOver(serializer);
}

bool CVersion5GameSerializer::readPlayerAndRebuild(TvSerializer& serializer) {
    std::shared_ptr<Actor::CActor> loaded;
    if (!Version5::deserializeActor(serializer, loaded)) {
        return false;
    }
    // The record lends only its inventory to a player built afresh, so a record of any kind
    // does; only a player can stand in the game data meanwhile.
    if (auto player = std::dynamic_pointer_cast<Actor::CPlayer>(loaded)) {
        gameData().setPlayerObject(std::move(player));
    }
    loaded->setupAnimation(u"");

    auto player = std::make_shared<Actor::CPlayer>();
    // Its set-up result does not decide the load: the game goes on with the player the default
    // directory gives, as a new game does.
    player->setup(CGameDataManager::kDefaultPlayerDirectory);
    // Added one by one, so that each item hears the new player's events; the loaded actor's
    // registrations go with it.
    for (const auto& item : loaded->getItemList()) {
        player->addItem(item);
    }
    gameData().setPlayerObject(std::move(player));
    return true;
}

bool CVersion5GameSerializer::readStorage(TvSerializer& serializer) {
    CGameDataManager& data = gameData();
    for (uint32_t list = 0; list < kStorageListCount; ++list) {
        if (!Version5::readItems(serializer, 1, [&data](std::shared_ptr<Item::CItem> item) {
                if (!item) {
                    return true;
                }
                if (!item->isPlainItem()) {
                    return false;
                }
                // The list of the item's own type; an item of no storable type is dropped.
                if (CGameDataManager::ItemList* items = data.getStorageItemList(item->getItemType())) {
                    items->push_back(std::move(item));
                }
                return true;
            })) {
            return false;
        }
    }
    return true;
}

void CVersion5GameSerializer::addBonusItems() {
    const int32_t clears = gameData().getGlobalInt(kBonusCounterInteger);
    CGameDataManager::ItemList& bonusList = *gameData().getStorageItemList(kBonusStorageList);
    for (int32_t i = 0; i < 2 && i < clears; ++i) {
        std::shared_ptr<Item::CItem> item = createItem(kBonusItemID);
        std::shared_ptr<Item::Sign::CSign> sign = item ? Version5::createSign(kBonusSignIDs[i]) : nullptr;
        if (!item || !sign) {
            continue;
        }
        item->getItemStatus().setMaxSignCount(1);
        item->addSign(sign.get(), true);
        bonusList.push_back(std::move(item));
    }
}

bool CVersion5GameSerializer::readHandOver(TvSerializer& serializer) {
    if (!readDungeonSetting(serializer) || !readADVMovieWorldMap(serializer)) {
        return false;
    }
    Version5::CResultSetting result;
    serializer.read(result);
    if (serializer.hasFailed() || !readDungeonSetting(serializer)) {
        return false;
    }
    Version5::carryOver(result, settings().getResultSetting());
    return true;
}

} // namespace Fenmoor
