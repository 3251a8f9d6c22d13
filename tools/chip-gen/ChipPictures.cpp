#include "tools/chip-gen/ChipPictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tavrin::Tools::ChipGen {

namespace {

using BmfontGen::RgbaImage;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kCell = static_cast<int>(kChipCellSize);
constexpr int kHalf = kCell / 2;
// The height of the wall's top strip and of the water's bottom strip: 0.28125 S.
constexpr int kThin = kCell * 9 / 32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

Color rgb(int r, int g, int b, float a = 1.0f) {
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                 static_cast<float>(b) / 255.0f, a};
}

Color scaled(const Color& c, float k) {
    return Color{c.r * k, c.g * k, c.b * k, c.a};
}

RgbaImage blank(uint32_t width, uint32_t height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return image;
}

void put(RgbaImage& image, int x, int y, const Color& c) {
    uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + static_cast<uint32_t>(x)) * 4];
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    p[0] = byte(c.r);
    p[1] = byte(c.g);
    p[2] = byte(c.b);
    p[3] = byte(c.a);
}

// A fixed grain in [0, 1) per texel, so stone looks rough and every build draws the same.
float grain(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffff) / 65536.0f;
}

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Which sides of a wall piece face the floor, and the inner corner it notches (by the table
// of the renderer: piece 0 is the top-left of a lone wall, 3 and 11 lie inside a block).
struct PieceEdges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    int notch = -1; // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
};

PieceEdges wallPieceEdges(int piece) {
    switch (piece) {
    case 0:
        return {true, true, false, false};
    case 1:
        return {false, true, false, false};
    case 2:
        return {true, false, false, false};
    case 4:
        return {false, false, false, false, 0};
    case 5:
        return {false, true, true, false};
    case 6:
        return {false, false, true, false};
    case 7:
        return {false, false, false, false, 1};
    case 8:
        return {true, false, false, true};
    case 9:
        return {false, false, false, true};
    case 10:
        return {true, false, false, false};
    case 12:
        return {false, false, false, false, 2};
    case 13:
        return {false, false, true, true};
    case 14:
        return {false, false, true, false};
    case 15:
        return {false, false, false, false, 3};
    default:
        return {};
    }
}

// One wall piece at (x0, y0), w x h texels.
void paintWallPiece(RgbaImage& image, int piece, int x0, int y0, int w, int h) {
    const PieceEdges edges = wallPieceEdges(piece);
    const Color top = rgb(122, 110, 96);
    const Color rim = rgb(70, 60, 52);
    const Color face = rgb(86, 74, 64);
    constexpr int kRim = 5;
    constexpr int kFace = 28;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color c = top;
            const float g = grain(x0 + x, (y0 + y) % kCell, 7);
            c = scaled(c, 0.9f + 0.2f * g);
            if (edges.bottom && y >= h - kFace) {
                // The wall's front face, in courses of brick.
                const int fy = y - (h - kFace);
                const bool mortar = fy % 9 == 0 || ((x0 + x + (fy / 9) * 12) % 24 == 0);
                c = scaled(face, mortar ? 0.7f : 0.9f + 0.2f * g);
            }
            const bool onRim = (edges.left && x < kRim) || (edges.right && x >= w - kRim) ||
                               (edges.top && y < kRim) ||
                               (edges.bottom && y >= h - kFace && y < h - kFace + kRim);
            if (onRim) {
                c = rim;
            }
            if (edges.notch >= 0) {
                const bool nearX = edges.notch % 2 == 0 ? x < kRim : x >= w - kRim;
                const bool nearY = edges.notch < 2 ? y < kRim : y >= h - kRim;
                if (nearX && nearY) {
                    c = rim;
                }
            }
            put(image, x0 + x, y0 + y, c);
        }
    }
}

// Water is drawn for a place inside its cell, so that every piece continues its neighbours
// wherever the renderer puts it: the ripple repeats every half cell across (the width of a
// quarter) and every cell down, and a shore lies along each side of a quarter that meets the
// ground. Pixel centres are used throughout.
constexpr int kWaterTop = kCell - kThin; // the height of a top quarter
constexpr float kKerb = 6.0f;            // the stone edge of the pond
constexpr float kShallows = 10.0f;       // how far the shallows reach past the kerb
// The radius of a rounded corner: small enough for the curve to lie inside a bottom quarter
// (0.28125 S high), so that it ends where the straight shore of the quarter above goes on.
constexpr float kCorner = 22.0f;

