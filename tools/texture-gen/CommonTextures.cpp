#include "tools/texture-gen/CommonTextures.h"

#include "tools/texture-gen/ActorSheets.h"
#include "tools/texture-gen/Canvas.h"
#include "tools/texture-gen/DeveloperPictures.h"
#include "tools/texture-gen/EffectPictures.h"
#include "tools/texture-gen/HudPictures.h"
#include "tools/texture-gen/ItemPictures.h"
#include "tools/texture-gen/LandformPictures.h"
#include "tools/texture-gen/MenuPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Tavrin::Tools::TextureGen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Rgba rgb(int r, int g, int b, float a = 1.0f) {
    return Rgba{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, a};
}

Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A window body with a rim, over the whole canvas area [left, right) x [top, bottom).
void paintPanel(Canvas& canvas, float left, float top, float right, float bottom, float radius,
                const Rgba& fill, const Rgba& rim, const Rgba& outline) {
    const int x0 = static_cast<int>(left);
    const int y0 = static_cast<int>(top);
    const int x1 = static_cast<int>(std::ceil(right));
    const int y1 = static_cast<int>(std::ceil(bottom));
    canvas.paint(
        x0, y0, x1, y1, [=](float x, float y) { return boxDistance(x, y, left, top, right, bottom, radius); },
        outline);
    canvas.paint(
        x0, y0, x1, y1,
        [=](float x, float y) {
            return boxDistance(x, y, left + 1, top + 1, right - 1, bottom - 1, radius - 1);
        },
        rim);
    canvas.paint(
        x0, y0, x1, y1,
        [=](float x, float y) {
            return boxDistance(x, y, left + 4, top + 4, right - 4, bottom - 4, radius - 4);
        },
        fill);
}

// A five-pointed star centred on (cx, cy).
float starDistance(float x, float y, float cx, float cy, float outer, float inner) {
    const float angle = std::atan2(y - cy, x - cx) + kPi / 2.0f;
    const float sector = 2.0f * kPi / 5.0f;
    float a = std::fmod(angle, sector);
    if (a < 0.0f) {
        a += sector;
    }
    const float t = std::abs(a - sector / 2.0f) / (sector / 2.0f); // 1 at a point, 0 between
    const float edge = inner + (outer - inner) * t * t;
    return std::hypot(x - cx, y - cy) - edge;
}

// An item picture's 40 x 40 middle (its drawing keeps inside it) into the icon cell at (x, y).
void copyItemIcon(const BmfontGen::RgbaImage& picture, BmfontGen::RgbaImage& sheet, int x, int y) {
    for (uint32_t row = 0; row < kItemIconSize; ++row) {
        const uint8_t* from =
            picture.pixels.data() + ((row + kItemIconInset) * picture.width + kItemIconInset) * 4;
        uint8_t* to = sheet.pixels.data() + ((static_cast<uint32_t>(y) + row) * sheet.width + x) * 4;
        std::copy_n(from, kItemIconSize * 4, to);
    }
}

} // namespace

BmfontGen::RgbaImage makeWindowFrame(int style) {
    Canvas canvas(192, 192);
    const Rgba fill = style == 1 ? rgb(48, 30, 18, 0.86f) : rgb(14, 24, 52, 0.86f);
    const Rgba rim = style == 1 ? rgb(214, 176, 96) : rgb(170, 196, 236);
    const Rgba outline = rgb(8, 8, 12, 0.9f);
    // The corners round inside their cells and the edges run straight, so the cells tile. The
    // rim runs 12 pixels below the top: the title's separator is this top edge drawn 42 pixels
    // down the window, and the title's letters, written 19 pixels down and set about ten rows
    // below the pen by the main fonts, reach 54 pixels. Top and bottom, the body begins where
    // the background (16 pixels in) does, and the corners are round enough to hold its corners.
    paintPanel(canvas, 6.0f, 12.0f, 186.0f, 180.0f, 10.0f, fill, rim, outline);
    // A window draws its border over its content, whose text starts 19 pixels from the top
    // (the title) and 27 from the side: the edge and corner cells keep only the outer band that
    // the background (the centre cell, drawn from 16 pixels in) does not reach, and are clear
    // inside it. The title's separator is the top edge cell, so it shows as the rim's line.
    BmfontGen::RgbaImage image = canvas.image();
    for (uint32_t y = kFrameBand; y < image.height - kFrameBand; ++y) {
        for (uint32_t x = kFrameBand; x < image.width - kFrameBand; ++x) {
            const bool centre = x >= 64 && x < 128 && y >= 64 && y < 128;
            if (!centre) {
                std::fill_n(image.pixels.begin() + (static_cast<size_t>(y) * image.width + x) * 4, 4,
                            uint8_t{0});
            }
        }
    }
    return image;
}

