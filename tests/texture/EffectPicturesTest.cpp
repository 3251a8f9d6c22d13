// The condition effect sheets and the DDS files they are written as.
#include "tools/texture-gen/EffectPictures.h"
#include "platform/graphics/Image.h"
#include "tools/texture-gen/CommonTextures.h"
#include "tools/texture-gen/DdsWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace Tavrin::Tools::TextureGen {
namespace {

// Whether the cell (column, row) of a sheet holds any pixel that is not fully clear.
bool cellHasInk(const BmfontGen::RgbaImage& image, uint32_t cell, uint32_t column, uint32_t row) {
    for (uint32_t y = row * cell; y < (row + 1) * cell; ++y) {
        for (uint32_t x = column * cell; x < (column + 1) * cell; ++x) {
            if (image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3] != 0) {
                return true;
            }
        }
    }
    return false;
}

// The conditions cut the sheets into steps row by row and play only the first `frames`: each
// of those cells shows something, the cells after them nothing.
TEST(EffectPictures, EveryPlayedCellIsDrawnAndTheCellsAfterTheLastStayClear) {
    ASSERT_EQ(effectSheetLayouts().size(), 2u);
    for (const EffectSheetLayout& layout : effectSheetLayouts()) {
        BmfontGen::RgbaImage image;
        ASSERT_TRUE(makeTexture(layout.name, image)) << layout.name;
        ASSERT_EQ(image.width, 1024u) << layout.name;
        ASSERT_EQ(image.height, 1024u) << layout.name;
        const uint32_t columns = layout.size / layout.cell;
        for (uint32_t index = 0; index < columns * columns; ++index) {
            EXPECT_EQ(cellHasInk(image, layout.cell, index % columns, index / columns), index < layout.frames)
                << layout.name << " cell " << index;
        }
    }
    EXPECT_EQ(effectSheetLayouts()[0].frames, 52u);
    EXPECT_EQ(effectSheetLayouts()[1].frames, 60u);
}

TEST(DdsWriter, TheGamesDecoderReadsBackEveryPixelWithItsAlpha) {
    BmfontGen::RgbaImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {255, 0,  0,  255, 0,   255, 0,  128, 0, 0, 255, 0,
                    10,  20, 30, 40,  200, 100, 50, 255, 1, 2, 3,   4};
    const std::vector<uint8_t> bytes = encodeDds(image);
    ASSERT_EQ(bytes.size(), 128u + 3u * 2u * 4u);
    EXPECT_EQ(Platform::sniffImageFormat(bytes.data(), bytes.size()), Platform::ImageFormat::Dds);
    Platform::Image decoded;
    std::string error;
    ASSERT_TRUE(Platform::decodeDds(bytes.data(), bytes.size(), decoded, &error)) << error;
    ASSERT_EQ(decoded.width, 3);
    ASSERT_EQ(decoded.height, 2);
    const std::vector<uint32_t> expected = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu,
                                            0x280A141Eu, 0xFFC86432u, 0x04010203u};
    EXPECT_EQ(decoded.argb, expected) << "rows top to bottom, 0xAARRGGBB";
}

} // namespace
} // namespace Tavrin::Tools::TextureGen
