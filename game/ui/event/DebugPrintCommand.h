#pragma once

#include "game/ui/event/CommandBase.h"

#include <string>

namespace Fenmoor::Event::Command {

// Keeps a message ("setMessage" with the text "message") and finishes at once; the message is
// shown nowhere.
class CDebugPrintCommand final : public CCommandBase {
public:
    void update(CEventPage& page) override;
    void invoke(const std::u16string& method, const CommandParameters& parameters) override;

    const std::u16string& getMessage() const { return m_message; }

private:
    std::u16string m_message;
};

} // namespace Fenmoor::Event::Command
