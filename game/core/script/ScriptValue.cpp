/*
 * Converts a script value between its stored form and what a caller asks for, and compares two
 * values. The type tag decides which union member may be read, while text lives apart in a narrow
 * string. A getter asked for a type that does not fit gives 0 or empty text instead of failing.
 */
#include "game/core/script/ScriptValue.h"

#include "engine/system/Text.h"

#include <cmath>

namespace Fenmoor {

CScriptValue::CScriptValue(const std::u16string& text) : m_type(ScriptValueType::String) {
    m_value.pointer = nullptr;
    // If the first conversion reports failure, narrow supplies the text instead; empty text skips
    // both.
    if (!text.empty() && !Tavrin::Utility::toAnsiString(text, m_string)) {
        m_string = Tavrin::Utility::narrow(text);
    }
}

double CScriptValue::getNumber() const {
    switch (m_type) {
    case ScriptValueType::Number:
        return m_value.number;
    case ScriptValueType::Integer:
        return m_value.integer;
    default:
        return 0.0;
    }
}

int32_t CScriptValue::getInteger() const {
    switch (m_type) {
    case ScriptValueType::Integer:
        return m_value.integer;
    case ScriptValueType::Number: {
        const double value = std::trunc(m_value.number);
        // NaN fails both range tests below, so it must be caught before the cast.
        if (std::isnan(value)) {
            return 0;
        }
        // Clamped because casting an out-of-range double is undefined: 3e9 gives 2147483647, while
        // -2.7 was already cut to -2 and passes through.
        if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
            return std::numeric_limits<int32_t>::min();
        }
        if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
            return std::numeric_limits<int32_t>::max();
        }
        return static_cast<int32_t>(value);
    }
    default:
        return 0;
    }
}

std::u16string CScriptValue::toWString() const {
    std::u16string wide;
    if (!m_string.empty() && !Tavrin::Utility::toWideString(m_string, wide)) {
        wide = Tavrin::Utility::widen(m_string);
    }
    return wide;
}

bool CScriptValue::operator==(const CScriptValue& other) const {
    // Nothing is converted between types: Integer 1 and Number 1.0 are unequal.
    if (m_type != other.m_type) {
        return false;
    }
    switch (m_type) {
    case ScriptValueType::Nil:
        return true;
    case ScriptValueType::Boolean:
        return getBoolean() == other.getBoolean();
    case ScriptValueType::Number:
        return m_value.number == other.m_value.number;
    case ScriptValueType::Integer:
        return m_value.integer == other.m_value.integer;
    case ScriptValueType::String:
        return m_string == other.m_string;
    default:
        return m_value.pointer == other.m_value.pointer;
    }
}

} // namespace Fenmoor
