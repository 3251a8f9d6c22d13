#pragma once

#include "game/core/script/ScriptValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fenmoor {

// The floor's running effects (scripted effects, popup texts), as the dungeon drives them. The
// list locks itself: the dungeon's loader adds effects while the game thread updates it.
class IEffectList {
public:
    virtual ~IEffectList() = default;

    // Drops every pending and running effect.
    virtual void clear() = 0;
    // Starts the effects added since the last update, drops the finished ones and advances the
    // active ones by the frame time.
    virtual void update(float dt) = 0;
    // Queues the drawing of every active running effect.
    virtual void draw() = 0;
    // A scripted effect running the script (its path without ".lcd") with the arguments, active
    // from its first update. Its id, by which scripts find it again; 0 when it was not made.
    virtual uint32_t addScriptingEffect(const std::u16string& scriptPath,
                                        const std::vector<CScriptValue>& arguments) = 0;
    // The same, as scripts start one: inactive (neither updated nor drawn) until `setActive`
    // turns it on. Its id; 0 when it was not made.
    virtual uint32_t addInactiveScriptingEffect(const std::u16string&, const std::vector<CScriptValue>&) {
        return 0;
    }
    // A text whose characters hop up one after another over the turn-order actor with that
    // unique id, and vanish (damage numbers, "miss", counters). Its id; 0 when it was not made.
    virtual uint32_t addPopupText(uint32_t, const std::u16string&) { return 0; }
    // The active flag of the pending or running effect with that id; empty when none has it.
    virtual std::optional<bool> isActive(uint32_t) const { return std::nullopt; }
    // Sets the active flag of the effect with that id; nothing when none has it.
    virtual void setActive(uint32_t, bool) {}
};

} // namespace Fenmoor
