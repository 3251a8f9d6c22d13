/*
 * Plays a movie chosen by another scene and then moves on. The path and the next scene come from
 * the movie setting, which readHandOver copies into the row the base class works from. initialize
 * notes whether a scene lies below, and endMovie uses that note to pick the way out.
 */
#include "game/scene/Movie.h"

#include "engine/scene/SceneController.h"
#include "engine/system/DebugOutput.h"
#include "game/core/manager/GameManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/GameKeys.h"
#include "game/scene/SceneFactory.h"
#include "game/scene/SceneID.h"

namespace Fenmoor::Scene {

namespace {

// Path and next scene are not set here; readHandOver supplies them.
CMovieScene::Row movieRow() {
    CMovieScene::Row row;
    row.windowSized = true;
    row.skip = CMovieScene::Skip::BothKeys;
    row.skipKeys[0] = GameKeys::Skip;
    row.skipKeys[1] = GameKeys::MapView;
    row.withoutMovie = CMovieScene::WithoutMovie::WaitForSkip;
    return row;
}

} // namespace

CMovie::CMovie() : CMovieScene(movieRow()) {}

bool CMovie::initialize() {
    // The scene is pushed after its initialize: what is on the stack now lies below it.
    m_bHasCaller = !getSceneController()->isEmpty();
    return CMovieScene::initialize();
}

void CMovie::readHandOver() {
    // If the setting data is null or of another type, the row keeps its values.
    if (auto* settings = dynamic_cast<CSettingDataManager*>(CGameManager::getInstance()->getSettingData())) {
        const CMovieSetting& movie = settings->getMovieSetting();
        m_row.moviePath = movie.movieFilePath.str();
        m_row.nextScene = movie.nextScene;
    }
}

void CMovie::onOpened() {
    // Opening took time the next frame must not count as late.
    CGameManager::getInstance()->getFrameTimer().reset();
}

void CMovie::endMovie() {
    Tavrin::SceneController::TvSceneController& controller = *getSceneController();
    // A next scene other than 0 wins even when a caller waits below. With 0 the caller is returned
    // to, and without one the title follows.
    if (m_row.nextScene != 0) {
        requestSceneJump(controller, m_row.nextScene);
    } else if (m_bHasCaller) {
        controller.returnScene();
    } else {
        Tavrin::Utility::debugPrint(u"CMovie: no scene to return to: jumping to the title.\n");
        controller.jumpScene(SceneTypes::Title);
    }
}

} // namespace Fenmoor::Scene
