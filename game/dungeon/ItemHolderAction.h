#pragma once

#include "game/dungeon/ScriptingAction.h"

#include <cstdint>
#include <string>

namespace Fenmoor::Action {

// An actor moves an item into or out of a holder item (a pot, a bag), or uses an item on one:
// the script runs with the owner and the two items. At the start both items count as
// collected, the second first.
class CItemHolderAction : public CScriptingAction {
public:
    CItemHolderAction(Actor::CActor* owner, Item::CItem* first, Item::CItem* second);

    bool initialize() override;

    // The text under the menu label; empty for every holder action.
    virtual std::u16string getSubLabel() const { return std::u16string(); }
    // The menu label of the deed.
    virtual std::u16string getLabel() const { return std::u16string(); }
    // The actor command of the same deed.
    virtual std::u16string getCommandName() const { return std::u16string(); }

    Item::CItem* getFirstItem() const { return m_first; }
    Item::CItem* getSecondItem() const { return m_second; }
    int32_t getFirstItemType() const { return m_firstType; }
    int32_t getSecondItemType() const { return m_secondType; }

protected:
    void onStart() override;

private:
    Item::CItem* m_first;
    Item::CItem* m_second;
    int32_t m_firstType;
    int32_t m_secondType;
};

// Takes an item out of a holder: the holder's pop script with the two script flags.
class CPopItemAction : public CItemHolderAction {
public:
    CPopItemAction(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item, bool flag1, bool flag2);

    bool initialize() override;
    std::u16string getLabel() const override { return u"取り出す"; }
    std::u16string getCommandName() const override { return u"doPopItem"; }

    Item::CItem* getHolder() const { return m_holder; }
    Item::CItem* getItem() const { return m_item; }
    bool getFlag1() const { return m_flag1; }
    bool getFlag2() const { return m_flag2; }

private:
    Item::CItem* m_holder;
    Item::CItem* m_item;
    bool m_flag1;
    bool m_flag2;
};

// Puts an item into a holder: the holder's push script with the two script flags. An item still
// lying on the floor is picked up first; when that fails, the script's start and the collecting
// are skipped (the script still updates and ends), and at the end an item that was picked up for
// the deed and is still carried is put down again.
class CPushItemAction : public CItemHolderAction {
public:
    CPushItemAction(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item, bool flag1, bool flag2);

    bool initialize() override;
    std::u16string getLabel() const override { return u"入れる"; }
    std::u16string getCommandName() const override { return u"doPushItem"; }

    Item::CItem* getHolder() const { return m_holder; }
    Item::CItem* getItem() const { return m_item; }
    bool getFlag1() const { return m_flag1; }
    bool getFlag2() const { return m_flag2; }

protected:
    void onStart() override;
    void onEnd() override;

private:
    Item::CItem* m_holder;
    Item::CItem* m_item;
    bool m_flag1;
    bool m_flag2;
    bool m_fromFloor = false;
    bool m_taken = false;
};

// Uses an item on a holder: the item's action script with the item and the holder.
class CUseItemAction : public CItemHolderAction {
public:
    CUseItemAction(Actor::CActor* owner, Item::CItem* item, Item::CItem* holder);

    bool initialize() override;
    std::u16string getLabel() const override { return u"使う"; }
    std::u16string getCommandName() const override { return u"doItem"; }

    Item::CItem* getItem() const { return m_item; }
    Item::CItem* getHolder() const { return m_holder; }

protected:
    void onStart() override;
    void onEnd() override;

private:
    Item::CItem* m_item;
    Item::CItem* m_holder;
};

} // namespace Fenmoor::Action
