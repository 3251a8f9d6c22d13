#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/core/manager/EventLinks.h"
#include "game/ui/event/CommandBase.h"

#include <cstdint>
#include <memory>

namespace Fenmoor::Event {

// A sequence of commands that an event runs over and over, one frame at a time: a command that
// is still running holds the page at that command until a later frame. The page repeats until
// a command marks it deleted; its event then removes it.
class CEventPage : public IEventPageLink {
public:
    CEventPage();
    ~CEventPage() override;
    CEventPage(const CEventPage&) = delete;
    CEventPage& operator=(const CEventPage&) = delete;

    // One frame of the page: runs its commands from the one it stopped at, until one is still
    // running or the last has run (the next frame then starts from the first). A page that
    // finds its place beyond its commands starts again from the first a frame later.
    void run();

    // A null command is not kept.
    void addCommand(std::shared_ptr<Command::CCommandBase> command);
    IEventCommandLink* addCommand(const std::u16string& category, const std::u16string& name) override;

    const Tavrin::System::shared_vector_ptr<Command::CCommandBase>& getCommands() const { return m_commands; }
    int32_t getCommandIndex() const { return m_commandIndex; }
    bool isDeleted() const { return m_deleted; }
    void setDeleted(bool deleted) { m_deleted = deleted; }

private:
    Tavrin::System::shared_vector_ptr<Command::CCommandBase> m_commands;
    int32_t m_commandIndex = 0;
    bool m_deleted = false;
};

} // namespace Fenmoor::Event
