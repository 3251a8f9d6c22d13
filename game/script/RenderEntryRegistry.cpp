#include "game/script/RenderEntryRegistry.h"

#include "game/core/script/ScriptFunctions.h"
#include "game/script/GraphicsCommand.h"

#include <algorithm>

namespace Fenmoor::ScriptCommand {

CRenderCallback::CRenderCallback(std::shared_ptr<CRenderEntryRegistry> registry, lua_State* thread)
    : m_registry(std::move(registry)), m_thread(thread) {
    m_registry->add(this);
}

CRenderCallback::~CRenderCallback() {
    m_registry->remove(this);
}

void CRenderCallback::run() {
    // The callback runs under the registry's lock, so the object cannot close its state
    // under it; the lock is not held by anything the script can reach.
    m_registry->whileOpen([this] {
        lua_State* thread = m_thread;
        m_thread = nullptr;
        CGraphicsCommand::callRenderCallback(nullptr, thread);
    });
}

bool CRenderEntryRegistry::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

void CRenderEntryRegistry::close() {
    std::lock_guard lock(m_mutex);
    m_open = false;
    for (CRenderCallback* callback : m_pending) {
        releaseLocked(callback);
    }
    m_pending.clear();
}

void CRenderEntryRegistry::add(CRenderCallback* callback) {
    std::lock_guard lock(m_mutex);
    if (!m_open) {
        callback->m_thread = nullptr; // the state is gone: nothing to keep
        return;
    }
    m_pending.push_back(callback);
}

void CRenderEntryRegistry::remove(CRenderCallback* callback) {
    std::lock_guard lock(m_mutex);
    auto it = std::find(m_pending.begin(), m_pending.end(), callback);
    if (it == m_pending.end()) {
        return;
    }
    m_pending.erase(it);
    if (m_open) {
        releaseLocked(callback);
    }
}

void CRenderEntryRegistry::releaseLocked(CRenderCallback* callback) {
    if (callback->m_thread != nullptr) {
        releaseCallbackThread(callback->m_thread);
        callback->m_thread = nullptr;
    }
}

} // namespace Fenmoor::ScriptCommand
