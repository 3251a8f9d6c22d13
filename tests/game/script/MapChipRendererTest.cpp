// What a script cannot read back through Map.Chip and Map.Renderer: the chip cells, the shake
// and light-window calls, and the focus handle check.
#include "game/core/script/ScriptError.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MiniMapRenderer.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/game/script/ScriptRunner.h"
#include "tests/support/FloorKit/FloorDoubles.h"

#include <gtest/gtest.h>

#include <string>

namespace Fenmoor::Test {
namespace {

// Runs small Lua chunks against the map's script tables, then inspects the map, the map renderer
// and the minimap renderer from C++. SetUp gives each test a new dungeon with a 4 by 3 map. Each
// call of run builds a new Lua state, so script globals do not carry over from one call to the
// next, while the dungeon, held by the host, does. A script hands values back through the global
// `out`, which run turns into one line of text.
class MapViewCommand : public ::testing::Test {
protected:
    void SetUp() override {
        scoped.host->newDungeon();
        ASSERT_TRUE(run("Map.create(48, 4, 3)"));
    }
    // Runs the source with `a` as the global handle `a`; false on a script error. `results`
    // gets the values left in the global `out` (a table with n), joined by commas.
    bool run(const std::string& source, std::string* results = nullptr, void* a = nullptr) {
        // Declared before the recorder, whose lambda holds it by reference. An error reported to
        // the handler makes run return false even when the chunk itself reached its end.
        std::string errors;
        CScopedScriptErrorHandler recorder([&errors](const ScriptError& error) { errors += error.message; });
        auto state = runner.makeState("", "empty");
        if (!state || !state->hasState()) {
            return false;
        }
        lua_State* L = state->getLuaState();
        // A null `a` still arrives as a light userdata, not as nil, which is how the focus test
        // passes a null handle.
        lua_pushlightuserdata(L, a);
        lua_setglobal(L, "a");
        // The added tail runs in the same chunk as the source. It loops to out.n instead of #out,
        // because a nil entry would make the length unreliable, and uses tostring because
        // table.concat refuses booleans.
        const std::string chunk =
            source + "\nif out then local t = {} for i = 1, out.n do t[i] = tostring(out[i]) end "
                     "result = table.concat(t, ',') end";
        // Both calls give 0 on success and leave their message on the stack on failure, where the
        // next line reads it. The && keeps a chunk that did not compile from being called.
        const bool ran = luaL_loadstring(L, chunk.c_str()) == 0 && lua_pcall(L, 0, 0, 0) == 0;
        EXPECT_TRUE(ran) << lua_tostring(L, -1);
        // Without `out` the global `result` stays nil, and the caller gets an empty string.
        if (results != nullptr) {
            lua_getglobal(L, "result");
            *results = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
            lua_pop(L, 1);
        }
        return ran && errors.empty();
    }
    Dungeon::CDungeon& dungeon() { return *scoped.host->dungeon; }
    const Dungeon::CChipCell& cell(size_t layer, int32_t x, int32_t y) {
        // Cells are stored row by row. The 4 is the width from SetUp, so (3, 2) is index 2 * 4 + 3
        // = 11, the last of the 12 cells; a map of another width needs another factor.
        return dungeon().getMap()->getChipLayers()[layer]->getChipCells()[static_cast<size_t>(y * 4 + x)];
    }

