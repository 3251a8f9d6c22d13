#pragma once

#include "engine/scene/SceneBase.h"
#include "engine/scene/SceneEventListener.h"
#include "engine/scene/SceneFactory.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavrin::SceneController {

// Owns the stack of scenes and carries out the scenes' requests. There is one request slot:
// a request posted before the next `update` replaces the previous one. `update` carries out
// the pending request, then updates the top scene; a call, call-and-release, return or exit
// posted during that update is carried out in the same `update`, while a jump waits for the
// next one (so the scene that asked for it is still drawn this frame).
class TvSceneController {
public:
    enum RequestType : int32_t {
        RequestNone = 0,
        RequestJump = 1,
        RequestCall = 2,
        RequestCallAndRelease = 3,
        RequestReturn = 4,
        RequestExit = 5,
    };

    // One stack entry. A released entry keeps its id but has no scene; the scene is
    // created again from the id when a return makes the entry the top again.
    struct CSceneInfo {
        std::shared_ptr<TvSceneBase> m_pScene;
        int32_t m_nSceneID = -1;
    };

    TvSceneController() = default;
    virtual ~TvSceneController();
    TvSceneController(const TvSceneController&) = delete;
    TvSceneController& operator=(const TvSceneController&) = delete;

    void setSceneFactory(std::shared_ptr<ITavrinSceneFactory> factory);
    // Not owned; listeners are told in the order they were added.
    void addSceneEventListener(ITavrinSceneEventListener* listener);

    // Replace the top scene by a new `sceneID` (at the start of the next update).
    void jumpScene(int32_t sceneID);
    // Create `sceneID` on top; the current scene stays alive, not finalised.
    void callScene(int32_t sceneID);
    // Finalise and destroy the current scene, keep its entry, create `sceneID` on top.
    void callAndReleaseScene(int32_t sceneID);
    // Finalise and pop the top scene; the scene below (re-created when released) comes back.
    void returnScene();
    // Finalise and pop every scene.
    void exitScene();

    // Carries out the pending request and updates the top scene. False when a request failed
    // (the factory had no scene, a scene refused to initialise or finalise, a return ran out
    // of scenes, an exit) or a scene's `update` or `onComeBack` returned false.
    bool update();
    // The top scene's `draw`; true when there is nothing to draw.
    bool draw();

    std::shared_ptr<TvSceneBase> getCurrentScene() const;
    // The top entry's id, -1 when the stack is empty.
    int32_t getCurrentSceneID() const;
    // The current scene's id when the last request was posted (-1 for none).
    int32_t getPrevSceneID() const { return m_nPrevSceneID; }
    bool isEmpty() const { return m_sceneStack.empty(); }

    // Drops the factory and destroys every scene without `finalize`; no request pending.
    void reset();

private:
    void postRequest(RequestType request);
    bool createScene(int32_t sceneID);
    // `finalize` of the top scene; an entry that holds no scene has nothing to finalise.
    bool finalizeTop();
    // Destroys the top scene while its entry is still the top, then removes the entry.
    void popTop();
    bool carryOut(RequestType request);

    std::shared_ptr<ITavrinSceneFactory> m_pSceneFactory;
    std::vector<std::shared_ptr<CSceneInfo>> m_sceneStack;
    int32_t m_nTargetSceneID = -1;
    int32_t m_nPrevSceneID = -1;
    RequestType m_nRequest = RequestNone;
    std::vector<ITavrinSceneEventListener*> m_listeners;
};

} // namespace Tavrin::SceneController
