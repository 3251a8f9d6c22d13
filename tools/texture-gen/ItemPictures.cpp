/*
 * Draws item pictures and sign icons from simple distance shapes at fixed pixel positions.
 * makeItemPicture first looks the name up in the sign table, then handles the pot, which has its
 * own canvas size, and then paints the remaining items on a canvas of the common cell size. The
 * drawing functions paint through a Painter in back-to-front order, so the order of their calls
 * decides what covers what. Several names share one drawing and differ only in a colour passed in.
 */
#include "tools/texture-gen/ItemPictures.h"

#include "tools/texture-gen/Canvas.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace Tavrin::Tools::TextureGen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Takes colour channels from 0 to 255 but alpha as a fraction from 0 to 1: 196 becomes about 0.77,
// while 0.9 is kept as it is.
Rgba rgb(int r, int g, int b, float a = 1.0f) {
    return Rgba{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, a};
}

// Shapes over the whole canvas.
class Painter {
public:
    // Keeps a reference, so the canvas must outlive the painter.
    explicit Painter(Canvas& canvas) : m_canvas(canvas) {}
    void operator()(const std::function<float(float, float)>& distance, const Rgba& color) {
        m_canvas.paint(0, 0, static_cast<int>(m_canvas.width()), static_cast<int>(m_canvas.height()),
                       distance, color);
    }

private:
    Canvas& m_canvas;
};

const Rgba kInk = rgb(30, 24, 20);

// The blade runs to the upper right; the guard is painted over its foot and the grip continues
// from (14, 34) to the lower left.
void sword(Painter& paint) {
    paint([](float x, float y) { return segmentDistance(x, y, 14, 34, 36, 10, 3.5f); }, rgb(196, 150, 96));
    paint([](float x, float y) { return segmentDistance(x, y, 11, 28, 20, 37, 2.5f); }, rgb(110, 70, 40));
    paint([](float x, float y) { return segmentDistance(x, y, 8, 40, 14, 34, 2.5f); }, rgb(80, 50, 30));
}

void shield(Painter& paint) {
    paint([](float x, float y) { return boxDistance(x, y, 12, 8, 36, 30, 4); }, rgb(150, 104, 60));
    // The circle is as wide as the box, x = 12 to 36, and reaches y = 40, which gives the shield
    // its rounded lower end.
    paint([](float x, float y) { return circleDistance(x, y, 24, 28, 12); }, rgb(150, 104, 60));
    paint([](float x, float y) { return segmentDistance(x, y, 24, 10, 24, 38, 1.2f); }, rgb(90, 60, 34));
    paint([](float x, float y) { return circleDistance(x, y, 24, 22, 4); }, rgb(200, 200, 210));
}

// The cord ring reaches down to about y = 26 and the plate starts at 22, so painting the plate
// second hides the ring's lower part.
void amulet(Painter& paint, const Rgba& stone) {
    paint([](float x, float y) { return ringDistance(x, y, 24, 16, 10, 1.3f); }, rgb(210, 180, 90));
    paint([](float x, float y) { return boxDistance(x, y, 15, 22, 33, 40, 5); }, rgb(210, 180, 90));
    paint([](float x, float y) { return circleDistance(x, y, 24, 31, 6); }, stone);
}

void riceBall(Painter& paint) {
    paint(
        [](float x, float y) {
            // A rounded triangle.
            const float d1 = segmentDistance(x, y, 24, 12, 11, 34, 0.0f);
            const float d2 = segmentDistance(x, y, 11, 34, 37, 34, 0.0f);
            const float d3 = segmentDistance(x, y, 37, 34, 24, 12, 0.0f);
            // The half width grows from 0 at y = 12 to 13 at y = 34, matching the corners at x =
            // 11 and 37. Above the tip the right side is negative, so no point there counts as
            // inside.
            const bool inside = y < 34 && std::abs(x - 24) < (y - 12) * 13.0f / 22.0f;
            const float edge = std::min({d1, d2, d3});
            // The distance to the nearest side has no sign of its own, so points inside get a
            // negative one. Subtracting 4 then pushes the outline outwards by 4 pixels and rounds
            // the corners; the base ends at y = 38, level with the dark wrapper.
            return (inside ? -edge : edge) - 4.0f;
        },
        rgb(248, 248, 240));
    paint([](float x, float y) { return boxDistance(x, y, 18, 28, 30, 38, 1); }, rgb(34, 60, 40));
}

void bottle(Painter& paint, const Rgba& liquid) {
    paint([](float x, float y) { return circleDistance(x, y, 24, 29, 11); }, rgb(220, 235, 240, 0.9f));
    paint([](float x, float y) { return boxDistance(x, y, 20, 9, 28, 20, 1); }, rgb(220, 235, 240, 0.9f));
    // The maximum cuts the disc at y = 26, which gives the liquid a flat surface. Its radius of 9
    // inside the body's 11 leaves a 2-pixel wall of glass.
    paint([](float x, float y) { return std::max(circleDistance(x, y, 24, 29, 9), 26 - y); }, liquid);
    // The stopper comes last because it overlaps the top of the neck between y = 9 and 11.
    paint([](float x, float y) { return boxDistance(x, y, 19, 6, 29, 11, 1); }, rgb(150, 100, 60));
}

