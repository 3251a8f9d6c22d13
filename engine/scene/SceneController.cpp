/*
 * Runs a stack of scenes from a single request slot. Posting only records what is wanted; update
 * empties the slot, changes the stack, updates the scene on top and repeats while that leaves a
 * request other than a jump. Scenes are therefore created and finalised from within update, not
 * from inside the call that asked for it. A failure at any step travels back as false from update.
 */
#include "engine/scene/SceneController.h"

#include "engine/system/DebugOutput.h"

namespace Tavrin::SceneController {

using Utility::debugPrint;

TvSceneController::~TvSceneController() {
    // Scenes are destroyed while the controller's members still exist, so their destructors can
    // still query it.
    reset();
    m_listeners.clear();
    m_sceneStack.clear();
}

void TvSceneController::setSceneFactory(std::shared_ptr<ITavrinSceneFactory> factory) {
    m_pSceneFactory = std::move(factory);
}

void TvSceneController::addSceneEventListener(ITavrinSceneEventListener* listener) {
    m_listeners.push_back(listener);
}

void TvSceneController::postRequest(RequestType request) {
    // Taken when posting, not when carrying out. A scene posting from its own initialize is not on
    // the stack yet, so the id recorded is that of the entry below it.
    m_nPrevSceneID = getCurrentSceneID();
    m_nRequest = request;
}

void TvSceneController::jumpScene(int32_t sceneID) {
    m_nTargetSceneID = sceneID;
    postRequest(RequestJump);
}

void TvSceneController::callScene(int32_t sceneID) {
    m_nTargetSceneID = sceneID;
    postRequest(RequestCall);
}

void TvSceneController::callAndReleaseScene(int32_t sceneID) {
    m_nTargetSceneID = sceneID;
    postRequest(RequestCallAndRelease);
}

void TvSceneController::returnScene() {
    postRequest(RequestReturn);
}

void TvSceneController::exitScene() {
    postRequest(RequestExit);
}

std::shared_ptr<TvSceneBase> TvSceneController::getCurrentScene() const {
    if (m_sceneStack.empty()) {
        return {};
    }
    return m_sceneStack.back()->m_pScene;
}

int32_t TvSceneController::getCurrentSceneID() const {
    return m_sceneStack.empty() ? -1 : m_sceneStack.back()->m_nSceneID;
}

bool TvSceneController::createScene(int32_t sceneID) {
    if (sceneID == -1) {
        debugPrint(u"TvSceneController: no scene to create\n");
        return false;
    }
    if (!m_pSceneFactory) {
        debugPrint(u"TvSceneController: no scene factory to create scene %d\n", sceneID);
        return false;
    }
    auto info = std::make_shared<CSceneInfo>();
    info->m_nSceneID = sceneID;
    info->m_pScene = m_pSceneFactory->create(sceneID);
    if (!info->m_pScene) {
        debugPrint(u"TvSceneController: the factory cannot create scene %d\n", sceneID);
        return false;
    }
    // Set before initialize so that the scene can already post requests from there. The entry is
    // pushed only after initialize succeeds, so a refused scene never becomes current.
    info->m_pScene->setSceneController(this);
    if (!info->m_pScene->initialize()) {
        debugPrint(u"TvSceneController: scene %d refused to initialize\n", sceneID);
        return false;
    }
    m_sceneStack.push_back(info);
    // Hold the scene: a listener may post requests, but nothing is popped before we return.
    const auto scene = info->m_pScene;
    for (auto* listener : m_listeners) {
        listener->onChangeScene(scene);
    }
    return true;
}

bool TvSceneController::finalizeTop() {
    const auto scene = m_sceneStack.back()->m_pScene;
    return !scene || scene->finalize();
}

void TvSceneController::popTop() {
    // The scene's destructor still sees its own entry as the current one.
    m_sceneStack.back()->m_pScene.reset();
    m_sceneStack.pop_back();
}

bool TvSceneController::carryOut(RequestType request) {
    switch (request) {
    case RequestJump:
        if (!m_sceneStack.empty()) {
            if (!finalizeTop()) {
                return false;
            }
            popTop();
        }
        return createScene(m_nTargetSceneID);

    case RequestCall:
        return createScene(m_nTargetSceneID);

    // From a stack of 1, calling 2 this way leaves entry 1 without its scene and 2 on top. A later
    // return pops 2, creates 1 afresh and passes it 2 in onComeBack.
    case RequestCallAndRelease:
        if (!m_sceneStack.empty()) {
            if (!finalizeTop()) {
                return false;
            }
            m_sceneStack.back()->m_pScene.reset();
        }
        return createScene(m_nTargetSceneID);

    case RequestReturn: {
        if (m_sceneStack.empty()) {
            return false;
        }
        // Read before popTop removes the entry that holds it.
        const int32_t leftSceneID = m_sceneStack.back()->m_nSceneID;
        if (!finalizeTop()) {
            return false;
        }
        popTop();
        if (m_sceneStack.empty()) {
            return false;
        }
        if (!m_sceneStack.back()->m_pScene) {
            const int32_t releasedID = m_sceneStack.back()->m_nSceneID;
            // The empty entry goes first because createScene pushes a new one for the same id.
            // Listeners are told of this scene, but not of one that stayed alive below.
            m_sceneStack.pop_back();
            if (!createScene(releasedID)) {
                return false;
            }
        }
        const auto scene = m_sceneStack.back()->m_pScene;
        return scene->onComeBack(leftSceneID);
    }

    case RequestExit:
        // An exit cannot be cancelled: the result of finalize is ignored, and the false below
        // makes update fail even though the exit worked.
        while (!m_sceneStack.empty()) {
            (void)finalizeTop();
            popTop();
        }
        return false;

    case RequestNone:
        break;
    }
    return true;
}

bool TvSceneController::update() {
    for (;;) {
        const RequestType request = m_nRequest;
        // Emptied before carryOut, so a request posted by initialize, onComeBack or a listener
        // survives to the check at the end of the loop.
        m_nRequest = RequestNone;
        if (!carryOut(request)) {
            return false;
        }
        // The reference held here ends with this block, so a return carried out in the next pass
        // is not kept from destroying the scene by it.
        if (const auto scene = getCurrentScene()) {
            if (!scene->update()) {
                return false;
            }
        }
        // A jump posted meanwhile waits for the next update; anything else runs now.
        if (m_nRequest == RequestNone || m_nRequest == RequestJump) {
            return true;
        }
    }
}

bool TvSceneController::draw() {
    const auto scene = getCurrentScene();
    return scene ? scene->draw() : true;
}

void TvSceneController::reset() {
    // Without a factory nothing can be created during the teardown, and clearing the request last
    // discards what a scene's destructor may have posted.
    m_pSceneFactory.reset();
    while (!m_sceneStack.empty()) {
        popTop();
    }
    m_nTargetSceneID = -1;
    m_nPrevSceneID = -1;
    m_nRequest = RequestNone;
}

} // namespace Tavrin::SceneController
