// The map renderer: camera and shake, the chip layers' priorities and blend modes, the wall
// and water edge quarters, and which cell objects it draws at which priority.
#include "tests/game/dungeon/MapViewFixture.h"

#include "tests/support/ScriptedRandom.h"

#include <gtest/gtest.h>

namespace Fenmoor::Dungeon::Test {
namespace {

using Fenmoor::Test::CFakeActor;

// The piece number of a wall quarter's source rectangle (layers 0 and 1, S = 48).
int wallPiece(const Call& call) {
    const int column = static_cast<int>(call.source->left / 24.0f);
    return call.source->top > 0.0f ? column + 8 : column;
}

std::vector<int> wallPieces(const std::vector<Call>& draws) {
    std::vector<int> pieces;
    for (const Call& call : draws) {
        pieces.push_back(wallPiece(call));
    }
    return pieces;
}

// Lone walls, a block of walls, floor all round.
const std::vector<std::string> kWalls = {
    "..........", //
    ".#....###.", //
    "......###.", //
    "...@..###.", //
    "..........", //
};

TEST_F(MapViewTest, TheCameraCentresTheFocusCellAndRoundsTheOrigin) {
    build(kWalls);
    kit().placePlayer({3, 3});
    makeView();
    view().setDrawOffset({0.4f, -2.5f});
    view().setScreenDrawOffset({10.0f, 0.0f});
    view().update();
    EXPECT_EQ(view().getViewOrigin(), (CPoint{-2, -1}));
    EXPECT_EQ(view().getBasePosition(), (CMapRenderer::CVector{-50.0f - S, -32.0f - S}));
    // -98 + 0.4 + 10 = -87.6 -> -87; -80 - 2.5 = -82.5 -> -82 (half added, then truncated).
    EXPECT_EQ(view().getFrameOrigin(), (CMapRenderer::CVector{-87.0f, -82.0f}));
    // The focus cell lies at the origin plus (5, 4) cells.
    const CDrawPosition at = kit().map().getCell({3, 3})->getDrawPosition();
    EXPECT_EQ(at.x, -87.0f + 5 * S);
    EXPECT_EQ(at.y, -82.0f + 4 * S);
}

TEST_F(MapViewTest, ADampedShakeHalvesAndReversesEverySecondUpdateThenStops) {
    build(kWalls);
    kit().placePlayer({3, 3});
    makeView();
    view().setShake(2, 8.0f, 0.0f, false);
    std::vector<float> offsets;
    for (int i = 0; i < 9; ++i) {
        view().update();
        offsets.push_back(view().getShakeOffset().x);
        EXPECT_EQ(view().getShakeOffset().y, 0.0f);
    }
    EXPECT_EQ(offsets, (std::vector<float>{0, -4, -4, 2, 2, -1, -1, 0, 0}));
    EXPECT_EQ(view().getShakeAmplitude(), (CMapRenderer::CVector{}));
}

// Each axis draws from [1, amplitude) with the bounds swapped below 1; an amplitude of exactly
// 1 gives 1 without a draw, so the draws per interval follow from the amplitudes alone.
TEST_F(MapViewTest, ARandomShakeDrawsOncePerAxisWhoseAmplitudeIsNotOne) {
    build(kWalls);
    kit().placePlayer({3, 3});
    makeView();
    kit().scriptRandom({0x80000000u, 0x40000000u});
    view().setShake(3, 5.0f, 0.5f, true);
    view().update();
    view().update();
    EXPECT_EQ(kit().randomDrawCount(), 0u) << "nothing before the interval";
    view().update();
    EXPECT_EQ(kit().randomDrawCount(), 2u);
    EXPECT_FLOAT_EQ(view().getShakeOffset().x, 3.0f);   // 1 + 4 * 0.5
    EXPECT_FLOAT_EQ(view().getShakeOffset().y, 0.625f); // 0.5 + 0.5 * 0.25
    kit().scriptRandom({0x80000000u});
    view().setShake(1, 1.0f, 9.0f, true);
    view().update();
    EXPECT_EQ(kit().randomDrawCount(), 1u);
    EXPECT_FLOAT_EQ(view().getShakeOffset().x, 1.0f);
    EXPECT_FLOAT_EQ(view().getShakeOffset().y, 5.0f);
}

// Layers are walked from the last; an unnamed one takes the priority of the one after it in
// the list, and the MapAddChip layer blends additively.
TEST_F(MapViewTest, ChipLayersQueueAtTheirNamedPriorityWithTheirBlendMode) {
    build(kWalls);
    kit().placePlayer({3, 3});
    addLayer(u"MapBackChip", u"Map\\Floor.png", false);
    addLayer(u"", u"Map\\Glow.png", false, [](CPoint p) { return p.x == 0 && p.y == 0; });
    addLayer(u"MapFrontChip", u"Map\\Water.png", false, [](CPoint p) { return p.x == 1 && p.y == 0; });
    addLayer(u"MapAddChip", u"Map\\Wall.png", false, [](CPoint p) { return p.x == 2 && p.y == 0; });
    makeView(false);
    view().update();

    const std::vector<Call> back = callsAt(9250000);
    EXPECT_EQ(drawsOf(back, u"Map\\Floor.png").size(), 50u) << "every cell of the 10 x 5 map";
    for (const Call& call : back) {
        EXPECT_EQ(call.textureBlendMode, 2);
    }
    const std::vector<Call> front = callsAt(8000000);
    EXPECT_EQ(drawsOf(front, u"Map\\Glow.png").size(), 1u) << "the unnamed layer";
    EXPECT_EQ(drawsOf(front, u"Map\\Water.png").size(), 1u);
    const std::vector<Call> added = callsAt(7650000);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].textureBlendMode, 3);

