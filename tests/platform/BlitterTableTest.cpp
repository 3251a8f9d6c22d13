#include "platform/graphics/Blitters.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace Tavrin::Platform {

// Test lists name a table by its name, not its address.
void PrintTo(const BlitterTable* table, std::ostream* out) {
    *out << table->name;
}

namespace {

constexpr CanvasBlend kModes[] = {CanvasBlend::None, CanvasBlend::Blend, CanvasBlend::Add,
                                  CanvasBlend::Modulate, CanvasBlend::Multiply};

// Texels whose alpha comes in runs of 0 and 255 as well as in between, so the vector loops'
// shortcuts for wholly transparent and wholly opaque registers are taken too.
std::vector<uint32_t> texels(std::mt19937& random, size_t count) {
    std::vector<uint32_t> out(count);
    uint32_t runAlpha = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i % 8 == 0) {
            const uint32_t kind = random() % 4;
            runAlpha = kind == 0 ? 0u : kind == 1 ? 255u : 256u; // 256: each texel its own
        }
        const uint32_t alpha = runAlpha == 256u ? random() % 256 : runAlpha;
        out[i] = (alpha << 24) | (random() & 0xFFFFFFu);
    }
    return out;
}

std::vector<const BlitterTable*> vectorTables() {
    std::vector<const BlitterTable*> tables{&sse2Blitters()};
    if (avx2Blitters()) {
        tables.push_back(avx2Blitters());
    }
    return tables;
}

class VectorTable : public ::testing::TestWithParam<const BlitterTable*> {};

TEST_P(VectorTable, BlendRowsMatchTheReferenceInEveryModeAndWidth) {
    const BlitterTable& table = *GetParam();
    const BlitterTable& reference = scalarBlitters();
    std::mt19937 random(7);
    const BlitModulation mods[] = {
        {}, {255, 255, 255, 128}, {200, 17, 255, 255}, {91, 255, 3, 77}, {0, 0, 0, 0}};
    for (CanvasBlend mode : kModes) {
        for (const BlitModulation& mod : mods) {
            for (int width = 0; width <= 70; ++width) {
                // Rows start at every alignment.
                const int offset = width % 4;
                const std::vector<uint32_t> src = texels(random, static_cast<size_t>(width + offset));
                std::vector<uint32_t> expected = texels(random, static_cast<size_t>(width + offset));
                std::vector<uint32_t> actual = expected;
                reference.blendRow[static_cast<int>(mode)](expected.data() + offset, src.data() + offset,
                                                           width, mod);
                table.blendRow[static_cast<int>(mode)](actual.data() + offset, src.data() + offset, width,
                                                       mod);
                ASSERT_EQ(actual, expected)
                    << "mode " << static_cast<int>(mode) << ", width " << width << ", mod " << int{mod.r}
                    << "," << int{mod.g} << "," << int{mod.b} << "," << int{mod.a};
            }
        }
    }
}

// A rectangle is its rows drawn one by one, going down or up through both pictures.
TEST_P(VectorTable, BlendRectsAreTheirRowsDrawnByTheReference) {
    const BlitterTable& table = *GetParam();
    const BlitterTable& reference = scalarBlitters();
    std::mt19937 random(3);
    constexpr int kPitch = 40, kRows = 6;
    const BlitModulation mods[] = {{}, {91, 255, 3, 77}};
    for (CanvasBlend mode : kModes) {
        for (const BlitModulation& mod : mods) {
            for (int width : {1, 7, 13, 32}) {
                for (int direction : {1, -1}) {
                    const std::vector<uint32_t> src = texels(random, kPitch * kRows);
                    std::vector<uint32_t> expected = texels(random, kPitch * kRows);
                    std::vector<uint32_t> actual = expected;
                    // The source is read from its last row up when the direction is -1.
                    const size_t firstRow = direction > 0 ? 0 : kRows - 1;
                    for (int y = 0; y < kRows; ++y) {
                        const size_t from = firstRow + static_cast<size_t>(direction * y);
                        reference.blendRow[static_cast<int>(mode)](
                            expected.data() + y * kPitch + 3, src.data() + from * kPitch + 5, width, mod);
                    }
                    table.blendRect[static_cast<int>(mode)](actual.data() + 3, kPitch,
                                                            src.data() + firstRow * kPitch + 5,
                                                            direction * kPitch, width, kRows, mod);
                    ASSERT_EQ(actual, expected) << "mode " << static_cast<int>(mode) << ", width " << width
                                                << ", direction " << direction << ", mod a " << int{mod.a};
                }
            }
        }
    }
}

