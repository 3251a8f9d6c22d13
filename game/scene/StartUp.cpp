/*
 * Counts updates down from kUpdates and asks the scene controller for the logo once the count
 * reaches zero.
 */
#include "game/scene/StartUp.h"

#include "engine/scene/SceneController.h"
#include "game/scene/SceneID.h"

namespace Fenmoor::Scene {

bool CStartUp::initialize() {
    m_countdown = kUpdates;
    return true;
}

bool CStartUp::update() {
    if (--m_countdown <= 0) {
        getSceneController()->jumpScene(Logo);
    }
    return true;
}

} // namespace Fenmoor::Scene
