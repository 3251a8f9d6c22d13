// chip-gen NAME OUTPUT: draws one of the dungeon's chip pictures (see chipPictureNames) and
// writes it as a TGA file when OUTPUT ends in ".tga", as a PNG file otherwise.
#include "tools/chip-gen/ChipPictures.h"
#include "tools/texture-gen/TgaWriter.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    using namespace Tavrin::Tools;
    if (argc != 3) {
        std::fprintf(stderr, "usage: chip-gen NAME OUTPUT\nnames:");
        for (const auto& name : ChipGen::chipPictureNames()) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    BmfontGen::RgbaImage image;
    if (!ChipGen::makeChipPicture(argv[1], image)) {
        std::fprintf(stderr, "chip-gen: unknown picture \"%s\"\n", argv[1]);
        return 2;
    }
    std::string extension = std::filesystem::path(argv[2]).extension().string();
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool written =
        extension == ".tga" ? TextureGen::writeTga(argv[2], image) : BmfontGen::writePng(argv[2], image);
    if (!written) {
        std::fprintf(stderr, "chip-gen: cannot write \"%s\"\n", argv[2]);
        return 1;
    }
    return 0;
}
