#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/io/StreamIO.h"
#include "engine/system/SharedVectorPtr.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Fenmoor {

// The textures and system sounds that every scene shares: the general window's frames and
// icons, the condition sheet, the item hallucination picture and the popup window, and the
// system sound effects and jingles. Loaded once at start-up from fixed archive paths; the
// lists do not change until the manager is destroyed.
class CCommonDataManager {
public:
    static constexpr size_t kTextureCount = 6;
    static constexpr size_t kSystemSECount = 17;
    // The record notice's popup window.
    static constexpr int64_t kPopupWindowTexture = 5;
    static const std::array<const char16_t*, kTextureCount> kTexturePaths;
    static const std::array<const char16_t*, kSystemSECount> kSystemSEPaths;

    CCommonDataManager() = default;
    CCommonDataManager(const CCommonDataManager&) = delete;
    CCommonDataManager& operator=(const CCommonDataManager&) = delete;
    virtual ~CCommonDataManager();

    // Loads the six textures through the texture manager and the seventeen sounds through the
    // audio device, all read through `reader`. A file that is missing or cannot be decoded is
    // named once on the debug output and leaves its slot empty; start-up goes on. Returns true.
    bool load(const std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader>& reader,
              Tavrin::Graphics::ITavrinTextureManager* textureManager,
              const std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice>& audioDevice);

    // The texture of the index, with a reference for the caller; empty for an index outside
    // 0 to 5 or a texture that did not load.
    Tavrin::Graphics::TvTexturePtr getTexture(int64_t index) const;
    // The sound of the index (the manager keeps it); null for an index outside 0 to 16 or a
    // sound that did not load.
    Tavrin::AudioSystem::ITavrinAudioSource* getSystemSE(int64_t index) const;

private:
    std::vector<Tavrin::Graphics::TvTexturePtr> m_textures;
    Tavrin::System::shared_vector_ptr<Tavrin::AudioSystem::ITavrinAudioSource> m_systemSEs;
};

} // namespace Fenmoor
