// One frame as busy as a dungeon floor gets, drawn the way the game's frame loop draws it:
// the scene layers queue their drawing in the render queue, which is sorted and run inside
// one sprite batch, and the frame is presented. Everything runs on the calling thread.
//
//   three layers of 32 x 32 tiles over the whole screen (an opaque floor, walls with cut-out
//   alpha and a soft shadow layer; 25 x 19 of them, 26 x 20 when the camera stands between
//   cells), 100 alpha-blended actor sprites, 10 rotated and 10 scaled effects, 2 translucent
//   panels and 20 lines of text, then present.
//
// Every timed frame differs from the one before as a busy floor's frames do while the player
// walks: the camera is a step further along the map (which the tiles and actors follow), each
// actor shows its animation's next picture and the effects turn on; the panels and the text
// stay. The canvas leaves a frame that repeats the last one undrawn, so a benchmark of one
// frame drawn again would time nothing: after each timed frame, outside the timing, the
// presented picture is compared with the one before. `frames_kept` counts the timed frames
// whose picture did not change (any makes the run an error), `changed_share` is the smallest
// share of pixels that changed from one frame to the next: a frame drawn again only in part
// would show there.
//
// The figure to read is the median of the repetitions, in milliseconds per frame.
//
// BM_RestingFloorFrame is the same floor at rest, as the game's floors are most of the time:
// the camera and the effects stay, and only a few actors (kStirring) show their animation's next
// picture each frame; every frame is presented to a window that shows frames, as the game on a
// display does. It is timed in the thread's CPU time, frame by frame (the comparison between
// frames is left out), so that other load on the machine counts less.
#include "engine/font/Font.h"
#include "engine/font/FontRenderer.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/TavrinGraphics.h"
#include "platform/FrameMailbox.h"

#include "bench/Median.h"
#include "bench/Noise.h"
#include "bench/ThreadClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Tavrin;
using namespace Tavrin::Graphics;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTile = 32;
constexpr int kActors = 100;
constexpr int kEffects = 10;
constexpr int kTextLines = 20;
// The map the camera walks over, in cells; it wraps round at its edges.
constexpr int kMapColumns = 64;
constexpr int kMapRows = 48;
// How far the camera goes each frame, in pixels.
constexpr int kStepX = 4;
constexpr int kStepY = 2;
// The pictures of an actor's animation, one after another on its sheet.
constexpr uint32_t kAnimationFrames = 4;
// The actors that stir on a floor at rest.
constexpr int kStirring = 4;

enum class Motion { Walking, Resting };

// Creates a dynamic texture filled by `texel(x, y)`; opaque textures are uploaded as such.
TvTexturePtr makeTexture(ITavrinRenderer* renderer, int width, int height, bool opaque, auto texel) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y * width + x)] = texel(x, y);
        }
    }
    TvTexturePtr texture;
    if (tvFailed(renderer->getTextureManager()->createDynamicTexture(
            texture.put(), static_cast<uint32_t>(width), static_cast<uint32_t>(height))) ||
        tvFailed(texture->update(pixels.data(), width * 4,
                                 opaque ? TvTextureFormats::eX8R8G8B8 : TvTextureFormats::eA8R8G8B8))) {
        std::abort();
    }
    return texture;
}

// A 16-pixel font of printable ASCII on one 256 x 256 page: each glyph a 10 x 14 block with
// soft alpha, enough to cost what real glyphs cost.
class BenchFont : public FontLib::TvFont {
public:
    explicit BenchFont(ITavrinRenderer* renderer) {
        setSize(16);
        setLineHeight(20);
        resizePages(1);
        setPage(0, makeTexture(renderer, 256, 256, false, [](int x, int y) {
                    const uint32_t cx = static_cast<uint32_t>(x % 16), cy = static_cast<uint32_t>(y % 16);
                    const bool ink = cx >= 2 && cx < 12 && cy >= 1 && cy < 15 && ((cx + cy) % 3) != 0;
                    return ink ? 0xFFFFFFFFu : ((cx + cy) % 4 == 0 ? 0x60FFFFFFu : 0u);
                }));
        for (uint32_t c = 0x21; c < 0x7F; ++c) {
            const float x = static_cast<float>(((c - 0x20) % 16) * 16);
            const float y = static_cast<float>(((c - 0x20) / 16) * 16);
            setChar(c, std::make_shared<FontLib::TvCharDesc>(
                           FontLib::TvCharDesc{x, y, x + 14.0f, y + 16.0f, 0.0f, 2.0f, 10.0f, 0}));
        }
    }
    ~BenchFont() override { clear(); }
    int32_t load(const std::u16string&) override { return FontLib::kFontResultOk; }
};

