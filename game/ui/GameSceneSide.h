#pragma once

#include "game/core/manager/NoSceneSide.h"
#include "game/core/manager/SceneSide.h"
#include "game/ui/SceneLayerManager.h"
#include "game/ui/effect/EffectManager.h"

#include <functional>
#include <memory>

namespace Fenmoor::SceneLayer {

// The scenes' side as the application installs it: the layer stack is the game's one scene
// layer manager, and the layers and windows made here are the interface's own. The fade goes
// through the side that makes nothing, which forwards it to the game's screen fade.
class CGameSceneSide final : public ISceneSide {
public:
    // `fade` finds the game's screen fade when it is used; empty: none. `game` is the manager
    // whose game thread runs the layers; null: the game manager's instance.
    explicit CGameSceneSide(std::function<IScreenFade*()> fade = {}, CGameManager* game = nullptr)
        : m_rest(std::move(fade)), m_layers(game) {}

    CSceneLayerManager& getLayerManager() { return m_layers; }

    void startFade(int32_t type, float seconds) override { m_rest.startFade(type, seconds); }
    bool isFadeActive() const override { return m_rest.isFadeActive(); }
    int32_t getFadeColorType() const override { return m_rest.getFadeColorType(); }
    void setFadeColorType(int32_t colorType) override { m_rest.setFadeColorType(colorType); }
    void setFadeRange(float from, float to) override { m_rest.setFadeRange(from, to); }

    void clearLayers() override { m_layers.clear(); }
    // A layer that is not one of the interface's is refused.
    bool pushLayer(std::shared_ptr<ISceneLayer> layer) override;
    int32_t getLayerCount() const override { return m_layers.getLayerCount(); }
    void setEnableFocus(bool enable) override { m_layers.setEnableFocus(enable); }
    bool getEnableFocus() const override { return m_layers.getEnableFocus(); }
    void updateLayers() override { m_layers.update(); }
    void drawLayers() override { m_layers.draw(); }

    // The floor's event layer (CEventLayer), with no events.
    std::shared_ptr<ISceneLayer> createEventLayer() override;
    std::shared_ptr<ISceneLayer> createAdventureLayer(const std::u16string& scriptPath, void* first,
                                                      void* second) override;
    std::shared_ptr<ISceneLayer> createItemMenuLayer(const std::u16string& scriptPath) override;
    std::shared_ptr<ISceneLayer> createGeneralWindowLayer(const std::u16string& scriptPath) override;
    // The player's layer with its menus (CPlayerLayer).
    std::shared_ptr<Actor::IPlayerLayerLink> createPlayerLayer(Dungeon::CDungeon& dungeon,
                                                               Actor::CActor& player) override;
    std::shared_ptr<IGeneralWindow> createGeneralWindow(int32_t frameStyle) override;
    // A CEffectManager.
    std::shared_ptr<IEffectList> createEffectList() override { return std::make_shared<CEffectManager>(); }

private:
    CNoSceneSide m_rest;
    CSceneLayerManager m_layers;
};

// The game's scene layer manager: the one of the installed scene side; null while the scenes'
// side is not installed.
CSceneLayerManager* getSceneLayerManager();

} // namespace Fenmoor::SceneLayer
