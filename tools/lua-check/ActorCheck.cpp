#include "tools/lua-check/ActorCheck.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "engine/system/Text.h"
#include "game/actor/Enemy.h"
#include "game/actor/NonPlayer.h"
#include "game/actor/Player.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/core/script/ScriptSerializerScope.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/TurnController.h"
#include "tools/floor-plan/FloorPlan.h"
#include "tools/floor-plan/PlanMap.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace Fenmoor::LuaCheck {

namespace {

using Actor::CActor;
using Tavrin::PellowLib::TvZimObject;

// The events the dungeon raises on an actor.
constexpr std::array<const char*, 7> kEvents = {"onArrival", "onRoomIn", "onRoomOut",    "onDamage",
                                                "onDead",    "onRemove", "onChangeFloor"};
// The condition effects the conditions play on the condition animation.
constexpr std::array<const char16_t*, 5> kConditionMotions = {u"Confusion", u"Drunken", u"Blind", u"Trip",
                                                              u"Unhinged"};
// The look every other actor takes while the player hallucinates.
constexpr const char16_t* kLollopDirectory = u"Actor/Enemy/LOLP/LOLP01/";
// Abilities the compiled game asks about: 26 and 44 in damage, 52 on the hunger clock.
constexpr std::array<int32_t, 4> kAskedAbilities = {0, 26, 44, 52};

// Actions asked for by the actor's turn hooks are not run here.
class CIdleActionManager final : public Action::CActionManager {
public:
    void pushAction(std::shared_ptr<Action::CAction>) override {}
};

// The player an enemy closes in on: she stands where she is put and takes no turn herself.
class CStandingPlayer final : public CActor {
public:
    CStandingPlayer() {
        setUniqueID(1);
        getActorStatus().setMaxLife(100.0f);
        getActorStatus().setLife(100.0f);
    }
    int32_t getActorType() const override { return ActorType_Player; }
};

// A room of 9 x 5 cells inside walls, on which an enemy meets the player.
const std::vector<std::string> kRoomPlan = {
    "###########", "#ooooooooo#", "#ooooooooo#", "#ooooooooo#", "#ooooooooo#", "#ooooooooo#", "###########",
};
constexpr uint32_t kRoomCellSize = 48;

std::unique_ptr<CActor> makeActor(const std::string& kind) {
    if (kind == "player") {
        return std::make_unique<Actor::CPlayer>();
    }
    if (kind == "non-player") {
        return std::make_unique<Actor::CNonPlayer>();
    }
    if (kind == "enemy") {
        return std::make_unique<Actor::CEnemy>();
    }
    return nullptr;
}

bool hasMotion(const TvZimObject& animation, const std::u16string& name) {
    for (const auto& range : const_cast<TvZimObject&>(animation).getPlayRangeList()) {
        if (range && range->name == name) {
            return true;
        }
    }
    return false;
}

// Collects what the actor's scripts leave undone, with the directory in front.
class CFindings {
public:
    CFindings(std::ostream& err, const std::u16string& directory)
        : m_err(err), m_directory(Tavrin::Utility::narrow(directory)) {}
    void add(const std::string& finding) {
        m_err << "lua-check: " << m_directory << ": " << finding << "\n";
        m_clean = false;
    }
    bool clean() const { return m_clean; }

private:
    std::ostream& m_err;
    std::string m_directory;
    bool m_clean = true;
};

void checkLook(CActor& actor, CFindings& findings, const std::string& when) {
    // The game plays "Walk" with the actor's direction wherever it moves or turns it, and
    // "Sleep" while it sleeps; a missing motion stops the sprite, so the actor vanishes.
    for (int direction = 0; direction < 8; ++direction) {
        const std::u16string walk = u"Walk_" + Tavrin::Utility::widen(std::to_string(direction));
        if (!hasMotion(*actor.getAnimation(), walk)) {
            findings.add("the body has no motion \"" + Tavrin::Utility::narrow(walk) + "\"" + when);
        }
    }
    if (!hasMotion(*actor.getAnimation(), u"Sleep")) {
        findings.add("the body has no motion \"Sleep\"" + when);
    }
    const TvZimObject& condition = *actor.getConditionAnimation();
    if (condition.getTextureCount() == 0) {
        return; // no condition sheet among the data: nothing to cut
    }
    for (const char16_t* name : kConditionMotions) {
        if (!hasMotion(condition, name)) {
            findings.add("the condition animation has no motion \"" + Tavrin::Utility::narrow(name) + "\"" +
                         when);
        }
    }
}

void runFrame(CActor& actor) {
    CGameManager* game = CGameManager::getInstance();
    actor.onUpdate();
    actor.onDraw();
    actor.onTaskDraw();
    Tavrin::Graphics::TvRenderQueue* queue = game->getRenderQueue();
    queue->sort();
    queue->execute();
    queue->clear();
}

void runTurn(CActor& actor, CFindings& findings) {
    CIdleActionManager actions;
    actor.setTurnState(Dungeon::CTurn::TurnState_Entered);
    actor.onEnterTurn(actions);
    if (actor.getTurnState() != Dungeon::CTurn::TurnState_Waiting) {
        actor.onTurn(actions);
        // The player layer ends the player's turns; every other actor's script must.
        if (actor.getActorType() != CActor::ActorType_Player &&
            actor.getTurnState() != Dungeon::CTurn::TurnState_Waiting) {
            findings.add("Actor.onTurn left the turn running: it must end the turn with Actor.endTurn");
        }
    }
    actor.onExitTurn(actions);
}

// An enemy's turns only do something with the player in sight: one turn with her across the
// room (the chase) and one with her beside it (the strike), on a floor of one lit room. What
// the turns ask for is queued, not run.
void runTurnsInSight(CActor& actor, CFindings& findings, const bool& scriptFailed) {
    Tools::FloorPlan::CFloorPlan plan;
    std::string error;
    auto map = std::make_shared<Dungeon::CMap>();
    if (!plan.parse(kRoomPlan, error) || !Tools::FloorPlan::buildMap(plan, kRoomCellSize, *map)) {
        findings.add("lua-check's own floor cannot be built: " + error);
        return;
    }
    CGameManager* game = CGameManager::getInstance();
    auto dungeon = std::make_shared<Dungeon::CDungeon>();
    dungeon->setMap(map);
    dungeon->setTurnController(std::make_shared<Dungeon::CTurnController>());
    dungeon->setActionManager(std::make_shared<CIdleActionManager>());
    game->setDungeon(dungeon);
    const auto player = std::make_shared<CStandingPlayer>();
    dungeon->setPlayer(player.get());
    if (actor.getUniqueID() == 0 || actor.getUniqueID() == player->getUniqueID()) {
        actor.setUniqueID(2);
    }
    dungeon->forcePutCellObject(player.get(), {7, 3});
    for (const Dungeon::CPoint at : {Dungeon::CPoint{2, 3}, Dungeon::CPoint{6, 3}}) {
        if (scriptFailed) {
            break;
        }
        Dungeon::CDungeon::deleteCellObject(&actor);
        dungeon->forcePutCellObject(&actor, at);
        runTurn(actor, findings);
    }
    Dungeon::CDungeon::deleteCellObject(&actor);
    Dungeon::CDungeon::deleteCellObject(player.get());
    dungeon->setPlayer(nullptr);
    game->setDungeon(nullptr);
}

void askMethods(CActor& actor, CFindings& findings) {
    for (int32_t ability : kAskedAbilities) {
        const std::vector<CScriptValue> answer =
            actor.callMethod(u"checkAbility", {CScriptValue(ability)}, 1);
        if (answer.size() != 1 || answer[0].getType() != ScriptValueType::Boolean) {
            findings.add("the method \"checkAbility\" answers " + std::to_string(ability) +
                         " with something other than one boolean");
        }
    }
    actor.callMethod(u"callAbilityScriptOnEnterTurn", {}, 1);
    if (actor.getActorType() == CActor::ActorType_Player) {
        actor.callMethod(u"callSignScriptOnEnterTurn", {}, 1);
        actor.callMethod(u"reloadSignsAndAbilities", {}, 0);
        actor.callMethod(u"command_doActorAttack", {}, 1);
    }
}

void saveAndLoad(CActor& actor, CFindings& findings) {
    Tavrin::Serialization::TvSerializer serializer;
    const CScriptSerializerScope handedOut(serializer);
    serializer.setMode(true);
    actor.callCommand(u"serialize", {&serializer});
    const uint32_t written = serializer.size();
    serializer.setMode(false);
    actor.callCommand(u"deserialize", {&serializer});
    if (serializer.hasFailed() || serializer.getPosition() != written) {
        findings.add("Actor.Command.deserialize reads back other bytes than Actor.Command.serialize wrote (" +
                     std::to_string(written) + " written, " + std::to_string(serializer.getPosition()) +
                     (serializer.hasFailed() ? ", reading past the end" : "") + ")");
    }
}

// Each step runs only while no script error has been reported.
void drive(CActor& actor, const std::u16string& directory, IScriptReaderProvider& provider,
           const bool& scriptFailed, CFindings& findings) {
    if (!actor.setup(directory)) {
        if (!scriptFailed) {
            findings.add("the actor cannot be set up: its setup.lua or actor.lua is missing, or a table was "
                         "refused");
        }
        return;
    }
    if (scriptFailed) {
        return;
    }
    // The floor takes an actor below 1.0 life for dead and removes it at once.
    if (!actor.isAlive()) {
        findings.add("the actor is set up without life: Actor.initialize must give it life of 1 or more");
    }
    checkLook(actor, findings, "");
    if (!scriptFailed) {
        runFrame(actor);
    }
    if (!scriptFailed) {
        runTurn(actor, findings);
    }
    if (!scriptFailed && actor.getActorType() == CActor::ActorType_Enemy) {
        runTurnsInSight(actor, findings, scriptFailed);
    }
    for (const char* event : kEvents) {
        if (!scriptFailed) {
            actor.callEvent(event, nullptr);
        }
    }
    if (!scriptFailed) {
        askMethods(actor, findings);
    }
    if (!scriptFailed) {
        saveAndLoad(actor, findings);
    }
    if (scriptFailed) {
        return;
    }
    // A change of look (a hallucination, a Lollop transformation, their end, a starved actor
    // coming round) builds the sprite from another actor's directory or again from its own;
    // the condition motions stay as they are.
    const size_t conditionMotions = actor.getConditionAnimation()->getPlayRangeList().size();
    std::vector<std::u16string> looks;
    if (provider.hasEntry(kLollopDirectory + std::u16string(u"setup.lua.lcd"))) {
        looks.emplace_back(kLollopDirectory);
    }
    looks.emplace_back();
    for (const std::u16string& look : looks) {
        const std::string when =
            look.empty() ? " after a change of look" : " in the look of " + Tavrin::Utility::narrow(look);
        if (!actor.setupAnimation(look)) {
            if (!scriptFailed) {
                findings.add("the look cannot be built again (setupAnimation)" + when);
            }
            return;
        }
        if (scriptFailed) {
            return;
        }
        checkLook(actor, findings, when);
        if (actor.getConditionAnimation()->getPlayRangeList().size() != conditionMotions) {
            findings.add("the condition animation's motions changed" + when);
        }
        runFrame(actor);
    }
}

} // namespace