// The shapes reach down to y = 42, so a smaller canvas would cut off the pot's foot.
void pot(Painter& paint) {
    paint([](float x, float y) { return circleDistance(x, y, 24, 28, 14); }, rgb(170, 110, 70));
    paint([](float x, float y) { return boxDistance(x, y, 16, 9, 32, 18, 2); }, rgb(150, 95, 60));
    paint([](float x, float y) { return boxDistance(x, y, 18, 8, 30, 11, 1); }, kInk);
    paint([](float x, float y) { return segmentDistance(x, y, 13, 28, 35, 28, 1.2f); }, rgb(220, 180, 120));
}

// A herb standing on its foot at (footX, 40), `scale` times the size of one filling the cell.
void herb(Painter& paint, const Rgba& leaf, float footX = 24, float scale = 1) {
    // Turns a height above the ground into a y coordinate, which grows downwards: a height of 24
    // gives 16 at full scale and 22.72 at 0.72. Scaling this way keeps the foot at y = 40.
    const auto up = [scale](float height) { return 40 - height * scale; };
    paint([=](float x, float y) { return segmentDistance(x, y, footX, 40, footX, up(24), 1.5f * scale); },
          rgb(70, 120, 50));
    // The pair of side leaves mirrors around the stem; the top leaf is painted afterwards and
    // covers the stem's tip.
    for (float side : {-1.0f, 1.0f}) {
        const float cx = footX + side * 8 * scale;
        paint([=](float x, float y) { return circleDistance(x, y, cx, up(18), 7 * scale); }, leaf);
    }
    paint([=](float x, float y) { return circleDistance(x, y, footX, up(27), 6 * scale); }, leaf);
}

void powder(Painter& paint) {
    paint([](float x, float y) { return boxDistance(x, y, 10, 22, 38, 34, 6); }, rgb(240, 236, 220));
    // Keeps the lower half of the disc, from y = 28 to 38, as a heap with a flat top.
    paint([](float x, float y) { return std::max(circleDistance(x, y, 24, 28, 10), 28 - y); },
          rgb(150, 200, 110));
    paint([](float x, float y) { return segmentDistance(x, y, 10, 22, 38, 22, 1.0f); }, rgb(200, 190, 170));
}

// A heap of gold coins, the front ones lying flat.
void coins(Painter& paint) {
    const Rgba gold = rgb(236, 196, 64);
    const Rgba rim = rgb(160, 118, 30);
    // The upper coin is last in the list, so it lies over the two lower ones.
    for (const auto& centre : {std::pair{17.0f, 30.0f}, std::pair{31.0f, 30.0f}, std::pair{24.0f, 22.0f}}) {
        // Plain copies: not every compiler lets a lambda capture a structured binding.
        const float cx = centre.first;
        const float cy = centre.second;
        // The dark disc of radius 9 under the gold one of radius 7 leaves a 2-pixel rim.
        paint([=](float x, float y) { return circleDistance(x, y, cx, cy, 9); }, rim);
        paint([=](float x, float y) { return circleDistance(x, y, cx, cy, 7); }, gold);
    }
    paint([](float x, float y) { return boxDistance(x, y, 10, 36, 38, 40, 2); }, rim);
    // A short glint on the upper coin, painted last to stay visible.
    paint([](float x, float y) { return segmentDistance(x, y, 21, 19, 24, 18, 0.8f); }, rgb(255, 245, 200));
}

// A throwing knife lying point up-right: a bright blade, a bound grip and a ring at its end.
void knife(Painter& paint) {
    paint([](float x, float y) { return segmentDistance(x, y, 22, 26, 38, 10, 3.0f); }, rgb(210, 215, 225));
    // A thin bright line along the middle of the blade, so it has to follow the blade itself.
    paint([](float x, float y) { return segmentDistance(x, y, 24, 24, 37, 11, 0.8f); }, rgb(250, 250, 255));
    paint([](float x, float y) { return segmentDistance(x, y, 12, 36, 21, 27, 2.5f); }, rgb(90, 60, 40));
    paint([](float x, float y) { return ringDistance(x, y, 10, 38, 3, 1.2f); }, rgb(150, 150, 160));
}

