#pragma once

#include "game/ui/event/CommandBase.h"

namespace Fenmoor::Event::Command {

// Marks its page deleted and finishes at once; the page's event removes the page after this
// run. It takes no methods.
class CDeletePageCommand final : public CCommandBase {
public:
    void update(CEventPage& page) override;
};

} // namespace Fenmoor::Event::Command
