#include "game/script/ScriptHost.h"

#include "game/script/GameManagerScriptHost.h"
#include "platform/ServiceSlot.h"

namespace Fenmoor {

namespace {

std::shared_ptr<IScriptHost> makeGameManagerScriptHost() {
    return std::make_shared<CGameManagerScriptHost>();
}

// The game's own host is made when a binding first asks, not at start-up: it reaches the
// game manager, which the tests and lua-check never build.
Tavrin::Platform::ServiceSlot<IScriptHost> g_host(&makeGameManagerScriptHost);

} // namespace

std::shared_ptr<IScriptHost> setScriptHost(std::shared_ptr<IScriptHost> host) {
    return g_host.set(std::move(host));
}

std::shared_ptr<IScriptHost> getScriptHost() {
    return g_host.share();
}

std::optional<Tavrin::Graphics::TvTexturePtr> createScriptTexture(Tavrin::Graphics::ITavrinRenderer& renderer,
                                                                  const std::u16string& path) {
    Tavrin::Graphics::ITavrinTextureManager* manager = renderer.getTextureManager();
    const std::shared_ptr<IScriptReaderProvider> provider = getScriptHost()->getReaderProvider();
    const auto reader = provider ? provider->getStreamReader() : nullptr;
    if (manager == nullptr || !reader) {
        return std::nullopt;
    }
    if (!reader->open(path)) {
        reader->close();
        return std::nullopt;
    }
    Tavrin::Graphics::TvTexturePtr texture;
    if (manager->createTexture(texture.put(), reader.get()) < 0) {
        texture.reset();
    }
    reader->close();
    return texture;
}

} // namespace Fenmoor
