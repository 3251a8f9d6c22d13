#pragma once

#include "game/core/manager/EffectList.h"
#include "game/core/manager/GeneralWindow.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::Actor {
class CActor;
class IPlayerLayerLink;
} // namespace Fenmoor::Actor
namespace Fenmoor::Dungeon {
class CDungeon;
}

namespace Fenmoor {

// A layer above the scenes (the floor's event layer, the player layer, story and item menus)
// as the tiers below the scenes see it: the scene side makes it, the dungeon hands it back to
// be pushed.
class ISceneLayer {
public:
    virtual ~ISceneLayer() = default;
};

// What the dungeon and its scripts use of the scenes, which sit above them: the screen fade,
// the layer stack above the scene, the layers and windows the floor makes, and the effect list.
// The application installs the scenes' implementation in the game manager (`setSceneSide`).
//
// Game-thread state: a loader thread calls it only while it holds the per-frame lock.
class ISceneSide {
public:
    static constexpr int32_t FadeType_In = 1;
    static constexpr int32_t FadeType_Out = 2;
    static constexpr int32_t FadeColor_White = 0;
    static constexpr int32_t FadeColor_Black = 1;

    virtual ~ISceneSide() = default;

    // --- the screen fade ---
    // Starts a fade in or out over the duration in seconds: alpha range 0 to 1, colour black.
    virtual void startFade(int32_t type, float seconds) = 0;
    // True from `startFade` until the fade has run its duration.
    virtual bool isFadeActive() const = 0;
    // 1 black, 0 white, -1 another colour.
    virtual int32_t getFadeColorType() const = 0;
    // 1 black, 0 white; other values leave the colour.
    virtual void setFadeColorType(int32_t colorType) = 0;
    // The alpha range of the running fade.
    virtual void setFadeRange(float from, float to) = 0;

    // --- the layer stack ---
    // Used on the game thread only: a loader thread hands its pushes to the game thread (the
    // dungeon's deferred calls).
    virtual void clearLayers() = 0;
    // Runs the layer's set-up and queues it onto the stack when that succeeds; that result (a
    // null layer is refused).
    virtual bool pushLayer(std::shared_ptr<ISceneLayer> layer) = 0;
    // The layers on the stack; queued ones are not counted. A side without a stack has none.
    virtual int32_t getLayerCount() const { return 0; }
    // Focus handling: while on, the topmost layer is the focused one; while off, none is.
    virtual void setEnableFocus(bool) {}
    virtual bool getEnableFocus() const { return true; }
    // The frame loop's steps: the update under the per-frame lock before the scene
    // controller's, the draw (layers queue their drawing) before the scene's.
    virtual void updateLayers() {}
    virtual void drawLayers() {}

    // --- layer makers; each result may be empty when the layer cannot be made ---
    // The floor's event layer, with no events.
    virtual std::shared_ptr<ISceneLayer> createEventLayer() = 0;
    // A story-text layer running the script; its set-up hands the two pointers to the script.
    virtual std::shared_ptr<ISceneLayer> createAdventureLayer(const std::u16string& scriptPath, void* first,
                                                              void* second) = 0;
    // A script-driven item menu with no owner.
    virtual std::shared_ptr<ISceneLayer> createItemMenuLayer(const std::u16string& scriptPath) = 0;
    // A layer with one general window and, for a path that is not empty, a script driving it.
    virtual std::shared_ptr<ISceneLayer> createGeneralWindowLayer(const std::u16string&) { return nullptr; }
    // The player's input and heads-up layer of the floor (a scene layer too; see
    // IPlayerLayerLink). It listens to the floor's message log while it lives.
    virtual std::shared_ptr<Actor::IPlayerLayerLink> createPlayerLayer(Dungeon::CDungeon& dungeon,
                                                                       Actor::CActor& player) = 0;

    // --- windows ---
    // An empty general window of the frame style (0 the plain frame, 1 the dialog frame).
    virtual std::shared_ptr<IGeneralWindow> createGeneralWindow(int32_t frameStyle) = 0;

    // --- the effect list ---
    // A new, empty effect list for a dungeon floor, which owns it.
    virtual std::shared_ptr<IEffectList> createEffectList() = 0;
};

} // namespace Fenmoor
