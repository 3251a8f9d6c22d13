/*
 * Moves single integers and floats between a Lua script and the serializer it was handed. No name
 * or position goes with a value, so a script has to read its values in the same order and with the
 * same types as it wrote them.
 */
#include "game/script/GameSerializeCommand.h"

#include "engine/serialization/Serializer.h"
#include "game/core/script/ScriptSerializerScope.h"
#include "game/script/ScriptArgs.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Tavrin::Serialization::TvSerializer;

// The serializer of argument 1 in the wanted mode, or null.
TvSerializer* serializerArgument(lua_State* L, bool writing) {
    auto* serializer = Args::handle<TvSerializer>(L, 1);
    // The order matters: isWriting() is called only on a pointer known to be handed out, so a
    // stale handle is compared but not followed. A read on a writing serializer is refused here as
    // well.
    if (!CScriptSerializerScope::isHandedOut(serializer) || serializer->isWriting() != writing) {
        return nullptr;
    }
    return serializer;
}

int getInteger(lua_State* L) {
    int32_t value = 0;
    if (TvSerializer* serializer = serializerArgument(L, false)) {
        serializer->read(value);
    }
    Args::pushInteger(L, value);
    return 1;
}

int setInteger(lua_State* L) {
    if (TvSerializer* serializer = serializerArgument(L, true)) {
        serializer->write(Args::integer(L, 2));
    }
    return 0;
}

int getNumber(lua_State* L) {
    // The variable's type decides what read() takes from the data, so it must match what setNumber
    // writes.
    float value = 0.0f;
    if (TvSerializer* serializer = serializerArgument(L, false)) {
        serializer->read(value);
    }
    Args::pushNumber(L, value);
    return 1;
}

int setNumber(lua_State* L) {
    if (TvSerializer* serializer = serializerArgument(L, true)) {
        serializer->write(Args::single(L, 2));
    }
    return 0;
}

} // namespace

const ScriptTableEntry kGameSerializeTable[] = {
    scriptFunction<getInteger>("getInteger"),
    scriptFunction<setInteger>("setInteger"),
    scriptFunction<getNumber>("getNumber"),
    scriptFunction<setNumber>("setNumber"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
