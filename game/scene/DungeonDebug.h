#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/scene/DebugMenuScene.h"

#include <cstdint>
#include <string>

struct lua_State;

namespace Fenmoor::Scene {

// The dungeon chooser (type 17): its list comes from "Script/Dungeon/dbg_DungeonDebugSetup.lua",
// which calls `addParagraph(scene, title)` for a heading and `addDungeonInfo(scene, name,
// path)` for a dungeon from its `setup`. Game keys 0 and 2 move at the key-repeat rate; Return
// released on a dungeon starts it (called with the chooser released, so it comes back).
class CDungeonDebug final : public CDebugMenuScene {
public:
    struct Info {
        uint8_t isParagraph = 0; // 1: a heading
        std::u16string name;
        std::u16string scriptPath; // empty for a heading
    };

    static constexpr const char16_t* kSetupScript = u"Script/Dungeon/dbg_DungeonDebugSetup.lua";
    static constexpr uint32_t kChunkCapacity = 131072;
    static constexpr int32_t kFirstRowY = 20;

    explicit CDungeonDebug(std::shared_ptr<IDeveloperInput> input = makeEngineInput())
        : CDebugMenuScene(std::move(input)) {}

    // The keyboard and the debug text, then the list from the setup script; false when the
    // script cannot be loaded.
    bool initialize() override;

    const Tavrin::System::shared_vector_ptr<Info>& getEntries() const { return m_entries; }
    void addParagraph(std::u16string title);
    void addDungeonInfo(std::u16string name, std::u16string scriptPath);

protected:
    void updateMenu(Tavrin::InputSystem::ITavrinKeyBase& keyboard) override;
    std::vector<Row> getRows() const override;
    int32_t getFirstRowY() const override { return kFirstRowY; }

private:
    Tavrin::System::shared_vector_ptr<Info> m_entries;
};

} // namespace Fenmoor::Scene