struct Placed {
    TvRectangle dst;
    TvRectangle src;
};

class BusyFloor {
public:
    explicit BusyFloor(Motion motion = Motion::Walking) : m_motion(motion) {
        m_graphics = createTavrinGraphics(kTavrinGraphicsVersion);
        TvDeviceParameters parameters;
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        if (!m_graphics || tvFailed(m_graphics->initialize(parameters)) ||
            tvFailed(m_graphics->createRenderer(nullptr, &m_renderer))) {
            std::abort();
        }
        // Tile sheets of 8 x 8 tiles.
        m_floor = makeTexture(m_renderer, 256, 256, true, [](int x, int y) {
            return 0xFF000000u | static_cast<uint32_t>((x * 5) & 0xFF) << 16 |
                   static_cast<uint32_t>((y * 3) & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
        });
        m_walls = makeTexture(m_renderer, 256, 256, false, [](int x, int y) {
            const bool solid = (x % kTile) < 24 || (y % kTile) > 20;
            return solid ? 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) : 0u;
        });
        m_shadows = makeTexture(m_renderer, 256, 256, false, [](int x, int y) {
            return static_cast<uint32_t>(((x % kTile) + (y % kTile)) * 2) << 24;
        });
        m_actors = makeTexture(m_renderer, 256, 256, false, [](int x, int y) {
            const int dx = x % kTile - 16, dy = y % kTile - 16;
            const int d2 = dx * dx + dy * dy;
            const uint32_t alpha = d2 < 144 ? 255u : (d2 < 256 ? static_cast<uint32_t>(256 - d2) * 2 : 0u);
            return alpha << 24 | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8 | 0x40u;
        });
        m_effect = makeTexture(m_renderer, 64, 64, false, [](int x, int y) {
            const int dx = x - 32, dy = y - 32;
            const int d2 = dx * dx + dy * dy;
            return (d2 < 1024 ? static_cast<uint32_t>(255 - d2 / 4) : 0u) << 24 | 0x00FFC040u;
        });
        m_font = std::make_shared<BenchFont>(m_renderer);
        m_text = std::make_unique<FontLib::TvFontRenderer>(m_renderer, m_font);
        place();
    }

    ~BusyFloor() {
        m_text.reset();
        m_font.reset();
        m_floor.reset();
        m_walls.reset();
        m_shadows.reset();
        m_actors.reset();
        m_effect.reset();
        m_renderer->release();
        m_graphics->release();
    }

    // Frame `number` as the game's frame loop draws it.
    void frame(uint32_t number) {
        m_number = number;
        m_queue.clear();
        queueDrawing();
        m_queue.sort();
        m_renderer->clear(TvClearFlags::eTarget | TvClearFlags::eStencil, 0xFF000000u, 1.0f, 0);
        if (tvFailed(m_renderer->beginScene())) {
            std::abort();
        }
        ITavrinSprite* sprite = m_renderer->getSprite();
        sprite->begin();
        m_queue.execute();
        sprite->end();
        m_renderer->endScene();
        m_renderer->present();
    }

    // The presented picture (the back buffer, where a present leaves it).
    bool read(Tavrin::Platform::Frame& picture) { return m_renderer->readBackBuffer(picture); }

private:
    static TvRectangle tileSource(uint32_t index) {
        const float x = static_cast<float>((index % 8) * kTile),
                    y = static_cast<float>((index / 8 % 8) * kTile);
        return {x, y, x + kTile, y + kTile};
    }

    void place() {
        Noise noise;
        for (int layer = 0; layer < 3; ++layer) {
            for (int cell = 0; cell < kMapColumns * kMapRows; ++cell) {
                m_cells[layer].push_back(noise.next() % 64);
            }
        }
        for (int i = 0; i < kActors; ++i) {
            const float x = static_cast<float>(noise.next() % (kWidth - kTile));
            const float y = static_cast<float>(noise.next() % (kHeight - kTile));
            m_actorPlaces.push_back({{x, y, x + kTile, y + kTile}, tileSource(noise.next())});
        }
        for (int i = 0; i < kEffects; ++i) {
            const float x = static_cast<float>(noise.next() % (kWidth - 128));
            const float y = static_cast<float>(noise.next() % (kHeight - 128));
            m_effectPlaces.push_back({{x, y, x + 64, y + 64}, {0, 0, 64, 64}});
        }
        const std::u16string line = u"Level 3: the gloom-rat bites you for 7 damage! (HP 41/60)";
        for (int i = 0; i < kTextLines; ++i) {
            // The message log at the bottom, a status panel of short lines at the right.
            m_lines.push_back(i < 9 ? line.substr(static_cast<size_t>(i % 7))
                                    : line.substr(static_cast<size_t>(i % 7), 20));
        }
    }

