#include "platform/Log.h"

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

LogCapture& capture() {
    static LogCapture value;
    return value;
}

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
    if (capture()) {
        capture()(category, std::string(utf8Text));
    }
    if (category != LogCategory::Debug || debugEnabled()) {
        std::fwrite(utf8Text.data(), 1, utf8Text.size(), stderr);
        if (utf8Text.empty() || utf8Text.back() != '\n') {
            std::fputc('\n', stderr);
        }
        std::fflush(stderr);
    }
}

LogCapture setLogCapture(LogCapture newCapture) {
    std::lock_guard lock(logMutex());
    auto previous = std::move(capture());
    capture() = std::move(newCapture);
    return previous;
}

} // namespace Tavrin::Platform
