// The shared textures the build draws, checked for the layouts their users cut them by.
#include "tools/texture-gen/CommonTextures.h"
#include "tools/texture-gen/ActorSheets.h"
#include "tools/texture-gen/ItemPictures.h"
#include "tools/texture-gen/LandformPictures.h"
#include "tools/texture-gen/MenuPictures.h"
#include "tools/texture-gen/TgaWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>

namespace Tavrin::Tools::TextureGen {
namespace {

uint8_t alphaAt(const BmfontGen::RgbaImage& image, uint32_t x, uint32_t y) {
    return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

// Whether the rectangle [x0, x1) x [y0, y1) holds a pixel of at least half cover.
bool hasInk(const BmfontGen::RgbaImage& image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            if (alphaAt(image, x, y) >= 128) {
                return true;
            }
        }
    }
    return false;
}

TEST(CommonTextures, EachHasTheSizeItsUsersCutItBy) {
    struct Size {
        const char* name;
        uint32_t width;
        uint32_t height;
    };
    const Size sizes[] = {{"frame", 192, 192},         {"frame2", 192, 192},      {"icon", 512, 256},
                          {"condition", 256, 320},     {"illusion", 64, 64},      {"popup", 400, 1024},
                          {"actor-player", 1024, 384}, {"actor-moss", 1024, 384}, {"actor-lollop", 1024, 384},
                          {"suggestion", 800, 600},    {"title", 1024, 1024},     {"meltdown", 800, 600}};
    for (const Size& size : sizes) {
        BmfontGen::RgbaImage image;
        ASSERT_TRUE(makeTexture(size.name, image)) << size.name;
        EXPECT_EQ(image.width, size.width) << size.name;
        EXPECT_EQ(image.height, size.height) << size.name;
        EXPECT_EQ(image.pixels.size(), size_t{size.width} * size.height * 4) << size.name;
    }
    BmfontGen::RgbaImage image;
    EXPECT_FALSE(makeTexture("no-such-texture", image));
}

// A window is drawn from the nine cells by stretching the edges and the centre, so every row
// of a side cell and every column of a top or bottom cell must be the same along its length.
TEST(CommonTextures, TheWindowFramesEdgeAndCentreCellsStretchWithoutSeams) {
    for (int style : {0, 1}) {
        const BmfontGen::RgbaImage frame = makeWindowFrame(style);
        auto pixel = [&](uint32_t x, uint32_t y) {
            const size_t at = (static_cast<size_t>(y) * frame.width + x) * 4;
            return std::string(reinterpret_cast<const char*>(&frame.pixels[at]), 4);
        };
        for (uint32_t across = 0; across < 64; ++across) {
            for (uint32_t along = 64; along < 128; ++along) {
                EXPECT_EQ(pixel(along, across), pixel(64, across)) << "top edge, style " << style;
                EXPECT_EQ(pixel(along, 128 + across), pixel(64, 128 + across)) << "bottom edge";
                EXPECT_EQ(pixel(across, along), pixel(across, 64)) << "left edge";
                EXPECT_EQ(pixel(128 + across, along), pixel(128 + across, 64)) << "right edge";
                EXPECT_EQ(pixel(64 + across, along), pixel(64, 64)) << "centre";
            }
        }
    }
}

// The border is drawn over the window's content (the title 19 pixels from the top, text 27
// from the side): its cells hold only the outer band; the rest of them is clear, so no text
// under the border is hidden. The centre cell, the background, stays filled.
TEST(CommonTextures, TheWindowFramesBorderCellsAreClearWhereTheContentLies) {
    for (int style : {0, 1}) {
        const BmfontGen::RgbaImage frame = makeWindowFrame(style);
        auto alpha = [&](uint32_t x, uint32_t y) {
            return frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4 + 3];
        };
        EXPECT_GT(alpha(8, 96), 0) << "the left rim, style " << style;
        EXPECT_GT(alpha(96, 12), 0) << "the top band";
        EXPECT_EQ(alpha(kFrameBand, 96), 0) << "the left edge inside its band";
        EXPECT_EQ(alpha(96, 19), 0) << "the top edge where a title is written";
        // The separator under a title is this edge 42 pixels down; the title's letters reach 54.
        EXPECT_EQ(alpha(96, 11), 0) << "the top edge above its rim";
        EXPECT_GT(alpha(96, 14), 200) << "the top rim";
        EXPECT_EQ(alpha(40, 40), 0) << "the top-left corner's inner part";
        EXPECT_EQ(alpha(191 - kFrameBand, 150), 0) << "the right edge";
        EXPECT_GT(alpha(96, 96), 200) << "the centre";
    }
}

