#pragma once

#include "game/core/manager/EventLinks.h"

#include <any>
#include <cstdint>
#include <string>

namespace Fenmoor::Event {
class CEventPage;
}

namespace Fenmoor::Event::Command {

enum CommandStatus : int32_t {
    CommandStatus_Idle = 0,
    CommandStatus_Running = 1,
    CommandStatus_Finished = 2,
};

// One step of an event page. A command runs over as many frames as it needs: its page runs it
// every frame until it reports that it has finished, and then runs it again from `begin` the
// next time the page comes round.
class CCommandBase : public IEventCommandLink {
public:
    CCommandBase();
    ~CCommandBase() override;
    CCommandBase(const CCommandBase&) = delete;
    CCommandBase& operator=(const CCommandBase&) = delete;

    // One frame of the command: an idle command begins and is running; a running one is
    // updated, and one that is then finished ends and is idle again. A command that finishes in
    // its update therefore runs from `begin` to `end` within one frame.
    void run(CEventPage& page);

    virtual void update(CEventPage&) {}
    void invoke(const std::u16string&, const CommandParameters&) override {}
    virtual void begin() {}
    virtual void end() {}

    CommandStatus getStatus() const { return m_status; }
    void setStatus(CommandStatus status) { m_status = status; }

private:
    CommandStatus m_status = CommandStatus_Idle;
};

// The parameter of that key when it holds a T; null when it is missing or of another type.
template <typename T> const T* findParameter(const CommandParameters& parameters, const char16_t* key) {
    const auto found = parameters.find(key);
    return found != parameters.end() ? std::any_cast<T>(&found->second) : nullptr;
}

} // namespace Fenmoor::Event::Command
