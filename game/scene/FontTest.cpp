/*
 * Shows a sample text with markup in a general window over two pictures. initialize builds the
 * font, the window and the textures in that order; update sets the window up afresh each frame and
 * advances it; draw queues drawScene, which paints back to front. A null window marks a scene that
 * is not set up, and both update and drawScene then do nothing.
 */
#include "game/scene/FontTest.h"

#include "engine/font/Markup.h"
#include "engine/system/DebugOutput.h"
#include "game/core/manager/GameManager.h"
#include "game/scene/DeveloperTexture.h"
#include "game/ui/GeneralWindow.h"

#include <string>

namespace Fenmoor::Scene {

namespace {

namespace Graphics = Tavrin::Graphics;

// The position in this list is the number used in the sample text: {0:S},{1:u} becomes "test,255",
// entries 2 and 3 are the colours of the COLOR tags, and 4 to 7 name the icons.
Tavrin::FontLib::TvMarkupArguments sampleArguments() {
    return {std::u16string(u"test"),
            255u,
            Graphics::TvColor{1.0f, 0.0f, 0.0f, 1.0f},
            Graphics::TvColor{0.0f, 0.0f, 1.0f, 1.0f},
            std::u16string(u"Hollow"),
            std::u16string(u"Shield"),
            std::u16string(u"Money"),
            std::u16string(u"Cake")};
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// CGeneralWindow, and the unique_ptr needs the full type to delete it.
CFontTest::CFontTest() = default;
CFontTest::~CFontTest() = default;

bool CFontTest::initialize() {
    if (!m_text.create(kFontHeight)) {
        return false;
    }
    CGameManager* game = CGameManager::getInstance();
    m_font = std::make_shared<Tavrin::FontLib::TvBitmapFont>(game->getFontLoader());
    // A load result other than 0 is a failure.
    if (!game->getFontLoader() || m_font->load(kFontName) != 0) {
        Tavrin::Utility::debugPrint(u"TvBitmapFont::create() failed.\n");
        return false;
    }
    m_fontRenderer = std::make_shared<Tavrin::FontLib::TvFontRenderer>(game->getRenderer(), m_font);
    m_window = std::make_unique<CGeneralWindow>(0);
    // The window gets a renderer of its own over the same font, separate from the one update
    // advances directly.
    m_window->initialize(std::make_shared<Tavrin::FontLib::TvFontRenderer>(game->getRenderer(), m_font));
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        m_pictures[i] = loadDeveloperTexture(kPicturePaths[i]);
        if (!m_pictures[i]) {
            return false;
        }
    }
    return true;
}

bool CFontTest::update() {
    if (!m_window) {
        return true;
    }
    const float seconds = CGameManager::getInstance()->getFrameStep();
    m_fontRenderer->update(seconds);
    m_window->setEnableMonospace(true);
    // Each character cell is as wide as the font is high, so the width follows the font size.
    m_window->setMonospaceWidth(static_cast<float>(m_window->getFontSize()));
    m_window->setLocation(20.0f, 400.0f);
    m_window->setWindowSize(760.0f, 190.0f);
    m_window->setText(kSampleText);
    m_window->setMarkupArguments(sampleArguments());
    m_window->update(seconds);
    return true;
}

bool CFontTest::draw() {
    if (Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        // The lambda holds a bare this, so the scene must still exist when the queue runs.
        queue->addRenderQueue(kDrawPriority, [this] { drawScene(); });
    }
    return true;
}

void CFontTest::drawScene() {
    Graphics::ITavrinRenderer* renderer = CGameManager::getInstance()->getRenderer();
    if (renderer == nullptr || !m_window) {
        return;
    }
    renderer->clear(Graphics::TvClearFlags::eTarget, kClearColor, 1.0f, 0);
    Graphics::ITavrinSprite* sprite = renderer->getSprite();
    const Graphics::TvSpriteStateScope state(sprite);
    // The first picture mirrored: its source runs from right to left.
    const Graphics::TvRectangle mirrored{800.0f, 0.0f, 0.0f, 600.0f};
    // Source x 800 lands on screen x -200 and source x 0 on 400, so the left 200 columns fall off
    // the screen.
    sprite->draw(m_pictures[0].get(), {-200.0f, 0.0f, 600.0f, 600.0f}, &mirrored);
    const Graphics::TvRectangle whole{0.0f, 0.0f, 436.0f, 600.0f};
    // Drawn unscaled, 436 wide from x 400 to 836: it starts where the first picture ends.
    sprite->draw(m_pictures[1].get(), {400.0f, 0.0f, 836.0f, 600.0f}, &whole);
    m_window->draw();
}

} // namespace Fenmoor::Scene
