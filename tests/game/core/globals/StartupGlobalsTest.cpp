/*
 * Checks objects that exist from program start: the name patterns for dungeons in saves, the texts
 * that several users each hold as their own copy, and the holder of a singleton. The first two are
 * compared with the constants or the function they are made from, so a copy that drifts from its
 * source fails here.
 */
#include "game/core/globals/StartupGlobals.h"
#include "engine/system/Text.h"
#include "engine/thread/Singleton.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace Fenmoor::Globals {
namespace {

TEST(StartupGlobals, DungeonNamePatternsNeedACharacterOnEachSideOfTheName) {
    for (const DungeonNamePattern* entry : {&g_marshNameForOlderSaves, &g_towerNameForOlderSaves,
                                            &g_marshNameForNewerSaves, &g_towerNameForNewerSaves}) {
        const std::string name = Tavrin::Utility::narrow(entry->name);
        const boost::regex pattern(std::string(entry->pattern));
        SCOPED_TRACE(name);
        // The stored pattern must equal what the function builds from the name, so the two cannot
        // drift apart.
        EXPECT_EQ(entry->pattern, makeDungeonNamePattern(entry->name));
        EXPECT_FALSE(boost::regex_match(name, pattern));
        EXPECT_FALSE(boost::regex_match("a" + name, pattern));
        EXPECT_FALSE(boost::regex_match(name + "b", pattern));
        EXPECT_TRUE(boost::regex_match("a" + name + "b", pattern));
        // regex_match has to cover the whole text, so the pattern must accept more than one
        // character on either side, here Japanese ones of several bytes each.
        EXPECT_TRUE(boost::regex_match("第一" + name + "の奥", pattern));
    }
}

// Texts used by several parts of the game: one object per user, all made from one text.
TEST(StartupGlobals, EachUserHasItsOwnCopyOfASharedText) {
    struct Group {
        const char16_t* text;
        std::vector<const std::u16string_view*> copies;
    };
    // The views are held by address, so that identity can be checked as well as content.
    for (const Group& group : {
             Group{kOtherItemDirectory, {&g_otherItemDirectoryForItems, &g_otherItemDirectoryForLegacySaves}},
             Group{kLolpDirectory,
                   {&g_lolpDirectoryForMonsterHouses, &g_lolpDirectoryForActors,
                    &g_lolpDirectoryForLegacySaves}},
             Group{kItemMenuScript,
                   {&g_itemMenuScriptForItemLayer, &g_itemMenuScriptForFloorItemLayer,
                    &g_itemMenuScriptForShopLayer, &g_itemMenuScriptForOpenAction}},
             Group{kR99DungeonScript, {&g_r99DungeonScriptForOlderSaves, &g_r99DungeonScriptForNewerSaves}},
             Group{kR30DungeonScript, {&g_r30DungeonScriptForOlderSaves, &g_r30DungeonScriptForNewerSaves}},
             Group{kMarshDungeonName, {&g_marshNameForOlderSaves.name, &g_marshNameForNewerSaves.name}},
             Group{kTowerDungeonName, {&g_towerNameForOlderSaves.name, &g_towerNameForNewerSaves.name}},
         }) {
        SCOPED_TRACE(Tavrin::Utility::narrow(group.text));
        for (size_t i = 0; i < group.copies.size(); ++i) {
            EXPECT_EQ(*group.copies[i], group.text);
            for (size_t j = i + 1; j < group.copies.size(); ++j) {
                EXPECT_NE(group.copies[i], group.copies[j]);
                // Two separate views could still point into one buffer, so the characters'
                // addresses are compared too.
                EXPECT_NE(group.copies[i]->data(), group.copies[j]->data());
            }
        }
    }
    EXPECT_NE(g_marshNameForOlderSaves.pattern.data(), g_marshNameForNewerSaves.pattern.data());
    EXPECT_NE(g_towerNameForOlderSaves.pattern.data(), g_towerNameForNewerSaves.pattern.data());
}

struct CountedInstance {
    // Counts constructions, so an instance made and destroyed again during release() would still
    // be noticed when exists() is false.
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