BmfontGen::RgbaImage makeIconSheet() {
    Canvas canvas(512, 256);
    struct Icon {
        int x;
        int y;
        int width;
        Rgba color;
        int shape;
        // The demo item picture the icon shows, or null for a drawn shape.
        const char* picture;
    };
    // Cell corners as the general window's icon tags name them; the shape tells the icons apart.
    // The kinds the demo has items of show the picture those items lie on the floor with, so
    // the bag and the log show the knife and the rice ball the player picked up; where one kind
    // has several demo items, the icon shows the first of them, except for the materials, whose
    // herbs differ in colour: their icon shows both herbs.
    const std::array<Icon, 20> icons = {{
        {0, 0, 40, rgb(120, 150, 190), 0, "item-shield"},     // shield
        {64, 0, 40, rgb(200, 200, 215), 1, "item-weapon"},    // weapon
        {128, 0, 40, rgb(220, 190, 120), 2, nullptr},         // tag
        {192, 0, 40, rgb(150, 110, 200), 3, nullptr},         // card
        {0, 64, 40, rgb(120, 120, 120), 4, "item-hollow"},    // hollow
        {64, 64, 40, rgb(90, 200, 170), 5, "item-amulet"},    // amulet
        {128, 64, 40, rgb(240, 200, 60), 6, "item-gold"},     // money
        {192, 64, 40, rgb(240, 160, 170), 7, "item-cake"},    // cake
        {0, 128, 40, rgb(250, 120, 60), 8, nullptr},          // power
        {64, 128, 40, rgb(110, 210, 110), 9, "item-drug"},    // drug
        {128, 128, 40, rgb(170, 170, 190), 10, "item-knife"}, // other and trap
        {192, 128, 40, rgb(110, 170, 250), 11, nullptr},      // sign
        {0, 192, 20, rgb(250, 230, 120), 12, nullptr},        // equipped
        {64, 192, 20, rgb(255, 255, 255), 13, nullptr},       // blessed
        {128, 192, 40, rgb(160, 60, 160), 14, nullptr},       // evil
        {192, 192, 40, rgb(230, 225, 210), 15, nullptr},      // newspaper
        {256, 0, 40, rgb(170, 130, 90), 16, "icon-material"}, // material
        {320, 0, 40, rgb(150, 160, 170), 17, nullptr},        // engine
        {384, 0, 40, rgb(230, 110, 70), 18, nullptr},         // fuel
        {448, 0, 40, rgb(200, 205, 210), 19, nullptr},        // plate
    }};
    const Rgba dark = rgb(20, 20, 28);
    for (const Icon& icon : icons) {
        if (icon.picture != nullptr) {
            continue;
        }
        const float l = static_cast<float>(icon.x);
        const float t = static_cast<float>(icon.y);
        const float w = static_cast<float>(icon.width);
        const float cx = l + w / 2.0f;
        const float cy = t + 20.0f;
        const int x1 = icon.x + icon.width;
        const int y1 = icon.y + 40;
        auto paint = [&](const std::function<float(float, float)>& d, const Rgba& c) {
            canvas.paint(icon.x, icon.y, x1, y1, d, c);
        };
        switch (icon.shape) {
        case 8: // a bolt
            paint([=](float x, float y) { return segmentDistance(x, y, l + 24, t + 4, l + 14, t + 21, 3); },
                  icon.color);
            paint([=](float x, float y) { return segmentDistance(x, y, l + 14, t + 21, l + 27, t + 19, 3); },
                  icon.color);
            paint([=](float x, float y) { return segmentDistance(x, y, l + 27, t + 19, l + 16, t + 36, 3); },
                  icon.color);
            break;
        case 11: // a plate: the sign lists write each sign's symbol, a full-width letter, on it
            // A plain slate tile, lighter than the black grounds it is shown on and with no rim:
            // the letter (as large as the plate) then reads as written on its tile, where a dark
            // plate left only its rim to be seen, an empty box the letter was drawn over. The sign
            // colour shows as a thin line along its foot.
            paint([=](float x, float y) { return boxDistance(x, y, l + 1, t + 1, x1 - 1, y1 - 1, 6); },
                  rgb(50, 66, 104, 0.95f));
            paint([=](float x,
                      float y) { return segmentDistance(x, y, l + 8, y1 - 4.5f, x1 - 8, y1 - 4.5f, 1.0f); },
                  icon.color);
            break;
        case 12: { // the equipped mark
            // A bold "E" on a gold tile filling the half-em cell: the bag draws it at about 12 x 24
            // pixels before a worn item's name, where thin shapes blur into a dot, and the letter
            // reads as "equipped" at a glance.
            paint([=](float x, float y) { return boxDistance(x, y, l + 1, t + 5, l + 19, t + 35, 4); },
                  icon.color);
            const float stem = l + 7.0f;
            const float right = l + 14.0f;
            for (const std::array<float, 4> stroke :
                 {std::array{stem, t + 11.0f, stem, t + 29.0f}, std::array{stem, t + 11.0f, right, t + 11.0f},
                  std::array{stem, t + 20.0f, right - 1.5f, t + 20.0f},
                  std::array{stem, t + 29.0f, right, t + 29.0f}}) {
                paint(
                    [=](float x, float y) {
                        return segmentDistance(x, y, stroke[0], stroke[1], stroke[2], stroke[3], 1.9f);
                    },
                    dark);
            }
            break;
        }
        case 13: // the blessed mark
            paint([=](float x, float y) { return starDistance(x, y, cx, cy, 9, 4); }, icon.color);
            break;
        case 14: // an evil eye
            paint([=](float x, float y) { return circleDistance(x, y, cx, cy, 15); }, icon.color);
            paint([=](float x, float y) { return circleDistance(x, y, cx, cy, 5); }, rgb(250, 60, 60));
            break;
        default: { // a framed tile with a mark as many dots as the shape's number, up to four
            paint([=](float x, float y) { return boxDistance(x, y, l + 5, t + 5, l + 35, t + 35, 6); },
                  icon.color);
            const int dots = icon.shape % 4 + 1;
            for (int i = 0; i < dots; ++i) {
                const float dx = l + 12.0f + static_cast<float>(i % 2) * 16.0f;
                const float dy = t + 12.0f + static_cast<float>(i / 2) * 16.0f;
                paint([=](float x, float y) { return circleDistance(x, y, dx, dy, 3); }, dark);
            }
            break;
        }
        }
    }
    BmfontGen::RgbaImage sheet = canvas.image();
    for (const Icon& icon : icons) {
        BmfontGen::RgbaImage picture;
        if (icon.picture != nullptr && makeItemPicture(icon.picture, picture)) {
            copyItemIcon(picture, sheet, icon.x, icon.y);
        }
    }
    return sheet;
}

