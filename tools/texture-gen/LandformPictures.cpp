#include "tools/texture-gen/LandformPictures.h"

#include "tools/texture-gen/Canvas.h"

namespace Tavrin::Tools::TextureGen {

namespace {

Rgba grey(int level, float alpha = 1.0f) {
    const float v = static_cast<float>(level) / 255.0f;
    return Rgba{v, v, v * 0.95f, alpha};
}

// Stairs down: a stone frame round a dark opening whose steps grow darker as they go down, so
// the stairs read at a glance on any floor colour.
void stairsDown(Canvas& canvas) {
    const int size = static_cast<int>(canvas.width());
    canvas.paint(
        0, 0, size, size, [](float x, float y) { return boxDistance(x, y, 4, 4, 44, 44, 3); }, grey(150));
    canvas.paint(
        0, 0, size, size, [](float x, float y) { return boxDistance(x, y, 9, 9, 39, 39, 1); }, grey(24));
    constexpr int kSteps = 5;
    for (int i = 0; i < kSteps; ++i) {
        const float top = 10.0f + static_cast<float>(i) * 6.0f;
        const float inset = static_cast<float>(i) * 1.5f;
        canvas.paint(
            0, 0, size, size,
            [=](float x, float y) {
                return boxDistance(x, y, 10 + inset, top, 38 - inset, top + 3.5f, 0.5f);
            },
            grey(200 - i * 35));
    }
}

} // namespace

const std::vector<std::string>& landformPictureNames() {
    static const std::vector<std::string> names = {"landform-stairs"};
    return names;
}

bool makeLandformPicture(const std::string& name, BmfontGen::RgbaImage& image) {
    if (name != "landform-stairs") {
        return false;
    }
    Canvas canvas(kLandformCellSize, kLandformCellSize);
    stairsDown(canvas);
    image = canvas.image();
    return true;
}

} // namespace Tavrin::Tools::TextureGen