// The ripple's light at a place of the cell, about -1 to 1: waves running different ways, each
// a whole number of times across a quarter and down a cell; three frames make one loop.
float rippleAt(float cx, float cy, int frame) {
    const float phase = static_cast<float>(frame) * 2.0f * kPi / 3.0f;
    const float u = 2.0f * kPi * cx / static_cast<float>(kHalf);
    const float v = 2.0f * kPi * cy / static_cast<float>(kCell);
    return 0.38f * std::sin(u + v + phase) + 0.27f * std::sin(-u + 2.0f * v - phase) +
           0.2f * std::sin(2.0f * u - 3.0f * v + 2.0f * phase) + 0.15f * std::sin(u + 5.0f * v - phase);
}

Color openWater(float cx, float cy, int frame) {
    const float wave = rippleAt(cx, cy, frame);
    Color c = rgb(36, 86, 144);
    c.r += 0.05f * wave;
    c.g += 0.07f * wave;
    c.b += 0.09f * wave;
    // A faint, wavering net of light where wave trains cross, as on the floor of a shallow pool.
    const float phase = static_cast<float>(frame) * 2.0f * kPi / 3.0f;
    const float u0 = 2.0f * kPi * cx / static_cast<float>(kHalf);
    const float v0 = 2.0f * kPi * cy / static_cast<float>(kCell);
    const float u = u0 + 0.9f * std::sin(2.0f * v0 + phase) + 0.5f * std::sin(u0 - 3.0f * v0);
    const float v = v0 + 0.7f * std::sin(u0 + v0 - phase);
    const float cross =
        (std::sin(u + v + phase) + std::sin(-u + 3.0f * v - phase) + std::sin(2.0f * v + phase)) / 3.0f;
    const float net = std::pow(1.0f - std::abs(cross), 10.0f);
    c.r += 0.09f * net;
    c.g += 0.13f * net;
    c.b += 0.12f * net;
    return c;
}

Color mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Which outer sides of a quarter meet the ground: its side (left for the left quarters, right
// for the right ones) and its end (the top for the top quarters, the bottom for the bottom ones).
struct Shore {
    bool side = false;
    bool end = false;
};

// The water of quarter q (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) at a place
// (cx, cy) of its cell.
Color waterAt(int quarter, Shore shore, float cx, float cy, int frame) {
    constexpr float kFar = 1.0e6f;
    const float size = static_cast<float>(kCell);
    const float toSide = !shore.side ? kFar : quarter % 2 == 0 ? cx : size - cx;
    const float toEnd = !shore.end ? kFar : quarter < 2 ? cy : size - cy;
    float d = std::min(toSide, toEnd); // how far inside the water, from the ground
    if (toSide < kCorner && toEnd < kCorner) {
        d = kCorner - std::hypot(kCorner - toSide, kCorner - toEnd);
    }
    Color c = openWater(cx, cy, frame);
    if (d < kKerb + kShallows) {
        // The shallows over the pond's sloping floor, lighter and greener near the edge.
        const float t = 1.0f - smoothstep(kKerb, kKerb + kShallows, d);
        c = mix(c, rgb(70, 140, 150), 0.55f * t);
        // The kerb's shadow on the water, then a line of foam against the stone.
        c = scaled(c, 1.0f - 0.35f * (1.0f - smoothstep(kKerb, kKerb + 3.0f, d)));
        const float foam = std::max(0.0f, 1.0f - std::abs(d - kKerb - 3.5f) / 1.5f);
        c = mix(c, rgb(200, 222, 226), 0.5f * foam * (0.6f + 0.4f * rippleAt(cx, cy, frame)));
    }
    if (d < kKerb) {
        // The kerb: pale stone, lit on its top, with a dark line where it meets the floor.
        const float g = grain(static_cast<int>(cx), static_cast<int>(cy), 11);
        c = scaled(rgb(178, 170, 152), 0.9f + 0.15f * g);
        if (d > kKerb - 1.5f) {
            c = scaled(c, 0.72f);
        } else if (d < 1.5f) {
            c = scaled(c, 0.6f);
        }
    }
    // Outside a rounded corner the ground below shows; its rim is smoothed over a pixel.
    c.a = std::clamp(d + 0.5f, 0.0f, 1.0f);
    return c;
}

// Paints quarter q of a water cell at (x0, y0) of the image.
void paintWaterQuarter(RgbaImage& image, int x0, int y0, int quarter, Shore shore, int frame) {
    const int left = quarter % 2 == 0 ? 0 : kHalf;
    const int top = quarter < 2 ? 0 : kWaterTop;
    const int height = quarter < 2 ? kWaterTop : kThin;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < kHalf; ++x) {
            const float cx = static_cast<float>(left + x) + 0.5f;
            const float cy = static_cast<float>(top + y) + 0.5f;
            put(image, x0 + x, y0 + y, waterAt(quarter, shore, cx, cy, frame));
        }
    }
}

