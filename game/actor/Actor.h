#pragma once

#include "engine/system/LiveObjects.h"
#include "engine/system/SharedVectorPtr.h"
#include "game/actor/ActorMotionBlock.h"
#include "game/actor/ActorStatus.h"
#include "game/actor/condition/ConditionController.h"
#include "game/core/script/ScriptResults.h"
#include "game/core/script/ScriptValue.h"
#include "game/dungeon/CellObject.h"
#include "game/dungeon/DungeonEventHolder.h"
#include "game/dungeon/DungeonEventListener.h"
#include "game/dungeon/PathFinder.h"
#include "game/dungeon/Point.h"
#include "game/dungeon/Turn.h"
#include "game/item/DamageCalculate.h"
#include "game/item/OriginParam.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor {
class CScriptController;
}

namespace Fenmoor::Item {
class CItem;
}
namespace Fenmoor::Item::Sign {
class CSign;
}

namespace Fenmoor::Actor {

// A creature on the floor: the player, a non-player character or an enemy (the three kinds
// derive from it). It stands on a cell, takes turns, hears its dungeon events, carries a status
// block, 37 conditions, category weights, an inventory with three equipment slots and five
// animations (the cell object's own one is the basic animation). Its behaviour lives in its
// "actor.lua", which the compiled actor calls at fixed moments through the table `Actor` of
// the actor's own script state.
//
// The floor tells an actor by getCellObjectType (1), so it casts with static_cast and needs
// no run-time type information of this class. Used on the game thread; a loader thread may
// build and set up an actor that nothing on the game thread can reach yet. The actor takes no
// lock of its own.
class CActor : public Dungeon::CCellObject, public Dungeon::CTurn, public Dungeon::CDungeonEventListener {
public:
    enum EActorType : int32_t {
        ActorType_Player = 1,
        ActorType_NonPlayer = 2,
        ActorType_Enemy = 3,
    };
    // The identify flags.
    static constexpr uint32_t kIdentifyTrap = 0x1;
    static constexpr uint32_t kIdentifyFloor = 0x2;
    // The movable-cell table: one byte per cell type; bits 0-6 the cost of entering such a
    // cell (0: the actor cannot stand there), bit 7 the through bit.
    static constexpr uint32_t kMovableCellTypeCount = 16;
    static constexpr uint8_t kMovableCostMask = 0x7f;
    static constexpr uint8_t kMovableThroughBit = 0x80;

    // Base priority of an actor on the floor, and of its condition overlay.
    static constexpr int32_t kActorDrawPriority = 8500000;
    static constexpr int32_t kConditionDrawPriority = 8250000;
    // The scale at which weapon, shield and hand are drawn with the body.
    static constexpr float kDefaultDrawScale = 1.2f;
    static constexpr uint32_t kConditionTextureIndex = 3;
    static constexpr uint32_t kSetupChunkCapacity = 0x20000;
    static constexpr uint32_t kActorChunkCapacity = 0x40000;
    static constexpr uint32_t kActorTaskChunkCapacity = 0x80000;
    static constexpr int32_t kDefaultMaxLevel = 99;
    // Names shown for actors the player cannot make out.
    static constexpr const char16_t* kHiddenName = u"？？？";
    static constexpr const char16_t* kHallucinationName = u"ロロップ";

    struct CScreenPosition {
        float x = 0.0f;
        float y = 0.0f;
    };

    CActor();
    ~CActor() override;

    uint32_t getCellObjectType() const final { return Dungeon::CellObjectType_Actor; }

    // 1 player, 2 non-player, 3 enemy.
    virtual int32_t getActorType() const = 0;

    // --- life cycle and frame ---

    // Loads the set-up script of the directory for the animations, then the actor's own
    // "actor.lua" with its tables, and calls its `Actor.initialize`. False when a script cannot
    // be loaded or a table is refused.
    virtual bool setup(const std::u16string& directory);
    void onUpdate() override;
    void onDraw() override;
    void onTaskDraw();
    // Clamps the status block after a load; true when nothing had to change.
    bool validate() { return m_status.validate(); }
    // True while the current life is 1.0 or more.
    virtual bool isAlive() const { return m_status.getLife() >= 1.0f; }

