/*
 * Carries out an enemy's level change in two stages. Loading checks the request, builds a
 * replacement actor when the enemy has no grades, and loads the effect script; starting then
 * either regrades the enemy in place or swaps the replacement in, writes the log lines and starts
 * the effect. From there the effect decides how long the action stays active. The m_valid flag
 * links the stages: once a check clears it, the later calls do nothing but end the action. The
 * enemy is held as a raw pointer, so its liveness is checked again at each stage.
 */
#include "game/dungeon/EnemyLevelUPAction.h"

#include "engine/audio/AudioSource.h"
#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/actor/Enemy.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FrameSection.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/ScriptingAction.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"

#include <vector>

namespace Fenmoor::Action {

namespace {

// The script slots a new form takes over from the old one.
constexpr uint32_t kCarriedFlagSlots = 4;

bool isSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// The text is dropped when there is no dungeon or it has no message manager.
void log(const std::u16string& text) {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    if (dungeon && dungeon->getMessageManager()) {
        dungeon->getMessageManager()->addMessage(Dungeon::CMessageManager::kKindLine, text);
    }
}

std::u16string colored(const std::u16string& name) {
    return u"<0:COLOR>" + name + u"</COLOR>";
}

// Whether the new form may stand where the old one stands once it has left: no other actor
// there and a landform there lets actors stay.
bool canTakeOver(const Dungeon::CMapCell* cell, const Actor::CActor* old) {
    if (cell == nullptr) {
        return false;
    }
    for (uint32_t slot = 0; slot < cell->getObjectCount(); ++slot) {
        const Dungeon::CCellObject* object = cell->getObject(slot);
        // The old form still stands in the cell while this is tested, so it must not count as an
        // obstacle.
        if (object == nullptr || object == old) {
            continue;
        }
        if (object->getCellObjectType() == Dungeon::CellObjectType_Actor) {
            return false;
        }
        if (object->getCellObjectType() == Dungeon::CellObjectType_Landform &&
            static_cast<const Dungeon::CLandform*>(object)->getStatus().actorStayable == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

CEnemyLevelUPAction::CEnemyLevelUPAction(Actor::CActor* enemy, int32_t newLevel, bool firstTurn)
    : m_enemy(enemy), m_newLevel(newLevel), m_firstTurn(firstTurn) {
    // Liveness is tested first, as the pointer may only be followed for a live actor. The three
    // flags below build on this result: grade 2 with a new level of 5 sets m_goingUp, and equal
    // values set neither direction.
    m_valid = isEnemyLive() && enemy->isAlive();
    const int32_t grade = m_valid ? enemy->getActorStatus().getGrade() : 0;
    m_goingUp = m_valid && grade < newLevel;
    m_goingDown = m_valid && grade > newLevel;
}

CEnemyLevelUPAction::~CEnemyLevelUPAction() = default;

// Looks the pointer up among the live actors without following it, which works even after the
// enemy was destroyed.
bool CEnemyLevelUPAction::isEnemyLive() const {
    return Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(m_enemy);
}

bool CEnemyLevelUPAction::isObsolete() const {
    return !isEnemyLive() || m_enemy->isRemoved();
}

// Walks backwards over the path: trailing separators, the enemy's own folder, the separators
// before it, then the family name. "Actor/Enemy/Abc/Abc01/" with level 12 gives "Abc" and so
// "Actor/Enemy/Abc/Abc12/". Only the last two digits of the level are used, and level 3 is written
// as "03".
std::u16string CEnemyLevelUPAction::familyDirectory(const std::u16string& directory, int32_t level) {
    size_t end = directory.size();
    while (end > 0 && isSeparator(directory[end - 1])) {
        --end;
    }
    while (end > 0 && !isSeparator(directory[end - 1])) {
        --end; // the enemy's own folder
    }
    while (end > 0 && isSeparator(directory[end - 1])) {
        --end;
    }
    size_t begin = end;
    while (begin > 0 && !isSeparator(directory[begin - 1])) {
        --begin;
    }
    const std::u16string family = directory.substr(begin, end - begin);
    const char16_t digits[] = {static_cast<char16_t>(u'0' + (level / 10) % 10),
                               static_cast<char16_t>(u'0' + level % 10), u'\0'};
    return u"Actor/Enemy/" + family + u"/" + family + digits + u"/";
}

void CEnemyLevelUPAction::load() {
    if (!m_valid || !isEnemyLive()) {
        m_valid = false;
        return;
    }
    // The upper limit keeps the level within the two digits that familyDirectory writes.
    if (m_newLevel < 0 || m_newLevel > kMaxLevel) {
        m_valid = false;
        return;
    }
    // A grade above 0 marks an enemy that changes in place, so no new form is made for it. Level 0
    // is refused because a grade of 0 would make it count as an enemy without grades.
    if (m_enemy->getActorStatus().getGrade() > 0) {
        if (m_newLevel < 1) {
            m_valid = false;
            return;
        }
    } else {
        const std::u16string directory = familyDirectory(m_enemy->getDataDirectory(), m_newLevel);
        const std::shared_ptr<IScriptReaderProvider> archives = getScriptReaderProvider();
        if (!archives || !archives->hasEntry(directory + u"setup.lua.lcd") ||
            m_enemy->getActorStatus().getLevel() == m_newLevel) {
            m_valid = false;
            return;
        }
        std::shared_ptr<Actor::CActor> form;
        // Only the construction runs in the frame section; setup reads the form's data outside it.
        // The form reaches m_newForm only after both succeed.
        if (!Dungeon::runInFrameSection([&] { form = std::make_shared<Actor::CEnemy>(); }) ||
            !form->setup(directory)) {
            m_valid = false;
            return;
        }
        m_newForm = form;
    }
    m_effect = std::make_shared<CScriptingAction>(kEffectScript, m_enemy);
    m_effect->load();
}

void CEnemyLevelUPAction::startAction() {
    // The enemy may have died or been destroyed between loading and starting.
    if (!m_valid || !isEnemyLive() || !m_enemy->isAlive()) {
        m_valid = false;
        setActive(false);
        return;
    }
    CGameManager* game = CGameManager::getInstance();
    // The change sounds before anything else happens, also when the new form then cannot take
    // the old one's cell.
    if (CCommonDataManager* common = game->getCommonData()) {
        if (Tavrin::AudioSystem::ITavrinAudioSource* sound = common->getSystemSE(kLevelChangeSE)) {
            sound->playNew();
        }
    }
    // Name and level are read before the change, since gradeUp alters this same actor and replace
    // takes it off the floor.
    const std::u16string oldName = m_enemy->getName(false, false);
    const int32_t oldLevel = m_enemy->getActorStatus().getLevel();
    bool up = false;
    bool down = false;
    std::u16string newName;
    if (!m_newForm) {
        m_enemy->gradeUp(m_newLevel);
        newName = m_enemy->getName(false, false);
        m_enemy->onArrival();
        m_enemy->setSkip(!m_firstTurn);
        up = m_goingUp;
        down = m_goingDown;
    } else {
        if (!replace()) {
            m_valid = false;
            setActive(false);
            return;
        }
        newName = m_newForm->getName(false, false);
        const int32_t newLevel = m_newForm->getActorStatus().getLevel();
        // The levels of the two actors decide here, not m_goingUp, which compares grades. From 3
        // to 5 is up, from 5 to 3 is down, and equal levels count as up.
        up = oldLevel <= newLevel;
        down = !up;
    }
    if (up) {
        log(colored(oldName) + u"はレベルが上がって");
    } else if (down) {
        log(colored(oldName) + u"はレベルが下がって");
    }
    log(colored(newName) + u"になった！");
    if (m_effect) {
        m_effect->startAction();
    }
    setActive(true);
}

bool CEnemyLevelUPAction::replace() {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    const std::shared_ptr<Dungeon::CTurnController> turns = dungeon ? dungeon->getTurnController() : nullptr;
    if (!turns) {
        return false;
    }
    // The index answers 0 for an actor not in the turn order.
    const int32_t index = turns->getActorIndex(m_enemy);
    Dungeon::CMapCell* cell = m_enemy->getCell();
    // Comparing the actor found at the index with the enemy tells a real place 0 from a missing
    // actor. Both tests come before the first change, so a refusal here leaves everything as it
    // was.
    if (turns->getActor(index).get() != m_enemy || !canTakeOver(cell, m_enemy)) {
        return false;
    }
    const Dungeon::CPoint point = cell->getPoint();
    Actor::CActorStatus& from = m_enemy->getActorStatus();
    Actor::CActorStatus& to = m_newForm->getActorStatus();
    m_newForm->setUniqueID(m_enemy->getUniqueID());
    for (uint32_t slot = 0; slot < kCarriedFlagSlots; ++slot) {
        to.setBoolValueAt(slot, from.getBoolValueAt(slot));
    }
    to.setIntValueAt(0, from.getIntValueAt(0));
    to.setFloatValueAt(0, from.getFloatValueAt(0));
    // Works on a copy of the list, because removeItem changes the enemy's own list during the
    // loop.
    const std::vector<std::shared_ptr<Item::CItem>> items(m_enemy->getItemList().begin(),
                                                          m_enemy->getItemList().end());
    for (const std::shared_ptr<Item::CItem>& item : items) {
        m_newForm->addItem(m_enemy->removeItem(item.get()));
    }
    const int32_t direction = m_enemy->getDirection();
    // The old form leaves first, so the saved index gives the new one the same place in the turn
    // order and its cell is free.
    dungeon->removeActor(m_enemy);
    dungeon->insertTurnActor(m_newForm, index, true);
    if (!dungeon->forcePutCellObject(m_newForm.get(), point)) {
        // Not reached once the cell was tested; should it happen, the new form leaves the floor
        // again and the old enemy stays removed.
        dungeon->removeActor(m_newForm.get());
        return false;
    }
    m_newForm->setSkip(!m_firstTurn);
    m_newForm->setDirection(direction);
    m_newForm->playMotion(u"Walk", false, true, true);
    m_newForm->callEvent("onArrival", nullptr);
    // The new form stays hidden through the first update: that one takes the counter from 1 to 0,
    // and the second finds it below 1 and shows the form.
    m_newForm->setVisible(false);
    m_frameCounter = 1;
    return true;
}

void CEnemyLevelUPAction::updateAction() {
    if (!m_valid) {
        setActive(false);
        return;
    }
    if (m_frameCounter < 1 && m_newForm) {
        m_frameCounter = 0;
        m_newForm->setVisible(true);
    }
    --m_frameCounter;
    if (!m_effect) {
        setActive(false);
        return;
    }
    m_effect->updateAction();
    // The action lasts exactly as long as its effect.
    setActive(m_effect->isActive());
}

void CEnemyLevelUPAction::endAction() {
    if (m_valid && m_effect) {
        m_effect->endAction();
    }
}

void CEnemyLevelUPAction::drawAction() {
    // The effect is not drawn while the new form is hidden; a regraded enemy has no new form and
    // so no such wait.
    if (!m_valid || !m_effect || (m_newForm && !m_newForm->isVisible())) {
        return;
    }
    m_effect->drawAction();
}

} // namespace Fenmoor::Action
