/*
 * Runs an actor by pairing compiled state with optional callbacks in the actor's own script. setup
 * comes first: it prepares the animations through a short-lived script state, then keeps a second
 * state that callActor uses for later callbacks; without that state they return nothing. Each
 * frame, onUpdate fixes the screen position from which onDraw queues the sprites. Each turn,
 * onEnterTurn decides whether the script may act and leaves the answer in m_enteredTurn for
 * onExitTurn. Names, motions and growth read the same status block that the turn steps rebuild.
 */
#include "game/actor/Actor.h"

#include "engine/graphics/RenderQueue.h"
#include "engine/sprite/ZimObject.h"
#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "game/actor/condition/DefaultCondition.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapCell.h"
#include "game/item/Item.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Fenmoor::Actor {

using Dungeon::CPoint;
using Tavrin::PellowLib::TvZimObject;

namespace {

// Condition types the displayed name depends on.
constexpr int32_t kConditionBlind = 5;
constexpr int32_t kConditionTrip = 6;
constexpr int32_t kConditionStealth = 12;
constexpr int32_t kConditionScapegoat = 17;
// Read by onDraw, not by getName: while it is active, the weapon, shield and hand are not drawn.
constexpr int32_t kConditionLollop = 21;
// Hides the name outright, whereas plain stealth gives way to a player whose see-stealth bit is
// set.
constexpr int32_t kConditionStealthEx = 31;
// Bit of the player's stability state that lets it see actors in stealth.
constexpr uint32_t kSeeStealthBit = 0x1;
// Half the height of an actor's cell picture, by which the feet sit below the drawing origin.
constexpr float kSpriteHeight = 128.0f;

// isThrough prints this for a step of more than one cell on an axis and then carries on, so it
// reports without refusing.
const char16_t* kTooFarMessage = u"1Cell以上の移動チェックはできません";

std::u16string decimal(int32_t value) {
    return Tavrin::Utility::widen(std::to_string(value));
}

// The value lowered to the limit when the limit is set (greater than 0) and below it.
float capped(float value, float limit) {
    // A limit of 0 or less means no limit: 120 against a limit of 100 gives 100, against 0 it
    // stays 120.
    return limit > 0.0f && limit < value ? limit : value;
}

// Must hold before a point is given to getCell; the (-1, -1) used for an actor without a cell
// fails here.
bool onMap(const Dungeon::CMap& map, CPoint point) {
    return point.x >= 0 && point.y >= 0 && point.x < map.getWidth() && point.y < map.getHeight();
}

// Returned by value, so the caller's copy keeps the dungeon alive during its check. It may be
// null.
std::shared_ptr<Dungeon::CDungeon> currentDungeon() {
    return CGameManager::getInstance()->getDungeon();
}

} // namespace

// Makes four registrations: the actor and its conditions as listeners of its own event holder, and
// the actor and its origin parameters as live objects. The destructor must undo each one, or a
// pointer to a dead object stays behind.
CActor::CActor()
    : m_conditions(this), m_conditionAnimation(std::make_shared<TvZimObject>()),
      m_weaponAnimation(std::make_shared<TvZimObject>()), m_shieldAnimation(std::make_shared<TvZimObject>()),
      m_handAnimation(std::make_shared<TvZimObject>()) {
    setDrawPriorityOffset(kActorDrawPriority);
    // Without game data (tools and tests that build actors alone) the actor has ID 0.
    if (IGameData* data = CGameManager::getInstance()->getGameData()) {
        m_uniqueID = data->createUniqueID();
    }
    m_eventHolder.addListener(this);
    m_eventHolder.addListener(&m_conditions);
    Tavrin::System::TvLiveObjects<CActor>::add(this);
    Tavrin::System::TvLiveObjects<COriginParam>::add(&m_originParam);
}

