/*
 * Drives a scene controller through jumps, calls, returns, an exit and a reset, and compares what
 * happened with an expected sequence. The scripted scenes, their factory and the listeners append
 * lines such as "initialize 2" to one shared journal, so a single comparison checks which steps
 * ran and in what order. Requests are posted from outside or from a scene's update hook and take
 * effect inside `update`. Behaviour has to be set before the scene is created; the test then posts
 * a request, calls `update` and reads the journal.
 */
#include "engine/scene/SceneController.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Tavrin::SceneController;

namespace {

using Journal = std::vector<std::string>;

// What a test scene does; looked up by scene id each time a scene of that id is created.
struct Behaviour {
    bool initializeResult = true;
    bool updateResult = true;
    bool drawResult = true;
    bool finalizeResult = true;
    bool comeBackResult = true;
    // Runs inside every `update` with the number of that update (1 for the first).
    std::function<void(TvSceneController&, int)> onUpdate;
};

// Holds its own copy of the behaviour: a change made through `scene(id)` reaches objects created
// afterwards, not one that already exists.
class RecordingScene : public TvSceneBase {
public:
    RecordingScene(int32_t id, Journal& journal, const Behaviour& behaviour)
        : m_id(id), m_journal(journal), m_behaviour(behaviour) {}
    ~RecordingScene() override {
        // The controller destroys a popped scene while its entry is still the top.
        const int32_t current = getSceneController() ? getSceneController()->getCurrentSceneID() : -1;
        // A missing controller gives -1, which is none of the test ids. The suffix marks a scene
        // that dies without being the top, as one whose `initialize` refused does: "destroy 2 (not
        // current)" while scene 1 stays current.
        log("destroy", current == m_id ? "" : " (not current)");
    }
    bool initialize() override {
        log("initialize");
        return m_behaviour.initializeResult;
    }
    bool update() override {
        log("update");
        if (m_behaviour.onUpdate) {
            // The count belongs to this object, so a scene that is created again starts at 1.
            m_behaviour.onUpdate(*getSceneController(), ++m_updates);
        }
        return m_behaviour.updateResult;
    }
    bool draw() override {
        log("draw");
        return m_behaviour.drawResult;
    }
    bool finalize() override {
        log("finalize");
        return m_behaviour.finalizeResult;
    }
    bool onComeBack(int32_t leftSceneID) override {
        log("comeBack", " from " + std::to_string(leftSceneID));
        return m_behaviour.comeBackResult;
    }

private:
    void log(const std::string& what, const std::string& detail = "") {
        m_journal.push_back(what + " " + std::to_string(m_id) + detail);
    }

    int32_t m_id;
    Journal& m_journal;
    Behaviour m_behaviour;
    int m_updates = 0;
};

class RecordingFactory : public ITavrinSceneFactory {
public:
    explicit RecordingFactory(Journal& journal) : m_journal(journal) {}
    std::shared_ptr<TvSceneBase> create(int32_t sceneID) override {
        // Journalled before the lookup, so a failed creation shows up too: id 14 gives "create 14"
        // and an empty pointer.
        m_journal.push_back("create " + std::to_string(sceneID));
        auto found = behaviours.find(sceneID);
        if (found == behaviours.end()) {
            return {};
        }
        return std::make_shared<RecordingScene>(sceneID, m_journal, found->second);
    }
    std::map<int32_t, Behaviour> behaviours;

private:
    Journal& m_journal;
};

class RecordingListener : public ITavrinSceneEventListener {
public:
    RecordingListener(const char* name, TvSceneController& controller, Journal& journal)
        : m_name(name), m_controller(controller), m_journal(journal) {}
    void onChangeScene(const std::shared_ptr<TvSceneBase>& scene) override {
        // The controller must have made the new scene current before it tells the listeners.
        EXPECT_EQ(scene, m_controller.getCurrentScene());
        m_journal.push_back(m_name + " told " + std::to_string(m_controller.getCurrentSceneID()));
    }

private:
    std::string m_name;
    TvSceneController& m_controller;
    Journal& m_journal;
};

class SceneControllerTest : public testing::Test {
protected:
    SceneControllerTest() {
        m_factory = std::make_shared<RecordingFactory>(journal);
        for (int32_t id : {1, 2, 3}) {
            m_factory->behaviours[id] = {};
        }
        controller.setSceneFactory(m_factory);
        controller.addSceneEventListener(&m_listener);
    }

