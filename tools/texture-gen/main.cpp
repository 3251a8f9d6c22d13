// texture-gen NAME OUTPUT: draws one of the game's pictures (see textureNames) and writes it
// as a TGA file when OUTPUT ends in ".tga", as an uncompressed DDS file when it ends in ".dds",
// as a PNG file otherwise.
#include "tools/texture-gen/CommonTextures.h"
#include "tools/texture-gen/PictureTool.h"

int main(int argc, char** argv) {
    using namespace Tavrin::Tools;
    const TextureGen::PictureTool tool{"texture-gen", "texture", TextureGen::textureNames(),
                                       TextureGen::makeTexture};
    return TextureGen::runPictureTool(tool, argc, argv);
}
