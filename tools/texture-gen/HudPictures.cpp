/*
 * Draws the turn arrows shown around the player. makeHudPicture picks the set by name, makeArrows
 * steps through the eight directions, and paintArrow places each arrow by a unit vector from the
 * picture's centre.
 */
#include "tools/texture-gen/HudPictures.h"

#include "tools/texture-gen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Tavrin::Tools::TextureGen {

namespace {

constexpr float kCentreX = kArrowPictureWidth / 2.0f;
constexpr float kCentreY = kArrowPictureHeight / 2.0f;
// Where an arrow starts and where its point lies, from the centre.
constexpr float kInner = 46.0f;
// With the outline's 2.5 pixels the point reaches 106.5, which stays within the half height of
// 120.
constexpr float kOuter = 104.0f;
constexpr float kHeadLength = 26.0f;
constexpr float kHeadHalfWidth = 20.0f;
constexpr float kShaftHalfWidth = 6.0f;

// One arrow pointing away from the centre in direction d (0 north, clockwise).
void paintArrow(Canvas& canvas, int direction, const Rgba& fill, float grow) {
    const float angle = static_cast<float>(direction) * 3.14159265f / 4.0f;
    // The y axis points down, hence the minus: direction 0 gives (0, -1), up, and direction 2
    // gives (1, 0), right.
    const float ux = std::sin(angle);
    const float uy = -std::cos(angle);
    const float outer = kOuter + grow;
    const float baseX = kCentreX + ux * (outer - kHeadLength);
    const float baseY = kCentreY + uy * (outer - kHeadLength);
    const float halfWidth = kHeadHalfWidth + grow;
    auto head = [=](float x, float y) {
        // Inside the triangle: behind the two slanted sides and in front of the base.
        const float along = (x - baseX) * ux + (y - baseY) * uy;
        const float across = std::fabs((x - baseX) * -uy + (y - baseY) * ux);
        // Zero on the slanted sides, which run from the half width at the base to the point at
        // kHeadLength. Dividing by the side's length turns the value into pixels.
        const float slant = (across * kHeadLength + along * halfWidth - kHeadLength * halfWidth) /
                            std::sqrt(kHeadLength * kHeadLength + halfWidth * halfWidth);
        return std::max(slant, -along);
    };
    auto shaft = [=](float x, float y) {
        // The shaft ends one pixel past the head's base, so the two overlap without a seam.
        return segmentDistance(x, y, kCentreX + ux * kInner, kCentreY + uy * kInner, baseX + ux, baseY + uy,
                               kShaftHalfWidth + grow);
    };
    // Head and shaft are joined into one shape, so the translucent colour is not laid down twice
    // where they overlap.
    canvas.paint(
        0, 0, static_cast<int>(kArrowPictureWidth), static_cast<int>(kArrowPictureHeight),
        [=](float x, float y) { return std::min(head(x, y), shaft(x, y)); }, fill);
}

BmfontGen::RgbaImage makeArrows(bool diagonalsOnly) {
    Canvas canvas(kArrowPictureWidth, kArrowPictureHeight);
    const Rgba outline{0.08f, 0.1f, 0.16f, 0.75f};
    // Turning shows gold arrows, diagonal steps blue ones.
    const Rgba fill = diagonalsOnly ? Rgba{0.45f, 0.75f, 1.0f, 0.9f} : Rgba{1.0f, 0.82f, 0.3f, 0.9f};
    for (int direction = 0; direction < 8; ++direction) {
        // Odd directions are the diagonals, 45 degrees off the axes.
        if (diagonalsOnly && direction % 2 == 0) {
            continue;
        }
        // The larger dark arrow goes first and shows as a rim around the coloured one.
        paintArrow(canvas, direction, outline, 2.5f);
        paintArrow(canvas, direction, fill, 0.0f);
    }
    return canvas.image();
}

} // namespace

const std::vector<std::string>& hudPictureNames() {
    static const std::vector<std::string> names = {"hud-arrow4", "hud-arrow8"};
    return names;
}

bool makeHudPicture(const std::string& name, BmfontGen::RgbaImage& image) {
    if (name == "hud-arrow4" || name == "hud-arrow8") {
        image = makeArrows(name == "hud-arrow4");
        return true;
    }
    return false;
}

} // namespace Tavrin::Tools::TextureGen
