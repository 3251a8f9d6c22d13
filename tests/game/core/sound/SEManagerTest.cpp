/*
 * Checks that the sound-effect manager keeps a source alive while it reports status 1 or 2 and
 * lets it go at 0. The tests add fake sources, call update and compare size() with a counter that
 * the fakes' destructors raise, so both the dropped entry and the released object are seen.
 */
#include "game/core/sound/SEManager.h"
#include "engine/audio/NullAudioSource.h"

#include <gtest/gtest.h>

#include <memory>

using Tavrin::AudioSystem::ITavrinAudioSource;

namespace {

// A source whose status the test sets, and which records its destruction.
class FakeSource : public Tavrin::AudioSystem::TvNullAudioSource {
public:
    explicit FakeSource(int32_t status, int* destroyed = nullptr)
        : TvNullAudioSource(0), status(status), m_destroyed(destroyed) {}
    ~FakeSource() override {
        if (m_destroyed) {
            ++*m_destroyed;
        }
    }
    bool isNull() override { return false; }
    int32_t getStatus() override { return status; }

    int32_t status;

private:
    int* m_destroyed;
};

} // namespace

TEST(SEManager, HoldsAPlayingSourceAndReleasesItOnTheFirstUpdateAfterItEnds) {
    Fenmoor::CSEManager manager;
    int destroyed = 0;
    auto source = std::make_shared<FakeSource>(1, &destroyed);
    // After the move the manager is the only owner, so this pointer is good only until the update
    // that sees status 0.
    FakeSource* raw = source.get();
    manager.addSource(std::move(source));
    manager.update();
    EXPECT_EQ(manager.size(), 1u);
    EXPECT_EQ(destroyed, 0);
    raw->status = 0;
    manager.update();
    EXPECT_EQ(manager.size(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(SEManager, DropsNeighbouringFinishedSourcesInOneUpdateAndKeepsPausedOnes) {
    Fenmoor::CSEManager manager;
    int destroyed = 0;
    auto paused = std::make_shared<FakeSource>(2, &destroyed);
    manager.addSource(std::make_shared<FakeSource>(0, &destroyed));
    manager.addSource(std::make_shared<FakeSource>(0, &destroyed));
    manager.addSource(paused);
    manager.addSource(std::make_shared<FakeSource>(0, &destroyed));
    manager.addSource(paused); // held twice
    manager.update();
    // The first two finished sources are adjacent, so erasing one must not skip the next.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(manager.size(), 2u);
    for (int i = 0; i < 3; ++i) {
        manager.update();
    }
    EXPECT_EQ(manager.size(), 2u) << "a paused source is held until it stops";
    paused->status = 0;
    manager.update();
    // Both entries of the paused source go in one update, but the test's own pointer still keeps
    // it alive; the count reaches 4 only after the reset.
    EXPECT_EQ(manager.size(), 0u);
    paused.reset();
    EXPECT_EQ(destroyed, 4);
}

TEST(SEManager, UpdateOnAnEmptyManagerAndDestructionReleaseEverything) {
    int destroyed = 0;
    {
        Fenmoor::CSEManager manager;
        manager.update();
        EXPECT_EQ(manager.size(), 0u);
        manager.addSource(std::make_shared<FakeSource>(1, &destroyed));
    }
    EXPECT_EQ(destroyed, 1);
}
