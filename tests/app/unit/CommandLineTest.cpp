/*
 * These tests hand argument lists to parseCommandLine and compare the options it fills in, or the
 * error text it leaves, with what is expected. The calls go through parse(), which puts a program
 * name in front and gathers the result, the options and the error in one Parsed. The last test
 * also compares three lists of options with each other: the help text, the parser and the README.
 * No state is shared between the tests, but the last one reads a file from the source tree.
 */
#include "app/CommandLine.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

// ok starts as false and the options start at their defaults, so a value seen in a test after a
// successful parse was put there by the parser or is a default.
struct Parsed {
    bool ok = false;
    CCommandLine options;
    std::string error;
};

// The list is taken by value because the program name is inserted at its front: {"--unpaced"}
// reaches the parser as two arguments. Unlike main's argv, the array has no null pointer after the
// last argument, so only the count marks its end.
Parsed parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "fenmoor");
    Parsed parsed;
    parsed.ok =
        parseCommandLine(static_cast<int>(arguments.size()), arguments.data(), parsed.options, parsed.error);
    return parsed;
}

TEST(CommandLine, WithoutOptionsNothingChanges) {
    const Parsed parsed = parse({});
    EXPECT_TRUE(parsed.ok);
    // Optional values are checked for being absent, not for being zero, since a scene number or a
    // pause has no value that stands for "not given" here.
    EXPECT_FALSE(parsed.options.startScene.has_value());
    EXPECT_FALSE(parsed.options.isReplayRun());
    EXPECT_FALSE(parsed.options.unpaced);
    EXPECT_FALSE(parsed.options.exitAfterReplay);
    EXPECT_TRUE(parsed.options.shots.empty());
    EXPECT_FALSE(parsed.options.frameHashes.has_value());
    EXPECT_FALSE(parsed.options.checkRedraw);
    EXPECT_FALSE(parsed.options.pauseAfterUpdate.has_value());
    EXPECT_TRUE(parsed.error.empty());
}

TEST(CommandLine, ReplayOptionsInAnyOrder) {
    // --shots and --unpaced stand before the --play-replay they depend on, and --shots before its
    // --shot-dir. A parser that checked such pairs while still reading would refuse this list, so
    // the checks have to wait for the last argument.
    const Parsed played = parse({"--shots", "250,10,250,0", "--unpaced", "--play-replay", "demo-run.rpl",
                                 "--exit-after-replay", "--shot-dir", "out/shots", "--check-redraw",
                                 "--frame-hashes", "out/hashes", "--pause-after-update", "2"});
    ASSERT_TRUE(played.ok) << played.error;
    EXPECT_EQ(played.options.playReplay, "demo-run.rpl");
    EXPECT_FALSE(played.options.recordReplay);
    EXPECT_TRUE(played.options.unpaced);
    EXPECT_TRUE(played.options.exitAfterReplay);
    EXPECT_EQ(played.options.shots, (std::vector<uint32_t>{0, 10, 250})) << "sorted, once each";
    EXPECT_EQ(played.options.shotDir, "out/shots");
    EXPECT_EQ(played.options.frameHashes, "out/hashes");
    EXPECT_TRUE(played.options.checkRedraw);
    EXPECT_EQ(played.options.pauseAfterUpdate, 2u);

    // Recording needs no file name and counts as a replay run by itself, which is what lets
    // --unpaced through without --play-replay.
    const Parsed recorded = parse({"--record-replay", "--unpaced"});
    ASSERT_TRUE(recorded.ok) << recorded.error;
    EXPECT_TRUE(recorded.options.recordReplay);
    EXPECT_TRUE(recorded.options.isReplayRun());
}

TEST(CommandLine, StartSceneTakesTheNextArgumentAsTheSceneType) {
    // "-3" shows that the argument after --start-scene is taken as its value even when it begins
    // with a dash, and is not read as another option.
    for (const auto& [text, scene] : {std::pair{"1", 1}, std::pair{"24", 24}, std::pair{"-3", -3}}) {
        SCOPED_TRACE(text);
        const Parsed parsed = parse({"--start-scene", text});
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.options.startScene, scene);
    }
}

