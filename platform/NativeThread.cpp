#include "platform/NativeThread.h"

#include "platform/IdleThread.h"
#include "platform/SdlModule.h"
#include "platform/ThreadException.h"
#include "platform/ThreadId.h"

#include <cxxabi.h>
#include <exception>
#include <new>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Tavrin::Platform {

namespace {
constexpr size_t kStackSize = 1024 * 1024;

struct StartData {
    uint32_t id;
    std::function<void()> body;
};

void* entry(void* arg) {
    std::unique_ptr<StartData> data(static_cast<StartData*>(arg));
    adoptThreadId(data->id);
    try {
        data->body();
    } catch (abi::__forced_unwind&) {
        throw; // a thread being cancelled unwinds through here
    } catch (const std::exception& e) {
        // Nobody ends such a body for it: whoever waits for its work would wait for good.
        endProgramForThreadException(data->id, e.what());
    } catch (...) {
        endProgramForThreadException(data->id, "an unknown exception");
    }
    // SDL keeps per-thread data (its error text, among others) that it frees by itself only
    // on threads it created.
    if (const SdlBackEnd* sdl = loadedSdlBackEnd()) {
        sdl->endThread();
    }
    return nullptr;
}
} // namespace

struct NativeThread::Impl {
    pthread_t thread{};
    bool joined = false;
    bool adopted = false;
};

NativeThread::NativeThread(uint32_t id, std::unique_ptr<Impl> impl) : m_id(id), m_impl(std::move(impl)) {}

std::unique_ptr<NativeThread> NativeThread::start(uint32_t id, std::function<void()> body) {
    // Without memory for its records the thread does not start, as when the system refuses one.
    std::unique_ptr<Impl> impl(new (std::nothrow) Impl);
    std::unique_ptr<StartData> data(new (std::nothrow) StartData{id, std::move(body)});
    std::unique_ptr<NativeThread> thread(impl ? new (std::nothrow) NativeThread(id, nullptr) : nullptr);
    if (!thread || !data) {
        return nullptr;
    }
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        return nullptr;
    }
    pthread_attr_setstacksize(&attr, kStackSize);
    int rc = pthread_create(&impl->thread, &attr, entry, data.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        return nullptr;
    }
    data.release(); // the thread's now
    thread->m_impl = std::move(impl);
    return thread;
}

std::unique_ptr<NativeThread> NativeThread::adoptCurrent(uint32_t id) {
    auto impl = std::make_unique<Impl>();
    impl->thread = pthread_self();
    impl->adopted = true;
    return std::unique_ptr<NativeThread>(new NativeThread(id, std::move(impl)));
}

bool NativeThread::join() {
    if (m_impl->joined) {
        return true;
    }
    if (m_impl->adopted) {
        return false;
    }
    if (pthread_equal(m_impl->thread, pthread_self())) {
        return false;
    }
    if (pthread_join(m_impl->thread, nullptr) != 0) {
        return false;
    }
    m_impl->joined = true;
    return true;
}

NativeThread::~NativeThread() {
    if (m_impl && !m_impl->joined && !m_impl->adopted) {
        pthread_detach(m_impl->thread);
    }
}

// The lowest weight of the ordinary policy rather than the idle policy: an idle-policy thread
// can starve outright on a busy machine, and whoever ends the thread waits for its work.
bool runCurrentThreadWhenIdle() {
    return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19) == 0;
}

} // namespace Tavrin::Platform