    // Queues the animation at the position (the body's feet kept on the cell when a scale is
    // given). False, queuing nothing, for a missing or stopped animation.
    static bool drawSprite(const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& animation, int32_t priority,
                           const CScreenPosition& position, std::optional<float> scale);

    // --- turns ---

    // The status block's turn count: an actor with n acts n times per round.
    int32_t getMaxTurnCount() const override { return m_status.getTurnCount(); }
    void onTurn(Action::CActionManager& actions) override;
    void onEnterTurn(Action::CActionManager& actions) override;
    void onExitTurn(Action::CActionManager& actions) override;

    // --- script entry points ---

    // Calls `Actor.Command.<name>` with the pointers as light userdata; no results.
    void callCommand(const std::u16string& name, std::initializer_list<void*> arguments);
    // Delivers the event ("onArrival", "onRemove", ...) to the actor's listeners, then calls
    // `Actor.Event.<name>` with the argument (none when it is null).
    virtual void callEvent(const std::string& eventName, void* argument);
    // Calls `Actor.Methods.call` with the name and arguments; the results first first, nil ones
    // dropped.
    std::vector<CScriptValue> callMethod(const std::u16string& name,
                                         const std::vector<CScriptValue>& arguments, int32_t count);
    // Calls `Actor.Validation.call`; its first result as a boolean, false when there is none.
    bool doValidation(const std::u16string& name, const std::vector<CScriptValue>& arguments);

    // --- presentation ---

    using CCellObject::getName;
    // The name as the player perceives it (hidden, hallucinated, imitated or with its grade),
    // in the colour markup of the actor type when coloured; the stored name when raw.
    std::u16string getName(bool raw, bool colored) const;
    void playMotion(const std::u16string& name, bool skipIfPlaying, bool withDirection, bool loop);
    const CActorMotionBlock& getMotionBlock() const { return m_motion; }
    void setMotionBlock(const CActorMotionBlock& motion) { m_motion = motion; }
    bool isMotionLock() const { return m_motionLock; }
    void setMotionLock(bool lock) { m_motionLock = lock; }
    bool isImmovable() const { return m_immovable; }
    void setImmovable(bool immovable) { m_immovable = immovable; }

    // --- movement checks and talk ---

    // The current dungeon's move check with the actor's movable-cell table; false without a
    // current dungeon.
    bool isMovable(Dungeon::CPoint to, std::optional<Dungeon::CPoint> from = std::nullopt) const;
    // Whether things pass from `from` (the actor's own cell when not given) to the neighbouring
    // `to`: the target's type needs the through bit, a diagonal step also both side cells;
    // false outside the map or without a current dungeon.
    virtual bool isThrough(Dungeon::CPoint to, Dungeon::CPoint from) const;
    bool isThrough(Dungeon::CPoint to) const;
    // Asks for the target's talk action (an actor's or a landform's action event script).
    static void talk(Dungeon::CCellObject* target);
    const std::u16string& getActionEventScriptFileName() const { return m_actionEventScriptFileName; }
    void setActionEventScriptFileName(const std::u16string& name) { m_actionEventScriptFileName = name; }

    // --- turn events (kept by the default condition) ---

    void addTurnEvent(const std::u16string& script, int32_t delay, CActor* target);
    bool removeTurnEvent(const std::u16string& script, CActor* target);
    void resetTurnEvent();

    // --- growth by grade ---

