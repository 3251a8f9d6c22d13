#pragma once

#include <cstdint>
#include <string>

namespace Fenmoor::Dungeon {

// The floor's message log. Only what the floor's objects ask of it so far is declared; the
// log with its history, quick-log window and listeners completes it. Tests record the
// messages through a double. Messages arrive from the game thread and the dungeon loader.
class CMessageManager {
public:
    // Message kinds: 0 is ignored, 1 a log line, 3 a background line (kept, never shown in
    // the quick log); other kinds are shown like 1.
    static constexpr uint32_t kKindNone = 0;
    static constexpr uint32_t kKindLine = 1;
    static constexpr uint32_t kKindBackground = 3;

    CMessageManager() = default;
    CMessageManager(const CMessageManager&) = delete;
    CMessageManager& operator=(const CMessageManager&) = delete;
    virtual ~CMessageManager() = default;

    // Logs the text as a set of its own, shows it in the quick log and tells the listeners;
    // nothing for kind 0.
    virtual void addMessage(uint32_t kind, const std::u16string& text) = 0;
    // Empties the quick log's window and queue.
    virtual void clearQuickLog() = 0;
    // True while quick-log groups still wait to be shown.
    virtual bool isBusy() const = 0;
};

} // namespace Fenmoor::Dungeon
