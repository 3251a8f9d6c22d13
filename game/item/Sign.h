#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/item/ExpTable.h"
#include "game/item/SignStatus.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Fenmoor::Item::Sign {

// An ability mark an item carries: its texts, scripts, level and EXP, prices, the item types it
// may be applied to, the signs it conflicts with and its level-up table. Filled by the sign's
// own "setup.lua"; an item that takes a sign always stores a copy of it.
class CSign {
public:
    // The chunk buffer of the set-up script's state.
    static constexpr uint32_t kSetupChunkCapacity = 32768;
    static constexpr size_t kExpTableSize = 16;
    // Level 0 marks a free entry of the EXP table.
    using ExpEntry = CExpEntry;

    explicit CSign(uint32_t signID);
    // A copy runs the set-up script again on top of the copied values, then takes the source's
    // apply-for mask, so a mask a script changed on the source survives.
    CSign(const CSign& other);
    CSign& operator=(const CSign&) = delete;
    // Signs travel to scripts as raw handles: every sign is in the live-object registry while it
    // exists, so a handle to a freed one is refused.
    ~CSign();

    // Runs "<directory>setup.lua" once: the tables Sign, Item and Actor, the chunk, then the
    // required `initialize(sign)`. False (values left as they were, not marked set up) when the
    // script cannot be loaded or run, a table cannot be added or `initialize` is missing; a
    // missing `initialize` is reported as a script error.
    bool setup(const std::u16string& directory);
    bool isSetupDone() const { return m_setupDone; }

    uint32_t getSignID() const { return m_signID; }

    bool isDuplicatable() const { return m_duplicatable; }
    void setDuplicatable(bool flag) { m_duplicatable = flag; }
    bool isUpdatable() const { return m_updatable; }
    void setUpdatable(bool flag) { m_updatable = flag; }
    bool isCopyable() const { return m_copyable; }
    void setCopyable(bool flag) { m_copyable = flag; }

    const std::u16string& getSymbol() const { return m_symbol; }
    void setSymbol(const std::u16string& symbol) { m_symbol = symbol; }
    const std::u16string& getName() const { return m_name; }
    void setName(const std::u16string& name) { m_name = name; }
    const std::u16string& getDataDirectory() const { return m_dataDirectory; }
    void setDataDirectory(const std::u16string& directory) { m_dataDirectory = directory; }
    const std::u16string& getSignScriptFileName() const { return m_signScriptFileName; }
    void setSignScriptFileName(const std::u16string& name) { m_signScriptFileName = name; }
    const std::u16string& getLevelUpScriptFileName() const { return m_levelUpScriptFileName; }
    void setLevelUpScriptFileName(const std::u16string& name) { m_levelUpScriptFileName = name; }
    const std::u16string& getAboutText() const { return m_aboutText; }
    void setAboutText(const std::u16string& text) { m_aboutText = text; }

    CSignStatus& getStatus() { return m_status; }
    const CSignStatus& getStatus() const { return m_status; }
    // (level - 1) x unit price + price; what the sign adds to an item's price.
    int32_t getPrice() const;

    // Item type n is accepted when bit (n modulo 32) is set.
    bool canApplyFor(int32_t itemType) const;
    void setApplyFor(int32_t itemType, bool flag);
    uint32_t getApplyForMask() const { return m_applyForMask; }
    void setApplyForMask(uint32_t mask) { m_applyForMask = mask; }

    // Appends, duplicates kept.
    void addConflictSign(uint32_t signID) { m_conflicts.push_back(signID); }
    bool checkConflict(uint32_t signID) const;
    const std::vector<uint32_t>& getConflictList() const { return m_conflicts; }

    // Stores the pair in the first free entry; nothing when all 16 are used. A level entered
    // twice fills two entries; the first is the one used.
    void addExpTable(int32_t level, int32_t exp);
    // The first entry of the level, or null.
    const ExpEntry* getExpTableAt(int32_t level) const;
    const std::array<ExpEntry, kExpTableSize>& getExpTable() const { return m_expTable; }
    // The largest level of the table, at least 1.
    int32_t getMaxLevel() const;
    // Adds the EXP and climbs the table while the next level's entry is paid for; true when at
    // least one level was gained. An entry past the level cap is never paid, so it neither
    // drains the EXP nor loops.
    bool checkLevelUp(int32_t expGain);

    bool validate() { return m_status.validate(); }

private:
    bool m_setupDone = false;
    bool m_duplicatable = false;
    bool m_updatable = true;
    bool m_copyable = true;
    std::u16string m_symbol;
    std::u16string m_name;
    std::u16string m_dataDirectory;
    std::u16string m_signScriptFileName;
    std::u16string m_levelUpScriptFileName;
    std::u16string m_aboutText;
    uint32_t m_signID;
    CSignStatus m_status;
    uint32_t m_applyForMask = 0;
    std::vector<uint32_t> m_conflicts;
    std::array<ExpEntry, kExpTableSize> m_expTable{};
};

using SignList = Tavrin::System::shared_vector_ptr<CSign>;

} // namespace Fenmoor::Item::Sign
