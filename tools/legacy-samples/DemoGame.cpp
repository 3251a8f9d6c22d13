/*
 * Builds a sample game record from the archives by letting the game's own item factory and player
 * setup make the objects and then copying their state into plain fields. readDemoGame mounts the
 * archives, installs the script environment, makes the items and lastly the player, whose script
 * adds its own data. The factory and the game data sit in the global game manager only while this
 * runs, and CDemoEnvironment takes them out again on every return after it is made.
 */
#include "tools/legacy-samples/DemoGame.h"

#include "engine/serialization/Serializer.h"
#include "engine/system/Text.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/core/script/ScriptSerializerScope.h"
#include "game/data/game/GameDataManager.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/script/ScriptTableFactory.h"
#include "tools/legacy-samples/ArchiveFolder.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace Fenmoor::Tools::LegacySamples {

namespace {

using Test::LegacySamples::SampleGame;
using Test::LegacySamples::SampleItem;

// Version 1 stores both blocks raw in the current layout.
static_assert(sizeof(Item::CItemStatus) == 324 && std::is_trivially_copyable_v<Item::CItemStatus>);
static_assert(sizeof(Actor::CActorStatus) == 552 && std::is_trivially_copyable_v<Actor::CActorStatus>);

// Copies the object's bytes as they lie in memory, padding included. This is only valid for
// trivially copyable blocks, which the assertions above check for the two status types.
template <typename Block> Test::LegacySaves::Bytes imageOf(const Block& block) {
    Test::LegacySaves::Bytes bytes(sizeof block);
    std::memcpy(bytes.data(), &block, sizeof block);
    return bytes;
}

// What the cell part of a record holds, as an old game wrote it from the object.
Test::LegacySaves::CellPart cellOf(const Dungeon::CCellObject& object) {
    return {static_cast<uint8_t>(object.isVisible() ? 1 : 0), object.getName(), object.getAnimationSpeed()};
}

// Calls itself for each item held, so a pot with a rice ball gives one sample whose contents hold
// a second. The recursion ends at items with an empty list, so an item must not contain itself,
// directly or through another.
SampleItem describe(const Item::CItem& item) {
    const Item::CItemStatus& status = item.getItemStatus();
    SampleItem out;
    out.id = item.getItemID();
    out.cell = cellOf(item);
    out.numbers.price = static_cast<uint32_t>(status.getPrice());
    out.numbers.unitPrice = static_cast<uint32_t>(status.getUnitPrice());
    out.numbers.useCount = status.getUseCount();
    out.numbers.baseAttack = status.getBaseAttack();
    out.numbers.attack = status.getAttack();
    out.numbers.baseDefense = status.getBaseDefense();
    out.numbers.defense = status.getDefense();
    for (uint32_t slot = 0; slot < status.getSlotCount(); ++slot) {
        out.numbers.slotAbilities.push_back(status.getSlotAbility(slot));
    }
    out.numbers.itemHolder = status.isItemHolder();
    // The sample's own array sets how many weights are read.
    for (uint32_t i = 0; i < out.weights.size(); ++i) {
        out.weights[i] = item.getOriginParam().getWeight(i);
    }
    // Taken from the same status as the numbers above, so the image and the single fields agree.
    out.statusImage = imageOf(status);
    for (const std::shared_ptr<Item::CItem>& content : item.getItemList()) {
        out.contents.push_back(describe(*content));
    }
    return out;
}

// The scripts, the item factory and the game data installed for one reading, taken back after.
class CDemoEnvironment {
public:
    explicit CDemoEnvironment(std::shared_ptr<CArchiveFolder> archives) {
        installScriptBindings();
        // Installing a provider hands back the one it replaces, which is kept so that the
        // destructor can put it back.
        m_previousProvider = setScriptReaderProvider(std::move(archives));
    }
    // Takes things back in the reverse order of setup: the game data and the factory leave the
    // manager while the script provider and bindings they were set up with are still installed.
    ~CDemoEnvironment() {
        CGameManager* game = CGameManager::getInstance();
        game->setGameData(nullptr);
        game->setItemFactory(nullptr);
        setScriptReaderProvider(m_previousProvider);
        uninstallScriptBindings();
    }
    // A copy would run the takedown a second time.
    CDemoEnvironment(const CDemoEnvironment&) = delete;
    CDemoEnvironment& operator=(const CDemoEnvironment&) = delete;

private:
    std::shared_ptr<IScriptReaderProvider> m_previousProvider;
};

} // namespace

