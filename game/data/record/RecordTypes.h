#pragma once

#include <cstddef>
#include <cstdint>

namespace Fenmoor::Record {

inline constexpr uint32_t kRecordCount = 151;
// The unlock bits: bit i (byte i / 8, least significant bit first) for record i.
inline constexpr size_t kUnlockFlagBytes = 96;
inline constexpr uint32_t kCauseOfDeathCount = 21;

// The kinds of game event that would test a record (the scripts' "UnlockTypes").
enum class UnlockType : uint32_t {
    OnEnterTurn,
    Result,
    LevelUp,
    TakeItem,
    UseItem,
    ChangeFloor,
    ItemBlend,
    OnDead,
    MonsterHouse,
    Script,
    Max,
};
inline constexpr uint32_t kUnlockTypeCount = static_cast<uint32_t>(UnlockType::Max) + 1;

// The family of test a record's condition belongs to. Records are never unlocked by play in
// this game (RecordManager::unlock has no effect), so the families are kept as data only: they
// say what each record stands for. `argument` in the table row is the family's parameter.
enum class RecordCondition : uint32_t {
    Always,             // true whenever an event of the record's type arrives
    Never,              // never true
    ResultCountEquals,  // the game's result counter (global integer 515) equals the argument
    RichAndFlagged,     // a game flag is set and the money is at least the argument
    CounterAtLeast,     // a counter of the game data is at least the argument
    PlayerValueAtLeast, // a value of the player is at least the argument
    ItemKindAtLevel,    // the event's item is of the kind listed at the argument and at level 9
    CollectionComplete, // the item collection category of the argument is complete
    UseComplete,        // the item use category of the argument is complete
    CauseOfDeath,       // the cause-of-death bit of the argument is set
    MarkedItemCarried,  // the living player carries an item whose marker field is set
    MonsterHouse,       // the player stands in a monster house whose id is the argument
    CrowdedByGroup,     // the floor is full and all actors but one belong to actor group `argument`
};

// One row of the record table.
struct RecordDefinition {
    const char* identifier; // the key of the scripts' "RecordTypes"
    const char16_t* name;   // the display name
    uint32_t category;      // 1 or 2
    UnlockType type;
    RecordCondition condition;
    int32_t argument;
    bool hidden; // handed to the scripts with the name, for their display
};

} // namespace Fenmoor::Record
