/*
 * Runs a scene whose behaviour lies in a Lua script, with two fonts and an optional movie beside
 * it. A derived scene calls setupScript first; from then on update passes the frame time to the
 * script and draw queues the script's drawing and the movie's picture. The script draws text back
 * through renderText. Script, fonts and movie player may each be null, and the methods check for
 * that before using them.
 */
#include "game/scene/ExtraScriptScene.h"

#include "engine/font/FontRenderer.h"
#include "engine/graphics/RenderQueue.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptCommandRegistry.h"
#include "game/core/script/ScriptController.h"

namespace Fenmoor::Scene {

namespace Graphics = Tavrin::Graphics;

// The movie is stopped and its player freed first, then the script goes before the fonts it draws
// with.
CExtraScriptScene::~CExtraScriptScene() {
    releaseMovie();
    m_pScript.reset();
    m_pFont.reset();
    m_pSmallFont.reset();
}

bool CExtraScriptScene::setupScript(const std::u16string& path, ScriptContext context,
                                    void (*registerFunctions)(CScriptController& script)) {
    CGameManager* game = CGameManager::getInstance();
    m_pFont = game->createFontRenderer();
    m_pSmallFont = game->createSmallFontRenderer();
    // Kept in a local until loading and registration are through, so an earlier failure leaves
    // m_pScript as it was.
    auto script = std::make_shared<CScriptController>();
    if (!script->load(path, kChunkBufferSize)) {
        return false;
    }
    for (const ScriptTableId table : getContextTables(context)) {
        // The game keys start afresh just before the script is given them.
        if (table == ScriptTableId::InputSystem) {
            if (const auto keys = game->getVirtualKey()) {
                keys->resetAll();
            }
        }
        if (!script->addCommand(createScriptCommandByName(getScriptTableName(table)))) {
            return false;
        }
    }
    registerFunctions(*script);
    // Stored before the main chunk runs, so getScript already answers during it. If run fails, the
    // script stays stored.
    m_pScript = script;
    return m_pScript->run();
}

bool CExtraScriptScene::update() {
    // Comes before the script's update, so whatever a derived scene prepares here is in place for
    // the same frame.
    beforeUpdate();
    const float dt = CGameManager::getInstance()->getFrameStep();
    if (m_pScript) {
        m_pScript->callWithArgument("update", 0, CScriptValue(dt));
    }
    for (const auto& font : {m_pFont, m_pSmallFont}) {
        if (font) {
            font->update(dt);
        }
    }
    return true;
}

bool CExtraScriptScene::draw() {
    Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue();
    if (queue == nullptr) {
        return true;
    }
    if (m_pScript) {
        // The entry holds the script: the scene may be left before the queue runs.
        queue->addRenderQueue(kScriptDrawPriority, [script = m_pScript] { script->callAndDiscard("draw"); });
    }
    if (drawsMovie()) {
        // The queue runs in this frame's drawing, while the scene and its player still live.
        IMoviePlayer* player = m_pMovie.get();
        // The larger priority number lies further back: the movie at 10000000 is covered by the
        // script at 7000000.
        queue->addRenderQueue(kMovieDrawPriority, [player] { player->draw(); });
    }
    return true;
}

bool CExtraScriptScene::drawsMovie() const {
    return m_pMovie && m_pMovie->isPlaying();
}

void CExtraScriptScene::renderText(int32_t fontIndex, std::u16string_view text, float x, float y,
                                   float alpha) {
    // The nullptr branch makes the whole expression a temporary shared pointer; the const
    // reference keeps it alive to the end of the function.
    const std::shared_ptr<Tavrin::FontLib::TvFontRenderer>& font = fontIndex == kMainFont    ? m_pFont
                                                                   : fontIndex == kSmallFont ? m_pSmallFont
                                                                                             : nullptr;
    Graphics::ITavrinRenderer* renderer = font ? font->getRenderer() : nullptr;
    if (renderer == nullptr) {
        return;
    }
    Graphics::TvSpriteState faded;
    faded.diffuse = Graphics::TvColor{1.0f, 1.0f, 1.0f, alpha};
    // Must stay in scope until the text is drawn, as its end restores the sprite's state.
    const Graphics::TvSpriteStateScope state(renderer->getSprite(), faded);
    font->drawTextAt(text, x, y);
}

bool CExtraScriptScene::openMovie(const std::u16string& path, bool loop) {
    if (!m_pMovie) {
        return false;
    }
    CGameManager* game = CGameManager::getInstance();
    // Set ahead of open, which already starts the movie.
    m_pMovie->setLoop(loop);
    if (!m_pMovie->open(path, game->getMovieReader(), 0, 0, kMovieWidth, kMovieHeight, true)) {
        m_pMovie->stop();
        return false;
    }
    return true;
}

// A second call finds no player and does nothing; openMovie then returns false.
void CExtraScriptScene::releaseMovie() {
    if (m_pMovie) {
        m_pMovie->stop();
        m_pMovie.reset();
    }
}

} // namespace Fenmoor::Scene
