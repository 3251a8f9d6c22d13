/*
 * Checks in which order CStartupSequence calls the run and undo callbacks of its steps. Each test
 * takes its steps from a Journal, hands them to run(), and compares the journal's lines with the
 * exact order expected. The callbacks write into the journal through a captured pointer, so the
 * journal is declared ahead of the sequence and outlives it.
 */
#include "game/core/manager/StartupSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

// Fake services that write what they do into one journal.
struct Journal {
    std::vector<std::string> entries;

    // Both callbacks capture this, so the journal must stay where it is while a step can still be
    // called. The run callback writes its line before it returns, so a failing step is journalled
    // as run too. The name is widened character by character, which fits the ASCII names used
    // here.
    CStartupStep step(const std::string& name, bool succeeds = true) {
        return {std::u16string(name.begin(), name.end()),
                [this, name, succeeds] {
                    entries.push_back("run " + name);
                    return succeeds;
                },
                [this, name] { entries.push_back("undo " + name); }};
    }
};

using Entries = std::vector<std::string>;

TEST(StartupSequence, RunsTheStepsInOrderAndTakesThemBackInReverse) {
    Journal journal;
    CStartupSequence sequence;
    ASSERT_TRUE(sequence.run({journal.step("a"), journal.step("b"), journal.step("c")}));
    EXPECT_EQ(journal.entries, (Entries{"run a", "run b", "run c"}));
    EXPECT_EQ(sequence.getStartedCount(), 3u);
    EXPECT_TRUE(sequence.getFailedStep().empty());

    journal.entries.clear();
    sequence.undo();
    EXPECT_EQ(journal.entries, (Entries{"undo c", "undo b", "undo a"}));
    sequence.undo(); // nothing is taken back twice
    EXPECT_EQ(journal.entries.size(), 3u);
}

TEST(StartupSequence, AFailingStepStopsTheStartupAndUndoesItselfAndTheEarlierSteps) {
    Journal journal;
    CStartupSequence sequence;
    EXPECT_FALSE(
        sequence.run({journal.step("a"), journal.step("b"), journal.step("c", false), journal.step("d")}));
    // c is undone first although its own run returned false, and d leaves no line at all.
    EXPECT_EQ(journal.entries, (Entries{"run a", "run b", "run c", "undo c", "undo b", "undo a"}));
    EXPECT_EQ(sequence.getFailedStep(), u"c");
    EXPECT_EQ(sequence.getStartedCount(), 0u);

    journal.entries.clear();
    sequence.undo(); // a later teardown finds nothing left
    EXPECT_TRUE(journal.entries.empty());
}

TEST(StartupSequence, ASecondRunTakesTheFirstBackAndStepsWithoutAnUndoArePassedOver) {
    Journal journal;
    CStartupSequence sequence;
    CStartupStep bare = journal.step("bare");
    bare.undo = nullptr;
    ASSERT_TRUE(sequence.run({journal.step("a"), bare}));
    ASSERT_TRUE(sequence.run({journal.step("b")}));
    // "undo a" stands before "run b": the old steps are gone before the first new one starts.
    EXPECT_EQ(journal.entries, (Entries{"run a", "run bare", "undo a", "run b"}));
}

TEST(StartupSequence, AnUndoThatReachesTheTeardownAgainTakesNothingBackTwice) {
    Journal journal;
    CStartupSequence sequence;
    CStartupStep reentering = journal.step("inner");
    // The nested undo() comes while inner is being taken back, with c already undone and a still
    // to come.
    reentering.undo = [&] {
        journal.entries.push_back("undo inner");
        sequence.undo();
    };
    ASSERT_TRUE(sequence.run({journal.step("a"), reentering, journal.step("c")}));
    journal.entries.clear();
    sequence.undo();
    EXPECT_EQ(journal.entries, (Entries{"undo c", "undo inner", "undo a"}));
}

TEST(StartupSequence, AStepNamingAnEarlierOneIsTakenBackRightAfterIt) {
    struct Case {
        const char* what;
        std::vector<bool> succeeds; // of a, b, c, d
        Entries undone;
    };
    const Case cases[] = {
        {"a full teardown", {true, true, true, true}, {"undo d", "undo b", "undo c", "undo a"}},
        // c's undo runs although c failed, still after b; a step that never ran waits for nothing.
        {"c failing", {true, true, false, true}, {"undo b", "undo c", "undo a"}},
        {"b failing: c never ran", {true, false, true, true}, {"undo b", "undo a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        std::vector<CStartupStep> steps{journal.step("a", c.succeeds[0]), journal.step("b", c.succeeds[1]),
                                        journal.step("c", c.succeeds[2]), journal.step("d", c.succeeds[3])};
        // Plain reverse order would be d, c, b, a; naming b moves c behind it, which gives d, b,
        // c, a.
        steps[2].undoAfter = u"b";
        CStartupSequence sequence;
        // The result is ignored because two of the cases fail. In those, run() has already taken
        // the steps back and the undo() below adds no line.
        sequence.run(std::move(steps));
        sequence.undo();
        Entries undone;
        for (const std::string& entry : journal.entries) {
            // A search back from position 0 can match at the start alone, so this keeps the undo
            // lines and drops the run lines.
            if (entry.rfind("undo ", 0) == 0) {
                undone.push_back(entry);
            }
        }
        EXPECT_EQ(undone, c.undone);
    }
}

} // namespace
} // namespace Fenmoor::Test