// Each icon the general window names lies in the top-left 40 x 40 (20 x 40 for the marks) of
// its 64-pixel cell, and nothing else is drawn in the cell.
TEST(CommonTextures, TheIconSheetHasAnIconInEveryCellTheWindowNames) {
    const BmfontGen::RgbaImage icons = makeIconSheet();
    struct Cell {
        const char* tag;
        uint32_t x;
        uint32_t y;
        uint32_t width;
    };
    const Cell cells[] = {{"Shield", 0, 0, 40},        {"Weapon", 64, 0, 40},    {"Tag", 128, 0, 40},
                          {"Card", 192, 0, 40},        {"Hollow", 0, 64, 40},    {"Amulet", 64, 64, 40},
                          {"Money", 128, 64, 40},      {"Cake", 192, 64, 40},    {"Power", 0, 128, 40},
                          {"Drug", 64, 128, 40},       {"Other", 128, 128, 40},  {"Sign", 192, 128, 40},
                          {"Equipped", 0, 192, 20},    {"Blessed", 64, 192, 20}, {"Evil", 128, 192, 40},
                          {"Newspaper", 192, 192, 40}, {"Material", 256, 0, 40}, {"Engine", 320, 0, 40},
                          {"Fuel", 384, 0, 40},        {"Plate", 448, 0, 40}};
    for (const Cell& cell : cells) {
        EXPECT_TRUE(hasInk(icons, cell.x, cell.y, cell.x + cell.width, cell.y + 40)) << cell.tag;
        EXPECT_FALSE(hasInk(icons, cell.x + cell.width, cell.y, cell.x + 64, cell.y + 64)) << cell.tag;
        EXPECT_FALSE(hasInk(icons, cell.x, cell.y + 40, cell.x + cell.width, cell.y + 64)) << cell.tag;
    }
}

// The actor library plays each condition row as a loop of four frames over the actor's head:
// every frame of the five rows shows something, and the frames of a row differ.
TEST(CommonTextures, TheConditionSheetHasFourMovingFramesInEachOfItsFiveRows) {
    const BmfontGen::RgbaImage sheet = makeConditionSheet();
    auto frame = [&](uint32_t row, uint32_t column) {
        std::string bytes;
        for (uint32_t y = row * 64; y < row * 64 + 64; ++y) {
            const size_t at = (static_cast<size_t>(y) * sheet.width + column * 64) * 4;
            bytes.append(reinterpret_cast<const char*>(&sheet.pixels[at]), 64 * 4);
        }
        return bytes;
    };
    for (uint32_t row = 0; row < kConditionRowCount; ++row) {
        for (uint32_t column = 0; column < kConditionFrameCount; ++column) {
            EXPECT_TRUE(hasInk(sheet, column * 64, row * 64, column * 64 + 64, row * 64 + 64))
                << "row " << row << ", frame " << column;
        }
        EXPECT_NE(frame(row, 0), frame(row, 1)) << "row " << row << " moves";
    }
}

// Each actor sheet has a body in the sixteen walking frames and the two sleeping ones, and
// nothing in the unused cells of the sleeping row; the eight directions look different.
TEST(CommonTextures, TheActorSheetsFillTheWalkingAndSleepingFramesOnly) {
    for (const std::string& name : actorSheetNames()) {
        BmfontGen::RgbaImage sheet;
        ASSERT_TRUE(makeActorSheet(name, sheet)) << name;
        auto frame = [&](uint32_t column, uint32_t row) {
            std::string bytes;
            for (uint32_t y = row * 128; y < row * 128 + 128; ++y) {
                const size_t at = (static_cast<size_t>(y) * sheet.width + column * 128) * 4;
                bytes.append(reinterpret_cast<const char*>(&sheet.pixels[at]), 128 * 4);
            }
            return bytes;
        };
        for (uint32_t column = 0; column < 8; ++column) {
            for (uint32_t row = 0; row < 3; ++row) {
                const bool used = row < 2 || column < 2;
                EXPECT_EQ(hasInk(sheet, column * 128, row * 128, column * 128 + 128, row * 128 + 128), used)
                    << name << ", column " << column << ", row " << row;
            }
            EXPECT_NE(frame(column, 0), frame(column, 1)) << name << " walks facing " << column;
        }
        EXPECT_NE(frame(2, 0), frame(6, 0)) << name << " facing east and west";
        EXPECT_NE(frame(0, 0), frame(4, 0)) << name << " facing north and south";
    }
}

