// The dungeon pictures the build draws, checked for the layouts the renderers cut them by.
#include "tools/chip-gen/ChipPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Tavrin::Tools::ChipGen {
namespace {

uint8_t alphaAt(const BmfontGen::RgbaImage& image, uint32_t x, uint32_t y) {
    return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

TEST(ChipPictures, EachHasTheSizeItsUserCutsItBy) {
    struct Size {
        const char* name;
        uint32_t width;
        uint32_t height;
    };
    const Size sizes[] = {{"floor", 384, 192},    {"wall", 384, 384},     {"water", 384, 384},
                          {"water-01", 384, 384}, {"water-02", 384, 384}, {"glow", 384, 96},
                          {"minimap", 70, 10},    {"shadow", 900, 700}};
    ASSERT_EQ(std::size(sizes), chipPictureNames().size());
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        BmfontGen::RgbaImage image;
        ASSERT_TRUE(makeChipPicture(size.name, image));
        EXPECT_EQ(image.width, size.width);
        EXPECT_EQ(image.height, size.height);
        EXPECT_EQ(image.pixels.size(), static_cast<size_t>(size.width) * size.height * 4);
    }
    BmfontGen::RgbaImage image;
    EXPECT_FALSE(makeChipPicture("lava", image));
}

// The darkness picture's hole (slice 4) is clear, the far slices dark; the wall and water
// pieces the renderer cuts are opaque; the water frames differ so the animation shows.
TEST(ChipPictures, TheHoleIsClearThePiecesOpaqueAndTheWaterMoves) {
    const BmfontGen::RgbaImage shadow = makeShadow();
    EXPECT_EQ(alphaAt(shadow, 450, 350), 0);
    EXPECT_EQ(alphaAt(shadow, 400, 300), 0);
    EXPECT_GT(alphaAt(shadow, 10, 10), 200);
    EXPECT_GT(alphaAt(shadow, 450, 690), 200) << "slice 7 darkens below the hole";
    EXPECT_GT(alphaAt(shadow, 890, 350), 200) << "slice 5 darkens right of the hole";

    const BmfontGen::RgbaImage wall = makeWallChips();
    for (uint32_t y = 0; y < wall.height; y += 7) {
        for (uint32_t x = 0; x < wall.width; x += 5) {
            ASSERT_EQ(alphaAt(wall, x, y), 255) << x << "," << y;
        }
    }
    const BmfontGen::RgbaImage water = makeWaterChips(0);
    for (uint32_t pair : {0u, 192u}) {
        SCOPED_TRACE(pair);
        EXPECT_EQ(alphaAt(water, 200, pair + 50), 255);
        EXPECT_EQ(alphaAt(water, 48, pair + 96 + 48), 255) << "the closed pool of pieces 3 and 11";
        EXPECT_EQ(alphaAt(water, 0, pair + 96), 0) << "the ground round the pool's corner stays clear";
        EXPECT_EQ(alphaAt(water, 160, pair + 30), 0) << "outside the map the water draws nothing";
        EXPECT_EQ(alphaAt(water, 160, pair + 80), 0) << "outside the map the water draws nothing";
    }
    EXPECT_NE(makeWaterChips(1).pixels, water.pixels);

    // The explored cell is drawn by its lines (see the HUD's picture test), the symbols whole.
    const BmfontGen::RgbaImage tiles = makeMiniMapTiles();
    EXPECT_GT(alphaAt(tiles, 0, 5), 200);
    EXPECT_GT(alphaAt(tiles, 9, 5), 200);
    for (uint32_t tile = 1; tile < kMiniMapTileCount; ++tile) {
        EXPECT_GT(alphaAt(tiles, tile * 10 + 5, 5), 100) << "tile " << tile;
    }
}

// Open water repeats every half cell across and every cell down, so that it runs on from one
// cell's quarter to the next cell's, and its three frames make a loop (to a step of rounding).
TEST(ChipPictures, OpenWaterRepeatsAcrossQuartersAndDownCells) {
    const auto near = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 1) {
                return false;
            }
        }
        return true;
    };
    for (float cy = 0.5f; cy < 96.0f; cy += 5.0f) {
        for (float cx = 0.5f; cx < 48.0f; cx += 3.0f) {
            const uint32_t here = openWaterColor(cx, cy, 1);
            ASSERT_TRUE(near(openWaterColor(cx + 48.0f, cy, 1), here)) << cx << "," << cy;
            ASSERT_TRUE(near(openWaterColor(cx, cy + 96.0f, 1), here)) << cx << "," << cy;
            ASSERT_TRUE(near(openWaterColor(cx, cy, 4), here)) << cx << "," << cy;
        }
    }
}

} // namespace
} // namespace Tavrin::Tools::ChipGen
