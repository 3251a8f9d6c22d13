/*
 * Lets a script create, fill, update, draw and delete windows, and runs the Lua functions it
 * attached to list entries. A CGeneralWindowCommand owns its windows in m_windows, while the
 * script holds bare pointers, which are used only after they have been matched with an entry
 * there. An entry from addListItemEx keeps its Lua callback thread in the entry's value;
 * callListItemCallback runs it. Code that drops entries or windows has to call
 * releaseListItemCallbacks first, as the threads are reached only through the entries.
 */
#include "game/script/GeneralWindowCommand.h"

#include "engine/font/BitmapFont.h"
#include "engine/font/FontRenderer.h"
#include "engine/system/DebugOutput.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptFunctions.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTable.h"

#include <algorithm>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

// The window of argument 1 while it is one of the calling state's.
std::shared_ptr<IGeneralWindow> window(lua_State* L) {
    CGeneralWindowCommand* self = CGeneralWindowCommand::getInstance(L);
    // The handle is only compared, not followed. The result is a shared pointer, so the window
    // lasts through the caller's work even if it leaves m_windows meanwhile.
    return self != nullptr ? self->findWindow(Args::handle(L, 1)) : nullptr;
}

// Shared by newWindow, which passes frame style 0, and newDialogWindow, which passes 1.
int makeWindow(lua_State* L, int32_t frameStyle) {
    CGeneralWindowCommand* self = CGeneralWindowCommand::getInstance(L);
    std::u16string fontName;
    Args::text(L, 1, fontName);
    IGeneralWindow* made = self != nullptr ? self->newWindow(fontName, frameStyle) : nullptr;
    if (made == nullptr) {
        // No result at all, which a script that assigns the call sees as nil.
        return 0;
    }
    // The handle does not keep the window alive; its entry in m_windows does.
    Args::pushHandle(L, made);
    return 1;
}

int newWindow(lua_State* L) {
    return makeWindow(L, 0);
}

int newDialogWindow(lua_State* L) {
    return makeWindow(L, 1);
}

int deleteWindow(lua_State* L) {
    if (CGeneralWindowCommand* self = CGeneralWindowCommand::getInstance(L)) {
        self->deleteWindow(Args::handle(L, 1));
    }
    return 0;
}

int update(lua_State* L) {
    // Held through the update: an entry's callback may delete the window.
    if (const std::shared_ptr<IGeneralWindow> target = window(L)) {
        target->update(Args::single(L, 2));
    }
    return 0;
}

int draw(lua_State* L) {
    if (const std::shared_ptr<IGeneralWindow> target = window(L)) {
        target->draw();
    }
    return 0;
}

int setWindowMode(lua_State* L) {
    if (const auto target = window(L)) {
        target->setWindowMode(Args::integer(L, 2));
    }
    return 0;
}

int setShowTitle(lua_State* L) {
    if (const auto target = window(L)) {
        target->setShowTitle(Args::flag(L, 2));
    }
    return 0;
}

int setTitle(lua_State* L) {
    if (const auto target = window(L)) {
        std::u16string text;
        Args::text(L, 2, text);
        target->setTitle(text);
    }
    return 0;
}

int setText(lua_State* L) {
    if (const auto target = window(L)) {
        std::u16string text;
        Args::text(L, 2, text);
        target->setText(text);
    }
    return 0;
}

int setLocation(lua_State* L) {
    if (const auto target = window(L)) {
        target->setLocation(Args::single(L, 2), Args::single(L, 3));
    }
    return 0;
}

int setWindowSize(lua_State* L) {
    if (const auto target = window(L)) {
        target->setWindowSize(Args::single(L, 2), Args::single(L, 3));
    }
    return 0;
}

int getListItemCount(lua_State* L) {
    const auto target = window(L);
    Args::pushNumber(L, target ? target->getListItemCount() : 0);
    return 1;
}

int addListItem(lua_State* L) {
    if (const auto target = window(L)) {
        std::u16string text;
        Args::text(L, 2, text);
        // No callback and a value of 0, so releaseListItemCallbacks passes over this entry.
        target->addListItemEx(text, nullptr, 0);
    }
    return 0;
}

int addListItemEx(lua_State* L) {
    if (const auto target = window(L)) {
        std::u16string text;
        Args::text(L, 2, text);
        auto item = std::make_shared<IGeneralWindow::CListItem>();
        item->text = std::move(text);
        // Null (an entry whose decide does nothing) when fewer than four arguments came.
        item->value = reinterpret_cast<intptr_t>(createCallbackThread(L, 3, 4));
        // The value holds a lua_State pointer as an integer, and callListItemCallback and
        // releaseListItemCallbacks cast it back, so entries of these windows may carry nothing
        // else there. The callback is set even with a null thread, in which case it returns at
        // once.
        item->callback = &CGeneralWindowCommand::callListItemCallback;
        target->addListItem(std::move(item));
    }
    return 0;
}

