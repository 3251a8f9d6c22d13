// legacy-samples OUTDIR [--data FOLDER]: writes a sample save of each older format, versions 1
// to 5, into OUTDIR/v1 ... OUTDIR/v5: the demo player with demo items and its script's data, read
// from the built archives of the data folder. Copying one folder's files beside the archives
// lets the game continue that old save. Status 0 done, 1 missing data or an unwritable folder,
// 2 wrong arguments.
#include "engine/thread/Singleton.h"
#include "engine/thread/ThreadManager.h"
#include "game/core/manager/GameManager.h"
#include "platform/Platform.h"
#include "tools/legacy-samples/DemoGame.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

namespace Samples = Fenmoor::Test::LegacySamples;

// Engine objects start the thread manager; it is closed before the program ends, as the
// engine's main does.
int finish(int status) {
    using Tavrin::Thread::TvThreadManager;
    // The game manager goes first: its objects still reach the thread manager as they close.
    Tavrin::System::singleton<Fenmoor::CGameManager>::release();
    if (Tavrin::System::singleton<TvThreadManager>::exists()) {
        TvThreadManager::getInstance()->endMainThread();
    }
    return status;
}

int usage() {
    std::cerr << "usage: legacy-samples <output folder> [--data <folder>]\n"
                 "  Writes a sample save of each older format into <output folder>/v1 ... v5: the demo\n"
                 "  player with demo items, from the built archives d000.bin ... d900.bin of the data\n"
                 "  folder (default: data). Copy one folder's files beside the archives to continue it.\n";
    return 2;
}

bool writeFile(const std::filesystem::path& path, const Samples::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

int run(int argc, char** argv) {
    std::string outFolder;
    std::string dataFolder = "data";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--data" && i + 1 < argc) {
            dataFolder = argv[++i];
        } else if (!argument.empty() && argument[0] != '-' && outFolder.empty()) {
            outFolder = argument;
        } else {
            return usage();
        }
    }
    if (outFolder.empty()) {
        return usage();
    }
    Tavrin::Platform::selectBackend(Tavrin::Platform::Backend::Headless);
    Samples::SampleGame game;
    std::string error;
    if (!Fenmoor::Tools::LegacySamples::readDemoGame(dataFolder, game, error)) {
        std::cerr << "legacy-samples: " << error << "\n";
        return 1;
    }
    for (const Samples::SampleFormat& format : Samples::sampleFormats()) {
        const std::filesystem::path folder =
            std::filesystem::path(outFolder) / ("v" + std::to_string(format.version));
        std::error_code failure;
        std::filesystem::create_directories(folder, failure);
        const Samples::Bytes file = Samples::sampleFile(format, game);
        for (const std::string& name : Samples::sampleFileNames(format.version)) {
            if (failure || !writeFile(folder / name, file)) {
                std::cerr << "legacy-samples: cannot write " << (folder / name).string() << "\n";
                return 1;
            }
            std::cout << (folder / name).string() << "\n";
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return finish(run(argc, argv));
}
