#include "game/script/ScriptHost.h"

#include "game/script/GameManagerScriptHost.h"

#include <mutex>

namespace Fenmoor {

namespace {

std::mutex& hostMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IScriptHost>& installedHost() {
    static std::shared_ptr<IScriptHost> host;
    return host;
}

} // namespace

void setScriptHost(std::shared_ptr<IScriptHost> host) {
    std::lock_guard lock(hostMutex());
    installedHost() = std::move(host);
}

std::shared_ptr<IScriptHost> getScriptHost() {
    std::lock_guard lock(hostMutex());
    if (!installedHost()) {
        installedHost() = std::make_shared<CGameManagerScriptHost>();
    }
    return installedHost();
}

} // namespace Fenmoor
