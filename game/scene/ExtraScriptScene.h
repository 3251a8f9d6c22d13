#pragma once

#include "engine/scene/SceneBase.h"
#include "game/core/manager/MoviePlayer.h"
#include "game/core/script/ScriptContexts.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace Tavrin::FontLib {
class TvFontRenderer;
}

namespace Fenmoor {
class CScriptController;
}

namespace Fenmoor::Scene {

// The shared part of the extra menu's script scenes (the report and the chronicle): a script of
// their own with its binding tables and global C functions, the main-font and small-font
// renderers the script draws with, and a movie that lies below everything the script draws.
class CExtraScriptScene : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr uint32_t kChunkBufferSize = 262144;
    static constexpr int32_t kScriptDrawPriority = 7000000;
    static constexpr int32_t kMovieDrawPriority = 10000000;
    static constexpr uint16_t kMovieWidth = 800;
    static constexpr uint16_t kMovieHeight = 600;
    static constexpr int32_t kMainFont = 0;
    static constexpr int32_t kSmallFont = 1;

    ~CExtraScriptScene() override;

    // "update" of the script with the frame time, then both font renderers. Always true.
    bool update() override;
    // The script's "draw" at the HUD priority, and the movie's picture below it while
    // `drawsMovie` says so.
    bool draw() override;

    // Draws the marked-up text at (x, y) with the font of the index (0 main, 1 small; any other
    // draws nothing), in white with the alpha; the sprite's colour is restored afterwards.
    void renderText(int32_t fontIndex, std::u16string_view text, float x, float y, float alpha);
    // Opens the movie into the screen's 800 x 600 on the scene's player, looping when asked,
    // started at once. False, with the player stopped, when it cannot be opened.
    bool openMovie(const std::u16string& path, bool loop);

    CScriptController* getScript() const { return m_pScript.get(); }
    IMoviePlayer* getMoviePlayer() const { return m_pMovie.get(); }

protected:
    CExtraScriptScene() = default;

    // Makes both font renderers and the script controller, loads the script, adds the tables
    // of the context (the game keys are reset just before InputSystem, over the game's keys),
    // registers the global functions and runs the main chunk. False at the first step that
    // fails, with nothing registered.
    bool setupScript(const std::u16string& path, ScriptContext context,
                     void (*registerFunctions)(CScriptController& script));
    // Called at the start of each update (the chronicle runs its script's "initialize" there).
    virtual void beforeUpdate() {}
    // Whether the movie's picture is drawn this frame (it is playing, at least).
    virtual bool drawsMovie() const;
    void releaseMovie();

    std::shared_ptr<CScriptController> m_pScript;
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> m_pFont;
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> m_pSmallFont;
    std::unique_ptr<IMoviePlayer> m_pMovie;
};

} // namespace Fenmoor::Scene
