#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavrin::FSM {

// A hierarchical state machine whose states are member functions of the owner, which derives
// from it. A state takes the event and answers with a state value: the null value when it
// handled the event, otherwise its super state, where the event is tried next. The top state
// handles everything and has no super state.
//
// Four reserved event codes drive the machine: exit (a state is left), entry (it is entered),
// init (sent after entry; a state may answer it with an initial transition, `initialTransition`
// plus the null value, moving the current state deeper) and empty (asks a state for its super
// state; it must do nothing else). `Event` is built from its code: `Event{code}`.
template <typename Owner, typename Event> class HsmBase {
public:
    static constexpr int32_t kExit = -4;
    static constexpr int32_t kEntry = -3;
    static constexpr int32_t kInit = -2;
    static constexpr int32_t kEmpty = -1;

    struct State;
    using Handler = State (Owner::*)(const Event&);

    // A state value: a state function, or null (handled). Compared as whole pointers.
    struct State {
        constexpr State() = default;
        constexpr State(std::nullptr_t) {}
        constexpr State(Handler handler) : handler(handler) {}
        explicit operator bool() const { return handler != nullptr; }
        friend bool operator==(const State& a, const State& b) { return a.handler == b.handler; }

        Handler handler = nullptr;
    };

    explicit HsmBase(State initial) : m_source(topState()), m_current(initial) {}
    virtual ~HsmBase() = default;
    HsmBase(const HsmBase&) = delete;
    HsmBase& operator=(const HsmBase&) = delete;

    // Enters the initial state: entry to every state from the outermost down to it, then the
    // init loop.
    void start() {
        std::vector<State> path = pathToTop(m_current);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            send(*it, kEntry);
        }
        init();
        m_source = m_current;
    }

    // Tries the event on the current state, then on each super state until one handles it.
    void dispatch(const Event& e) {
        m_source = m_current;
        while (m_source) {
            if (!call(m_source, e)) {
                return;
            }
            m_source = send(m_source, kEmpty);
        }
    }

    // Leaves the states up to the one that handled the event (the source), then the source's
    // path below the common ancestor of source and target, and enters the target's path down
    // to the target; a transition to the source itself exits and re-enters it. Ends with the
    // init loop.
    //
    // Afterwards the new current state is also the source: a further transition before the
    // next dispatch (a request made from outside the machine) starts from where the machine
    // stands, so no state is left twice.
    void transition(State target) {
        const State top = topState();
        State s = m_current;
        while (s != m_source && s != top) {
            send(s, kExit);
            s = send(s, kEmpty);
        }
        if (m_source == target) {
            send(m_source, kExit);
            send(target, kEntry);
        } else {
            std::vector<State> sourcePath = pathToTop(m_source);
            std::vector<State> targetPath = pathToTop(target);
            while (!sourcePath.empty() && !targetPath.empty() && sourcePath.back() == targetPath.back()) {
                sourcePath.pop_back();
                targetPath.pop_back();
            }
            for (const State& state : sourcePath) {
                send(state, kExit);
            }
            for (auto it = targetPath.rbegin(); it != targetPath.rend(); ++it) {
                send(*it, kEntry);
            }
        }
        m_current = target;
        init();
        m_source = m_current;
    }

    // The init loop: while the current state answers init with an initial transition (the
    // null value), enter the new current state and ask it again.
    void init() {
        while (!send(m_current, kInit)) {
            send(m_current, kEntry);
        }
    }

    // The top state: handles every event.
    State top(const Event&) { return nullptr; }
    static State topState() { return State(static_cast<Handler>(&HsmBase::top)); }

    State getCurrentState() const { return m_current; }
    State getSourceState() const { return m_source; }
    bool isInState(State state) const { return m_current == state; }

protected:
    // Called by an init handler that answers with the null value: the state to go down to.
    // Before `start` it also chooses the state the machine starts in.
    void initialTransition(State target) { m_current = target; }

private:
    State call(State state, const Event& e) { return (static_cast<Owner*>(this)->*state.handler)(e); }
    State send(State state, int32_t code) { return call(state, Event{code}); }

    // The state and its super states, innermost first, the top state excluded.
    std::vector<State> pathToTop(State state) {
        const State top = topState();
        std::vector<State> path;
        while (state && state != top) {
            path.push_back(state);
            state = send(state, kEmpty);
        }
        return path;
    }

    State m_source;
    State m_current;
};

} // namespace Tavrin::FSM
