#pragma once

#include "game/scene/DebugMenuScene.h"

#include <array>
#include <cstdint>

namespace Fenmoor::Scene {

// The debug room (type 16): calls the two developer tools. The choice is taken when Return is
// released, and the tool is called with the room released, so the room is built again when
// the tool returns.
class CDebugRoom final : public CDebugMenuScene {
public:
    struct MenuRow {
        int32_t type;
        const char16_t* text;
    };
    static constexpr std::array<MenuRow, 2> kRows{{{17, u"DungeonDebug"}, {24, u"リプレイ集計"}}};
    static constexpr int32_t kFirstRowY = 100;

    explicit CDebugRoom(std::shared_ptr<IDeveloperInput> input = makeEngineInput())
        : CDebugMenuScene(std::move(input)) {}

protected:
    void updateMenu(Tavrin::InputSystem::ITavrinKeyBase& keyboard) override;
    std::vector<Row> getRows() const override;
    int32_t getFirstRowY() const override { return kFirstRowY; }
};

} // namespace Fenmoor::Scene
