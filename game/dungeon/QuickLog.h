#pragma once

#include "engine/thread/CriticalSection.h"
#include "game/core/manager/GeneralWindow.h"
#include "game/dungeon/Message.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Fenmoor::Dungeon {

class CDungeon;

// The small window at the bottom of the floor that shows the newest log lines, in groups of up
// to three: a group stays half a second while more wait, the last one two and a half seconds,
// then the window hides.
//
// Owned by the message log, whose lock guards it: the log holds that lock around every call
// here, and the render callback takes it itself. Lines arrive from any thread (`add`); only
// `update`, on the game thread, moves them to the queue and on screen.
class CQuickLog : public std::enable_shared_from_this<CQuickLog> {
public:
    static constexpr size_t kMaxLines = 3;
    static constexpr float kWindowX = 20.0f;
    static constexpr float kWindowY = 460.0f;
    static constexpr float kWindowWidth = 760.0f;
    // The window is this many lines taller than its text, for the frame.
    static constexpr float kFrameLines = 1.4f;
    static constexpr float kTextX = 80.0f;
    static constexpr float kTextY = 485.0f;
    // The drawing layer LogWindow.
    static constexpr uint32_t kDrawPriority = 7600000;
    // How long a group stays on screen while more wait, and the last group.
    static constexpr float kGroupTime = 0.5f;
    static constexpr float kLastGroupTime = 2.5f;

    CQuickLog(CDungeon* owner, Tavrin::Thread::TvCriticalSection& lock);
    CQuickLog(const CQuickLog&) = delete;
    CQuickLog& operator=(const CQuickLog&) = delete;
    virtual ~CQuickLog();

    // Makes the window through the game manager's scene side over a new font renderer of the
    // game manager; false when no window can be made or initialized.
    bool initialize();
    // Adds a line to the current frame's groups; background lines (kind 3) are not shown.
    void add(const Message& message);
    // One frame (game thread): queues the lines added since the last update, then moves the
    // groups on by the frame time and lays the window out for the lines on screen.
    void update(float dt);
    // Queues the window's drawing at the LogWindow priority (game thread).
    void draw();
    // Hides the window at once and drops every waiting line.
    void clear();
    // `clear`, and the window goes.
    void release();
    // True while groups wait to be shown. Reads a counter, not the queue: callers on any thread
    // may ask without the lock.
    bool hasEntries() const { return m_waitingGroups.load(std::memory_order_acquire) != 0; }
    // The render callback: the window and the lines on screen; nothing while hidden.
    void drawWindow();

    CDungeon* getOwner() const { return m_pOwner; }
    bool isShowing() const;
    std::vector<Message> getShownLines() const;
    const std::shared_ptr<IGeneralWindow>& getWindow() const { return m_pWindow; }

private:
    using Group = std::vector<Message>;

    // The line height of the window's font; 0 without one.
    float getLineHeight() const;
    void layoutWindow();
    void hideGroup();
    void countWaiting() { m_waitingGroups.store(m_queue.size(), std::memory_order_release); }

    CDungeon* m_pOwner;
    Tavrin::Thread::TvCriticalSection& m_lock;
    std::shared_ptr<IGeneralWindow> m_pWindow;
    bool m_bShowing = false;
    std::vector<Message> m_shownLines;
    float m_timer = 0.0f;
    std::deque<Group> m_queue;
    std::vector<Group> m_incoming;
    std::atomic<size_t> m_waitingGroups{0};
};

} // namespace Fenmoor::Dungeon
