#pragma once

#include "game/scene/ExtraScriptScene.h"

#include <cstdint>
#include <memory>

namespace Fenmoor::Scene {

// The extra menu's chronicle (type 12), whose behaviour is the script
// "Script/Menu/Extra/Chronicle.lua": an illustrated text with fades and a movie. The script's
// "initialize" runs at the first update; the movie is hidden from the moment a fade ends until
// the next fade starts. Its global C functions are in ExtraSceneFunctions.
class CChronicle final : public CExtraScriptScene, public std::enable_shared_from_this<CChronicle> {
public:
    static constexpr const char16_t* kScriptPath = u"Script/Menu/Extra/Chronicle.lua";

    // The movie player, fonts, script with the Game, Graphics, Audio and InputSystem tables and
    // the five functions, then the main chunk and a fresh frame timer. False when the script or
    // a table cannot be set up.
    bool initialize() override;

    // FadeStart: a screen-effect fade of the type (0 out, 1 in) over the seconds; the
    // fade-finished flag is false until it ends. The effect's callback holds the scene weakly, so
    // a scene left before the fade ends is not written to.
    void startFade(int32_t type, float seconds);
    bool isFadeFinished() const { return m_bFadeFinished; }
    // PlayMovie on the scene's own player.
    bool playMovie(const std::u16string& path, bool loop) { return openMovie(path, loop); }
    bool isInitialized() const { return m_bInitialized; }

private:
    void beforeUpdate() override;
    bool drawsMovie() const override;

    bool m_bInitialized = false;
    bool m_bFadeFinished = false;
};

} // namespace Fenmoor::Scene
