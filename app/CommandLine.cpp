/*
 * Turns the program's arguments into a CCommandLine or an error text. parseCommandLine first looks
 * for --help, then has readOptions fill the options from left to right, and checkCombination
 * judges them once every argument has been read, so the order in which options are written does
 * not matter to its rules. Both helpers stop at their first complaint, so the error names one
 * mistake at a time. After a failure the options still hold what was read before the stop.
 */
#include "app/CommandLine.h"

#include "app/OptionsText.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

namespace Fenmoor {

namespace {

// A pause longer than a second would only make a playback crawl.
constexpr uint32_t kMaxPauseAfterUpdate = 1000;

// A whole number in the type's range written in decimal and nothing else (a minus sign only
// where the type has one).
template <typename Number> std::optional<Number> parseNumber(std::string_view text) {
    Number value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no leading spaces, takes no plus sign and ignores the locale, so " 5" and
    // "+5" are refused. For an unsigned type "-5" is refused too.
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    // "12x" converts to 12 but stops at the x, so `stop` is not the end. 4294967296 does not fit a
    // uint32_t and comes back with an error status.
    if (text.empty() || status != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// "10,250,900": frame numbers separated by commas, sorted and without repeats.
std::optional<std::vector<uint32_t>> parseFrameList(std::string_view text) {
    std::vector<uint32_t> frames;
    for (;;) {
        const size_t comma = text.find(',');
        // Without a comma, `comma` is npos and substr takes all that is left. An empty piece, as
        // in "10,,20" or after the last comma of "10,", is no number and refuses the whole list.
        const std::optional<uint32_t> frame = parseNumber<uint32_t>(text.substr(0, comma));
        if (!frame) {
            return std::nullopt;
        }
        frames.push_back(*frame);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    // unique drops only neighbours that are equal, so the sort must come first: "250,10,250"
    // becomes 10,250,250 and then 10,250.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

// The options that only make sense together.
bool checkCombination(const CCommandLine& options, std::string& error) {
    // The first rule broken gives the message. With --shots alone, for example, the missing
    // --shot-dir is named before the missing replay run.
    if (options.recordReplay && options.playReplay) {
        error = "fenmoor: --record-replay and --play-replay do not go together";
    } else if (options.unpaced && !options.isReplayRun()) {
        error = "fenmoor: --unpaced only goes with --record-replay or --play-replay";
    } else if (options.exitAfterReplay && !options.playReplay) {
        // A recording is not enough here: the end is counted from the last frame of a played file.
        error = "fenmoor: --exit-after-replay only goes with --play-replay";
    } else if (!options.shots.empty() && !options.shotDir) {
        // An empty list means that --shots was not given, since parseFrameList returns at least
        // one frame or nothing.
        error = "fenmoor: --shots needs --shot-dir";
    } else if (options.shotDir && options.shots.empty()) {
        error = "fenmoor: --shot-dir needs --shots";
    } else if (!options.shots.empty() && !options.isReplayRun()) {
        error = "fenmoor: --shots only goes with --record-replay or --play-replay";
    } else if (options.frameHashes && !options.isReplayRun()) {
        error = "fenmoor: --frame-hashes only goes with --record-replay or --play-replay";
    } else if (options.checkRedraw && !options.isReplayRun()) {
        error = "fenmoor: --check-redraw only goes with --record-replay or --play-replay";
    } else if (options.pauseAfterUpdate && !options.isReplayRun()) {
        error = "fenmoor: --pause-after-update only goes with --record-replay or --play-replay";
    } else {
        return true;
    }
    return false;
}

// Reads each option in turn; false at the first one that is unknown or whose value is missing
// or malformed, with `error` saying which.
bool readOptions(int argc, const char* const* argv, CCommandLine& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        // A string_view must not be built from a null pointer; a null argument is read as empty
        // text and ends as an unknown option.
        const std::string_view option = argv[i] != nullptr ? argv[i] : "";
        // The option's value, the next argument; null when there is none.
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (option == "--start-scene") {
            // value() moves `i` onto the argument it returns, so the loop goes on behind it. It
            // takes that argument whatever it looks like: in "--start-scene --unpaced" the second
            // word is the value, and is refused as a number.
            const char* text = value();
            if (text == nullptr) {
                error = "fenmoor: --start-scene needs a scene number";
                return false;
            }
            const std::optional<int32_t> scene = parseNumber<int32_t>(text);
            if (!scene) {
                error = "fenmoor: --start-scene needs a scene number, not '" + std::string(text) + "'";
                return false;
            }
            // Negative numbers pass, as the type is signed. An option given twice keeps its last
            // value.
            options.startScene = scene;
        } else if (option == "--record-replay") {
            options.recordReplay = true;
        } else if (option == "--play-replay") {
            const char* text = value();
            // Empty text is refused as well, because isReplayRun asks only whether playReplay has
            // a value, and an empty name would count as a replay run.
            if (text == nullptr || *text == '\0') {
                error = "fenmoor: --play-replay needs a replay file";
                return false;
            }
            options.playReplay = text;
        } else if (option == "--exit-after-replay") {
            options.exitAfterReplay = true;
        } else if (option == "--unpaced") {
            options.unpaced = true;
        } else if (option == "--shots") {
            const char* text = value();
            if (text == nullptr) {
                error = "fenmoor: --shots needs frame numbers such as 10,250";
                return false;
            }
            std::optional<std::vector<uint32_t>> frames = parseFrameList(text);
            if (!frames) {
                error =
                    "fenmoor: --shots needs frame numbers such as 10,250, not '" + std::string(text) + "'";
                return false;
            }
            // A second --shots replaces the first list and does not add to it.
            options.shots = std::move(*frames);
        } else if (option == "--shot-dir") {
            const char* text = value();
            if (text == nullptr || *text == '\0') {
                error = "fenmoor: --shot-dir needs a folder";
                return false;
            }
            options.shotDir = text;
        } else if (option == "--frame-hashes") {
            const char* text = value();
            if (text == nullptr || *text == '\0') {
                error = "fenmoor: --frame-hashes needs a file";
                return false;
            }
            options.frameHashes = text;
        } else if (option == "--check-redraw") {
            options.checkRedraw = true;
        } else if (option == "--pause-after-update") {
            const char* text = value();
            if (text == nullptr) {
                error = "fenmoor: --pause-after-update needs milliseconds from 1 to 1000";
                return false;
            }
            const std::optional<uint32_t> pause = parseNumber<uint32_t>(text);
            // `!pause` has to be asked first, as the other two tests read the value. 1 and 1000
            // pass; 0 and 1001 are refused.
            if (!pause || *pause < 1 || *pause > kMaxPauseAfterUpdate) {
                error = "fenmoor: --pause-after-update needs milliseconds from 1 to 1000, not '" +
                        std::string(text) + "'";
                return false;
            }
            options.pauseAfterUpdate = pause;
        } else {
            // Arguments that do not belong to an option, such as a bare file name, end here too.
            error = "fenmoor: unknown option '" + std::string(option) + "'";
            return false;
        }
    }
    return true;
}

} // namespace

bool parseCommandLine(int argc, const char* const* argv, CCommandLine& options, std::string& error) {
    // Looked for first, as ./play.sh does: whoever asks for the options gets them, also beside
    // an option written wrong.
    for (int i = 1; i < argc; ++i) {
        // Every argument is compared, even one that stands where a value is expected:
        // "--play-replay --help" asks for the help, not for a file of that name. No other option
        // is read in that case.
        if (argv[i] != nullptr && std::string_view(argv[i]) == "--help") {
            options.help = true;
            return true;
        }
    }
    // Each helper assigns `error` before it returns false, so the hint below is appended to their
    // message and not to text the caller's string held before.
    if (readOptions(argc, argv, options, error) && checkCombination(options, error)) {
        return true;
    }
    // Whoever wrote an option wrong is told where the right ones are listed.
    error += "\nRun 'fenmoor --help' for the options.";
    return false;
}

const char* fenmoorOptionsText() {
    return kFenmoorOptionsText;
}

} // namespace Fenmoor
