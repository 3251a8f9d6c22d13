#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/dungeon/CellObject.h"
#include "game/dungeon/DungeonEventListener.h"
#include "game/item/ExpTable.h"
#include "game/item/ItemStatus.h"
#include "game/item/OriginParam.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Item {

class CUnidentifiedItemInfo;

namespace Sign {
class CSign;
}

// One item of the game: it lies on a map cell, in an actor's inventory, in the game data's
// storage or inside a holder item. Its rules live in Lua scripts whose names it carries, its
// numbers in its parameter block, its abilities in one main sign and a list of slot signs (each
// a copy the item owns). Made only by the item factory, which runs the item's own "setup.lua".
//
// The floor tells an item by getCellObjectType (2), so it casts with static_cast and needs no
// run-time type information of this class. Used on the game thread; a loader thread may build
// and set up an item that nothing on the game thread can reach yet. The item takes no lock.
class CItem : public Dungeon::CCellObject, public Dungeon::CDungeonEventListener {
public:
    // The chunk buffer of the set-up script's state.
    static constexpr uint32_t kSetupChunkCapacity = 98304;
    // Base draw priority of an item on the floor.
    static constexpr int32_t kItemDrawPriority = 8750000;
    // The common texture every item shows while the player hallucinates.
    static constexpr int64_t kTripTextureIndex = 4;
    // The player's condition under which items show the common picture.
    static constexpr int32_t kTripConditionType = 6;
    static constexpr size_t kExpTableSize = 8;
    static constexpr int32_t kMaxSignCount = 15;
    static constexpr int32_t kMaxReinforced = 99;
    static constexpr int32_t kMinRarity = 1;
    static constexpr int32_t kMaxRarity = 10;
    static constexpr int32_t kMinLevel = 1;
    static constexpr int32_t kMaxLevel = 9;
    // A holder's contents plus its free capacity never exceed this.
    static constexpr uint32_t kMaxContents = 10;
    // The flag bits of checkLevelUp.
    static constexpr uint32_t kLevelUpGained = 4;
    static constexpr uint32_t kLevelUpMainSign = 8;

    // Item types named by the scripts (0 to 18); each names the icon of the display name.
    enum EItemType : int32_t {
        ItemType_Unknown = 0,
        ItemType_Shield = 1,
        ItemType_Weapon = 2,
        ItemType_Tag = 3,
        ItemType_Card = 4,
        ItemType_Hollow = 5,
        ItemType_Amulet = 6,
        ItemType_Drug = 10,
    };

    // Level 0 marks a free entry of the EXP table.
    using ExpEntry = CExpEntry;

    using SignPtr = std::shared_ptr<Sign::CSign>;
    using SignList = Tavrin::System::shared_vector_ptr<Sign::CSign>;
    using ItemList = Tavrin::System::shared_vector_ptr<CItem>;

    // Takes the next unique ID of the game data.
    explicit CItem(uint32_t itemID);
    ~CItem() override;

    uint32_t getCellObjectType() const final { return Dungeon::CellObjectType_Item; }
    // Under the player's hallucination the common picture instead of the item's animation.
    void onDraw() override;
    // Unfreezes the item and ends it being goods, then (unless the floor is of type 2) runs its
    // change-floor script and tells its contents.
    void onChangeFloor() override;

    // --- set-up ---

    // Runs "<directory>setup.lua" once: the tables Sign, Item, PellowLib, DamageCalculate and
    // Actor, the chunk, then the required `initialize(item)`. False (the item keeps its values
    // and is not marked set up) when the script cannot be loaded or run, a table cannot be added
    // or `initialize` is missing; a missing `initialize` is reported as a script error.
    bool setup(const std::u16string& directory);
    bool isSetupDone() const { return m_setupDone; }

    // --- identity and fields ---

    uint32_t getUniqueID() const { return m_uniqueID; }
    // A save reader gives back the saved unique ID.
    void setUniqueID(uint32_t id) { m_uniqueID = id; }
    uint32_t getItemID() const { return m_itemID; }
    // 0 to 18 by the scripts' convention; stored unchanged.
    int32_t getItemType() const { return m_itemType; }
    void setItemType(int32_t type) { m_itemType = type; }
    CItemStatus& getItemStatus() { return m_status; }
    const CItemStatus& getItemStatus() const { return m_status; }
    COriginParam& getOriginParam() { return m_originParam; }
    const COriginParam& getOriginParam() const { return m_originParam; }