    // The scene layers queue their drawing, highest priority (drawn first, underneath) first.
    void queueDrawing() {
        ITavrinSprite* sprite = m_renderer->getSprite();
        const ITavrinTexture* layers[3] = {m_floor.get(), m_walls.get(), m_shadows.get()};
        // At rest the camera and the effects stay as in frame 0.
        const uint32_t moved = m_motion == Motion::Walking ? m_number : 0;
        // The camera's place on the map, in pixels, and the first cell in sight.
        const int cameraX = static_cast<int>(moved % (kMapColumns * kTile / kStepX)) * kStepX;
        const int cameraY = static_cast<int>(moved % (kMapRows * kTile / kStepY)) * kStepY;
        for (int layer = 0; layer < 3; ++layer) {
            m_queue.addRenderQueue(900 - static_cast<uint32_t>(layer), [=, this] {
                ITavrinTexture* texture = const_cast<ITavrinTexture*>(layers[layer]);
                // The cells at least partly in sight.
                for (int row = cameraY / kTile; row * kTile < cameraY + kHeight; ++row) {
                    for (int column = cameraX / kTile; column * kTile < cameraX + kWidth; ++column) {
                        const float x = static_cast<float>(column * kTile - cameraX);
                        const float y = static_cast<float>(row * kTile - cameraY);
                        const size_t cell =
                            static_cast<size_t>((row % kMapRows) * kMapColumns + column % kMapColumns);
                        const TvRectangle dst{x, y, x + kTile, y + kTile};
                        const TvRectangle src = tileSource(m_cells[layer][cell]);
                        sprite->draw(texture, dst, &src);
                        sprite->flush();
                    }
                }
            });
        }
        // Each actor queues itself, as actors do. They walk with the map and stay in sight
        // (one that leaves the screen comes back at the other side).
        for (size_t i = 0; i < m_actorPlaces.size(); ++i) {
            const Placed& actor = m_actorPlaces[i];
            const uint32_t picture = m_motion == Motion::Walking || i < kStirring ? m_number : 0;
            m_queue.addRenderQueue(800, [this, sprite, &actor, cameraX, cameraY, picture] {
                const auto wrap = [](float place, int camera, int span) {
                    const int at = (static_cast<int>(place) - camera) % span;
                    return static_cast<float>(at < 0 ? at + span : at);
                };
                const float x = wrap(actor.dst.left, cameraX, kWidth - kTile);
                const float y = wrap(actor.dst.top, cameraY, kHeight - kTile);
                const uint32_t first = static_cast<uint32_t>(actor.src.left) / kTile +
                                       static_cast<uint32_t>(actor.src.top) / kTile * 8;
                const TvRectangle src = tileSource(first + picture % kAnimationFrames * 8);
                sprite->draw(m_actors.get(), {x, y, x + kTile, y + kTile}, &src);
                sprite->flush();
            });
        }
        for (int i = 0; i < kEffects; ++i) {
            m_queue.addRenderQueue(700, [this, sprite, i, moved] {
                const Placed& effect = m_effectPlaces[static_cast<size_t>(i)];
                sprite->drawCenterRotationZ(m_effect.get(), effect.dst, &effect.src,
                                            0.3f * static_cast<float>(i + 1) +
                                                0.05f * static_cast<float>(moved % 128));
                sprite->flush();
            });
            m_queue.addRenderQueue(700, [this, sprite, i] {
                const Placed& effect = m_effectPlaces[static_cast<size_t>(i)];
                sprite->renderSprite(m_effect.get(), effect.dst.left + 16, effect.dst.top + 16, 0, 0, 64, 64,
                                     1.5f, 1.25f, 0.0f, 0.0f, 0xC0FFFFFFu);
                sprite->flush();
            });
        }
        m_queue.addRenderQueue(600, [sprite] {
            sprite->drawFill({0.0f, 0.0f, 0.2f, 0.6f}, {20, 400, 780, 590});
            sprite->drawFill({0.1f, 0.1f, 0.1f, 0.5f}, {560, 20, 780, 380});
            sprite->flush();
        });
        m_queue.addRenderQueue(500, [this] {
            for (int i = 0; i < kTextLines; ++i) {
                const float x = i < 9 ? 30.0f : 570.0f;
                const float y = i < 9 ? 405.0f + static_cast<float>(i) * 20.0f
                                      : 25.0f + static_cast<float>(i - 9) * 20.0f;
                m_text->drawTextAt(m_lines[static_cast<size_t>(i)], x, y);
            }
        });
    }

