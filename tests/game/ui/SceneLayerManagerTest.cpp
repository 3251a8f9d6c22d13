/*
 * Checks the order in which stacked scene layers are set up, updated, focused, drawn and dropped.
 * A push sets the layer up at once but only queues it; the next update moves queued layers onto
 * the stack and updates from the top down, with the focus on the top one, and the draw goes from
 * the bottom up. The layers share one journal, so comparing a frame's entries checks order and
 * focus together.
 */
#include "game/ui/SceneLayerManager.h"
#include "game/ui/GameSceneSide.h"
#include "tests/game/ui/SceneLayerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using SceneLayer::CSceneLayerManager;
using Journal = std::vector<std::string>;

class SceneLayers : public ::testing::Test {
protected:
    std::shared_ptr<JournalLayer> layer(const std::string& name, bool setupResult = true) {
        return std::make_shared<JournalLayer>(name, journal, setupResult);
    }
    // One frame as the frame loop runs it: the update pass, then the draw.
    Journal frame() {
        // Emptied first, so the result holds this frame's entries alone; it is returned as a copy
        // because the next call clears the same journal.
        journal->clear();
        manager.update();
        manager.draw();
        return *journal;
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    CSceneLayerManager manager;
};

TEST_F(SceneLayers, ALayerWhoseSetupFailsIsRefusedAndNeverUpdatedOrDrawn) {
    std::shared_ptr<JournalLayer> refused = layer("R", false);
    EXPECT_FALSE(manager.pushLayer(refused));
    EXPECT_FALSE(manager.pushLayer(nullptr));
    EXPECT_EQ(refused.use_count(), 1) << "the manager keeps nothing of it";
    EXPECT_EQ(frame(), Journal{});
    EXPECT_EQ(manager.getLayerCount(), 0);
    EXPECT_FALSE(manager.isRunning());
}

TEST_F(SceneLayers, TwoPushesOfOneFrameEnterAtTheNextUpdateInOrderWithTheSecondFocused) {
    ASSERT_TRUE(manager.pushLayer(layer("A")));
    ASSERT_TRUE(manager.pushLayer(layer("B")));
    EXPECT_EQ(manager.getLayerCount(), 0) << "queued layers are not counted";
    manager.draw();
    EXPECT_EQ(*journal, Journal{}) << "nor drawn";
    EXPECT_EQ(frame(), (Journal{"B update focused", "A update", "A draw", "B draw"}));
    EXPECT_EQ(manager.getLayerCount(), 2);
    EXPECT_TRUE(manager.isRunning());
}

TEST_F(SceneLayers, WithFocusHandlingOffNoLayerIsFocusedUntilItIsOnAgain) {
    manager.pushLayer(layer("A"));
    manager.pushLayer(layer("B"));
    manager.setEnableFocus(false);
    EXPECT_FALSE(manager.getEnableFocus());
    EXPECT_EQ(frame(), (Journal{"B update", "A update", "A draw", "B draw"}));
    manager.setEnableFocus(true);
    EXPECT_EQ(frame().front(), "B update focused");
}

TEST_F(SceneLayers, ATopLayerThatEndsIsDrawnOnceMoreThenLeavesAndTheOneBelowTakesTheFocus) {
    manager.pushLayer(layer("A"));
    std::shared_ptr<JournalLayer> top = layer("B");
    manager.pushLayer(top);
    frame();
    // The countdown goes from 1 to 0 in the next update, after that update has written its entry,
    // so B still shows as focused in the frame it ends. The following update removes it before
    // giving out the focus, so A is focused in that same pass.
    top->endAtUpdate(1);
    EXPECT_EQ(frame(), (Journal{"B update focused", "A update", "A draw", "B draw"}));
    EXPECT_EQ(manager.getLayerCount(), 2);
    EXPECT_EQ(frame(), (Journal{"A update focused", "A draw"}));
    EXPECT_EQ(manager.getLayerCount(), 1);
    top.reset();
}

TEST_F(SceneLayers, ALayerPushedDuringAnUpdateIsFirstUpdatedAndDrawnInTheNextFrame) {
    class PushingLayer final : public SceneLayer::CSceneLayer {
    public:
        PushingLayer(CSceneLayerManager& manager, std::shared_ptr<SceneLayer::CSceneLayer> next)
            : m_manager(manager), m_next(std::move(next)) {}
        bool setup() override {
            setAlive(true);
            return true;
        }
        void update() override {
            if (m_next) {
                m_manager.pushLayer(std::move(m_next));
                // Leaves m_next empty even if the call did not take the pointer over, so later
                // updates push nothing.
                m_next.reset();
            }
        }

    private:
        CSceneLayerManager& m_manager;
        std::shared_ptr<SceneLayer::CSceneLayer> m_next;
    };
    manager.pushLayer(std::make_shared<PushingLayer>(manager, layer("C")));
    // PushingLayer writes no entries, so an empty journal shows that C, queued in the middle of
    // this pass, was neither updated nor drawn in it.
    EXPECT_EQ(frame(), Journal{});
    EXPECT_EQ(frame(), (Journal{"C update focused", "C draw"}));
}

TEST_F(SceneLayers, ClearDropsTheStackAndTheQueuedLayersAndTurnsFocusOn) {
    manager.pushLayer(layer("A"));
    frame();
    // At the clear A is on the stack and B still in the queue. The empty frame afterwards covers
    // both, since a B left in the queue would enter and write.
    manager.pushLayer(layer("B"));
    manager.setEnableFocus(false);
    manager.clear();
    EXPECT_TRUE(manager.getEnableFocus());
    EXPECT_EQ(frame(), Journal{});
    EXPECT_EQ(manager.getLayerCount(), 0);
}

TEST(GameSceneSide, PushesOnlyTheInterfacesLayersAndAnswersForItsStack) {
    SceneLayer::CGameSceneSide side;
    auto journal = std::make_shared<Journal>();
    // Implements the interface without deriving from CSceneLayer, which is why the side turns it
    // down.
    class ForeignLayer final : public ISceneLayer {};
    EXPECT_FALSE(side.pushLayer(std::make_shared<ForeignLayer>()));
    EXPECT_FALSE(side.pushLayer(nullptr));
    EXPECT_TRUE(side.pushLayer(std::make_shared<JournalLayer>("A", journal)));
    EXPECT_EQ(side.getLayerCount(), 0);
    side.updateLayers();
    side.drawLayers();
    EXPECT_EQ(*journal, (Journal{"A update focused", "A draw"}));
    EXPECT_EQ(side.getLayerCount(), 1);
    side.setEnableFocus(false);
    EXPECT_FALSE(side.getLayerManager().getEnableFocus());
    side.clearLayers();
    EXPECT_EQ(side.getLayerCount(), 0);
}

} // namespace
} // namespace Fenmoor::Test
