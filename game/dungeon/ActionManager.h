#pragma once

#include "engine/thread/Thread.h"
#include "game/dungeon/Action.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Fenmoor::Dungeon {
class CDungeon;
}

namespace Fenmoor::Action {

// The floor's queue of actions. Pushed actions wait in the pending list in push order; those
// that need preparing are also listed for the loader thread, which prepares one at a time and
// only while nothing runs. The game thread's `update` starts pending actions in order (a
// blocking one alone, and only while the message log is idle), updates the running ones and
// drops those that ended.
//
// Threads: the game thread makes every call; the loader thread runs `CAction::load` without
// the manager's lock and takes the lock only to pick its entry and to mark it loaded. The
// lists and the loaded flags are guarded by the loader thread's own recursive lock, held by
// every operation here (also while `update` calls into actions, so an action may push more).
// Lock order: per-frame lock, then this one, then the message log's.
//
// The loader is a thread the manager holds rather than its base class: the loader's thread
// pass and the game-thread step `update` would otherwise share one name.
class CActionManager {
public:
    // Empty lists; the loader thread started. The owner gives the message log the blocking
    // actions wait for; without one they never wait.
    explicit CActionManager(Dungeon::CDungeon* owner = nullptr);
    // Empties the lists and stops the loader (after the load in progress).
    virtual ~CActionManager();
    CActionManager(const CActionManager&) = delete;
    CActionManager& operator=(const CActionManager&) = delete;

    // Appends the action to the pending list; one that needs no loading is marked loaded at
    // once, one that does is also handed to the loader. Null is ignored. Any thread.
    virtual void pushAction(std::shared_ptr<CAction> action);
    // The game-thread step: starts what may start, updates what runs, drops what ended, and
    // wakes the loader when nothing runs and something waits for loading.
    void update();
    // Draws the running actions in start order.
    void draw();
    // Any action pending, loading or running.
    bool isBusy();
    // The loader was woken for a load and has not gone back to sleep. An action waiting for
    // loading while others run does not count: the loader only starts it once they ended.
    bool isLoaderBusy();
    // A blocking action is pending, or the first running action blocks.
    bool isBlocking();
    // The first running action of the owner and type, or empty.
    std::shared_ptr<CAction> findAction(int32_t ownerID, int32_t actionType);
    // Drops the pending (and loading) actions that lost their purpose; running ones are left
    // to end themselves.
    void removeObsolete();
    // Empties the three lists.
    void clear();
    // Stops the loader once the load in progress has returned; the caller may hold the frame
    // lock, which that load may need (it is let go meanwhile). Nothing is loaded afterwards.
    void stopLoader();

    size_t getPendingCount();
    size_t getLoadingCount();
    size_t getRunningCount();
    Tavrin::Thread::TvThread& getLoaderThread() { return m_loader; }

private:
    // The loader thread's body.
    void run();
    // Starts pending actions from the front until one must wait.
    void startPending();
    void updateRunning();
    bool isMessageLogBusy() const;
    static void erase(std::vector<std::shared_ptr<CAction>>& list, const CAction* action);

    Dungeon::CDungeon* m_owner;
    std::vector<std::shared_ptr<CAction>> m_running;
    std::vector<std::shared_ptr<CAction>> m_pending;
    std::vector<std::shared_ptr<CAction>> m_loading;
    Tavrin::Thread::TvThread m_loader;
    // Guarded by the loader's lock.
    bool m_loaderWoken = false;
};

} // namespace Fenmoor::Action
