/*
 * Draws sample pictures by painting distance shapes onto a Canvas, from the background forwards,
 * so later shapes cover earlier ones. makeDeveloperPicture maps a name to a drawing function,
 * which builds its own canvas and returns the finished image. The two walkers share one drawing
 * and differ in cloth colour. A new picture needs both an entry in the name list and a branch in
 * makeDeveloperPicture.
 */
#include "tools/texture-gen/DeveloperPictures.h"

#include "tools/texture-gen/Canvas.h"

#include <cmath>

namespace Tavrin::Tools::TextureGen {

namespace {

// Four of these cells fill the 512-pixel sides set in makeWalker, so the two numbers have to
// change together.
constexpr int kCell = 128;

// A negative distance means inside, so this shape fills the whole rectangle handed to paint.
float everywhere(float, float) {
    return -1.0f;
}

BmfontGen::RgbaImage makeLandscape() {
    Canvas canvas(800, 600);
    // The sky blends from orange at the top to violet at the bottom: red, for example, falls from
    // 0.95 at y = 0 to 0.7 at y = 300.
    canvas.paint(0, 0, 800, 600, everywhere, [](float, float y) {
        const float t = y / 600.0f;
        return Rgba{0.95f - 0.5f * t, 0.55f - 0.2f * t, 0.35f + 0.3f * t, 1.0f};
    });
    canvas.paint(
        0, 0, 800, 600, [](float x, float y) { return circleDistance(x, y, 150.0f, 170.0f, 70.0f); },
        Rgba{1.0f, 0.9f, 0.5f, 1.0f});
    // The ground starts at y = 380, below the sun's lowest point at 240. The pole painted next
    // reaches 420, so it stands 40 pixels into the ground.
    canvas.paint(0, 380, 800, 600, everywhere, Rgba{0.2f, 0.3f, 0.2f, 1.0f});
    // The signpost: a pole and an arrow board pointing right.
    canvas.paint(
        0, 0, 800, 600,
        [](float x, float y) { return boxDistance(x, y, 560.0f, 260.0f, 576.0f, 420.0f, 2.0f); },
        Rgba{0.35f, 0.22f, 0.1f, 1.0f});
    canvas.paint(
        0, 0, 800, 600,
        [](float x, float y) {
            const float board = boxDistance(x, y, 500.0f, 240.0f, 660.0f, 290.0f, 4.0f);
            // A triangle with its base at x = 660, where it spans y = 225 to 305, and its point at
            // (700, 265). The maximum intersects the slanted sides with the base line; the minimum
            // below joins the result to the board.
            const float tip = std::max(std::abs(y - 265.0f) + (x - 700.0f), 660.0f - x);
            return std::min(board, tip);
        },
        Rgba{0.85f, 0.7f, 0.45f, 1.0f});
    return canvas.image();
}

BmfontGen::RgbaImage makeStandingFigure() {
    Canvas canvas(436, 600);
    canvas.paint(0, 0, 436, 600, everywhere, [](float, float y) {
        return Rgba{0.3f, 0.35f + 0.2f * y / 600.0f, 0.5f, 1.0f};
    });
    canvas.paint(
        0, 0, 436, 600, [](float x, float y) { return circleDistance(x, y, 218.0f, 150.0f, 70.0f); },
        Rgba{0.98f, 0.85f, 0.7f, 1.0f});
    // The body is centred under the head at x = 218, half of the 436-pixel width, and runs down to
    // the lower edge.
    canvas.paint(
        0, 0, 436, 600,
        [](float x, float y) { return boxDistance(x, y, 128.0f, 230.0f, 308.0f, 600.0f, 40.0f); },
        Rgba{0.75f, 0.2f, 0.25f, 1.0f});
    return canvas.image();
}

// One walking figure in a cell: the direction gives where the face and the eyes are, the phase
// swings the legs (0 and 2 stand, 1 and 3 step).
void drawWalker(Canvas& canvas, int direction, int phase, const Rgba& cloth) {
    // Phase chooses the column and direction the row: direction 1 in phase 3 has its corner at
    // (384, 128).
    const float left = static_cast<float>(phase * kCell);
    const float top = static_cast<float>(direction * kCell);
    const float cx = left + 64.0f;
    const float swing = phase == 1 ? 10.0f : phase == 3 ? -10.0f : 0.0f;
    const int x0 = phase * kCell;
    const int y0 = direction * kCell;
    // Painting is limited to the figure's own cell, so a shape that grows too large is cut off
    // instead of reaching into a neighbouring frame.
    auto paint = [&](const std::function<float(float, float)>& shape, const Rgba& color) {
        canvas.paint(x0, y0, x0 + kCell, y0 + kCell, shape, color);
    };
    const Rgba skin{0.98f, 0.85f, 0.7f, 1.0f};
    const Rgba dark{0.15f, 0.1f, 0.1f, 1.0f};
    paint(
        [&](float x, float y) {
            return segmentDistance(x, y, cx - 10.0f, top + 88.0f, cx - 10.0f + swing, top + 118.0f, 6.0f);
        },
        dark);
    paint(
        [&](float x, float y) {
            // The swing has the opposite sign to the other leg's: in phase 1 both feet meet at cx,
            // in phase 3 they stand 40 pixels apart.
            return segmentDistance(x, y, cx + 10.0f, top + 88.0f, cx + 10.0f - swing, top + 118.0f, 6.0f);
        },
        dark);
    // Painted after the legs, so the cloth, which ends at 94, hides where they start at 88.
    paint([&](float x,
              float y) { return boxDistance(x, y, cx - 24.0f, top + 50.0f, cx + 24.0f, top + 94.0f, 10.0f); },
          cloth);
    paint([&](float x, float y) { return circleDistance(x, y, cx, top + 34.0f, 24.0f); }, skin);
    // Eyes: none from behind (up), one at the side (left, right), two from the front (down).
    const float eyeY = top + 32.0f;
    auto eye = [&](float ex) {
        paint([&, ex](float x, float y) { return circleDistance(x, y, ex, eyeY, 3.5f); }, dark);
    };
    if (direction == 1) {
        eye(cx + 12.0f);
    } else if (direction == 2) {
        eye(cx - 9.0f);
        eye(cx + 9.0f);
    } else if (direction == 3) {
        eye(cx - 12.0f);
    }
    (void)left;
}

BmfontGen::RgbaImage makeWalker(const Rgba& cloth) {
    Canvas canvas(512, 512);
    for (int direction = 0; direction < 4; ++direction) {
        for (int phase = 0; phase < 4; ++phase) {
            drawWalker(canvas, direction, phase, cloth);
        }
    }
    return canvas.image();
}

BmfontGen::RgbaImage makeTestCard() {
    Canvas canvas(256, 256);
    // The bars run from the brightest colour to black; eight of 32 pixels fill the 256-pixel
    // width.
    static const Rgba kBars[] = {{1, 1, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {0, 1, 0, 1},
                                 {1, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}};
    for (int i = 0; i < 8; ++i) {
        canvas.paint(i * 32, 0, i * 32 + 32, 192, everywhere, kBars[i]);
    }
    // A grey ramp from black at the left to nearly white at the right, below the bars.
    canvas.paint(0, 192, 256, 256, everywhere, [](float x, float) {
        const float v = x / 256.0f;
        return Rgba{v, v, v, 1.0f};
    });
    canvas.paint(
        0, 0, 256, 256, [](float x, float y) { return ringDistance(x, y, 128.0f, 96.0f, 80.0f, 2.0f); },
        Rgba{0.5f, 0.5f, 0.5f, 1.0f});
    return canvas.image();
}

} // namespace

const std::vector<std::string>& developerPictureNames() {
    static const std::vector<std::string> names = {"adv-test00", "adv-test01", "walker", "walker-dark",
                                                   "test-card"};
    return names;
}

// An unknown name leaves the image as it was.
bool makeDeveloperPicture(const std::string& name, BmfontGen::RgbaImage& image) {
    if (name == "adv-test00") {
        image = makeLandscape();
    } else if (name == "adv-test01") {
        image = makeStandingFigure();
    } else if (name == "walker") {
        image = makeWalker(Rgba{0.25f, 0.45f, 0.8f, 1.0f});
    } else if (name == "walker-dark") {
        image = makeWalker(Rgba{0.2f, 0.2f, 0.3f, 1.0f});
    } else if (name == "test-card") {
        image = makeTestCard();
    } else {
        return false;
    }
    return true;
}

} // namespace Tavrin::Tools::TextureGen
