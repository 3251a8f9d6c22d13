// The demo game's title, prologue and world map as the software renderer draws them, against
// golden pictures: the demo scripts run by their scenes with the pictures texture-gen draws, the
// demo window frames and a font rendered from the game's font.
#include "game/core/script/ScriptContexts.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/GameSlot.h"
#include "game/scene/SceneID.h"
#include "game/scene/Title.h"
#include "game/scene/WorldMap.h"
#include "game/ui/AdventureLayer.h"
#include "tests/game/scene/ScriptSceneTest.h"
#include "tests/game/ui/WindowCanvas.h"
#include "tests/support/DamagedSaves.h"
#include "tests/support/GoldenImage.h"
#include "tools/texture-gen/MenuPictures.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

namespace Types = Scene::SceneTypes;

class DemoGolden : public ScriptSceneTest {
protected:
    void SetUp() override {
        ScriptSceneTest::SetUp();
        canvas = std::make_unique<WindowCanvas>(800, 600,
                                                std::filesystem::path(Tavrin::Test::buildDir()) /
                                                    "tests/game/scene/generated/Font/scene_font");
        m_previousHost = setScriptHost(std::make_shared<CanvasScriptHost>(*canvas));
        for (const auto& [name, path] : {std::pair{"title", u"Menu\\Title\\Title.png"},
                                         std::pair{"worldmap", u"Menu\\WorldMap\\WorldMap.png"},
                                         std::pair{"prologue", u"Menu\\ADV\\Prologue.png"}}) {
            Tavrin::Tools::BmfontGen::RgbaImage image;
            ASSERT_TRUE(Tavrin::Tools::TextureGen::makeMenuPicture(name, image));
            scripts->addFile(path, Tavrin::Tools::BmfontGen::encodePng(image));
        }
        // No movie in the archives: the title shows only what its script draws.
        mountArchive(Tavrin::Test::ArchiveBuilder().add(u"movie\\other.ogv", std::string_view("movie")));
    }
    // The scenes and layers (with their textures) go before the canvas's renderer.
    void TearDown() override {
        controller().reset();
        game->getSceneSide().clearLayers();
        game->getRenderQueue()->clear();
        setScriptHost(m_previousHost);
        canvas.reset();
        ScriptSceneTest::TearDown();
    }
    Tavrin::Platform::Frame paint() {
        Tavrin::Graphics::TvRenderQueue& queue = *game->getRenderQueue();
        queue.clear();
        game->getSceneSide().drawLayers();
        EXPECT_TRUE(controller().draw());
        queue.sort();
        return canvas->paint([&queue] { queue.execute(); });
    }

    static constexpr uint32_t kDecide = 5;
    std::unique_ptr<WindowCanvas> canvas;

private:
    std::shared_ptr<IScriptHost> m_previousHost;
};

TEST_F(DemoGolden, TheTitleMenuWithoutItsMovie) {
    useDemoScript(Scene::CTitle::kScriptPath);
    useScenes({Types::Title});
    controller().jumpScene(Types::Title);
    frame(0.125f);
    settle();
    EXPECT_TRUE(Tavrin::Test::matchesGolden(paint(), "title_menu"));
}

// A suspend point whose game data the title refuses: the player is told so, with the name the
// file is kept under, before the menu takes a key; the key that closes the message does nothing
// else, and the next one starts the new game (the cursor on はじめから, as without a save) whose
// first save keeps the file under the name told.
class DemoGoldenRefusedSave : public DemoGolden, public testing::WithParamInterface<SaveDamage> {};

TEST_P(DemoGoldenRefusedSave, TheTitleTellsItBeforeTheMenuTakesAKey) {
    data->setGlobalFlag(Scene::CTitle::kSuspendedFlag, 1);
    data->setGlobalInt(Scene::CTitle::kSavedSceneInteger, Types::Dungeon);
    ASSERT_TRUE(Scene::GameSlot::save(0));
    std::vector<uint8_t> gameData = folder.read("c.bin000.bin");
    GetParam().damage(gameData);
    folder.write("c.bin000.bin", gameData);
    folder.write("c.bin001.bin", {7, 7, 7}); // its floor
    data->reset();

    useDemoScript(Scene::CTitle::kScriptPath);
    useScenes({Types::Title});
    controller().jumpScene(Types::Title);
    frame(0.125f);
    settle();
    EXPECT_TRUE(Tavrin::Test::matchesGolden(paint(), "title_refused_save"));

    push(kDecide); // closes the message, and only that
    settle();
    ASSERT_EQ(controller().getCurrentSceneID(), Types::Title);

    push(kDecide); // はじめから
    settle();
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Adventure);
    ASSERT_TRUE(Scene::GameSlot::save(0));
    EXPECT_EQ(folder.read("c.bin000.bin.unread"), gameData);
}