    // A whole cell: its piece from the chip cell's column and row.
    kit().map().getChipLayers()[2]->getChipCells()[1] = {1, {}, 0, 2, 1};
    const Call water = drawsOf(callsAt(8000000), u"Map\\Water.png").at(0);
    const CDrawPosition at = screenOf({1, 0});
    EXPECT_EQ(water.destination, (Graphics::TvRectangle{at.x, at.y, at.x + S, at.y + S}));
    EXPECT_EQ(*water.source, (Graphics::TvRectangle{2 * S, S, 3 * S, 2 * S}));
    EXPECT_EQ(m_renderer->sprite.getTextureBlendMode(), 2) << "the sprite's mode is given back";
}

TEST_F(MapViewTest, WallQuartersFollowTheirNeighbours) {
    build(kWalls);
    kit().placePlayer({3, 3});
    addLayer(u"MapBackChip", u"Map\\Wall.png", true, [](CPoint p) { return p.x == 1 && p.y == 1; });
    makeView(false);
    view().update();
    std::vector<Call> lone = drawsIn(callsAt(9250000), u"Map\\Wall.png", {1, 1});
    ASSERT_EQ(lone.size(), 4u);
    EXPECT_EQ(wallPieces(lone), (std::vector<int>{0, 5, 8, 13}));
    const CDrawPosition at = screenOf({1, 1});
    const float thin = 0.28125f * S;
    EXPECT_EQ(lone[0].destination, (Graphics::TvRectangle{at.x, at.y, at.x + S / 2, at.y + thin}));
    EXPECT_EQ(*lone[0].source, (Graphics::TvRectangle{0, 0, S / 2, thin}));
    EXPECT_EQ(lone[3].destination, (Graphics::TvRectangle{at.x + S / 2, at.y + thin, at.x + S, at.y + S}));
    EXPECT_EQ(*lone[3].source, (Graphics::TvRectangle{2.5f * S, thin, 3 * S, S}));

    // The middle of the block, and the block's corners and sides.
    kit().map().getChipLayers()[0]->getChipCells().assign(50, {});
    for (const CPoint p : {CPoint{7, 2}, CPoint{6, 1}, CPoint{7, 1}, CPoint{8, 3}}) {
        kit().map().getChipLayers()[0]->getChipCells()[static_cast<size_t>(p.y * 10 + p.x)] = {
            1, {}, 0, 0, 0};
    }
    const std::vector<Call> frame = callsAt(9250000);
    std::vector<int> block;
    for (const CPoint p : {CPoint{6, 1}, CPoint{7, 1}, CPoint{7, 2}, CPoint{8, 3}}) {
        for (const int piece : wallPieces(drawsIn(frame, u"Map\\Wall.png", p))) {
            block.push_back(piece);
        }
    }
    ASSERT_EQ(block.size(), 16u);
    EXPECT_EQ(std::vector<int>(block.begin(), block.begin() + 4), (std::vector<int>{0, 1, 10, 11}))
        << "top-left corner (6, 1)";
    EXPECT_EQ(std::vector<int>(block.begin() + 4, block.begin() + 8), (std::vector<int>{1, 1, 11, 11}))
        << "top side (7, 1)";
    EXPECT_EQ(std::vector<int>(block.begin() + 8, block.begin() + 12), (std::vector<int>{3, 3, 11, 11}))
        << "inside (7, 2)";
    EXPECT_EQ(std::vector<int>(block.begin() + 12, block.end()), (std::vector<int>{3, 6, 9, 13}))
        << "bottom-right corner (8, 3)";
}