int clearListItem(lua_State* L) {
    if (const auto target = window(L)) {
        // Has to come before the list is cleared: afterwards the entries, and with them the way to
        // their threads, are gone.
        CGeneralWindowCommand::releaseListItemCallbacks(*target);
        target->clearListItem();
    }
    return 0;
}

int setSelectItemIndex(lua_State* L) {
    if (const auto target = window(L)) {
        target->setSelectItemIndex(Args::integer(L, 2));
    }
    return 0;
}

int getSelectedItemIndex(lua_State* L) {
    const auto target = window(L);
    // An unknown window gives -1, because 0 is the index of the first entry.
    Args::pushInteger(L, target ? target->getSelectedItemIndex() : -1);
    return 1;
}

int clearMultiSelectedItemIndices(lua_State* L) {
    if (const auto target = window(L)) {
        target->clearMultiSelectedItemIndices();
    }
    return 0;
}

int addMultiSelectedItemIndex(lua_State* L) {
    if (const auto target = window(L)) {
        target->addMultiSelectedItemIndex(Args::integer(L, 2));
    }
    return 0;
}

int getMultiSelectedItemIndices(lua_State* L) {
    const auto target = window(L);
    // Made before the window is tested, so an unknown handle gives an empty table and not nil.
    lua_newtable(L);
    if (target) {
        int key = 1;
        for (const int32_t index : target->getMultiSelectedItemIndices()) {
            lua_pushinteger(L, index);
            // The keys count from 1 as Lua lists do, but the values stay the window's own indices:
            // 0 and 3 become {[1] = 0, [2] = 3}.
            lua_rawseti(L, -2, key++);
        }
    }
    return 1;
}

int setEnableMonospace(lua_State* L) {
    if (const auto target = window(L)) {
        target->setEnableMonospace(Args::flag(L, 2));
    }
    return 0;
}

int setMonospaceWidth(lua_State* L) {
    if (const auto target = window(L)) {
        target->setMonospaceWidth(Args::single(L, 2));
    }
    return 0;
}

int getFontSize(lua_State* L) {
    const auto target = window(L);
    Args::pushInteger(L, target ? target->getFontSize() : 0);
    return 1;
}

int setFrameVisibility(lua_State* L) {
    if (const auto target = window(L)) {
        target->setFrameVisibility(Args::flag(L, 2));
    }
    return 0;
}

int getFrameVisibility(lua_State* L) {
    const auto target = window(L);
    // False for a hidden frame and for an unknown window alike.
    Args::pushFlag(L, target && target->getFrameVisibility());
    return 1;
}

int setTextVisibility(lua_State* L) {
    if (const auto target = window(L)) {
        target->setTextVisibility(Args::flag(L, 2));
    }
    return 0;
}

int getTextVisibility(lua_State* L) {
    const auto target = window(L);
    Args::pushFlag(L, target && target->getTextVisibility());
    return 1;
}

// The names under which scripts find the functions; registerTable installs them as GeneralWindow.
// The end entry has to stay last.
constexpr ScriptTableEntry kGeneralWindowTable[] = {
    scriptFunction<newWindow>("newWindow"),
    scriptFunction<newDialogWindow>("newDialogWindow"),
    scriptFunction<deleteWindow>("deleteWindow"),
    scriptFunction<update>("update"),
    scriptFunction<draw>("draw"),
    scriptFunction<setWindowMode>("setWindowMode"),
    scriptFunction<setShowTitle>("setShowTitle"),
    scriptFunction<setTitle>("setTitle"),
    scriptFunction<setText>("setText"),
    scriptFunction<setLocation>("setLocation"),
    scriptFunction<setWindowSize>("setWindowSize"),
    scriptFunction<getListItemCount>("getListItemCount"),
    scriptFunction<addListItem>("addListItem"),
    scriptFunction<addListItemEx>("addListItemEx"),
    scriptFunction<clearListItem>("clearListItem"),
    scriptFunction<setSelectItemIndex>("setSelectItemIndex"),
    scriptFunction<getSelectedItemIndex>("getSelectedItemIndex"),
    scriptFunction<clearMultiSelectedItemIndices>("clearMultiSelectedItemIndices"),
    scriptFunction<addMultiSelectedItemIndex>("addMultiSelectedItemIndex"),
    scriptFunction<getMultiSelectedItemIndices>("getMultiSelectedItemIndices"),
    scriptFunction<setEnableMonospace>("setEnableMonospace"),
    scriptFunction<setMonospaceWidth>("setMonospaceWidth"),
    scriptFunction<getFontSize>("getFontSize"),
    scriptFunction<setFrameVisibility>("setFrameVisibility"),
    scriptFunction<getFrameVisibility>("getFrameVisibility"),
    scriptFunction<setTextVisibility>("setTextVisibility"),
    scriptFunction<getTextVisibility>("getTextVisibility"),
    scriptTableEnd(),
};

} // namespace

