#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

struct Parsed {
    bool ok = false;
    CCommandLine options;
    std::string error;
};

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
    EXPECT_FALSE(parsed.options.startScene.has_value());
    EXPECT_TRUE(parsed.error.empty());
}

TEST(CommandLine, StartSceneTakesTheNextArgumentAsTheSceneType) {
    for (const auto& [text, scene] : {std::pair{"1", 1}, std::pair{"24", 24}, std::pair{"-3", -3}}) {
        SCOPED_TRACE(text);
        const Parsed parsed = parse({"--start-scene", text});
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.options.startScene, scene);
    }
}

// Each refusal is one line naming the trouble; the caller prints it and ends with status 1.
TEST(CommandLine, RefusalsSayWhatIsWrongOnOneLine) {
    struct Case {
        const char* name;
        std::vector<const char*> arguments;
        std::string error;
    };
    const Case cases[] = {
        {"unknown", {"--bogus"}, "fenmoor: unknown option '--bogus'"},
        {"unknownAfterAGoodOne", {"--start-scene", "1", "x"}, "fenmoor: unknown option 'x'"},
        {"missingNumber", {"--start-scene"}, "fenmoor: --start-scene needs a scene number"},
        {"notANumber", {"--start-scene", "abc"}, "fenmoor: --start-scene needs a scene number, not 'abc'"},
        {"trailingText", {"--start-scene", "7x"}, "fenmoor: --start-scene needs a scene number, not '7x'"},
        {"tooLarge",
         {"--start-scene", "99999999999"},
         "fenmoor: --start-scene needs a scene number, not '99999999999'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.arguments);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace Fenmoor::Test
