#pragma once

#include "game/core/manager/HeadlessGeneralWindow.h"
#include "game/core/manager/SceneSide.h"
#include "game/core/manager/ScreenFade.h"

#include <functional>

namespace Fenmoor {

// The scene side before the scenes install theirs: the fade is the game's screen fade, which
// the game manager holds; layers cannot be made (the dungeon's set-up then fails where it needs
// one), pushes are refused and the effect list stays empty. Windows are headless ones that keep
// their layout and draw nothing, so a floor (its quick log) can be made without the scenes. Without a screen
// fade no fade ever runs and only the fade colour is kept, as the fade would keep it.
class CNoSceneSide final : public ISceneSide {
public:
    // `fade` finds the screen fade when it is used (it may come and go); empty: none.
    explicit CNoSceneSide(std::function<IScreenFade*()> fade = {}) : m_fade(std::move(fade)) {}

    void startFade(int32_t type, float seconds) override {
        if (IScreenFade* fade = screenFade()) {
            fade->startFade(type, seconds);
        }
    }
    bool isFadeActive() const override {
        const IScreenFade* fade = screenFade();
        return fade != nullptr && fade->isFadeActive();
    }
    int32_t getFadeColorType() const override {
        const IScreenFade* fade = screenFade();
        return fade != nullptr ? fade->getFadeColorType() : m_fadeColorType;
    }
    void setFadeColorType(int32_t colorType) override {
        if (IScreenFade* fade = screenFade()) {
            fade->setFadeColorType(colorType);
        } else if (colorType == FadeColor_White || colorType == FadeColor_Black) {
            m_fadeColorType = colorType;
        }
    }
    void setFadeRange(float from, float to) override {
        if (IScreenFade* fade = screenFade()) {
            fade->setFadeRange(from, to);
        }
    }

    void clearLayers() override {}
    bool pushLayer(std::shared_ptr<ISceneLayer>) override { return false; }
    std::shared_ptr<ISceneLayer> createEventLayer() override { return nullptr; }
    std::shared_ptr<ISceneLayer> createAdventureLayer(const std::u16string&, void*, void*) override {
        return nullptr;
    }
    std::shared_ptr<ISceneLayer> createItemMenuLayer(const std::u16string&) override { return nullptr; }
    std::shared_ptr<Actor::IPlayerLayerLink> createPlayerLayer(Dungeon::CDungeon&, Actor::CActor&) override {
        return nullptr;
    }
    std::shared_ptr<IGeneralWindow> createGeneralWindow(int32_t frameStyle) override {
        return std::make_shared<CHeadlessGeneralWindow>(frameStyle);
    }
    std::shared_ptr<IEffectList> createEffectList() override { return std::make_shared<CNoEffects>(); }

private:
    class CNoEffects final : public IEffectList {
    public:
        void clear() override {}
        void update(float) override {}
        void draw() override {}
        uint32_t addScriptingEffect(const std::u16string&, const std::vector<CScriptValue>&) override {
            return 0;
        }
    };

    IScreenFade* screenFade() const { return m_fade ? m_fade() : nullptr; }

    std::function<IScreenFade*()> m_fade;
    int32_t m_fadeColorType = FadeColor_Black;
};

} // namespace Fenmoor