// The body runs before the members are destroyed, so the pointers to m_originParam and
// m_conditions are withdrawn while both still exist.
CActor::~CActor() {
    Tavrin::System::TvLiveObjects<CActor>::remove(this);
    Tavrin::System::TvLiveObjects<COriginParam>::remove(&m_originParam);
    m_eventHolder.removeListener(this);
    m_eventHolder.removeListener(&m_conditions);
}

// --- set-up ---

bool CActor::setup(const std::u16string& directory) {
    // Cleared before either script runs, so that an offset set by one of them is kept.
    setDrawOffset({0.0f, 0.0f});
    // The texture is optional: without common data or without the texture, the set-up goes on.
    if (CCommonDataManager* common = CGameManager::getInstance()->getCommonData()) {
        const Tavrin::Graphics::TvTexturePtr texture = common->getTexture(kConditionTextureIndex);
        if (texture.get() != nullptr) {
            m_conditionAnimation->addTexture(texture.get(), u"");
        }
    }

    {
        // This state lives only within the block, so globals the set-up script defines are not
        // seen by actor.lua.
        CScriptController animationPass;
        if (!animationPass.load(directory + u"setup.lua", kSetupChunkCapacity)) {
            return false;
        }
        // The commands go in before the chunk runs, so that its top-level statements can already
        // use them.
        if (!animationPass.addCommands(ScriptContext::ActorSetup)) {
            return false;
        }
        // A chunk that fails to run has been reported and its state closed.
        if (!animationPass.run()) {
            return false;
        }
        // setActor hands over the actor before setup is called, so setup can rely on having it. A
        // script may leave out either function.
        animationPass.callIfDefined({"setActor"}, 0, {CScriptValue(static_cast<void*>(this))});
        animationPass.callIfDefined({"setup"}, 0, {});
        animationPass.terminate();
    }

    m_scriptController = std::make_shared<CScriptController>();
    // The flag counts as it stands now, after the set-up script has run: 0x80000 with the script
    // task, 0x40000 without. Enabling the task later does not change the capacity of a chunk
    // already loaded.
    const uint32_t capacity = m_scriptTaskEnabled ? kActorTaskChunkCapacity : kActorChunkCapacity;
    if (!m_scriptController->load(directory + u"actor.lua", capacity)) {
        return false;
    }
    if (!m_scriptController->addCommands(ScriptContext::ActorScript)) {
        return false;
    }
    if (!m_scriptController->run()) {
        return false;
    }
    callActor({"Actor", "initialize"}, 0, {CScriptValue(static_cast<void*>(this))});
    // Reached only when every step has succeeded; a setup that returns false leaves the flag and
    // the directory as they were.
    m_setup = true;
    m_actorDirectory = directory;
    return true;
}

// --- frame ---

void CActor::onUpdate() {
    CCellObject::onUpdate();
    // The animation speed scales the step for the script, the conditions and the four extra
    // animations alike: at speed 2 they advance twice as far per frame.
    const float dt = CGameManager::getInstance()->getFrameStep() * getAnimationSpeed();
    const Dungeon::CDrawPosition cell = getDrawPosition();
    // Rounded down to whole pixels: a cell position of (100.5, 200) with no offset gives (84,
    // 150).
    m_screenPosition.x = std::floor(cell.x - 16.0f + m_drawOffset.x);
    m_screenPosition.y = std::floor(cell.y - 50.0f + m_drawOffset.y);
    if (m_scriptTaskEnabled) {
        callActor({"Actor", "onUpdate"}, 0, {CScriptValue(dt)});
    }
    m_conditions.update(dt);
    m_conditionAnimation->update(dt);
    m_weaponAnimation->update(dt);
    m_shieldAnimation->update(dt);
    m_handAnimation->update(dt);
}