// The quarter that cuts a piece of the water's strips (by the renderer's table); pieces 1 and 9
// serve a left quarter and a right one, told apart by the pair of rows they are cut from.
int waterQuarterOfPiece(int piece, bool leftQuarters) {
    switch (piece) {
    case 0:
    case 2:
    case 4:
        return 0;
    case 5:
    case 6:
    case 7:
        return 1;
    case 8:
    case 10:
    case 12:
        return 2;
    case 13:
    case 14:
    case 15:
        return 3;
    case 1:
        return leftQuarters ? 0 : 1;
    case 9:
        return leftQuarters ? 2 : 3;
    default:
        return -1;
    }
}

// The sides of its quarter a piece edges with shore (by the renderer's table).
Shore waterPieceShore(int piece) {
    switch (piece) {
    case 1:
    case 9:
        return {true, false};
    case 2:
    case 6:
    case 10:
    case 14:
        return {false, true};
    case 4:
    case 7:
    case 12:
    case 15:
        return {true, true};
    default:
        return {};
    }
}

} // namespace

RgbaImage makeFloorChips() {
    RgbaImage image = blank(4 * kChipCellSize, 2 * kChipCellSize);
    for (int y = 0; y < 2 * kCell; ++y) {
        for (int x = 0; x < 4 * kCell; ++x) {
            const int variant = (y / kCell) * 4 + x / kCell;
            const int cx = x % kCell;
            const int cy = y % kCell;
            Color c = rgb(150 - variant * 3, 138 - variant * 2, 116 + variant * 2);
            // Four flagstones per cell, mortar between them.
            const bool mortar = cx % kHalf < 2 || cy % kHalf < 2;
            c = scaled(c, mortar ? 0.62f : 0.86f + 0.22f * grain(x, y, variant));
            put(image, x, y, c);
        }
    }
    return image;
}

RgbaImage makeWallChips() {
    RgbaImage image = blank(4 * kChipCellSize, 4 * kChipCellSize);
    for (int row = 0; row < 4; ++row) {
        for (int piece = 0; piece < 16; ++piece) {
            const int column = piece % 8;
            const bool topStrip = piece < 8;
            paintWallPiece(image, piece, column * kHalf, row * kCell + (topStrip ? 0 : kThin), kHalf,
                           topStrip ? kThin : kCell - kThin);
        }
    }
    return image;
}

RgbaImage makeWaterChips(int frame) {
    RgbaImage image = blank(4 * kChipCellSize, 4 * kChipCellSize);
    // Two pairs of rows: the first for the right quarters, the second (which the renderer reads
    // for the left quarters of the third layer) for the left ones. They differ in pieces 1 and
    // 9 alone, which edge the left quarter with shore on its left and the right quarter on its
    // right. Pieces 3 and 11 of the strips stay clear: the renderer cuts them only outside the
    // map, where the water draws nothing.
    for (int pair = 0; pair < 2; ++pair) {
        const int base = pair * 2 * kCell;
        for (int piece = 0; piece < 16; ++piece) {
            const int quarter = waterQuarterOfPiece(piece, pair == 1);
            if (quarter < 0) {
                continue;
            }
            const int x0 = (piece % 8) * kHalf;
            const int y0 = base + (piece < 8 ? 0 : kWaterTop);
            paintWaterQuarter(image, x0, y0, quarter, waterPieceShore(piece), frame);
        }
        // A pool closed on all sides (pieces 3 and 11), its left half for the left quarters and
        // its right half for the right ones; the rest of the row stays clear.
        for (int quarter = 0; quarter < 4; ++quarter) {
            const int x0 = quarter % 2 == 0 ? 0 : kHalf;
            const int y0 = base + kCell + (quarter < 2 ? 0 : kWaterTop);
            paintWaterQuarter(image, x0, y0, quarter, Shore{true, true}, frame);
        }
    }
    return image;
}

uint32_t openWaterColor(float cx, float cy, int frame) {
    const Color c = openWater(cx, cy, frame);
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

RgbaImage makeGlowChip() {
    // A lamp on the brick face of a room's top wall, 12 pixels in from the wall's end, drawn
    // over the walls and behind the creatures with plain blending: warm light, strongest at the
    // lamp, that spreads far over the corner beyond the wall's end and up the wall's top, along
    // the brick, and fades out before the face's foot, where the floor begins in the next cell
    // down. Pieces, each a cell: the left lamp's light over the corner, the left lamp, the right
    // lamp, the right lamp's light over the corner; the right lamp is the left one mirrored.
    constexpr float kLampX = 12.0f;
    constexpr float kLampY = 80.0f;
    RgbaImage image = blank(4 * kChipCellSize, kChipCellSize);
    for (int piece = 0; piece < 4; ++piece) {
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // The pixel's place in the left lamp's pair of cells (the corner, then the lamp's).
                const int column = piece < 2 ? x : kCell - 1 - x;
                const int pairX = (piece == 0 || piece == 3 ? 0 : kCell) + column;
                const float dx = static_cast<float>(pairX - kCell) + 0.5f - kLampX;
                const float dy = static_cast<float>(y) + 0.5f - kLampY;
                const float d =
                    std::hypot(dx / (dx < 0.0f ? 60.0f : 44.0f), dy / (dy < 0.0f ? 64.0f : 16.0f));
                const float t = 1.0f - smoothstep(0.0f, 1.0f, d);
                const float core = 1.0f - smoothstep(0.0f, 0.25f, d);
                put(image, piece * kCell + x, y,
                    Color{1.0f, 0.86f + 0.12f * core, 0.55f + 0.4f * core,
                          std::min(1.0f, 0.75f * t + 0.25f * core)});
            }
        }
    }
    return image;
}