// A water cell's quarters continue where the neighbour is no water; a pool closed on all sides
// takes the special pieces 3 and 11 from the second row of the picture.
TEST_F(MapViewTest, WaterQuartersUseTheSpecialPiecesOfAClosedPool) {
    build({".....", ".~...", "...~~", "..@~~"});
    kit().placePlayer({2, 3});
    addLayer(u"MapBackChip", u"Map\\Water.png", true);
    makeView(false);
    view().update();
    const std::vector<Call> frame = callsAt(9250000);
    std::vector<Call> draws;
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            for (const Call& call : drawsIn(frame, u"Map\\Water.png", {x, y})) {
                draws.push_back(call);
            }
        }
    }
    ASSERT_EQ(draws.size(), 5u * 4u) << "five water cells, floor cells draw nothing";
    const float thick = 0.71875f * S;
    const float thin = 0.28125f * S;
    const CDrawPosition at = screenOf({1, 1});
    const Graphics::TvRectangle pool[4][2] = {
        {{at.x, at.y, at.x + S / 2, at.y + thick}, {0, S, S / 2, S + thick}},
        {{at.x + S / 2, at.y, at.x + S, at.y + thick}, {S / 2, S, S, S + thick}},
        {{at.x, at.y + thick, at.x + S / 2, at.y + S}, {0, S + thick, S / 2, S + thick + thin}},
        {{at.x + S / 2, at.y + thick, at.x + S, at.y + S}, {S / 2, S + thick, S, S + thick + thin}},
    };
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(draws[q].destination, pool[q][0]) << "quarter " << q;
        EXPECT_EQ(*draws[q].source, pool[q][1]) << "quarter " << q;
    }
    // (4, 3) is water on all sides inside the map and map's edge beyond: south and east
    // continue, so its bottom-right quarter is the closed piece 11, its top-left open water 0.
    const Call& lastTopLeft = draws[16];
    EXPECT_EQ(*lastTopLeft.source, (Graphics::TvRectangle{0, 0, S / 2, thick}));
    const Call& lastBottomRight = draws[19];
    EXPECT_EQ(*lastBottomRight.source, (Graphics::TvRectangle{S / 2, S + thick, S, S + thick + thin}));
}

TEST_F(MapViewTest, OutsideTheMapAnEdgeLayerShowsSolidWall) {
    build({"...", ".@.", "..."});
    kit().placePlayer({1, 1});
    addLayer(u"MapBackChip", u"Map\\Wall.png", true, [](CPoint) { return false; });
    makeView(false);
    view().update();
    const std::vector<Call> draws = drawsOf(callsAt(9250000), u"Map\\Wall.png");
    ASSERT_EQ(draws.size(), (15u * 13u - 9u) * 4u) << "the window but the map's nine cells";
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(wallPiece(draws[i]), i % 4 < 2 ? 3 : 11);
    }
    // Without the edge flag nothing is drawn outside.
    kit().map().getChipLayers()[0]->getChipSet().getChipInfos()[0]->setEdge(false);
    EXPECT_TRUE(drawsOf(callsAt(9250000), u"Map\\Wall.png").empty());
}