// A sign's icon: a coloured rune disc; the number of its spokes tells signs of the same colour
// apart.
void signIcon(Canvas& canvas, const Rgba& color, int spokes) {
    Painter paint(canvas);
    paint([](float x, float y) { return circleDistance(x, y, 20, 20, 18); }, rgb(20, 20, 30, 0.85f));
    paint([](float x, float y) { return ringDistance(x, y, 20, 20, 16, 1.5f); }, color);
    for (int i = 0; i < spokes; ++i) {
        // Subtracting a quarter turn makes the first spoke point up, and the others follow
        // clockwise at equal angles. With four spokes the ends are at (20, 9), (31, 20), (20, 31)
        // and (9, 20).
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(spokes) - kPi / 2.0f;
        const float ex = 20.0f + std::cos(angle) * 11.0f;
        const float ey = 20.0f + std::sin(angle) * 11.0f;
        paint([=](float x, float y) { return segmentDistance(x, y, 20, 20, ex, ey, 1.6f); }, color);
    }
    // The hub covers the point where the spokes meet.
    paint([](float x, float y) { return circleDistance(x, y, 20, 20, 3); }, color);
}

// One row of the sign table: the picture's name with the colour and spoke count handed to
// signIcon.
struct SignLook {
    const char* name;
    Rgba color;
    int spokes;
};

} // namespace

// The list is built on the first call and shared afterwards. A new sign needs an entry here as
// well as a row in the table of makeItemPicture.
const std::vector<std::string>& itemPictureNames() {
    static const std::vector<std::string> names = {
        "item-weapon",  "item-shield", "item-amulet",   "item-amulet-plain", "item-cake",   "item-drug",
        "item-failure", "item-hollow", "item-herb-red", "item-herb-yellow",  "item-powder", "item-keepsake",
        "item-gold",    "item-knife",  "sign-018",      "sign-057",          "sign-059",    "sign-068",
        "sign-103",     "sign-104",    "sign-116",      "sign-122",          "sign-126",    "sign-165"};
    return names;
}

bool makeItemPicture(const std::string& name, BmfontGen::RgbaImage& image) {
    // The array size has to match the number of rows: with fewer rows the rest would hold null
    // names, which the string comparison below must not meet.
    static const std::array<SignLook, 10> signs = {{{"sign-018", rgb(230, 80, 60), 3},
                                                    {"sign-057", rgb(240, 200, 120), 6},
                                                    {"sign-059", rgb(250, 240, 200), 7},
                                                    {"sign-068", rgb(90, 150, 230), 3},
                                                    {"sign-103", rgb(250, 220, 80), 5},
                                                    {"sign-104", rgb(170, 140, 250), 5},
                                                    {"sign-116", rgb(120, 210, 120), 4},
                                                    {"sign-122", rgb(240, 150, 60), 4},
                                                    {"sign-126", rgb(220, 90, 200), 6},
                                                    {"sign-165", rgb(90, 220, 220), 8}}};
    for (const SignLook& sign : signs) {
        if (name == sign.name) {
            Canvas canvas(kSignIconSize, kSignIconSize);
            signIcon(canvas, sign.color, sign.spokes);
            image = canvas.image();
            return true;
        }
    }
    // Handled before the common canvas is made because this picture has a size of its own.
    if (name == "item-hollow") {
        Canvas canvas(kHolderPictureSize, kHolderPictureSize);
        Painter paint(canvas);
        pot(paint);
        image = canvas.image();
        return true;
    }
    // The remaining names share this canvas; an unknown one returns false below before the
    // caller's image is assigned.
    Canvas canvas(kItemCellSize, kItemCellSize);
    Painter paint(canvas);
    if (name == "item-weapon") {
        sword(paint);
    } else if (name == "item-shield") {
        shield(paint);
    } else if (name == "item-amulet") {
        amulet(paint, rgb(220, 60, 60));
    } else if (name == "item-amulet-plain") {
        amulet(paint, rgb(250, 220, 80));
    } else if (name == "item-cake") {
        riceBall(paint);
    } else if (name == "item-drug") {
        bottle(paint, rgb(90, 200, 120));
    } else if (name == "item-failure") {
        bottle(paint, rgb(110, 90, 80));
    } else if (name == "item-herb-red") {
        herb(paint, rgb(210, 70, 60));
    } else if (name == "item-herb-yellow") {
        herb(paint, rgb(230, 200, 60));
    } else if (name == "icon-material") {
        // The kind's icon in the bag and the log, shared by every material: the red herb and the
        // yellow one side by side, so neither herb is shown with the other's colour.
        herb(paint, rgb(210, 70, 60), 16, 0.72f);
        // Painted second, the yellow herb lies over the red one where they meet: the red reaches
        // right to about x = 26.8 and the yellow left to about 21.2.
        herb(paint, rgb(230, 200, 60), 32, 0.72f);
    } else if (name == "item-powder") {
        powder(paint);
    } else if (name == "item-keepsake") {
        // The amulet shape again, with a stone close in colour to its golden frame.
        amulet(paint, rgb(230, 190, 70));
    } else if (name == "item-gold") {
        coins(paint);
    } else if (name == "item-knife") {
        knife(paint);
    } else {
        return false;
    }
    image = canvas.image();
    return true;
}

} // namespace Tavrin::Tools::TextureGen