    void setLifeOffset(float value);
    void setAttackOffset(float value);
    void setDefenseOffset(float value);
    void setExpOffset(int32_t value);
    float getLifeOffset() const { return m_lifeOffset; }
    float getAttackOffset() const { return m_attackOffset; }
    float getDefenseOffset() const { return m_defenseOffset; }
    int32_t getExpOffset() const { return m_expOffset; }
    void setLifeLimit(float value) { m_lifeLimit = value; }
    void setAttackLimit(float value) { m_attackLimit = value; }
    void setDefenseLimit(float value) { m_defenseLimit = value; }
    void setExpLimit(int32_t value) { m_expLimit = value; }
    float getLifeLimit() const { return m_lifeLimit; }
    float getAttackLimit() const { return m_attackLimit; }
    float getDefenseLimit() const { return m_defenseLimit; }
    int32_t getExpLimit() const { return m_expLimit; }
    // Moves the values by the offsets times the grade difference (capped by the limits), then
    // sets the grade; an actor of grade 0 only gets the grade.
    void gradeUp(int32_t grade);

    // --- dungeon events ---

    // Clears the stability state and shows the actor again.
    void onChangeFloor() override;

    // --- inventory and equipment ---

    // The inventory in display order; the actor co-owns its items, and each carried item hears
    // the actor's dungeon events while it is carried through the operations below.
    Tavrin::System::shared_vector_ptr<Item::CItem>& getItemList() { return m_items; }
    const Tavrin::System::shared_vector_ptr<Item::CItem>& getItemList() const { return m_items; }
    // Appends the item (null adds nothing); the equipped indices do not change.
    void addItem(std::shared_ptr<Item::CItem> item);
    // Inserts the item before position index, the equipment staying on the same items. An index
    // past the end (or negative) inserts nothing.
    void insertItem(std::shared_ptr<Item::CItem> item, int32_t index);
    // Takes the first entry of the item out of the inventory, the remaining equipment staying
    // on the same items (a removed equipped item leaves its slot empty); the item stops hearing
    // the actor's events. Its shared pointer, or empty when it was not carried.
    std::shared_ptr<Item::CItem> removeItem(const Item::CItem* item);
    // The shared pointer under which the inventory holds the item (top level only), or empty.
    std::shared_ptr<Item::CItem> findItem(const Item::CItem* item) const;

    // The equipped item of the slot, or null when the index is -1 or not in the inventory.
    Item::CItem* getEquippedWeaponItem() const { return itemAt(m_equippedWeaponIndex); }
    Item::CItem* getEquippedShieldItem() const { return itemAt(m_equippedShieldIndex); }
    Item::CItem* getEquippedAmuletItem() const { return itemAt(m_equippedAmuletIndex); }
    // Equips a carried item of the slot's type (2 weapon, 1 shield, 6 amulet) and answers its
    // index; -1, with the slot unchanged, for an item of another type or one not carried. Null
    // empties the slot (and answers -1).
    int32_t setEquippedWeaponItem(const Item::CItem* item);
    int32_t setEquippedShieldItem(const Item::CItem* item);
    int32_t setEquippedAmuletItem(const Item::CItem* item);
    // The raw slot indices, as the saves and scripts keep them; the setters store unchecked (a
    // reader treats an index outside the inventory as no item).
    int32_t getEquippedWeaponIndex() const { return m_equippedWeaponIndex; }
    int32_t getEquippedShieldIndex() const { return m_equippedShieldIndex; }
    int32_t getEquippedAmuletIndex() const { return m_equippedAmuletIndex; }
    void setEquippedWeaponIndex(int32_t index) { m_equippedWeaponIndex = index; }
    void setEquippedShieldIndex(int32_t index) { m_equippedShieldIndex = index; }
    void setEquippedAmuletIndex(int32_t index) { m_equippedAmuletIndex = index; }
    void setEquippedIndices(int32_t weapon, int32_t shield, int32_t amulet);
    // Empties the item's slot when it is the equipped item of its type's slot, clearing the
    // weapon or shield sprite too when asked; anything else is left alone.
    void detachEquippedItem(const Item::CItem* item, bool resetSprite);
    // The player equips the item in its type's slot; other actors and other types equip
    // nothing. With `runScript`, a successful equip runs the item's attach script, which
    // rebuilds the weapon or shield sprite from empty.
    void attachItem(Item::CItem* item, bool runScript);

