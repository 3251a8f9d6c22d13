#include "app/CommandLine.h"

#include <charconv>
#include <string_view>
#include <system_error>

namespace Fenmoor {

namespace {

// A whole number in the 32-bit range written in decimal, with an optional minus sign and
// nothing else.
std::optional<int32_t> parseNumber(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    if (text.empty() || status != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool parseCommandLine(int argc, const char* const* argv, CCommandLine& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i] != nullptr ? argv[i] : "";
        if (option == "--start-scene") {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                error = "fenmoor: --start-scene needs a scene number";
                return false;
            }
            const std::string_view value = argv[++i];
            const std::optional<int32_t> scene = parseNumber(value);
            if (!scene) {
                error = "fenmoor: --start-scene needs a scene number, not '" + std::string(value) + "'";
                return false;
            }
            options.startScene = scene;
            continue;
        }
        error = "fenmoor: unknown option '" + std::string(option) + "'";
        return false;
    }
    return true;
}

} // namespace Fenmoor
