// The fixture floors: their file format, their golden pictures drawn through the real map
// renderer, darkness and minimap, and the floor-render program.
#include "tools/floor-render/FixtureFloor.h"
#include "tools/floor-render/FloorFixture.h"
#include "tools/floor-render/FloorStage.h"

#include "tests/support/CaseName.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Fenmoor::Tools::FloorRender {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path fixturePath(const char* name) {
    return std::filesystem::path(Tavrin::Test::sourceDir()) / "tests/fixtures/floors" / name;
}

bool contentBuilt() {
    return std::filesystem::exists(std::filesystem::path(Tavrin::Test::dataDir()) / "d100.bin");
}

TEST(FloorFixture, ReadsEveryStatement) {
    CFloorFixture fixture;
    std::string error;
    ASSERT_TRUE(
        fixture.parseText("; a floor\r\ncell-size 48\ndarkness on\nminimap on\nminimap-offset -332 12.5\n"
                          "map-view on\nexplored all\nupdates 5\n"
                          "plan\n#####\n#o@o#\n#####\nend\n"
                          "layer - Map/A.png 1 wall\nlayer MapAddChip Map/B.png 0 glow\n"
                          "player 2 1 P.png\nenemy 1 1 E.png\nnpc 3 1 N.png\nitem 1 1 I.png\n"
                          "landform 3 1 L.png\n",
                          error))
        << error;
    EXPECT_EQ(fixture.cellSize, 48u);
    EXPECT_TRUE(fixture.darkness && fixture.miniMap && fixture.mapView && fixture.exploreAll);
    EXPECT_EQ(fixture.miniMapOffsetX, -332.0f);
    EXPECT_EQ(fixture.miniMapOffsetY, 12.5f);
    EXPECT_EQ(fixture.updates, 5u);
    EXPECT_EQ(fixture.plan.getWidth(), 5);
    ASSERT_EQ(fixture.layers.size(), 2u);
    EXPECT_EQ(fixture.layers[0].name, u"");
    EXPECT_TRUE(fixture.layers[0].edge);
    EXPECT_EQ(fixture.layers[0].cells, FloorPlan::EChipLayerKind::Wall);
    EXPECT_EQ(fixture.layers[1].name, u"MapAddChip");
    ASSERT_EQ(fixture.objects.size(), 5u);
    EXPECT_EQ(fixture.objects[4].kind, CFixtureObject::Landform);
    EXPECT_EQ(fixture.objects[4].cell, (Dungeon::CPoint{3, 1}));
    EXPECT_EQ(fixture.objects[4].picture, u"L.png");
}

struct BadFixture {
    const char* name;
    const char* text;
    const char* error;
};

class FloorFixtureErrors : public ::testing::TestWithParam<BadFixture> {};

