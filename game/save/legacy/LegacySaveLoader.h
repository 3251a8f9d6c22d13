#pragma once

#include "game/core/manager/LegacySaveLoader.h"

namespace Fenmoor {

class CGameDataManager;

// The readers of versions 1 to 5 as the save-data controller reaches them: builds the
// version's controller for one load and returns its result.
class CLegacySaveLoader final : public ILegacySaveLoader {
public:
    // The game manager's game data, or the one given.
    explicit CLegacySaveLoader(CGameDataManager* gameData = nullptr) : m_pGameData(gameData) {}
    bool load(uint8_t version, const std::u16string& path) override;
    std::u16string fileRead(uint8_t version, const std::u16string& path) const override;
    std::string failure() const override { return m_failure; }

private:
    CGameDataManager* m_pGameData;
    std::string m_failure;
};

} // namespace Fenmoor
