#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Fenmoor {

// One named step of the game's start-up with the undo that takes its work back. The undo
// also runs after its own step failed, so it must cope with a service half built (and with
// one not built at all): it releases whatever the step left, and nothing else.
struct CStartupStep {
    std::u16string name;
    std::function<bool()> run;
    std::function<void()> undo;
    // The name of an earlier step whose undo this one's waits for: a service that must outlive
    // services started after it (the audio system outlives the graphics device) is taken back
    // right after that step instead of in plain reverse order. Empty: reverse order.
    std::u16string undoAfter{};
};

// Runs start-up steps in order and takes them back in the reverse order: the one list is
// both the start-up and the teardown. A step may name an earlier one to be taken back after
// (`undoAfter`); steps that name none, or one that is not started, go in reverse order.
class CStartupSequence {
public:
    CStartupSequence() = default;
    ~CStartupSequence() = default;
    CStartupSequence(const CStartupSequence&) = delete;
    CStartupSequence& operator=(const CStartupSequence&) = delete;

    // Runs the steps until one fails. A failing step stops the start-up: its own undo and
    // those of the steps before it run, last first, and false is returned. Steps already
    // started by an earlier call are taken back first.
    bool run(std::vector<CStartupStep> steps);
    // Takes back every step that ran, last first; nothing when none ran.
    void undo();

    // The name of the step that made the last `run` fail; empty otherwise.
    const std::u16string& getFailedStep() const { return m_failedStep; }
    // How many steps have run and are not taken back yet.
    size_t getStartedCount() const { return m_started.size(); }

private:
    std::vector<CStartupStep> m_started;
    std::u16string m_failedStep;
};

} // namespace Fenmoor
