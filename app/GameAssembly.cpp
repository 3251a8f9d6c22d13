#include "app/GameAssembly.h"

namespace Fenmoor {

std::vector<CStartupStep> makeGameAssembly(CGameManager& game) {
    using Core = CGameManager::CoreStep;
    return {
        game.getCoreStep(Core::Archives),
        game.getCoreStep(Core::Graphics),
        game.getCoreStep(Core::GraphicsDevice),
        game.getCoreStep(Core::Renderer),
        game.getCoreStep(Core::RenderTarget),
        game.getCoreStep(Core::RenderQueue),
        game.getCoreStep(Core::Fonts),
        game.getCoreStep(Core::Audio),
        game.getCoreStep(Core::Random),
        game.getCoreStep(Core::SceneListener),
        // The common data and the setting data join here, before the sound effects.
        game.getCoreStep(Core::SoundEffects),
        // The scene layers, the item and sign factories, the record manager, the game data
        // and the replay controller join here, in this order.
        game.getCoreStep(Core::InputBindings),
        game.getCoreStep(Core::GameThreadExitHandler),
        // The autocompletion word tree is rebuilt here, just before the game thread starts.
        game.getCoreStep(Core::GameThread),
    };
}

} // namespace Fenmoor
