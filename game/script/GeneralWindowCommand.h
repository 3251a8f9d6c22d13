#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/core/manager/GeneralWindow.h"
#include "game/script/ScriptCommandBase.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::ScriptCommand {

// The table `GeneralWindow`: framed text and list windows made and driven by the script. The
// windows belong to the state: the binding object keeps them until the script deletes them
// or the state ends, and a window handle is honoured only while it is one of this state's.
//
// A list entry made by `addListItemEx` keeps the script's function and argument in a callback
// thread (its value); deciding the entry calls `function(argument, index)`. The thread is
// released when its entry is cleared, its window deleted or the state ends.
class CGeneralWindowCommand : public CScriptCommandBase<CGeneralWindowCommand> {
public:
    CGeneralWindowCommand() = default;
    ~CGeneralWindowCommand() override;

    bool registerTable(CScriptController* controller) override;

    // A new window of the frame style (0 plain, 1 dialog) with its own font renderer over the
    // named font ("Default": the game's main font); kept in this state's list. Null when the
    // scenes make no window or it cannot be initialized.
    IGeneralWindow* newWindow(const std::u16string& fontName, int32_t frameStyle);
    // Releases the window's callback threads and lets it go; a handle that is not this state's
    // does nothing.
    void deleteWindow(const void* handle);
    // The window of a handle while it is one of this state's; empty otherwise.
    std::shared_ptr<IGeneralWindow> findWindow(const void* handle) const;
    size_t getWindowCount() const { return m_windows.size(); }

    // The callback of entries made by addListItemEx: calls the entry's callback thread with
    // the selected index. Nothing for an entry without one.
    static void callListItemCallback(IGeneralWindow::CListItem& item, int32_t index);
    // Drops the anchor of every entry's callback thread and clears the values.
    static void releaseListItemCallbacks(IGeneralWindow& window);

private:
    Tavrin::System::shared_vector_ptr<IGeneralWindow> m_windows;
};

} // namespace Fenmoor::ScriptCommand
