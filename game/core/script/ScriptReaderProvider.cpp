#include "game/core/script/ScriptReaderProvider.h"

#include <mutex>

namespace Fenmoor {

namespace {
std::mutex& providerMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<IScriptReaderProvider>& installedProvider() {
    static std::shared_ptr<IScriptReaderProvider> provider;
    return provider;
}
} // namespace

void setScriptReaderProvider(std::shared_ptr<IScriptReaderProvider> provider) {
    std::lock_guard lock(providerMutex());
    installedProvider() = std::move(provider);
}

std::shared_ptr<IScriptReaderProvider> getScriptReaderProvider() {
    std::lock_guard lock(providerMutex());
    return installedProvider();
}

} // namespace Fenmoor
