// texture-gen NAME OUTPUT: draws one of the game's shared textures (see textureNames) and
// writes it as a PNG file.
#include "tools/texture-gen/CommonTextures.h"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace Tavrin::Tools;
    if (argc != 3) {
        std::fprintf(stderr, "usage: texture-gen NAME OUTPUT\nnames:");
        for (const auto& name : TextureGen::textureNames()) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    BmfontGen::RgbaImage image;
    if (!TextureGen::makeTexture(argv[1], image)) {
        std::fprintf(stderr, "texture-gen: unknown texture \"%s\"\n", argv[1]);
        return 2;
    }
    if (!BmfontGen::writePng(argv[2], image)) {
        std::fprintf(stderr, "texture-gen: cannot write \"%s\"\n", argv[2]);
        return 1;
    }
    return 0;
}
