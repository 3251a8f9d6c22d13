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

Color waterAt(int x, int y, int frame) {
    const float phase = static_cast<float>(frame) * 2.0f * kPi / 3.0f;
    const float wave = std::sin(static_cast<float>(x) * 0.13f + static_cast<float>(y) * 0.05f + phase) +
                       std::sin(static_cast<float>(y) * 0.11f - static_cast<float>(x) * 0.04f + phase * 0.5f);
    const float light = 0.5f + 0.25f * wave;
    Color c = rgb(36, 84, 140);
    c.r += 0.10f * light;
    c.g += 0.16f * light;
    c.b += 0.20f * light;
    return c;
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
    RgbaImage image = blank(4 * kChipCellSize, 2 * kChipCellSize);
    // The first row: open water for every piece.
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < 4 * kCell; ++x) {
            put(image, x, y, waterAt(x, y, frame));
        }
    }
    // The first cell of the second row: a pool closed on all sides (pieces 3 and 11); the
    // ground around it stays clear, so the floor below shows.
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - kHalf) / (kHalf - 6.0f);
            const float dy = (static_cast<float>(y) + 0.5f - kHalf) / (kHalf - 10.0f);
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > 1.0f) {
                continue;
            }
            Color c = r > 0.86f ? rgb(188, 200, 206) : waterAt(x, y, frame);
            put(image, x, kCell + y, c);
        }
    }
    return image;
}

RgbaImage makeGlowChip() {
    RgbaImage image = blank(kChipCellSize, kChipCellSize);
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - kHalf, static_cast<float>(y) + 0.5f - kHalf);
            const float t = 1.0f - smoothstep(0.0f, static_cast<float>(kHalf), d);
            put(image, x, y, Color{1.0f, 0.82f, 0.45f, 0.8f * t});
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
            // Tile 0: an explored cell, a translucent square with a darker edge.
            const bool edge = x == 0 || y == 0 || x == kTile - 1 || y == kTile - 1;
            put(image, x, y, edge ? rgb(40, 70, 140, 0.7f) : rgb(90, 130, 220, 0.55f));
            const float cx = static_cast<float>(x) + 0.5f - kTile / 2.0f;
            const float cy = static_cast<float>(y) + 0.5f - kTile / 2.0f;
            for (int symbol = 1; symbol <= 6; ++symbol) {
                // Actors are discs, items diamonds.
                const bool inside =
                    symbol <= 3 ? std::hypot(cx, cy) <= 3.6f : std::abs(cx) + std::abs(cy) <= 3.6f;
                if (inside) {
                    put(image, symbol * kTile + x, y, symbols[symbol - 1]);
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