    // Looks up with `[]`, so asking for an id other than 1, 2 or 3 would add default behaviour for
    // it, and the factory could then create that scene.
    Behaviour& scene(int32_t id) { return m_factory->behaviours[id]; }

    // Starts the stack with scene 1 and forgets the journal of it.
    void startWithScene1() {
        controller.jumpScene(1);
        ASSERT_TRUE(controller.update());
        journal.clear();
    }

    // Declared before the controller and so destroyed after it: scenes the controller still holds
    // write their "destroy" line while it goes away.
    Journal journal;
    TvSceneController controller;

private:
    std::shared_ptr<RecordingFactory> m_factory;
    RecordingListener m_listener{"listener", controller, journal};
};

TEST_F(SceneControllerTest, AJumpWaitsForTheNextUpdateWhileTheOldSceneIsStillDrawn) {
    scene(1).onUpdate = [](TvSceneController& c, int n) {
        if (n == 1) {
            c.jumpScene(2);
        }
    };
    EXPECT_EQ(controller.getPrevSceneID(), -1);
    controller.jumpScene(1);
    EXPECT_EQ(controller.getPrevSceneID(), -1) << "nothing was current when the first jump was posted";
    EXPECT_TRUE(controller.update());
    EXPECT_EQ(controller.getCurrentSceneID(), 1);
    // The previous id is taken when a request is posted. Scene 1 posted its jump to 2 during this
    // update, so 1 is both the current and the previous scene.
    EXPECT_EQ(controller.getPrevSceneID(), 1);
    EXPECT_TRUE(controller.draw());
    EXPECT_EQ(journal, (Journal{"create 1", "initialize 1", "listener told 1", "update 1", "draw 1"}));

    journal.clear();
    EXPECT_TRUE(controller.update());
    EXPECT_EQ(controller.getCurrentSceneID(), 2);
    // The old scene is finalised and destroyed before the new one is made.
    EXPECT_EQ(journal, (Journal{"finalize 1", "destroy 1", "create 2", "initialize 2", "listener told 2",
                                "update 2"}));
}

// A call does not wait: after "update 1" the same `update` goes on to create and update scene 2.
// The caller keeps its object, so the way back shows neither "create 1" nor "listener told 1".
TEST_F(SceneControllerTest, ACallIsCarriedOutInTheSameUpdateAndTheCallerComesBack) {
    scene(1).onUpdate = [](TvSceneController& c, int n) {
        // The caller is updated a second time after the return; without this test it would call
        // scene 2 again.
        if (n == 1) {
            c.callScene(2);
        }
    };
    scene(2).onUpdate = [](TvSceneController& c, int n) {
        if (n == 2) {
            c.returnScene();
        }
    };
    controller.jumpScene(1);

    EXPECT_TRUE(controller.update());
    EXPECT_EQ(controller.getCurrentSceneID(), 2);
    EXPECT_EQ(journal, (Journal{"create 1", "initialize 1", "listener told 1", "update 1", "create 2",
                                "initialize 2", "listener told 2", "update 2"}));

    journal.clear();
    EXPECT_TRUE(controller.update());
    EXPECT_EQ(controller.getCurrentSceneID(), 1);
    EXPECT_EQ(journal, (Journal{"update 2", "finalize 2", "destroy 2", "comeBack 1 from 2", "update 1"}));
}

// The caller is destroyed before scene 2 is created, so the return has to build a new object. That
// one is initialised and announced to the listeners before `onComeBack`.
TEST_F(SceneControllerTest, CallAndReleaseThenReturnCreatesTheCallerAgain) {
    // Counted across both objects of scene 1.
    auto updatesOfScene1 = std::make_shared<int>(0);
    // The number passed to the hook starts at 1 again for the second object of scene 1 and would
    // post the call once more. The captured pointer is shared by the copies of this hook, so the
    // count reaches 2 there.
    scene(1).onUpdate = [updatesOfScene1](TvSceneController& c, int) {
        if (++*updatesOfScene1 == 1) {
            c.callAndReleaseScene(2);
        }
    };
    scene(2).onUpdate = [](TvSceneController& c, int) { c.returnScene(); };
    controller.jumpScene(1);
    EXPECT_TRUE(controller.update());
    // Scene 1 is gone (its entry stays below with its id only); scene 2 returned at once.
    EXPECT_EQ(journal,
              (Journal{"create 1", "initialize 1", "listener told 1", "update 1", "finalize 1", "destroy 1",
                       "create 2", "initialize 2", "listener told 2", "update 2", "finalize 2", "destroy 2",
                       "create 1", "initialize 1", "listener told 1", "comeBack 1 from 2", "update 1"}));
    EXPECT_EQ(controller.getCurrentSceneID(), 1);
}

TEST_F(SceneControllerTest, OnlyTheLastOfTwoRequestsIsCarriedOut) {
    startWithScene1();
    controller.callScene(2);
    controller.callScene(3);
    EXPECT_TRUE(controller.update());
    // There is no "update 1": the pending call is carried out first, then the new top is updated.
    EXPECT_EQ(journal, (Journal{"create 3", "initialize 3", "listener told 3", "update 3"}));

    // A jump replaced by a call runs in the same update after all.
    journal.clear();
    controller.jumpScene(1);
    // Scene 3 lies above its caller 1, so the return leads to scene 1; the previous id is 3, which
    // was current at the time of posting.
    controller.returnScene();
    EXPECT_TRUE(controller.update());
    EXPECT_EQ(controller.getCurrentSceneID(), 1);
    EXPECT_EQ(controller.getPrevSceneID(), 3);
}

TEST_F(SceneControllerTest, ListenersAreToldInOrderAndSeeTheNewSceneAsCurrent) {
    RecordingListener second("second", controller, journal);
    controller.addSceneEventListener(&second);
    controller.jumpScene(2);
    EXPECT_TRUE(controller.update());
    EXPECT_EQ(journal, (Journal{"create 2", "initialize 2", "listener told 2", "second told 2", "update 2"}));
}

TEST_F(SceneControllerTest, AnEmptyControllerUpdatesAndDrawsNothing) {
    EXPECT_TRUE(controller.isEmpty());
    EXPECT_TRUE(controller.update());
    EXPECT_TRUE(controller.draw());
    EXPECT_EQ(controller.getCurrentScene(), nullptr);
    EXPECT_EQ(controller.getCurrentSceneID(), -1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SceneControllerTest, AFinalizeThatFailsCancelsTheRequest) {
    scene(1).finalizeResult = false;
    startWithScene1();
    // These three requests begin by finalising the current scene; a plain call leaves its caller
    // alone and is not among them. Each refusal keeps scene 1 on the stack for the next round.
    for (auto post : std::vector<std::function<void()>>{[&] { controller.jumpScene(2); },
                                                        [&] { controller.callAndReleaseScene(2); },
                                                        [&] { controller.returnScene(); }}) {
        journal.clear();
        post();
        EXPECT_FALSE(controller.update());
        // The failed update stops after the refusal: scene 1 is not updated either.
        EXPECT_EQ(journal, (Journal{"finalize 1"}));
        EXPECT_EQ(controller.getCurrentSceneID(), 1);
        ASSERT_NE(controller.getCurrentScene(), nullptr);
        // The request is lost: the next update only updates the scene.
        journal.clear();
        EXPECT_TRUE(controller.update());
        EXPECT_EQ(journal, (Journal{"update 1"}));
    }
}

TEST_F(SceneControllerTest, AJumpToASceneTheFactoryCannotCreateIsReported) {
    Tavrin::Test::LogCapture log;
    startWithScene1();
    // The factory has no behaviour for 14 and returns null. Scene 1 is already destroyed by then,
    // so there is nothing to fall back to.
    controller.jumpScene(14);
    EXPECT_FALSE(controller.update());
    EXPECT_EQ(journal, (Journal{"finalize 1", "destroy 1", "create 14"}));
    EXPECT_TRUE(controller.isEmpty()) << "the old scene was already gone";
    EXPECT_TRUE(log.contains("cannot create scene 14"));
    EXPECT_TRUE(controller.update()) << "an empty stack with no request updates nothing";
    EXPECT_TRUE(controller.draw());
}

TEST_F(SceneControllerTest, FailuresMakeUpdateReturnFalse) {
    scene(2).initializeResult = false;
    scene(3).updateResult = false;
    startWithScene1();

    // A refusing scene is dropped without finalize; the caller stays.
    controller.callScene(2);
    EXPECT_FALSE(controller.update());
    EXPECT_EQ(journal, (Journal{"create 2", "initialize 2", "destroy 2 (not current)"}));
    EXPECT_EQ(controller.getCurrentSceneID(), 1);

    journal.clear();
    controller.callScene(3);
    EXPECT_FALSE(controller.update()) << "the new scene's update failed";
    // Unlike a refused `initialize`, a failed update does not remove the scene.
    EXPECT_EQ(controller.getCurrentSceneID(), 3);
}

TEST_F(SceneControllerTest, ReturnFailures) {
    controller.returnScene();
    EXPECT_FALSE(controller.update()) << "a return from an empty stack";

    scene(2).comeBackResult = false;
    controller.jumpScene(2);
    EXPECT_TRUE(controller.update());
    controller.callScene(3);
    EXPECT_TRUE(controller.update());
    journal.clear();
    controller.returnScene();
    EXPECT_FALSE(controller.update()) << "onComeBack refused";
    // The refusal comes after scene 3 is gone, so it does not undo the return: scene 2 becomes
    // current but is not updated this time.
    EXPECT_EQ(journal, (Journal{"finalize 3", "destroy 3", "comeBack 2 from 3"}));
    EXPECT_EQ(controller.getCurrentSceneID(), 2);

    journal.clear();
    controller.returnScene();
    EXPECT_FALSE(controller.update()) << "a return from the last scene";
    EXPECT_EQ(journal, (Journal{"finalize 2", "destroy 2"}));
    EXPECT_TRUE(controller.isEmpty());
}

TEST_F(SceneControllerTest, ExitFinalizesEverySceneFromTheTopDown) {
    scene(2).finalizeResult = false; // not looked at
    startWithScene1();
    // Leaves scene 1 as an entry without an object, which is why the exit below journals nothing
    // for it.
    controller.callAndReleaseScene(2);
    EXPECT_TRUE(controller.update());
    controller.callScene(3);
    EXPECT_TRUE(controller.update());
    journal.clear();

    // Unlike a jump or a return, the exit goes on past a refused finalize, and scene 2 is
    // destroyed all the same.
    controller.exitScene();
    EXPECT_FALSE(controller.update());
    EXPECT_EQ(journal, (Journal{"finalize 3", "destroy 3", "finalize 2", "destroy 2"}));
    EXPECT_TRUE(controller.isEmpty());
}

TEST_F(SceneControllerTest, ResetDestroysEverySceneWithoutFinalizeAndDropsTheFactory) {
    Tavrin::Test::LogCapture log;
    startWithScene1();
    controller.callScene(2);
    EXPECT_TRUE(controller.update());
    controller.jumpScene(3);
    journal.clear();

    // Works at once, without an `update`. The top goes first, so each scene is still current when
    // it is destroyed.
    controller.reset();
    EXPECT_EQ(journal, (Journal{"destroy 2", "destroy 1"}));
    EXPECT_TRUE(controller.isEmpty());
    EXPECT_EQ(controller.getPrevSceneID(), -1);
    EXPECT_TRUE(controller.update()) << "the pending jump was dropped";

    controller.jumpScene(1);
    EXPECT_FALSE(controller.update()) << "no factory any more";
    EXPECT_TRUE(log.contains("factory"));
}

// The caller is released before the factory is asked for scene 14, so the failure leaves the entry
// of scene 1 with its id and no object. `update` and `draw` pass over such an entry and return
// true.
TEST_F(SceneControllerTest, AFailedCallAndReleaseLeavesAReleasedEntryThatIsSafeToUpdateAndDraw) {
    startWithScene1();
    controller.callAndReleaseScene(14);
    EXPECT_FALSE(controller.update());
    EXPECT_EQ(controller.getCurrentSceneID(), 1);
    EXPECT_EQ(controller.getCurrentScene(), nullptr);
    EXPECT_TRUE(controller.update());
    EXPECT_TRUE(controller.draw());

    // A jump replaces the released entry.
    journal.clear();
    controller.jumpScene(2);
    EXPECT_TRUE(controller.update());
    // No "finalize 1" or "destroy 1": the replaced entry has no object.
    EXPECT_EQ(journal, (Journal{"create 2", "initialize 2", "listener told 2", "update 2"}));
    EXPECT_EQ(controller.getCurrentSceneID(), 2);
}

} // namespace
