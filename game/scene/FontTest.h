#pragma once

#include "engine/font/BitmapFont.h"
#include "engine/font/FontRenderer.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/scene/SceneBase.h"
#include "game/scene/DebugText.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Fenmoor {
class CGeneralWindow;
}

namespace Fenmoor::Scene {

// Developer test (type 18): bitmap-font markup (colours, item icons, a tab, placeholders) in
// a general window over two pictures, the first drawn mirrored.
class CFontTest final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kDrawPriority = 6000000;
    static constexpr int32_t kFontHeight = 12;
    static constexpr const char16_t* kFontName = u"font_00";
    static constexpr std::array<const char16_t*, 2> kPicturePaths{u"ADV/test00.png", u"ADV/test01.png"};
    static constexpr uint32_t kClearColor = 0xFF008080u;
    // Three lines that use every markup form: two COLOR tags, four ICON tags, "12" and a tab,
    // and a string and an unsigned placeholder. A placeholder at the very end of a text stays as
    // written, so the last line ends with its line break for the unsigned one to be filled in.
    static constexpr const char16_t* kSampleText =
        u"<2:COLOR>ミナ</COLOR>「<3:COLOR>トム</"
        u"COLOR>、見て。<4:ICON><5:ICON><6:ICON><7:ICON>が並んでる！」\n"
        u"トム「12\t個もあるよ。」\n"
        u"{0:S},{1:u}\n";

    CFontTest();
    ~CFontTest() override;

    // False when the debug text, the font or a picture cannot be made.
    bool initialize() override;
    bool update() override;
    bool draw() override;

    CGeneralWindow* getWindow() const { return m_window.get(); }

private:
    void drawScene();

    CDebugText m_text;
    std::shared_ptr<Tavrin::FontLib::TvBitmapFont> m_font;
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> m_fontRenderer;
    std::unique_ptr<CGeneralWindow> m_window;
    std::array<Tavrin::Graphics::TvTexturePtr, 2> m_pictures;
};

} // namespace Fenmoor::Scene