    // The item's data directory, ending in a separator.
    const std::u16string& getItemDirectory() const { return m_itemDirectory; }
    void setItemDirectory(const std::u16string& directory) { m_itemDirectory = directory; }
    const std::u16string& getItemActionScriptFileName() const { return m_actionScriptFileName; }
    void setItemActionScriptFileName(const std::u16string& name) { m_actionScriptFileName = name; }
    const std::u16string& getItemAttachScriptFileName() const { return m_attachScriptFileName; }
    void setItemAttachScriptFileName(const std::u16string& name) { m_attachScriptFileName = name; }
    const std::u16string& getItemThrowScriptFileName() const { return m_throwScriptFileName; }
    void setItemThrowScriptFileName(const std::u16string& name) { m_throwScriptFileName = name; }
    const std::u16string& getItemPutScriptFileName() const { return m_putScriptFileName; }
    void setItemPutScriptFileName(const std::u16string& name) { m_putScriptFileName = name; }
    const std::u16string& getItemPushScriptFileName() const { return m_pushScriptFileName; }
    void setItemPushScriptFileName(const std::u16string& name) { m_pushScriptFileName = name; }
    const std::u16string& getItemPopScriptFileName() const { return m_popScriptFileName; }
    void setItemPopScriptFileName(const std::u16string& name) { m_popScriptFileName = name; }
    const std::u16string& getChangeFloorScriptFileName() const { return m_changeFloorScriptFileName; }
    void setChangeFloorScriptFileName(const std::u16string& name) { m_changeFloorScriptFileName = name; }
    const std::u16string& getItemLevelUpScriptFileName() const { return m_levelUpScriptFileName; }
    void setItemLevelUpScriptFileName(const std::u16string& name) { m_levelUpScriptFileName = name; }
    const std::u16string& getAboutText() const { return m_aboutText; }
    void setAboutText(const std::u16string& text) { m_aboutText = text; }

    // The definition's values. Setting the max sign count (0..15) also sets the block's while
    // that is still 0; setting max reinforced (0..99) also sets the block's while that is still
    // 99.
    int32_t getMaxSignCount() const { return m_maxSignCount; }
    void setMaxSignCount(int32_t count);
    int32_t getMaxReinforced() const { return m_maxReinforced; }
    void setMaxReinforced(int32_t value);
    // 1..10.
    int32_t getRarity() const { return m_rarity; }
    void setRarity(int32_t rarity);
    // The item's own level, 1..9 (the block keeps its own).
    int32_t getLevel() const { return m_level; }
    void setLevel(int32_t level);
    // A free number for scripts, stored unchanged.
    int32_t getSpecies() const { return m_species; }
    void setSpecies(int32_t species) { m_species = species; }

    // --- texts ---

    // The name the player sees: the identification entry's names while the item's ID is
    // unidentified, the reinforcement or use count by type; decorated, with the icon and colour
    // markup of the message log.
    std::u16string getDisplayName(bool decorated) const;
    // The sign line: the main sign, then one part per slot up to the block's max sign count,
    // `lineBreak` after the seventh slot.
    std::u16string getSignListText(bool withIcon, const std::u16string& lineBreak) const;

    // --- identification (per item ID, in the game data) ---

    // The game data's entry for the item's ID, or null.
    CUnidentifiedItemInfo* findUnidentifiedItemInfo() const;
    // False without an entry; the setters and identify do nothing without one.
    bool getUnidentified() const;
    void setUnidentified(bool flag);
    void identify() { setUnidentified(false); }
    // Empty without an entry. Names are kept to 63 units, never half of a surrogate pair.
    std::u16string getTemporaryName() const;
    void setTemporaryName(const std::u16string& name);
    std::u16string getUnidentifiedName() const;
    void setUnidentifiedName(const std::u16string& name);

    // --- prices ---

    // The block's reinforcement and use count at the unit price plus its price; +1,000 blessed,
    // halved cursed; weapons and shields add their slot signs' prices.
    int32_t getPrice() const;
    // The price plus the total price of every content item.
    int32_t getTotalPrice() const;

    // --- level-up ---

    // Stores the pair in the first free entry unless the level has one; nothing when all 8 are
    // used.
    void addExpTable(int32_t level, int32_t exp);
    // The first entry of the level, or null.
    const ExpEntry* getExpTableAt(int32_t level) const;
    const std::array<ExpEntry, kExpTableSize>& getExpTable() const { return m_expTable; }
    // Gives the main sign and the block the EXP and climbs the table while the next level's
    // entry is paid for, each step spending its EXP. Returns kLevelUpMainSign when the main
    // sign gained a level, kLevelUpGained when the item did. An entry past the level cap is
    // never paid, so it neither drains the EXP nor loops.
    uint32_t checkLevelUp(int32_t expGain);