BmfontGen::RgbaImage makeConditionSheet() {
    Canvas canvas(kConditionFrameSize * kConditionFrameCount, kConditionFrameSize * kConditionRowCount);
    for (int frame = 0; frame < 4; ++frame) {
        const float left = static_cast<float>(frame * 64);
        const float turn = static_cast<float>(frame) / 4.0f;
        auto cell = [&](int row, const std::function<float(float, float)>& d, const Rgba& c) {
            canvas.paint(frame * 64, row * 64, frame * 64 + 64, row * 64 + 64, d, c);
        };
        // Confusion: three stars circling over the head, a twelfth of a turn further each frame.
        for (int mote = 0; mote < 3; ++mote) {
            const float angle =
                (static_cast<float>(mote) / 3.0f + static_cast<float>(frame) / 12.0f) * 2.0f * kPi;
            const float mx = left + 32.0f + std::cos(angle) * 16.0f;
            const float my = 14.0f + std::sin(angle) * 5.0f;
            cell(
                0, [=](float x, float y) { return starDistance(x, y, mx, my, 6, 2.5f); }, rgb(250, 230, 90));
        }
        // Drunken: bubbles rising beside the head and a flush on the cheeks.
        for (int bubble = 0; bubble < 3; ++bubble) {
            const float phase = std::fmod(turn + static_cast<float>(bubble) / 3.0f, 1.0f);
            const float bx = left + 44.0f + static_cast<float>(bubble % 2) * 8.0f;
            const float by = 64.0f + 40.0f - phase * 36.0f;
            cell(
                1, [=](float x, float y) { return ringDistance(x, y, bx, by, 3.0f + phase * 2.0f, 1.0f); },
                rgb(250, 170, 210, 0.9f));
        }
        for (float side : {-1.0f, 1.0f}) {
            const float fx = left + 32.0f + side * 14.0f;
            cell(
                1, [=](float x, float y) { return circleDistance(x, y, fx, 64.0f + 44.0f, 4); },
                rgb(240, 90, 110, 0.6f));
        }
        // Blind: a dark band across the eyes, swaying a little.
        const float sway = std::sin(turn * 2.0f * kPi) * 2.0f;
        cell(
            2,
            [=](float x, float y) {
                return boxDistance(x, y, left + 10.0f, 128.0f + 30.0f + sway, left + 54.0f,
                                   128.0f + 42.0f + sway, 4.0f);
            },
            rgb(30, 30, 44, 0.92f));
        // Trip: a ring of colours turning over the head.
        for (int mote = 0; mote < 6; ++mote) {
            const float angle = (static_cast<float>(mote) / 6.0f + turn / 6.0f) * 2.0f * kPi;
            const float mx = left + 32.0f + std::cos(angle) * 18.0f;
            const float my = 192.0f + 14.0f + std::sin(angle) * 6.0f;
            const float hue = std::fmod(static_cast<float>(mote) / 6.0f + turn, 1.0f);
            const Rgba color{0.5f + 0.5f * std::cos(2.0f * kPi * hue),
                             0.5f + 0.5f * std::cos(2.0f * kPi * (hue - 0.33f)),
                             0.5f + 0.5f * std::cos(2.0f * kPi * (hue - 0.67f)), 1.0f};
            cell(
                3, [=](float x, float y) { return circleDistance(x, y, mx, my, 4); }, color);
        }
        // Unhinged: a red zigzag of anger that pulses.
        const float grow = 1.0f + 0.25f * std::sin(turn * 2.0f * kPi);
        const float zx = left + 46.0f;
        const float zy = 256.0f + 14.0f;
        cell(
            4,
            [=](float x, float y) {
                const float s = 7.0f * grow;
                return std::min({segmentDistance(x, y, zx - s, zy - s, zx, zy - s * 0.3f, 2.0f),
                                 segmentDistance(x, y, zx, zy - s * 0.3f, zx - s * 0.4f, zy + s * 0.3f, 2.0f),
                                 segmentDistance(x, y, zx - s * 0.4f, zy + s * 0.3f, zx + s, zy + s, 2.0f)});
            },
            rgb(235, 50, 40));
    }
    return canvas.image();
}

