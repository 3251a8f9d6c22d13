/*
 * Walks the condition block of an old save record by table instead of by one class per condition.
 * A family's constexpr rows say which fields each member stored, when it counts as active and what
 * it does once read. The controller builds one member per row, reads the all-allow byte and then
 * lets the members consume their bytes in row order, so the order of the rows is the layout of the
 * block. The values stay in the temporary members; the actor is touched only through the read-time
 * act, which runs member by member while the block is still being read.
 */
#include "game/save/legacy/LegacyConditionFamily.h"

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor::LegacyCondition {

using Tavrin::Serialization::TvSerializer;

namespace {

// The index of the trip row in each table below, and the type number asked of the player's current
// conditions.
constexpr int32_t kTripType = 6;
// The sprites an old Lollop or a tripped actor was dressed in.
constexpr const char16_t* kLollopDirectory = u"Actor/Enemy/LOLP/LOLP01/";

uint32_t fieldSize(FieldKind kind) {
    return kind == FieldKind::U8 ? 1 : 4;
}

} // namespace

// Only the first fieldCount entries count: the unused tail of the array is value-initialised to U8
// and would otherwise add bytes. The starvation row gives 1 + 4 + 4 + 4 + 1 = 14.
uint32_t CMemberRow::storedSize() const {
    uint32_t size = 1;
    for (uint8_t i = 0; i < fieldCount; ++i) {
        size += fieldSize(fields[i]);
    }
    return size;
}

uint32_t storedSize(std::span<const CMemberRow> family) {
    uint32_t size = 1;
    for (const CMemberRow& row : family) {
        size += row.storedSize();
    }
    return size;
}

CConditionBase::CConditionBase(Actor::CActor* owner, const CMemberRow& row, int32_t type)
    : m_pOwner(owner), m_row(row), m_type(type) {}

// Does nothing when writing. The fields must be read in row order and at their exact widths, since
// the next member starts where this one stops.
void CConditionBase::serialize(TvSerializer& serializer) {
    if (!serializer.isWriting()) {
        serializer.read(m_enableAction);
        for (uint8_t i = 0; i < m_row.fieldCount; ++i) {
            if (m_row.fields[i] == FieldKind::U8) {
                // Read through a byte so that just one byte is consumed, then widened with zeros.
                // The other kinds are read as four raw bytes, which leaves a float as its bit
                // pattern.
                uint8_t value = 0;
                serializer.read(value);
                m_fields[i] = value;
            } else {
                serializer.read(m_fields[i]);
            }
        }
        // Nothing acts on what a short read made up.
        if (!serializer.hasFailed()) {
            act();
        }
    }
}

int32_t CConditionBase::getTurns() const {
    // A row without fields, or whose first field is not an I32, has no turn count and yields 0;
    // starvation, which starts with a float, is such a row. The cast brings back the sign, so a
    // stored negative count is not above 0.
    return m_row.fieldCount != 0 && m_row.fields[0] == FieldKind::I32 ? static_cast<int32_t>(m_fields[0]) : 0;
}

bool CConditionBase::isActive() const {
    switch (m_row.active) {
    case ActiveRule::Always:
        return true;
    case ActiveRule::Never:
        return false;
    case ActiveRule::TurnsAbove0:
        return getTurns() > 0;
    case ActiveRule::ActiveByte:
        return getFieldBits(m_row.activeField) != 0;
    }
    return false;
}

void CConditionBase::act() {
    Actor::CActor* actor = m_pOwner;
    if (actor == nullptr) {
        return;
    }
    switch (m_row.act) {
    case ReadAct::None:
        return;
    case ReadAct::Shell:
        if (getTurns() > 0) {
            actor->getAnimation()->stop();
            // The basic animation stops in any case, the weapon's and shield's only when such an
            // item is equipped.
            if (actor->getEquippedWeaponItem() != nullptr) {
                actor->getWeaponAnimation()->stop();
            }
            if (actor->getEquippedShieldItem() != nullptr) {
                actor->getShieldAnimation()->stop();
            }
            actor->setMotionLock(true);
        }
        return;
    case ReadAct::LollopRedress:
        if (getTurns() > 0) {
            actor->getWeaponAnimation()->clear();
            actor->getShieldAnimation()->clear();
            // The lock is lifted for the re-dress and then put back as found. In the version 4
            // table the sheltered row (13) is read before this one (21), so a lock it has just set
            // survives.
            const bool lock = actor->isMotionLock();
            actor->setMotionLock(false);
            actor->setupAnimation(kLollopDirectory);
            actor->setMotionLock(lock);
        }
        return;
    case ReadAct::TripCheck: {
        const IGameData* data = CGameManager::getInstance()->getGameData();
        const std::shared_ptr<Actor::CActor> player = data != nullptr ? data->getPlayer() : nullptr;
        // The member's own count plays no part here: it is the player's current trip condition
        // that decides. Without game data or a player nothing happens, and the player is never
        // re-dressed by this act.
        if (player == nullptr || !player->isCondition(kTripType) ||
            actor->getActorType() == Actor::CActor::ActorType_Player) {
            return;
        }
        const bool lock = actor->isMotionLock();
        // Copied before setupAnimation, so the motion replayed afterwards is the one the actor had
        // before the re-dress.
        const Actor::CActorMotionBlock motion = actor->getMotionBlock();
        actor->setMotionLock(false);
        actor->setupAnimation(kLollopDirectory);
        actor->playMotion(motion.name.str(), motion.skipIfPlaying != 0, motion.withDirection != 0,
                          motion.loop != 0);
        actor->setMotionLock(lock);
        return;
    }
    }
}

// Each member keeps a reference to its row, so the table behind the span must outlive the
// controller; the static tables below do. The index handed over becomes the member's type.
CConditionController::CConditionController(Actor::CActor* owner, std::span<const CMemberRow> family)
    : m_pOwner(owner) {
    m_members.reserve(family.size());
    for (size_t i = 0; i < family.size(); ++i) {
        m_members.push_back(std::make_shared<CConditionBase>(owner, family[i], static_cast<int32_t>(i)));
    }
}

CConditionController::~CConditionController() = default;

void CConditionController::serialize(TvSerializer& serializer) {
    if (serializer.isWriting()) {
        return; // nothing writes an old block
    }
    serializer.read(m_allAllow);
    for (const std::shared_ptr<CConditionBase>& member : m_members) {
        // Stops at the first failure. Members already read have acted on the actor by then, and
        // that is not undone; the remaining ones keep their initial values.
        if (serializer.hasFailed()) {
            return;
        }
        member->serialize(serializer);
    }
}

} // namespace Fenmoor::LegacyCondition