    // --- signs ---

    const SignPtr& getMainSign() const { return m_mainSign; }
    void clearMainSign() { m_mainSign.reset(); }
    // The slot signs in slot order.
    const SignList& getSignList() const { return m_signList; }
    // Drops every slot sign (a save reader does before it adds the saved ones).
    void clearSignList() { m_signList.clear(); }
    // Whether the sign's conflict list holds the ID of the main sign or of a slot sign.
    bool checkConflict(const Sign::CSign* sign) const;
    // The main sign when its ID matches, else the first such slot sign; a cursed sign counts
    // only when asked for. Null when none.
    Sign::CSign* getSignBySignID(uint32_t signID, bool includeCursed) const;
    // Every such sign, the main sign first.
    std::vector<Sign::CSign*> getSignsBySignID(uint32_t signID, bool includeCursed) const;
    // Unless forced, nothing when the sign does not apply to the item's type. Drops the slot
    // signs the new one conflicts with, then a copy of it becomes the main sign.
    void setMainSign(const Sign::CSign* sign, bool forced);
    // Appends a copy to the slots. Unless forced, refused for a conflicting, inapplicable or
    // uncopyable sign and when the slots are full.
    bool addSign(const Sign::CSign* sign, bool forced);
    // Raises the present sign of the same ID to the larger EXP and level. Unless forced,
    // refused for a conflicting, inapplicable or non-updatable sign.
    bool updateSign(const Sign::CSign* sign, bool forced);
    // What synthesis does with a sign: add, update, or make it the main sign (level 1, no EXP)
    // by the sign's flags and the item's slots.
    bool combineSign(const Sign::CSign* sign, bool forced);
    // By object identity: the main sign (when included) or the first slot holding that object.
    bool removeSign(const Sign::CSign* sign, bool includeMain);

    // --- contents (holder items) ---

    ItemList& getItemList() { return m_itemList; }
    const ItemList& getItemList() const { return m_itemList; }
    // The holder this item lies in, or null.
    CItem* getParentItem() const { return m_parent; }
    // Puts the child at the end of the contents and makes this item its holder. The capacity is
    // the scripts' business.
    void pushItemIntoItemList(std::shared_ptr<CItem> child);
    // Takes the item out of its holder; its shared pointer, empty when it lies in none.
    static std::shared_ptr<CItem> popItemFromItemList(CItem* item);
    // Takes the content at the index out; empty outside the list.
    std::shared_ptr<CItem> takeItemAt(size_t index);

    // --- other ---

    // Not used when taken and no other option: only such items are saved and listed.
    bool isPlainItem() const;
    // The clamp pass after a load; true when nothing had to change (the ability clean-up, the
    // forced slot counts, the cleared weights and the contents cut never count).
    bool validate();
    // The render callback queued under hallucination.
    void drawTripImage();

private:
    bool applies(const Sign::CSign* sign) const;
    // Drops the slot signs the new main sign conflicts with, then makes it the main sign.
    void installMainSign(SignPtr copy);
    // The base name and whether it names the item unidentified.
    void getBaseName(std::u16string& name, bool& unidentified) const;

    bool m_setupDone = false;
    uint32_t m_uniqueID = 0;
    int32_t m_itemType = 0;
    uint32_t m_itemID;
    CItemStatus m_status;
    COriginParam m_originParam;
    std::u16string m_actionScriptFileName;
    std::u16string m_attachScriptFileName;
    std::u16string m_throwScriptFileName;
    std::u16string m_putScriptFileName;
    std::u16string m_pushScriptFileName;
    std::u16string m_popScriptFileName;
    std::u16string m_changeFloorScriptFileName;
    std::u16string m_aboutText;
    CItem* m_parent = nullptr;
    ItemList m_itemList;
    std::u16string m_itemDirectory;
    SignPtr m_mainSign;
    SignList m_signList;
    std::array<ExpEntry, kExpTableSize> m_expTable{};
    int32_t m_maxSignCount = 0;
    int32_t m_maxReinforced = kMaxReinforced;
    std::u16string m_levelUpScriptFileName;
    int32_t m_level = kMinLevel;
    int32_t m_rarity = kMinRarity;
    int32_t m_species = 0;
};

} // namespace Fenmoor::Item
