#include "game/script/RecordCommand.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordNotice.h"
#include "game/script/GameManagerScriptHost.h"

#include <gtest/gtest.h>

namespace Fenmoor::Record::Test {
namespace {

// Record names reach the scripts as at most 255 bytes of UTF-8; the game's own names are far
// shorter, so the cut is checked here on texts of its own.
TEST(RecordNames, AreCutOnACharacterBoundary) {
    struct Case {
        const char* text;
        size_t maxBytes;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 255, "abc"},
        {"abcdef", 4, "abcd"},
        {"あいう", 9, "あいう"}, // three 3-byte characters fit exactly
        {"あいう", 8, "あい"},   // the third would be split
        {"あいう", 6, "あい"},
        {"a\U0001F600b", 4, "a"}, // a 4-byte character is kept whole or not at all
        {"a\U0001F600b", 5, "a\U0001F600"},
        {"あ", 2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cutUtf8(c.text, c.maxBytes), std::string_view(c.expected)) << c.text << " / " << c.maxBytes;
    }
}

// In the running game the scripts read the record manager whose notice the game manager holds.
TEST(RecordNames, TheGamesScriptHostFindsTheRecordManagerBehindTheNotice) {
    CGameManagerScriptHost host;
    CGameManager* game = CGameManager::getInstance();
    EXPECT_EQ(host.getRecordManager(), nullptr);
    RecordManager manager;
    auto notice = std::make_unique<CRecordNotice>();
    notice->initialize(nullptr, &manager, Tavrin::Graphics::TvTexturePtr(), nullptr);
    game->setRecordNotice(std::move(notice));
    EXPECT_EQ(host.getRecordManager(), &manager);
    game->setRecordNotice(nullptr);
    Tavrin::System::singleton<CGameManager>::release();
}

} // namespace
} // namespace Fenmoor::Record::Test