void CActor::onDraw() {
    if (!m_status.isVisible()) {
        return;
    }
    // Each row adds 32, so an actor on row 10 with no offset of its own gets 8,500,000 + 320 =
    // 8,500,320. An actor without a cell counts as row 0.
    const int32_t row = getCell() != nullptr ? getCell()->getPoint().y : 0;
    // Both offsets come from scripts; the sum wraps as the queue's priority does.
    const auto priority = static_cast<int32_t>(static_cast<uint32_t>(getDrawPriorityOffset()) +
                                               static_cast<uint32_t>(m_actorDrawPriorityOffset) +
                                               static_cast<uint32_t>(32 * row));
    const float scale = m_status.getScale();
    drawSprite(getAnimation(), priority, m_screenPosition, scale);
    // The equipment is drawn at whatever scale its steps already have, so it is shown only while
    // the body has exactly the default scale and would otherwise not fit it.
    if (scale == kDefaultDrawScale && !isCondition(kConditionLollop)) {
        drawSprite(m_weaponAnimation, priority, m_screenPosition, std::nullopt);
        drawSprite(m_shieldAnimation, priority, m_screenPosition, std::nullopt);
        const int32_t direction = m_status.getDirection();
        // Directions count clockwise from north, so 2 to 5 are east, south-east, south and
        // south-west. The hand's priority is 4 below the body's, which still keeps it within the
        // 32 that separate two rows.
        if (getEquippedWeaponItem() != nullptr && direction >= 2 && direction <= 5 &&
            m_handAnimation->isBuilt()) {
            drawSprite(m_handAnimation, priority - 4, m_screenPosition, std::nullopt);
        }
    }
    m_conditions.draw();
    // The overlay's priority takes no row and no actor offset, unlike the body's.
    drawSprite(m_conditionAnimation, kConditionDrawPriority, m_screenPosition, scale);
    if (m_scriptTaskEnabled) {
        callActor({"Actor", "onDraw"}, 0, {});
    }
}

void CActor::onTaskDraw() {
    if (m_scriptTaskEnabled) {
        callActor({"Actor", "onTaskDraw"}, 0, {});
    }
}

bool CActor::drawSprite(const std::shared_ptr<TvZimObject>& animation, int32_t priority,
                        const CScreenPosition& position, std::optional<float> scale) {
    if (!animation || animation->isStop()) {
        return false;
    }
    CGameManager* game = CGameManager::getInstance();
    Tavrin::Graphics::TvRenderQueue* queue = game->getRenderQueue();
    if (queue == nullptr) {
        return false;
    }
    float scaleY = kDefaultDrawScale;
    int32_t stepPriority = 0;
    auto& steps = animation->getAnimationList();
    const uint32_t current = animation->getCurrentIndex();
    // The current index may lie past the list or on an empty entry; the step then adds no priority
    // and takes no scale.
    if (current < steps.size() && steps[current]) {
        stepPriority = steps[current]->priority;
        if (scale) {
            // The scale is stored in the step itself, not in the queued call, so it stays there
            // after this frame.
            steps[current]->setDrawScale(*scale, *scale);
        }
    }
    if (scale) {
        scaleY = *scale;
    }
    const float x = position.x;
    // Moves a scaled picture so that the feet stay put. The default 1.2 gives no shift; 0.6 gives
    // (0.6 - 0.3) * 128 = 38.4 downwards, and 2.4 gives 76.8 upwards.
    const float y = position.y + (kDefaultDrawScale * 0.5f - 0.5f * scaleY) * kSpriteHeight;
    // Added in 64 bits because two large priorities could overflow a signed 32-bit sum; the cast
    // then wraps it.
    const auto at = static_cast<uint32_t>(static_cast<int64_t>(priority) + stepPriority);
    // The queue keeps this call for later, so it holds its own share of the animation and copies
    // of the coordinates.
    queue->addRenderQueue(
        at, [animation, renderer = game->getRenderer(), x, y] { animation->draw(renderer, x, y); });
    return true;
}

// --- turns ---

void CActor::onTurn(Action::CActionManager&) {
    callActor({"Actor", "onTurn"}, 0, {});
}

