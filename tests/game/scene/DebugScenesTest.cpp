#include "engine/scene/SceneController.h"
#include "game/scene/DebugRoom.h"
#include "game/scene/DungeonDebug.h"
#include "game/scene/SceneSelector.h"
#include "game/scene/Summary.h"
#include "tests/game/scene/DeveloperSceneSupport.h"
#include "tests/game/scene/ScriptSceneTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Keys = Scene::KeyboardKeys;
using Scene::CDebugMenuScene;
using Scene::CDebugTextLine;
using Scene::CDungeonDebug;
using TvSceneBase = Tavrin::SceneController::TvSceneBase;

constexpr const char* kChooserScript = R"(
function setScene(s) scene = s end
function setup()
    addParagraph(scene, "通常")
    addDungeonInfo(scene, "試しの洞", "Dungeon/T01/01/001.lua")
    addDungeonInfo(scene, "開発の間", "Dungeon/P99/00/00/001.lua")
    addDungeonInfo(nil, "届かない", "Dungeon/X.lua")
    addParagraph(scene, "開発")
    addDungeonInfo(scene, "再開", "Dungeon/R99/00/00/001.lua")
end
)";

// Builds the developer menus over the fake devices and a plain scene for every other type.
class DeveloperFactory final : public Tavrin::SceneController::ITavrinSceneFactory {
public:
    explicit DeveloperFactory(std::shared_ptr<FakeDeveloperInput> input) : m_input(std::move(input)) {}
    std::shared_ptr<TvSceneBase> create(int32_t type) override {
        asked.push_back(type);
        switch (type) {
        case Scene::SceneSelector:
            return std::make_shared<Scene::CSceneSelector>(m_input);
        case Scene::DebugRoom:
            return std::make_shared<Scene::CDebugRoom>(m_input);
        case Scene::DungeonDebug:
            return std::make_shared<CDungeonDebug>(m_input);
        default:
            return std::make_shared<ProbeScene>(this);
        }
    }
    std::vector<int32_t> asked;
    // The dungeon block as the last other scene found it in its initialize (entering a scene
    // clears the blocks after that).
    std::u16string dungeonScriptSeen;

    struct ProbeScene final : TvSceneBase {
        explicit ProbeScene(DeveloperFactory* factory) : m_factory(factory) {}
        bool initialize() override {
            auto* blocks = dynamic_cast<CSettingDataManager*>(CGameManager::getInstance()->getSettingData());
            m_factory->dungeonScriptSeen = blocks ? blocks->getDungeonSetting().dungeonScriptPath.str() : u"";
            return true;
        }
        DeveloperFactory* m_factory;
    };

private:
    std::shared_ptr<FakeDeveloperInput> m_input;
};

class DebugScenesTest : public ScriptSceneTest {
protected:
    void SetUp() override {
        ScriptSceneTest::SetUp();
        scripts->add(CDungeonDebug::kSetupScript, kChooserScript);
        factory = std::make_shared<DeveloperFactory>(input);
        controller().setSceneFactory(factory);
        controller().addSceneEventListener(game);
    }

    // Enters the scene and lets its start delay run out (the update that enters it is the
    // first of the delay).
    CDebugMenuScene& enter(int32_t type) {
        controller().jumpScene(type);
        EXPECT_TRUE(controller().update());
        auto* scene = dynamic_cast<CDebugMenuScene*>(controller().getCurrentScene().get());
        EXPECT_NE(scene, nullptr);
        for (int i = 1; i < CDebugMenuScene::kStartDelay; ++i) {
            step({});
        }
        return *scene;
    }
    // One update with these keyboard keys down.
    void step(std::initializer_list<uint32_t> held) { step(std::vector<uint32_t>(held)); }
    void step(const std::vector<uint32_t>& held) {
        input->keyboard.step({});
        for (uint32_t key : held) {
            input->keyboard.hold(key);
        }
        sample();
        ASSERT_TRUE(controller().update());
    }
    // The keys go down in one update and up in the next; then the posted request is carried out.
    void press(std::initializer_list<uint32_t> held) {
        step(held);
        step({});
    }
    // The text of the row at the cursor mark's height.
    static std::u16string rowAtCursor(const CDebugMenuScene& scene) {
        const std::vector<CDebugTextLine> lines = scene.getTextLines();
        const CDebugTextLine& mark = lines.back();
        for (const CDebugTextLine& line : lines) {
            if (line.y == mark.y && line.x == CDebugMenuScene::kRowX) {
                return line.text;
            }
        }
        return u"(none)";
    }

