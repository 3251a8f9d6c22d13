#include "game/item/FactorySetup.h"

#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "game/core/script/RequiredFunction.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptValue.h"
#include "platform/Log.h"

#include <string_view>

namespace Fenmoor::Item {

namespace {

// Both set-up scripts get a chunk buffer of this size.
constexpr uint32_t kSetupChunkCapacity = 131072;

// A factory that cannot set up stops the start-up: the reason reaches stderr also without
// debug output.
void reportSetupFailure(const std::u16string& script, const char* reason) {
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error,
                               Tavrin::Utility::narrow(script) + ": " + reason);
}

} // namespace

bool runFactorySetup(const std::u16string& script, void* factory, const char* callbackName,
                     lua_CFunction callback) {
    CScriptController controller;
    if (!controller.load(script, kSetupChunkCapacity)) {
        reportSetupFailure(script, "cannot be loaded");
        return false;
    }
    if (!controller.addCommands(ScriptContext::FactorySetup)) {
        reportSetupFailure(script, "its tables cannot be added");
        return false;
    }
    // The callback holds the factory as its upvalue: a script cannot make it write elsewhere.
    lua_State* L = controller.getLuaState();
    lua_pushlightuserdata(L, factory);
    lua_pushcclosure(L, callback, 1);
    lua_setglobal(L, callbackName);
    // A failed chunk was reported and ended the state.
    if (!controller.run() || !hasRequiredFunction(controller, "setup")) {
        reportSetupFailure(script, "the set-up did not run");
        return false;
    }
    controller.callWithArgument("setup", 0, CScriptValue(factory));
    controller.terminate();
    return true;
}

void* factoryOfCall(lua_State* L, const char16_t* callbackName) {
    void* factory = lua_touserdata(L, lua_upvalueindex(1));
    if (lua_touserdata(L, 1) != factory) {
        Tavrin::Utility::debugPrint(u"%s: argument 1 is not the factory being set up; the call is ignored.\n",
                                    callbackName);
        return nullptr;
    }
    return factory;
}

bool readDirectoryArgument(lua_State* L, const char16_t* callbackName, std::u16string& directory) {
    size_t length = 0;
    const char* text = lua_tolstring(L, 3, &length);
    if (text == nullptr) {
        directory.clear();
        return true;
    }
    if (!Tavrin::Utility::toWideString(std::string_view(text, length), directory)) {
        Tavrin::Utility::debugPrint(u"%s: the directory is not UTF-8 text; the call is ignored.\n",
                                    callbackName);
        return false;
    }
    return true;
}

} // namespace Fenmoor::Item