BmfontGen::RgbaImage makeIllusionItem() {
    Canvas canvas(64, 64);
    canvas.paint(
        0, 0, 64, 64, [](float x, float y) { return circleDistance(x, y, 32, 32, 24); },
        [](float x, float y) {
            const float hue = std::atan2(y - 32.0f, x - 32.0f) / (2.0f * kPi) + 0.5f;
            const float swirl = std::fmod(hue + std::hypot(x - 32.0f, y - 32.0f) / 30.0f, 1.0f);
            return Rgba{0.5f + 0.5f * std::cos(2.0f * kPi * swirl),
                        0.5f + 0.5f * std::cos(2.0f * kPi * (swirl - 0.33f)),
                        0.5f + 0.5f * std::cos(2.0f * kPi * (swirl - 0.67f)), 0.9f};
        });
    canvas.paint(
        0, 0, 64, 64, [](float x, float y) { return ringDistance(x, y, 32, 32, 24, 1.5f); },
        rgb(255, 255, 255, 0.8f));
    return canvas.image();
}

BmfontGen::RgbaImage makePopupWindow() {
    Canvas canvas(400, 1024);
    const Rgba fill = rgb(24, 20, 40, 0.92f);
    const Rgba rim = rgb(226, 190, 100);
    const Rgba outline = rgb(10, 8, 16, 0.95f);
    const Rgba gleam = rgb(255, 250, 220, 0.55f);
    for (int frame = 0; frame < 16; ++frame) {
        const float top = static_cast<float>(frame * 64);
        paintPanel(canvas, 1.0f, top + 1.0f, 399.0f, top + 63.0f, 12.0f, fill, rim, outline);
        // The medal at the left, where the name leaves room for it.
        const float mx = 28.0f;
        const float my = top + 32.0f;
        canvas.paint(
            0, frame * 64, 64, frame * 64 + 64,
            [=](float x, float y) { return circleDistance(x, y, mx, my, 18); },
            [=](float, float y) { return mix(rgb(250, 220, 110), rgb(190, 130, 40), (y - my + 18) / 36); });
        canvas.paint(
            0, frame * 64, 64, frame * 64 + 64,
            [=](float x, float y) { return starDistance(x, y, mx, my + 1, 12, 5.5f); }, rgb(255, 252, 235));
        if (frame < 15) {
            // A slanted gleam crossing the window from left to right over the first frames.
            const float centre = 20.0f + 360.0f * static_cast<float>(frame) / 14.0f;
            canvas.paint(
                0, frame * 64, 400, frame * 64 + 64,
                [=](float x, float y) {
                    const float along = x - centre + (y - top - 32.0f) * 0.5f;
                    return std::max(std::abs(along) - 14.0f,
                                    boxDistance(x, y, 5.0f, top + 5.0f, 395.0f, top + 59.0f, 8.0f));
                },
                gleam);
        }
    }
    return canvas.image();
}

