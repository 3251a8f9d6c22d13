#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "engine/scene/SceneBase.h"

#include <cstdint>

namespace Fenmoor::Scene {

// Developer test (type 19): one texture, "sample/256x256.bmp", drawn into (10, 10)-(256, 256).
class CSpriteTest final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kDrawPriority = 6000000;
    static constexpr const char16_t* kPicturePath = u"sample/256x256.bmp";

    // False when the picture does not load.
    bool initialize() override;
    bool draw() override;

private:
    Tavrin::Graphics::TvTexturePtr m_texture;
};

} // namespace Fenmoor::Scene