    std::shared_ptr<FakeDeveloperInput> input = std::make_shared<FakeDeveloperInput>();
    std::shared_ptr<DeveloperFactory> factory;
};

TEST_F(DebugScenesTest, InputDuringTheFirst15UpdatesHasNoEffect) {
    for (int32_t type : {Scene::SceneSelector, Scene::DebugRoom, Scene::DungeonDebug}) {
        SCOPED_TRACE(type);
        controller().jumpScene(type);
        ASSERT_TRUE(controller().update());
        auto* scene = dynamic_cast<CDebugMenuScene*>(controller().getCurrentScene().get());
        ASSERT_NE(scene, nullptr);
        // In turn: Down and Return pushed with game key 2 (pushed, for the selector), then
        // Return released with game key 2 held on (repeating, for the chooser), then all let go;
        // the last update of the delay lets go.
        auto cycle = [&](int frame) {
            switch (frame % 3) {
            case 1:
                hold({2});
                step({Keys::Down, Keys::Return});
                break;
            case 2:
                step({});
                break;
            default:
                hold({});
                step({});
            }
        };
        // The update that entered the scene was the first of the delay.
        for (int i = 1; i < CDebugMenuScene::kStartDelay; ++i) {
            cycle(i + 1);
        }
        EXPECT_EQ(controller().getCurrentSceneID(), type);
        EXPECT_EQ(scene->getCursor(), 0);
        hold({2});
        step({Keys::Down});
        step({});
        hold({});
        step({});
        EXPECT_EQ(scene->getCursor(), 1) << "moves once the delay is over";
    }
}

// The selector's keys and what each leaves in the hand-over blocks.
TEST_F(DebugScenesTest, SelectorRowsDigitsAndDeveloperSaves) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint32_t>> presses;
        int32_t scene;  // where the selector went
        int32_t cursor; // the selector's cursor after the last press
        std::u16string dungeonScript;
        int32_t bootMode;
        uint8_t resume;
        int32_t slot;
    };
    const Case cases[] = {
        {"returnChoosesTheCursorRow", {{Keys::Return}}, Scene::Startup, 0, u"", 42, 0, 0},
        {"downDownReturn", {{Keys::Down}, {Keys::Down}, {Keys::Return}}, Scene::DebugRoom, 2, u"", 42, 0, 0},
        {"upStopsAtTheTop", {{Keys::Up}}, Scene::SceneSelector, 0, u"", 42, 0, 0},
        {"digitThree", {{Keys::D1 + 2}}, Scene::DebugRoom, 2, u"", 42, 0, 0},
        {"controlWithDigitThree", {{Keys::LeftControl, Keys::D1 + 2}}, Scene::DebugRoom, 2, u"", 42, 0, 0},
        {"shiftWithDigitThreeResumesDeveloperSave3",
         {{Keys::LeftShift, Keys::D1 + 2}},
         Scene::Dungeon,
         0,
         u"Dungeon/R99/00/00/001.lua",
         42,
         1,
         -3},
        {"digitZeroAsksForRowTenWhichDoesNotExist", {{Keys::D0}}, Scene::SceneSelector, 0, u"", 42, 0, 0},
        {"dungeonRowSetsTheDeveloperFloor",
         {{Keys::D1 + 1}},
         Scene::Dungeon,
         1,
         u"Dungeon/P99/00/00/001.lua",
         42,
         0,
         0},
        {"worldMapKeepsTheBootMode", {{Keys::D1 + 3}}, Scene::WorldMap, 3, u"", 42, 0, 0},
        {"adventureBootsMode99", {{Keys::D1 + 4}}, Scene::WorldMap, 4, u"", 99, 0, 0},
        {"shrineBootsMode1", {{Keys::D1 + 7}}, Scene::WorldMap, 7, u"", 1, 0, 0},
        {"extra", {{Keys::D1 + 8}}, Scene::Report, 8, u"", 42, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettingDataManager& blocks = *settings;
        CDebugMenuScene& selector = enter(Scene::SceneSelector);
        blocks.getDungeonSetting() = CDungeonSetting();
        blocks.getWorldMapSetting().bootMode = 42;
        for (size_t i = 0; i < c.presses.size(); ++i) {
            if (i > 0) {
                step({});
            }
            step(c.presses[i]);
        }
        // The blocks as the selector left them, before the jump is carried out (entering a
        // scene clears what it hands over).
        EXPECT_EQ(selector.getCursor(), c.cursor);
        EXPECT_EQ(blocks.getDungeonSetting().dungeonScriptPath.str(), c.dungeonScript);
        EXPECT_EQ(blocks.getDungeonSetting().resume, c.resume);
        EXPECT_EQ(blocks.getDungeonSetting().slot, c.slot);
        EXPECT_EQ(blocks.getWorldMapSetting().bootMode, c.bootMode);
        step({});
        EXPECT_EQ(controller().getCurrentSceneID(), c.scene);
    }
}

