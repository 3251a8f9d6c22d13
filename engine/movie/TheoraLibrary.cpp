/*
 * Binds the Theora decoder at run time: a detached thread opens the shared library, looks up its
 * functions by name and stores their addresses in one table. The outcome is published through a
 * shared future, and the Lib wrappers reach the table only after waiting on it, so the first
 * wrapper call may block and also starts the load if nothing else has. The outcome never changes
 * afterwards, so a record is set up and cleared by the same side, the library or the zeroing
 * fallback.
 */
#include "engine/movie/TheoraLibrary.h"

#include "platform/Log.h"

#include <dlfcn.h>

#include <cstring>
#include <future>
#include <mutex>
#include <thread>

namespace Theora {

namespace {

// The library's functions; all set, or none.
struct Functions {
    // decltype takes the signature from the library's header without evaluating the name, so no
    // link-time reference to the library arises.
    decltype(&::th_info_init) infoInit = nullptr;
    decltype(&::th_info_clear) infoClear = nullptr;
    decltype(&::th_comment_init) commentInit = nullptr;
    decltype(&::th_comment_clear) commentClear = nullptr;
    decltype(&::th_decode_headerin) decodeHeaderin = nullptr;
    decltype(&::th_decode_alloc) decodeAlloc = nullptr;
    decltype(&::th_setup_free) setupFree = nullptr;
    decltype(&::th_decode_free) decodeFree = nullptr;
    decltype(&::th_decode_packetin) decodePacketin = nullptr;
    decltype(&::th_decode_ycbcr_out) decodeYcbcrOut = nullptr;
    decltype(&::th_granule_time) granuleTime = nullptr;
};

Functions g_functions; // written once, by the load, before the load's result is published
std::once_flag g_startOnce;
std::shared_future<bool> g_loaded;

// The table may be read without a lock because a true result is published only after the table is
// written.
const Functions* functions() {
    return theoraLibraryLoaded() ? &g_functions : nullptr;
}

// F is deduced from the field passed in, so the cast is only right when `name` is that field's own
// function; the compiler cannot check the pairing.
template <typename F> bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

} // namespace

bool loadTheoraLibrary(const char* name, std::string& error) {
    // RTLD_NOW resolves undefined functions here, so a broken dependency fails the load instead of
    // a later call.
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = std::string(name) + " could not be loaded: " + (reason ? reason : "unknown reason");
        return false;
    }
    // Filled locally, so a partial lookup never reaches g_functions. The chain stops at the first
    // missing name, which is the one dlerror then describes.
    Functions loaded;
    const bool complete = find(library, "th_info_init", loaded.infoInit) &&
                          find(library, "th_info_clear", loaded.infoClear) &&
                          find(library, "th_comment_init", loaded.commentInit) &&
                          find(library, "th_comment_clear", loaded.commentClear) &&
                          find(library, "th_decode_headerin", loaded.decodeHeaderin) &&
                          find(library, "th_decode_alloc", loaded.decodeAlloc) &&
                          find(library, "th_setup_free", loaded.setupFree) &&
                          find(library, "th_decode_free", loaded.decodeFree) &&
                          find(library, "th_decode_packetin", loaded.decodePacketin) &&
                          find(library, "th_decode_ycbcr_out", loaded.decodeYcbcrOut) &&
                          find(library, "th_granule_time", loaded.granuleTime);
    if (!complete) {
        // Read before dlclose, which may replace the loader's message.
        const char* reason = dlerror();
        error = std::string(name) + " could not be loaded: " + (reason ? reason : "a function is missing");
        dlclose(library);
        return false;
    }
    // Stays loaded to the end of the process.
    g_functions = loaded;
    return true;
}

void startLoadingTheoraLibrary() {
    // Later callers wait here until g_loaded has been assigned, though not until the load itself
    // is done.
    std::call_once(g_startOnce, [] {
        std::packaged_task<bool()> task([] {
            std::string error;
            if (!loadTheoraLibrary(kTheoraLibraryName, error)) {
                Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error, error);
                return false;
            }
            return true;
        });
        // The future is taken before the task moves into the thread, and shared because get() is
        // called many times.
        g_loaded = task.get_future().share();
        std::thread(std::move(task)).detach();
    });
}

bool theoraLibraryLoaded() {
    startLoadingTheoraLibrary();
    return g_loaded.get();
}

namespace Lib {

void th_info_init(th_info* info) {
    if (const Functions* f = functions()) {
        f->infoInit(info);
    } else {
        std::memset(info, 0, sizeof *info);
    }
}

void th_info_clear(th_info* info) {
    if (const Functions* f = functions()) {
        f->infoClear(info);
    } else {
        std::memset(info, 0, sizeof *info);
    }
}

void th_comment_init(th_comment* comment) {
    if (const Functions* f = functions()) {
        f->commentInit(comment);
    } else {
        std::memset(comment, 0, sizeof *comment);
    }
}

void th_comment_clear(th_comment* comment) {
    if (const Functions* f = functions()) {
        f->commentClear(comment);
    } else {
        std::memset(comment, 0, sizeof *comment);
    }
}

int th_decode_headerin(th_info* info, th_comment* comment, th_setup_info** setup, ogg_packet* packet) {
    const Functions* f = functions();
    // A negative code, distinct from the 0 that marks the first picture packet and the positive
    // values for headers.
    return f ? f->decodeHeaderin(info, comment, setup, packet) : TH_EFAULT;
}

th_dec_ctx* th_decode_alloc(const th_info* info, const th_setup_info* setup) {
    const Functions* f = functions();
    return f ? f->decodeAlloc(info, setup) : nullptr;
}

void th_setup_free(th_setup_info* setup) {
    if (const Functions* f = functions()) {
        f->setupFree(setup);
    }
}

void th_decode_free(th_dec_ctx* decoder) {
    if (const Functions* f = functions()) {
        f->decodeFree(decoder);
    }
}

int th_decode_packetin(th_dec_ctx* decoder, const ogg_packet* packet, ogg_int64_t* granule) {
    const Functions* f = functions();
    return f ? f->decodePacketin(decoder, packet, granule) : TH_EFAULT;
}

int th_decode_ycbcr_out(th_dec_ctx* decoder, th_ycbcr_buffer buffer) {
    const Functions* f = functions();
    return f ? f->decodeYcbcrOut(decoder, buffer) : TH_EFAULT;
}

double th_granule_time(void* decoder, ogg_int64_t granule) {
    const Functions* f = functions();
    // Negative, as the library itself answers for an invalid granule position.
    return f ? f->granuleTime(decoder, granule) : -1.0;
}

} // namespace Lib

} // namespace Theora
