// The fixture floors: their file format, their golden pictures drawn through the real map
// renderer, darkness and minimap, and the floor-render program.
#include "tools/chip-gen/ChipPictures.h"
#include "tools/floor-render/FixtureFloor.h"
#include "tools/floor-render/FloorFixture.h"
#include "tools/floor-render/FloorStage.h"

#include "tests/support/CaseName.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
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
                          "map-view on\nexplored all\nupdates 5\nhud Script/H.lua 3 7 40\n"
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
    EXPECT_EQ(fixture.hud.script, u"Script/H.lua");
    EXPECT_EQ((std::array{fixture.hud.floorNumber, fixture.hud.life, fixture.hud.maxLife}),
              (std::array{3, 7, 40}));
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

    // A step goes with a lit floor only.
    CFloorFixture stepping;
    ASSERT_TRUE(stepping.parseText("plan\n#o@o#\nend\nplayer 2 0 P.png\nstep 0 -40\n", error)) << error;
    EXPECT_EQ(stepping.stepX, 0.0f);
    EXPECT_EQ(stepping.stepY, -40.0f);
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
        BadFixture{"HudLifeAboveItsMost", "hud Script/H.lua 1 31 30\n",
                   "line 1: hud takes SCRIPT FLOOR LIFE MAX"},
        BadFixture{"HudWithoutLife", "hud Script/H.lua 1\n", "line 1: hud takes SCRIPT FLOOR LIFE MAX"},
        BadFixture{"TrailingWord", "darkness on please\n", "line 1: unexpected \"please\""},
        BadFixture{"CellSizeZero", "cell-size 0\n", "line 1: cell-size takes a size from 8 to 512"},
        BadFixture{"MiniMapOffsetWithOneNumber", "minimap-offset 10\n", "line 1: minimap-offset takes X Y"},
        BadFixture{"MiniMapOffsetOffAnyScreen", "minimap-offset 0 -5000\n",
                   "line 1: minimap-offset takes X Y"},
        BadFixture{"MiniMapOffsetNotANumber", "minimap-offset nan 0\n", "line 1: minimap-offset takes X Y"},
        BadFixture{"StepWithOneNumber", "step 10\n", "line 1: step takes DX DY"},
        BadFixture{"StepPastTheCell", "cell-size 48\nplan\n#o@o#\nend\nplayer 2 0 P.png\nstep 0 -50\n",
                   "the step is longer than a cell"},
        BadFixture{"StepInTheDark", "darkness on\nplan\n#o@o#\nend\nplayer 2 0 P.png\nstep 0 -50\n",
                   "a step does not go with the darkness"}),
    [](const auto& info) { return Tavrin::Test::caseName(std::string_view(info.param.name)); });

