/*
 * Runs scene layers across real threads. One test builds 200 layers in a job on the dungeon's
 * loader while the test's own loop of dungeon update, layer update and layer draw takes them in;
 * the other starts the game thread with a fake window and reads from a journal how layer passes
 * and scene steps interleave. What another thread wrote is read after its work is over: the first
 * test waits for a future, the second stops the game thread.
 */
#include "engine/graphics/TavrinGraphics.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/ui/GameSceneSide.h"
#include "tests/game/core/manager/ManagerTestSupport.h"
#include "tests/game/ui/SceneLayerTestSupport.h"
#include "tests/support/FloorKit/DungeonStart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using SceneLayer::CGameSceneSide;
using Journal = std::vector<std::string>;

// A layer that counts its set-ups and updates; made on one thread, used on another.
class CountingLayer final : public SceneLayer::CSceneLayer {
public:
    bool setup() override {
        ++setups;
        setAlive(true);
        return true;
    }
    void update() override { ++updates; }

    // Plain ints are enough: the loader only makes the layer, while setup, run by the deferred
    // push, and update both happen on the thread that runs the frames.
    int setups = 0;
    int updates = 0;
};

// The floor set-up's way: layers are built on the dungeon's loader thread and their pushes
// handed to the game thread as deferred calls, which run in the dungeon's update while frames
// go on.
TEST(SceneLayerThreads, LayersBuiltOnTheLoaderAndPushedThroughDeferredCallsReachTheStackOnceEach) {
    constexpr int kLayers = 200;
    CGameManager* game = CGameManager::getInstance();
    auto installed = std::make_unique<CGameSceneSide>();
    CGameSceneSide* side = installed.get();
    game->setSceneSide(std::move(installed));
    {
        // The inner block ends the dungeon before the side is taken from the game, because the
        // deferred calls hold the side as a raw pointer.
        Dungeon::CDungeon dungeon;
        ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon));
        // Sized up front, so the loader assigns to slots that exist and the vector never
        // reallocates during the job.
        std::vector<std::shared_ptr<CountingLayer>> built(kLayers); // written by the loader, read after
        std::promise<void> allPosted;
        dungeon.addJob([&] {
            for (int i = 0; i < kLayers; ++i) {
                built[i] = std::make_shared<CountingLayer>();
                // The call keeps its own shared_ptr copy, so running it does not touch `built`,
                // which the loader may still be filling. The push itself happens later, inside
                // dungeon.update().
                dungeon.addDeferredCall([side, layer = built[i]] { side->pushLayer(layer); });
            }
            allPosted.set_value();
        });
        std::future<void> posted = allPosted.get_future();
        // The limit turns layers that never arrive into a failed count instead of an endless loop.
        // Leaving early needs both the full stack and the job's signal, which is polled with a
        // zero wait so that frames keep running.
        for (int frame = 0; frame < 100000; ++frame) {
            dungeon.update();
            side->updateLayers();
            side->drawLayers();
            if (side->getLayerCount() == kLayers &&
                posted.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                break;
            }
            std::this_thread::yield();
        }
        // Waiting on the future also makes the loader's writes to `built` visible here. The extra
        // pass after it takes in calls that were posted but not yet run if the loop ended at its
        // limit.
        posted.wait();
        dungeon.update();
        side->updateLayers();
        ASSERT_EQ(side->getLayerCount(), kLayers);
        std::set<CountingLayer*> distinct;
        for (const auto& layer : built) {
            EXPECT_EQ(layer->setups, 1);
            EXPECT_GE(layer->updates, 1);
            distinct.insert(layer.get());
        }
        EXPECT_EQ(distinct.size(), static_cast<size_t>(kLayers));
        dungeon.finalize();
        EXPECT_EQ(side->getLayerCount(), 0) << "the dungeon clears the layers at its end";
    }
    game->setSceneSide(nullptr);
}

// Ends the game at the draw of its third frame.
class JournalScene final : public Tavrin::SceneController::TvSceneBase {
public:
    JournalScene(std::shared_ptr<Journal> journal, CGameSceneSide& side) : m_journal(journal), m_side(side) {}
    bool update() override {
        // Only the first update pushes. The layer pass of that frame is already over, so the layer
        // waits in the queue and gets its first update in the next frame, before this scene's
        // second one.
        if (m_updates++ == 0) {
            m_side.pushLayer(std::make_shared<JournalLayer>("layer", m_journal));
        }
        m_journal->push_back("scene update");
        return true;
    }
    bool draw() override {
        m_journal->push_back("scene draw");
        // True for draws 1 and 2; the third gives 3 < 3, which is false and ends the game.
        return ++m_draws < 3;
    }

private:
    std::shared_ptr<Journal> m_journal;
    CGameSceneSide& m_side;
    int m_updates = 0;
    int m_draws = 0;
};