    Motion m_motion;
    ITavrinGraphics* m_graphics = nullptr;
    ITavrinRenderer* m_renderer = nullptr;
    TvTexturePtr m_floor, m_walls, m_shadows, m_actors, m_effect;
    std::shared_ptr<BenchFont> m_font;
    std::unique_ptr<FontLib::TvFontRenderer> m_text;
    // Each layer's tile of every cell of the map (an index into its sheet).
    std::vector<uint32_t> m_cells[3];
    uint32_t m_number = 0;
    std::vector<Placed> m_actorPlaces;
    std::vector<Placed> m_effectPlaces;
    std::vector<std::u16string> m_lines;
    TvRenderQueue m_queue;
};

// How many pixels two frames of one size share.
size_t samePixels(const Tavrin::Platform::Frame& before, const Tavrin::Platform::Frame& now) {
    size_t same = 0;
    for (size_t i = 0; i < now.argb.size(); ++i) {
        same += now.argb[i] == before.argb[i] ? 1 : 0;
    }
    return same;
}

void BM_BusyFloorFrame(benchmark::State& state) {
    BusyFloor floor;
    uint32_t number = 0;
    floor.frame(number++); // first touch of every buffer
    Tavrin::Platform::Frame before, now;
    if (!floor.read(before)) {
        state.SkipWithError("the back buffer cannot be read");
        return;
    }
    int64_t kept = 0;
    double smallestChange = 1.0;
    for (auto _ : state) {
        floor.frame(number++);
        state.PauseTiming();
        if (!floor.read(now)) {
            state.SkipWithError("the back buffer cannot be read");
            break;
        }
        const size_t same = samePixels(before, now);
        kept += same == now.argb.size() ? 1 : 0;
        smallestChange =
            std::min(smallestChange, 1.0 - static_cast<double>(same) / static_cast<double>(now.argb.size()));
        std::swap(before, now);
        state.ResumeTiming();
    }
    state.counters["frames_kept"] = static_cast<double>(kept);
    state.counters["changed_share"] = smallestChange;
    if (kept != 0) {
        state.SkipWithError("a timed frame repeated the one before: the canvas did not draw it");
    }
}
BENCHMARK(BM_BusyFloorFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// `frame_us` is the median of the frames' CPU times in microseconds, `changed_share` the
// largest share of pixels that changed from one frame to the next.
void BM_RestingFloorFrame(benchmark::State& state) {
    Tavrin::Platform::frameMailbox().setShown(true);
    BusyFloor floor(Motion::Resting);
    uint32_t number = 0;
    floor.frame(number++);
    floor.frame(number++);
    Tavrin::Platform::Frame before, now;
    if (!floor.read(before)) {
        state.SkipWithError("the back buffer cannot be read");
        return;
    }
    std::vector<double> frameUs;
    int64_t kept = 0;
    double largestChange = 0.0;
    for (auto _ : state) {
        const Tavrin::Bench::ThreadClock::time_point start = Tavrin::Bench::ThreadClock::now();
        floor.frame(number++);
        const double us = (Tavrin::Bench::ThreadClock::now() - start) / 1e3;
        state.SetIterationTime(us / 1e6);
        frameUs.push_back(us);
        if (!floor.read(now)) {
            state.SkipWithError("the back buffer cannot be read");
            break;
        }
        const size_t same = samePixels(before, now);
        kept += same == now.argb.size() ? 1 : 0;
        largestChange =
            std::max(largestChange, 1.0 - static_cast<double>(same) / static_cast<double>(now.argb.size()));
        std::swap(before, now);
    }
    state.counters["frame_us"] = Tavrin::Bench::median(frameUs);
    state.counters["frames_kept"] = static_cast<double>(kept);
    state.counters["changed_share"] = largestChange;
    if (kept != 0) {
        state.SkipWithError("a timed frame repeated the one before: the canvas did not draw it");
    }
}
BENCHMARK(BM_RestingFloorFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