void CActor::onEnterTurn(Action::CActionManager&) {
    // Taken before any script or condition runs, so the location stored at the end is where the
    // turn began, even if the actor is moved meanwhile. (-1, -1) means it had no cell.
    const CPoint at = getCell() != nullptr ? getCell()->getPoint() : CPoint{-1, -1};
    // Equipment, signs and abilities rebuild the rates and extensions for this turn only.
    m_status.resetRatesAndExtensions();
    // The reset above has to come before these calls, or it would wipe out what they add. Signs
    // are asked for the player only, abilities for every actor type.
    if (getActorType() == ActorType_Player) {
        callMethod(u"callSignScriptOnEnterTurn", {}, 1);
    }
    callMethod(u"callAbilityScriptOnEnterTurn", {}, 1);
    m_conditions.onEnterTurn();
    // Tested after the conditions have entered the turn, since they or the scripts may have just
    // forbidden acting or set the state to waiting.
    if (m_conditions.getAllEnableAction() && getTurnState() != TurnState_Waiting) {
        callActor({"Actor", "onEnterTurn"}, 0, {});
        m_enteredTurn = true;
    } else {
        // A condition forbids acting: the turn passes without the script.
        setTurnState(TurnState_Waiting);
        m_enteredTurn = false;
    }
    m_status.setPrevTurnLocation(at.x, at.y);
}

void CActor::onExitTurn(Action::CActionManager&) {
    m_conditions.onExitTurn();
    // The script hears the end only of a turn whose start it was told of; the conditions hear both
    // in either case.
    if (m_enteredTurn) {
        callActor({"Actor", "onExitTurn"}, 0, {});
    }
}

// --- script entry points ---

CScriptResults CActor::callActor(std::initializer_list<std::string_view> path, int32_t resultCount,
                                 std::span<const CScriptValue> arguments) const {
    // The actor's callbacks are optional: a script that leaves one out is simply not called.
    if (!m_scriptController || !m_scriptController->hasState()) {
        // No script state looks the same to callers as a callback without results; doValidation,
        // for one, turns both into false.
        return {};
    }
    return m_scriptController->callIfDefined(path, resultCount, arguments);
}

void CActor::callCommand(const std::u16string& name, std::initializer_list<void*> arguments) {
    const std::string command = Tavrin::Utility::narrow(name);
    // Commands take an object or two; only a longer list goes to the heap.
    constexpr size_t kInline = 4;
    if (arguments.size() > kInline) {
        const std::vector<CScriptValue> values(arguments.begin(), arguments.end());
        callActor({"Actor", "Command", command}, 0, values);
        return;
    }
    // Only the first arguments.size() entries are passed on: two pointers fill entries 0 and 1,
    // and the span ends there, so the script does not receive the unused ones.
    std::array<CScriptValue, kInline> values;
    std::copy(arguments.begin(), arguments.end(), values.begin());
    callActor({"Actor", "Command", command}, 0,
              std::span<const CScriptValue>(values.data(), arguments.size()));
}

void CActor::callEvent(const std::string& eventName, void* argument) {
    // Listeners come before the script, and the actor itself is among them. A name not in this
    // chain reaches no listener but is still passed to the script.
    if (eventName == "onArrival") {
        m_eventHolder.onArrival();
    } else if (eventName == "onRoomIn") {
        m_eventHolder.onRoomIn();
    } else if (eventName == "onRoomOut") {
        m_eventHolder.onRoomOut();
    } else if (eventName == "onDamage") {
        m_eventHolder.onDamage();
    } else if (eventName == "onDead") {
        m_eventHolder.onDead();
    } else if (eventName == "onRemove") {
        m_eventHolder.onRemove();
    } else if (eventName == "onChangeFloor") {
        m_eventHolder.onChangeFloor();
    }
    // The span below points at this local, which therefore has to outlive the call. A null
    // argument is passed as no argument, not as nil.
    const CScriptValue value(argument);
    callActor({"Actor", "Event", eventName}, 0,
              argument != nullptr ? std::span<const CScriptValue>(&value, 1)
                                  : std::span<const CScriptValue>());
}

