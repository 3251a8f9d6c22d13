/*
 * Keeps one game item: its definition values, its changing status, its signs and the items it
 * contains. A set-up script fills the definition once; names and prices are then worked out from
 * the current state on each request. Whether the item is identified, and under which substitute
 * name, is looked up by item ID in the game data rather than held in the item. The sign methods
 * store copies of the signs they are given. Contents are held by shared pointers and point back to
 * their holder through a raw parent pointer, which pushing, popping, taking and the destructor
 * keep in step.
 */
#include "game/item/Item.h"

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/sprite/ZimObject.h"
#include "engine/system/Format.h"
#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/RequiredFunction.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptValue.h"
#include "game/dungeon/Dungeon.h"
#include "game/item/Sign.h"
#include "game/item/UnidentifiedItemInfo.h"

#include <algorithm>
#include <limits>

namespace Fenmoor::Item {

namespace {

using Tavrin::Utility::format;

// The icon of each item type in the display name's markup; "Unknown" outside 0..18.
constexpr const char16_t* iconOf(int32_t itemType) {
    // The entries stand in item-type order, so a new type needs its icon at the matching index.
    constexpr const char16_t* kOrdered[] = {
        u"Unknown", u"Shield",   u"Weapon", u"Tag",  u"Card",  u"Hollow", u"Amulet",
        u"Money",   u"Cake",     u"Power",  u"Drug", u"Other", u"Trap",   u"Newspaper",
        u"Sign",    u"Material", u"Engine", u"Fuel", u"Plate",
    };
    return itemType >= 0 && itemType < static_cast<int32_t>(std::size(kOrdered)) ? kOrdered[itemType]
                                                                                 : u"Unknown";
}

// The colour numbers of the display name's markup.
constexpr int32_t kFrozenColor = 1;
constexpr int32_t kUnusedColor = 2;
constexpr int32_t kCursedColor = 3;
constexpr int32_t kUnidentifiedColor = 4;
// Given to shields 600..699, weapons 800..899 and amulets below 100, unless a colour of higher
// precedence applies.
constexpr int32_t kSpecialColor = 9;
constexpr int32_t kNoColor = 0;

// Added to a blessed item's price before a curse halves the sum.
constexpr int32_t kBlessedBonus = 1000;
// The floor type on which carried items do nothing on arrival.
constexpr int32_t kQuietFloorType = 2;
// Slot abilities only some items may keep.
constexpr uint32_t kAbilityOf803 = 30;
constexpr uint32_t kAbilityOfNone = 29;
constexpr uint32_t kAbilityOf808 = 35;
// Items below this ID have a fixed slot count.
constexpr uint32_t kFixedSlotItemIDs = 4;
// Origin weights an item never keeps.
constexpr uint32_t kClearedWeights[] = {8, 9, 10, 11};

// A plain cast would drop the high bits and turn 3000000000 negative; here it becomes 2147483647.
int32_t saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Whether the player has used an item of the ID; without game data every ID counts as used.
bool itemUsed(uint32_t itemID) {
    const IGameData* data = CGameManager::getInstance()->getGameData();
    return data == nullptr || data->getItemUseFlagByItemID(itemID);
}

} // namespace

CItem::CItem(uint32_t itemID) : m_itemID(itemID) {
    setDrawPriorityOffset(kItemDrawPriority);
    // Without game data (tools and tests that build items alone) the item has ID 0.
    if (IGameData* data = CGameManager::getInstance()->getGameData()) {
        m_uniqueID = data->createUniqueID();
    }
    // Listed so that a raw pointer can be tested before use, as the queued draw in `onDraw` does.
    // The destructor must take both entries out again.
    Tavrin::System::TvLiveObjects<CItem>::add(this);
    Tavrin::System::TvLiveObjects<COriginParam>::add(&m_originParam);
}

CItem::~CItem() {
    Tavrin::System::TvLiveObjects<CItem>::remove(this);
    Tavrin::System::TvLiveObjects<COriginParam>::remove(&m_originParam);
    // A content item that outlives its holder (someone else still holds it) must not point at
    // the freed holder.
    for (const auto& child : m_itemList) {
        // Pushing a child elsewhere overwrites its parent but leaves this list alone, so only
        // children that still name this item are cleared.
        if (child && child->m_parent == this) {
            child->m_parent = nullptr;
        }
    }
}

// --- set-up ---

bool CItem::setup(const std::u16string& directory) {
    // A repeated call succeeds without running the script again. A failed attempt leaves the flag
    // unset, so the set-up can be tried once more.
    if (m_setupDone) {
        return true;
    }
    CScriptController controller;
    const std::u16string script = directory + u"setup.lua";
    constexpr std::string_view kWhat = "the item's set-up script cannot be loaded";
    if (!controller.load(script, kSetupChunkCapacity)) {
        reportScriptLoadFailure(script, kWhat, controller.getFailure());
        return false;
    }
    if (!controller.addCommands(ScriptContext::ItemSetup)) {
        reportScriptLoadFailure(script, kWhat, "its binding tables cannot be added");
        return false;
    }
    // A failed chunk was reported and ended the state.
    if (!controller.run()) {
        reportScriptLoadFailure(script, kWhat, controller.getFailure());
        return false;
    }
    if (!hasRequiredFunction(controller, "initialize")) {
        return false;
    }
    // The script gets the item as a raw pointer; the state is ended right afterwards, so no script
    // value goes on holding it.
    controller.callWithArgument("initialize", 0, CScriptValue(static_cast<void*>(this)));
    controller.terminate();
    m_setupDone = true;
    return true;
}

// --- definition values ---

void CItem::setMaxSignCount(int32_t count) {
    m_maxSignCount = std::clamp(count, 0, kMaxSignCount);
    // A count of 0 in the status means not set yet. Within the limit, a first call with 3 fills
    // the status too; a later call with 5 changes the definition and leaves the status at 3.
    if (m_status.getMaxSignCount() == 0) {
        m_status.setMaxSignCount(m_maxSignCount);
    }
}

void CItem::setMaxReinforced(int32_t value) {
    m_maxReinforced = std::clamp(value, 0, kMaxReinforced);
    // Here the upper limit itself marks a status that has no value of its own yet; a status
    // already holding a lower one keeps it.
    if (m_status.getMaxReinforced() == kMaxReinforced) {
        m_status.setMaxReinforced(m_maxReinforced);
    }
}

void CItem::setRarity(int32_t rarity) {
    m_rarity = std::clamp(rarity, kMinRarity, kMaxRarity);
}

void CItem::setLevel(int32_t level) {
    m_level = std::clamp(level, kMinLevel, kMaxLevel);
}

// --- texts ---

void CItem::getBaseName(std::u16string& name, bool& unidentified) const {
    // The temporary name wins over the unidentified name, and either one reports the item as
    // unidentified. With no entry, or one already identified, the real name is returned and the
    // item's own flag is not consulted.
    const CUnidentifiedItemInfo* info = findUnidentifiedItemInfo();
    if (info != nullptr && info->isUnidentified()) {
        if (!info->getTemporaryName().empty()) {
            name = info->getTemporaryName().str();
            unidentified = true;
            return;
        }
        if (!info->getUnidentifiedName().empty()) {
            name = info->getUnidentifiedName().str();
            unidentified = true;
            return;
        }
        // An entry without names leaves it to the item's own flag.
        unidentified = m_status.getUnidentified();
        name = getName();
        return;
    }
    unidentified = false;
    name = getName();
}

std::u16string CItem::getDisplayName(bool decorated) const {
    std::u16string base;
    bool unidentified = false;
    getBaseName(base, unidentified);

    std::u16string text = base;
    bool special = false;
    switch (m_itemType) {
    case ItemType_Shield:
    case ItemType_Weapon: {
        const bool shield = m_itemType == ItemType_Shield;
        // The number shown is the distance from the base value: a weapon with base attack 10 reads
        // "+3" at attack 13 and "-2" at attack 8. Nothing is added at 0 or while the item is
        // unidentified. In 64 bits neither the difference nor its negation can overflow.
        const int64_t raw = shield ? int64_t{m_status.getDefense()} - m_status.getBaseDefense()
                                   : int64_t{m_status.getAttack()} - m_status.getBaseAttack();
        if (!unidentified && raw > 0) {
            text = format(u"%s+%d", base, raw);
        } else if (!unidentified && raw < 0) {
            text = format(u"%s-%d", base, -raw);
        }
        special = shield ? (m_itemID >= 600 && m_itemID <= 699) : (m_itemID >= 800 && m_itemID <= 899);
        break;
    }
    case ItemType_Tag:
    case ItemType_Hollow:
        // The use count is shown even while the item is unidentified, unlike the number of a
        // shield or weapon.
        text = format(u"%s【%d】", base, m_status.getUseCount());
        break;
    case ItemType_Amulet:
        special = m_itemID < 100;
        break;
    default:
        break;
    }
    if (!decorated) {
        return text;
    }

    const char16_t* icon = iconOf(m_itemType);
    int32_t color = kNoColor;
    // The first match wins, in the order frozen, unidentified, cursed, unused, special. An
    // unidentified item that is cursed therefore keeps its usual icon and gets the unidentified
    // colour, so its name does not give the curse away.
    if (m_status.getFrozen()) {
        icon = u"Other";
        color = kFrozenColor;
    } else if (unidentified) {
        color = kUnidentifiedColor;
    } else if (m_status.getCurse()) {
        icon = u"Evil";
        color = kCursedColor;
    } else if (!itemUsed(m_itemID)) {
        color = kUnusedColor;
    } else if (special) {
        color = kSpecialColor;
    }
    if (color != kNoColor) {
        text = format(u"<%d:COLOR>", color) + text + u"</COLOR>";
    }
    return format(u"<#%s:ICON>", icon) + text;
}

std::u16string CItem::getSignListText(bool withIcon, const std::u16string& lineBreak) const {
    const std::u16string prefix = withIcon ? u"<#Sign:ICON><#-2:OFFSET>" : u"";
    std::u16string text;
    if (m_mainSign) {
        text = prefix + u"<2:COLOR>" + m_mainSign->getSymbol() +
               format(u"%d</COLOR> ", m_mainSign->getStatus().getLevel());
    } else {
        text = prefix + u"<2:COLOR>＿_</COLOR> ";
    }
    const int32_t slots = m_status.getMaxSignCount();
    // Shows as many places as the status allows: three slots holding one sign give that sign and
    // two empty marks. Signs forced in beyond the count are left out.
    for (int32_t i = 0; i < slots; ++i) {
        if (static_cast<size_t>(i) < m_signList.size() && m_signList[static_cast<size_t>(i)]) {
            const Sign::CSign& sign = *m_signList[static_cast<size_t>(i)];
            text += prefix + sign.getSymbol() + format(u"%d ", sign.getStatus().getLevel());
        } else {
            text += prefix + u"＿_ ";
        }
        // Counted from 0, this is the seventh slot; the main sign in front does not count. With
        // exactly seven slots the break ends the text.
        if (i == 6) {
            text += lineBreak;
        }
    }
    return text;
}

// --- identification ---

CUnidentifiedItemInfo* CItem::findUnidentifiedItemInfo() const {
    // Null without game data or without an entry for the ID. The readers then report an identified
    // item or an empty name, and the setters do nothing.
    IGameData* data = CGameManager::getInstance()->getGameData();
    return data != nullptr ? data->findUnidentifiedItemInfo(m_itemID) : nullptr;
}

bool CItem::getUnidentified() const {
    const CUnidentifiedItemInfo* info = findUnidentifiedItemInfo();
    return info != nullptr && info->isUnidentified();
}

void CItem::setUnidentified(bool flag) {
    if (CUnidentifiedItemInfo* info = findUnidentifiedItemInfo()) {
        info->setUnidentified(flag);
    }
}

std::u16string CItem::getTemporaryName() const {
    const CUnidentifiedItemInfo* info = findUnidentifiedItemInfo();
    return info != nullptr ? info->getTemporaryName().str() : std::u16string();
}

void CItem::setTemporaryName(const std::u16string& name) {
    if (CUnidentifiedItemInfo* info = findUnidentifiedItemInfo()) {
        info->setTemporaryName(name);
    }
}

std::u16string CItem::getUnidentifiedName() const {
    const CUnidentifiedItemInfo* info = findUnidentifiedItemInfo();
    return info != nullptr ? info->getUnidentifiedName().str() : std::u16string();
}

void CItem::setUnidentifiedName(const std::u16string& name) {
    if (CUnidentifiedItemInfo* info = findUnidentifiedItemInfo()) {
        info->setUnidentifiedName(name);
    }
}

// --- prices ---

int32_t CItem::getPrice() const {
    // In 64 bits, saturated at the end: no script value can wrap a price into its opposite sign.
    const int64_t units = int64_t{m_status.getDefense()} - m_status.getBaseDefense() + m_status.getAttack() -
                          m_status.getBaseAttack() + m_status.getUseCount();
    // Defense 12 over a base of 10, attack at its base and 3 uses make 5 units; with unit price
    // 100 and price 500 the result is 1000. A blessing makes it 2000, a curse alone 500.
    int64_t price = units * m_status.getUnitPrice() + m_status.getPrice();
    if (m_status.getBlessed()) {
        price += kBlessedBonus;
    }
    if (m_status.getCurse()) {
        price /= 2;
    }
    // Added after the halving, so a curse does not cheapen the signs. The main sign is not
    // counted, and other item types ignore their signs here.
    if (m_itemType == ItemType_Shield || m_itemType == ItemType_Weapon) {
        for (const auto& sign : m_signList) {
            if (sign) {
                price += sign->getPrice();
            }
        }
    }
    return saturate(price);
}

int32_t CItem::getTotalPrice() const {
    // Each child adds the total of its own contents. The recursion ends because
    // `pushItemIntoItemList` refuses an item that would end up inside itself.
    int64_t total = getPrice();
    for (const auto& child : m_itemList) {
        if (child) {
            total += child->getTotalPrice();
        }
    }
    return saturate(total);
}

// --- level-up ---

void CItem::addExpTable(int32_t level, int32_t exp) {
    // The table fills from the front, so the first free entry ends the search. A level already
    // present keeps its first price, and a full table drops the new entry. Level 0 stores nothing,
    // since it is the mark of a free entry.
    for (ExpEntry& entry : m_expTable) {
        if (entry.level == level) {
            return;
        }
        if (entry.level == 0) {
            entry = {level, exp};
            return;
        }
    }
}

const CItem::ExpEntry* CItem::getExpTableAt(int32_t level) const {
    return findExpEntry(m_expTable, level);
}

uint32_t CItem::checkLevelUp(int32_t expGain) {
    // The main sign and the item each receive the whole gain, not a share, and the flags tell
    // which of them rose. Signs in the slots gain nothing. With 8 EXP, a gain of 5 and a next
    // level priced at 10, the item rises and keeps 3.
    uint32_t flags = 0;
    if (m_mainSign && m_mainSign->checkLevelUp(expGain)) {
        flags |= kLevelUpMainSign;
    }
    if (gainExp(m_status, m_expTable, expGain, kMaxLevel)) {
        flags |= kLevelUpGained;
    }
    return flags;
}

// --- signs ---

bool CItem::applies(const Sign::CSign* sign) const {
    // The sign must not be null; the sign methods test for that before they ask.
    return sign->canApplyFor(m_itemType);
}

bool CItem::checkConflict(const Sign::CSign* sign) const {
    if (sign == nullptr) {
        return false;
    }
    // The question goes one way: the given sign is asked about each ID already on the item, main
    // sign first.
    if (m_mainSign && sign->checkConflict(m_mainSign->getSignID())) {
        return true;
    }
    return std::any_of(m_signList.begin(), m_signList.end(), [sign](const SignPtr& slot) {
        return slot && sign->checkConflict(slot->getSignID());
    });
}

Sign::CSign* CItem::getSignBySignID(uint32_t signID, bool includeCursed) const {
    const auto matches = [signID, includeCursed](const SignPtr& sign) {
        return sign && sign->getSignID() == signID && (includeCursed || !sign->getStatus().isCursed());
    };
    // When cursed signs are not wanted, a cursed main sign is passed over and a match in the slots
    // can still be found.
    if (matches(m_mainSign)) {
        return m_mainSign.get();
    }
    const auto found = std::find_if(m_signList.begin(), m_signList.end(), matches);
    return found != m_signList.end() ? found->get() : nullptr;
}

std::vector<Sign::CSign*> CItem::getSignsBySignID(uint32_t signID, bool includeCursed) const {
    const auto matches = [signID, includeCursed](const SignPtr& sign) {
        return sign && sign->getSignID() == signID && (includeCursed || !sign->getStatus().isCursed());
    };
    // The pointers are borrowed from the item; removing or replacing a sign can leave one
    // dangling.
    std::vector<Sign::CSign*> signs;
    if (matches(m_mainSign)) {
        signs.push_back(m_mainSign.get());
    }
    for (const auto& sign : m_signList) {
        if (matches(sign)) {
            signs.push_back(sign.get());
        }
    }
    return signs;
}

void CItem::setMainSign(const Sign::CSign* sign, bool forced) {
    // Forcing skips only the item-type test; a null sign is ignored either way.
    if (sign == nullptr || (!forced && !applies(sign))) {
        return;
    }
    // The item gets its own object, so raising the main sign's level later does not reach the
    // caller's sign.
    installMainSign(std::make_shared<Sign::CSign>(*sign));
}

void CItem::installMainSign(SignPtr copy) {
    // Signs the new main sign conflicts with give way to it. The walk runs from the back because a
    // removal shifts the later entries down; from the front, the entry after a removed one would
    // be skipped.
    for (size_t i = m_signList.size(); i-- > 0;) {
        if (m_signList[i] && copy->checkConflict(m_signList[i]->getSignID())) {
            m_signList.removeAt(i);
        }
    }
    m_mainSign = std::move(copy);
}

bool CItem::addSign(const Sign::CSign* sign, bool forced) {
    if (sign == nullptr) {
        return false;
    }
    if (!forced) {
        // Forcing skips all of these tests, the slot count included, so the list can grow longer
        // than the status allows. The size is compared as a signed number: otherwise a negative
        // maximum would turn into a huge unsigned one and let every sign in.
        const int32_t maxCount = m_status.getMaxSignCount();
        if (checkConflict(sign) || !applies(sign) || !sign->isCopyable() ||
            static_cast<int64_t>(m_signList.size()) >= maxCount) {
            return false;
        }
    }
    m_signList.push_back(std::make_shared<Sign::CSign>(*sign));
    return true;
}

bool CItem::updateSign(const Sign::CSign* sign, bool forced) {
    if (sign == nullptr) {
        return false;
    }
    if (!forced && (checkConflict(sign) || !applies(sign) || !sign->isUpdatable())) {
        return false;
    }
    // Only an uncursed sign can be updated; with none of that ID the call reports false and
    // changes nothing.
    Sign::CSign* present = getSignBySignID(sign->getSignID(), false);
    if (present == nullptr) {
        return false;
    }
    CSignStatus& status = present->getStatus();
    // EXP and level are raised independently and never lowered: level 3 with 10 EXP, updated from
    // level 2 with 40 EXP, becomes level 3 with 40 EXP. No level-up is worked out here.
    status.setEXP(std::max(status.getEXP(), sign->getStatus().getEXP()));
    status.setLevel(std::max(status.getLevel(), sign->getStatus().getLevel()));
    return true;
}

bool CItem::combineSign(const Sign::CSign* sign, bool forced) {
    if (sign == nullptr) {
        return false;
    }
    if (!forced && (checkConflict(sign) || !applies(sign) || !sign->isCopyable())) {
        return false;
    }
    // An ID already present uncursed is added a second time if the sign may be duplicated,
    // otherwise merged into the present one if it may be updated, otherwise refused. A new ID goes
    // into the slots when the item has any; an item whose slot count is 0 takes it as main sign,
    // provided that place is free.
    if (getSignBySignID(sign->getSignID(), false) != nullptr) {
        if (sign->isDuplicatable()) {
            return addSign(sign, forced);
        }
        if (sign->isUpdatable()) {
            return updateSign(sign, forced);
        }
        return false;
    }
    if (m_status.getMaxSignCount() != 0) {
        return addSign(sign, forced);
    }
    if (m_mainSign) {
        return false;
    }
    // The new main sign starts from the first level whatever the given one reached. A main sign
    // that does not apply to the item is never set, so the result says so even when forced.
    if (!applies(sign)) {
        return false;
    }
    auto copy = std::make_shared<Sign::CSign>(*sign);
    copy->getStatus().setLevel(1);
    copy->getStatus().setEXP(0);
    installMainSign(std::move(copy));
    return true;
}

bool CItem::removeSign(const Sign::CSign* sign, bool includeMain) {
    if (sign == nullptr) {
        return false;
    }
    // Signs are matched by address, not by ID, so the pointer must come from this item; a copy is
    // not found. After a removal the sign may be gone, and the caller must not use the pointer
    // again.
    if (includeMain && m_mainSign.get() == sign) {
        m_mainSign.reset();
        return true;
    }
    const auto found = std::find_if(m_signList.begin(), m_signList.end(),
                                    [sign](const SignPtr& slot) { return slot.get() == sign; });
    if (found == m_signList.end()) {
        return false;
    }
    m_signList.erase(found);
    return true;
}

// --- contents ---

void CItem::pushItemIntoItemList(std::shared_ptr<CItem> child) {
    if (!child) {
        return;
    }
    // An item inside itself (directly or through its contents) would own itself and make every
    // walk over the contents endless.
    for (const CItem* holder = this; holder != nullptr; holder = holder->m_parent) {
        if (holder == child.get()) {
            return;
        }
    }
    // Set before the move below, which empties `child`. Neither `kMaxContents` nor an earlier
    // holder's list is looked at here, so an item held elsewhere has to be popped from there
    // first.
    child->m_parent = this;
    m_itemList.push_back(std::move(child));
}

std::shared_ptr<CItem> CItem::popItemFromItemList(CItem* item) {
    if (item == nullptr || item->m_parent == nullptr) {
        return nullptr;
    }
    // The list searched is that of the item's own holder, not of the object the call is made on,
    // so an item nested deeper is found as well.
    ItemList& list = item->m_parent->m_itemList;
    const auto found = std::find_if(
        list.begin(), list.end(), [item](const std::shared_ptr<CItem>& held) { return held.get() == item; });
    if (found == list.end()) {
        return nullptr;
    }
    // This copy keeps the item alive through the erase, which may drop the last other reference to
    // it.
    std::shared_ptr<CItem> held = *found;
    item->m_parent = nullptr;
    list.erase(found);
    return held;
}

std::shared_ptr<CItem> CItem::takeItemAt(size_t index) {
    if (index >= m_itemList.size()) {
        return nullptr;
    }
    // Held before the removal, so the item survives it. An empty entry is removed too and comes
    // back as null.
    std::shared_ptr<CItem> held = m_itemList[index];
    m_itemList.removeAt(index);
    if (held) {
        held->m_parent = nullptr;
    }
    return held;
}

// --- other ---

bool CItem::isPlainItem() const {
    return !m_status.getUseIfTaken() && m_status.getAnotherOption() == 0;
}

bool CItem::validate() {
    // The result tells whether the status and the four range-checked fields were already valid.
    // Corrections to abilities, weights, contents and use count do not turn it false.
    const bool statusUnchanged = m_status.validate();

    const uint32_t slotCount = m_status.getSlotCount();
    for (uint32_t i = 0; i < slotCount; ++i) {
        const uint32_t ability = m_status.getSlotAbility(i);
        // Item 803 loses ability 30 where all others lose 29, and ability 35 stays only on item
        // 808. A cleared slot holds 0; the number of slots does not change here.
        const uint32_t reserved = m_itemID == 803 ? kAbilityOf803 : kAbilityOfNone;
        if (ability == reserved || (m_itemID != 808 && ability == kAbilityOf808)) {
            m_status.setSlotAbility(i, 0);
        }
    }
    if (m_itemID < kFixedSlotItemIDs) {
        // Items 0, 1, 2 and 3 get 2, 3, 4 and 5 slots. The count is first raised to the maximum so
        // that the slots beyond the final count lie within it while they are cleared, and no old
        // ability stays behind in them.
        const uint32_t count = m_itemID == 0 ? 2 : m_itemID + 2;
        m_status.setSlotCount(CItemStatus::kMaxSlotCount);
        for (uint32_t i = count; i < CItemStatus::kMaxSlotCount; ++i) {
            m_status.setSlotAbility(i, 0);
        }
        m_status.setSlotCount(count);
    }
    for (uint32_t category : kClearedWeights) {
        m_originParam.setWeight(category, 0.0f);
    }

    // Contents and remaining uses share one limit, and the uses give way. If the limit were 10, an
    // item with 7 contents and 5 uses would keep 3 uses. Above the limit, the last contents are
    // dropped and no use is left.
    const size_t contents = m_itemList.size();
    if (contents > kMaxContents) {
        while (m_itemList.size() > kMaxContents) {
            // Dropped through `takeItemAt`, so an item someone else still holds no longer points
            // at this one.
            takeItemAt(m_itemList.size() - 1);
        }
        m_status.setUseCount(0);
    } else if (m_status.getUseCount() + contents > kMaxContents) {
        m_status.setUseCount(kMaxContents - static_cast<uint32_t>(contents));
    }

    const int32_t maxSignCount = std::clamp(m_maxSignCount, 0, kMaxSignCount);
    const int32_t maxReinforced = std::clamp(m_maxReinforced, 0, kMaxReinforced);
    const int32_t rarity = std::clamp(m_rarity, kMinRarity, kMaxRarity);
    const int32_t level = std::clamp(m_level, kMinLevel, kMaxLevel);
    // Compared before the fields are overwritten below; afterwards a correction could no longer be
    // told.
    const bool fieldsUnchanged = maxSignCount == m_maxSignCount && maxReinforced == m_maxReinforced &&
                                 rarity == m_rarity && level == m_level;
    m_maxSignCount = maxSignCount;
    m_maxReinforced = maxReinforced;
    m_rarity = rarity;
    m_level = level;
    return statusUnchanged && fieldsUnchanged;
}

// --- drawing ---

namespace {

bool playerHallucinates() {
    const IGameData* data = CGameManager::getInstance()->getGameData();
    // Without game data or a player the answer is no, and items are drawn normally.
    const std::shared_ptr<Actor::CActor> player = data != nullptr ? data->getPlayer() : nullptr;
    return player && player->isCondition(CItem::kTripConditionType);
}

} // namespace

void CItem::onDraw() {
    if (!playerHallucinates()) {
        CCellObject::onDraw();
        return;
    }
    Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue();
    if (queue == nullptr) {
        return;
    }
    // The queue runs later in the same frame; an item freed before then draws nothing.
    queue->addRenderQueue(static_cast<uint32_t>(getDrawPriorityOffset()), [this] {
        // The queued function holds only a raw pointer, so the list of live items is asked before
        // anything of the item is read.
        if (Tavrin::System::TvLiveObjects<CItem>::isLive(this)) {
            drawTripImage();
        }
    });
}

void CItem::drawTripImage() {
    // Tested when the queue runs, not when the draw was queued: the item or the player's condition
    // may have changed in between.
    if (!isVisible() || getAnimation()->isStop() || !playerHallucinates()) {
        return;
    }
    CGameManager* game = CGameManager::getInstance();
    CCommonDataManager* common = game->getCommonData();
    Tavrin::Graphics::ITavrinRenderer* renderer = game->getRenderer();
    if (common == nullptr || renderer == nullptr || renderer->getSprite() == nullptr) {
        return;
    }
    const Tavrin::Graphics::TvTexturePtr texture = common->getTexture(kTripTextureIndex);
    if (texture.get() == nullptr) {
        return;
    }
    const Dungeon::CDrawPosition at = getDrawPosition();
    // The image keeps its own size, with its top left corner at the draw position: a 32 by 32
    // texture at (100, 50) reaches to (132, 82).
    const Tavrin::Graphics::TvRectangle destination{at.x, at.y,
                                                    at.x + static_cast<float>(texture->getWidth()),
                                                    at.y + static_cast<float>(texture->getHeight())};
    // Named so that it lives until the function returns; an unnamed one would end with its own
    // statement, before the draw.
    const Tavrin::Graphics::TvSpriteStateScope state(renderer->getSprite());
    renderer->getSprite()->draw(texture.get(), destination, nullptr);
}

// --- floor change ---

void CItem::onChangeFloor() {
    // Both are reset before the floor type is tested, so they apply to this item on a quiet floor
    // as well.
    m_status.setFrozen(false);
    m_status.setShopItemID(CItemStatus::kNoShopItem);

    CGameManager* game = CGameManager::getInstance();
    const std::shared_ptr<Dungeon::CDungeon> dungeon = game->getDungeon();
    if (dungeon && dungeon->getFloorData().floorType == kQuietFloorType) {
        return;
    }
    // The item's own script runs before those of its contents. Without a dungeon no script runs,
    // but the contents are still visited.
    if (!m_changeFloorScriptFileName.empty() && dungeon) {
        game->getActionRequests().runItemScriptNow(dungeon->getPlayer(), this, m_changeFloorScriptFileName);
    }
    // A script may change the contents; the walk goes over those there were.
    const std::vector<std::shared_ptr<CItem>> contents(m_itemList.begin(), m_itemList.end());
    // The copied pointers also keep each child alive during its own call, even when a script takes
    // it out of the list.
    for (const auto& child : contents) {
        if (child) {
            child->onChangeFloor();
        }
    }
}

} // namespace Fenmoor::Item
