/*
 * Turns a category and name into a new command object. A name is matched only within its own
 * category, so a new command needs a branch here before a page can add it by name.
 */
#include "game/ui/event/CommandFactory.h"

#include "game/ui/event/DebugPrintCommand.h"
#include "game/ui/event/DeletePageCommand.h"
#include "game/ui/event/FadeScreenCommand.h"

namespace Fenmoor::Event::Command {

std::shared_ptr<CCommandBase> createCommand(const std::u16string& category, const std::u16string& name) {
    if (category == u"System") {
        if (name == u"DeletePage") {
            return std::make_shared<CDeletePageCommand>();
        }
    } else if (category == u"Debug") {
        if (name == u"DebugPrint") {
            return std::make_shared<CDebugPrintCommand>();
        }
    } else if (category == u"ScreenEffect") {
        if (name == u"FadeScreen") {
            return std::make_shared<CFadeScreenCommand>();
        }
    }
    return nullptr;
}

} // namespace Fenmoor::Event::Command
