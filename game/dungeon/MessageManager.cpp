/*
 * Collects message lines into sets, hands them straight to the quick log and then tells the
 * listeners. A line joins the set that is open, or gets one opened and committed around it, and
 * the history receives a set only on commit. The lock is recursive, which lets these methods call
 * one another while holding it.
 */
#include "game/dungeon/MessageManager.h"

#include "game/dungeon/QuickLog.h"

#include <algorithm>

namespace Fenmoor::Dungeon {

using Tavrin::Thread::TvCriticalLock;

CMessageManager::CMessageManager(CDungeon* owner) : m_pOwner(owner) {
    reset();
}

CMessageManager::~CMessageManager() {
    reset();
}

// The leading reset also drops listeners and history, so listeners have to be added after this
// call. When `initialize` fails, the second reset releases the new quick log and leaves the
// pointer null.
bool CMessageManager::createQuickLog() {
    TvCriticalLock lock(m_lock);
    reset();
    m_pQuickLog = std::make_shared<CQuickLog>(m_pOwner, m_lock);
    if (!m_pQuickLog->initialize()) {
        reset();
        return false;
    }
    return true;
}

void CMessageManager::addMessage(uint32_t kind, const std::u16string& text) {
    if (kind == kKindNone) {
        return;
    }
    TvCriticalLock lock(m_lock);
    const bool ownSet = !m_pOpenSet;
    if (ownSet) {
        beginMessageSet();
    }
    const Message message{kind, text};
    m_pOpenSet->push_back(message);
    if (m_pQuickLog) {
        m_pQuickLog->add(message);
    }
    // Committed before the announcement, so a listener that adds a message gets a separate set for
    // it. Inside a caller's set, the line stays out of the history until that caller commits.
    if (ownSet) {
        commitMessageSet();
    }
    // A copy: a listener may add a message, or a listener, of its own.
    const std::vector<CMessageEventListener*> listeners = m_listeners;
    // A listener removed by an earlier one is still called for this message, so it must stay alive
    // until the loop ends.
    for (CMessageEventListener* listener : listeners) {
        listener->onAddMessage();
    }
}

void CMessageManager::beginMessageSet() {
    TvCriticalLock lock(m_lock);
    // Replaces a set that is still open; its lines then never enter the history.
    m_pOpenSet = std::make_shared<MessageSet>();
}

void CMessageManager::commitMessageSet() {
    TvCriticalLock lock(m_lock);
    if (m_pOpenSet) {
        m_history.push_back(std::move(m_pOpenSet));
        m_pOpenSet.reset();
    }
}

void CMessageManager::update(float dt) {
    TvCriticalLock lock(m_lock);
    if (m_pQuickLog) {
        m_pQuickLog->update(dt);
    }
}

void CMessageManager::draw() {
    TvCriticalLock lock(m_lock);
    if (m_pQuickLog) {
        m_pQuickLog->draw();
    }
}

void CMessageManager::clearQuickLog() {
    TvCriticalLock lock(m_lock);
    if (m_pQuickLog) {
        m_pQuickLog->clear();
    }
}

bool CMessageManager::isBusy() const {
    // The quick log is made and dropped on the game thread only, where this is asked too.
    return m_pQuickLog && m_pQuickLog->hasEntries();
}

void CMessageManager::addMessageEventListener(CMessageEventListener* listener) {
    if (listener == nullptr) {
        return;
    }
    TvCriticalLock lock(m_lock);
    m_listeners.push_back(listener);
}

void CMessageManager::removeMessageEventListener(CMessageEventListener* listener) {
    TvCriticalLock lock(m_lock);
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end()) {
        m_listeners.erase(found);
    }
}

void CMessageManager::clear() {
    TvCriticalLock lock(m_lock);
    if (m_pQuickLog) {
        m_pQuickLog->clear();
    }
    clearMembers();
}

void CMessageManager::reset() {
    TvCriticalLock lock(m_lock);
    if (m_pQuickLog) {
        m_pQuickLog->release();
        m_pQuickLog.reset();
    }
    clearMembers();
}

// Takes no lock itself; `clear` and `reset` call it with the lock held.
void CMessageManager::clearMembers() {
    m_listeners.clear();
    m_history.clear();
    m_pOpenSet.reset();
}

Tavrin::System::shared_vector_ptr<MessageSet> CMessageManager::getHistory() const {
    TvCriticalLock lock(m_lock);
    return m_history;
}

} // namespace Fenmoor::Dungeon
