#include "platform/Log.h"

#include "platform/ServiceSlot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Tavrin::Platform {

namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read and replaced under the log mutex, which keeps lines whole: a capture that
// setLogCapture took out is not running any more when it returns.
ServiceSlot<LogCapture> g_capture;

bool debugEnabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("TAVRIN_DEBUG");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

} // namespace

void writeLog(LogCategory category, std::string_view utf8Text) {
    std::lock_guard lock(logMutex());
    bool shown = false;
    if (LogCapture* capture = g_capture.get()) {
        shown = (*capture)(category, std::string(utf8Text));
    }
    if (!shown && (category != LogCategory::Debug || debugEnabled())) {
        std::fwrite(utf8Text.data(), 1, utf8Text.size(), stderr);
        if (utf8Text.empty() || utf8Text.back() != '\n') {
            std::fputc('\n', stderr);
        }
        std::fflush(stderr);
    }
}

LogCapture setLogCapture(LogCapture newCapture) {
    std::lock_guard lock(logMutex());
    return g_capture.exchange(std::move(newCapture));
}

} // namespace Tavrin::Platform