bool isActorKind(const std::string& kind) {
    return makeActor(kind) != nullptr;
}

bool checkActor(const std::string& kind, const std::u16string& directory,
                const std::shared_ptr<IScriptReaderProvider>& provider,
                Tavrin::Graphics::ITavrinTextureManager* textureManager, const bool& scriptFailed,
                std::ostream& err) {
    std::unique_ptr<CActor> actor = makeActor(kind);
    if (actor == nullptr) {
        err << "lua-check: unknown actor kind \"" << kind << "\"\n";
        return false;
    }
    CGameManager* game = CGameManager::getInstance();
    if (game->getRenderQueue() == nullptr) {
        game->createRenderQueue();
    }
    // The condition sheet and the other shared textures, as the game loads them at start.
    auto common = std::make_unique<CCommonDataManager>();
    common->load(provider->getStreamReader(), textureManager,
                 std::make_shared<Tavrin::AudioSystem::TvNullAudioDevice>());
    game->setCommonData(std::move(common));

    // The actor's own script controllers read through the game's reader.
    std::shared_ptr<IScriptReaderProvider> previousProvider = setScriptReaderProvider(provider);

    CFindings findings(err, directory);
    drive(*actor, directory, *provider, scriptFailed, findings);
    actor.reset();
    game->setCommonData(nullptr);
    setScriptReaderProvider(previousProvider);
    return findings.clean() && !scriptFailed;
}

} // namespace Fenmoor::LuaCheck
