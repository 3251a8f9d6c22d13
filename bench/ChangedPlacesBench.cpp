// A floor at rest whose frame differs from the one before in a few small places close together
// (creatures stirring side by side), drawn again by the software canvas: once where only those
// places are told apart (the places side), once where a translucent veil over the box around
// them changes as well, so that the whole box must be drawn again (the box side). Both frames
// make the same draws over the same pixels; only the parts the canvas draws again differ.
// Drawing the places apart must never cost more than drawing the box.
//
// The frame: three layers of 32 x 32 tiles over the 800 x 600 screen (an opaque floor, walls
// with cut-out alpha, a soft shadow), 60 creatures spread over it, `places` creatures in a
// square cluster whose pictures turn over every frame, the veil (alpha 0, so it shows nothing)
// over the cluster's box, and 120 small glyph-sized copies of a status line. Arguments: the
// places and the gap in pixels between neighbouring creatures of the cluster.
//
// The places stay where they are, as at rest in the game: from the second frame on the canvas
// keeps what it decided for them the frame before instead of weighing them again.
//
// The two run interleaved, each on a canvas of its own: each benchmark iteration is one round
// that draws a block of frames of each, the order swapped every round, each block timed in the
// thread's CPU time, so that other load on the machine counts against neither. The figure to read is each
// pair's `ratio`, the median of the rounds' ratios of places to box per frame: BM_PlacesAgainstBox/N/G <= 1.
// `places_us` and `box_us` are the medians of the rounds' times per frame.
#include "platform/graphics/Canvas.h"

#include "bench/Median.h"
#include "bench/Noise.h"
#include "bench/ThreadClock.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace Tavrin::Platform;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTile = 32;
constexpr int kCreatures = 60;
constexpr int kGlyphs = 120;
constexpr int kClusterX = 260;
constexpr int kClusterY = 180;

struct Floor {
    std::unique_ptr<Canvas> canvas = Canvas::create();
    CanvasTexture* target = nullptr;
    CanvasTexture* floor = nullptr;
    CanvasTexture* wall = nullptr;
    CanvasTexture* shadow = nullptr;
    // Two 32 x 32 pictures side by side: a creature's idle animation.
    CanvasTexture* creature = nullptr;
    CanvasTexture* glyphs = nullptr;
    std::vector<CanvasCopy> spread;

    Floor() {
        target = canvas ? canvas->createTexture(kWidth, kHeight, CanvasTextureKind::Screen) : nullptr;
        if (!target || !canvas->setTarget(target)) {
            std::abort();
        }
        floor =
            picture(kTile, kTile, [](int x, int y) { return 0xFF000000u | uint32_t(x * 6 << 16 | y * 6); });
        wall = picture(kTile, kTile, [](int x, int y) { return (x + y) % 11 < 4 ? 0xFF806040u : 0u; });
        shadow = picture(kTile, kTile, [](int x, int) { return uint32_t(x * 4) << 24; });
        creature = picture(2 * kTile, kTile, [](int x, int y) {
            const int dx = x % kTile - 16 + x / kTile, dy = y - 16;
            return dx * dx + dy * dy < 120 ? 0xFF30A050u + uint32_t(x << 8) : 0u;
        });
        glyphs = picture(64, 16, [](int x, int y) { return (x * 3 + y) % 5 < 2 ? 0xFFFFFFFFu : 0u; });
        Noise noise;
        for (int i = 0; i < kCreatures; ++i) {
            CanvasCopy copy;
            copy.srcW = copy.srcH = kTile;
            copy.dst = {float(noise.next() % (kWidth - kTile)), float(noise.next() % (kHeight - kTile)),
                        kTile, kTile};
            spread.push_back(copy);
        }
    }
    ~Floor() {
        for (CanvasTexture* texture : {floor, wall, shadow, creature, glyphs, target}) {
            canvas->destroyTexture(texture);
        }
    }

