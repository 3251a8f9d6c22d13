#pragma once

#include "game/core/script/ScriptController.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MiniMapRenderer.h"
#include "tools/floor-render/FloorFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Tools::FloorRender {

// A fixture floor built with the real map, map renderer, darkness overlay, minimap and player's
// HUD script over the game manager's renderer and archives (see CFloorStage): a dungeon that was never
// initialized (no loader, no states) made the current dungeon while the floor lives, its objects plain
// actors, items and landforms drawn from the fixture's pictures.
class CFixtureFloor {
public:
    CFixtureFloor() = default;
    ~CFixtureFloor();
    CFixtureFloor(const CFixtureFloor&) = delete;
    CFixtureFloor& operator=(const CFixtureFloor&) = delete;

    // False with the reason when a picture is missing from the archives or the map refuses
    // the plan. Call once.
    bool build(const CFloorFixture& fixture, std::string& error);

    // One frame of the floor state: the minimap's frame flags, the map renderer's update, the
    // HUD script's "update".
    void update();
    // The drawing of the dungeon's common draw that concerns the floor: the map renderer,
    // then the minimap with the floor's offsets when it is shown, then the HUD on its layer.
    void draw();

    Dungeon::CDungeon& dungeon() { return *m_dungeon; }
    Dungeon::CMapRenderer& view() { return *m_view; }
    Dungeon::CMiniMapRenderer& miniMap() { return *m_miniMap; }

private:
    bool setAnimation(Dungeon::CCellObject& object, const CFixtureObject& source, std::string& error);
    bool setupHud(const CFixtureHud& hud, Actor::CActor& player, std::string& error);

    std::shared_ptr<Dungeon::CDungeon> m_dungeon;
    std::unique_ptr<Dungeon::CMapRenderer> m_view;
    std::unique_ptr<Dungeon::CMiniMapRenderer> m_miniMap;
    std::vector<std::shared_ptr<Dungeon::CCellObject>> m_objects;
    std::shared_ptr<CScriptController> m_hud;
    bool m_miniMapShown = false;
};

} // namespace Fenmoor::Tools::FloorRender
