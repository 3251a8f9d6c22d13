#include "tools/texture-gen/MenuPictures.h"

#include "tools/texture-gen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Tavrin::Tools::TextureGen {

namespace {

Rgba rgb(int r, int g, int b, float a = 1.0f) {
    return Rgba{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, a};
}

Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float everywhere(float, float) {
    return -1.0f;
}

// A small hash for the stars: the same sky every build.
float hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

BmfontGen::RgbaImage makeSuggestionScreen() {
    Canvas canvas(800, 600);
    const Rgba top = rgb(8, 12, 34);
    const Rgba horizon = rgb(44, 52, 86);
    canvas.paint(0, 0, 800, 600, everywhere, [&](float, float y) { return mix(top, horizon, y / 600.0f); });
    for (int i = 0; i < 90; ++i) {
        const float x = hash(i, 1) * 800.0f;
        const float y = hash(i, 2) * 380.0f;
        const float r = 0.6f + hash(i, 3) * 1.2f;
        canvas.paint(
            static_cast<int>(x) - 3, static_cast<int>(y) - 3, static_cast<int>(x) + 4,
            static_cast<int>(y) + 4, [=](float px, float py) { return circleDistance(px, py, x, y, r); },
            rgb(230, 230, 255, 0.8f));
    }
    // The moor: two low hills.
    canvas.paint(
        0, 380, 800, 600, [](float x, float y) { return 430.0f + 25.0f * std::sin(x / 130.0f) - y; },
        rgb(22, 30, 26));
    canvas.paint(
        0, 420, 800, 600, [](float x, float y) { return 470.0f + 18.0f * std::sin(x / 90.0f + 1.0f) - y; },
        rgb(14, 20, 18));
    // The panel.
    canvas.paint(
        150, 110, 650, 430, [](float x, float y) { return boxDistance(x, y, 150, 110, 650, 430, 18); },
        rgb(200, 190, 150));
    canvas.paint(
        150, 110, 650, 430, [](float x, float y) { return boxDistance(x, y, 156, 116, 644, 424, 13); },
        rgb(28, 30, 52, 0.92f));
    // A lantern in the panel: the game's mark.
    canvas.paint(
        330, 150, 470, 400, [](float x, float y) { return boxDistance(x, y, 360, 200, 440, 330, 12); },
        rgb(240, 200, 110));
    canvas.paint(
        330, 150, 470, 400, [](float x, float y) { return boxDistance(x, y, 370, 212, 430, 318, 8); },
        [](float x, float y) {
            const float d = std::hypot(x - 400.0f, y - 265.0f) / 60.0f;
            return mix(rgb(255, 250, 210), rgb(250, 150, 40), std::min(1.0f, d));
        });
    canvas.paint(
        330, 150, 470, 220, [](float x, float y) { return ringDistance(x, y, 400, 192, 22, 4); },
        rgb(240, 200, 110));
    canvas.paint(
        330, 320, 470, 360, [](float x, float y) { return boxDistance(x, y, 350, 330, 450, 346, 4); },
        rgb(240, 200, 110));
    // The band under the strip (drawn at 240, 503 to 592, 567).
    canvas.paint(
        220, 490, 612, 580, [](float x, float y) { return boxDistance(x, y, 228, 495, 604, 575, 10); },
        rgb(0, 0, 0, 0.55f));
    return canvas.image();
}

// The title screen's picture in the sheet's upper left 800 x 600, laid over the title movie:
// the lantern mark with its rays, a gold band for the game's name and a dark panel where the
// menu stands; the rest is clear so the movie shows through.
void paintTitlePicture(Canvas& canvas) {
    for (int ray = 0; ray < 12; ++ray) {
        const float angle = static_cast<float>(ray) * 3.14159265f / 6.0f;
        const float ex = 400.0f + std::cos(angle) * 120.0f;
        const float ey = 130.0f + std::sin(angle) * 90.0f;
        canvas.paint(
            260, 20, 540, 240,
            [=](float x, float y) { return segmentDistance(x, y, 400, 130, ex, ey, 2.0f); },
            rgb(255, 220, 140, 0.45f));
    }
    canvas.paint(
        340, 50, 460, 230, [](float x, float y) { return boxDistance(x, y, 370, 90, 430, 190, 10); },
        rgb(240, 200, 110));
    canvas.paint(
        340, 50, 460, 230, [](float x, float y) { return boxDistance(x, y, 378, 100, 422, 180, 6); },
        [](float x, float y) {
            const float d = std::hypot(x - 400.0f, y - 140.0f) / 45.0f;
            return mix(rgb(255, 250, 210), rgb(250, 150, 40), std::min(1.0f, d));
        });
    canvas.paint(
        340, 50, 460, 110, [](float x, float y) { return ringDistance(x, y, 400, 80, 14, 3); },
        rgb(240, 200, 110));
    // The band under the mark, where the game's name is written.
    canvas.paint(
        150, 200, 650, 280, [](float x, float y) { return boxDistance(x, y, 170, 214, 630, 266, 8); },
        rgb(20, 18, 40, 0.75f));
    canvas.paint(
        150, 200, 650, 280, [](float x, float y) { return segmentDistance(x, y, 180, 214, 620, 214, 1.5f); },
        rgb(240, 200, 110));
    canvas.paint(
        150, 200, 650, 280, [](float x, float y) { return segmentDistance(x, y, 180, 266, 620, 266, 1.5f); },
        rgb(240, 200, 110));
    // The menu's panel (the title menu's script centres its list in it): tall enough for the
    // longest list, five entries, with the room around its frame that the others have.
    canvas.paint(
        250, 280, 550, 590, [](float x, float y) { return boxDistance(x, y, 262, 292, 538, 578, 14); },
        rgb(8, 10, 24, 0.55f));
}

BmfontGen::RgbaImage makeTitleSheet() {
    Canvas canvas(1024, 1024);
    paintTitlePicture(canvas);
    constexpr int kGems = 8;
    for (int frame = 0; frame < 16; ++frame) {
        const float left = static_cast<float>((frame % 4) * kStripCellWidth);
        const float top = static_cast<float>(kStripTop + (frame / 4) * kStripCellHeight);
        const float middle = top + kStripCellHeight / 2.0f;
        const int x0 = static_cast<int>(left);
        const int y0 = static_cast<int>(top);
        const int x1 = x0 + static_cast<int>(kStripCellWidth);
        const int y1 = y0 + static_cast<int>(kStripCellHeight);
        canvas.paint(
            x0, y0, x1, y1,
            [=](float x, float y) {
                return segmentDistance(x, y, left + 12, middle, left + 244, middle, 2.0f);
            },
            rgb(150, 130, 90));
        // The gleam runs from the first gem to past the last one in sixteen steps.
        const float gleam = (static_cast<float>(frame) / 15.0f) * (kGems + 1) - 0.5f;
        for (int gem = 0; gem < kGems; ++gem) {
            const float cx = left + 23.0f + static_cast<float>(gem) * 30.0f;
            const float light = std::max(0.0f, 1.0f - std::abs(static_cast<float>(gem) - gleam));
            canvas.paint(
                x0, y0, x1, y1,
                [=](float x, float y) { return std::abs(x - cx) + std::abs(y - middle) - 9.0f; },
                mix(rgb(60, 90, 130), rgb(255, 240, 170), light));
            if (light > 0.0f) {
                canvas.paint(
                    x0, y0, x1, y1, [=](float x, float y) { return circleDistance(x, y, cx, middle, 13.0f); },
                    rgb(255, 230, 150, 0.35f * light));
            }
        }
    }
    return canvas.image();
}

// The result screen's background after a meltdown: a sky of fire over a dark moor, a white
// core of light at the horizon and rings of heat around it.
BmfontGen::RgbaImage makeMeltdownBackground() {
    Canvas canvas(800, 600);
    const Rgba top = rgb(40, 6, 4);
    const Rgba low = rgb(200, 70, 20);
    canvas.paint(0, 0, 800, 600, everywhere,
                 [&](float, float y) { return mix(top, low, std::min(1.0f, y / 420.0f)); });
    for (int ring = 0; ring < 4; ++ring) {
        const float radius = 300.0f - 60.0f * static_cast<float>(ring);
        canvas.paint(
            0, 0, 800, 600, [=](float x, float y) { return circleDistance(x, y, 400.0f, 430.0f, radius); },
            rgb(255, 120 + 30 * ring, 40 + 40 * ring, 0.22f));
    }
    canvas.paint(
        300, 330, 500, 530, [](float x, float y) { return circleDistance(x, y, 400.0f, 430.0f, 60.0f); },
        rgb(255, 250, 220));
    canvas.paint(
        0, 420, 800, 600, [](float x, float y) { return 450.0f + 20.0f * std::sin(x / 110.0f) - y; },
        rgb(30, 12, 10));
    return canvas.image();
}

// A house of the village: walls, a roof and a lit window.
void paintHouse(Canvas& canvas, float x, float y, float scale) {
    const float w = 34.0f * scale;
    const float h = 22.0f * scale;
    const int x0 = static_cast<int>(x - w);
    const int y0 = static_cast<int>(y - h * 2.2f);
    const int x1 = static_cast<int>(x + w);
    const int y1 = static_cast<int>(y + 2);
    canvas.paint(
        x0, y0, x1, y1,
        [=](float px, float py) { return boxDistance(px, py, x - w * 0.8f, y - h, x + w * 0.8f, y, 2); },
        rgb(120, 96, 72));
    canvas.paint(
        x0, y0, x1, y1,
        [=](float px, float py) {
            // A triangle: below both slopes and above the eaves.
            const float apex = y - h * 2.1f;
            const float slope = std::abs(px - x) * (h * 1.1f / w) - (py - apex);
            return std::max(slope, py - (y - h + 2.0f));
        },
        rgb(150, 60, 48));
    canvas.paint(
        x0, y0, x1, y1,
        [=](float px, float py) {
            return boxDistance(px, py, x - 7 * scale, y - h * 0.7f, x + 7 * scale, y - h * 0.2f, 1);
        },
        rgb(255, 214, 120));
}

// The world map, 800 x 600: the moor under a dusk sky, the village of Wenn on the left, a
// path across the heath, and the cave in the western hills on the right.
BmfontGen::RgbaImage makeWorldMap() {
    Canvas canvas(800, 600);
    const Rgba top = rgb(40, 44, 86);
    const Rgba horizon = rgb(214, 140, 96);
    canvas.paint(0, 0, 800, 600, everywhere,
                 [&](float, float y) { return mix(top, horizon, std::min(1.0f, y / 260.0f)); });
    // Hills, far to near.
    canvas.paint(
        0, 150, 800, 600, [](float x, float y) { return 240.0f + 30.0f * std::sin(x / 110.0f) - y; },
        rgb(70, 74, 92));
    canvas.paint(
        0, 200, 800, 600, [](float x, float y) { return 290.0f + 22.0f * std::sin(x / 70.0f + 2.0f) - y; },
        rgb(58, 84, 60));
    canvas.paint(
        0, 250, 800, 600, [](float x, float y) { return 330.0f + 14.0f * std::sin(x / 50.0f + 1.0f) - y; },
        rgb(46, 70, 44));
    // Heather dots.
    for (int i = 0; i < 220; ++i) {
        const float x = hash(i, 7) * 800.0f;
        const float y = 340.0f + hash(i, 8) * 260.0f;
        canvas.paint(
            static_cast<int>(x) - 3, static_cast<int>(y) - 3, static_cast<int>(x) + 4,
            static_cast<int>(y) + 4, [=](float px, float py) { return circleDistance(px, py, x, y, 1.6f); },
            rgb(150, 90, 140, 0.7f));
    }
    // The path from the village to the cave.
    canvas.paint(
        0, 300, 800, 600,
        [](float x, float y) {
            const float centre = 430.0f + 40.0f * std::sin(x / 120.0f);
            return std::abs(y - centre) - 9.0f + (x < 140.0f || x > 640.0f ? 100.0f : 0.0f);
        },
        rgb(176, 150, 104));
    // The village.
    paintHouse(canvas, 110.0f, 420.0f, 1.0f);
    paintHouse(canvas, 175.0f, 455.0f, 0.85f);
    paintHouse(canvas, 70.0f, 470.0f, 0.8f);
    // The cave: a dark mouth in a rock that stands on the heath.
    canvas.paint(
        580, 360, 760, 500,
        [](float x, float y) { return std::max(circleDistance(x, y, 670.0f, 450.0f, 85.0f), y - 490.0f); },
        rgb(92, 86, 80));
    canvas.paint(
        620, 400, 720, 490,
        [](float x, float y) { return std::max(circleDistance(x, y, 670.0f, 450.0f, 36.0f), y - 478.0f); },
        rgb(16, 12, 18));
    return canvas.image();
}

// The prologue's backdrop, 800 x 600: a room of the village at night, a hearth and a window
// onto the moor, with the lower part kept dark for the message window.
BmfontGen::RgbaImage makePrologueBackdrop() {
    Canvas canvas(800, 600);
    canvas.paint(0, 0, 800, 600, everywhere, [](float, float y) {
        return mix(rgb(72, 52, 40), rgb(30, 22, 20), std::min(1.0f, y / 600.0f));
    });
    // Planks of the wall.
    for (int i = 0; i < 10; ++i) {
        const float x = 80.0f * static_cast<float>(i);
        canvas.paint(
            static_cast<int>(x) - 2, 0, static_cast<int>(x) + 3, 420,
            [=](float px, float) { return std::abs(px - x) - 1.0f; }, rgb(40, 28, 22, 0.8f));
    }
    // The window with the night moor and the moon.
    canvas.paint(
        480, 60, 720, 260, [](float x, float y) { return boxDistance(x, y, 490, 70, 710, 250, 4); },
        rgb(120, 90, 60));
    canvas.paint(
        480, 60, 720, 260, [](float x, float y) { return boxDistance(x, y, 500, 80, 700, 240, 2); },
        [](float, float y) { return mix(rgb(20, 24, 60), rgb(60, 64, 110), (y - 80.0f) / 160.0f); });
    canvas.paint(
        480, 60, 720, 260, [](float x, float y) { return circleDistance(x, y, 650.0f, 120.0f, 18.0f); },
        rgb(245, 240, 210));
    // The hills lie behind the glass: clipped to it, so the frame stays whole over them.
    canvas.paint(
        480, 60, 720, 260,
        [](float x, float y) {
            return std::max(200.0f + 10.0f * std::sin(x / 30.0f) - y,
                            boxDistance(x, y, 500, 80, 700, 240, 2));
        },
        rgb(30, 40, 34));
    canvas.paint(
        480, 60, 720, 260,
        [](float x, float y) { return std::abs(x - 600.0f) - 3.0f + (y < 80 || y > 240 ? 9.0f : 0.0f); },
        rgb(120, 90, 60));
    // The hearth and its fire.
    canvas.paint(
        80, 200, 340, 430, [](float x, float y) { return boxDistance(x, y, 90, 210, 330, 420, 6); },
        rgb(110, 104, 98));
    canvas.paint(
        80, 200, 340, 430, [](float x, float y) { return boxDistance(x, y, 130, 280, 290, 420, 30); },
        rgb(24, 16, 14));
    canvas.paint(
        120, 300, 300, 420,
        [](float x, float y) {
            // Narrow at its tip, wide where it burns on the hearth.
            const float flame = std::abs(x - 210.0f) - (y - 320.0f) * 0.5f;
            return std::max(flame, std::max(320.0f - y, y - 418.0f));
        },
        [](float, float y) { return mix(rgb(255, 230, 120), rgb(230, 90, 30), (y - 320.0f) / 98.0f); });
    // The floor.
    canvas.paint(0, 420, 800, 600, everywhere, rgb(52, 36, 28));
    return canvas.image();
}

} // namespace

const std::vector<std::string>& menuPictureNames() {
    static const std::vector<std::string> names = {"suggestion", "title", "meltdown", "worldmap", "prologue"};
    return names;
}

bool makeMenuPicture(const std::string& name, BmfontGen::RgbaImage& image) {
    if (name == "suggestion") {
        image = makeSuggestionScreen();
    } else if (name == "title") {
        image = makeTitleSheet();
    } else if (name == "meltdown") {
        image = makeMeltdownBackground();
    } else if (name == "worldmap") {
        image = makeWorldMap();
    } else if (name == "prologue") {
        image = makePrologueBackdrop();
    } else {
        return false;
    }
    return true;
}

} // namespace Tavrin::Tools::TextureGen
