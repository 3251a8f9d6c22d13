/*
 * Checks that CScriptResults keeps its values through copies, moves, assignments and reuse after
 * clear(). One parameterized test runs for several list lengths, chosen around kInline, and
 * compares each result with a plain vector built from the same values.
 */
#include "game/core/script/ScriptResults.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Fenmoor::CScriptResults;
using Fenmoor::CScriptValue;

// Long texts live on the heap, so a value copied or moved wrongly shows under the sanitizers.
std::vector<CScriptValue> values(size_t count) {
    std::vector<CScriptValue> list;
    for (size_t i = 0; i < count; ++i) {
        // Alternates texts and numbers: a count of 3 gives forty 'a', then 1.0, then forty 'c'.
        if (i % 2 == 0) {
            list.emplace_back(std::string(40, static_cast<char>('a' + i)));
        } else {
            list.emplace_back(static_cast<double>(i));
        }
    }
    return list;
}

CScriptResults resultsOf(const std::vector<CScriptValue>& list) {
    CScriptResults results;
    // Adding one value at a time takes a longer list past kInline while it already holds values.
    for (const CScriptValue& value : list) {
        results.push_back(value);
    }
    return results;
}

class ScriptResultsSizes : public ::testing::TestWithParam<size_t> {};

TEST_P(ScriptResultsSizes, CopiesMovesAndAssignmentsKeepEveryValue) {
    const std::vector<CScriptValue> expected = values(GetParam());
    CScriptResults results = resultsOf(expected);
    EXPECT_EQ(expected, results);
    EXPECT_EQ(expected, results.toVector());

    CScriptResults copy(results);
    EXPECT_EQ(expected, copy);
    CScriptResults moved(std::move(copy));
    EXPECT_EQ(expected, moved);
    EXPECT_TRUE(copy.empty()); // NOLINT: the moved-from list is left empty on purpose

    // Both targets start with other values, 3 here and 7 below, so assignment has to replace old
    // contents, even with an empty list when the count is 0.
    CScriptResults assigned = resultsOf(values(3));
    assigned = results;
    EXPECT_EQ(expected, assigned);
    CScriptResults moveAssigned = resultsOf(values(7));
    moveAssigned = std::move(assigned);
    EXPECT_EQ(expected, moveAssigned);

    moveAssigned.clear();
    EXPECT_TRUE(moveAssigned.empty());
    // A cleared list must accept new values again.
    moveAssigned.push_back(CScriptValue(1.0));
    EXPECT_EQ((std::vector<CScriptValue>{1.0}), moveAssigned);
}

INSTANTIATE_TEST_SUITE_P(Counts, ScriptResultsSizes,
                         ::testing::Values(size_t{0}, size_t{1}, CScriptResults::kInline,
                                           CScriptResults::kInline + 1, size_t{11}),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // Names such as "0Values" must be unique within the suite, so kInline
                             // cannot be 0, 1, 10 or 11 without repeating one.
                             return std::to_string(info.param) + "Values";
                         });

} // namespace