const std::vector<std::string>& textureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {"frame", "frame2", "icon", "condition", "illusion", "popup"};
        all.insert(all.end(), actorSheetNames().begin(), actorSheetNames().end());
        all.insert(all.end(), itemPictureNames().begin(), itemPictureNames().end());
        all.insert(all.end(), menuPictureNames().begin(), menuPictureNames().end());
        all.insert(all.end(), landformPictureNames().begin(), landformPictureNames().end());
        all.insert(all.end(), hudPictureNames().begin(), hudPictureNames().end());
        all.insert(all.end(), effectPictureNames().begin(), effectPictureNames().end());
        all.insert(all.end(), developerPictureNames().begin(), developerPictureNames().end());
        return all;
    }();
    return names;
}

bool makeTexture(const std::string& name, BmfontGen::RgbaImage& image) {
    if (name == "frame" || name == "frame2") {
        image = makeWindowFrame(name == "frame2" ? 1 : 0);
    } else if (name == "icon") {
        image = makeIconSheet();
    } else if (name == "condition") {
        image = makeConditionSheet();
    } else if (name == "illusion") {
        image = makeIllusionItem();
    } else if (name == "popup") {
        image = makePopupWindow();
    } else {
        return makeActorSheet(name, image) || makeItemPicture(name, image) || makeMenuPicture(name, image) ||
               makeLandformPicture(name, image) || makeHudPicture(name, image) ||
               makeEffectPicture(name, image) || makeDeveloperPicture(name, image);
    }
    return true;
}

} // namespace Tavrin::Tools::TextureGen