TEST_P(FloorFixtureErrors, AreRefusedWithTheirLine) {
    CFloorFixture fixture;
    std::string error;
    EXPECT_FALSE(fixture.parseText(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

constexpr const char* kPlan = "plan\n#o@o#\nend\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FloorFixtureErrors,
    ::testing::Values(
        BadFixture{"NoPlan", "player 1 1 P.png\n", "the file has no plan"},
        BadFixture{"UnendedPlan", "plan\n#o@o#\n", "line 1: the plan has no \"end\""},
        BadFixture{"BadPlan", "plan\n#o?o#\nend\n", "line 1: plan: line 1, column 3: unknown character '?'"},
        BadFixture{"NoPlayer", kPlan, "exactly one player"},
        BadFixture{"TwoPlayers", "plan\n#o@o#\nend\nplayer 1 0 P.png\nplayer 2 0 P.png\n",
                   "exactly one player"},
        BadFixture{"OutsideThePlan", "plan\n#o@o#\nend\nplayer 2 0 P.png\nitem 5 0 I.png\n",
                   "an object stands outside the plan at 5,0"},
        BadFixture{"LayerWithoutCells", "plan\n#o@o#\nend\nlayer - A.png 1\n", "line 4: layer takes"},
        BadFixture{"UnknownCells", "plan\n#o@o#\nend\nlayer - A.png 1 lava\n", "line 4: layer takes"},
        BadFixture{"UnknownStatement", "fog on\n", "line 1: unknown statement \"fog\""},
        BadFixture{"TrailingWord", "darkness on please\n", "line 1: unexpected \"please\""},
        BadFixture{"CellSizeZero", "cell-size 0\n", "line 1: cell-size takes a size from 8 to 512"},
        BadFixture{"MiniMapOffsetWithOneNumber", "minimap-offset 10\n", "line 1: minimap-offset takes X Y"},
        BadFixture{"MiniMapOffsetOffAnyScreen", "minimap-offset 0 -5000\n",
                   "line 1: minimap-offset takes X Y"},
        BadFixture{"MiniMapOffsetNotANumber", "minimap-offset nan 0\n", "line 1: minimap-offset takes X Y"}),
    [](const auto& info) { return Tavrin::Test::caseName(std::string_view(info.param.name)); });

// The hall fixture drawn after its updates: chip layers, edges, objects and minimap; then with
// the darkness closing round the player's room; then in the map view, the floor darkened under
// the minimap.
struct HallView {
    const char* name;
    bool darkness;
    bool mapView;
    const char* golden;
};

class FloorGolden : public ::testing::TestWithParam<HallView> {};

TEST_P(FloorGolden, TheHallMatchesItsPicture) {
    if (!contentBuilt()) {
        GTEST_SKIP() << "the content was not built";
    }
    CFloorFixture fixture;
    std::string error;
    ASSERT_TRUE(fixture.parseText(readFile(fixturePath("hall.floor")), error)) << error;
    fixture.darkness = GetParam().darkness;
    fixture.mapView = GetParam().mapView;
    CFloorStage stage;
    ASSERT_TRUE(stage.open(Tavrin::Test::dataDir(), error)) << error;
    Tavrin::Platform::Frame frame;
    {
        CFixtureFloor floor;
        ASSERT_TRUE(floor.build(fixture, error)) << error;
        for (uint32_t i = 0; i < fixture.updates; ++i) {
            stage.frame(floor);
        }
        ASSERT_TRUE(stage.readFrame(frame));
    }
    EXPECT_TRUE(Tavrin::Test::matchesGolden(frame, GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(Views, FloorGolden,
                         ::testing::Values(HallView{"Lit", false, false, "floor_hall"},
                                           HallView{"Dark", true, false, "floor_hall_dark"},
                                           HallView{"MapView", false, true, "floor_hall_map_view"}),
                         [](const ::testing::TestParamInfo<HallView>& info) {
                             return std::string(info.param.name);
                         });

TEST(FloorStage, AFloorWithAPictureMissingFromTheArchivesIsRefused) {
    if (!contentBuilt()) {
        GTEST_SKIP() << "the content was not built";
    }
    CFloorFixture fixture;
    std::string error;
    ASSERT_TRUE(fixture.parseText("plan\n#o@o#\nend\nplayer 2 0 Actor/Nobody/Body.png\n", error)) << error;
    CFloorStage stage;
    ASSERT_TRUE(stage.open(Tavrin::Test::dataDir(), error)) << error;
    CFixtureFloor floor;
    EXPECT_FALSE(floor.build(fixture, error));
    EXPECT_EQ(error, "the archives hold no picture Actor/Nobody/Body.png");
    CFloorStage other;
    EXPECT_FALSE(other.open("/nonexistent", error));
    EXPECT_NE(error.find("cannot mount the data archives of /nonexistent"), std::string::npos) << error;
}

using Tavrin::Test::ProgramRun;
using Tavrin::Test::runProgram;
using Tavrin::Test::toolPath;

TEST(FloorRenderProgram, WritesThePictureOfTheBusiestFloor) {
    if (!contentBuilt()) {
        GTEST_SKIP() << "the content was not built";
    }
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("tavrin-floor-" + std::to_string(getpid()) + ".png");
    const ProgramRun run = runProgram(toolPath("floor-render") + " " + fixturePath("busiest.floor").string() +
                                      " --data " + Tavrin::Test::dataDir() + " --out " + out.string());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");
    const std::string png = readFile(out);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    std::filesystem::remove(out);

    const ProgramRun missing = runProgram(toolPath("floor-render") + " nothing.floor");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("floor-render: cannot read nothing.floor"), std::string::npos) << missing.out;
    EXPECT_EQ(runProgram(toolPath("floor-render")).status, 2);
}

} // namespace
} // namespace Fenmoor::Tools::FloorRender