    // Whether an inventory item, or an item directly inside one, belongs to a shop.
    bool hasShopItem() const;
    // Takes every such item (one level deep) out of its shop.
    void clearShopItems();
    // The signs of that ID on the equipped weapon, shield and amulet, in this order.
    std::vector<Item::Sign::CSign*> getSignsBySignID(uint32_t signID, bool includeCursed) const;
    // The first of them, or null.
    Item::Sign::CSign* getSignBySignID(uint32_t signID, bool includeCursed) const;

    // --- fields ---

    virtual uint32_t getUniqueID() const { return m_uniqueID; }
    void setUniqueID(uint32_t id) { m_uniqueID = id; }
    bool isSetup() const { return m_setup; }
    // The data directory of the actor's scripts, ending in a separator.
    virtual const std::u16string& getDataDirectory() const { return m_actorDirectory; }
    // 0 to 7 clockwise from north (the status block's).
    virtual int32_t getDirection() const { return m_status.getDirection(); }
    virtual void setDirection(int32_t direction) { m_status.setDirection(direction); }
    // The 16 bytes of the movable-cell table; they live as long as the actor.
    virtual const uint8_t* getMovableCellTable() const { return m_status.getMovableCellTable(); }
    // The movable-cell byte of a cell type; 0 for a type of 16 or more.
    uint8_t getMovableCellType(uint32_t cellType) const {
        const uint8_t* table = getMovableCellTable();
        return table != nullptr && cellType < kMovableCellTypeCount ? table[cellType] : 0;
    }
    virtual uint32_t getIdentifyFlags() const { return m_identifyFlags; }
    virtual void setIdentifyFlags(uint32_t flags) { m_identifyFlags = flags; }
    // Whether the condition of that type is active on the actor.
    virtual bool isCondition(int32_t conditionType) const { return m_conditions.isCondition(conditionType); }

    CActorStatus& getActorStatus() { return m_status; }
    const CActorStatus& getActorStatus() const { return m_status; }
    Condition::CConditionController& getConditionController() { return m_conditions; }
    const Condition::CConditionController& getConditionController() const { return m_conditions; }
    COriginParam& getOriginParam() { return m_originParam; }
    const COriginParam& getOriginParam() const { return m_originParam; }
    CDamageCalculate& getDamageCalculate() { return m_damageCalculate; }
    const CDamageCalculate& getDamageCalculate() const { return m_damageCalculate; }
    Dungeon::CDungeonEventHolder& getEventHolder() { return m_eventHolder; }
    const std::shared_ptr<CScriptController>& getScriptController() const { return m_scriptController; }
    // The index of the actor's kind in the identifier table, -1 until its script sets it.
    int32_t getActorID() const { return m_actorID; }
    void setActorID(int32_t id) { m_actorID = id; }
    bool isEnableScriptTask() const { return m_scriptTaskEnabled; }
    void setEnableScriptTask(bool enabled) { m_scriptTaskEnabled = enabled; }
    bool isEnteredTurn() const { return m_enteredTurn; }
    const CScreenPosition& getScreenPosition() const { return m_screenPosition; }
    int32_t getMaxLevel() const { return m_maxLevel; }
    void setMaxLevel(int32_t level) { m_maxLevel = level; }

    const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& getConditionAnimation() const {
        return m_conditionAnimation;
    }
    const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& getWeaponAnimation() const {
        return m_weaponAnimation;
    }
    const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& getShieldAnimation() const {
        return m_shieldAnimation;
    }
    const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& getHandAnimation() const {
        return m_handAnimation;
    }

