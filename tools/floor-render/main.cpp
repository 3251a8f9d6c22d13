// floor-render FLOOR [--data FOLDER] [--out PICTURE]: builds a fixture floor with the game's map
// renderer, darkness and minimap over the built data archives, runs its updates on the
// headless software renderer and writes the frame as a PNG. Status 0 done, 1 a bad floor file,
// missing data or a picture that cannot be written, 2 wrong arguments.
#include "engine/thread/Singleton.h"
#include "engine/thread/ThreadManager.h"
#include "platform/Platform.h"
#include "tools/floor-render/FixtureFloor.h"
#include "tools/floor-render/FloorFixture.h"
#include "tools/floor-render/FloorStage.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Engine objects start the thread manager; it is closed before the program ends, as the
// engine's main does.
int finish(int status) {
    using Tavrin::Thread::TvThreadManager;
    if (Tavrin::System::singleton<TvThreadManager>::exists()) {
        TvThreadManager::getInstance()->endMainThread();
    }
    return status;
}

int usage() {
    std::cerr << "usage: floor-render <floor file> [--data <folder>] [--out <picture.png>]\n"
                 "  Draws a fixture floor (tests/fixtures/floors/*.floor) as the game draws it and writes\n"
                 "  the 800 x 600 frame as a PNG. The data folder holds the built archives d000.bin ...\n"
                 "  d900.bin (default: data); the picture defaults to floor.png.\n";
    return 2;
}

} // namespace

int render(int argc, char** argv) {
    std::string floorPath;
    std::string dataFolder = "data";
    std::string outPath = "floor.png";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--data" || argument == "--out") && i + 1 < argc) {
            (argument == "--data" ? dataFolder : outPath) = argv[++i];
        } else if (!argument.empty() && argument[0] != '-' && floorPath.empty()) {
            floorPath = argument;
        } else {
            return usage();
        }
    }
    if (floorPath.empty()) {
        return usage();
    }
    std::ifstream in(floorPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << "floor-render: cannot read " << floorPath << "\n";
        return 1;
    }
    Fenmoor::Tools::FloorRender::CFloorFixture fixture;
    std::string error;
    if (!fixture.parseText(text.str(), error)) {
        std::cerr << "floor-render: " << floorPath << ": " << error << "\n";
        return 1;
    }
    Tavrin::Platform::selectBackend(Tavrin::Platform::Backend::Headless);
    Fenmoor::Tools::FloorRender::CFloorStage stage;
    if (!stage.open(dataFolder, error)) {
        std::cerr << "floor-render: " << error << "\n";
        return 1;
    }
    Tavrin::Platform::Frame frame;
    {
        Fenmoor::Tools::FloorRender::CFixtureFloor floor;
        if (!floor.build(fixture, error)) {
            std::cerr << "floor-render: " << floorPath << ": " << error << "\n";
            return 1;
        }
        for (uint32_t i = 0; i < fixture.updates; ++i) {
            stage.frame(floor);
        }
        if (!stage.readFrame(frame)) {
            std::cerr << "floor-render: the frame cannot be read back\n";
            return 1;
        }
    }
    if (!Fenmoor::Tools::FloorRender::writeFramePng(outPath, frame)) {
        std::cerr << "floor-render: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    return finish(render(argc, argv));
}
