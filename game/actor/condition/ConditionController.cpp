/*
 * Owns one object per condition type for an actor and passes frame, turn and dungeon events to
 * them in index order. addCondition and removeCondition call begin and end only when the state has
 * to change. At the start of a turn the hooks run and their action flags are folded into
 * m_allEnableAction, which isEnableAction can recompute later; at the end of a turn some owners
 * may lose harmful conditions before the hooks run. Conditions also reach each other through this
 * object, as when the begin of one removes another.
 */
#include "game/actor/condition/ConditionController.h"

#include "engine/serialization/Serializer.h"
#include "engine/system/XorshiftRandomGenerator.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ArmorCondition.h"
#include "game/actor/condition/BadCondition.h"
#include "game/actor/condition/BerserkCondition.h"
#include "game/actor/condition/BindCondition.h"
#include "game/actor/condition/BlindCondition.h"
#include "game/actor/condition/ConfusionCondition.h"
#include "game/actor/condition/DebilityCondition.h"
#include "game/actor/condition/DefaultCondition.h"
#include "game/actor/condition/DozingCondition.h"
#include "game/actor/condition/DreadNaughtCondition.h"
#include "game/actor/condition/DrunkenCondition.h"
#include "game/actor/condition/FlaccidCondition.h"
#include "game/actor/condition/FreezeCondition.h"
#include "game/actor/condition/GoodCondition.h"
#include "game/actor/condition/HeavyDrinkerCondition.h"
#include "game/actor/condition/HibernationCondition.h"
#include "game/actor/condition/HypnoticCondition.h"
#include "game/actor/condition/InvincibleCondition.h"
#include "game/actor/condition/KillingCondition.h"
#include "game/actor/condition/KotatsuCondition.h"
#include "game/actor/condition/LollopCondition.h"
#include "game/actor/condition/MelancholicCondition.h"
#include "game/actor/condition/NeurotoxinCondition.h"
#include "game/actor/condition/QuickCondition.h"
#include "game/actor/condition/ScapegoatCondition.h"
#include "game/actor/condition/ScarletCondition.h"
#include "game/actor/condition/ShelteredCondition.h"
#include "game/actor/condition/SleepCondition.h"
#include "game/actor/condition/SlowCondition.h"
#include "game/actor/condition/StarvationCondition.h"
#include "game/actor/condition/StealthCondition.h"
#include "game/actor/condition/StealthExCondition.h"
#include "game/actor/condition/StrongCondition.h"
#include "game/actor/condition/TabooCondition.h"
#include "game/actor/condition/ThreeCountCondition.h"
#include "game/actor/condition/TripCondition.h"
#include "game/actor/condition/UnhingedCondition.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor::Actor::Condition {

namespace {

// Owners of these categories (boss, half boss) shake off harmful conditions.
constexpr uint32_t kShakeOffCategories = (1u << 9) | (1u << 14);
// The sign whose bearer's conditions run their start-of-turn hook twice.
constexpr uint32_t kDoubleTurnSignID = 165;

// A row's place in the table is its rank, since getName stops at the first active type.
struct DisplayName {
    int32_t type;
    const char16_t* name;
};

// In the order they are tested; types 0, 9, 11, 13 and 27 are never named.
constexpr DisplayName kDisplayNames[] = {
    {1, u"混乱"},    {2, u"泥酔"},
    {3, u"倍速"},    {4, u"鈍速"},
    {5, u"目潰し"},  {6, u"幻覚"},
    {7, u"睡眠"},    {8, u"コタツ"},
    {10, u"金縛り"}, {12, u"光学迷彩"},
    {14, u"怪力"},   {15, u"無敵"},
    {16, u"狂化"},   {17, u"囮"},
    {18, u"冬眠"},   {19, u"衰弱"},
    {20, u"筋弛緩"}, {21, u"ロロップ化"},
    {22, u"動転"},   {23, u"好調"},
    {24, u"不調"},   {25, u"紅潮"},
    {26, u"酒豪"},   {28, u"憂鬱"},
    {29, u"巨大化"}, {30, u"グレムアーマー"},
    {31, u"無意識"}, {32, u"神経毒"},
    {33, u"三歩"},   {34, u"必殺"},
    {35, u"催眠"},   {36, u"影縛り"},
};

} // namespace

CConditionController::CConditionController(CActor* owner) : m_owner(owner) {
    createConditions();
}

CConditionController::~CConditionController() = default;

