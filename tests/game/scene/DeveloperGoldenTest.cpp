// Golden pictures of the developer scenes as the software renderer draws them through the
// render queue: the scene selector with its cursor on the third row, the font test (mirrored
// picture, markup window with icons and colours) and the sprite-animation test's first frame.
#include "engine/graphics/RenderQueue.h"
#include "game/core/common/CommonDataManager.h"
#include "game/scene/FontTest.h"
#include "game/scene/PellowTest.h"
#include "game/scene/SceneSelector.h"
#include "tests/game/scene/DeveloperSceneSupport.h"
#include "tests/game/scene/PictureSupport.h"
#include "tests/game/scene/SceneTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/MemoryArchive.h"
#include "tests/support/TestPaths.h"
#include "tools/texture-gen/CommonTextures.h"
#include "tools/texture-gen/DeveloperPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Keys = Scene::KeyboardKeys;
namespace TextureGen = Tavrin::Tools::TextureGen;
namespace BmfontGen = Tavrin::Tools::BmfontGen;

std::vector<uint8_t> picture(const std::string& name) {
    BmfontGen::RgbaImage image;
    EXPECT_TRUE(TextureGen::makeDeveloperPicture(name, image)) << name;
    return BmfontGen::encodePng(image);
}

// The developer pictures, the font test's font (rendered for this test with the characters of
// its sample text) and the demo's window frames and icons, over fake devices.
class DeveloperPictures : public DrawingSceneTest {
protected:
    void SetUp() override {
        DrawingSceneTest::SetUp();
        useRenderer();
        const std::filesystem::path font =
            std::filesystem::path(Tavrin::Test::buildDir()) / "tests/game/scene/generated/FontTest/font_00";
        Tavrin::Test::ArchiveBuilder archive;
        archive.add(u"ADV\\test00.png", picture("adv-test00"))
            .add(u"ADV\\test01.png", picture("adv-test01"))
            .add(u"sample\\tomla.png", picture("walker"))
            .add(u"sample\\tomla_d.png", picture("walker-dark"));
        // The game's own two fonts, which the font step loads, are the same font here.
        for (const std::u16string name : {u"font_00", u"font_01", u"sfont_00"}) {
            archive.add(u"Font\\" + name + u"\\" + name + u".fnt", readFile(font / "font_00.fnt"))
                .add(u"Font\\" + name + u"\\font_00_0.png", readFile(font / "font_00_0.png"));
        }
        mount(archive);
        ASSERT_TRUE(game->getCoreStep(CGameManager::CoreStep::Fonts).run());
        useDemoCommonData(*game, *renderer);
    }
    void TearDown() override {
        game->getRenderQueue()->clear();
        game->setCommonData(nullptr);
        game->getCoreStep(CGameManager::CoreStep::Fonts).undo();
        DrawingSceneTest::TearDown();
    }

    // One update with these keyboard keys down.
    void step(Tavrin::SceneController::TvSceneBase& scene, std::initializer_list<uint32_t> held) {
        game->setFrameStep(1.0f / 60.0f);
        input->keyboard.step(held);
        ASSERT_TRUE(scene.update());
    }
    // What the scene puts on the render queue, drawn into a cleared frame.
    Tavrin::Platform::Frame drawn(Tavrin::SceneController::TvSceneBase& scene) {
        game->getRenderQueue()->clear();
        EXPECT_TRUE(scene.draw());
        game->getRenderQueue()->sort();
        return drawQueue();
    }

    std::shared_ptr<FakeDeveloperInput> input = std::make_shared<FakeDeveloperInput>();
};

TEST_F(DeveloperPictures, SceneSelectorWithTheCursorOnTheThirdRow) {
    Scene::CSceneSelector selector(input);
    ASSERT_TRUE(selector.initialize());
    for (int i = 0; i < Scene::CDebugMenuScene::kStartDelay; ++i) {
        step(selector, {});
    }
    for (int i = 0; i < 2; ++i) {
        step(selector, {Keys::Down});
        step(selector, {});
    }
    ASSERT_EQ(selector.getCursor(), 2);
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawn(selector), "developer_scene_selector"));
}

TEST_F(DeveloperPictures, FontTest) {
    Scene::CFontTest scene;
    ASSERT_TRUE(scene.initialize());
    // The window opens and its text is laid out within a few frames.
    for (int i = 0; i < 60; ++i) {
        step(scene, {});
    }
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawn(scene), "developer_font_test"));
}

// The first frame shows only the captions: the figure stays stopped, and a stopped animation
// draws nothing, until X plays it (the walking figure, its texture first, then).
TEST_F(DeveloperPictures, SpriteAnimationTestFirstFrameAndOncePlaying) {
    Scene::CPellowTest scene(input);
    ASSERT_TRUE(scene.initialize());
    step(scene, {});
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawn(scene), "developer_sprite_animation"));
    step(scene, {Keys::X});
    step(scene, {Keys::Right});
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawn(scene), "developer_sprite_animation_playing"));
}

} // namespace
} // namespace Fenmoor::Test
