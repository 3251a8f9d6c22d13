#include "engine/fsm/HsmBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ToyEvent {
    int32_t code;
};

constexpr int32_t kGoSibling = 1; // handled by S1: to S2
constexpr int32_t kSelf = 2;      // handled by S1: to S1 itself
constexpr int32_t kBubble = 3;    // handled only by S: to S11
constexpr int32_t kNothing = 4;   // handled by nobody but the top state

// top > S > (S1 > S11, S2). S and S1 go down by initial transitions.
class Toy : public Tavrin::FSM::HsmBase<Toy, ToyEvent> {
public:
    Toy() : HsmBase(&Toy::s) {}

    State s(const ToyEvent& e) {
        switch (e.code) {
        case kEntry:
            log("S:entry");
            return nullptr;
        case kExit:
            log("S:exit");
            return nullptr;
        case kInit:
            log("S:init");
            initialTransition(&Toy::s1);
            return nullptr;
        case kBubble:
            log("S:bubble");
            handledBy = "S";
            transition(&Toy::s11);
            return nullptr;
        default:
            return topState();
        }
    }
    State s1(const ToyEvent& e) {
        switch (e.code) {
        case kEntry:
            log("S1:entry");
            return nullptr;
        case kExit:
            log("S1:exit");
            return nullptr;
        case kInit:
            log("S1:init");
            initialTransition(&Toy::s11);
            return nullptr;
        case kGoSibling:
            transition(&Toy::s2);
            return nullptr;
        case kSelf:
            transition(&Toy::s1);
            return nullptr;
        default:
            return &Toy::s;
        }
    }
    State s11(const ToyEvent& e) {
        switch (e.code) {
        case kEntry:
            log("S11:entry");
            return nullptr;
        case kExit:
            log("S11:exit");
            return nullptr;
        case kInit:
            log("S11:init");
            return &Toy::s1;
        default:
            return &Toy::s1;
        }
    }
    State s2(const ToyEvent& e) {
        switch (e.code) {
        case kEntry:
            log("S2:entry");
            return nullptr;
        case kExit:
            log("S2:exit");
            return nullptr;
        case kInit:
            log("S2:init");
            return &Toy::s;
        default:
            return &Toy::s;
        }
    }

    void log(const char* text) { trace.emplace_back(text); }
    std::vector<std::string> take() { return std::exchange(trace, {}); }

    std::vector<std::string> trace;
    std::string handledBy;
};

using Trace = std::vector<std::string>;

TEST(HsmBase, StartEntersFromTheOutermostStateAndRunsTheInitLoopDownToTheLeaf) {
    Toy toy;
    toy.start();
    EXPECT_EQ(toy.take(), (Trace{"S:entry", "S:init", "S1:entry", "S1:init", "S11:entry", "S11:init"}));
    EXPECT_TRUE(toy.isInState(&Toy::s11));
}

TEST(HsmBase, ATransitionLeavesUpToTheCommonAncestorAndEntersTheTarget) {
    Toy toy;
    toy.start();
    toy.take();
    toy.dispatch(ToyEvent{kGoSibling});
    // S is the common ancestor: neither left nor entered.
    EXPECT_EQ(toy.take(), (Trace{"S11:exit", "S1:exit", "S2:entry", "S2:init"}));
    EXPECT_TRUE(toy.isInState(&Toy::s2));
}

TEST(HsmBase, ASelfTransitionExitsAndReentersTheHandlingStateThenDescendsAgain) {
    Toy toy;
    toy.start();
    toy.take();
    toy.dispatch(ToyEvent{kSelf});
    EXPECT_EQ(toy.take(), (Trace{"S11:exit", "S1:exit", "S1:entry", "S1:init", "S11:entry", "S11:init"}));
    EXPECT_TRUE(toy.isInState(&Toy::s11));
}

TEST(HsmBase, AnEventBubblesToTheSuperStateThatHandlesIt) {
    Toy toy;
    toy.start();
    toy.dispatch(ToyEvent{kGoSibling});
    toy.take();
    toy.dispatch(ToyEvent{kBubble});
    EXPECT_EQ(toy.handledBy, "S");
    // From S2, handled by S: S2 is left, S stays, S1 and S11 are entered.
    EXPECT_EQ(toy.take(), (Trace{"S:bubble", "S2:exit", "S1:entry", "S11:entry", "S11:init"}));
    EXPECT_TRUE(toy.isInState(&Toy::s11));

    toy.dispatch(ToyEvent{kNothing});
    EXPECT_TRUE(toy.take().empty());
    EXPECT_TRUE(toy.isInState(&Toy::s11));
}

// A transition requested from outside the machine after one made inside a dispatch used to
// start from the state that had handled that dispatch, so that state was left a second time.
TEST(HsmBase, ATransitionAfterOneMadeInADispatchLeavesNoStateTwice) {
    Toy toy;
    toy.start();
    toy.dispatch(ToyEvent{kGoSibling}); // handled by S1, now in S2
    toy.take();
    toy.transition(&Toy::s11);
    EXPECT_EQ(toy.take(), (Trace{"S2:exit", "S1:entry", "S11:entry", "S11:init"}));
}

} // namespace