// Faults on the data side draw nothing for the cell: an index outside the chip set, a chip
// image without pictures, a chip cell not present.
TEST_F(MapViewTest, ACellWithoutAUsableChipDrawsNothing) {
    build({"....", ".@.."});
    kit().placePlayer({1, 1});
    CChipLayer& layer = addLayer(u"MapBackChip", u"Map\\Floor.png", false);
    auto missing = std::make_shared<CChipInfo>();
    missing->setFileName(u"Map\\Missing.png");
    layer.getChipSet().getChipInfos().push_back(missing);
    layer.getChipCells()[0].chipIndex = 2;
    layer.getChipCells()[1].chipIndex = -1;
    layer.getChipCells()[2].chipIndex = 1;
    layer.getChipCells()[3].present = 0;
    makeView(false);
    view().update();
    EXPECT_EQ(drawsOf(callsAt(9250000), u"Map\\Floor.png").size(), 4u) << "the second row only";
}

TEST_F(MapViewTest, AnimatedChipsCycleTheirFramesEveryTenUpdates) {
    build({"..", ".@"});
    kit().placePlayer({1, 1});
    addLayer(u"MapBackChip", u"Map\\Water.png", false);
    makeView(false);
    std::vector<std::u16string> frames;
    for (int i = 0; i < 21; ++i) {
        view().update();
        const std::vector<Call> draws = callsAt(9250000);
        ASSERT_EQ(draws.size(), 4u);
        frames.push_back(textureName(draws[0]));
    }
    EXPECT_EQ(frames[8], u"Map\\Water.png");
    EXPECT_EQ(frames[9], u"Map\\Water_01.png");
    EXPECT_EQ(frames[19], u"Map\\Water.png");
}

// Objects are searched 12 x 10 cells from the view origin, bottom-right first: each row adds
// 1,000 and each column 10, so upper and left objects lie further back.
TEST_F(MapViewTest, CellObjectsTakeTheirPriorityFromTheirPlaceInTheWalk) {
    build(kWalls);
    CFakeActor& player = kit().placePlayer({3, 3});
    auto enemy = kit().addActor({4, 2});
    auto item = kit().addFloorItem({3, 4});
    auto landform = kit().addLandform({2, 3}, true, true);
    landform->getStatus().setDrawPriority(8800000);
    makeView(false);
    view().update();
    drawFrame();
    // The view starts at (-2, -1): the player's row is the sixth entered, after five full rows.
    EXPECT_EQ(player.getDrawPriorityOffset(), 8500000 + 6 * 1000 + (5 * 12 + 7) * 10);
    EXPECT_EQ(enemy->getDrawPriorityOffset(), 8500000 + 7 * 1000 + (6 * 12 + 6) * 10);
    EXPECT_EQ(item->getDrawPriorityOffset(), 8750000 + 5 * 1000 + (4 * 12 + 7) * 10);
    EXPECT_EQ(landform->getDrawPriorityOffset(), 8800000 + 6 * 1000 + (5 * 12 + 8) * 10);
}

TEST_F(MapViewTest, BlindDrawsOnlyThePlayerAndNoChipLayer) {
    build(kWalls);
    CFakeActor& player = kit().placePlayer({3, 3});
    auto enemy = kit().addActor({4, 3});
    giveLook(player, u"Look\\A.png");
    giveLook(*enemy, u"Look\\B.png");
    addLayer(u"MapBackChip", u"Map\\Floor.png", false);
    makeView(false);
    for (const bool temporary : {false, true}) {
        SCOPED_TRACE(temporary ? "temporary blind" : "blind");
        view().update();
        temporary ? view().setTemporaryBlind(true) : view().setBlind(true);
        const std::vector<Call> frame = drawFrame();
        EXPECT_TRUE(drawsOf(frame, u"Map\\Floor.png").empty());
        EXPECT_EQ(drawsOf(frame, u"Look\\A.png").size(), 1u);
        EXPECT_TRUE(drawsOf(frame, u"Look\\B.png").empty());
        view().setTemporaryBlind(false);
    }
    view().update();
    EXPECT_FALSE(view().isBlind()) << "every update clears the blind flag";
    EXPECT_EQ(drawsOf(drawFrame(), u"Look\\B.png").size(), 1u);
}

