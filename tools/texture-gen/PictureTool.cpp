/*
 * Runs a picture generator's command line in one pass: it checks the arguments, lets the tool's
 * own make function draw the image in memory, then picks an encoder by the extension of the output
 * path. The output is not touched until the picture has been drawn, so a mistyped name leaves an
 * existing file alone.
 */
#include "tools/texture-gen/PictureTool.h"

#include "tools/texture-gen/DdsWriter.h"
#include "tools/texture-gen/TgaWriter.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace Tavrin::Tools::TextureGen {

int runPictureTool(const PictureTool& tool, int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NAME OUTPUT\nnames:", tool.tool);
        for (const auto& name : tool.names) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    BmfontGen::RgbaImage image;
    if (!tool.make(argv[1], image)) {
        std::fprintf(stderr, "%s: unknown %s \"%s\"\n", tool.tool, tool.kind, argv[1]);
        return 2;
    }
    std::string extension = std::filesystem::path(argv[2]).extension().string();
    for (char& c : extension) {
        // std::tolower takes only unsigned char values and EOF, so a negative char has to be
        // converted first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool written = extension == ".tga"   ? writeTga(argv[2], image)
                         : extension == ".dds" ? writeDds(argv[2], image)
                                               : BmfontGen::writePng(argv[2], image);
    if (!written) {
        std::fprintf(stderr, "%s: cannot write \"%s\"\n", tool.tool, argv[2]);
        return 1;
    }
    return 0;
}

} // namespace Tavrin::Tools::TextureGen