INSTANTIATE_TEST_SUITE_P(Damages, DemoGoldenRefusedSave, testing::ValuesIn(kRefusedSaveDamages),
                         [](const testing::TestParamInfo<SaveDamage>& info) {
                             return std::string(info.param.name);
                         });

// The loading screen of floor 1 after a refused suspend point, in the lettering the content
// build renders: the dungeon's name and floor, and below them the title's words and the name
// the refused file is kept under.
TEST_F(DemoGolden, TheLoadingScreenTellsOfARefusedSuspendPoint) {
    const std::filesystem::path generated =
        std::filesystem::path(Tavrin::Test::buildDir()) / "generated/Loading";
    if (!std::filesystem::exists(generated / "Message_0.png")) {
        GTEST_SKIP() << "the content was not built";
    }
    const auto bytesOf = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    useDemoScript(u"Script/Dungeon/Loading.lua");
    for (const std::u16string name : {u"LoadingGlyphs", u"LoadingMessageGlyphs"}) {
        const std::vector<uint8_t> table =
            bytesOf(generated / (std::string(name.begin(), name.end()) + ".lua"));
        scripts->add(u"Script/Dungeon/" + name + u".lua", std::string(table.begin(), table.end()));
    }
    for (const std::u16string name : {u"Letters_0.png", u"Message_0.png"}) {
        scripts->addFile(u"Menu/Loading/" + name, bytesOf(generated / std::string(name.begin(), name.end())));
    }
    data->getSaveFolderRecord().forgetRefusals();
    data->getSaveFolderRecord().noteRefusal(u"c.bin001.bin", u"c.bin001.bin.unread");

    CScriptController screen;
    // The chunk buffer the dungeon gives its loading screen: the script and both glyph tables
    // must fit in it.
    ASSERT_TRUE(screen.load(u"Script/Dungeon/Loading.lua", 16384));
    ASSERT_TRUE(screen.addCommands(ScriptContext::LoadingScreen));
    ASSERT_TRUE(screen.run());
    screen.call("initialize", 0,
                {CScriptValue("Dungeon/T01/001.lua"), CScriptValue("Dungeon/T01/"),
                 CScriptValue("Dungeon/T01/"), CScriptValue(int32_t{1})});
    EXPECT_TRUE(Tavrin::Test::matchesGolden(canvas->paint([&screen] { screen.callAndDiscard("draw"); }),
                                            "loading_refused_suspend_point"));
}

TEST_F(DemoGolden, ThePrologueMessageWithItsNamePlate) {
    useDemoScript(SceneLayer::CAdventureLayer::kSystemScriptPath);
    useDemoScript(u"Script/ADV/Script/Plus/Wrenna/001.lua");
    useScenes({Types::Adventure});
    settings->getADVSetting().scriptFilePath.assign(u"Script/ADV/Script/Plus/Wrenna/001.lua");
    controller().jumpScene(Types::Adventure);
    // The first message is typed out and read; the elder's is typed out in full.
    for (int i = 0; i < 150; ++i) {
        if (i == 90) {
            hold({5}); // pushed, then held into its first repeat
        } else if (i == 92) {
            hold({});
        }
        frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(Tavrin::Test::matchesGolden(paint(), "prologue_message"));
}

TEST_F(DemoGolden, TheWorldMap) {
    useDemoScript(Scene::CWorldMap::kScriptPath);
    useScenes({Types::WorldMap});
    controller().jumpScene(Types::WorldMap);
    frame(0.125f);
    settle();
    EXPECT_TRUE(Tavrin::Test::matchesGolden(paint(), "world_map"));
}

} // namespace
} // namespace Fenmoor::Test
