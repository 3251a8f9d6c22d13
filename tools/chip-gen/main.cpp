// chip-gen NAME OUTPUT: draws one of the dungeon's chip pictures (see chipPictureNames) and
// writes it as a TGA file when OUTPUT ends in ".tga", as a PNG file otherwise.
#include "tools/chip-gen/ChipPictures.h"
#include "tools/texture-gen/PictureTool.h"

int main(int argc, char** argv) {
    using namespace Tavrin::Tools;
    const TextureGen::PictureTool tool{"chip-gen", "picture", ChipGen::chipPictureNames(),
                                       ChipGen::makeChipPicture};
    return TextureGen::runPictureTool(tool, argc, argv);
}
