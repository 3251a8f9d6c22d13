/*
 * Turns the fixed table kRows into a numbered menu and calls the scene type of the row under the
 * cursor when Return is released.
 */
#include "game/scene/DebugRoom.h"

#include "engine/scene/SceneController.h"
#include "engine/system/Format.h"

namespace Fenmoor::Scene {

void CDebugRoom::updateMenu(Tavrin::InputSystem::ITavrinKeyBase& keyboard) {
    const int32_t rowCount = static_cast<int32_t>(kRows.size());
    if (keyboard.isPush(KeyboardKeys::Up)) {
        moveCursor(-1, rowCount);
    } else if (keyboard.isPush(KeyboardKeys::Down)) {
        moveCursor(1, rowCount);
    } else if (keyboard.isRelease(KeyboardKeys::Return)) {
        const int32_t cursor = getCursor();
        // A row with a negative type would be shown but do nothing; with the present table, cursor
        // 0 calls type 17 and cursor 1 type 24.
        if (cursor >= 0 && cursor < rowCount && kRows[static_cast<size_t>(cursor)].type >= 0) {
            getSceneController()->callAndReleaseScene(kRows[static_cast<size_t>(cursor)].type);
        }
    }
}

std::vector<CDebugMenuScene::Row> CDebugRoom::getRows() const {
    std::vector<Row> rows;
    int32_t number = 1;
    for (const MenuRow& row : kRows) {
        rows.push_back({Tavrin::Utility::format(u"%d. %s", number++, row.text)});
    }
    return rows;
}

} // namespace Fenmoor::Scene
