#include "tools/texture-gen/EffectPictures.h"

#include "tools/texture-gen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tavrin::Tools::TextureGen {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// One step of the guardian armour in the cell at (x0, y0): a pale green shell round the wearer
// and six plates that circle it once over the animation, the shell breathing as they go.
void armorStep(Canvas& canvas, int x0, int y0, int cell, uint32_t step, uint32_t steps) {
    const float phase = kTwoPi * static_cast<float>(step) / static_cast<float>(steps);
    const float cx = static_cast<float>(x0) + cell / 2.0f;
    const float cy = static_cast<float>(y0) + cell * 0.56f;
    const float breath = 0.5f + 0.5f * std::sin(phase * 2.0f);
    canvas.paint(
        x0, y0, x0 + cell, y0 + cell,
        [=](float x, float y) {
            // An upright ellipse: the circle's distance with the height squeezed.
            return circleDistance(x, cy + (y - cy) * 0.8f, cx, cy, 40.0f);
        },
        Rgba{0.55f, 0.95f, 0.75f, 0.18f + 0.12f * breath});
    canvas.paint(
        x0, y0, x0 + cell, y0 + cell,
        [=](float x, float y) { return ringDistance(x, cy + (y - cy) * 0.8f, cx, cy, 40.0f, 1.5f); },
        Rgba{0.75f, 1.0f, 0.85f, 0.7f});
    constexpr int kPlates = 6;
    for (int k = 0; k < kPlates; ++k) {
        const float angle = phase + kTwoPi * static_cast<float>(k) / kPlates;
        const float px = cx + 44.0f * std::cos(angle);
        const float py = cy + 35.0f * std::sin(angle);
        // The plates behind the wearer are dimmer.
        const float front = 0.5f + 0.5f * std::sin(angle);
        canvas.paint(
            x0, y0, x0 + cell, y0 + cell,
            [=](float x, float y) {
                return boxDistance(x, y, px - 7.0f, py - 9.0f, px + 7.0f, py + 9.0f, 3.0f);
            },
            Rgba{0.35f + 0.4f * front, 0.8f, 0.55f + 0.3f * front, 0.45f + 0.45f * front});
    }
}

// One step of the killing aura in the cell at (x0, y0): a dark red glow at the wearer's feet
// and eight flame tongues that rise, shrink and fade, each starting at its own time.
void auraStep(Canvas& canvas, int x0, int y0, int cell, uint32_t step, uint32_t steps) {
    const float cx = static_cast<float>(x0) + cell / 2.0f;
    const float base = static_cast<float>(y0) + cell * 0.8f;
    canvas.paint(
        x0, y0, x0 + cell, y0 + cell,
        [=](float x, float y) { return circleDistance(x, base + (y - base) * 3.0f, cx, base, 34.0f); },
        Rgba{0.6f, 0.0f, 0.05f, 0.55f});
    constexpr int kTongues = 8;
    for (int k = 0; k < kTongues; ++k) {
        const float t = std::fmod(
            static_cast<float>(step) / static_cast<float>(steps) + static_cast<float>(k) / kTongues, 1.0f);
        const float side = std::cos(kTwoPi * static_cast<float>(k) / kTongues);
        const float x = cx + side * 26.0f * (1.0f - 0.4f * t);
        const float y = base - t * 80.0f;
        const float radius = 10.0f * (1.0f - t) + 2.0f;
        canvas.paint(
            x0, y0, x0 + cell, y0 + cell,
            [=](float px, float py) { return circleDistance(px, py, x, y, radius); },
            Rgba{1.0f, 0.25f + 0.5f * t, 0.1f, 0.85f * (1.0f - t)});
    }
}