TEST_P(VectorTable, ColourRowsMatchTheReference) {
    const BlitterTable& table = *GetParam();
    std::mt19937 random(5);
    for (int width = 0; width <= 40; ++width) {
        const uint32_t colours[] = {0x00FFFFFFu, 0xFF123456u, static_cast<uint32_t>(random())};
        for (uint32_t colour : colours) {
            std::vector<uint32_t> expected = texels(random, static_cast<size_t>(width));
            std::vector<uint32_t> actual = expected;
            scalarBlitters().blendColourRow(expected.data(), width, colour);
            table.blendColourRow(actual.data(), width, colour);
            ASSERT_EQ(actual, expected) << "width " << width << ", colour " << std::hex << colour;
        }
    }
}

TEST_P(VectorTable, GatherAndLinearRowsMatchTheReference) {
    const BlitterTable& table = *GetParam();
    const BlitterTable& reference = scalarBlitters();
    std::mt19937 random(11);
    const std::vector<uint32_t> row0 = texels(random, 40), row1 = texels(random, 40);
    for (int width = 0; width <= 45; ++width) {
        std::vector<int32_t> columns(static_cast<size_t>(width));
        std::vector<LinearTap> taps(static_cast<size_t>(width));
        for (int i = 0; i < width; ++i) {
            columns[static_cast<size_t>(i)] = static_cast<int32_t>(random() % 40);
            LinearTap& tap = taps[static_cast<size_t>(i)];
            tap.i0 = static_cast<int>(random() % 40);
            tap.i1 = std::min(tap.i0 + 1, 39);
            tap.weight = static_cast<float>(random() % 1000) / 1000.0f;
        }
        std::vector<uint32_t> expected(static_cast<size_t>(width)), actual(static_cast<size_t>(width));
        reference.gatherRow(expected.data(), row0.data(), columns.data(), width);
        table.gatherRow(actual.data(), row0.data(), columns.data(), width);
        ASSERT_EQ(actual, expected) << "gather, width " << width;
        const float rowWeight = static_cast<float>(width) / 45.0f;
        reference.linearRow(expected.data(), row0.data(), row1.data(), rowWeight, taps.data(), width);
        table.linearRow(actual.data(), row0.data(), row1.data(), rowWeight, taps.data(), width);
        ASSERT_EQ(actual, expected) << "linear, width " << width;
    }
}

// Whole draws through two canvases, one on the reference loops: stretched, mirrored, rotated
// and filtered draws hanging over every edge of the target, in every mode.
TEST_P(VectorTable, WholeDrawsMatchTheReferenceAtTheTargetsEdges) {
    auto reference = Canvas::create(scalarBlitters());
    auto vector = Canvas::create(*GetParam());
    std::mt19937 random(13);
    constexpr int kSide = 37; // odd, so no row is a whole number of registers
    Canvas* canvases[] = {reference.get(), vector.get()};
    CanvasTexture* targets[2];
    CanvasTexture* sources[2];
    const std::vector<uint32_t> background = texels(random, kSide * kSide);
    const std::vector<uint32_t> picture = texels(random, 23 * 19);
    for (int i = 0; i < 2; ++i) {
        targets[i] = canvases[i]->createTexture(kSide, kSide, CanvasTextureKind::Target);
        sources[i] = canvases[i]->createTexture(23, 19, CanvasTextureKind::Streaming);
        ASSERT_TRUE(canvases[i]->upload(sources[i], picture.data(), 23 * 4, false));
        ASSERT_TRUE(canvases[i]->upload(targets[i], background.data(), kSide * 4, false));
        ASSERT_TRUE(canvases[i]->setTarget(targets[i]));
    }
    auto between = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (int draw = 0; draw < 400; ++draw) {
        CanvasCopy c;
        c.srcX = static_cast<int>(random() % 23);
        c.srcY = static_cast<int>(random() % 19);
        c.srcW = 1 + static_cast<int>(random() % static_cast<unsigned>(23 - c.srcX));
        c.srcH = 1 + static_cast<int>(random() % static_cast<unsigned>(19 - c.srcY));
        c.dst = {between(-20, kSide), between(-20, kSide), between(1, 45), between(1, 45)};
        c.angleDegrees = draw % 3 == 0 ? static_cast<double>(between(-360, 360)) : 0.0;
        c.flipHorizontal = random() % 3 == 0;
        c.flipVertical = random() % 3 == 0;
        c.modR = static_cast<uint8_t>(random() % 2 ? 255 : random());
        c.modA = static_cast<uint8_t>(random() % 2 ? 255 : random());
        c.blend = kModes[draw % 5];
        c.linearFilter = random() % 3 == 0;
        const bool drawn = reference->copy(sources[0], c);
        ASSERT_EQ(vector->copy(sources[1], c), drawn);
        const uint32_t fill = static_cast<uint32_t>(random());
        const CanvasRect rect{between(-5, kSide), between(-5, kSide), between(1, 20), between(1, 20)};
        reference->fill(rect, fill, kModes[(draw + 2) % 5]);
        vector->fill(rect, fill, kModes[(draw + 2) % 5]);
    }
    std::vector<uint32_t> expected, actual;
    ASSERT_TRUE(reference->readPixels(targets[0], expected));
    ASSERT_TRUE(vector->readPixels(targets[1], actual));
    EXPECT_EQ(actual, expected);
    for (int i = 0; i < 2; ++i) {
        canvases[i]->destroyTexture(sources[i]);
        canvases[i]->destroyTexture(targets[i]);
    }
}

