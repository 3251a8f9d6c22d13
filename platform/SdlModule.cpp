#include "platform/SdlModule.h"

#include "platform/Log.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace Tavrin::Platform {

namespace {

std::atomic<const SdlBackEnd*> g_loaded{nullptr};
std::atomic<const SdlBackEnd*> g_installed{nullptr};

// The load, started once; its result is read by every later sdlBackEnd().
std::once_flag g_startOnce;
std::shared_future<const SdlBackEnd*> g_load;

// The module sits beside the program, wherever the program was started from.
std::string modulePath() {
    std::string folder;
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        folder.assign(buffer, static_cast<size_t>(length));
        folder.erase(folder.find_last_of('/') + 1);
    }
    return folder + kSdlModuleName;
}

const SdlBackEnd* loadBesideProgram() {
    std::string error;
    const SdlBackEnd* backEnd = loadSdlModule(modulePath(), error);
    if (backEnd == nullptr) {
        writeLog(LogCategory::Error, error);
    }
    return backEnd;
}

} // namespace

const SdlBackEnd* loadSdlModule(const std::string& path, std::string& error) {
    // Bound at once, on the loading thread: a symbol the program does not export is an error
    // here rather than a crash later on the window thread.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        error = std::string(kSdlModuleName) + " could not be loaded: " + (reason ? reason : "unknown reason");
        return nullptr;
    }
    using Entry = const SdlBackEnd* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, kSdlModuleEntry));
    if (entry == nullptr) {
        const char* reason = dlerror();
        error = std::string(kSdlModuleName) + " could not be loaded: " + (reason ? reason : "no entry");
        dlclose(module);
        return nullptr;
    }
    // The module stays loaded to the end of the process: SDL's threads and its memory
    // functions may be in use until then.
    return entry();
}

void startLoadingSdlModule() {
    std::call_once(g_startOnce, [] {
        if (const SdlBackEnd* installed = g_installed.load()) {
            std::promise<const SdlBackEnd*> done;
            done.set_value(installed);
            g_load = done.get_future().share();
            g_loaded.store(installed);
            return;
        }
        std::packaged_task<const SdlBackEnd*()> task([] {
            const SdlBackEnd* backEnd = loadBesideProgram();
            g_loaded.store(backEnd);
            return backEnd;
        });
        g_load = task.get_future().share();
        std::thread(std::move(task)).detach();
    });
}

const SdlBackEnd* sdlBackEnd() {
    if (const SdlBackEnd* installed = g_installed.load()) {
        return installed;
    }
    startLoadingSdlModule();
    return g_load.get();
}

const SdlBackEnd* loadedSdlBackEnd() {
    if (const SdlBackEnd* installed = g_installed.load()) {
        return installed;
    }
    return g_loaded.load();
}

void installSdlBackEnd(const SdlBackEnd* backEnd) {
    g_installed.store(backEnd);
}

} // namespace Tavrin::Platform
