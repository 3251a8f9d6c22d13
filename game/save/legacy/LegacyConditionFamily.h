#pragma once

#include "engine/serialization/SerializeObject.h"
#include "game/dungeon/DungeonEventListener.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Fenmoor::Actor {
class CActor;
}

// The condition families of the older save formats. An actor record of such a save holds the
// block its family wrote: one all-allow byte, then each member's enableAction byte and fields.
// The current game carries no old condition over: a temporary controller reads the block for
// the actor just built and is dropped with it. Three members act on the actor while they read
// (the shell effect, the Lollop re-dress and the trip check); that is the block's only effect.
//
// A family is one table of member rows; the framework reads any of them.
namespace Fenmoor::LegacyCondition {

enum class FieldKind : uint8_t { U8, I32, F32 };

enum class ActiveRule : uint8_t {
    Always,
    Never,
    TurnsAbove0, // the signed turn count in the row's first field is above 0
    ActiveByte,  // the byte field at the row's active index is non-zero
};

// What a member does to the actor right after its fields were read.
enum class ReadAct : uint8_t {
    None,
    // While the turn count is above 0: the basic animation and the equipped weapon's and
    // shield's animations stop, the motion lock is set.
    Shell,
    // While the turn count is above 0: weapon and shield animations cleared, the actor
    // re-dressed as the Lollop with its motion lock kept.
    LollopRedress,
    // Whatever the count: a non-player actor read while the game's player is tripping is
    // re-dressed as the Lollop and plays its remembered motion again.
    TripCheck,
};

// One member of a family: the name of its class in the old release, the fields after its
// enableAction byte, its active rule and its read-time act.
struct CMemberRow {
    static constexpr size_t kMaxFields = 4;

    const char* className;
    std::array<FieldKind, kMaxFields> fields;
    uint8_t fieldCount;
    ActiveRule active;
    uint8_t activeField; // the field ActiveByte tests
    ReadAct act;

    // The bytes the member takes in a block, its enableAction byte included.
    uint32_t storedSize() const;
};

// The bytes a family's block takes: the all-allow byte and every member.
uint32_t storedSize(std::span<const CMemberRow> family);

// One member, built for the actor the block belongs to (not owned). Its type is its index in
// the family, which is the type number of the current condition it was the old form of. It
// keeps the old members' operations in their order; an old member has no turn, event, update or
// draw behaviour, so only serialize, getType and isActive do anything.
class CConditionBase : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    CConditionBase(Actor::CActor* owner, const CMemberRow& row, int32_t type);

    // The enableAction byte, the row's fields, then the row's read-time act.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    virtual int32_t getType() const { return m_type; }
    virtual void update(float) {}
    virtual void draw() {}
    virtual void onEnterTurn() {}
    virtual void onExitTurn() {}
    virtual void onArrival() {}
    virtual void onRoomIn() {}
    virtual void onRoomOut() {}
    virtual void onDamage() {}
    virtual void onDead() {}
    virtual void onChangeFloor() {}
    virtual bool isActive() const;
    virtual void begin() {}
    virtual void end() {}

    const CMemberRow& getRow() const { return m_row; }
    uint8_t getEnableAction() const { return m_enableAction; }
    // A field as read: the signed value of an i32 or u8 field, or an f32 field's bits.
    uint32_t getFieldBits(size_t index) const { return index < m_fields.size() ? m_fields[index] : 0; }
    int32_t getTurns() const;

private:
    void act();

    Actor::CActor* m_pOwner;
    uint8_t m_enableAction = 1;
    const CMemberRow& m_row;
    int32_t m_type;
    std::array<uint32_t, CMemberRow::kMaxFields> m_fields{};
};

// The controller of an old family: its members in the family's order and the all-allow flag.
// It listens to no dungeon event (the listener's empty defaults); it only reads a block.
class CConditionController : public Dungeon::CDungeonEventListener,
                             public Tavrin::Serialization::ITavrinSerializeObject {
public:
    CConditionController(Actor::CActor* owner, std::span<const CMemberRow> family);
    ~CConditionController() override;
    CConditionController(const CConditionController&) = delete;
    CConditionController& operator=(const CConditionController&) = delete;

    // Reads the block at the serializer's read position: the all-allow byte, then each member.
    // A read past the end of the payload fails the serializer as any short read does.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    uint8_t getAllAllow() const { return m_allAllow; }
    const std::vector<std::shared_ptr<CConditionBase>>& getMembers() const { return m_members; }

private:
    Actor::CActor* m_pOwner;
    std::vector<std::shared_ptr<CConditionBase>> m_members;
    uint8_t m_allAllow = 0;
};

} // namespace Fenmoor::LegacyCondition

// The condition family of format version 1: 18 members, a 95-byte block; no member acts.
namespace Fenmoor::Actor::Version1Condition {

std::span<const LegacyCondition::CMemberRow> family();

class CConditionController final : public LegacyCondition::CConditionController {
public:
    static constexpr uint32_t kStoredSize = 95;
    static constexpr uint32_t kMemberCount = 18;

    explicit CConditionController(CActor* owner) : LegacyCondition::CConditionController(owner, family()) {}
};

} // namespace Fenmoor::Actor::Version1Condition

// The condition family of format version 2: 22 members, a 123-byte block; only the Lollop
// member acts (it re-dresses the actor).
namespace Fenmoor::Actor::Version2Condition {

std::span<const LegacyCondition::CMemberRow> family();

class CConditionController final : public LegacyCondition::CConditionController {
public:
    static constexpr uint32_t kStoredSize = 123;
    static constexpr uint32_t kMemberCount = 22;

    explicit CConditionController(CActor* owner) : LegacyCondition::CConditionController(owner, family()) {}
};

} // namespace Fenmoor::Actor::Version2Condition

// The condition family of format versions 3 and 4: 23 members, a 125-byte block.
namespace Fenmoor::Version4::Actor::Condition {

std::span<const LegacyCondition::CMemberRow> family();

class CConditionController final : public LegacyCondition::CConditionController {
public:
    static constexpr uint32_t kStoredSize = 125;
    static constexpr uint32_t kMemberCount = 23;

    explicit CConditionController(::Fenmoor::Actor::CActor* owner)
        : LegacyCondition::CConditionController(owner, family()) {}

    // The block of an actor record, read by a temporary controller built for the actor.
    static void readBlock(Tavrin::Serialization::TvSerializer& serializer, ::Fenmoor::Actor::CActor& actor) {
        CConditionController conditions(&actor);
        conditions.serialize(serializer);
    }
};

} // namespace Fenmoor::Version4::Actor::Condition