// The estimate of drawing a part of a frame again, over lists of every length up to a few
// registers and parts that meet none, some or all of the draws.
TEST_P(VectorTable, RedrawCostsMatchTheReference) {
    const BlitterTable& table = *GetParam();
    std::mt19937 random(29);
    auto edge = [&](int limit) { return static_cast<int32_t>(random() % static_cast<unsigned>(limit + 1)); };
    for (size_t count = 0; count <= 40; ++count) {
        std::vector<int32_t> x0(count), y0(count), x1(count), y1(count);
        for (size_t i = 0; i < count; ++i) {
            x0[i] = edge(800), x1[i] = x0[i] + edge(800 - x0[i]);
            y0[i] = edge(600), y1[i] = y0[i] + edge(600 - y0[i]);
        }
        const EdgeLists draws{x0.data(), y0.data(), x1.data(), y1.data(), count};
        for (int part = 0; part < 20; ++part) {
            const int px0 = edge(800), px1 = px0 + edge(800 - px0);
            const int py0 = edge(600), py1 = py0 + edge(600 - py0);
            ASSERT_EQ(table.redrawCost(draws, px0, py0, px1, py1),
                      scalarBlitters().redrawCost(draws, px0, py0, px1, py1))
                << count << " draws, part " << px0 << "," << py0 << " to " << px1 << "," << py1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, VectorTable, ::testing::ValuesIn(vectorTables()),
                         [](const ::testing::TestParamInfo<const BlitterTable*>& info) {
                             return std::string(info.param->name);
                         });

// The reference's estimate, worked by hand: a draw that meets the part costs its set-up and
// the rows it has there, each row its own cost and its pixels; one that misses it, or only
// touches its edge, the pass over it.
TEST(BlitterReference, RedrawCostCountsSetUpRowsAndPixelsOfTheDrawsMet) {
    const int32_t x0[] = {0, 30, 40, 10}, y0[] = {0, 0, 0, 20};
    const int32_t x1[] = {20, 40, 50, 15}, y1[] = {10, 10, 10, 30};
    const EdgeLists draws{x0, y0, x1, y1, 4};
    // The part [10, 40) x [5, 25): the first draw meets it in 10 x 5, the second in 10 x 5, the
    // third only touches its right edge, the fourth meets it in 5 x 5.
    EXPECT_EQ(scalarBlitters().redrawCost(draws, 10, 5, 40, 25),
              (160 + 5 * (12 + 10)) + (160 + 5 * (12 + 10)) + 3 + (160 + 5 * (12 + 5)));
    EXPECT_EQ(scalarBlitters().redrawCost(draws, 0, 0, 0, 0), 4 * 3);
}

// The reference's whole-number rules, pinned by hand-worked pixels.
TEST(BlitterReference, EachModeRoundsAsDocumented) {
    struct Case {
        const char* what;
        CanvasBlend mode;
        uint32_t dst, src;
        BlitModulation mod;
        uint32_t expected;
    } cases[] = {
        // 255 * 128 / 255 + 255 * 127 / 255 = 128 + 127: white over white stays white.
        {"blend white over white", CanvasBlend::Blend, 0xFFFFFFFFu, 0x80FFFFFFu, {}, 0xFFFFFFFFu},
        // 200 * 100 / 255 = 78; 50 * 155 / 255 = 30; alpha 100 + 128 * 155 / 255 = 177.
        {"blend cuts each product", CanvasBlend::Blend, 0x80323232u, 0x64C8C8C8u, {}, 0xB16C6C6Cu},
        // The colour is modulated first (200 * 128 / 255 = 100), then premultiplied.
        {"modulated add", CanvasBlend::Add, 0x10F00A00u, 0xFFC8C8C8u, {128, 255, 0, 255}, 0x10FFD200u},
        {"modulate keeps alpha", CanvasBlend::Modulate, 0x40808080u, 0x00FF8000u, {}, 0x40804000u},
        // (0 * 200 + 200 * 255) / 255: a transparent texel leaves the target as it was.
        {"multiply by nothing", CanvasBlend::Multiply, 0x20C8C8C8u, 0x00000000u, {}, 0x20C8C8C8u},
        {"none copies the modulated texel",
         CanvasBlend::None,
         0xFFFFFFFFu,
         0xFF6496C8u,
         {255, 255, 255, 51},
         0x336496C8u},
    };
    for (const Case& c : cases) {
        uint32_t pixel = c.dst;
        scalarBlitters().blendRow[static_cast<int>(c.mode)](&pixel, &c.src, 1, c.mod);
        EXPECT_EQ(pixel, c.expected) << c.what;
    }
}

} // namespace
} // namespace Tavrin::Platform
