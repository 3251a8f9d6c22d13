#include "app/ShutdownGrace.h"

#include "game/core/script/RunningScript.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>

namespace Fenmoor {

namespace {
constexpr auto kPollStep = std::chrono::milliseconds(10);
} // namespace

CShutdownGrace::CShutdownGrace() : CShutdownGrace(Hooks{}) {}

CShutdownGrace::CShutdownGrace(Hooks hooks) : m_hooks(std::move(hooks)) {
    if (!m_hooks.runningScripts) {
        m_hooks.runningScripts = [] { return getRunningScripts(); };
    }
    if (!m_hooks.report) {
        m_hooks.report = [](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
            std::fflush(stderr);
        };
    }
    if (!m_hooks.exit) {
        // No destructors, no exit handlers, no buffered writes: nothing more reaches a file.
        m_hooks.exit = [](int status) { std::_Exit(status); };
    }
    // The count's thread takes no signals: the termination signals are for their own watcher.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    m_thread = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

CShutdownGrace::~CShutdownGrace() {
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CShutdownGrace::arm() {
    {
        std::lock_guard lock(m_mutex);
        if (m_armed) {
            return;
        }
        m_armed = true;
    }
    m_changed.notify_all();
}

std::string CShutdownGrace::describe(std::chrono::milliseconds gracePeriod,
                                     const std::vector<std::string>& scripts) {
    std::string line = "fenmoor: the game did not end within " + std::to_string(gracePeriod.count()) +
                       " ms of the request to close; ";
    if (scripts.empty()) {
        return line + "no script was running; ending now";
    }
    line += scripts.size() == 1 ? "the script still running: " : "the scripts still running: ";
    for (size_t i = 0; i < scripts.size(); ++i) {
        line += (i == 0 ? "" : ", ") + scripts[i];
    }
    return line + "; ending now";
}

void CShutdownGrace::run() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_armed || m_finished; });
    if (m_finished) {
        return;
    }
    // Polled rather than a timed wait: ThreadSanitizer does not see the clock-based wait
    // take the mutex back. The shutdown is the only time this runs.
    const auto deadline = std::chrono::steady_clock::now() + m_hooks.gracePeriod;
    while (!m_finished) {
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.unlock();
            m_hooks.report(describe(m_hooks.gracePeriod, m_hooks.runningScripts()));
            m_hooks.exit(kTimeoutStatus);
            return;
        }
        lock.unlock();
        std::this_thread::sleep_for(kPollStep);
        lock.lock();
    }
}

} // namespace Fenmoor
