#pragma once

#include "game/core/manager/SceneSide.h"

namespace Fenmoor {

// The scene side before the scenes install theirs: no fade ever runs, layers and windows
// cannot be made (the dungeon's set-up then fails where it needs one), pushes are refused and
// the effect list stays empty. The fade colour is kept, as the scenes' fade would keep it.
class CNoSceneSide final : public ISceneSide {
public:
    void startFade(int32_t, float) override {}
    bool isFadeActive() const override { return false; }
    int32_t getFadeColorType() const override { return m_fadeColorType; }
    void setFadeColorType(int32_t colorType) override {
        if (colorType == FadeColor_White || colorType == FadeColor_Black) {
            m_fadeColorType = colorType;
        }
    }
    void setFadeRange(float, float) override {}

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
    std::shared_ptr<IGeneralWindow> createGeneralWindow(int32_t) override { return nullptr; }
    IEffectList& getEffectList() override { return m_effects; }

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

    int32_t m_fadeColorType = FadeColor_Black;
    CNoEffects m_effects;
};

} // namespace Fenmoor
