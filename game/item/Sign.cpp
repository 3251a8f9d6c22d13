/*
 * Implements a sign whose values come from a Lua set-up script and are then queried, changed and
 * levelled. Construction registers the object before any script can receive its address, and
 * destruction removes it. Set-up runs at most once successfully per object, and a copy counts as a
 * new object with its own run.
 */
#include "game/item/Sign.h"

#include "engine/system/LiveObjects.h"
#include "engine/system/Text.h"
#include "game/core/script/RequiredFunction.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptValue.h"

#include <lua5.1/lua.hpp>

#include <algorithm>

namespace Fenmoor::Item::Sign {

namespace {

// A sign's level never passes this.
constexpr int32_t kLevelCap = 16;

} // namespace

CSign::CSign(uint32_t signID) : m_signID(signID) {
    Tavrin::System::TvLiveObjects<CSign>::add(this);
}

CSign::~CSign() {
    Tavrin::System::TvLiveObjects<CSign>::remove(this);
}

// Delegating registers the copy first, so setup can hand it to the script. m_setupDone is
// deliberately not copied: were it true, the setup call below would return at once.
CSign::CSign(const CSign& other) : CSign(other.m_signID) {
    m_symbol = other.m_symbol;
    m_name = other.m_name;
    m_dataDirectory = other.m_dataDirectory;
    m_expTable = other.m_expTable;
    m_duplicatable = other.m_duplicatable;
    m_updatable = other.m_updatable;
    m_copyable = other.m_copyable;
    m_conflicts.insert(m_conflicts.end(), other.m_conflicts.begin(), other.m_conflicts.end());
    m_status = other.m_status;
    m_signScriptFileName = other.m_signScriptFileName;
    m_levelUpScriptFileName = other.m_levelUpScriptFileName;
    m_aboutText = other.m_aboutText;
    // What initialize sets applies on top of the copied values...
    setup(m_dataDirectory);
    // ...except the mask: a script may have changed the source's after its set-up.
    m_applyForMask = other.m_applyForMask;
}

bool CSign::setup(const std::u16string& directory) {
    if (m_setupDone) {
        return true;
    }
    CScriptController controller;
    if (!controller.load(directory + u"setup.lua", kSetupChunkCapacity)) {
        return false;
    }
    // The tables must exist before the chunk runs, as its top-level code may already use them.
    if (!controller.addCommands(ScriptContext::SignSetup)) {
        return false;
    }
    // A failed chunk was reported and ended the state.
    if (!controller.run() || !hasRequiredFunction(controller, "initialize")) {
        return false;
    }
    controller.callWithArgument("initialize", 0, CScriptValue(static_cast<void*>(this)));
    controller.terminate();
    m_setupDone = true;
    return true;
}

int32_t CSign::getPrice() const {
    // Level 3 with unit price 50 and price 200 gives 2 * 50 + 200 = 300. The sum is formed in 64
    // bits and narrowed only at the end.
    const int64_t price =
        static_cast<int64_t>(m_status.getLevel() - 1) * m_status.getUnitPrice() + m_status.getPrice();
    return static_cast<int32_t>(price);
}

bool CSign::canApplyFor(int32_t itemType) const {
    // The mask keeps the shift within 0 to 31, so type 33 shares bit 1 and type -1 uses bit 31.
    return (m_applyForMask >> (static_cast<uint32_t>(itemType) & 31u) & 1u) != 0;
}

void CSign::setApplyFor(int32_t itemType, bool flag) {
    const uint32_t bit = 1u << (static_cast<uint32_t>(itemType) & 31u);
    m_applyForMask = flag ? (m_applyForMask | bit) : (m_applyForMask & ~bit);
}

bool CSign::checkConflict(uint32_t signID) const {
    return std::find(m_conflicts.begin(), m_conflicts.end(), signID) != m_conflicts.end();
}

void CSign::addExpTable(int32_t level, int32_t exp) {
    for (ExpEntry& entry : m_expTable) {
        // An entry stored with level 0 still counts as free and is overwritten by the next call.
        if (entry.level == 0) {
            entry = {level, exp};
            return;
        }
    }
}

const CSign::ExpEntry* CSign::getExpTableAt(int32_t level) const {
    return findExpEntry(m_expTable, level);
}

int32_t CSign::getMaxLevel() const {
    // Compared as signed: an entry with a negative level is no level to reach.
    int32_t highest = 1;
    for (const ExpEntry& entry : m_expTable) {
        highest = std::max(highest, entry.level);
    }
    return highest;
}

bool CSign::checkLevelUp(int32_t expGain) {
    return gainExp(m_status, m_expTable, expGain, kLevelCap);
}

} // namespace Fenmoor::Item::Sign
