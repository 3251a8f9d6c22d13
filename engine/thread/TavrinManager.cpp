/*
 * Captures the command line, program path and start-up directory in static strings when the
 * manager is built, then raises the alive flag. The strings have no lock and stay readable after
 * the manager is gone.
 */
#include "engine/thread/TavrinManager.h"

#include "engine/system/Text.h"

#include <filesystem>

namespace Tavrin {

std::atomic<bool> TvTavrinManager::ms_alive{false};
std::string TvTavrinManager::ms_commandLine;
std::string TvTavrinManager::ms_programPath;
std::string TvTavrinManager::ms_programFileName;
std::string TvTavrinManager::ms_currentDirectory;
std::u16string TvTavrinManager::ms_programPathW;
std::u16string TvTavrinManager::ms_programFileNameW;
std::u16string TvTavrinManager::ms_currentDirectoryW;

namespace {
std::string toWindowsForm(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

std::string fileNameOf(const std::string& path) {
    size_t pos = path.find_last_of("\\/");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}
} // namespace

TvTavrinManager::TvTavrinManager(int argc, char** argv) {
    ms_commandLine.clear();
    for (int i = 0; i < argc; ++i) {
        if (i > 0) {
            ms_commandLine += ' ';
        }
        ms_commandLine += argv[i];
    }
    ms_programPath = argc > 0 && argv ? toWindowsForm(argv[0]) : std::string();
    ms_programFileName = fileNameOf(ms_programPath);
    std::error_code error;
    // With the error argument a failed lookup gives an empty path instead of throwing.
    ms_currentDirectory = toWindowsForm(std::filesystem::current_path(error).string());
    ms_programPathW = Utility::widen(ms_programPath);
    ms_programFileNameW = Utility::widen(ms_programFileName);
    ms_currentDirectoryW = Utility::widen(ms_currentDirectory);
    ms_alive.store(true, std::memory_order_release);
    onConstructed();
}

TvTavrinManager::~TvTavrinManager() {
    // The hook runs while the flag is still up, so threads that are still ending use singletons
    // under their locks.
    onDestroying();
    ms_alive.store(false, std::memory_order_release);
}

} // namespace Tavrin