// On a dark floor the player in a corridor sees one cell around him.
TEST_F(MapViewTest, ADarkFloorHidesAnEnemyTwoCellsDownACorridorUnlessAllIsForced) {
    build({"#########", "#@.....##", "#########"});
    CFakeActor& player = kit().placePlayer({1, 1});
    auto near = kit().addActor({2, 1});
    auto far = kit().addActor({3, 1});
    giveLook(player, u"Look\\A.png");
    giveLook(*near, u"Look\\B.png");
    giveLook(*far, u"Look\\C.png");
    makeView(true);
    view().update();
    std::vector<Call> frame = drawFrame();
    EXPECT_EQ(drawsOf(frame, u"Look\\B.png").size(), 1u);
    EXPECT_TRUE(drawsOf(frame, u"Look\\C.png").empty());
    EXPECT_EQ(drawsOf(frame, u"Dungeon\\shadow.tga").size(), 8u) << "the darkness, without its hole";

    view().setForceDrawAll(true);
    frame = drawFrame();
    EXPECT_EQ(drawsOf(frame, u"Look\\C.png").size(), 1u);
    EXPECT_TRUE(drawsOf(frame, u"Dungeon\\shadow.tga").empty()) << "no darkness while all is drawn";

    // The focus actor is always drawn; darkness now limits a bright floor to the player's block.
    view().setForceDrawAll(false);
    view().setFocusActor(far.get());
    EXPECT_EQ(drawsOf(drawFrame(), u"Look\\C.png").size(), 1u);
    view().setFocusActor(&player);
    view().setDarkFloor(false);
    view().setDarkness(true);
    frame = drawFrame();
    EXPECT_EQ(drawsOf(frame, u"Look\\B.png").size(), 1u);
    EXPECT_TRUE(drawsOf(frame, u"Look\\C.png").empty());
    EXPECT_EQ(drawsOf(frame, u"Dungeon\\shadow.tga").size(), 8u) << "the requested darkness";
}

TEST_F(MapViewTest, AFocusActorThatDiesHandsTheViewBackToThePlayer) {
    build(kWalls);
    kit().placePlayer({3, 3});
    {
        auto stranger = kit().makeActor();
        makeView(false);
        view().setFocusActor(stranger.get());
        EXPECT_EQ(view().getFocusActor(), stranger.get());
    }
    EXPECT_EQ(view().getFocusActor(), kit().player());
    view().update();
    EXPECT_EQ(view().getViewOrigin(), (CPoint{-2, -1}));
}

// The floor set-up and resume call it for every new floor: nothing of the last floor's camera
// survives, the darkness follows the floor data and the light window shows the player's room.
TEST_F(MapViewTest, SetupFloorViewStartsEachFloorFromAClearView) {
    build({"......", ".oooo.", ".oooo.", "......"});
    kit().placePlayer({2, 1});
    auto stranger = kit().addActor({0, 0});
    CDungeon& dungeon = kit().dungeon();
    dungeon.createMapRenderer();
    CMapRenderer& floorView = *dungeon.getMapRenderer();
    floorView.setDrawOffset({5, 5});
    floorView.setScreenDrawOffset({1, 2});
    floorView.setShake(2, 8, 0, false);
    floorView.setFocusActor(stranger.get());
    floorView.setTemporaryBlind(true);
    floorView.setForceDrawAll(true);
    dungeon.getFloorData().darknessEnabled = 1;
    dungeon.setupFloorView();
    ASSERT_NE(dungeon.getMiniMapRenderer(), nullptr);

    EXPECT_EQ(floorView.getDrawOffset(), (CMapRenderer::CVector{}));
    EXPECT_EQ(floorView.getScreenDrawOffset(), (CMapRenderer::CVector{}));
    EXPECT_EQ(floorView.getShakeAmplitude(), (CMapRenderer::CVector{}));
    EXPECT_EQ(floorView.getFocusActor(), kit().player());
    EXPECT_FALSE(floorView.isTemporaryBlind());
    EXPECT_FALSE(floorView.isForceDrawAll());
    EXPECT_TRUE(floorView.isDarkFloor());
    const CDarknessOverlay& light = floorView.getOverlay();
    EXPECT_EQ(light.getMode(), CDarknessOverlay::Mode_Room);
    EXPECT_EQ(light.getTransition(), CDarknessOverlay::Transition_None) << "shown at once";
    EXPECT_EQ(light.getCurrentSize(), (CDarknessOverlay::CVector{4 * S, 2 * S}));

    dungeon.getFloorData().darknessEnabled = 0;
    dungeon.setupFloorView();
    EXPECT_FALSE(floorView.isDarkFloor());
    EXPECT_NE(dungeon.getMiniMapRenderer(), nullptr);
}

} // namespace
} // namespace Fenmoor::Dungeon::Test