RgbaImage makeMiniMapTiles() {
    constexpr int kTile = static_cast<int>(kMiniMapTileSize);
    RgbaImage image = blank(kMiniMapTileSize * kMiniMapTileCount, kMiniMapTileSize);
    const Color symbols[6] = {rgb(255, 230, 60), rgb(80, 220, 110), rgb(240, 60, 50),
                              rgb(80, 210, 240), rgb(230, 90, 220), rgb(255, 255, 255)};
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            // Tile 0: an explored cell. The map lies over whatever the floor draws there: a pond,
            // lit stone, and the creatures and items round her, which must still be made out
            // under it. So the cell is mostly a faint shade, and the map's shape is carried by
            // thin lines: a light one along each cell's top and left and a near-black one along
            // its bottom and right. Every border between two cells, and each side of the map,
            // holds one of them, so the grid stands out from dark water as from a light floor.
            const bool light = x == 0 || y == 0;
            const bool dark = x == kTile - 1 || y == kTile - 1;
            put(image, x, y,
                light  ? rgb(150, 190, 250, 0.9f)
                : dark ? rgb(4, 6, 14, 1.0f)
                       : rgb(6, 10, 22, 0.4f));
            const float cx = static_cast<float>(x) + 0.5f - kTile / 2.0f;
            const float cy = static_cast<float>(y) + 0.5f - kTile / 2.0f;
            for (int symbol = 1; symbol <= 6; ++symbol) {
                // Actors are discs, items diamonds, each ringed in black: the shade under it is
                // faint, and a yellow or white symbol alone would melt into lit stone.
                const float reach = symbol <= 3 ? std::hypot(cx, cy) : std::abs(cx) + std::abs(cy);
                if (reach <= 3.6f) {
                    put(image, symbol * kTile + x, y, symbols[symbol - 1]);
                } else if (reach <= 4.8f) {
                    put(image, symbol * kTile + x, y, rgb(4, 6, 14, 0.9f));
                }
            }
        }
    }
    return image;
}

RgbaImage makeShadow() {
    RgbaImage image = blank(kShadowWidth, kShadowHeight);
    constexpr float kHoleLeft = 400.0f;
    constexpr float kHoleTop = 300.0f;
    constexpr float kHoleRight = 500.0f;
    constexpr float kHoleBottom = 400.0f;
    for (uint32_t y = 0; y < kShadowHeight; ++y) {
        for (uint32_t x = 0; x < kShadowWidth; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float dx = std::max({kHoleLeft - px, px - kHoleRight, 0.0f});
            const float dy = std::max({kHoleTop - py, py - kHoleBottom, 0.0f});
            const float d = std::hypot(dx, dy);
            put(image, static_cast<int>(x), static_cast<int>(y),
                Color{0.0f, 0.0f, 0.02f, 0.88f * smoothstep(0.0f, 48.0f, d)});
        }
    }
    return image;
}

const std::vector<std::string>& chipPictureNames() {
    static const std::vector<std::string> names = {"floor",    "wall", "water",   "water-01",
                                                   "water-02", "glow", "minimap", "shadow"};
    return names;
}

bool makeChipPicture(const std::string& name, RgbaImage& image) {
    if (name == "floor") {
        image = makeFloorChips();
    } else if (name == "wall") {
        image = makeWallChips();
    } else if (name == "water") {
        image = makeWaterChips(0);
    } else if (name == "water-01") {
        image = makeWaterChips(1);
    } else if (name == "water-02") {
        image = makeWaterChips(2);
    } else if (name == "glow") {
        image = makeGlowChip();
    } else if (name == "minimap") {
        image = makeMiniMapTiles();
    } else if (name == "shadow") {
        image = makeShadow();
    } else {
        return false;
    }
    return true;
}

} // namespace Tavrin::Tools::ChipGen
