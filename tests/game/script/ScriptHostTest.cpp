#include "game/script/ScriptHost.h"
#include "game/script/GameManagerScriptHost.h"

#include "ConformanceHost.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

// Installing a host hands back the one it replaces, so a test can put it back; null brings
// back the game's own host, made once when next asked for.
TEST(ScriptHost, InstallingHandsBackThePreviousHostAndNullBringsBackTheGamesOwn) {
    auto fake = std::make_shared<ConformanceHost>();
    std::shared_ptr<IScriptHost> before = setScriptHost(fake);
    EXPECT_EQ(getScriptHost(), fake);

    EXPECT_EQ(setScriptHost(nullptr), fake);
    std::shared_ptr<IScriptHost> game = getScriptHost();
    EXPECT_NE(dynamic_cast<CGameManagerScriptHost*>(game.get()), nullptr);
    EXPECT_EQ(getScriptHost(), game);

    EXPECT_EQ(setScriptHost(before), game);
}

} // namespace
} // namespace Fenmoor::Test