    // Set when the dungeon removes the actor; it then waits for the next dungeon update.
    bool isRemoved() const { return m_removed; }
    void setRemoved(bool removed) { m_removed = removed; }
    // Set while the actor is being blown away; landforms then raise no cell events.
    bool isBlownOut() const { return m_blownOut; }
    void setBlownOut(bool blownOut) { m_blownOut = blownOut; }
    const Dungeon::CDrawOffset& getDrawOffset() const { return m_drawOffset; }
    void setDrawOffset(const Dungeon::CDrawOffset& offset) { m_drawOffset = offset; }
    // Added to the cell object's draw priority (8,500,000) and the row's (Lua
    // `Actor.setDrawPriorityOffset`; the move action sets it too).
    int32_t getActorDrawPriorityOffset() const { return m_actorDrawPriorityOffset; }
    void setActorDrawPriorityOffset(int32_t offset) { m_actorDrawPriorityOffset = offset; }
    // The actor's path search; the turn order binds it to the map when the actor enters.
    Dungeon::CPathFinder& getPathFinder() { return m_pathFinder; }

private:
    struct EquippedItems {
        Item::CItem* weapon;
        Item::CItem* shield;
        Item::CItem* amulet;
    };

    Item::CItem* itemAt(int32_t index) const;
    EquippedItems equippedItems() const {
        return {getEquippedWeaponItem(), getEquippedShieldItem(), getEquippedAmuletItem()};
    }
    int32_t equip(int32_t& slot, int32_t slotType, const Item::CItem* item);
    // Empties the three slots, then equips the remembered items again (not `except`), each at
    // its index now.
    void reequip(const EquippedItems& remembered, const Item::CItem* except);
    void runAttachScript(Item::CItem& item);
    // Plays the range of that name on one animation with steps; stops it when the range is
    // missing; leaves an animation without steps alone.
    static void applyMotion(Tavrin::PellowLib::TvZimObject& animation, const std::u16string& name, bool loop);
    // Calls the function at Actor.<names...> of the actor's script, when it has one.
    CScriptResults callActor(std::initializer_list<std::string_view> path, int32_t resultCount,
                             std::span<const CScriptValue> arguments) const;
    CScriptResults callActor(std::initializer_list<std::string_view> path, int32_t resultCount,
                             std::initializer_list<CScriptValue> arguments) const {
        return callActor(path, resultCount,
                         std::span<const CScriptValue>(arguments.begin(), arguments.size()));
    }

    bool m_setup = false;
    std::u16string m_actorDirectory;
    std::shared_ptr<CScriptController> m_scriptController;
    bool m_scriptTaskEnabled = false;
    bool m_enteredTurn = true;
    uint32_t m_uniqueID = 0;
    int32_t m_actorID = -1;
    bool m_removed = false;
    CScreenPosition m_screenPosition;
    Dungeon::CDrawOffset m_drawOffset;
    int32_t m_actorDrawPriorityOffset = 0;
    CActorStatus m_status;
    Condition::CConditionController m_conditions;
    COriginParam m_originParam;
    CDamageCalculate m_damageCalculate{this};
    Dungeon::CDungeonEventHolder m_eventHolder;
    Tavrin::System::shared_vector_ptr<Item::CItem> m_items;
    std::shared_ptr<Tavrin::PellowLib::TvZimObject> m_conditionAnimation;
    std::shared_ptr<Tavrin::PellowLib::TvZimObject> m_weaponAnimation;
    std::shared_ptr<Tavrin::PellowLib::TvZimObject> m_shieldAnimation;
    std::shared_ptr<Tavrin::PellowLib::TvZimObject> m_handAnimation;
    CActorMotionBlock m_motion;
    bool m_motionLock = false;
    std::u16string m_actionEventScriptFileName;
    int32_t m_equippedWeaponIndex = -1;
    int32_t m_equippedShieldIndex = -1;
    int32_t m_equippedAmuletIndex = -1;
    Dungeon::CPathFinder m_pathFinder;
    bool m_immovable = false;
    int32_t m_maxLevel = kDefaultMaxLevel;
    float m_lifeOffset = 0.0f;
    float m_attackOffset = 0.0f;
    float m_defenseOffset = 0.0f;
    int32_t m_expOffset = 0;
    float m_lifeLimit = 0.0f;
    float m_attackLimit = 0.0f;
    float m_defenseLimit = 0.0f;
    int32_t m_expLimit = 0;
    bool m_blownOut = false;
    uint32_t m_identifyFlags = 0;
};

} // namespace Fenmoor::Actor
