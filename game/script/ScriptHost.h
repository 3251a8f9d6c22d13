#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/font/BitmapFontLoader.h"
#include "engine/font/Font.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/input/InputDevice.h"
#include "engine/input/VirtualKey.h"
#include "engine/system/RandomGenerator.h"
#include "game/core/manager/ScreenFade.h"
#include "game/core/script/ScriptReaderProvider.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace Fenmoor {

namespace Record {
class RecordManager;
}
namespace Dungeon {
class CDungeon;
}

// The game's services as the binding tables use them. The game's own host reaches them
// through the game manager (GameManagerScriptHost); tests and lua-check install hosts of
// their own over fakes and headless back ends. Every accessor may answer null: a binding then
// does nothing and returns its usual results.
class IScriptHost {
public:
    virtual ~IScriptHost() = default;

    virtual Tavrin::Graphics::ITavrinRenderer* getRenderer() = 0;
    // The frame's render queue (filled during the draw pass, run after it).
    virtual Tavrin::Graphics::TvRenderQueue* getRenderQueue() = 0;
    virtual std::shared_ptr<IScriptReaderProvider> getReaderProvider() = 0;
    virtual std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> getAudioDevice() = 0;
    // Keeps a sound that is still going after its script state died, until it ends.
    virtual void handOverSound(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> source) = 0;
    // The game's virtual key.
    virtual Tavrin::InputSystem::TvVirtualKey* getVirtualKey() = 0;
    // The keyboard, created when it does not exist yet.
    virtual Tavrin::InputSystem::ITavrinKeyBase* getKeyboard() = 0;
    // The game's shared random generator.
    virtual Tavrin::Random::ITavrinRandomGenerator* getRandomGenerator() = 0;
    // The current floor's screen shake; none between floors.
    virtual std::optional<std::array<float, 2>> getShakeOffset() = 0;
    // The player's records.
    virtual Record::RecordManager* getRecordManager() = 0;
    // The game's main font and the loader of named fonts (GeneralWindow); none for hosts
    // without fonts, whose windows then draw no text.
    virtual std::shared_ptr<Tavrin::FontLib::TvFont> getFont() { return nullptr; }
    virtual std::shared_ptr<Tavrin::FontLib::TvBitmapFontLoader> getFontLoader() { return nullptr; }
    // The screen fade (Game.Fade); none for hosts without one.
    virtual IScreenFade* getFade() { return nullptr; }
    // The floor in play; none outside a dungeon (and for hosts without floors, such as a
    // tool's).
    virtual std::shared_ptr<Dungeon::CDungeon> getDungeon() { return nullptr; }
    // A floor's random draw from min to max (see ITavrinRandomGenerator::getRange); the game
    // draws through the game manager, which takes the frame lock on a loader thread. Hosts
    // without one draw from getRandomGenerator.
    virtual int32_t drawRange(int32_t min, int32_t max) {
        Tavrin::Random::ITavrinRandomGenerator* generator = getRandomGenerator();
        return generator != nullptr ? generator->getRange(min, max) : 0;
    }
};

// The host the bindings use; the game's own (GameManagerScriptHost, made when first asked
// for) until another is installed, and again after null is installed. Safe from any thread.
// Returns the previous host (null when none was made yet).
std::shared_ptr<IScriptHost> setScriptHost(std::shared_ptr<IScriptHost> host);
std::shared_ptr<IScriptHost> getScriptHost();

// A texture the renderer's texture manager makes from a file of the scripts' reader (the
// host's reader provider). Nothing when there is no texture manager or reader, or the file
// does not open; an empty holder when the file opened but no texture could be made from it.
std::optional<Tavrin::Graphics::TvTexturePtr> createScriptTexture(Tavrin::Graphics::ITavrinRenderer& renderer,
                                                                  const std::u16string& path);

} // namespace Fenmoor
