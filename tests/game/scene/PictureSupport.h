#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/GameManager.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MemoryArchive.h"
#include "tests/support/TestPaths.h"
#include "tools/texture-gen/CommonTextures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the golden-picture scene tests give the game before they draw.
namespace Fenmoor::Test {

// The bytes of a file; one that cannot be opened fails the test and gives none.
inline std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The game's main font (the high font, which the settings choose) and small font, as the game
// renders them, with the characters of the result and dungeon pictures, where the font step looks
// for them.
inline void addPictureFonts(Tavrin::Test::ArchiveBuilder& archive) {
    const std::filesystem::path fonts =
        std::filesystem::path(Tavrin::Test::buildDir()) / "tests/game/scene/generated/Font";
    for (const std::string name : {"font_01", "sfont_00"}) {
        const std::u16string wide(name.begin(), name.end());
        const std::u16string folder = u"Font\\" + wide + u"\\";
        archive.add(folder + wide + u".fnt", readFile(fonts / name / (name + ".fnt")));
        archive.add(folder + wide + u"_0.png", readFile(fonts / name / (name + "_0.png")));
    }
}

// The demo's window frames and icon sheet, made by the texture generator, as the game's common
// data on the renderer's texture manager.
inline void useDemoCommonData(CGameManager& game, Tavrin::Graphics::ITavrinRenderer& renderer) {
    namespace TextureGen = Tavrin::Tools::TextureGen;
    namespace BmfontGen = Tavrin::Tools::BmfontGen;
    auto textures = std::make_shared<Tavrin::Test::MemoryArchive>();
    textures->add(CCommonDataManager::kTexturePaths[0], BmfontGen::encodePng(TextureGen::makeWindowFrame(0)));
    textures->add(CCommonDataManager::kTexturePaths[1], BmfontGen::encodePng(TextureGen::makeWindowFrame(1)));
    textures->add(CCommonDataManager::kTexturePaths[2], BmfontGen::encodePng(TextureGen::makeIconSheet()));
    auto common = std::make_unique<CCommonDataManager>();
    common->load(textures, renderer.getTextureManager(), nullptr);
    game.setCommonData(std::move(common));
}

} // namespace Fenmoor::Test
