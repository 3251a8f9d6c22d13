/*
 * Turns key presses into a choice from a fixed list of rows, and the choice into a scene jump with
 * the settings that go with it. updateMenu reads the keys and passes a row to choose, while
 * getRows numbers the same table for display, so the digit shown beside a row is the one that
 * picks it. Resuming a developer save bypasses choose and fills the dungeon setting itself.
 */
#include "game/scene/SceneSelector.h"

#include "engine/input/VirtualKey.h"
#include "engine/scene/SceneController.h"
#include "engine/system/Format.h"
#include "game/core/manager/GameManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/SceneID.h"

namespace Fenmoor::Scene {

namespace {

namespace Keys = KeyboardKeys;

// Null when there is no setting data or it is of another class, so callers test the result before
// they write.
CSettingDataManager* settingData() {
    return dynamic_cast<CSettingDataManager*>(CGameManager::getInstance()->getSettingData());
}

bool gameKeyPushed(uint32_t key) {
    const auto keys = CGameManager::getInstance()->getVirtualKey();
    return keys && keys->isPush(key);
}

// The digit keys D1 to D9 and D0 are rows 1 to 10; 0 when none of them was pushed.
int32_t pushedRowDigit(Tavrin::InputSystem::ITavrinKeyBase& keyboard, uint32_t last) {
    // The loop relies on the key codes running on from D1 through D9 to D0. The lowest pushed key
    // wins: with D3 and D5 together the result is 3.
    for (uint32_t key = Keys::D1; key <= last; ++key) {
        if (keyboard.isPush(key)) {
            return static_cast<int32_t>(key - Keys::D1 + 1);
        }
    }
    return 0;
}

} // namespace

void CSceneSelector::updateMenu(Tavrin::InputSystem::ITavrinKeyBase& keyboard) {
    const bool shift = keyboard.isPress(Keys::LeftShift);
    // The search ends at D1 + 8, which is D9, so D0 can't name a developer save.
    const int32_t digit =
        shift || keyboard.isPress(Keys::LeftControl) ? pushedRowDigit(keyboard, Keys::D1 + 8) : 0;
    if (shift && digit >= 1) {
        if (CSettingDataManager* settings = settingData()) {
            CDungeonSetting& dungeon = settings->getDungeonSetting();
            dungeon.resume = 1;
            // Developer saves use negative slots: digit 3 resumes slot -3.
            dungeon.slot = -digit;
            dungeon.dungeonScriptPath.assign(kResumeScript);
        }
        getSceneController()->jumpScene(SceneTypes::Dungeon);
        // Returning here keeps the same digit from also choosing a row below.
        return;
    }

    const int32_t rowCount = static_cast<int32_t>(kRows.size());
    if (keyboard.isPush(Keys::Up) || gameKeyPushed(0)) {
        moveCursor(-1, rowCount);
    } else if (keyboard.isPush(Keys::Down) || gameKeyPushed(2)) {
        moveCursor(1, rowCount);
    } else if (keyboard.isPush(Keys::Return) || gameKeyPushed(5)) {
        // At most one branch runs per update, so moving the cursor takes precedence over choosing.
        // In the digit branch below, D0 counts as row 10 and is ignored while the table has nine
        // rows.
        choose(getCursor());
    } else if (const int32_t row = pushedRowDigit(keyboard, Keys::D0); row >= 1 && row <= rowCount) {
        setCursor(row - 1);
        choose(row - 1);
    }
}

// The row must lie inside the table, as the index is not checked; updateMenu tests a digit against
// the row count before it calls this.
void CSceneSelector::choose(int32_t row) {
    const MenuRow& chosen = kRows[static_cast<size_t>(row)];
    if (chosen.type >= 0) {
        getSceneController()->jumpScene(chosen.type);
    }
    CSettingDataManager* settings = settingData();
    if (settings == nullptr) {
        return;
    }
    const std::u16string_view text = chosen.text;
    if (chosen.type == SceneTypes::Dungeon) {
        // Several rows share the world map's type, so their text tells them apart. Renaming such a
        // row in the table means changing the comparison here too. The row "WorldMap" leaves the
        // boot mode as it was.
        settings->getDungeonSetting().dungeonScriptPath.assign(kDungeonScript);
    } else if (chosen.type == WorldMap && text == u"Adventure") {
        settings->getWorldMapSetting().bootMode = kAdventureBootMode;
    } else if (chosen.type == WorldMap && text == u"神社") {
        settings->getWorldMapSetting().bootMode = kShrineBootMode;
    }
}

std::vector<CDebugMenuScene::Row> CSceneSelector::getRows() const {
    std::vector<Row> rows;
    int32_t number = 1;
    for (const MenuRow& row : kRows) {
        rows.push_back({Tavrin::Utility::format(u"%d. %s", number++, row.text)});
    }
    return rows;
}

} // namespace Fenmoor::Scene