// Releases the callback threads while the windows can still list their entries. This works on Lua
// threads, so the Lua state has to be open still when the command is destroyed.
CGeneralWindowCommand::~CGeneralWindowCommand() {
    for (const auto& window : m_windows) {
        releaseListItemCallbacks(*window);
    }
    m_windows.clear();
}

// The null test comes first, so the controller's Lua state is asked for only when there is a
// controller; false means that the table was not registered.
bool CGeneralWindowCommand::registerTable(CScriptController* controller) {
    return controller != nullptr &&
           registerScriptTable(controller->getLuaState(), "GeneralWindow", kGeneralWindowTable);
}

// Builds font, renderer and window in that order, as each is handed to the next. The pointer
// returned is borrowed from m_windows and is valid until deleteWindow or the destructor drops the
// window; null means that no window was added.
IGeneralWindow* CGeneralWindowCommand::newWindow(const std::u16string& fontName, int32_t frameStyle) {
    namespace FontLib = Tavrin::FontLib;
    CGameManager* game = CGameManager::getInstance();
    std::shared_ptr<FontLib::TvFont> font;
    // The name is compared exactly, case included. Default shares the host's font, while another
    // name loads a font of its own for each window, even if two windows ask for the same one.
    if (fontName == u"Default") {
        font = getScriptHost()->getFont();
    } else {
        auto named = std::make_shared<FontLib::TvBitmapFont>(getScriptHost()->getFontLoader());
        // A font that does not load is used empty: the window still works, its texts are not
        // drawn.
        if (named->load(fontName) != 0) {
            Tavrin::Utility::debugPrint(u"GeneralWindow: font %s could not be loaded\n", fontName.c_str());
        }
        font = std::move(named);
    }
    auto renderer =
        std::make_shared<FontLib::TvFontRenderer>(getScriptHost()->getRenderer(), std::move(font));
    std::shared_ptr<IGeneralWindow> window = game->getSceneSide().createGeneralWindow(frameStyle);
    // A window joins m_windows only after it has been initialized, so a script gets no handle to
    // one that failed; such a window is let go on return.
    if (!window || !window->initialize(std::move(renderer))) {
        return nullptr;
    }
    m_windows.push_back(window);
    return window.get();
}

void CGeneralWindowCommand::deleteWindow(const void* handle) {
    // Compares addresses without following the handle. One that matches no window, null included,
    // changes nothing.
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [handle](const auto& window) { return window.get() == handle; });
    if (found == m_windows.end()) {
        return;
    }
    // A second owner, because erasing ends the one in the list: the window lives until this
    // function returns, when m_windows is already in order again.
    const std::shared_ptr<IGeneralWindow> removed = *found;
    releaseListItemCallbacks(*removed);
    m_windows.erase(found);
}

std::shared_ptr<IGeneralWindow> CGeneralWindowCommand::findWindow(const void* handle) const {
    if (handle == nullptr) {
        return nullptr;
    }
    for (const auto& window : m_windows) {
        if (window.get() == handle) {
            return window;
        }
    }
    return nullptr;
}

// The entry's callback as set by addListItemEx: runs the Lua function kept in the entry's value
// and passes it the entry's index as the last argument.
void CGeneralWindowCommand::callListItemCallback(IGeneralWindow::CListItem& item, int32_t index) {
    auto* thread = reinterpret_cast<lua_State*>(item.value);
    if (thread == nullptr) {
        return;
    }
    // The function may clear its own entry and so drop the thread's anchor: a registry
    // reference keeps the thread alive until the call has returned.
    lua_pushthread(thread);
    // Taking the reference also pops the pushed thread, so the stack is as before when the
    // callback is pushed.
    const int keep = luaL_ref(thread, LUA_REGISTRYINDEX);
    const auto arguments = static_cast<int32_t>(pushCallback(thread));
    lua_pushinteger(thread, index);
    // The count from pushCallback covers the stored arguments and the index comes on top, hence +
    // 1: with two stored, the function gets three. No results are kept.
    callLuaFunction(thread, arguments + 1, 0);
    // The function may have cleared the list, so after the call only the locals thread and keep
    // are used, not the entry.
    luaL_unref(thread, LUA_REGISTRYINDEX, keep);
}

void CGeneralWindowCommand::releaseListItemCallbacks(IGeneralWindow& window) {
    for (int32_t i = 0; i < window.getListItemCount(); ++i) {
        const std::shared_ptr<IGeneralWindow::CListItem> item = window.getListItem(i);
        // Skips plain entries from addListItem and those already released, which both have the
        // value 0.
        if (item && item->value != 0) {
            releaseCallbackThread(reinterpret_cast<lua_State*>(item->value));
            // Set to 0 so that a second pass does not release the thread again, and a later
            // callListItemCallback on this entry returns at once.
            item->value = 0;
        }
    }
}

} // namespace Fenmoor::ScriptCommand
