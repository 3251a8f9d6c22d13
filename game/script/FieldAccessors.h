#pragma once

#include "game/script/ScriptArgs.h"

#include <string>
#include <type_traits>

// Bound getters and setters of one field of a script object, generated from the object's
// accessor pair. `Resolve(L, 1)` finds the object from the first argument and gives null for a
// refused handle: the setter then does nothing and the getter gives one nil.
namespace Fenmoor::ScriptCommand::Field {

// How a value of the field's type crosses between C++ and Lua. Integers of every width take the
// script's integer as their bit pattern (so -1 is above every unsigned limit) and come back as
// numbers.
template <typename Value> struct Crossing {
    static_assert(std::is_integral_v<Value>, "no crossing for this field type");
    static Value read(lua_State* L, int index) { return static_cast<Value>(ScriptArgs::integer(L, index)); }
    static void push(lua_State* L, Value value) { lua_pushinteger(L, static_cast<lua_Integer>(value)); }
};

template <> struct Crossing<bool> {
    static bool read(lua_State* L, int index) { return ScriptArgs::flag(L, index); }
    static void push(lua_State* L, bool value) { ScriptArgs::pushFlag(L, value); }
};

template <> struct Crossing<float> {
    static float read(lua_State* L, int index) { return ScriptArgs::single(L, index); }
    static void push(lua_State* L, float value) { ScriptArgs::pushNumber(L, value); }
};

// A value that is no text stores the empty text.
template <> struct Crossing<std::u16string> {
    static std::u16string read(lua_State* L, int index) {
        std::u16string text;
        ScriptArgs::text(L, index, text);
        return text;
    }
    static void push(lua_State* L, const std::u16string& value) { ScriptArgs::pushText(L, value); }
};

// The field type of a setter `void (Object::*)(Value)` or a getter `Value (Object::*)() const`.
template <typename Member> struct FieldOf;
template <typename Object, typename Value> struct FieldOf<void (Object::*)(Value)> {
    using Type = std::remove_cvref_t<Value>;
};
template <typename Object, typename Value> struct FieldOf<Value (Object::*)() const> {
    using Type = std::remove_cvref_t<Value>;
};

template <auto Resolve, auto Set> int set(lua_State* L) {
    using Type = typename FieldOf<decltype(Set)>::Type;
    if (auto* object = Resolve(L, 1)) {
        (object->*Set)(Crossing<Type>::read(L, 2));
    }
    return 0;
}

template <auto Resolve, auto Get> int get(lua_State* L) {
    using Type = typename FieldOf<decltype(Get)>::Type;
    const auto* object = Resolve(L, 1);
    if (object == nullptr) {
        return ScriptArgs::pushNils(L, 1);
    }
    Crossing<Type>::push(L, (object->*Get)());
    return 1;
}

} // namespace Fenmoor::ScriptCommand::Field
