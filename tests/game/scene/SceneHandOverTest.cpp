/*
 * Applies the clearing rules for a scene change to six scene ids in turn and compares how often
 * each of the two clears was called on a counting block object. The expected numbers are table
 * columns, so an id's rule is one row.
 */
#include "game/scene/SceneHandOver.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

// Counts the clears a scene change makes.
class CountingBlocks final : public ISettingDataBlocks {
public:
    void clearResultSetting() override { ++resultClears; }
    void clearSceneSettings() override { ++sceneClears; }
    void onSceneEntered(int32_t) override {}
    int resultClears = 0;
    int sceneClears = 0;
};

TEST(SceneHandOver, EnteringAMovieOrTheResultKeepsEveryBlockTheAdventureKeepsTheResult) {
    struct Case {
        const char* what;
        int32_t sceneID;
        int resultClears;
        int sceneClears;
    };
    const CHandOverClearing clearing = Scene::makeSceneHandOverClearing();
    for (const Case& c : {Case{"movie", Scene::Movie, 0, 0}, Case{"result", Scene::Result, 0, 0},
                          Case{"adventure", Scene::Adventure, 0, 1}, Case{"title", Scene::Title, 1, 1},
                          Case{"startup", Scene::Startup, 1, 1}, Case{"unknown id", 99, 1, 1}}) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so both counts start at 0 and no earlier id adds to them.
        CountingBlocks blocks;
        clearing.apply(c.sceneID, blocks);
        EXPECT_EQ(blocks.resultClears, c.resultClears);
        EXPECT_EQ(blocks.sceneClears, c.sceneClears);
    }
}

} // namespace
} // namespace Fenmoor::Test
