#pragma once

#include "platform/FrameMailbox.h"

#include <gtest/gtest.h>

#include <string>

namespace Tavrin::Test {

// Compares a frame with the golden picture tests/golden/<name>.png. Pixels match when no
// channel (alpha included) differs by more than `tolerance`. On a mismatch (or a missing
// golden) the actual frame is written to golden-actual/<name>.png under the working folder,
// and the message says how many pixels differ, by how much and where the first one is.
// With TAVRIN_UPDATE_GOLDEN=1 in the environment the golden file is (re)written from the
// frame instead and the comparison passes: regenerate goldens on purpose only.
::testing::AssertionResult matchesGolden(const Platform::Frame& frame, const std::string& name,
                                         int tolerance = 2);

} // namespace Tavrin::Test
