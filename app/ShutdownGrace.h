#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor {

// Bounds the time the game takes to end once asked to (a termination signal, or the window's
// close). A game thread or loader stuck in a script (a loop or an allocation without end) would
// keep the orderly shutdown waiting for ever; past the grace period the process ends at once,
// with a line on stderr naming the scripts still running, and writes nothing more.
class CShutdownGrace {
public:
    static constexpr std::chrono::milliseconds kGracePeriod{5000};
    // The exit status of a shutdown that ran out of time.
    static constexpr int kTimeoutStatus = 4;

    // What tests replace; each one left empty is the real one: the scripts the threads run
    // (RunningScript.h), stderr, and an immediate exit without any teardown.
    struct Hooks {
        std::chrono::milliseconds gracePeriod = kGracePeriod;
        std::function<std::vector<std::string>()> runningScripts;
        std::function<void(const std::string& line)> report;
        std::function<void(int status)> exit;
    };

    CShutdownGrace();
    explicit CShutdownGrace(Hooks hooks);
    // The process ended in time: the count stops.
    ~CShutdownGrace();
    CShutdownGrace(const CShutdownGrace&) = delete;
    CShutdownGrace& operator=(const CShutdownGrace&) = delete;

    // Starts the count; later calls change nothing. Any thread.
    void arm();

    // The line written when the time has run out.
    static std::string describe(std::chrono::milliseconds gracePeriod,
                                const std::vector<std::string>& scripts);

private:
    void run();

    Hooks m_hooks;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_armed = false;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace Fenmoor
