#pragma once

#include "tests/support/TestPaths.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace Tavrin::Test {

// What a program printed (standard output and error together) and its exit status; -1 when it
// could not be started or did not exit normally.
struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs a shell command line as a user types it.
inline ProgramRun runProgram(const std::string& command) {
    ProgramRun result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, got);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The built developer tool `name` (tools/<name>/<name> in the build folder).
inline std::string toolPath(const char* name) {
    return std::string(buildDir()) + "/tools/" + name + "/" + name;
}

} // namespace Tavrin::Test