// A layer whose update notes whether another thread could take the frame lock meanwhile.
class LockProbeLayer final : public SceneLayer::CSceneLayer {
public:
    LockProbeLayer(CFrameLock& lock, std::shared_ptr<Journal> journal) : m_lock(lock), m_journal(journal) {}
    bool setup() override {
        setAlive(true);
        return true;
    }
    void update() override {
        if (m_probed) {
            return;
        }
        m_probed = true;
        // The try has to come from another thread, since the question is whether others are kept
        // out while this one updates. get() waits for the answer, so the journal is written by the
        // updating thread alone.
        const bool free = std::async(std::launch::async, [this] {
                              if (!m_lock.tryLockFor(0)) {
                                  return false;
                              }
                              m_lock.unlock();
                              return true;
                          }).get();
        m_journal->push_back(free ? "frame lock free" : "frame lock held");
    }

private:
    CFrameLock& m_lock;
    std::shared_ptr<Journal> m_journal;
    bool m_probed = false;
};

TEST(SceneLayerFrames, TheFrameLoopUpdatesTheLayersUnderTheFrameLockBeforeTheSceneAndDrawsThemFirst) {
    CGameManager& game = *CGameManager::getInstance();
    FakeGameWindow window;
    game.setGameWindow(&window);
    Graphics::ITavrinGraphics* graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
    Graphics::TvDeviceParameters parameters;
    parameters.backBufferWidth = 800;
    parameters.backBufferHeight = 600;
    ASSERT_EQ(graphics->initialize(parameters), Graphics::kTvOk);
    Graphics::ITavrinRenderer* renderer = nullptr;
    ASSERT_EQ(graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);
    game.setRenderer(renderer);
    game.createRenderQueue();
    auto installed = std::make_unique<CGameSceneSide>();
    CGameSceneSide& side = *installed;
    game.setSceneSide(std::move(installed));
    auto journal = std::make_shared<Journal>(); // the game thread's until it ends
    // Queued before the game thread starts, so the probe is on the stack in the very first layer
    // pass.
    side.pushLayer(std::make_shared<LockProbeLayer>(game.getFrameLock(), journal));

    CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
    environment.createSceneFactory = [journal, &side] {
        return std::make_shared<FunctionSceneFactory>(
            [journal, &side](int32_t) { return std::make_shared<JournalScene>(journal, side); });
    };
    game.setEnvironment(environment);
    // Registered before the start, so the thread cannot end without the handler in place.
    const uint32_t handler = game.getGameThread().addExitHandler([&game] { game.onGameThreadEnd(); });
    ASSERT_TRUE(game.startGameThread());
    EXPECT_TRUE(window.waitForClose());
    game.getGameThread().stop();
    game.getGameThread().removeExitHandler(handler);

    // The probe runs in the first pass, before the scene's first update. From then on each
    // layer update comes right before the scene's update and each layer draw right before the
    // scene's draw (a late frame skips its draw).
    const Journal& seen = *journal;
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "frame lock held");
    EXPECT_EQ(seen[1], "scene update");
    int layerDraws = 0;
    // Stays false until the layer's first update: the scene's first draw may come before it and
    // rightly has no layer entry in front. After that, each scene entry must follow one that
    // begins with "layer", as "scene draw" follows "layer draw".
    bool layerOn = false;
    for (size_t i = 2; i < seen.size(); ++i) {
        if (seen[i] == "layer update focused") {
            layerOn = true;
            ASSERT_LT(i + 1, seen.size());
            EXPECT_EQ(seen[i + 1], "scene update") << "entry " << i;
        } else if (seen[i] == "layer draw") {
            ++layerDraws;
            ASSERT_LT(i + 1, seen.size());
            EXPECT_EQ(seen[i + 1], "scene draw") << "entry " << i;
        } else if (layerOn) {
            EXPECT_EQ(seen[i - 1].rfind("layer", 0), 0u) << "a scene step without the layer's, entry " << i;
        }
    }
    // With no layer draw in the journal the draw check in the loop would never have run, so at
    // least one is required.
    EXPECT_GE(layerDraws, 1);

    game.setSceneSide(nullptr);
    game.setEnvironment(CGameManagerEnvironment::standard());
    game.setGameWindow(nullptr);
    game.setRenderer(nullptr);
    graphics->release();
}

} // namespace
} // namespace Fenmoor::Test
