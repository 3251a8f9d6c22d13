/*
 * The flag is read after the page's run, so commands behind this one can still run in that frame.
 */
#include "game/ui/event/DeletePageCommand.h"

#include "game/ui/event/EventPage.h"

namespace Fenmoor::Event::Command {

void CDeletePageCommand::update(CEventPage& page) {
    page.setDeleted(true);
    setStatus(CommandStatus_Finished);
}

} // namespace Fenmoor::Event::Command
