/*
 * Sets up the shared movie scene through a single row of settings, built before the base
 * constructor runs; the class adds no behaviour of its own.
 */
#include "game/scene/Logo.h"

#include "game/scene/SceneID.h"

namespace Fenmoor::Scene {

namespace {

CMovieScene::Row logoRow() {
    CMovieScene::Row row;
    row.moviePath = CLogo::kMoviePath;
    row.fade = CMovieScene::Fade::Reset;
    row.skip = CMovieScene::Skip::None;
    row.withoutMovie = CMovieScene::WithoutMovie::GoOnAtOnce;
    row.nextScene = SceneTypes::Promotion;
    row.endFadeOutSeconds = CLogo::kFadeOutSeconds;
    return row;
}

} // namespace

CLogo::CLogo() : CMovieScene(logoRow()) {}

} // namespace Fenmoor::Scene
