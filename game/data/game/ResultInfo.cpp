/*
 * Builds the record of an ended run, either as a copy of a record handed in or from the script
 * settings, the game data and the player. In the second case the equipment is identified and
 * described, the record is wiped and filled, the score is computed from it, and the result goes to
 * the ranking. Only that path changes the items or the rankings.
 */
#include "game/data/game/ResultInfo.h"

#include "game/actor/Player.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/setting/SettingBlocks.h"
#include "game/item/Item.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Fenmoor {

namespace {

// The two texts an equipment slot leaves in the record.
struct CEquipmentTexts {
    std::u16string name;
    std::u16string signs;
};

// The item's true name and sign line: its kind and the item itself are identified first.
CEquipmentTexts describeEquipment(Item::CItem* item) {
    if (item == nullptr) {
        return {};
    }
    // Both identification steps come before the texts are read, so the returned name and signs
    // describe the item in its identified state.
    item->identify();
    item->getItemStatus().setUnidentified(false);
    return {item->getDisplayName(true), item->getSignListText(true, CResultInfo::kSignLineBreak)};
}

} // namespace

void CResultInfo::clear() {
    // Wiping raw bytes also zeroes the padding and the text behind each terminator, which matters
    // because the record is stored as a byte image.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    drawScreenShot = 1;
}

bool CResultInfo::fillFromRun(const CRunEnd& run) {
    if (run.recordToShow != nullptr) {
        *this = *run.recordToShow;
        return true;
    }
    const CResultSetting& setting = run.setting;
    CGameDataManager& gameData = run.gameData;
    const std::shared_ptr<Actor::CPlayer>& player = gameData.getPlayerObject();

    const CEquipmentTexts weapon = describeEquipment(player ? player->getEquippedWeaponItem() : nullptr);
    const CEquipmentTexts shield = describeEquipment(player ? player->getEquippedShieldItem() : nullptr);
    const CEquipmentTexts amulet = describeEquipment(player ? player->getEquippedAmuletItem() : nullptr);

    clear();
    retired = setting.retired;
    returned = setting.returned;
    cleared = setting.cleared;
    dead = setting.dead;
    drawScreenShot = setting.drawScreenShot;
    lastFloorNumber = setting.lastFloorNumber;
    valid = 1;

    // computeScore reads lastFloorNumber from this record, so the floor has to be set first.
    score = computeScore(setting.clearBonus, gameData);
    money = static_cast<int32_t>(gameData.getPlayerMoney());
    // Without a player, the name and status stay zero from clear().
    if (player) {
        playerName.assign(player->getName(false, true));
        status = player->getActorStatus();
    }
    damageSourceName = setting.damageSourceName;
    damageName = setting.damageName;

    weaponName.assign(weapon.name);
    weaponSigns.assign(weapon.signs);
    shieldName.assign(shield.name);
    shieldSigns.assign(shield.signs);
    amuletName.assign(amulet.name);
    amuletSigns.assign(amulet.signs);

    elapsedSeconds = run.elapsedSeconds.value_or(0.0f);
    frameCount = static_cast<int32_t>(gameData.getReplayCounter());

    lastFloorName = setting.lastFloorName;
    causeText = setting.cause;
    backgroundPath = setting.background;
    fullText = setting.fullText;

    // This comes last because the ranking takes the record as it stands now; fields set later
    // would be missing from it.
    gameData.addResultToRanking(*this, run.rankingKey);
    return false;
}

int32_t CResultInfo::computeScore(int32_t clearBonus, const CGameDataManager& gameData) const {
    // Floor 10 with 1,200 money and a bonus of 500 gives 9 x 5,000 + 1,700 = 46,700 before items.
    // Floor 0 contributes -5,000, which the clamp below keeps from making the score negative.
    int64_t sum = (int64_t{lastFloorNumber} - 1) * kScorePerFloor + int64_t{gameData.getPlayerMoney()} +
                  int64_t{clearBonus};
    if (const std::shared_ptr<Actor::CPlayer>& player = gameData.getPlayerObject()) {
        for (const std::shared_ptr<Item::CItem>& item : player->getItemList()) {
            if (item) {
                sum += item->getTotalPrice();
            }
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace Fenmoor