// Two grown moss balls on neighbouring cells overlap (each is wider than a cell): whichever is
// drawn over the other, a dark seam parts them in every row through their middles.
TEST(CommonTextures, TwoBigMossBallsSideBySideHaveADarkSeamBetweenThem) {
    BmfontGen::RgbaImage sheet;
    ASSERT_TRUE(makeActorSheet("actor-moss-big", sheet));
    // A cell is 96 screen pixels, the sheet drawn 1.2 times its size: 80 sheet pixels apart.
    constexpr uint32_t kApart = 80;
    constexpr uint32_t kFacingSouth = 4 * 128;
    const auto lightness = [](const std::array<float, 4>& p) {
        return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
    };
    for (bool rightInFront : {true, false}) {
        std::vector<std::array<float, 4>> pair(static_cast<size_t>(128 + kApart) * 128, {0, 0, 0, 0});
        for (uint32_t shift : rightInFront ? std::array{0u, kApart} : std::array{kApart, 0u}) {
            for (uint32_t y = 0; y < 128; ++y) {
                for (uint32_t x = 0; x < 128; ++x) {
                    const uint8_t* src =
                        &sheet.pixels[(static_cast<size_t>(y) * sheet.width + kFacingSouth + x) * 4];
                    std::array<float, 4>& dst = pair[static_cast<size_t>(y) * (128 + kApart) + x + shift];
                    const float a = static_cast<float>(src[3]) / 255.0f;
                    for (int c = 0; c < 3; ++c) {
                        dst[c] = static_cast<float>(src[c]) * a + dst[c] * (1.0f - a);
                    }
                    dst[3] = a + dst[3] * (1.0f - a);
                }
            }
        }
        // The rows round the middle of the bodies, above their patches, in the columns where
        // both cover (the eyes lie further in).
        for (uint32_t y = 64; y < 78; ++y) {
            float darkest = 255.0f;
            for (uint32_t x = kApart + 10; x < 128 - 10; ++x) {
                darkest = std::min(darkest, lightness(pair[static_cast<size_t>(y) * (128 + kApart) + x]));
            }
            EXPECT_LT(darkest, 50.0f) << "row " << y << (rightInFront ? ", the right one in front" : "");
        }
    }
}

// An item picture is cut as one 48-pixel cell from its top-left corner: everything drawn lies in
// that cell, the holder's larger picture included; a sign icon fills the icon size.
TEST(CommonTextures, ItemPicturesLieInTheirCellAndSignIconsHaveTheIconSize) {
    for (const std::string& name : itemPictureNames()) {
        BmfontGen::RgbaImage image;
        ASSERT_TRUE(makeTexture(name, image)) << name;
        if (name.rfind("sign-", 0) == 0) {
            EXPECT_EQ(image.width, kSignIconSize) << name;
            EXPECT_EQ(image.height, kSignIconSize) << name;
            EXPECT_TRUE(hasInk(image, 0, 0, image.width, image.height)) << name;
            continue;
        }
        const uint32_t size = name == "item-hollow" ? kHolderPictureSize : kItemCellSize;
        EXPECT_EQ(image.width, size) << name;
        EXPECT_EQ(image.height, size) << name;
        EXPECT_TRUE(hasInk(image, 0, 0, kItemCellSize, kItemCellSize)) << name;
        EXPECT_FALSE(hasInk(image, kItemCellSize, 0, image.width, image.height)) << name;
        EXPECT_FALSE(hasInk(image, 0, kItemCellSize, kItemCellSize, image.height)) << name;
    }
}

// A landform picture fills one map cell, the cell its set-up cuts.
TEST(CommonTextures, LandformPicturesFillOneMapCell) {
    for (const std::string& name : landformPictureNames()) {
        BmfontGen::RgbaImage image;
        ASSERT_TRUE(makeTexture(name, image)) << name;
        EXPECT_EQ(image.width, kLandformCellSize) << name;
        EXPECT_EQ(image.height, kLandformCellSize) << name;
        EXPECT_TRUE(hasInk(image, 0, 0, image.width, image.height)) << name;
    }
}

// The header the game's decoder recognises a TGA file by, and the pixels in BGRA order from the
// top row down.
TEST(CommonTextures, TgaFilesAreUncompressedTrueColourFromTheTopRow) {
    BmfontGen::RgbaImage image;
    image.width = 300;
    image.height = 2;
    image.pixels.assign(size_t{300} * 2 * 4, 0);
    const uint8_t first[4] = {10, 20, 30, 40};
    std::copy(first, first + 4, image.pixels.begin());
    const std::vector<uint8_t> bytes = encodeTga(image);
    ASSERT_EQ(bytes.size(), 18u + 300u * 2u * 4u);
    EXPECT_EQ(bytes[1], 0u) << "no colour map";
    EXPECT_EQ(bytes[2], 2u) << "uncompressed true colour";
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), 300);
    EXPECT_EQ(bytes[14] | (bytes[15] << 8), 2);
    EXPECT_EQ(bytes[16], 32u);
    EXPECT_EQ(bytes[17], 0x28u) << "eight alpha bits, top row first";
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 22)),
              (std::vector<uint8_t>{30, 20, 10, 40}));
}

