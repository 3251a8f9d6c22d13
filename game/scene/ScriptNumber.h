#pragma once

#include "game/core/script/ScriptResults.h"

#include <cstdint>
#include <optional>

namespace Fenmoor::Scene {

// The first result of a scene script's call as a whole number, truncated toward zero; empty
// when the script gave no number (nothing, nil, or a value of another type).
inline std::optional<int32_t> firstNumber(const CScriptResults& results) {
    if (results.empty()) {
        return std::nullopt;
    }
    const CScriptValue& value = results.front();
    if (value.getType() != ScriptValueType::Number && value.getType() != ScriptValueType::Integer) {
        return std::nullopt;
    }
    return value.getInteger();
}

} // namespace Fenmoor::Scene
