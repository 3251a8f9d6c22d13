#include "game/core/globals/StartupGlobals.h"
#include "engine/system/Text.h"
#include "engine/thread/Singleton.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <atomic>

namespace Fenmoor::Globals {
namespace {

TEST(StartupGlobals, DungeonNamePatternsNeedACharacterOnEachSideOfTheName) {
    for (const DungeonNamePattern* entry : {&g_marshNameForOlderSaves, &g_towerNameForOlderSaves,
                                            &g_marshNameForNewerSaves, &g_towerNameForNewerSaves}) {
        const std::string name = Tavrin::Utility::narrow(entry->name);
        const boost::regex pattern(entry->pattern);
        SCOPED_TRACE(name);
        EXPECT_FALSE(boost::regex_match(name, pattern));
        EXPECT_FALSE(boost::regex_match("a" + name, pattern));
        EXPECT_FALSE(boost::regex_match(name + "b", pattern));
        EXPECT_TRUE(boost::regex_match("a" + name + "b", pattern));
        EXPECT_TRUE(boost::regex_match("第一" + name + "の奥", pattern));
    }
    EXPECT_EQ(g_marshNameForOlderSaves.pattern, g_marshNameForNewerSaves.pattern);
    // Copies for different users are different objects.
    EXPECT_NE(&g_marshNameForOlderSaves, &g_marshNameForNewerSaves);
    EXPECT_NE(&g_itemMenuScriptForItemLayer, &g_itemMenuScriptForOpenAction);
    EXPECT_EQ(g_itemMenuScriptForItemLayer, g_itemMenuScriptForOpenAction);
}

TEST(StartupGlobals, SceneImagesKeepTheProgramsPathForm) {
    EXPECT_EQ(g_logoSceneImage, u"Menu\\Logo\\Suggestion.png");
    EXPECT_EQ(g_titleSceneImage, u"Menu\\Title\\Title.png");
    EXPECT_EQ(g_sceneSprites.size(), 16u);
}

struct CountedInstance {
    static inline std::atomic<int> created{0};
    CountedInstance() { ++created; }
};

TEST(StartupGlobals, ASingletonNeverUsedIsNeverCreated) {
    // The holder exists from start-up (its releaser is a static object); releasing it without
    // an instance, as the exit does, creates nothing.
    EXPECT_FALSE(Tavrin::System::singleton<CountedInstance>::exists());
    Tavrin::System::singleton<CountedInstance>::release();
    EXPECT_FALSE(Tavrin::System::singleton<CountedInstance>::exists());
    EXPECT_EQ(CountedInstance::created.load(), 0);
}

} // namespace
} // namespace Fenmoor::Globals
