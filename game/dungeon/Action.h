#pragma once

#include <atomic>
#include <cstdint>

namespace Fenmoor::Action {

// Something visible a turn causes (a step, an attack, an item used, an enemy appearing). The
// action manager queues it, starts it when its turn in the queue comes, updates and draws it
// every frame while it runs and drops it once it is no longer active. A blocking action plays
// alone and holds the turn order back; a non-blocking one runs alongside others.
//
// `load` runs on the action manager's loader thread while the action is only pending; every
// other operation runs on the game thread. The loaded flag is the one value both threads
// touch.
class CAction {
public:
    // What getActionType answers for an action without a type of its own.
    static constexpr int32_t kNoActionType = -1;
    // The owner id of an action that belongs to no actor.
    static constexpr int32_t kNoOwner = -1;

    CAction() = default;
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;
    virtual ~CAction() = default;

    virtual bool isBlocking() const { return true; }
    // True for an action that must be prepared on the loader thread before it starts.
    virtual bool isLoadRequired() const { return false; }
    virtual void load() {}
    virtual void startAction() {}
    virtual void endAction() {}
    // One frame of the action; it ends itself by clearing its active flag.
    virtual void updateAction() = 0;
    virtual void drawAction() {}
    // True once the action has lost its purpose (its owner or target is gone); a pending
    // obsolete action is dropped without being started.
    virtual bool isObsolete() const { return false; }
    virtual int32_t getActionType() const { return kNoActionType; }

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool isLoaded() const { return m_loaded.load(); }
    void setLoaded(bool loaded) { m_loaded.store(loaded); }
    // The unique id of the actor the action belongs to, so that it can be found again.
    int32_t getOwnerID() const { return m_ownerID; }
    void setOwnerID(int32_t id) { m_ownerID = id; }

private:
    bool m_active = true;
    std::atomic<bool> m_loaded = false;
    int32_t m_ownerID = kNoOwner;
};

} // namespace Fenmoor::Action
