/*
 * Compares a rendered frame with a stored picture pixel by pixel and reports the result as a gtest
 * assertion. The frame's own shape is checked first, then the environment decides between
 * rewriting the stored picture and comparing against it. Each failure found while comparing also
 * saves the actual frame and puts its path, or the reason it could not be saved, into the message.
 */
#include "tests/support/GoldenImage.h"
#include "tests/support/TestPaths.h"

#include "platform/graphics/Image.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace Tavrin::Test {

namespace {

// Only the exact value "1" counts; unset, empty or "true" all mean compare.
bool updateRequested() {
    const char* value = std::getenv("TAVRIN_UPDATE_GOLDEN");
    return value && std::string(value) == "1";
}

std::string writeActual(const Platform::Frame& frame, const std::string& name) {
    std::filesystem::path path = std::filesystem::current_path() / "golden-actual" / (name + ".png");
    std::error_code ignored;
    // Creates the parent of the full path, so a name with a subfolder works too. The error is
    // dropped because a missing folder makes the save below fail, and that failure is reported.
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::string error;
    if (!Platform::saveImagePng(path.string(), frame, &error)) {
        return "(could not write the actual frame: " + error + ")";
    }
    return path.string();
}

// Returns the largest gap among the four bytes, not their sum: 0xFF102030 against 0xFF122530 gives
// 5. The bytes are cast to int before subtracting, since an unsigned difference would wrap below
// zero.
int channelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        worst = std::max(worst, d);
    }
    return worst;
}

} // namespace

::testing::AssertionResult matchesGolden(const Platform::Frame& frame, const std::string& name,
                                         int tolerance) {
    const std::string goldenPath = std::string(TAVRIN_SOURCE_DIR) + "/tests/golden/" + name + ".png";
    // Comes before the update branch so that a malformed frame cannot replace a golden. It also
    // ties the pixel count to width times height, which the position arithmetic below relies on.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.argb.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) {
        return ::testing::AssertionFailure() << "frame '" << name << "' is empty or malformed";
    }
    if (updateRequested()) {
        std::string error;
        if (!Platform::saveImagePng(goldenPath, frame, &error)) {
            return ::testing::AssertionFailure() << "cannot write golden " << goldenPath << ": " << error;
        }
        return ::testing::AssertionSuccess() << "golden " << goldenPath << " rewritten";
    }
    Platform::Image golden;
    std::string error;
    if (!Platform::loadImageFile(goldenPath, golden, &error)) {
        return ::testing::AssertionFailure() << "no golden " << goldenPath << " (" << error
                                             << "); actual frame: " << writeActual(frame, name)
                                             << "; run with TAVRIN_UPDATE_GOLDEN=1 to create it";
    }
    // Equal pixel counts would not be enough: 2x8 and 4x4 both have 16 pixels, but the same index
    // means different positions.
    if (golden.width != frame.width || golden.height != frame.height) {
        return ::testing::AssertionFailure()
               << "golden " << name << " is " << golden.width << "x" << golden.height << ", frame is "
               << frame.width << "x" << frame.height << "; actual frame: " << writeActual(frame, name);
    }
    size_t differing = 0;
    int worst = 0;
    int firstX = -1, firstY = -1;
    uint32_t firstGolden = 0, firstActual = 0;
    for (size_t i = 0; i < frame.argb.size(); ++i) {
        const int d = channelDifference(frame.argb[i], golden.argb[i]);
        if (d > tolerance) {
            if (differing == 0) {
                // Pixels are stored row by row: with width 100, index 250 is x 50, y 2.
                firstX = static_cast<int>(i % static_cast<size_t>(frame.width));
                firstY = static_cast<int>(i / static_cast<size_t>(frame.width));
                firstGolden = golden.argb[i];
                firstActual = frame.argb[i];
            }
            ++differing;
        }
        // Tracked for every pixel, but reported only when some pixel exceeds the tolerance, so the
        // reported worst is then above it.
        worst = std::max(worst, d);
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream message;
    // The hex values are not padded, so 0x00102030 appears as 0x102030.
    message << differing << " pixels of '" << name << "' differ by more than " << tolerance << " (worst "
            << worst << "); first at (" << firstX << ", " << firstY << "): golden 0x" << std::hex
            << firstGolden << ", actual 0x" << firstActual << std::dec
            << "; actual frame: " << writeActual(frame, name);
    return ::testing::AssertionFailure() << message.str();
}

} // namespace Tavrin::Test