    // Must stay above runner, whose initializer reads scoped.host.
    ScopedConformanceHost scoped;
    ScriptRunner runner{scoped.host};
};

TEST_F(MapViewCommand, LayersAreAddedNamedAndShownByIndex) {
    std::string out;
    // The third addLayer, inside the table, answers index 2. Layer 5 does not exist, so its getter
    // returns no values and select counts 0; layer 2 starts hidden.
    ASSERT_TRUE(run("Map.Chip.addLayer() Map.Chip.addLayer() "
                    "out = {n = 3, Map.Chip.addLayer(), select('#', Map.Chip.getLayerVisible(5)), "
                    "Map.Chip.getLayerVisible(2)}",
                    &out));
    EXPECT_EQ(out, "2,0,false");
    // Naming the missing layer 9 must pass without a script error, or run would return false here.
    ASSERT_TRUE(
        run("Map.Chip.setLayerName(2, 'MapAddChip') Map.Chip.setLayerVisible(2, true) "
            "Map.Chip.setMapChipTexturePath(2, 'Map/Chip/A.png', true) Map.Chip.setLayerName(9, 'x')"));
    const Dungeon::CChipLayer& layer = *dungeon().getMap()->getChipLayers()[2];
    EXPECT_EQ(layer.getName(), u"MapAddChip");
    EXPECT_TRUE(layer.isVisible());
    ASSERT_EQ(layer.getChipSet().getChipInfos().size(), 1u);
    EXPECT_EQ(layer.getChipSet().getChipInfos()[0]->getFileName(), u"Map/Chip/A.png");
    EXPECT_TRUE(layer.getChipSet().getChipInfos()[0]->isEdge());
    EXPECT_EQ(layer.getChipCells().size(), 12u);
    EXPECT_EQ(cell(2, 3, 2).chipIndex, -1) << "new cells are {0, -1, 0, 0}";
}

// Only the upper bound of y x width + x was tested: x = -1 wrote before the cells and x = width
// wrote the next row's first cell.
TEST_F(MapViewCommand, SetChipDataOutsideTheRowsColumnsWritesNothing) {
    // Index arithmetic alone would accept two of these: (4, 0) gives 4, the first cell of row 1,
    // and (-1, 1) gives 3, the last cell of row 0. (0, 3) gives 12, one past the end.
    ASSERT_TRUE(
        run("Map.Chip.addLayer() Map.Chip.setChipData(0, 3, 2, true, 0, 1, 2) "
            "Map.Chip.setChipData(0, 4, 0, true, 7, 7, 7) Map.Chip.setChipData(0, -1, 1, true, 7, 7, 7) "
            "Map.Chip.setChipData(0, 0, 3, true, 7, 7, 7)"));
    const Dungeon::CChipCell& last = cell(0, 3, 2);
    EXPECT_EQ(last.present, 1);
    EXPECT_EQ(last.chipIndex, 0);
    EXPECT_EQ(last.column, 1);
    EXPECT_EQ(last.row, 2);
    // Only the three refused calls carry a 7, so a 7 in any cell shows that one of them wrote.
    for (const Dungeon::CChipCell& other : dungeon().getMap()->getChipLayers()[0]->getChipCells()) {
        EXPECT_NE(other.chipIndex, 7);
    }
}

TEST_F(MapViewCommand, TheChipArrayWritesEveryCell) {
    // Records {2, 3, 4, 5} then {1, 0, 1, 1}; the rest of the layer reads zeros.
    ASSERT_TRUE(
        run("Map.Chip.addLayer() Map.Chip.setChipData(0, 3, 2, true, 9, 9, 9) "
            "Map.Chip.setChipDataArrayFromBase64(0, 'AgAAAAMAAAAEAAAABQAAAAEAAAAAAAAAAQAAAAEAAAA=')"));
    // The first record's leading 2 reads back as present 0, while the second record's 1 reads as
    // 1.
    EXPECT_EQ(cell(0, 0, 0).present, 0);
    EXPECT_EQ(cell(0, 0, 0).chipIndex, 3);
    EXPECT_EQ(cell(0, 0, 0).column, 4);
    EXPECT_EQ(cell(0, 0, 0).row, 5);
    EXPECT_EQ(cell(0, 1, 0).present, 1);
    // This cell was set with 9s before the array call, so the zeros show that cells beyond the
    // given records are overwritten too.
    EXPECT_EQ(cell(0, 3, 2).present, 0);
    EXPECT_EQ(cell(0, 3, 2).chipIndex, 0);
}

TEST_F(MapViewCommand, RendererSettingsReachTheRendererAndTheMinimap) {
    std::string out;
    ASSERT_TRUE(
        run("Map.Renderer.setScreenDrawOffset(3, 4) Map.Renderer.resetScreenDrawOffset() "
            "Map.Renderer.setDrawOffset(1.5, -2) Map.Renderer.setForceDrawAll(true) "
            "Map.Renderer.setItemSeeThrough(true) Map.Renderer.setForceHideAllCellObjectOnMiniMap(true) "
            "local sx, sy = Map.Renderer.getScreenDrawOffset() local dx, dy = Map.Renderer.getDrawOffset() "
            "out = {n = 8, sx, sy, dx, dy, Map.Renderer.getForceDrawAll(), Map.Renderer.isItemSeeThrough(), "
            "Map.Renderer.isActorSeeThrough(), Map.Renderer.isDarkness()}",
            &out));
    // The screen offset reads 0,0 because the reset followed the set. The item switch leaves the
    // actor switch false, and darkness is on without any call.
    EXPECT_EQ(out, "0,0,1.5,-2,true,true,false,true");
    EXPECT_TRUE(dungeon().getMiniMapRenderer()->isForceHidden());

    // Three arguments: a damped shake; four: random.
    ASSERT_TRUE(run("Map.Renderer.setShake(1, 4, 0)"));
    // The offset is read after one update, which here gives -2 for the 4 passed in.
    dungeon().getMapRenderer()->update();
    EXPECT_EQ(dungeon().getMapRenderer()->getShakeOffset().x, -2.0f);
    ASSERT_TRUE(run("Map.Renderer.setDarkness(true) Map.Renderer.setTemporaryBlind(true)"));
    EXPECT_TRUE(dungeon().getMapRenderer()->isDarknessNow());
    EXPECT_TRUE(dungeon().getMapRenderer()->getOverlay().isDarknessRequested());
    EXPECT_TRUE(dungeon().getMapRenderer()->isTemporaryBlind());
}

TEST_F(MapViewCommand, TheFocusTakesOnlyLiveActors) {
    CFakeActor actor(Actor::CActor::ActorType_Enemy, 5);
    Dungeon::CMapRenderer& view = *dungeon().getMapRenderer();
    std::string out;
    ASSERT_TRUE(
        run("Map.Renderer.setFocusActor(a) out = {n = 1, Map.Renderer.getFocusActor() == a}", &out, &actor));
    EXPECT_EQ(out, "true");
    // A non-null address that belongs to no actor: the call must raise no script error and must
    // keep the earlier focus.
    int notAnActor = 0;
    ASSERT_TRUE(run("Map.Renderer.setFocusActor(a)", nullptr, &notAnActor));
    EXPECT_EQ(view.getFocusActor(), &actor) << "a handle that is no live actor is refused";
    // This also clears the renderer's pointer to the local actor, which is destroyed before the
    // fixture.
    ASSERT_TRUE(run("Map.Renderer.setFocusActor(a)", nullptr, nullptr));
    EXPECT_EQ(view.getFocusActor(), nullptr) << "a null handle follows the player, and there is none";
}

} // namespace
} // namespace Fenmoor::Test
