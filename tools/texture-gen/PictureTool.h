#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <string>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The command line of a picture generator, `TOOL NAME OUTPUT`: draws the named picture with
// `make` and writes it as a TGA file when OUTPUT ends in ".tga" (any case), as an uncompressed
// 32-bit DDS file when it ends in ".dds", as a PNG file otherwise. Gives the program's exit
// status: 2 for a wrong call or an unknown name (the usage lists `names`), 1 when the file
// cannot be written.
struct PictureTool {
    const char* tool;
    const char* kind; // "picture", "texture": the word of the unknown-name line
    const std::vector<std::string>& names;
    bool (*make)(const std::string& name, BmfontGen::RgbaImage& image);
};

int runPictureTool(const PictureTool& tool, int argc, char** argv);

} // namespace Tavrin::Tools::TextureGen