// The notice runs frames 0 to 15 and then rests on frame 15: every frame is a whole window,
// the first fifteen differ from the one at rest.
TEST(CommonTextures, ThePopupWindowHasSixteenFramesEndingAtRest) {
    const BmfontGen::RgbaImage popup = makePopupWindow();
    auto row = [&](uint32_t frame) {
        const size_t rowBytes = size_t{popup.width} * 64 * 4;
        return std::string(reinterpret_cast<const char*>(popup.pixels.data()) + frame * rowBytes, rowBytes);
    };
    const std::string rest = row(15);
    for (uint32_t frame = 0; frame < 16; ++frame) {
        EXPECT_EQ(alphaAt(popup, 200, frame * 64 + 32), 255u) << "the window's body, frame " << frame;
        EXPECT_EQ(alphaAt(popup, 0, frame * 64), 0u) << "a rounded corner, frame " << frame;
        if (frame > 0 && frame < 15) {
            EXPECT_TRUE(row(frame) != rest) << "the gleam crosses frame " << frame;
        }
    }
}

// The suggestion screen cuts sixteen 256 x 32 cells, four to a row, from y 766 of the title
// sheet: each cell holds the bar, and no two cells are the same picture.
TEST(CommonTextures, TheTitleSheetsStripHasSixteenDifferentCells) {
    BmfontGen::RgbaImage sheet;
    ASSERT_TRUE(makeMenuPicture("title", sheet));
    auto cell = [&](uint32_t frame) {
        const uint32_t left = (frame % 4) * kStripCellWidth;
        const uint32_t top = kStripTop + (frame / 4) * kStripCellHeight;
        std::string bytes;
        for (uint32_t y = top; y < top + kStripCellHeight; ++y) {
            const size_t start = (static_cast<size_t>(y) * sheet.width + left) * 4;
            bytes.append(reinterpret_cast<const char*>(sheet.pixels.data()) + start,
                         size_t{kStripCellWidth} * 4);
        }
        return bytes;
    };
    std::set<std::string> cells;
    for (uint32_t frame = 0; frame < 16; ++frame) {
        const uint32_t left = (frame % 4) * kStripCellWidth;
        const uint32_t top = kStripTop + (frame / 4) * kStripCellHeight;
        EXPECT_TRUE(hasInk(sheet, left, top, left + kStripCellWidth, top + kStripCellHeight)) << frame;
        cells.insert(cell(frame));
    }
    EXPECT_EQ(cells.size(), 16u);
    EXPECT_TRUE(hasInk(sheet, 0, 0, 800, 600)) << "the title screen's picture";
    EXPECT_FALSE(hasInk(sheet, 800, 0, 1024, kStripTop)) << "beside the picture the sheet is clear";
    EXPECT_FALSE(hasInk(sheet, 0, 600, 1024, kStripTop)) << "between the picture and the strip too";
}

// The prologue's window shows the night moor's hills through its glass (x 500 to 700); the frame
// around the glass and the wall beside it stay as they are where the hills once ran 20 pixels past
// the glass on each side. The hills are the picture's only green (green above red and blue):
// the frame and the wall are brown, the sky blue.
TEST(CommonTextures, ThePrologueWindowsHillsStayBehindTheGlass) {
    BmfontGen::RgbaImage picture;
    ASSERT_TRUE(makeMenuPicture("prologue", picture));
    auto hill = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = picture.pixels.data() + (static_cast<size_t>(y) * picture.width + x) * 4;
        return p[1] > p[0] && p[1] > p[2];
    };
    EXPECT_TRUE(hill(550, 235)) << "the hills behind the glass";
    EXPECT_TRUE(hill(650, 235)) << "the hills behind the glass";
    int hillPixels = 0;
    std::string first;
    for (uint32_t y = 180; y < 245; ++y) {
        // The glass's soft edge takes the pixel on either side of it.
        for (const auto& [x0, x1] : {std::pair{476u, 499u}, std::pair{702u, 724u}}) {
            for (uint32_t x = x0; x < x1; ++x) {
                if (hill(x, y) && hillPixels++ == 0) {
                    first = std::to_string(x) + ", " + std::to_string(y);
                }
            }
        }
    }
    EXPECT_EQ(hillPixels, 0) << "the hills on the frame or the wall, first at " << first;
}

} // namespace
} // namespace Tavrin::Tools::TextureGen
