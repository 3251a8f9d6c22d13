// Scripts the game goes on without when they fail to load (an item's set-up, a landform's, an
// action's): each failure is one line on the error log, which reaches stderr also without debug
// output, naming the script and why.
#include "game/dungeon/Landform.h"
#include "game/dungeon/ScriptingAction.h"
#include "game/item/Item.h"
#include "tests/game/floor_setup/FloorSetupFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

class ScriptLoadFailure : public FloorSetupFixture {};

TEST_F(ScriptLoadFailure, EachFailureIsOneErrorLineNamingTheScriptAndWhy) {
    kit.scripts().add(u"Item/Broken/setup.lua", "function initialize(item\n");
    kit.scripts().add(u"Landform/Broken/setup.lua", "function setup() end");
    kit.scripts().add(u"Landform/Broken/landform.lua", "Landform = {\n");
    struct Case {
        const char* what;
        std::function<void()> load;
        std::string line; // the start of the one error line
    };
    const Case cases[] = {
        {"an item's set-up that does not compile", [] { Item::CItem(100).setup(u"Item/Broken/"); },
         "Item/Broken/setup.lua: the item's set-up script cannot be loaded ([string "
         "\"Item/Broken/setup.lua\"]:2:"},
        {"a landform's script that does not compile", [] { Dungeon::CLandform().setup(u"Landform/Broken/"); },
         "Landform/Broken/landform.lua: the landform's script cannot be loaded ([string "
         "\"Landform/Broken/landform.lua\"]:2:"},
        {"a landform without its set-up script", [] { Dungeon::CLandform().setup(u"Landform/Missing/"); },
         "Landform/Missing/setup.lua: the landform's set-up script cannot be loaded (no archive holds it)"},
        {"an action whose script is missing",
         [] {
             Action::CScriptingAction action(u"Item/Missing/use.lua", static_cast<Actor::CActor*>(nullptr));
             action.load();
         },
         "Item/Missing/use.lua: the action's script cannot be loaded (no archive holds it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tavrin::Test::LogCapture log;
        c.load();
        std::vector<std::string> errors;
        for (const auto& line : log.lines()) {
            if (line.category == Tavrin::Platform::LogCategory::Error) {
                errors.push_back(line.text);
            }
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(c.line, 0), 0u) << errors[0];
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
    }
}

} // namespace
} // namespace Fenmoor::Test