// Each index must equal the kType of the class stored there. The templated getCondition casts the
// slot at T::kType to T without a check, so a swapped pair would be read as the wrong class, and
// saved data, which holds no type numbers, would load into the wrong conditions.
void CConditionController::createConditions() {
    m_conditions[0] = std::make_shared<CDefaultCondition>(m_owner);
    m_conditions[1] = std::make_shared<CConfusionCondition>(m_owner);
    m_conditions[2] = std::make_shared<CDrunkenCondition>(m_owner);
    m_conditions[3] = std::make_shared<CQuickCondition>(m_owner);
    m_conditions[4] = std::make_shared<CSlowCondition>(m_owner);
    m_conditions[5] = std::make_shared<CBlindCondition>(m_owner);
    m_conditions[6] = std::make_shared<CTripCondition>(m_owner);
    m_conditions[7] = std::make_shared<CSleepCondition>(m_owner);
    m_conditions[8] = std::make_shared<CKotatsuCondition>(m_owner);
    m_conditions[9] = std::make_shared<CStarvationCondition>(m_owner);
    m_conditions[10] = std::make_shared<CFreezeCondition>(m_owner);
    m_conditions[11] = std::make_shared<CDozingCondition>(m_owner);
    m_conditions[12] = std::make_shared<CStealthCondition>(m_owner);
    m_conditions[13] = std::make_shared<CShelteredCondition>(m_owner);
    m_conditions[14] = std::make_shared<CStrongCondition>(m_owner);
    m_conditions[15] = std::make_shared<CInvincibleCondition>(m_owner);
    m_conditions[16] = std::make_shared<CBerserkCondition>(m_owner);
    m_conditions[17] = std::make_shared<CScapegoatCondition>(m_owner);
    m_conditions[18] = std::make_shared<CHibernationCondition>(m_owner);
    m_conditions[19] = std::make_shared<CDebilityCondition>(m_owner);
    m_conditions[20] = std::make_shared<CFlaccidCondition>(m_owner);
    m_conditions[21] = std::make_shared<CLollopCondition>(m_owner);
    m_conditions[22] = std::make_shared<CUnhingedCondition>(m_owner);
    m_conditions[23] = std::make_shared<CGoodCondition>(m_owner);
    m_conditions[24] = std::make_shared<CBadCondition>(m_owner);
    m_conditions[25] = std::make_shared<CScarletCondition>(m_owner);
    m_conditions[26] = std::make_shared<CHeavyDrinkerCondition>(m_owner);
    m_conditions[27] = std::make_shared<CTabooCondition>(m_owner);
    m_conditions[28] = std::make_shared<CMelancholicCondition>(m_owner);
    m_conditions[29] = std::make_shared<CDreadNaughtCondition>(m_owner);
    m_conditions[30] = std::make_shared<CArmorCondition>(m_owner);
    m_conditions[31] = std::make_shared<CStealthExCondition>(m_owner);
    m_conditions[32] = std::make_shared<CNeurotoxinCondition>(m_owner);
    m_conditions[33] = std::make_shared<CThreeCountCondition>(m_owner);
    m_conditions[34] = std::make_shared<CKillingCondition>(m_owner);
    m_conditions[35] = std::make_shared<CHypnoticCondition>(m_owner);
    m_conditions[36] = std::make_shared<CBindCondition>(m_owner);
}

void CConditionController::update(float dt) {
    forEach([dt](CConditionBase& condition) { condition.update(dt); });
}

void CConditionController::draw() {
    forEach([](CConditionBase& condition) { condition.draw(); });
}

void CConditionController::onEnterTurn() {
    m_allEnableAction = 1;
    // That sign on the equipment makes every condition's turn pass twice.
    const bool twice = m_owner != nullptr && m_owner->getSignBySignID(kDoubleTurnSignID, false) != nullptr;
    // With the sign, a count of 5 drops to 3 in one turn, and a count of 1 drops to 0 on the first
    // call and ends on the second. A count of -1 is unaffected by the doubling, because countDown
    // ignores negative values.
    forEach([this, twice](CConditionBase& condition) {
        condition.onEnterTurn();
        if (twice) {
            condition.onEnterTurn();
        }
        // Read after the hooks, so a condition that has just ended through endCount no longer
        // blocks the owner this turn. Inactive conditions are read as well; the flag alone
        // decides.
        if (!condition.isEnableAction()) {
            m_allEnableAction = 0;
        }
    });
}