BmfontGen::RgbaImage drawSheet(const EffectSheetLayout& layout,
                               void (*drawStep)(Canvas&, int, int, int, uint32_t, uint32_t)) {
    Canvas canvas(layout.size, layout.size);
    const uint32_t columns = layout.size / layout.cell;
    for (uint32_t step = 0; step < layout.frames; ++step) {
        const auto x0 = static_cast<int>(step % columns * layout.cell);
        const auto y0 = static_cast<int>(step / columns * layout.cell);
        drawStep(canvas, x0, y0, static_cast<int>(layout.cell), step, layout.frames);
    }
    return canvas.image();
}

} // namespace

namespace {

// Smooth value noise in [0, 1] on a lattice of `cell` pixels that wraps every `period` cells, so
// the picture tiles without a seam; the lattice values come from a fixed hash.
float latticeValue(int x, int y, int period, uint32_t seed) {
    const uint32_t wx = static_cast<uint32_t>(((x % period) + period) % period);
    const uint32_t wy = static_cast<uint32_t>(((y % period) + period) % period);
    uint32_t h = wx * 374761393u + wy * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

float valueNoise(float x, float y, int cell, int period, uint32_t seed) {
    const float fx = x / static_cast<float>(cell);
    const float fy = y / static_cast<float>(cell);
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float tx = smooth(fx - static_cast<float>(ix));
    const float ty = smooth(fy - static_cast<float>(iy));
    const float top =
        std::lerp(latticeValue(ix, iy, period, seed), latticeValue(ix + 1, iy, period, seed), tx);
    const float bottom =
        std::lerp(latticeValue(ix, iy + 1, period, seed), latticeValue(ix + 1, iy + 1, period, seed), tx);
    return std::lerp(top, bottom, ty);
}

// A bank of mist: white, its opacity a few octaves of noise that thin out towards the picture's
// edges, so a veil drawn with it has no edge anywhere.
BmfontGen::RgbaImage makeMist() {
    constexpr uint32_t kSize = 256;
    BmfontGen::RgbaImage image;
    image.width = kSize;
    image.height = kSize;
    image.pixels.assign(static_cast<size_t>(kSize) * kSize * 4, 255);
    for (uint32_t y = 0; y < kSize; ++y) {
        for (uint32_t x = 0; x < kSize; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            float density = 0.0f;
            float weight = 0.5f;
            int cell = 64;
            for (uint32_t octave = 0; octave < 4; ++octave) {
                density += weight * valueNoise(px, py, cell, static_cast<int>(kSize) / cell, octave + 1);
                weight *= 0.5f;
                cell /= 2;
            }
            // Round, soft falloff: full in the middle, nothing at the border.
            const float dx = (px - kSize / 2.0f) / (kSize / 2.0f);
            const float dy = (py - kSize / 2.0f) / (kSize / 2.0f);
            const float edge = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const float falloff = edge * edge * (3.0f - 2.0f * edge);
            const float alpha = std::clamp((density - 0.25f) * 1.6f, 0.0f, 1.0f) * falloff;
            image.pixels[(static_cast<size_t>(y) * kSize + x) * 4 + 3] =
                static_cast<uint8_t>(alpha * 255.0f + 0.5f);
        }
    }
    return image;
}

} // namespace

const std::vector<EffectSheetLayout>& effectSheetLayouts() {
    static const std::vector<EffectSheetLayout> layouts = {{"effect-armor", 1024, 128, 52},
                                                           {"effect-aura-killing", 1024, 128, 60}};
    return layouts;
}

const std::vector<std::string>& effectPictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const EffectSheetLayout& layout : effectSheetLayouts()) {
            all.emplace_back(layout.name);
        }
        all.emplace_back("mist");
        return all;
    }();
    return names;
}

bool makeEffectPicture(const std::string& name, BmfontGen::RgbaImage& image) {
    if (name == "mist") {
        image = makeMist();
        return true;
    }
    for (const EffectSheetLayout& layout : effectSheetLayouts()) {
        if (name == layout.name) {
            image = drawSheet(layout, name == "effect-armor" ? armorStep : auraStep);
            return true;
        }
    }
    return false;
}

} // namespace Tavrin::Tools::TextureGen