// Game keys 2 and 5 of the game's own keys work the selector as Down and Return do.
TEST_F(DebugScenesTest, SelectorFollowsTheGameKeys) {
    CDebugMenuScene& selector = enter(Scene::SceneSelector);
    hold({2});
    step({});
    hold({});
    step({});
    EXPECT_EQ(selector.getCursor(), 1);
    hold({5});
    step({});
    hold({});
    step({});
    EXPECT_EQ(controller().getCurrentSceneID(), Scene::Dungeon);
}

TEST_F(DebugScenesTest, SelectorDrawsNumberedRowsAndTheCursorMark) {
    CDebugMenuScene& selector = enter(Scene::SceneSelector);
    press({Keys::Down});
    press({Keys::Down});
    const std::vector<CDebugTextLine> lines = selector.getTextLines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], (CDebugTextLine{100, 100, u"1. 通常起動", 0xFFFFFFFFu}));
    EXPECT_EQ(lines[8], (CDebugTextLine{100, 220, u"9. エクストラ", 0xFFFFFFFFu}));
    EXPECT_EQ(lines[9], (CDebugTextLine{85, 130, u"⇒", 0xFFFFFFFFu}));
}

// The room decides when Return is released, and calls the tool with itself released, so the
// room is built again when the tool returns.
TEST_F(DebugScenesTest, DebugRoomDecidesOnReturnRelease) {
    CDebugMenuScene& room = enter(Scene::DebugRoom);
    step({Keys::Return});
    step({Keys::Return});
    EXPECT_EQ(controller().getCurrentSceneID(), Scene::DebugRoom) << "pushed and held: nothing yet";
    step({});
    step({});
    EXPECT_EQ(controller().getCurrentSceneID(), Scene::DungeonDebug);
    controller().returnScene();
    ASSERT_TRUE(controller().update());
    EXPECT_EQ(controller().getCurrentSceneID(), Scene::DebugRoom);
    (void)room;
    auto& again = *dynamic_cast<CDebugMenuScene*>(controller().getCurrentScene().get());
    EXPECT_EQ(again.getCursor(), 0) << "a new room";
    for (int i = 1; i < CDebugMenuScene::kStartDelay; ++i) {
        step({});
    }
    press({Keys::Down});
    step({Keys::Return});
    step({});
    step({});
    EXPECT_EQ(controller().getCurrentSceneID(), Scene::Summary);
}

