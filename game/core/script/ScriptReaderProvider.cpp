/*
 * Keeps one process-wide provider slot behind two free functions: installing swaps in a new
 * provider and returns the earlier one, and reading shares the current one.
 */
#include "game/core/script/ScriptReaderProvider.h"

#include "platform/ServiceSlot.h"

namespace Fenmoor {

namespace {
Tavrin::Platform::ServiceSlot<IScriptReaderProvider> g_provider;
} // namespace

std::shared_ptr<IScriptReaderProvider>
setScriptReaderProvider(std::shared_ptr<IScriptReaderProvider> provider) {
    return g_provider.set(std::move(provider));
}

std::shared_ptr<IScriptReaderProvider> getScriptReaderProvider() {
    return g_provider.share();
}

} // namespace Fenmoor