std::vector<CScriptValue> CActor::callMethod(const std::u16string& name,
                                             const std::vector<CScriptValue>& arguments, int32_t count) {
    std::vector<CScriptValue> values;
    values.reserve(arguments.size() + 1);
    values.emplace_back(name);
    values.insert(values.end(), arguments.begin(), arguments.end());
    const CScriptResults results = callActor({"Actor", "Methods", "call"}, count, values);
    // The controller hands the results back last first.
    std::vector<CScriptValue> inOrder;
    inOrder.reserve(results.size());
    // Walks backwards to restore the script's order. Dropping nil closes the gap: a script
    // returning a, nil, c yields two values, a and c, so a position in the result need not match
    // the position in the script.
    for (size_t i = results.size(); i > 0; --i) {
        if (!results[i - 1].isNil()) {
            inOrder.push_back(results[i - 1]);
        }
    }
    return inOrder;
}

bool CActor::doValidation(const std::u16string& name, const std::vector<CScriptValue>& arguments) {
    std::vector<CScriptValue> values;
    values.reserve(arguments.size() + 1);
    values.emplace_back(name);
    values.insert(values.end(), arguments.begin(), arguments.end());
    const CScriptResults results = callActor({"Actor", "Validation", "call"}, 1, values);
    return !results.empty() && results[0].getBoolean();
}

// --- presentation ---

std::u16string CActor::getName(bool raw, bool colored) const {
    std::u16string text = getName();
    if (!raw) {
        IGameData* data = CGameManager::getInstance()->getGameData();
        const std::shared_ptr<CActor> player = data ? data->getPlayer() : nullptr;
        // The player's own blindness or trip changes how others are named, never the player
        // itself.
        const bool others = player != nullptr && player.get() != this;
        const bool blind = others && player->isCondition(kConditionBlind);
        const bool tripped = others && player->isCondition(kConditionTrip);
        // Hiding needs a living player to be deceived: with no player, or one whose life is below
        // 1, the real name shows. The see-stealth bit helps only against plain stealth, not
        // against blindness or the stronger kind.
        const bool hidden = getActorType() != ActorType_Player && player != nullptr &&
                            player->getActorStatus().getLife() >= 1.0f &&
                            (blind || isCondition(kConditionStealthEx) ||
                             (isCondition(kConditionStealth) &&
                              (player->getActorStatus().getStabilityState() & kSeeStealthBit) == 0));
        // The first match wins, so a hidden actor gives away neither its disguise nor its grade.
        if (hidden) {
            text = kHiddenName;
        } else if (tripped) {
            text = kHallucinationName;
        } else if (isCondition(kConditionScapegoat)) {
            text = data ? data->getImitatorName() : std::u16string();
        } else if (m_status.getGrade() > 1) {
            // Grade 3 appends a 3 to the name; grade 1 leaves it bare.
            text += decimal(m_status.getGrade());
        }
    }
    if (!colored) {
        return text;
    }
    return u"<" + decimal(getActorType()) + u":COLOR>" + text + u"</COLOR>";
}

void CActor::applyMotion(TvZimObject& animation, const std::u16string& name, bool loop) {
    if (animation.getAnimationList().size() == 0) {
        return;
    }
    if (animation.applyPlayRangeDataFromName(name)) {
        animation.setLoopPlay(loop);
        animation.play();
    } else {
        // drawSprite skips a stopped animation, so equipment lacking this motion disappears
        // instead of showing the previous one.
        animation.stop();
    }
}

