#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace Fenmoor {

// Type codes of the values that cross between the game and its scripts. Only Nil, Boolean,
// Number, String, LightUserdata and Integer are ever made; results collected from Lua carry
// Boolean, Number, String and LightUserdata only.
enum class ScriptValueType : int32_t {
    Nil = 0,
    Boolean = 1,
    Number = 2,
    String = 3,
    Table = 4,
    Function = 5,
    CFunction = 6,
    Userdata = 7,
    LightUserdata = 8,
    Integer = 9,
};

// One value passed to or returned from a script function.
class CScriptValue {
public:
    CScriptValue() { m_value.pointer = nullptr; }
    CScriptValue(bool value) : m_type(ScriptValueType::Boolean) {
        m_value.pointer = nullptr;
        m_value.boolean = value ? 1 : 0;
    }
    CScriptValue(double value) : m_type(ScriptValueType::Number) { m_value.number = value; }
    CScriptValue(float value) : CScriptValue(static_cast<double>(value)) {}
    CScriptValue(int32_t value) : m_type(ScriptValueType::Integer) {
        m_value.pointer = nullptr;
        m_value.integer = value;
    }
    // Any other integer type: an integer when it fits 32 signed bits, else a number, so that no
    // value is cut (an unsigned serial id of 2^31 or more arrives as a positive number).
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, int32_t> && !std::same_as<T, char> &&
             !std::same_as<T, char16_t>) CScriptValue(T value) {
        if (std::in_range<int32_t>(value)) {
            m_type = ScriptValueType::Integer;
            m_value.pointer = nullptr;
            m_value.integer = static_cast<int32_t>(value);
        } else {
            m_type = ScriptValueType::Number;
            m_value.number = static_cast<double>(value);
        }
    }
    // A light userdata: game objects are handed to scripts this way.
    CScriptValue(void* pointer) : m_type(ScriptValueType::LightUserdata) { m_value.pointer = pointer; }
    CScriptValue(const void* pointer) : CScriptValue(const_cast<void*>(pointer)) {}
    // Narrow (UTF-8) text; a null pointer gives an empty text.
    CScriptValue(const char* text) : m_type(ScriptValueType::String), m_string(text ? text : "") {
        m_value.pointer = nullptr;
    }
    CScriptValue(std::string text) : m_type(ScriptValueType::String), m_string(std::move(text)) {
        m_value.pointer = nullptr;
    }
    // Wide text, converted to the narrow encoding (invalid UTF-16 becomes '?').
    CScriptValue(const std::u16string& text);
    CScriptValue(const char16_t* text) : CScriptValue(std::u16string(text ? text : u"")) {}

    ScriptValueType getType() const { return m_type; }
    bool isNil() const { return m_type == ScriptValueType::Nil; }

    // A boolean reads true when its value is not zero; other types read false.
    bool getBoolean() const { return m_type == ScriptValueType::Boolean && m_value.boolean != 0; }
    // The number of a Number, or the value of an Integer; 0 otherwise.
    double getNumber() const;
    // The value of an Integer, or a Number truncated towards zero (saturating); 0 otherwise.
    int32_t getInteger() const;
    void* getPointer() const { return m_type == ScriptValueType::LightUserdata ? m_value.pointer : nullptr; }
    // The text of a String (empty for other types).
    const std::string& getString() const { return m_string; }
    // The text converted back to a wide string (invalid UTF-8 becomes U+FFFD).
    std::u16string toWString() const;

    bool operator==(const CScriptValue& other) const;

private:
    union Slot {
        double number;
        uint8_t boolean;
        int32_t integer;
        void* pointer;
    };

    Slot m_value;
    ScriptValueType m_type = ScriptValueType::Nil;
    std::string m_string;
};

} // namespace Fenmoor
