/*
 * Builds the tests' paths from two roots compiled in as macros, with outputs found below the build
 * root.
 */
#include "tests/support/TestPaths.h"

namespace Tavrin::Test {

const char* sourceDir() {
    return TAVRIN_TEST_SOURCE_ROOT;
}

const char* buildDir() {
    return TAVRIN_TEST_BUILD_ROOT;
}

std::string dataDir() {
    return std::string(buildDir()) + "/data";
}

std::string fenmoorExecutable() {
    return std::string(buildDir()) + "/app/fenmoor";
}

} // namespace Tavrin::Test