namespace Fenmoor::LegacyCondition {

namespace {

constexpr FieldKind U8 = FieldKind::U8;
constexpr FieldKind I32 = FieldKind::I32;
constexpr FieldKind F32 = FieldKind::F32;

// A member whose first field is its turn count.
constexpr CMemberRow turns(const char* name, std::array<FieldKind, 4> fields, uint8_t count,
                           ReadAct act = ReadAct::None) {
    // The first field must be I32, or getTurns yields 0 and the member is never active. The 0 for
    // activeField is not consulted under this rule.
    return {name, fields, count, ActiveRule::TurnsAbove0, 0, act};
}

// A member active while one of its byte fields is set.
constexpr CMemberRow flag(const char* name, std::array<FieldKind, 4> fields, uint8_t count,
                          uint8_t activeField) {
    // activeField counts fields from 0 without the enableAction byte, and must name a U8 below
    // count.
    return {name, fields, count, ActiveRule::ActiveByte, activeField, ReadAct::None};
}

// The members every family shares, in factory order: the old forms of the current conditions 0
// to 17. The trip and sheltered members act only from version 3 on.
constexpr CMemberRow kDefault{"CDefaultCondition", {U8}, 1, ActiveRule::Always, 0, ReadAct::None};
// Stores nothing but its enableAction byte, yet the row must stay: it holds type 8 and keeps the
// later members at their offsets.
constexpr CMemberRow kKotatsu{"CKotatsuCondition", {}, 0, ActiveRule::Never, 0, ReadAct::None};
constexpr CMemberRow kStarvation = flag("CStarvationCondition", {F32, F32, I32, U8}, 4, 3);
constexpr CMemberRow kDozing = flag("CDozingCondition", {U8, U8, U8}, 3, 0);
constexpr CMemberRow kStealth = flag("CStealthCondition", {U8}, 1, 0);

// A row's position is both its type number and its place in the block, so inserting, dropping or
// swapping rows misreads what follows. The rows take 94 bytes, 95 with the all-allow byte.
constexpr CMemberRow kVersion1[] = {
    kDefault,
    turns("CConfusionCondition", {I32}, 1),
    turns("CDrunkenCondition", {I32}, 1),
    turns("CQuickCondition", {I32, U8}, 2),
    turns("CSlowCondition", {I32, U8}, 2),
    turns("CBlindCondition", {I32}, 1),
    turns("CTripCondition", {I32}, 1),
    turns("CSleepCondition", {I32}, 1),
    kKotatsu,
    kStarvation,
    turns("CFreezeCondition", {I32}, 1),
    kDozing,
    kStealth,
    turns("CShelteredCondition", {I32}, 1),
    turns("CStrongCondition", {I32, F32}, 2),
    turns("CInvincibleCondition", {I32}, 1),
    turns("CBerserkCondition", {I32}, 1),
    turns("CScapegoatCondition", {I32}, 1),
};

// The version 1 rows with four appended, which add 5 + 5 + 13 + 5 = 28 bytes: 95 becomes 123.
constexpr CMemberRow kVersion2[] = {
    kDefault,
    turns("CConfusionCondition", {I32}, 1),
    turns("CDrunkenCondition", {I32}, 1),
    turns("CQuickCondition", {I32, U8}, 2),
    turns("CSlowCondition", {I32, U8}, 2),
    turns("CBlindCondition", {I32}, 1),
    turns("CTripCondition", {I32}, 1),
    turns("CSleepCondition", {I32}, 1),
    kKotatsu,
    kStarvation,
    turns("CFreezeCondition", {I32}, 1),
    kDozing,
    kStealth,
    turns("CShelteredCondition", {I32}, 1),
    turns("CStrongCondition", {I32, F32}, 2),
    turns("CInvincibleCondition", {I32}, 1),
    turns("CBerserkCondition", {I32}, 1),
    turns("CScapegoatCondition", {I32}, 1),
    turns("CHibernationCondition", {I32}, 1),
    turns("CDebilityCondition", {I32}, 1),
    turns("CFlaccidCondition", {I32, I32, I32}, 3),
    turns("CLollopCondition", {I32}, 1, ReadAct::LollopRedress),
};

// The fields of version 2 plus a two-byte last row, hence 125 bytes. The acts run in row order:
// trip check (6), shell (13), Lollop re-dress (21).
constexpr CMemberRow kVersion4[] = {
    kDefault,
    turns("CConfusionCondition", {I32}, 1),
    turns("CDrunkenCondition", {I32}, 1),
    turns("CQuickCondition", {I32, U8}, 2),
    turns("CSlowCondition", {I32, U8}, 2),
    turns("CBlindCondition", {I32}, 1),
    turns("CTripCondition", {I32}, 1, ReadAct::TripCheck),
    turns("CSleepCondition", {I32}, 1),
    kKotatsu,
    kStarvation,
    turns("CFreezeCondition", {I32}, 1),
    kDozing,
    kStealth,
    turns("CShelteredCondition", {I32}, 1, ReadAct::Shell),
    turns("CStrongCondition", {I32, F32}, 2),
    turns("CInvincibleCondition", {I32}, 1),
    turns("CBerserkCondition", {I32}, 1),
    turns("CScapegoatCondition", {I32}, 1),
    turns("CHibernationCondition", {I32}, 1),
    turns("CDebilityCondition", {I32}, 1),
    turns("CFlaccidCondition", {I32, I32, I32}, 3),
    turns("CLollopCondition", {I32}, 1, ReadAct::LollopRedress),
    flag("CUnhingedCondition", {U8}, 1, 0),
};

} // namespace

} // namespace Fenmoor::LegacyCondition

namespace Fenmoor::Actor::Version1Condition {

// CConditionController is here the final class of this namespace, not the shared base. The
// assertion checks the number of rows only; a changed field list would alter the block size
// without tripping it.
static_assert(std::size(LegacyCondition::kVersion1) == CConditionController::kMemberCount);

std::span<const LegacyCondition::CMemberRow> family() {
    return LegacyCondition::kVersion1;
}

} // namespace Fenmoor::Actor::Version1Condition

namespace Fenmoor::Actor::Version2Condition {

static_assert(std::size(LegacyCondition::kVersion2) == CConditionController::kMemberCount);

// The span views a table with static storage, so it stays valid for members that keep references
// into it.
std::span<const LegacyCondition::CMemberRow> family() {
    return LegacyCondition::kVersion2;
}

} // namespace Fenmoor::Actor::Version2Condition

namespace Fenmoor::Version4::Actor::Condition {

static_assert(std::size(LegacyCondition::kVersion4) == CConditionController::kMemberCount);

std::span<const LegacyCondition::CMemberRow> family() {
    return LegacyCondition::kVersion4;
}

} // namespace Fenmoor::Version4::Actor::Condition
