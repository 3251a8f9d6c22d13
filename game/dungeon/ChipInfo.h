#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "engine/serialization/SerializeObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon {

// One chip image of a layer's chip set: the image file, the textures made from it (the base
// image and its numbered frames) and whether cells are drawn from quarter pieces.
class CChipInfo : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    // An empty name and the edge flag.
    static constexpr uint32_t kMinimumStoredSize = 2 + 1;

    // The name (wide string) and the edge flag; reading then reloads the textures.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    // Releases the textures, then loads the base image and its numbered frames (Name_01.ext,
    // Name_02.ext, ...) through the game manager's archive readers and its renderer's texture
    // manager, stopping at the first frame file that does not exist. A frame that exists but
    // cannot be decoded is skipped. True when at least one texture was made. Where no game
    // manager exists (tools, tests without a game) nothing is loaded and none is created.
    bool reloadTexture();

    // The archive path of a frame: frame 0 is the image itself, frame n the name with "_nn"
    // before the extension. '/' and '\' both separate; the result uses '\'.
    static std::u16string getFramePath(const std::u16string& fileName, uint32_t frame);

    const std::u16string& getFileName() const { return m_fileName; }
    void setFileName(std::u16string fileName) { m_fileName = std::move(fileName); }
    bool isEdge() const { return m_edge != 0; }
    void setEdge(bool edge) { m_edge = edge ? 1 : 0; }
    // Entry 0 the base image, then the frames; one reference held on each.
    const std::vector<Tavrin::Graphics::TvTexturePtr>& getTextures() const { return m_textures; }

private:
    std::u16string m_fileName;
    std::vector<Tavrin::Graphics::TvTexturePtr> m_textures;
    uint8_t m_edge = 0;
};

} // namespace Fenmoor::Dungeon
