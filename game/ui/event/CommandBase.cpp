/*
 * Registers each command for its lifetime under its IEventCommandLink address and drives its
 * status through begin, update and end.
 */
#include "game/ui/event/CommandBase.h"

#include "engine/system/LiveObjects.h"

namespace Fenmoor::Event::Command {

CCommandBase::CCommandBase() {
    Tavrin::System::TvLiveObjects<IEventCommandLink>::add(this);
}

CCommandBase::~CCommandBase() {
    Tavrin::System::TvLiveObjects<IEventCommandLink>::remove(this);
}

void CCommandBase::run(CEventPage& page) {
    if (m_status == CommandStatus_Idle) {
        begin();
        // Set after begin, so a finish reported inside begin is overwritten and must come later.
        m_status = CommandStatus_Running;
    }
    update(page);
    if (m_status == CommandStatus_Finished) {
        end();
        m_status = CommandStatus_Idle;
    }
}

} // namespace Fenmoor::Event::Command