// Fills the sample as it goes, so a false return can leave it partly filled. Items and storage are
// appended, so the caller should pass an empty sample.
bool readDemoGame(const std::filesystem::path& dataFolder, SampleGame& game, std::string& error) {
    auto archives = std::make_shared<CArchiveFolder>();
    if (!archives->mount(dataFolder, error)) {
        return false;
    }
    // Declared before the factory, the items and the player so that these locals are destroyed
    // first, while the scripts are still installed.
    CDemoEnvironment environment(archives);
    CGameManager* manager = CGameManager::getInstance();
    auto factory = std::make_shared<Item::CItemFactory>();
    if (!factory->setup()) {
        error = "the item factory cannot be set up from the archives";
        return false;
    }
    manager->setItemFactory(factory);

    // Writes the reason itself, so callers only have to return false on null.
    auto create = [&](uint32_t id) {
        std::shared_ptr<Item::CItem> item = factory->createItem(id);
        if (!item) {
            error = "the archives know no item " + std::to_string(id);
        }
        return item;
    };
    const std::shared_ptr<Item::CItem> pot = create(kPot);
    const std::shared_ptr<Item::CItem> riceBall = create(kRiceBall);
    if (!pot || !riceBall) {
        return false;
    }
    // Must come before the pot is described below, because describe copies the contents at that
    // moment.
    pot->pushItemIntoItemList(riceBall);
    // The order fixes the indices that the equipment list uses. All five are ready before the
    // first is checked, so with several unknown ids the error names the last of them.
    for (const std::shared_ptr<Item::CItem>& item :
         {create(kWeapon), create(kShield), create(kAmulet), pot, create(kDraught)}) {
        if (!item) {
            return false;
        }
        game.player.items.push_back(describe(*item));
    }
    // Indices into the items just added: 0 the weapon, 1 the shield, 2 the amulet. They hold only
    // if the list was empty at the start.
    game.player.equipment = {0, 1, 2};
    for (uint32_t id : {kDraught, kMaterial, kGreenDraught}) {
        const std::shared_ptr<Item::CItem> item = create(id);
        if (!item) {
            return false;
        }
        game.storage.push_back(describe(*item));
    }
    game.money = kMoney;

    // A new game's player, set up from its directory in the archives.
    auto owned = std::make_unique<CGameDataManager>();
    // Taken before the move, which leaves the owning pointer null. The reference stays good until
    // the environment clears the manager's game data.
    CGameDataManager& data = *owned;
    manager->setGameData(std::move(owned));
    // Runs after the data is in the manager, so code that asks the manager for it during the reset
    // finds this object.
    data.reset();
    const std::shared_ptr<Actor::CPlayer> player = data.getPlayerObject();
    if (!player) {
        error = std::string("the player ") +
                Tavrin::Utility::narrow(CGameDataManager::kDefaultPlayerDirectory) +
                " cannot be set up from the archives";
        return false;
    }
    const Actor::CActorStatus& status = player->getActorStatus();
    Test::LegacySamples::SamplePlayer& sample = game.player;
    sample.directory = player->getDataDirectory();
    sample.cell = cellOf(*player);
    sample.direction = static_cast<uint32_t>(status.getDirection());
    sample.level = status.getLevel();
    sample.maxLife = status.getMaxLife();
    sample.life = status.getLife();
    sample.maxHunger = status.getMaxHungerPoint();
    sample.hunger = status.getHungerPoint();
    sample.maxForce = status.getMaxForce();
    sample.force = status.getForce();
    sample.attack = status.getAttack();
    sample.defense = status.getDefense();
    sample.power = status.getPower();
    sample.exp = status.getEXP();
    // The image is taken before the script's serialize command runs, together with the fields
    // above.
    sample.statusImage = imageOf(status);

    Tavrin::Serialization::TvSerializer script;
    script.setMode(true);
    {
        // The braces end this scope as soon as the command returns, before the buffer is read.
        const CScriptSerializerScope scope(script);
        player->callCommand(u"serialize", {&script});
    }
    sample.scriptData = script.getBuffer();
    return true;
}

} // namespace Fenmoor::Tools::LegacySamples
