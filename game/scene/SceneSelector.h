#pragma once

#include "game/scene/DebugMenuScene.h"

#include <array>
#include <cstdint>

namespace Fenmoor::Scene {

// The developer's scene selector (type 1): nine rows that start the main parts of the game.
// Up/Down (or game keys 0 and 2) move, Return (or game key 5) chooses, a digit 1 to 9 chooses
// its row at once; LeftShift with a digit d resumes the dungeon from developer save -d.
class CSceneSelector final : public CDebugMenuScene {
public:
    struct MenuRow {
        int32_t type;
        const char16_t* text;
    };
    static constexpr std::array<MenuRow, 9> kRows{{
        {2, u"通常起動"},
        {7, u"ダンジョン"},
        {16, u"デバッグルーム"},
        {9, u"WorldMap"},
        {9, u"Adventure"},
        {21, u"AudioTest"},
        {5, u"タイトル"},
        {9, u"神社"},
        {11, u"エクストラ"},
    }};
    static constexpr int32_t kFirstRowY = 100;
    // The dungeon the row "ダンジョン" starts, and the one a developer save resumes.
    static constexpr const char16_t* kDungeonScript = u"Dungeon/P99/00/00/001.lua";
    static constexpr const char16_t* kResumeScript = u"Dungeon/R99/00/00/001.lua";
    // The world map's boot modes of the rows "Adventure" and "神社".
    static constexpr int32_t kAdventureBootMode = 99;
    static constexpr int32_t kShrineBootMode = 1;

    explicit CSceneSelector(std::shared_ptr<IDeveloperInput> input = makeEngineInput())
        : CDebugMenuScene(std::move(input)) {}

protected:
    void updateMenu(Tavrin::InputSystem::ITavrinKeyBase& keyboard) override;
    std::vector<Row> getRows() const override;
    int32_t getFirstRowY() const override { return kFirstRowY; }

private:
    // Row from 0.
    void choose(int32_t row);
};

} // namespace Fenmoor::Scene
