/*
 * Shows two sprites through three states, which update() moves along by asking the shared screen
 * fade whether it has finished. The sprites are loaded in onResetDevice(), which initialize()
 * calls itself, and let go in onLostDevice(). draw() only queues drawScreen(), which picks the
 * strip's cell from the number update() advances.
 */
#include "game/scene/Suggestion.h"

#include "engine/scene/SceneController.h"
#include "engine/system/DebugOutput.h"
#include "game/core/manager/GameManager.h"
#include "game/scene/GameKeys.h"

namespace Fenmoor::Scene {

namespace Graphics = Tavrin::Graphics;
using Tavrin::Utility::debugPrint;

namespace {

// Opens the picture on the reader and makes its texture. The reader is closed again either way,
// so a reader of the pool goes back to the pool.
bool loadPicture(Graphics::TvSprite& sprite, Graphics::ITavrinTextureManager& textures,
                 Tavrin::IO::StreamIO::ITavrinStreamReader& reader, const char16_t* path) {
    if (!reader.open(path)) {
        debugPrint(u"Not open logo file.\n");
        return false;
    }
    const bool created = Graphics::tvSucceeded(textures.createTexture(sprite.put(), &reader));
    reader.close();
    if (!created) {
        debugPrint(u"Failed logo texture creation.\n");
    }
    return created;
}

} // namespace

bool CSuggestion::initialize() {
    // Loaded before the fade is started, so the time the pictures take does not eat into the
    // fade-in.
    onResetDevice();
    CGameManager* game = CGameManager::getInstance();
    game->getFrameTimer().reset();
    if (IScreenFade* fade = game->getFade()) {
        fade->start(IScreenFade::eFadeIn, kFadeInSeconds);
    }
    m_state = State_FadeIn;
    return true;
}

void CSuggestion::onResetDevice() {
    CGameManager* game = CGameManager::getInstance();
    Graphics::ITavrinRenderer* renderer = game->getRenderer();
    CPooledStreamReader* reader = game->getStreamReader();
    if (renderer == nullptr || reader == nullptr) {
        debugPrint(u"Not open logo file.\n");
        return;
    }
    Graphics::ITavrinTextureManager& textures = *renderer->getTextureManager();
    // One reader serves both files, as loadPicture() closes it before the second is opened. The
    // strip is only tried when the picture has loaded.
    if (loadPicture(m_picture, textures, *reader, kPicturePath)) {
        loadPicture(m_strip, textures, *reader, kStripPath);
    }
}

void CSuggestion::onLostDevice() {
    m_picture.reset();
    m_strip.reset();
}

bool CSuggestion::update() {
    CGameManager* game = CGameManager::getInstance();
    IScreenFade* fade = game->getFade();
    // With no fade at all this counts as finished, so the states still move on instead of waiting
    // forever.
    const bool fadeFinished = fade == nullptr || fade->isFinished();
    switch (m_state) {
    case State_FadeIn:
        if (fadeFinished) {
            m_state = State_Showing;
        }
        break;
    case State_Showing: {
        const auto keys = game->getVirtualKey();
        if (keys && (keys->isPress(GameKeys::Decide) || keys->isPress(GameKeys::Skip))) {
            if (fade != nullptr) {
                fade->start(IScreenFade::eFadeOut, kFadeOutSeconds);
            }
            // fadeFinished was read before the fade-out started, so the jump is decided in the
            // next update at the earliest.
            m_state = State_FadeOut;
        }
        break;
    }
    case State_FadeOut:
        if (fadeFinished) {
            getSceneController()->jumpScene(m_nextScene);
        }
        break;
    default:
        break;
    }

    m_timer += game->getFrameStep();
    // The strip runs in every state and moves by at most one cell per update. The remainder is
    // dropped: with steps of 0.02 s the cell changes at 0.06 s, and the next count starts at 0,
    // not 0.01.
    if (m_timer >= kCellSeconds) {
        m_frame = (m_frame + 1) % kCellCount;
        m_timer = 0.0f;
    }
    return true;
}

bool CSuggestion::draw() {
    if (Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        queue->addRenderQueue(kDrawPriority, [this] { drawScreen(); });
    }
    return true;
}

void CSuggestion::drawScreen() {
    CGameManager* game = CGameManager::getInstance();
    Graphics::ITavrinRenderer* renderer = game->getRenderer();
    if (renderer == nullptr) {
        return;
    }
    Graphics::ITavrinSprite* sprite = renderer->getSprite();
    const Graphics::TvSpriteStateScope state(sprite, {Graphics::TvTextureBlendModes::eAdd});
    if (m_picture) {
        const float width = static_cast<float>(game->getSetting().getWindowWidth());
        const float height = static_cast<float>(game->getSetting().getWindowHeight());
        const Graphics::TvRectangle whole{0.0f, 0.0f, width, height};
        // The same rectangle as source and destination keeps the picture at its own scale.
        sprite->draw(m_picture.getTexture(), whole, &whole);
    }
    if (m_strip) {
        const float column = static_cast<float>(m_frame % 4);
        // Four cells to a row: cell 6 is in column 2, row 1, which gives the source (512,
        // 798)-(768, 830).
        const float row = static_cast<float>(static_cast<int32_t>(static_cast<float>(m_frame) * 0.25f));
        const Graphics::TvRectangle source{kCellWidth * column, kStripTop + kCellHeight * row,
                                           kCellWidth * (column + 1.0f),
                                           kStripTop + kCellHeight * (row + 1.0f)};
        // 352 by 64 pixels, so a cell of 256 by 32 is stretched to 1.375 times its width and twice
        // its height.
        const Graphics::TvRectangle destination{240.0f, 503.0f, 592.0f, 567.0f};
        sprite->draw(m_strip.getTexture(), destination, &source);
    }
}

} // namespace Fenmoor::Scene
