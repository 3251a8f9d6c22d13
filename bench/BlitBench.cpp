// The software canvas's pixel paths one at a time, each as a frame's worth of draws onto an
// 800 x 600 screen, and the blend row loop of every blitter table on its own.
#include "platform/graphics/Blitters.h"
#include "platform/graphics/Canvas.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace Tavrin::Platform;

namespace {

// 25 tiles of 32 pixels span the 800 exactly, while 19 rows come to 608, so the last row of a
// floor layer hangs 8 pixels over the bottom edge.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTile = 32;

// Owns the canvas and its screen texture for one benchmark run. Textures from picture() are not
// tracked here, so each caller destroys its own while the Screen still exists.
struct Screen {
    std::unique_ptr<Canvas> canvas = Canvas::create();
    CanvasTexture* target = nullptr;

    Screen() {
        // A failed Canvas::create() gives a null target, and the test below then stops at !target
        // before it reaches canvas->setTarget.
        target = canvas ? canvas->createTexture(kWidth, kHeight, CanvasTextureKind::Screen) : nullptr;
        if (!target || !canvas->setTarget(target)) {
            std::abort();
        }
        // Cleared once only: later iterations draw over what earlier ones left on the screen.
        canvas->clear(0xFF203040u);
    }
    // The body runs before the members are destroyed, so the canvas is still alive to take its
    // texture back.
    ~Screen() { canvas->destroyTexture(target); }

    CanvasTexture* picture(int width, int height, bool opaque) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Translucent alpha runs from 40 to 239, so no texel is fully clear or fully
                // solid. At x = 31, y = 31 it is 40 + 372 % 200 = 212.
                const uint32_t alpha = opaque ? 255u : static_cast<uint32_t>(40 + (x * 7 + y * 5) % 200);
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    (alpha << 24) | static_cast<uint32_t>((x * 8) % 256 << 16 | (y * 8) % 256 << 8 | 0x60);
            }
        }
        CanvasTexture* texture = canvas->createTexture(width, height, CanvasTextureKind::Streaming);
        // The pitch is in bytes, four per pixel. The opaque flag has to agree with the alpha
        // written above.
        if (!texture || !canvas->upload(texture, pixels.data(), width * 4, opaque)) {
            std::abort();
        }
        return texture;
    }
};

// The source is a kTile square whatever the size, so size alone sets the scale, and it is also the
// grid step: tileAt(3, 1, 48) lands at (144, 48), stretched 1.5 times.
CanvasCopy tileAt(int column, int row, int size) {
    CanvasCopy copy;
    copy.srcW = copy.srcH = kTile;
    copy.dst = {static_cast<float>(column * size), static_cast<float>(row * size), static_cast<float>(size),
                static_cast<float>(size)};
    return copy;
}

// A floor layer: 25 x 19 tiles, 1:1.
void tiles(benchmark::State& state, bool opaque, bool modulated) {
    Screen screen;
    CanvasTexture* tile = screen.picture(kTile, kTile, opaque);
    for (auto _ : state) {
        for (int row = 0; row < 19; ++row) {
            for (int column = 0; column < 25; ++column) {
                CanvasCopy copy = tileAt(column, row, kTile);
                if (modulated) {
                    copy.modR = 200;
                    copy.modG = 160;
                    copy.modA = 180;
                }
                screen.canvas->copy(tile, copy);
            }
        }
        // Flushing inside the loop puts the work it completes into the measured time of the same
        // iteration.
        screen.canvas->flush();
    }
    state.SetItemsProcessed(state.iterations() * 25 * 19);
    screen.canvas->destroyTexture(tile);
}

void BM_OpaqueTiles(benchmark::State& state) {
    tiles(state, true, false);
}
void BM_AlphaTiles(benchmark::State& state) {
    tiles(state, false, false);
}
void BM_ModulatedTiles(benchmark::State& state) {
    // Uses the same translucent tile as BM_AlphaTiles, so the two differ only in the modulation.
    tiles(state, false, true);
}

// 100 sprites stretched 1.5 times, nearest texel.
void BM_NearestStretch(benchmark::State& state) {
    Screen screen;
    CanvasTexture* sprite = screen.picture(kTile, kTile, false);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            // Sixteen columns of 48 pixels take 768 of the 800, and the last sprite, i = 99, sits
            // at (144, 288), so nothing is clipped or overlaps.
            screen.canvas->copy(sprite, tileAt(i % 16, i / 16, 48));
        }
        screen.canvas->flush();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    screen.canvas->destroyTexture(sprite);
}

// 10 small regions of a 2048 x 2048 page stretched twice with the linear filter.
void BM_LinearStretchFromLargePage(benchmark::State& state) {
    Screen screen;
    CanvasTexture* page = screen.picture(2048, 2048, false);
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            CanvasCopy copy = tileAt(i, 2, 64);
            // The last region starts at (900, 450), well inside the page. Any cost that followed
            // the page's size rather than the region's would show up here.
            copy.srcX = i * 100;
            copy.srcY = i * 50;
            copy.linearFilter = true;
            screen.canvas->copy(page, copy);
        }
        screen.canvas->flush();
    }
    state.SetItemsProcessed(state.iterations() * 10);
    screen.canvas->destroyTexture(page);
}

// 100 rotated 64 x 64 draws.
void BM_Rotation(benchmark::State& state) {
    Screen screen;
    CanvasTexture* sprite = screen.picture(64, 64, false);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            CanvasCopy copy;
            copy.srcW = copy.srcH = 64;
            // Rows are 55 pixels apart for 64-pixel sprites, so neighbouring rows overlap.
            copy.dst = {static_cast<float>((i % 10) * 70), static_cast<float>((i / 10) * 55), 64, 64};
            // Angles go from 10 to 336.7 degrees and none is a multiple of 90, so every draw is a
            // true rotation.
            copy.angleDegrees = 10.0 + i * 3.3;
            screen.canvas->copy(sprite, copy);
        }
        screen.canvas->flush();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    screen.canvas->destroyTexture(sprite);
}

// One table's alpha-blend row over 1024 soft-edged texels.
void blendRowOf(benchmark::State& state, const BlitterTable& table) {
    std::vector<uint32_t> src(1024), dst(1024, 0xFF304050u);
    for (size_t i = 0; i < src.size(); ++i) {
        // The multiplier is odd, so its products differ in their low 24 bits and all 1024 texels
        // get distinct colours.
        src[i] =
            static_cast<uint32_t>(40 + i % 200) << 24 | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFF);
    }
    for (auto _ : state) {
        // The table is indexed by the blend mode's value and called without a Canvas. dst is not
        // refilled, so each pass blends over the previous result.
        table.blendRow[static_cast<int>(CanvasBlend::Blend)](dst.data(), src.data(), 1024, BlitModulation{});
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}

void BM_BlendRowScalar(benchmark::State& state) {
    blendRowOf(state, scalarBlitters());
}
void BM_BlendRowSse2(benchmark::State& state) {
    blendRowOf(state, sse2Blitters());
}
void BM_BlendRowAvx2(benchmark::State& state) {
    // This table comes as a pointer that may be null, unlike the other two, so it is tested before
    // being dereferenced.
    if (!avx2Blitters()) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    blendRowOf(state, *avx2Blitters());
}

} // namespace

BENCHMARK(BM_OpaqueTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModulatedTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestStretch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearStretchFromLargePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rotation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlendRowScalar);
BENCHMARK(BM_BlendRowSse2);
BENCHMARK(BM_BlendRowAvx2);
BENCHMARK_MAIN();