    CanvasTexture* picture(int width, int height, auto texel) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
        bool opaque = true;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t value = texel(x, y);
                opaque = opaque && (value >> 24) == 255;
                pixels[static_cast<size_t>(y * width + x)] = value;
            }
        }
        CanvasTexture* texture = canvas->createTexture(width, height, CanvasTextureKind::Streaming);
        if (!texture || !canvas->upload(texture, pixels.data(), width * 4, opaque)) {
            std::abort();
        }
        return texture;
    }

    void layer(CanvasTexture* tile) {
        for (int row = 0; row * kTile < kHeight; ++row) {
            for (int column = 0; column * kTile < kWidth; ++column) {
                CanvasCopy copy;
                copy.srcW = copy.srcH = kTile;
                copy.dst = {float(column * kTile), float(row * kTile), kTile, kTile};
                canvas->copy(tile, copy);
            }
        }
    }

    // One frame; `phase` turns the cluster's pictures over, `veil` is the veil's colour.
    void draw(int places, int gap, int phase, uint32_t veil) {
        canvas->clear(0xFF000000u);
        layer(floor);
        layer(wall);
        layer(shadow);
        for (const CanvasCopy& copy : spread) {
            canvas->copy(creature, copy);
        }
        int side = 1;
        while (side * side < places) {
            ++side;
        }
        for (int i = 0; i < places; ++i) {
            CanvasCopy copy;
            copy.srcX = (phase + i) % 2 * kTile;
            copy.srcW = copy.srcH = kTile;
            copy.dst = {float(kClusterX + i % side * (kTile + gap)),
                        float(kClusterY + i / side * (kTile + gap)), kTile, kTile};
            canvas->copy(creature, copy);
        }
        const int rows = (places + side - 1) / side;
        canvas->fill(
            {kClusterX, kClusterY, float(side * (kTile + gap) - gap), float(rows * (kTile + gap) - gap)},
            veil, CanvasBlend::Blend);
        for (int i = 0; i < kGlyphs; ++i) {
            CanvasCopy glyph;
            glyph.srcX = i % 8 * 8;
            glyph.srcW = 8;
            glyph.srcH = 16;
            glyph.dst = {float(8 + i * 6), float(kHeight - 24), 8, 16};
            canvas->copy(glyphs, glyph);
        }
    }
};

constexpr int kFramesPerBlock = 40;

// One side of a pair: its own floor and canvas, drawn frame after frame.
struct Side {
    Floor floor;
    int places;
    int gap;
    bool box;
    int phase = 0;

    Side(int places, int gap, bool box) : places(places), gap(gap), box(box) {}

    void frame() {
        floor.draw(places, gap, phase, box && phase % 2 ? 0x00FFFFFFu : 0x00000000u);
        // The mark makes the frame's pixels what its draws give.
        floor.canvas->markContent(floor.target);
        ++phase;
    }

    // Microseconds of the thread's CPU time per frame over a block of frames.
    double block() {
        const Tavrin::Bench::ThreadClock::time_point start = Tavrin::Bench::ThreadClock::now();
        for (int i = 0; i < kFramesPerBlock; ++i) {
            frame();
        }
        return (Tavrin::Bench::ThreadClock::now() - start) / 1e3 / kFramesPerBlock;
    }

    // A frame left undrawn would time nothing.
    bool changes() {
        std::vector<uint32_t> before, after;
        floor.canvas->readPixels(floor.target, before);
        frame();
        floor.canvas->readPixels(floor.target, after);
        return before != after;
    }
};

void BM_PlacesAgainstBox(benchmark::State& state) {
    const int places = static_cast<int>(state.range(0));
    const int gap = static_cast<int>(state.range(1));
    Side sides[2] = {{places, gap, false}, {places, gap, true}};
    for (Side& side : sides) {
        side.frame();
        side.frame();
    }
    std::vector<double> ratios, placesUs, boxUs;
    bool placesFirst = true;
    for (auto _ : state) {
        double us[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (turn == 0) == placesFirst ? 0 : 1;
            us[which] = sides[which].block();
        }
        placesFirst = !placesFirst;
        state.SetIterationTime((us[0] + us[1]) * kFramesPerBlock / 1e6);
        ratios.push_back(us[0] / us[1]);
        placesUs.push_back(us[0]);
        boxUs.push_back(us[1]);
    }
    state.counters["ratio"] = Tavrin::Bench::median(ratios);
    state.counters["places_us"] = Tavrin::Bench::median(placesUs);
    state.counters["box_us"] = Tavrin::Bench::median(boxUs);
    if (!sides[0].changes() || !sides[1].changes()) {
        state.SkipWithError("the frames did not change");
    }
}

void clusters(benchmark::internal::Benchmark* b) {
    for (const int places : {2, 4, 9, 16}) {
        for (const int gap : {1, 8, 32}) {
            b->Args({places, gap});
        }
    }
    b->ArgNames({"places", "gap"})->Iterations(25)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PlacesAgainstBox)->Apply(clusters);

} // namespace

BENCHMARK_MAIN();
