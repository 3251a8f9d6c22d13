#pragma once

#include "game/dungeon/ScriptingAction.h"

#include <cstdint>
#include <string>

namespace Fenmoor::Action {

// An actor uses an item: the item's action script runs with the owner and the item. The item
// becomes visible at the start; at the end it counts as collected and used.
class CItemAction : public CScriptingAction {
public:
    CItemAction(Actor::CActor* owner, Item::CItem* item);
    // The same with another script of the item (its change-floor script).
    CItemAction(Actor::CActor* owner, Item::CItem* item, const std::u16string& script);

    bool initialize() override;
    Item::CItem* getItem() const { return m_item; }

protected:
    void onStart() override;
    void onEnd() override;

private:
    Item::CItem* m_item;
};

// An actor puts an item down at a cell: the given script, or the item's put script when none
// is given, runs with the owner, the item and the cell.
class CPutItemAction : public CScriptingAction {
public:
    CPutItemAction(Actor::CActor* owner, Item::CItem* item, int32_t x, int32_t y,
                   const std::u16string& script);

    bool initialize() override;
    Item::CItem* getItem() const { return m_item; }
    int32_t getX() const { return m_x; }
    int32_t getY() const { return m_y; }

private:
    Item::CItem* m_item;
    int32_t m_x;
    int32_t m_y;
};

// An actor throws an item: the item's throw script runs with the owner, the item, the flag and
// the value (a direction). At the start the item counts as collected and used and becomes
// visible.
class CThrowItemAction : public CScriptingAction {
public:
    CThrowItemAction(Actor::CActor* owner, Item::CItem* item, bool flag, int32_t value);

    bool initialize() override;
    Item::CItem* getItem() const { return m_item; }
    bool getFlag() const { return m_flag; }
    int32_t getValue() const { return m_value; }

protected:
    void onStart() override;

private:
    Item::CItem* m_item;
    bool m_flag;
    int32_t m_value;
};

} // namespace Fenmoor::Action
