/*
 * Plays a page's commands in order, with m_commandIndex as its place between frames, and makes
 * commands by name through the factory.
 */
#include "game/ui/event/EventPage.h"

#include "engine/system/LiveObjects.h"
#include "game/ui/event/CommandFactory.h"

namespace Fenmoor::Event {

CEventPage::CEventPage() {
    Tavrin::System::TvLiveObjects<IEventPageLink>::add(this);
}

CEventPage::~CEventPage() {
    Tavrin::System::TvLiveObjects<IEventPageLink>::remove(this);
}

void CEventPage::run() {
    // Taken once, so a command added during the run waits for a later frame.
    const auto count = static_cast<int32_t>(m_commands.size());
    if (count == 0) {
        return;
    }
    if (m_commandIndex < 0 || m_commandIndex >= count) {
        m_commandIndex = 0;
        return;
    }
    for (int32_t i = m_commandIndex; i < count; ++i) {
        // Stored before the run, so that the return below resumes at this command in the next
        // frame.
        m_commandIndex = i;
        // The page keeps the command for its whole run.
        const std::shared_ptr<Command::CCommandBase> command = m_commands[static_cast<size_t>(i)];
        command->run(*this);
        // A command that finished is already idle here, so the next one runs in the same frame.
        if (command->getStatus() == Command::CommandStatus_Running) {
            return;
        }
    }
    m_commandIndex = 0;
}

void CEventPage::addCommand(std::shared_ptr<Command::CCommandBase> command) {
    if (command) {
        m_commands.push_back(std::move(command));
    }
}

IEventCommandLink* CEventPage::addCommand(const std::u16string& category, const std::u16string& name) {
    std::shared_ptr<Command::CCommandBase> command = Command::createCommand(category, name);
    // Taken before the move empties the pointer; an unknown pair gives null, which addCommand
    // ignores.
    Command::CCommandBase* made = command.get();
    addCommand(std::move(command));
    return made;
}

} // namespace Fenmoor::Event
