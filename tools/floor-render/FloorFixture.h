#pragma once

#include "game/dungeon/Point.h"
#include "tools/floor-plan/FloorPlan.h"
#include "tools/floor-plan/PlanChips.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor::Tools::FloorRender {

// A fixture floor as written in a .floor file, one statement a line; ';' starts a comment line:
//
//   cell-size 96                     the map's cell size (default 96)
//   darkness on|off                  a dark floor (default off)
//   minimap on|off                   the minimap drawn (default off)
//   minimap-offset X Y               the pixels the minimap is moved by from the middle of the
//                                    screen, as the floor script's
//                                    Dungeon.MiniMap.setMiniMapOffset moves it (default 0 0)
//   map-view on|off                  the map key held: the minimap drawn over its veil
//                                    (default off)
//   explored all|room                every cell explored, or the player's room (default room)
//   hud SCRIPT FLOOR LIFE MAX        the player's HUD script from the archives drawn over the
//                                    floor as the dungeon draws it, on floor FLOOR with her
//                                    life LIFE of MAX (default none)
//   updates N                        frames run before the picture is taken (default 3)
//   step DX DY                       the player part-way through a step onto her cell, DX DY
//                                    pixels of it still to go (the step's length at its start,
//                                    the cell's difference times the cell size): the view is
//                                    drawn where it then stands, the floor not yet scrolled by
//                                    that much (default 0 0; each at most a cell, and not with
//                                    the darkness, whose window follows the step as it goes)
//   plan                             the floor-plan tool's ASCII plan follows, up to "end"
//   ...
//   end
//   layer NAME PICTURE EDGE CELLS    a chip layer: its drawing-layer name ("-" for none), its
//                                    picture in the archives, edge pieces 0 or 1, and the cells
//                                    it covers: floor, water, wall or glow (as the demo layers)
//   player|enemy|npc X Y PICTURE     an actor on a cell, drawn from its 128-pixel sheet (the
//                                    two walking frames facing south)
//   item|landform X Y PICTURE        an item or landform, drawn from the picture's top-left
//                                    48 x 48 corner in the middle of the cell
//
// Exactly one player; every object on a cell of the plan.
struct CFixtureLayer {
    std::u16string name;
    std::u16string picture;
    bool edge = false;
    FloorPlan::EChipLayerKind cells = FloorPlan::EChipLayerKind::Floor;
};

// The player's HUD: its script (none when empty) and what it shows.
struct CFixtureHud {
    std::u16string script;
    int32_t floorNumber = 1;
    int32_t life = 1;
    int32_t maxLife = 1;
};

struct CFixtureObject {
    enum EKind { Player, Enemy, NonPlayer, Item, Landform };
    EKind kind = Player;
    Dungeon::CPoint cell;
    std::u16string picture;
};

class CFloorFixture {
public:
    // False with the line and what is wrong on a bad file.
    bool parseText(std::string_view text, std::string& error);

    uint32_t cellSize = 96;
    bool darkness = false;
    bool miniMap = false;
    float miniMapOffsetX = 0.0f;
    float miniMapOffsetY = 0.0f;
    bool mapView = false;
    bool exploreAll = false;
    uint32_t updates = 3;
    float stepX = 0.0f;
    float stepY = 0.0f;
    CFixtureHud hud;
    FloorPlan::CFloorPlan plan;
    std::vector<CFixtureLayer> layers;
    std::vector<CFixtureObject> objects;
};

} // namespace Fenmoor::Tools::FloorRender