// Each refusal is a line naming the trouble and one pointing to the list of options; the
// caller prints them and ends with status 1.
TEST(CommandLine, RefusalsSayWhatIsWrongAndPointToHelp) {
    // error holds only the first line of the refusal; the loop below adds the second, which is the
    // same for all cases.
    struct Case {
        const char* name;
        std::vector<const char*> arguments;
        std::string error;
    };
    // Some lists have more than one fault, and the expected text fixes which is told: {"--shots"}
    // lacks its numbers, a folder and a replay, and the missing numbers win. To reach the later
    // checks a case must satisfy the earlier ones, so shotsWithoutReplay does give a folder. The
    // pauses 0 and 1001 lie just outside the range of 1 to 1000.
    const Case cases[] = {
        {"unknown", {"--bogus"}, "fenmoor: unknown option '--bogus'"},
        {"unknownAfterAGoodOne", {"--start-scene", "1", "x"}, "fenmoor: unknown option 'x'"},
        {"missingNumber", {"--start-scene"}, "fenmoor: --start-scene needs a scene number"},
        {"notANumber", {"--start-scene", "abc"}, "fenmoor: --start-scene needs a scene number, not 'abc'"},
        {"trailingText", {"--start-scene", "7x"}, "fenmoor: --start-scene needs a scene number, not '7x'"},
        {"tooLarge",
         {"--start-scene", "99999999999"},
         "fenmoor: --start-scene needs a scene number, not '99999999999'"},
        {"noReplayFile", {"--play-replay"}, "fenmoor: --play-replay needs a replay file"},
        {"bothReplayModes",
         {"--record-replay", "--play-replay", "a.rpl"},
         "fenmoor: --record-replay and --play-replay do not go together"},
        {"unpacedAlone", {"--unpaced"}, "fenmoor: --unpaced only goes with --record-replay or --play-replay"},
        {"exitWhileRecording",
         {"--record-replay", "--exit-after-replay"},
         "fenmoor: --exit-after-replay only goes with --play-replay"},
        {"shotsWithoutFolder",
         {"--play-replay", "a.rpl", "--shots", "1"},
         "fenmoor: --shots needs --shot-dir"},
        {"folderWithoutShots",
         {"--play-replay", "a.rpl", "--shot-dir", "d"},
         "fenmoor: --shot-dir needs --shots"},
        {"shotsWithoutReplay",
         {"--shots", "1", "--shot-dir", "d"},
         "fenmoor: --shots only goes with --record-replay or --play-replay"},
        {"emptyShot",
         {"--play-replay", "a.rpl", "--shots", "1,,2"},
         "fenmoor: --shots needs frame numbers such as 10,250, not '1,,2'"},
        {"negativeShot",
         {"--play-replay", "a.rpl", "--shots", "-1"},
         "fenmoor: --shots needs frame numbers such as 10,250, not '-1'"},
        {"missingShots", {"--shots"}, "fenmoor: --shots needs frame numbers such as 10,250"},
        {"missingFolder", {"--shot-dir"}, "fenmoor: --shot-dir needs a folder"},
        {"missingHashFile",
         {"--play-replay", "a.rpl", "--frame-hashes"},
         "fenmoor: --frame-hashes needs a file"},
        {"hashesWithoutReplay",
         {"--frame-hashes", "h"},
         "fenmoor: --frame-hashes only goes with --record-replay or --play-replay"},
        {"redrawCheckWithoutReplay",
         {"--check-redraw"},
         "fenmoor: --check-redraw only goes with --record-replay or --play-replay"},
        {"missingPause",
         {"--play-replay", "a.rpl", "--pause-after-update"},
         "fenmoor: --pause-after-update needs milliseconds from 1 to 1000"},
        {"noPause",
         {"--play-replay", "a.rpl", "--pause-after-update", "0"},
         "fenmoor: --pause-after-update needs milliseconds from 1 to 1000, not '0'"},
        {"pauseTooLong",
         {"--play-replay", "a.rpl", "--pause-after-update", "1001"},
         "fenmoor: --pause-after-update needs milliseconds from 1 to 1000, not '1001'"},
        {"pauseWithoutReplay",
         {"--pause-after-update", "2"},
         "fenmoor: --pause-after-update only goes with --record-replay or --play-replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.arguments);
        EXPECT_FALSE(parsed.ok);
        // The whole text is compared, so the two lines are joined by one line break and none
        // follows the second.
        EXPECT_EQ(parsed.error, c.error + "\nRun 'fenmoor --help' for the options.");
    }
}

// --help wins wherever it stands, as ./play.sh finds it, also beside options that would be
// refused.
TEST(CommandLine, HelpAnywhereAsksForTheOptionsAlone) {
    // In {"--bogus", "--help"} the unknown option comes first and would be refused alone. The
    // parser therefore may not give up at the first fault before it has looked for --help in the
    // rest.
    for (const std::vector<const char*>& arguments : std::vector<std::vector<const char*>>{
             {"--help"}, {"--start-scene", "1", "--help"}, {"--bogus", "--help"}, {"--unpaced", "--help"}}) {
        SCOPED_TRACE(arguments.front());
        const Parsed parsed = parse(arguments);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        EXPECT_TRUE(parsed.options.help);
        EXPECT_TRUE(parsed.error.empty());
    }
    EXPECT_FALSE(parse({"--record-replay"}).options.help);
}

// The options --help lists, in lines of their own ("  --name ..."), are the ones the parser
// takes, and the README's developer options are the same ones.
TEST(CommandLine, TheHelpListsEveryOptionTheParserAndTheReadmeKnow) {
    // A match ends at the first character that is neither a small letter nor a dash, so
    // "--shot-dir DIR" gives "--shot-dir" and the placeholder is left out.
    const std::regex optionName(R"(--[a-z-]+)");
    std::set<std::string> listed;
    std::istringstream help(fenmoorOptionsText());
    for (std::string line; std::getline(help, line);) {
        std::smatch match;
        // rfind with position 0 only tests the start of the line. The search then takes the first
        // match alone, so an option mentioned later in another option's description is not counted
        // as listed.
        if (line.rfind("  --", 0) == 0 && std::regex_search(line, match, optionName)) {
            listed.insert(match.str());
        }
    }
    std::set<std::string> known;
    // Each option is tried without a value or companions, so many are refused, which does not
    // matter here: "--shots" alone fails for want of frame numbers, and that already proves the
    // parser knows it. Only "unknown option" counts against it.
    for (const std::string& option : listed) {
        const Parsed parsed = parse({option.c_str()});
        if (parsed.error.find("unknown option") == std::string::npos) {
            known.insert(option);
        }
    }
    EXPECT_EQ(known, listed);
    // The comparison above would also hold for two empty sets, so the count makes sure the help
    // lines were really found. It has to change with every option added or removed.
    EXPECT_EQ(listed.size(), 11u);

    std::ifstream readme(std::string(Tavrin::Test::sourceDir()) + "/README.md");
    ASSERT_TRUE(readme.good());
    std::set<std::string> documented;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);) {
        // Each second-level heading switches the section on or off. A "### " heading does not
        // match, since its third character is no space, and so leaves the section as it is.
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## Developer options";
        } else if (inSection && line.rfind("- `--", 0) == 0) {
            // Every option in the item's first code span ("`--shots K1,K2,... --shot-dir DIR`").
            const std::string span = line.substr(3, line.find('`', 3) - 3);
            // The span starts after the three characters "- `" and ends before the next backtick:
            // in "- `--unpaced`" that one is at 12, so 12 - 3 = 9 characters remain. Going through
            // all matches matters for items that name two options; the default-made iterator marks
            // the end.
            for (std::sregex_iterator it(span.begin(), span.end(), optionName), end; it != end; ++it) {
                documented.insert(it->str());
            }
        }
    }
    // --help is added by hand, so the README section does not have to list it; if it does, the set
    // still holds it once.
    documented.insert("--help");
    EXPECT_EQ(documented, listed);
}

} // namespace
} // namespace Fenmoor::Test