void CConditionController::onExitTurn() {
    const bool shakesOff =
        m_owner != nullptr && (m_owner->getActorStatus().getCategory() & kShakeOffCategories) != 0;
    Tavrin::Random::ITavrinRandomGenerator* random = CGameManager::getInstance()->getRandomGenerator();
    forEach([&](CConditionBase& condition) {
        // The order of the tests matters: a number is drawn only for an active harmful condition
        // of such an owner, so other conditions do not advance the random sequence. A draw of 37
        // ends the condition and a draw of 80 leaves it.
        if (shakesOff && random != nullptr && condition.isActive() && condition.isBad() &&
            random->getRangeReal(0.0f, 100.0f) <= 50.0f) {
            // Ending comes before the end-of-turn hook, so that hook already finds the condition
            // inactive.
            condition.end();
        }
        condition.onExitTurn();
    });
}

// Overwrites the flag of every condition, active or not, including one that had forbidden acting
// for its own reason. m_allEnableAction keeps its old value until isEnableAction or the next
// onEnterTurn works it out again.
void CConditionController::setEnableAction(bool enable) {
    forEach([enable](CConditionBase& condition) { condition.setEnableAction(enable); });
}

// Types come from callers unchecked, so the range is tested before the cast to an unsigned index:
// -1 and 37 both give null. The pointer is borrowed; the array keeps ownership.
CConditionBase* CConditionController::getCondition(int32_t type) const {
    return type >= 0 && type < kConditionCount ? m_conditions[static_cast<size_t>(type)].get() : nullptr;
}

bool CConditionController::isCondition(int32_t type) const {
    const CConditionBase* condition = getCondition(type);
    return condition != nullptr && condition->isActive();
}

// The turns argument counts only when the condition is inactive: adding type 36 with 8 turns while
// 3 are left answers true and leaves the 3. The state is read again after begin because begin may
// refuse, as the bind condition does for an immune owner, and the answer is then false.
bool CConditionController::addCondition(int32_t type, int32_t turns) {
    CConditionBase* condition = getCondition(type);
    if (condition == nullptr) {
        return false;
    }
    if (!condition->isActive()) {
        condition->begin(turns);
    }
    return condition->isActive();
}

// An inactive condition answers true without its end being run, so callers need not test first.
// The final check asks the condition itself, because end is virtual and the base version does
// nothing.
bool CConditionController::removeCondition(int32_t type) {
    CConditionBase* condition = getCondition(type);
    if (condition == nullptr) {
        return false;
    }
    if (condition->isActive()) {
        condition->end();
    }
    return !condition->isActive();
}

bool CConditionController::isBadCondition(int32_t type) const {
    const CConditionBase* condition = getCondition(type);
    return condition != nullptr && condition->isBad();
}

// With types 3 and 16 both active, the name of type 3 is returned because its row comes first. An
// actor whose only active condition is type 11 gets null, just like one with none.
const char16_t* CConditionController::getName() const {
    for (const DisplayName& entry : kDisplayNames) {
        if (isCondition(entry.type)) {
            return entry.name;
        }
    }
    return nullptr;
}

bool CConditionController::isEnableAction() {
    m_allEnableAction = 1;
    // One forbidding condition settles the answer, so the loop can stop there. The result also
    // stays in m_allEnableAction, where getAllEnableAction reads it without another pass.
    for (const auto& condition : m_conditions) {
        if (condition && !condition->isEnableAction()) {
            m_allEnableAction = 0;
            break;
        }
    }
    return m_allEnableAction != 0;
}

void CConditionController::onArrival() {
    forEach([](CConditionBase& condition) { condition.onArrival(); });
}

void CConditionController::onRoomOut() {
    forEach([](CConditionBase& condition) { condition.onRoomOut(); });
}

void CConditionController::onRoomIn() {
    forEach([](CConditionBase& condition) { condition.onRoomIn(); });
}

void CConditionController::onDamage() {
    forEach([](CConditionBase& condition) { condition.onDamage(); });
}

void CConditionController::onDead() {
    forEach([](CConditionBase& condition) { condition.onDead(); });
}

// Whether a condition survives the new floor is its own choice: the controller ends nothing here,
// and a class that does not override the hook stays as it was.
void CConditionController::onChangeFloor() {
    forEach([](CConditionBase& condition) { condition.onChangeFloor(); });
}

// The layout is purely positional: the controller's byte, then each condition's two flags and own
// fields, with no type number or length between them. Adding a field to one class, or reordering
// the slots, shifts everything after it, so older data would no longer line up. The same calls
// serve both directions, which keeps saving and loading in step.
void CConditionController::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeValue(m_allEnableAction);
    forEach([&serializer](CConditionBase& condition) { condition.serialize(serializer); });
}

} // namespace Fenmoor::Actor::Condition
