#include "game/dungeon/ChipInfo.h"

#include "engine/serialization/Serializer.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"

#include <algorithm>

namespace Fenmoor::Dungeon {

namespace Graphics = Tavrin::Graphics;

void CChipInfo::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serialize(m_fileName).serializeValue(m_edge);
    if (!serializer.isWriting() && !serializer.hasFailed()) {
        reloadTexture();
    }
}

std::u16string CChipInfo::getFramePath(const std::u16string& fileName, uint32_t frame) {
    std::u16string path = fileName;
    std::replace(path.begin(), path.end(), u'/', u'\\');
    const size_t separator = path.rfind(u'\\');
    const size_t nameStart = separator == std::u16string::npos ? 0 : separator + 1;
    size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos || dot < nameStart) {
        dot = path.size();
    }
    // Directory and title stay as they are; only the frame number goes in between.
    std::u16string framePath = path.substr(0, dot);
    if (frame != 0) {
        framePath += u'_';
        if (frame < 10) {
            framePath += u'0';
        }
        for (const char digit : std::to_string(frame)) {
            framePath += static_cast<char16_t>(digit);
        }
    }
    return framePath + path.substr(dot);
}

bool CChipInfo::reloadTexture() {
    m_textures.clear();
    // Reading a map where no game runs (tools, tests) makes no game manager of its own.
    if (!Tavrin::System::singleton<CGameManager>::exists()) {
        return false;
    }
    CGameManager* manager = CGameManager::getInstance();
    Graphics::ITavrinRenderer* renderer = manager->getRenderer();
    Graphics::ITavrinTextureManager* textures = renderer != nullptr ? renderer->getTextureManager() : nullptr;
    if (textures == nullptr || m_fileName.empty()) {
        return false;
    }
    for (uint32_t frame = 0;; ++frame) {
        // A pooled reader belongs to this caller until its entry is closed or fails to open.
        CPooledStreamReader* reader = manager->getStreamReader();
        if (reader == nullptr || !reader->open(getFramePath(m_fileName, frame))) {
            break;
        }
        Graphics::TvTexturePtr texture;
        if (!Graphics::tvFailed(textures->createTexture(texture.put(), reader)) && texture) {
            m_textures.push_back(std::move(texture));
        }
        reader->close();
    }
    return !m_textures.empty();
}

} // namespace Fenmoor::Dungeon
