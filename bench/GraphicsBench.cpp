/*
 * Times software drawing of 32 x 32 alpha-blended sprites and full-screen fills through the
 * engine's graphics interface. Each benchmark builds its own scene before its timing loop, so
 * device, texture and placement setup stay out of the figures. One benchmark runs a whole frame,
 * with clear, plain and rotated sprites, fills and optionally the present; the others repeat a
 * single kind of draw to show its cost apart. The fixed seed gives the same sprite places in each
 * run.
 */
#include "engine/graphics/TavrinGraphics.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace Tavrin::Graphics;

namespace {

constexpr int kSprites = 2000;
// Taken out of kSprites, not added to it: a frame draws 2000 - 200 = 1800 plain sprites and then
// 200 rotated ones, so this must not exceed kSprites.
constexpr int kRotated = 200;
constexpr int kFills = 10;

struct Scene {
    ITavrinGraphics* graphics = nullptr;
    ITavrinRenderer* renderer = nullptr;
    TvTexturePtr texture;
    std::vector<TvRectangle> places;

    Scene() {
        graphics = createTavrinGraphics(kTavrinGraphicsVersion);
        TvDeviceParameters parameters;
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        // The checks run left to right, so a failed creation or initialization aborts before
        // createRenderer is reached.
        if (!graphics || tvFailed(graphics->initialize(parameters)) ||
            tvFailed(graphics->createRenderer(nullptr, &renderer))) {
            std::abort();
        }
        // A 32 x 32 sprite with a soft alpha edge, so every texel blends.
        std::vector<uint32_t> pixels(32 * 32);
        for (uint32_t y = 0; y < 32; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                // Runs from 64 at the top left to 64 + 62 * 3 = 250 at the bottom right, so it
                // fits its byte and no texel is fully clear or fully opaque.
                const uint32_t alpha = 64 + (x + y) * 3;
                pixels[y * 32 + x] = (alpha << 24) | (x * 8 << 16) | (y * 8 << 8) | 0x80;
            }
        }
        renderer->getTextureManager()->createDynamicTexture(texture.put(), 32, 32);
        texture->update(pixels.data(), 32 * 4, TvTextureFormats::eA8R8G8B8);
        uint32_t seed = 12345;
        for (int i = 0; i < kSprites; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Left edges fall in -8 to 775 and tops in -8 to 575, so some sprites cross the edge
            // of the 800 x 600 back buffer.
            const float x = static_cast<float>((seed >> 8) % 784) - 8.0f;
            const float y = static_cast<float>((seed >> 20) % 584) - 8.0f;
            places.push_back({x, y, x + 32, y + 32});
        }
    }
    ~Scene() {
        // Reset by hand because a member is destroyed only after this body, when the renderer and
        // graphics would already have been released.
        texture.reset();
        renderer->release();
        graphics->release();
    }

    void sprites(int first, int last, bool rotated) {
        ITavrinSprite* sprite = renderer->getSprite();
        for (int i = first; i < last; ++i) {
            if (rotated) {
                // The angle follows the index: 0 to 1.99 for the first 200 sprites, but 18 to
                // 19.99 for the frame's last 200.
                sprite->drawCenterRotationZ(texture.get(), places[static_cast<size_t>(i)], nullptr,
                                            0.01f * static_cast<float>(i));
            } else {
                sprite->draw(texture.get(), places[static_cast<size_t>(i)], nullptr);
            }
            sprite->flush();
        }
    }
    void fills() {
        // Each fill covers the whole back buffer, so one call touches 10 x 480,000 pixels.
        for (int i = 0; i < kFills; ++i) {
            renderer->getSprite()->drawFill({0.1f * static_cast<float>(i), 0.2f, 0.3f, 0.1f},
                                            {0, 0, 800, 600});
        }
    }
};

void BM_Frame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.renderer->beginScene();
        scene.renderer->clear(TvClearFlags::eTarget | TvClearFlags::eStencil, 0xFF000000u, 1.0f, 0);
        scene.renderer->getSprite()->begin();
        scene.sprites(0, kSprites - kRotated, false);
        scene.sprites(kSprites - kRotated, kSprites, true);
        scene.fills();
        scene.renderer->getSprite()->end();
        scene.renderer->endScene();
        // The runs with 1 and 0 differ only in this call, so their difference is the cost of
        // presenting.
        if (state.range(0)) {
            scene.renderer->present();
        }
    }
    // Iteration-invariant rate of kSprites / 1000 per second reads as sprites per millisecond.
    state.counters["sprites_per_ms"] =
        benchmark::Counter(kSprites / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(0)->ArgName("present")->Unit(benchmark::kMillisecond);

void BM_PlainSprites(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.sprites(0, kSprites, false);
    }
    state.counters["sprites_per_ms"] =
        benchmark::Counter(kSprites / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainSprites)->Unit(benchmark::kMillisecond);

// Glyph-sized draws (8 x 8 from the 32 x 32 texture): the fixed cost of one draw call.
void BM_SmallSprites(benchmark::State& state) {
    Scene scene;
    ITavrinSprite* sprite = scene.renderer->getSprite();
    const TvRectangle src{0, 0, 8, 8};
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            const TvRectangle& place = scene.places[static_cast<size_t>(i)];
            // Source and target are both 8 x 8, so nothing is scaled and only 64 texels are drawn,
            // against 1024 for a full sprite.
            sprite->draw(scene.texture.get(), {place.left, place.top, place.left + 8, place.top + 8}, &src);
            sprite->flush();
        }
    }
    state.counters["sprites_per_ms"] =
        benchmark::Counter(kSprites / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SmallSprites)->Unit(benchmark::kMillisecond);

void BM_RotatedSprites(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.sprites(0, kRotated, true);
    }
    // Uses kRotated, as only 200 sprites are drawn per iteration: at 2 ms each, 0.2 / 0.002 s
    // reads as 100 sprites per millisecond.
    state.counters["sprites_per_ms"] =
        benchmark::Counter(kRotated / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RotatedSprites)->Unit(benchmark::kMillisecond);

void BM_FullScreenFills(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.fills();
    }
}
BENCHMARK(BM_FullScreenFills)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
