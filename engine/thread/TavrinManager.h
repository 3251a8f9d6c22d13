#pragma once

#include <atomic>
#include <string>

namespace Tavrin {

// The engine manager, built on the stack of `main` before anything else. While it lives the
// engine is "alive": singletons then create and release their instances under their locks.
// At its end it waits until every other thread has ended and closes the thread manager.
class TvTavrinManager {
public:
    TvTavrinManager(int argc = 0, char** argv = nullptr);
    virtual ~TvTavrinManager();
    TvTavrinManager(const TvTavrinManager&) = delete;
    TvTavrinManager& operator=(const TvTavrinManager&) = delete;

    static bool isAlive() { return ms_alive.load(std::memory_order_acquire); }

    static const std::string& getCommandLine() { return ms_commandLine; }
    static const std::string& getProgramPath() { return ms_programPath; }
    static const std::string& getProgramFileName() { return ms_programFileName; }
    static const std::string& getCurrentDirectory() { return ms_currentDirectory; }
    static const std::u16string& getProgramPathW() { return ms_programPathW; }
    static const std::u16string& getProgramFileNameW() { return ms_programFileNameW; }
    // The start-up directory in the program's Windows form (backslashes), e.g. "C:\a\b" or,
    // here, "/home/u/game" converted to "\home\u\game". Tests may replace it.
    static const std::u16string& getCurrentDirectoryW() { return ms_currentDirectoryW; }
    static void setCurrentDirectoryW(std::u16string directory) {
        ms_currentDirectoryW = std::move(directory);
    }

private:
    // Hooks for the thread manager: nothing at construction; at destruction wait for every
    // other thread and close the thread manager.
    void onConstructed();
    void onDestroying();

    static std::atomic<bool> ms_alive;
    static std::string ms_commandLine;
    static std::string ms_programPath;
    static std::string ms_programFileName;
    static std::string ms_currentDirectory;
    static std::u16string ms_programPathW;
    static std::u16string ms_programFileNameW;
    static std::u16string ms_currentDirectoryW;
};

} // namespace Tavrin