// The fixture built on a stage over the built data and drawn after its updates.
void drawAfterUpdates(const CFloorFixture& fixture, Tavrin::Platform::Frame& frame) {
    std::string error;
    CFloorStage stage;
    ASSERT_TRUE(stage.open(Tavrin::Test::dataDir(), error)) << error;
    CFixtureFloor floor;
    ASSERT_TRUE(floor.build(fixture, error)) << error;
    for (uint32_t i = 0; i < fixture.updates; ++i) {
        stage.frame(floor);
    }
    ASSERT_TRUE(stage.readFrame(frame));
}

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
    Tavrin::Platform::Frame frame;
    ASSERT_NO_FATAL_FAILURE(drawAfterUpdates(fixture, frame));
    EXPECT_TRUE(Tavrin::Test::matchesGolden(frame, GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(Views, FloorGolden,
                         ::testing::Values(HallView{"Lit", false, false, "floor_hall"},
                                           HallView{"Dark", true, false, "floor_hall_dark"},
                                           HallView{"MapView", false, true, "floor_hall_map_view"}),
                         [](const ::testing::TestParamInfo<HallView>& info) {
                             return std::string(info.param.name);
                         });

// The relative luminance of a pixel (sRGB), as contrast ratios are reckoned.
double luminance(uint32_t argb) {
    const auto linear = [&](int shift) {
        const double c = static_cast<double>((argb >> shift) & 0xff) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The player's HUD over the brightest art of the demo floors, drawn with the shipped HUD script,
// font and chips: a lamp's core right under the status line (she is part-way through a step),
// and the minimap over a pond, a creature that can strike her next turn and an item. The text is found where
// it is drawn over a black floor; in each 16-pixel slice of the status line, and for the blinking low-life
// number alone, the text must stand out by 4.5:1 from the brightest pixel round it (within two pixels) over
// the lamp. The minimap's dark lines must stand out by 2.5:1 from every pixel of water they lie
// on, and the creature and the item must still show under the map.
struct HudView {
    const char* name;
    int life;
    const char* golden;
};

class HudOverTheFloor : public ::testing::TestWithParam<HudView> {};

TEST_P(HudOverTheFloor, ReadsOverTheBrightestArt) {
    if (!contentBuilt()) {
        GTEST_SKIP() << "the content was not built";
    }
    CFloorFixture fixture;
    std::string error;
    ASSERT_TRUE(fixture.parseText(readFile(fixturePath("lamp-hud.floor")), error)) << error;
    fixture.hud.life = GetParam().life;
    Tavrin::Platform::Frame frame;
    ASSERT_NO_FATAL_FAILURE(drawAfterUpdates(fixture, frame));
    EXPECT_TRUE(Tavrin::Test::matchesGolden(frame, GetParam().golden));

    CFloorFixture bare = fixture;
    bare.layers.clear();
    bare.miniMap = false;
    Tavrin::Platform::Frame text;
    ASSERT_NO_FATAL_FAILURE(drawAfterUpdates(bare, text));
    CFloorFixture noMap = fixture;
    noMap.miniMap = false;
    Tavrin::Platform::Frame floor;
    ASSERT_NO_FATAL_FAILURE(drawAfterUpdates(noMap, floor));
    // The same two without the creature and the item.
    CFloorFixture empty = fixture;
    std::erase_if(empty.objects, [](const CFixtureObject& o) { return o.kind != CFixtureObject::Player; });
    Tavrin::Platform::Frame emptyMap;
    ASSERT_NO_FATAL_FAILURE(drawAfterUpdates(empty, emptyMap));
    empty.miniMap = false;
    Tavrin::Platform::Frame emptyFloor;
    ASSERT_NO_FATAL_FAILURE(drawAfterUpdates(empty, emptyFloor));

    const auto at = [](const Tavrin::Platform::Frame& f, int x, int y) {
        return f.argb[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
    };
    const auto channel = [](uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xff); };
    // The status line's text: bright over the black floor. The life number blinks red.
    constexpr int kLineRight = 330;
    constexpr int kLineBottom = 40;
    const auto glyph = [&](int x, int y) {
        const uint32_t p = at(text, x, y);
        return std::max({channel(p, 16), channel(p, 8), channel(p, 0)}) >= 160;
    };
    const auto red = [&](int x, int y) {
        const uint32_t p = at(text, x, y);
        return glyph(x, y) && channel(p, 16) >= 160 && channel(p, 8) < 120;
    };
    const auto dark = [&](int x, int y) {
        const uint32_t p = at(text, x, y);
        return std::max({channel(p, 16), channel(p, 8), channel(p, 0)}) < 40;
    };
    // The text's luminance over the floor against the brightest pixel round it, of the glyphs
    // that `pick` keeps in [left, right).
    const auto measure = [&](int left, int right, const auto& pick, double& ratio) {
        double glyphSum = 0.0;
        double brightest = 0.0;
        int glyphs = 0;
        int round = 0;
        for (int y = 2; y < kLineBottom - 2; ++y) {
            for (int x = std::max(left, 2); x < std::min(right, kLineRight - 2); ++x) {
                if (pick(x, y)) {
                    glyphSum += luminance(at(frame, x, y));
                    ++glyphs;
                    continue;
                }
                bool near = false;
                for (int dy = -2; dy <= 2 && !near; ++dy) {
                    for (int dx = -2; dx <= 2 && !near; ++dx) {
                        near = pick(x + dx, y + dy);
                    }
                }
                if (near && dark(x, y)) {
                    brightest = std::max(brightest, luminance(at(frame, x, y)));
                    ++round;
                }
            }
        }
        if (glyphs < 10 || round == 0) {
            return false;
        }
        ratio = contrast(glyphSum / glyphs, brightest);
        return true;
    };
    int slices = 0;
    for (int left = 0; left < kLineRight; left += 16) {
        double ratio = 0.0;
        if (measure(left, left + 16, glyph, ratio)) {
            ++slices;
            EXPECT_GE(ratio, 4.5) << "the status line at x " << left << "-" << left + 15;
        }
    }
    EXPECT_GE(slices, 12) << "the status line was not found";
    if (GetParam().life * 4 <= fixture.hud.maxLife) {
        double ratio = 0.0;
        ASSERT_TRUE(measure(0, kLineRight, red, ratio)) << "no red life number";
        EXPECT_GE(ratio, 4.5) << "the low-life number";
    }

    const int mapWidth = fixture.plan.getWidth() * 10;
    const int mapHeight = fixture.plan.getHeight() * 10;
    const int mapLeft = (800 - mapWidth) / 2 + static_cast<int>(fixture.miniMapOffsetX);
    const int mapTop = (600 - mapHeight) / 2 + static_cast<int>(fixture.miniMapOffsetY);
    // The minimap's borders between cells over the pond, pixel by pixel: a tile's dark line
    // (its bottom row or right column) and the next tile's light line beside it, each against
    // the water right under it. One of the two must stand out by 2.5:1 from its water, the
    // darkest water (where no dark line can) and the brightest (where no light line can)
    // included.
    const auto water = [&](int x, int y) {
        const uint32_t under = at(floor, x, y);
        return channel(under, 0) > channel(under, 16) + 40;
    };
    const auto against = [&](int x, int y) {
        return contrast(luminance(at(frame, x, y)), luminance(at(floor, x, y)));
    };
    double worst = 100.0;
    int borders = 0;
    for (int y = mapTop; y + 1 < mapTop + mapHeight; ++y) {
        for (int x = mapLeft; x + 1 < mapLeft + mapWidth; ++x) {
            const int u = (x - mapLeft) % 10;
            const int v = (y - mapTop) % 10;
            // {the dark pixel's neighbour across the border}; the corners are left out.
            const int pairs[2][2] = {{u == 9 && v != 0 && v != 9 ? x + 1 : -1, y},
                                     {x, v == 9 && u != 0 && u != 9 ? y + 1 : -1}};
            for (const auto& pair : pairs) {
                if (pair[0] < 0 || pair[1] < 0 || !water(x, y) || !water(pair[0], pair[1])) {
                    continue;
                }
                worst = std::min(worst, std::max(against(x, y), against(pair[0], pair[1])));
                ++borders;
            }
        }
    }
    ASSERT_GT(borders, 300) << "the minimap over the pond was not found";
    EXPECT_GE(worst, 2.5) << "the minimap's borders over the pond";

    // The creature's and the item's pixels under the map: how much of what sets them apart
    // from the floor still shows with the map over them. A dark and nearly opaque map, as the
    // map once was, keeps less than a tenth.
    const auto difference = [&](const Tavrin::Platform::Frame& a, const Tavrin::Platform::Frame& b, int x,
                                int y) {
        int most = 0;
        for (int shift : {0, 8, 16}) {
            most = std::max(most, std::abs(channel(at(a, x, y), shift) - channel(at(b, x, y), shift)));
        }
        return most;
    };
    struct Under {
        const char* name;
        int left, top, right, bottom;
        int pixels;
    };
    // Cell (5,4) and (5,3) lie on the screen at 430-526 and 32-128 and 128-224 (the floor 32 pixels
    // up, as the step leaves it).
    for (const Under& object :
         {Under{"the creature", 430, 118, 526, 224, 1500}, Under{"the item", 430, 32, 526, 118, 200}}) {
        long shown = 0;
        long alone = 0;
        int pixels = 0;
        for (int y = std::max(object.top, mapTop); y < std::min(object.bottom, mapTop + mapHeight); ++y) {
            for (int x = std::max(object.left, mapLeft); x < std::min(object.right, mapLeft + mapWidth);
                 ++x) {
                const int apart = difference(floor, emptyFloor, x, y);
                if (apart >= 24) {
                    alone += apart;
                    shown += difference(frame, emptyMap, x, y);
                    ++pixels;
                }
            }
        }
        EXPECT_GE(pixels, object.pixels) << object.name << " is not under the map";
        EXPECT_GE(static_cast<double>(shown), 0.35 * static_cast<double>(alone))
            << object.name << " under the map";
    }
}

INSTANTIATE_TEST_SUITE_P(Life, HudOverTheFloor,
                         ::testing::Values(HudView{"Full", 30, "hud_over_lamp"},
                                           HudView{"Low", 6, "hud_over_lamp_low_life"}),
                         [](const ::testing::TestParamInfo<HudView>& info) {
                             return std::string(info.param.name);
                         });

// Ponds drawn with the demo's own chip layers, in the demo floors' order, through the map
// renderer: every side of a water cell that meets the ground is edged with shore (no open water
// touches the ground, on the left and the right alike), two water cells meet in open water,
// and the open water of neighbouring quarters continues without a seam. The player stands at
// (7, 6), so the cells (4, 4) to (10, 8) lie whole on the screen, cell (x, y) at
// (-145 + (x - 2) * 96, -127 + (y - 2) * 96): the origin (-146, -128) is made whole by adding a
// half and truncating toward zero.
TEST(DemoWater, PondsHaveShoresOnEverySideAndNoSeams) {
    if (!contentBuilt()) {
        GTEST_SKIP() << "the content was not built";
    }
    // A pond with corners both ways, a lone pool, and a strip of water each way.
    // clang-format off
    const std::vector<std::string> plan = {
        "#############",
        "#...........#",
        "#...........#",
        "#...........#",
        "#...~~~..~..#",
        "#...~~~.....#",
        "#...~.....~.#",
        "#.........~.#",
        "#...~~~...~.#",
        "#...........#",
        "#############",
    };
    // clang-format on
    std::string text = "plan\n";
    for (const std::string& row : plan) {
        text += row + "\n";
    }
    text += "end\n";
    for (const FloorPlan::CDemoChipLayer& layer : FloorPlan::demoChipLayers()) {
        static const char* const kCells[] = {"floor", "water", "wall", "glow"};
        text += std::string("layer ") + layer.layerName + " " + layer.picture + " " +
                (layer.edge ? "1 " : "0 ") + kCells[static_cast<int>(layer.kind)] + "\n";
    }
    text += "player 7 6 Actor/Player/PLYR/Body.png\n";
    CFloorFixture fixture;
    std::string error;
    ASSERT_TRUE(fixture.parseText(text, error)) << error;
    Tavrin::Platform::Frame frame;
    ASSERT_NO_FATAL_FAILURE(drawAfterUpdates(fixture, frame));

    constexpr int S = 96;
    const auto water = [&](int x, int y) {
        return y >= 0 && y < static_cast<int>(plan.size()) && x >= 0 &&
               x < static_cast<int>(plan[0].size()) &&
               plan[static_cast<size_t>(y)][static_cast<size_t>(x)] == '~';
    };
    const auto channel = [&](int px, int py, int shift) {
        return static_cast<int>(
            (frame.argb[static_cast<size_t>(py) * 800 + static_cast<size_t>(px)] >> shift) & 0xff);
    };
    // Open water is clearly blue; the kerb, and the floor showing round a corner, are not.
    const auto isWater = [&](int px, int py) { return channel(px, py, 0) > channel(px, py, 16) + 40; };
    const auto left = [](int x) { return -145 + (x - 2) * S; };
    const auto top = [](int y) { return -127 + (y - 2) * S; };

    int touchingGround = 0;
    int missingWater = 0;
    for (int y = 4; y <= 8; ++y) {
        for (int x = 4; x <= 10; ++x) {
            if (!water(x, y)) {
                continue;
            }
            const int x0 = left(x);
            const int y0 = top(y);
            // The pixels just inside each side: {side's start, step along it, neighbour}.
            const struct {
                int px, py, dx, dy, nx, ny;
            } sides[] = {{x0, y0, 1, 0, x, y - 1},
                         {x0, y0 + S - 1, 1, 0, x, y + 1},
                         {x0, y0, 0, 1, x - 1, y},
                         {x0 + S - 1, y0, 0, 1, x + 1, y}};
            for (const auto& side : sides) {
                for (int i = 0; i < S; ++i) {
                    const int px = side.px + side.dx * i;
                    const int py = side.py + side.dy * i;
                    if (!water(side.nx, side.ny)) {
                        touchingGround += isWater(px, py) ? 1 : 0;
                    } else if (i >= 24 && i < S - 24) {
                        missingWater += isWater(px, py) ? 0 : 1;
                    }
                }
            }
        }
    }
    EXPECT_EQ(touchingGround, 0) << "pixels of open water against the ground";
    EXPECT_EQ(missingWater, 0) << "pixels of shore between two water cells";

    // Pixels farther than the shore reaches from every cell that is not water.
    const auto open = [&](int px, int py) {
        const int x = (px + 145) / S + 2;
        const int y = (py + 127) / S + 2;
        if (!water(x, y)) {
            return false;
        }
        for (int ny = y - 1; ny <= y + 1; ++ny) {
            for (int nx = x - 1; nx <= x + 1; ++nx) {
                if (water(nx, ny)) {
                    continue;
                }
                const int gx = std::max({left(nx) - px, px - (left(nx) + S - 1), 0});
                const int gy = std::max({top(ny) - py, py - (top(ny) + S - 1), 0});
                if (std::max(gx, gy) < 24) {
                    return false;
                }
            }
        }
        return true;
    };
    // Away from the shore every pixel holds the open water of its own place in its cell, so the
    // ripple runs on from quarter to quarter and cell to cell (the ripple repeats every cell).
    int misplaced = 0;
    int checked = 0;
    for (int py = top(4); py < top(9); ++py) {
        for (int px = left(4); px < left(11); ++px) {
            if (!open(px, py)) {
                continue;
            }
            const float cx = static_cast<float>((px - left(0)) % S) + 0.5f;
            const float cy = static_cast<float>((py - top(0)) % S) + 0.5f;
            const uint32_t want = Tavrin::Tools::ChipGen::openWaterColor(cx, cy, 0);
            for (int shift : {0, 8, 16}) {
                if (std::abs(static_cast<int>((want >> shift) & 0xff) - channel(px, py, shift)) > 1) {
                    ++misplaced;
                    break;
                }
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 10000);
    EXPECT_EQ(misplaced, 0) << "pixels of open water drawn for another place of the cell";
}

// The demo's lamps hang on a room's top wall over the ends of its top row, where a creature
// standing at either end reaches up into the wall's cell with its picture, and the big ones past
// their cell's sides: whatever the creature, its colours stay as they are. Only the thin, partly
// clear rim of a picture lets the light behind it through.
TEST(DemoLamps, LightNoCreatureAtTheEndsOfTheTopRow) {
    if (!contentBuilt()) {
        GTEST_SKIP() << "the content was not built";
    }
    std::string text = "plan\n#######\n#######\n##ooo##\n##o@o##\n##ooo##\n#######\nend\n";
    for (const FloorPlan::CDemoChipLayer& layer : FloorPlan::demoChipLayers()) {
        static const char* const kCells[] = {"floor", "water", "wall", "glow"};
        text += std::string("layer ") + layer.layerName + " " + layer.picture + " " +
                (layer.edge ? "1 " : "0 ") + kCells[static_cast<int>(layer.kind)] + "\n";
    }
    text += "player 3 3 Actor/Player/PLYR/Body.png\n";
    CFloorFixture alone;
    std::string error;
    ASSERT_TRUE(alone.parseText(text, error)) << error;
    const auto withoutGlow = [](CFloorFixture fixture) {
        std::erase_if(fixture.layers,
                      [](const auto& layer) { return layer.cells == FloorPlan::EChipLayerKind::Glow; });
        return fixture;
    };
    Tavrin::Platform::Frame empty;
    ASSERT_NO_FATAL_FAILURE(drawAfterUpdates(withoutGlow(alone), empty));
    for (const char* picture : {"Actor/Enemy/LOLP/LOLP01/Body.png", "Actor/Enemy/MOSS/MOSS02/Body.png",
                                "Actor/Player/PLYR/Body.png"}) {
        SCOPED_TRACE(picture);
        CFloorFixture fixture;
        ASSERT_TRUE(fixture.parseText(text + "enemy 2 2 " + picture + "\nenemy 4 2 " + picture + "\n", error))
            << error;
        Tavrin::Platform::Frame lit;
        ASSERT_NO_FATAL_FAILURE(drawAfterUpdates(fixture, lit));
        Tavrin::Platform::Frame unlit;
        ASSERT_NO_FATAL_FAILURE(drawAfterUpdates(withoutGlow(fixture), unlit));
        int pixels = 0;
        int lightened = 0;
        for (size_t i = 0; i < lit.argb.size(); ++i) {
            if (unlit.argb[i] == empty.argb[i]) {
                continue; // not the creatures
            }
            ++pixels;
            int most = 0;
            for (int shift : {0, 8, 16}) {
                most = std::max(most, static_cast<int>((lit.argb[i] >> shift) & 0xff) -
                                          static_cast<int>((unlit.argb[i] >> shift) & 0xff));
            }
            lightened += most > 12 ? 1 : 0;
        }
        EXPECT_GT(pixels, 2000) << "the creatures were not found";
        EXPECT_LE(lightened * 50, pixels)
            << lightened << " of the creatures' " << pixels << " pixels lightened";
    }
}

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
