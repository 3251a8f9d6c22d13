#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "engine/thread/CriticalSection.h"
#include "game/dungeon/Message.h"
#include "game/dungeon/MessageEventListener.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon {

class CDungeon;
class CQuickLog;

// The floor's message log: every message as a committed set of its own, shown in the quick log
// and announced to the listeners (the player layer).
//
// Messages come from the game thread and from the dungeon's loader (scripts run during floor
// set-up), so the log is its own recursive lock, held by every operation but `isBusy`. Its lock
// comes last in the lock order (per-frame lock, action manager, message log). `createQuickLog`,
// `update`, `draw` and `isBusy` belong to the game thread.
class CMessageManager {
public:
    static constexpr uint32_t kKindNone = 0;
    static constexpr uint32_t kKindLine = 1;
    static constexpr uint32_t kKindBackground = 3;

    explicit CMessageManager(CDungeon* owner = nullptr);
    CMessageManager(const CMessageManager&) = delete;
    CMessageManager& operator=(const CMessageManager&) = delete;
    virtual ~CMessageManager();

    // A new quick log with its window, after a reset; false, with the log reset again, when the
    // window cannot be made.
    bool createQuickLog();

    // Logs the text as a set of its own (or into the set a caller opened), queues it for the
    // quick log and tells every listener; nothing at all for kind 0.
    virtual void addMessage(uint32_t kind, const std::u16string& text);
    void beginMessageSet();
    // Appends the open set to the history and closes it; nothing when no set is open.
    void commitMessageSet();

    // The quick log's frame step and its drawing (game thread; the floor states call them).
    virtual void update(float dt);
    virtual void draw();
    // Hides the quick log and drops its waiting lines; the history stays.
    virtual void clearQuickLog();
    // True while quick-log groups wait to be shown (lines added this frame count from the next
    // update). Without the lock: it reads the quick log's counter.
    virtual bool isBusy() const;

    // Appends the listener; null is ignored.
    void addMessageEventListener(CMessageEventListener* listener);
    // Removes its first registration; nothing when it has none.
    void removeMessageEventListener(CMessageEventListener* listener);

    // The quick log emptied (its window kept), no listeners, no history, no open set.
    void clear();
    // `clear`, and the quick log released and dropped.
    void reset();

    // A copy of the committed sets, oldest first.
    Tavrin::System::shared_vector_ptr<MessageSet> getHistory() const;
    const std::shared_ptr<CQuickLog>& getQuickLog() const { return m_pQuickLog; }
    CDungeon* getOwner() const { return m_pOwner; }

private:
    void clearMembers();

    mutable Tavrin::Thread::TvCriticalSection m_lock;
    CDungeon* m_pOwner;
    std::shared_ptr<CQuickLog> m_pQuickLog;
    std::vector<CMessageEventListener*> m_listeners;
    Tavrin::System::shared_vector_ptr<MessageSet> m_history;
    std::shared_ptr<MessageSet> m_pOpenSet;
};

} // namespace Fenmoor::Dungeon
