/*
 * Fills the row for the promotion and hands it to the movie base: the picture fades in once the
 * open was tried, and a failed open leaves the scene waiting for a key.
 */
#include "game/scene/Promotion.h"

#include "game/scene/GameKeys.h"
#include "game/scene/SceneID.h"

namespace Fenmoor::Scene {

namespace {

CMovieScene::Row promotionRow() {
    CMovieScene::Row row;
    row.moviePath = CPromotion::kMoviePath;
    row.fade = CMovieScene::Fade::ResetThenFadeIn;
    row.fadeInSeconds = CPromotion::kFadeInSeconds;
    row.skip = CMovieScene::Skip::EitherKey;
    row.skipKeys[0] = GameKeys::Skip;
    row.skipKeys[1] = GameKeys::Decide;
    row.withoutMovie = CMovieScene::WithoutMovie::WaitForSkip;
    row.nextScene = SceneTypes::Title;
    return row;
}

} // namespace

CPromotion::CPromotion() : CMovieScene(promotionRow()) {}

} // namespace Fenmoor::Scene
