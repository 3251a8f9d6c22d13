/*
 * Formats one line about a thread that an exception ended, logs it, and in the fatal variant then
 * ends the process.
 */
#include "platform/ThreadException.h"

#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>

namespace Tavrin::Platform {

void reportThreadException(uint32_t id, const char* what, bool programEnds) {
    char line[320];
    std::snprintf(line, sizeof line, "thread %u ended by an exception: %s%s", static_cast<unsigned>(id),
                  what != nullptr ? what : "", programEnds ? "; the program ends" : "");
    try {
        writeLog(LogCategory::Error, line);
    } catch (...) {
        // Logging may itself throw; the line already sits in a stack buffer, so it can still go to
        // stderr.
        std::fputs(line, stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

void endProgramForThreadException(uint32_t id, const char* what) {
    reportThreadException(id, what, true);
    // _Exit need not flush stdio buffers, so that happens first.
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace Tavrin::Platform
