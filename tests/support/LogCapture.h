/*
 * Swaps a recording callback into the platform's log on construction and puts back the one it
 * replaced on destruction. Nested captures must therefore end in reverse order of creation. The
 * callback and the queries share one mutex, so lines may arrive from other threads while a test
 * looks at them.
 */
#pragma once

#include "platform/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace Tavrin::Test {

// Records every log line for the life of the object.
class LogCapture {
public:
    LogCapture() {
        m_previous = Platform::setLogCapture([this](Platform::LogCategory category, const std::string& text) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back({category, text});
            return false;
        });
    }
    ~LogCapture() { Platform::setLogCapture(m_previous); }

    struct Line {
        Platform::LogCategory category;
        std::string text;
    };

    // Returns a copy, so the caller can walk it while logging goes on.
    std::vector<Line> lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

    bool contains(const std::string& fragment) const {
        std::lock_guard lock(m_mutex);
        for (const auto& line : m_lines) {
            if (line.text.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    Platform::LogCapture m_previous;
};

} // namespace Tavrin::Test