void CActor::playMotion(const std::u16string& name, bool skipIfPlaying, bool withDirection, bool loop) {
    if (m_immovable || m_motionLock) {
        return;
    }
    // With direction 4, the name walk becomes walk_4.
    const std::u16string motion = withDirection ? name + u"_" + decimal(m_status.getDirection()) : name;
    // Only the body is asked; the weapon, shield and hand are taken to be in step with it.
    if (skipIfPlaying && getAnimation()->isPlayingFromPlayRangeName(motion)) {
        return;
    }
    applyMotion(*getAnimation(), motion, loop);
    applyMotion(*m_weaponAnimation, motion, loop);
    applyMotion(*m_shieldAnimation, motion, loop);
    applyMotion(*m_handAnimation, motion, loop);
    // The stored copy is cut to its field; the motion played above kept the whole name.
    m_motion.name.assign(name);
    // The block keeps the name without its direction suffix, so a replay can form the suffix from
    // the direction held by then. A call that returned early leaves the block untouched.
    m_motion.skipIfPlaying = skipIfPlaying ? 1 : 0;
    m_motion.withDirection = withDirection ? 1 : 0;
    m_motion.loop = loop ? 1 : 0;
}

// --- movement checks and talk ---

bool CActor::isMovable(CPoint to, std::optional<CPoint> from) const {
    const auto dungeon = currentDungeon();
    return dungeon != nullptr && dungeon->checkMove(getMovableCellTable(), to, from.value_or(CPoint{-1, -1}));
}

bool CActor::isThrough(CPoint to) const {
    return isThrough(to, getCell() != nullptr ? getCell()->getPoint() : CPoint{-1, -1});
}

bool CActor::isThrough(CPoint to, CPoint from) const {
    // Widened to 64 bits first, since the difference of two far-apart coordinates could overflow
    // 32 bits.
    if (std::abs(static_cast<int64_t>(to.x) - from.x) > 1) {
        Tavrin::Utility::debugPrint(kTooFarMessage);
    }
    if (std::abs(static_cast<int64_t>(to.y) - from.y) > 1) {
        Tavrin::Utility::debugPrint(kTooFarMessage);
    }
    const auto dungeon = currentDungeon();
    const Dungeon::CMap* map = dungeon != nullptr ? dungeon->getMap().get() : nullptr;
    if (map == nullptr) {
        return false;
    }
    const auto passes = [&](CPoint point) {
        // Comes before getCell, because the side cells of a diagonal step may lie off the map even
        // when the target does not.
        if (!onMap(*map, point)) {
            return false;
        }
        const uint32_t type = map->getCell(point)->getCellType();
        return type < kMovableCellTypeCount && (getMovableCellType(type) & kMovableThroughBit) != 0;
    };
    if (!passes(to)) {
        return false;
    }
    // A straight step depends on the target alone; the type of the starting cell is not looked at.
    if (to.x == from.x || to.y == from.y) {
        return true;
    }
    // A diagonal pass needs both side cells open: a wall corner blocks it.
    const int32_t dx = to.x > from.x ? 1 : -1;
    // From (3, 3) to (4, 2), dx is 1 and dy is -1, so (4, 3) and (3, 2) must both be open. A
    // diagonal from (-1, -1) fails, as its side cells are off the map.
    const int32_t dy = to.y > from.y ? 1 : -1;
    return passes({from.x + dx, from.y}) && passes({from.x, from.y + dy});
}

void CActor::talk(Dungeon::CCellObject* target) {
    if (target == nullptr) {
        return;
    }
    // The talk is only requested here, not run. The object type must be checked before each
    // static_cast; objects of other types are ignored.
    IActionRequests& requests = CGameManager::getInstance()->getActionRequests();
    if (target->getCellObjectType() == Dungeon::CellObjectType_Actor) {
        auto* actor = static_cast<CActor*>(target);
        requests.pushScripting(actor->getActionEventScriptFileName(), actor, nullptr);
    } else if (target->getCellObjectType() == Dungeon::CellObjectType_Landform) {
        auto* landform = static_cast<Dungeon::CLandform*>(target);
        requests.pushScripting(landform->getActionEventScriptFileName(), nullptr, landform);
    }
}