TEST_F(DebugScenesTest, ChooserListsHeadingsAndNumbersDungeonsAfterEach) {
    CDebugMenuScene& chooser = enter(Scene::DungeonDebug);
    EXPECT_EQ(dynamic_cast<CDungeonDebug&>(chooser).getEntries().size(), 5u)
        << "a wrong scene handle adds nothing";
    const std::vector<CDebugTextLine> lines = chooser.getTextLines();
    const std::vector<CDebugTextLine> expected = {
        {100, 20, u"[ 通常 ]", 0xFF00FF00u},    {100, 35, u"1. 試しの洞", 0xFFFFFFFFu},
        {100, 50, u"2. 開発の間", 0xFFFFFFFFu}, {100, 65, u"[ 開発 ]", 0xFF00FF00u},
        {100, 80, u"1. 再開", 0xFFFFFFFFu},     {85, 20, u"⇒", 0xFFFFFFFFu},
    };
    EXPECT_EQ(lines, expected);
}

// A heading cannot be chosen; game key 2 held moves at the key-repeat rate; Return released on
// a dungeon starts it with the chooser released.
TEST_F(DebugScenesTest, ChooserStartsTheDungeonUnderTheCursorOnReturnRelease) {
    CDebugMenuScene& chooser = enter(Scene::DungeonDebug);
    press({Keys::Return});
    step({});
    EXPECT_EQ(controller().getCurrentSceneID(), Scene::DungeonDebug) << "a heading";

    // Game key 2 moves down whenever it repeats (in the second frame of a press, here), 0 up.
    auto repeat = [&](uint32_t key) {
        hold({key});
        step({});
        step({});
        hold({});
        step({});
    };
    repeat(2);
    repeat(2);
    repeat(2);
    EXPECT_EQ(rowAtCursor(chooser), u"[ 開発 ]");
    repeat(0);
    EXPECT_EQ(rowAtCursor(chooser), u"2. 開発の間");
    hold({2});
    step({});
    EXPECT_EQ(rowAtCursor(chooser), u"2. 開発の間") << "the first frame of holding does not repeat";
    hold({});

    step({Keys::Return});
    step({});
    step({});
    EXPECT_EQ(controller().getCurrentSceneID(), Scene::Dungeon);
    EXPECT_EQ(factory->dungeonScriptSeen, u"Dungeon/P99/00/00/001.lua");
}

// The demo game's own list: its two headings, the demo floors and the developer floors.
TEST_F(DebugScenesTest, DemoChooserListsTheDemoAndDeveloperFloors) {
    useDemoScript(CDungeonDebug::kSetupScript);
    auto& chooser = dynamic_cast<CDungeonDebug&>(enter(Scene::DungeonDebug));
    std::vector<std::u16string> paths;
    for (const auto& entry : chooser.getEntries()) {
        paths.push_back(entry->isParagraph != 0 ? u"[" + entry->name + u"]" : entry->scriptPath);
    }
    EXPECT_EQ(paths,
              (std::vector<std::u16string>{u"[デモダンジョン]", u"Dungeon/T01/001.lua",
                                           u"Dungeon/T01/002.lua", u"Dungeon/T01/003.lua", u"[開発用]",
                                           u"Dungeon/P99/00/00/001.lua", u"Dungeon/R99/00/00/001.lua"}));
}

TEST_F(DebugScenesTest, AChooserWithoutItsSetupScriptDoesNotStart) {
    CDungeonDebug chooser(input);
    scripts = std::make_shared<CMemoryScripts>();
    setScriptReaderProvider(scripts);
    EXPECT_FALSE(chooser.initialize());
}

// Without a keyboard a menu takes no input, and its debug text is never made.
TEST_F(DebugScenesTest, WithoutAKeyboardTheMenusTakeNoInput) {
    input->keyboardFails = true;
    for (int32_t type : {Scene::SceneSelector, Scene::DebugRoom}) {
        SCOPED_TRACE(type);
        CDebugMenuScene& scene = enter(type);
        EXPECT_FALSE(scene.hasKeyboard());
        hold({2});
        press({});
        hold({});
        EXPECT_EQ(scene.getCursor(), 0);
        EXPECT_EQ(controller().getCurrentSceneID(), type);
    }
}

} // namespace
} // namespace Fenmoor::Test
