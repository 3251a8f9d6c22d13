#include "tools/texture-gen/ActorSheets.h"

#include "tools/texture-gen/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tavrin::Tools::TextureGen {

namespace {

Rgba rgb(int r, int g, int b, float a = 1.0f) {
    return Rgba{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, a};
}

// The steps of the eight directions, clockwise from north.
constexpr std::array<std::array<float, 2>, 8> kSteps = {
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

enum class Look { Player, Moss, BigMoss, Lollop, Glerm };

struct Pose {
    float left; // the frame's top-left corner on the sheet
    float top;
    int direction; // 0 to 7, clockwise from north
    float faceX;   // where the face looks, -1 to 1
    float faceY;
    float bob;    // how far the body is lifted, in pixels
    float stride; // which foot is forward, -1 or 1
    bool asleep;
};

// Paints one shape inside the frame.
void shape(Canvas& canvas, const Pose& pose, const std::function<float(float, float)>& distance,
           const Rgba& color) {
    const int x0 = static_cast<int>(pose.left);
    const int y0 = static_cast<int>(pose.top);
    canvas.paint(x0, y0, x0 + static_cast<int>(kActorFrameSize), y0 + static_cast<int>(kActorFrameSize),
                 distance, color);
}

// Two eyes looking the pose's way, or the closed eyes of a sleeper; none from behind.
void eyes(Canvas& canvas, const Pose& pose, float cx, float cy, float spread) {
    const Rgba ink = rgb(24, 22, 30);
    if (pose.asleep) {
        for (float side : {-1.0f, 1.0f}) {
            const float ex = cx + side * spread;
            shape(
                canvas, pose,
                [=](float x, float y) { return segmentDistance(x, y, ex - 4, cy, ex + 4, cy, 1.2f); }, ink);
        }
        return;
    }
    if (pose.faceY < 0.0f && pose.faceX == 0.0f) {
        return; // seen from behind
    }
    for (float side : {-1.0f, 1.0f}) {
        if (pose.faceX * side < 0.0f && pose.faceY <= 0.0f) {
            continue; // the far eye of a profile
        }
        const float ex = cx + side * spread * (pose.faceX == 0.0f ? 1.0f : 0.6f) + pose.faceX * 7.0f;
        const float ey = cy + pose.faceY * 3.0f;
        shape(
            canvas, pose, [=](float x, float y) { return circleDistance(x, y, ex, ey, 3.2f); }, ink);
    }
}

// Where her hands are in a standing frame, facing each direction clockwise from north, and
// asleep: the right hand holds the weapon, the left the shield, each reaching out beside the
// body so that what it holds shows clear of her. The item scripts place what she holds at
// these points (Script/Lib/Item/Attach.lua), lifted with the body in the second walking frame.
struct Hands {
    std::array<float, 2> right;
    std::array<float, 2> left;
};
constexpr std::array<Hands, 8> kPlayerHands = {{{{88, 74}, {40, 74}},
                                                {{84, 84}, {44, 68}},
                                                {{86, 84}, {84, 70}},
                                                {{46, 84}, {84, 68}},
                                                {{40, 78}, {88, 78}},
                                                {{44, 68}, {82, 84}},
                                                {{44, 70}, {42, 84}},
                                                {{84, 66}, {44, 80}}}};
constexpr std::array<float, 2> kSleeperHand = {80, 86};

void drawPlayer(Canvas& canvas, const Pose& p) {
    const float cx = p.left + 64.0f;
    const float feet = p.top + 112.0f;
    const Rgba tunic = rgb(60, 110, 190);
    const Rgba sleeve = rgb(46, 88, 160);
    const Rgba skin = rgb(246, 208, 170);
    const Rgba knuckle = rgb(150, 100, 70);
    const Rgba hair = rgb(120, 70, 40);
    const Rgba boots = rgb(70, 50, 40);
    // A fist: skin with a darker edge, so that it reads against the tunic and the floor.
    const auto fist = [&](float hx, float hy) {
        shape(
            canvas, p, [=](float x, float y) { return circleDistance(x, y, hx, hy, 6.5f); }, knuckle);
        shape(
            canvas, p, [=](float x, float y) { return circleDistance(x, y, hx, hy, 5.0f); }, skin);
    };
    if (p.asleep) {
        // Lying on the side, a blanket over the body, one hand out on it.
        shape(
            canvas, p,
            [=](float x, float y) { return boxDistance(x, y, cx - 44, feet - 26, cx + 30, feet, 12); },
            tunic);
        shape(
            canvas, p, [=](float x, float y) { return circleDistance(x, y, cx + 36, feet - 16, 15); }, skin);
        shape(
            canvas, p, [=](float x, float y) { return circleDistance(x, y, cx + 42, feet - 24, 11); }, hair);
        eyes(canvas, p, cx + 34, feet - 14, 5);
        fist(p.left + kSleeperHand[0], p.top + kSleeperHand[1]);
        return;
    }
    const float lift = p.bob;
    const Hands& hands = kPlayerHands[static_cast<size_t>(p.direction)];
    // An arm from its shoulder to its hand; the shoulders sit on the side of the hand.
    const auto arm = [&](const std::array<float, 2>& hand) {
        const float hx = p.left + hand[0];
        const float hy = p.top + hand[1] - lift;
        const float sx = cx + std::clamp(hx - cx, -15.0f, 15.0f);
        const float sy = feet - 56.0f - lift;
        shape(
            canvas, p, [=](float x, float y) { return segmentDistance(x, y, sx, sy, hx, hy, 5.0f); }, sleeve);
    };
    // The arm on the far side of the body is drawn before it, the near one after.
    const auto far = [&](const std::array<float, 2>& hand) { return hand[1] < 76.0f && p.faceX != 0.0f; };
    for (const auto* hand : {&hands.right, &hands.left}) {
        if (far(*hand)) {
            arm(*hand);
        }
    }
    for (float side : {-1.0f, 1.0f}) {
        const float fx = cx + side * 10.0f;
        const float forward = side * p.stride * 4.0f;
        shape(
            canvas, p,
            [=](float x, float y) {
                return segmentDistance(x, y, fx, feet - 30 - lift, fx + forward, feet - 4, 5);
            },
            boots);
    }
    shape(
        canvas, p,
        [=](float x, float y) {
            return boxDistance(x, y, cx - 20, feet - 62 - lift, cx + 20, feet - 26 - lift, 9);
        },
        tunic);
    for (const auto* hand : {&hands.right, &hands.left}) {
        if (!far(*hand)) {
            arm(*hand);
        }
    }
    // Both fists show, the far one too: it reaches out past the body.
    for (const auto* hand : {&hands.right, &hands.left}) {
        fist(p.left + (*hand)[0], p.top + (*hand)[1] - lift);
    }
    const float headY = feet - 80.0f - lift;
    shape(
        canvas, p, [=](float x, float y) { return circleDistance(x, y, cx, headY, 20); }, skin);
    // Hair covers the back of the head: all of it from behind, the top from the front.
    const float hairDrop = p.faceY < 0.0f ? 10.0f : -8.0f;
    shape(
        canvas, p,
        [=](float x, float y) {
            return std::max(circleDistance(x, y, cx - p.faceX * 4.0f, headY - 2, 21), y - (headY + hairDrop));
        },
        hair);
    eyes(canvas, p, cx, headY + 4.0f, 7.0f);
}

void drawMoss(Canvas& canvas, const Pose& p) {
    const float cx = p.left + 64.0f;
    const float feet = p.top + 112.0f;
    const Rgba moss = rgb(86, 150, 70);
    const Rgba dark = rgb(50, 100, 46);
    const Rgba tip = rgb(150, 200, 90);
    const float squash = p.asleep ? 8.0f : p.bob * 0.5f;
    const float rx = 36.0f + squash;
    const float ry = 30.0f - squash - p.bob * 0.5f;
    const float cy = feet - ry;
    shape(
        canvas, p, [=](float x, float y) { return ellipseDistance(x, y, cx, cy, rx, ry); }, moss);
    // Fronds on top, swaying with the stride.
    for (int i = -2; i <= 2; ++i) {
        const float bx = cx + static_cast<float>(i) * 12.0f;
        const float by = cy - ry * 0.8f + std::abs(static_cast<float>(i)) * 4.0f;
        const float sway = p.stride * 4.0f;
        shape(
            canvas, p,
            [=](float x, float y) { return segmentDistance(x, y, bx, by + 6, bx + sway, by - 10, 2.5f); },
            tip);
    }
    for (int i = 0; i < 3; ++i) {
        const float sx = cx - 18.0f + static_cast<float>(i) * 18.0f;
        const float sy = cy + 10.0f + static_cast<float>(i % 2) * 6.0f;
        shape(
            canvas, p, [=](float x, float y) { return circleDistance(x, y, sx, sy, 4); }, dark);
    }
    eyes(canvas, p, cx, cy - 4.0f, 10.0f);
}

// The grown moss ball: half as wide again and taller, a deeper, older green with rusty patches,
// spore stalks with red capsules where the young one has pale fronds, a frown over its eyes and a
// dark rim.
void drawBigMoss(Canvas& canvas, const Pose& p) {
    const float cx = p.left + 64.0f;
    const float feet = p.top + 112.0f;
    const Rgba moss = rgb(52, 112, 50);
    const Rgba rim = rgb(18, 40, 20);
    const Rgba light = rgb(66, 128, 56);
    const Rgba rust = rgb(130, 96, 44);
    const Rgba stalk = rgb(150, 132, 70);
    const Rgba capsule = rgb(176, 58, 40);
    const Rgba ink = rgb(24, 22, 30);
    // Squashed asleep no wider than its frame holds with the rim.
    const float squash = p.asleep ? 8.0f : p.bob * 0.5f;
    const float rx = 52.0f + squash;
    const float ry = 42.0f - squash - p.bob * 0.5f;
    const float cy = feet - ry;
    const auto body = [=](float x, float y) { return ellipseDistance(x, y, cx, cy, rx, ry); };
    // A dark rim round the body: two of them side by side, wider than a cell, overlap, and the
    // rim of the one in front keeps them apart.
    shape(
        canvas, p, [=](float x, float y) { return body(x, y) - 3.0f; }, rim);
    shape(canvas, p, body, moss);
    // A lighter crown where the light falls, inside the body.
    shape(
        canvas, p,
        [=](float x, float y) {
            return std::max(body(x, y) + 6.0f, circleDistance(x, y, cx - 10.0f, cy - ry * 0.55f, rx * 0.7f));
        },
        light);
    // Spore stalks on top, leaning with the stride, each with a red capsule.
    for (int i = -2; i <= 2; ++i) {
        const float bx = cx + static_cast<float>(i) * 17.0f;
        const float by = cy - ry * 0.82f + std::abs(static_cast<float>(i)) * 6.0f;
        const float sway = p.stride * 5.0f + static_cast<float>(i) * 2.0f;
        const float height = 16.0f - std::abs(static_cast<float>(i)) * 2.0f;
        shape(
            canvas, p,
            [=](float x, float y) { return segmentDistance(x, y, bx, by + 6, bx + sway, by - height, 1.5f); },
            stalk);
        // The capsule, a pod leaning on from the stalk's tip.
        const float tx = bx + sway;
        const float ty = by - height;
        const float lean = sway * 0.25f;
        shape(
            canvas, p,
            [=](float x, float y) {
                return segmentDistance(x, y, tx, ty + 1.0f, tx + lean, ty - 6.0f, 3.5f);
            },
            capsule);
    }
    for (int i = 0; i < 4; ++i) {
        const float sx = cx - 30.0f + static_cast<float>(i) * 20.0f;
        const float sy = cy + 14.0f + static_cast<float>(i % 2) * 8.0f;
        shape(
            canvas, p, [=](float x, float y) { return circleDistance(x, y, sx, sy, 5.5f); }, rust);
    }
    eyes(canvas, p, cx, cy - 6.0f, 13.0f);
    // The frown: two brows slanting down toward the middle, over the eyes it shows.
    if (!p.asleep && !(p.faceY < 0.0f && p.faceX == 0.0f)) {
        for (float side : {-1.0f, 1.0f}) {
            if (p.faceX * side < 0.0f && p.faceY <= 0.0f) {
                continue;
            }
            const float ex = cx + side * 13.0f * (p.faceX == 0.0f ? 1.0f : 0.6f) + p.faceX * 7.0f;
            const float ey = cy - 6.0f + p.faceY * 3.0f;
            shape(
                canvas, p,
                [=](float x, float y) {
                    return segmentDistance(x, y, ex - side * 6.0f, ey - 7.0f, ex + side * 5.0f, ey - 11.0f,
                                           1.6f);
                },
                ink);
        }
    }
}

void drawLollop(Canvas& canvas, const Pose& p) {
    const float cx = p.left + 64.0f;
    const float feet = p.top + 112.0f;
    const Rgba fur = rgb(245, 170, 200);
    const Rgba inner = rgb(255, 220, 235);
    const float lift = p.asleep ? -6.0f : p.bob * 2.0f;
    const float cy = feet - 28.0f - lift;
    for (float side : {-1.0f, 1.0f}) {
        const float ex = cx + side * 12.0f;
        const float tipX = ex + side * (p.asleep ? 26.0f : 8.0f + p.stride * side * 3.0f);
        const float tipY = p.asleep ? cy - 6.0f : cy - 62.0f;
        shape(
            canvas, p, [=](float x, float y) { return segmentDistance(x, y, ex, cy - 16, tipX, tipY, 8); },
            fur);
        shape(
            canvas, p,
            [=](float x, float y) { return segmentDistance(x, y, ex, cy - 18, tipX, tipY + 4, 3.5f); },
            inner);
    }
    shape(
        canvas, p, [=](float x, float y) { return circleDistance(x, y, cx, cy, 28); }, fur);
    eyes(canvas, p, cx, cy - 2.0f, 9.0f);
}

// A glerm: a squat guardian of mossy stone with a brow plate and two stubby arms that swing
// with the stride.
void drawGlerm(Canvas& canvas, const Pose& p) {
    const float cx = p.left + 64.0f;
    const float feet = p.top + 112.0f;
    const Rgba stone = rgb(128, 140, 132);
    const Rgba shade = rgb(88, 98, 94);
    const Rgba lichen = rgb(120, 176, 110);
    const float lift = p.asleep ? -8.0f : p.bob;
    const float cy = feet - 32.0f - lift;
    for (float side : {-1.0f, 1.0f}) {
        const float fx = cx + side * 14.0f;
        shape(
            canvas, p,
            [=](float x, float y) { return boxDistance(x, y, fx - 8, feet - 14, fx + 8, feet, 3); }, shade);
    }
    shape(
        canvas, p,
        [=](float x, float y) { return boxDistance(x, y, cx - 30, cy - 26, cx + 30, cy + 22, 12); }, stone);
    for (float side : {-1.0f, 1.0f}) {
        const float ax = cx + side * 32.0f;
        const float swing = p.asleep ? 0.0f : p.stride * side * 5.0f;
        shape(
            canvas, p,
            [=](float x, float y) {
                return segmentDistance(x, y, ax, cy - 8, ax + side * 4, cy + 14 + swing, 6);
            },
            shade);
    }
    shape(
        canvas, p, [=](float x, float y) { return boxDistance(x, y, cx - 22, cy - 24, cx + 22, cy - 14, 4); },
        lichen);
    eyes(canvas, p, cx, cy - 4.0f, 10.0f);
}

void drawFrame(Canvas& canvas, Look look, const Pose& pose) {
    switch (look) {
    case Look::Player:
        drawPlayer(canvas, pose);
        break;
    case Look::Moss:
        drawMoss(canvas, pose);
        break;
    case Look::BigMoss:
        drawBigMoss(canvas, pose);
        break;
    case Look::Lollop:
        drawLollop(canvas, pose);
        break;
    case Look::Glerm:
        drawGlerm(canvas, pose);
        break;
    }
}

BmfontGen::RgbaImage makeSheet(Look look) {
    Canvas canvas(kActorSheetWidth, kActorSheetHeight);
    const auto size = static_cast<float>(kActorFrameSize);
    for (int direction = 0; direction < 8; ++direction) {
        for (int frame = 0; frame < 2; ++frame) {
            const Pose pose{static_cast<float>(direction) * size,
                            static_cast<float>(frame) * size,
                            direction,
                            kSteps[static_cast<size_t>(direction)][0],
                            kSteps[static_cast<size_t>(direction)][1],
                            frame == 0 ? 0.0f : 3.0f,
                            frame == 0 ? 1.0f : -1.0f,
                            false};
            drawFrame(canvas, look, pose);
        }
    }
    for (int frame = 0; frame < 2; ++frame) {
        const Pose pose{static_cast<float>(frame) * size, 2.0f * size, 4,   0.0f, 1.0f,
                        frame == 0 ? 0.0f : 1.5f,         1.0f,        true};
        drawFrame(canvas, look, pose);
        // The sleeper's "z", higher in the second frame.
        const float zx = static_cast<float>(frame) * size + 96.0f;
        const float zy = 2.0f * size + 30.0f - static_cast<float>(frame) * 8.0f;
        const Rgba ink = rgb(230, 235, 255);
        canvas.paint(
            static_cast<int>(zx) - 10, static_cast<int>(zy) - 10, static_cast<int>(zx) + 10,
            static_cast<int>(zy) + 10,
            [=](float x, float y) {
                return std::min({segmentDistance(x, y, zx - 6, zy - 6, zx + 6, zy - 6, 1.5f),
                                 segmentDistance(x, y, zx + 6, zy - 6, zx - 6, zy + 6, 1.5f),
                                 segmentDistance(x, y, zx - 6, zy + 6, zx + 6, zy + 6, 1.5f)});
            },
            ink);
    }
    return canvas.image();
}

} // namespace

const std::vector<std::string>& actorSheetNames() {
    static const std::vector<std::string> names = {"actor-player", "actor-moss", "actor-moss-big",
                                                   "actor-lollop", "actor-glerm"};
    return names;
}

bool makeActorSheet(const std::string& name, BmfontGen::RgbaImage& image) {
    if (name == "actor-player") {
        image = makeSheet(Look::Player);
    } else if (name == "actor-moss") {
        image = makeSheet(Look::Moss);
    } else if (name == "actor-moss-big") {
        image = makeSheet(Look::BigMoss);
    } else if (name == "actor-lollop") {
        image = makeSheet(Look::Lollop);
    } else if (name == "actor-glerm") {
        image = makeSheet(Look::Glerm);
    } else {
        return false;
    }
    return true;
}

} // namespace Tavrin::Tools::TextureGen
