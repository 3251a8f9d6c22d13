/*
 * Stores a text and needs a single update to finish.
 */
#include "game/ui/event/DebugPrintCommand.h"

namespace Fenmoor::Event::Command {

void CDebugPrintCommand::update(CEventPage&) {
    setStatus(CommandStatus_Finished);
}

void CDebugPrintCommand::invoke(const std::u16string& method, const CommandParameters& parameters) {
    if (method != u"setMessage") {
        return;
    }
    // A missing message, or one not held as std::u16string, leaves the earlier text in place.
    if (const auto* message = findParameter<std::u16string>(parameters, u"message")) {
        m_message = *message;
    }
}

} // namespace Fenmoor::Event::Command
