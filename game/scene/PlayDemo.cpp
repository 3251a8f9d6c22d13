/*
 * Fills the row for the play demo and hands it to the movie base, which does the work; the fades
 * and the window size keep the row's defaults.
 */
#include "game/scene/PlayDemo.h"

#include "game/scene/GameKeys.h"
#include "game/scene/SceneID.h"

namespace Fenmoor::Scene {

namespace {

CMovieScene::Row playDemoRow() {
    CMovieScene::Row row;
    row.moviePath = CPlayDemo::kMoviePath;
    row.skip = CMovieScene::Skip::EitherKey;
    row.skipKeys[0] = GameKeys::Decide;
    row.skipKeys[1] = GameKeys::Skip;
    row.withoutMovie = CMovieScene::WithoutMovie::GoOnAtOnce;
    row.nextScene = SceneTypes::Title;
    return row;
}

} // namespace

CPlayDemo::CPlayDemo() : CMovieScene(playDemoRow()) {}

} // namespace Fenmoor::Scene