// --- turn events ---

void CActor::addTurnEvent(const std::u16string& script, int32_t delay, CActor* target) {
    // The turn event functions use the returned condition directly, so the controller has to hold
    // a default condition.
    m_conditions.getCondition<Condition::CDefaultCondition>()->addTurnEvent(script, delay, target);
}

bool CActor::removeTurnEvent(const std::u16string& script, CActor* target) {
    return m_conditions.getCondition<Condition::CDefaultCondition>()->removeTurnEvent(script, target);
}

void CActor::resetTurnEvent() {
    m_conditions.getCondition<Condition::CDefaultCondition>()->resetTurnEvent();
}

// --- growth ---

void CActor::setLifeOffset(float value) {
    // Cut by the limit in force now. Setting a limit later does not cut an offset already stored,
    // so limits belong before offsets.
    m_lifeOffset = capped(value, m_lifeLimit);
}
void CActor::setAttackOffset(float value) {
    m_attackOffset = capped(value, m_attackLimit);
}
void CActor::setDefenseOffset(float value) {
    m_defenseOffset = capped(value, m_defenseLimit);
}
void CActor::setExpOffset(int32_t value) {
    // As in capped, a limit below 1 means there is none.
    m_expOffset = m_expLimit >= 1 && m_expLimit < value ? m_expLimit : value;
}

void CActor::gradeUp(int32_t grade) {
    const int32_t current = m_status.getGrade();
    if (current > 0) {
        // May be negative: going from grade 5 to 3 with a life offset of 10 takes 20 away. The
        // limits bound the results from above only.
        const int32_t d = grade - current;
        const auto steps = static_cast<float>(d);
        // With 50 maximum life, an offset of 10 and a limit of 65, going from grade 2 to 4 gives
        // 50 + 20 = 70, cut to 65.
        const float maxLife = capped(m_status.getMaxLife() + steps * m_lifeOffset, m_lifeLimit);
        const float life = capped(m_status.getLife() + steps * m_lifeOffset, m_lifeLimit);
        const float baseAttack = capped(m_status.getBaseAttack() + steps * m_attackOffset, m_attackLimit);
        const float attack = capped(m_status.getAttack() + steps * m_attackOffset, m_attackLimit);
        const float baseDefense = capped(m_status.getBaseDefense() + steps * m_defenseOffset, m_defenseLimit);
        const float defense = capped(m_status.getDefense() + steps * m_defenseOffset, m_defenseLimit);
        // In 64 bits, so that a script's huge offset saturates in the setter instead of wrapping.
        int64_t exp = static_cast<int64_t>(m_status.getEXP()) + static_cast<int64_t>(d) * m_expOffset;
        if (m_expLimit >= 1 && m_expLimit < exp) {
            exp = m_expLimit;
        }
        // Needed when no limit applies: 1,000 plus 3 grades of 1,000,000,000 is 3,000,001,000,
        // which becomes 2,147,483,647 before the cast.
        exp = std::clamp<int64_t>(exp, INT32_MIN, INT32_MAX);
        // The new values were all worked out from the old status before this first setter, so no
        // setter can influence another's input.
        m_status.setMaxLife(maxLife);
        m_status.setLife(life);
        m_status.setBaseAttack(baseAttack);
        m_status.setAttack(attack);
        m_status.setBaseDefense(baseDefense);
        m_status.setDefense(defense);
        m_status.setEXP(static_cast<int32_t>(exp));
    }
    // Stored last, because the difference above needs the old grade. An actor of grade 0 comes
    // straight here with its values unchanged.
    m_status.setGrade(grade);
}

// --- dungeon events ---

void CActor::onChangeFloor() {
    // This also clears the see-stealth bit, so a player who could make out stealthy actors loses
    // that on a new floor.
    m_status.setStabilityState(0);
    setVisible(true);
}

} // namespace Fenmoor::Actor
