#include "game/core/common/CommonDataManager.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/system/DebugOutput.h"

#include <set>
#include <string>

namespace Fenmoor {

namespace Graphics = Tavrin::Graphics;
namespace AudioSystem = Tavrin::AudioSystem;
using Tavrin::Utility::debugPrint;

const std::array<const char16_t*, CCommonDataManager::kTextureCount> CCommonDataManager::kTexturePaths = {
    u"Common/Texture/GeneralWindow/Frame.png", u"Common/Texture/GeneralWindow/Frame2.png",
    u"Common/Texture/GeneralWindow/Icon.png",  u"Common/Texture/Condition.dds",
    u"Common/Texture/Illusion/Item.tga",       u"Common/Texture/PopupWindow.png",
};

// Five more sources of the decide sound, so that it can sound several times at once.
const std::array<const char16_t*, CCommonDataManager::kSystemSECount> CCommonDataManager::kSystemSEPaths = {
    u"SE/SystemSE/se000.wav", u"SE/SystemSE/se001.wav", u"SE/SystemSE/se002.wav", u"SE/SystemSE/se003.wav",
    u"SE/SystemSE/se004.wav", u"SE/SystemSE/se000.wav", u"SE/SystemSE/se000.wav", u"SE/SystemSE/se000.wav",
    u"SE/SystemSE/se000.wav", u"SE/SystemSE/se000.wav", u"SE/Jingle/jg000.wav",   u"SE/Jingle/jg001.wav",
    u"SE/Jingle/jg002.wav",   u"SE/Jingle/jg003.wav",   u"SE/Jingle/jg004.wav",   u"SE/Jingle/jg005.wav",
    u"SE/Jingle/jg006.wav",
};

CCommonDataManager::~CCommonDataManager() {
    m_textures.clear();
    m_systemSEs.clear();
}

bool CCommonDataManager::load(const std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader>& reader,
                              Graphics::ITavrinTextureManager* textureManager,
                              const std::shared_ptr<AudioSystem::ITavrinAudioDevice>& audioDevice) {
    m_textures.clear();
    m_systemSEs.clear();
    // Each file that fails is named once, however many slots it fills.
    std::set<std::u16string> reported;
    auto report = [&reported](const char16_t* what, const char16_t* path) {
        if (reported.insert(path).second) {
            debugPrint(u"%s: %s\n", what, path);
        }
    };
    for (const char16_t* path : kTexturePaths) {
        Graphics::TvTexturePtr texture;
        if (!textureManager || !reader || !reader->open(path)) {
            report(u"common texture missing", path);
        } else {
            const Graphics::TvResult result = textureManager->createTexture(texture.put(), reader.get());
            reader->close();
            if (Graphics::tvFailed(result) || !texture) {
                texture.reset();
                report(u"common texture could not be loaded", path);
            }
        }
        m_textures.push_back(std::move(texture));
    }

    // The silent device makes a silent source of every file; only a real device tells a sound
    // that did not load from one that did.
    const bool silentDevice = dynamic_cast<AudioSystem::TvNullAudioDevice*>(audioDevice.get()) != nullptr;
    for (const char16_t* path : kSystemSEPaths) {
        std::shared_ptr<AudioSystem::ITavrinAudioSource> source;
        // The device reports an unreadable file only as a silent source, so presence is
        // checked first to tell a missing file apart.
        bool present = reader && reader->open(path);
        if (present) {
            reader->close();
        }
        if (!audioDevice || !present) {
            report(u"system sound missing", path);
        } else {
            source = audioDevice->createAudioSource(path, reader, AudioSystem::kAudioSourceWave, 0.0f);
            if (!source || (source->isNull() && !silentDevice)) {
                source.reset();
                report(u"system sound could not be loaded", path);
            }
        }
        m_systemSEs.push_back(std::move(source));
    }
    return true;
}

Graphics::TvTexturePtr CCommonDataManager::getTexture(int64_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= m_textures.size()) {
        return {};
    }
    return m_textures[static_cast<size_t>(index)];
}

AudioSystem::ITavrinAudioSource* CCommonDataManager::getSystemSE(int64_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= m_systemSEs.size()) {
        return nullptr;
    }
    return m_systemSEs[static_cast<size_t>(index)].get();
}

} // namespace Fenmoor
