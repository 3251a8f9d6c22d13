#include "game/dungeon/ActionManager.h"

#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MessageManager.h"

#include <algorithm>

namespace Fenmoor::Action {

using Tavrin::Thread::TvCriticalLock;

CActionManager::CActionManager(Dungeon::CDungeon* owner) : m_owner(owner), m_loader([this] { run(); }) {
    // An action whose load throws would stay unloaded for good, and the turn waiting for it with
    // it: the run ends there instead.
    m_loader.setExceptionEndsProgram(true);
    // Asleep from the start: it loads only when a step wakes it.
    m_loader.suspend(0);
    m_loader.start();
}

CActionManager::~CActionManager() {
    clear();
    stopLoader();
}

void CActionManager::stopLoader() {
    if (Tavrin::System::singleton<CGameManager>::exists()) {
        CGameManager::getInstance()->getFrameLock().stopLoader(m_loader);
    } else {
        m_loader.stop();
    }
}

void CActionManager::pushAction(std::shared_ptr<CAction> action) {
    if (!action) {
        return;
    }
    TvCriticalLock lock(m_loader.getCriticalSection());
    if (action->isLoadRequired()) {
        m_loading.push_back(action);
    } else {
        action->setLoaded(true);
    }
    m_pending.push_back(std::move(action));
}

void CActionManager::update() {
    TvCriticalLock lock(m_loader.getCriticalSection());
    startPending();
    updateRunning();
    if (m_running.empty() && !m_loading.empty()) {
        m_loaderWoken = true;
        m_loader.resume();
    }
}

// The walk always looks at the front: every action it passes leaves the pending list, and an
// action may push more (or run a nested update) while it starts.
void CActionManager::startPending() {
    while (!m_pending.empty()) {
        const std::shared_ptr<CAction> action = m_pending.front();
        if (!action->isLoaded()) {
            return;
        }
        if (!action->isBlocking()) {
            erase(m_pending, action.get());
            action->startAction();
            m_running.push_back(action);
            continue;
        }
        if (!m_running.empty()) {
            return;
        }
        if (action->isActive() && isMessageLogBusy()) {
            return;
        }
        erase(m_pending, action.get());
        action->startAction();
        if (action->isActive()) {
            m_running.push_back(action);
            return;
        }
        // Finished while starting: it blocks nothing.
        action->endAction();
    }
}

// Walks a copy: an action's update may push, or run a nested update that ends actions.
void CActionManager::updateRunning() {
    const std::vector<std::shared_ptr<CAction>> running = m_running;
    for (const std::shared_ptr<CAction>& action : running) {
        if (std::find(m_running.begin(), m_running.end(), action) == m_running.end()) {
            continue; // a nested update ended it already
        }
        action->updateAction();
        if (!action->isActive()) {
            erase(m_running, action.get());
            action->endAction();
        }
    }
}

void CActionManager::draw() {
    TvCriticalLock lock(m_loader.getCriticalSection());
    const std::vector<std::shared_ptr<CAction>> running = m_running;
    for (const std::shared_ptr<CAction>& action : running) {
        action->drawAction();
    }
}

bool CActionManager::isLoaderBusy() {
    TvCriticalLock lock(m_loader.getCriticalSection());
    return m_loaderWoken;
}

bool CActionManager::isBusy() {
    TvCriticalLock lock(m_loader.getCriticalSection());
    return !m_running.empty() || !m_pending.empty() || !m_loading.empty();
}

bool CActionManager::isBlocking() {
    TvCriticalLock lock(m_loader.getCriticalSection());
    for (const std::shared_ptr<CAction>& action : m_pending) {
        if (action->isBlocking()) {
            return true;
        }
    }
    return !m_running.empty() && m_running.front()->isBlocking();
}

std::shared_ptr<CAction> CActionManager::findAction(int32_t ownerID, int32_t actionType) {
    TvCriticalLock lock(m_loader.getCriticalSection());
    for (const std::shared_ptr<CAction>& action : m_running) {
        if (action->getOwnerID() == ownerID && action->getActionType() == actionType) {
            return action;
        }
    }
    return nullptr;
}

void CActionManager::removeObsolete() {
    TvCriticalLock lock(m_loader.getCriticalSection());
    const auto obsolete = [](const std::shared_ptr<CAction>& action) { return action->isObsolete(); };
    std::erase_if(m_pending, obsolete);
    std::erase_if(m_loading, obsolete);
}

void CActionManager::clear() {
    TvCriticalLock lock(m_loader.getCriticalSection());
    m_running.clear();
    m_pending.clear();
    m_loading.clear();
}

size_t CActionManager::getPendingCount() {
    TvCriticalLock lock(m_loader.getCriticalSection());
    return m_pending.size();
}

size_t CActionManager::getLoadingCount() {
    TvCriticalLock lock(m_loader.getCriticalSection());
    return m_loading.size();
}

size_t CActionManager::getRunningCount() {
    TvCriticalLock lock(m_loader.getCriticalSection());
    return m_running.size();
}

bool CActionManager::isMessageLogBusy() const {
    if (m_owner == nullptr) {
        return false;
    }
    const std::shared_ptr<Dungeon::CMessageManager> log = m_owner->getMessageManager();
    return log && log->isBusy();
}

void CActionManager::erase(std::vector<std::shared_ptr<CAction>>& list, const CAction* action) {
    const auto at = std::find_if(list.begin(), list.end(), [action](const std::shared_ptr<CAction>& held) {
        return held.get() == action;
    });
    if (at != list.end()) {
        list.erase(at);
    }
}

// Prepares one action, then sleeps until the game thread wakes it (only while nothing runs).
// The lock is held to pick the entry and to mark it loaded, never during the load, so the game
// thread is not held up by a slow script.
void CActionManager::run() {
    if (const Tavrin::Thread::TvThreadHandle handle = m_loader.getHandle()) {
        handle->setPriority(0);
    }
    while (m_loader.update()) {
        std::shared_ptr<CAction> action;
        {
            TvCriticalLock lock(m_loader.getCriticalSection());
            if (m_loading.empty()) {
                m_loaderWoken = false;
                m_loader.suspend(0);
                continue;
            }
            action = m_loading.front();
            m_loaderWoken = true;
        }
        action->load();
        TvCriticalLock lock(m_loader.getCriticalSection());
        action->setLoaded(true);
        std::erase(m_loading, action);
        m_loaderWoken = false;
        m_loader.suspend(0);
    }
}

} // namespace Fenmoor::Action
