/*
 * Runs the developer test scenes (sound, sprite animation, font, sprite, input and script) without
 * real devices and checks what they build, draw as text and change per frame. A fake input is
 * shared with the scene under test, and a test sets its keys and the frame step, calls update,
 * then reads the scene's state back. Sound goes to doubles that write what they are asked into
 * string lists. Pictures are generated in memory and mounted as an archive or added to the script
 * files. The script tests have a fixture of their own, which owns a graphics object and hands its
 * renderer to the game, so the teardown order matters there.
 */
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/input/GamePadKeyBind.h"
#include "engine/scene/SceneController.h"
#include "engine/system/Text.h"
#include "game/scene/AudioTest.h"
#include "game/scene/FontTest.h"
#include "game/scene/InputTest.h"
#include "game/scene/PellowTest.h"
#include "game/scene/ScriptTest.h"
#include "game/scene/SpriteTest.h"
#include "tests/game/scene/DeveloperSceneSupport.h"
#include "tests/game/scene/ScriptSceneTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QuietAudio.h"
#include "tools/texture-gen/DeveloperPictures.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Keys = Scene::KeyboardKeys;
namespace Audio = Tavrin::AudioSystem;

// A source that notes what it is asked, as "<number> <operation>".
class NotingSource final : public Fenmoor::Test::CQuietAudioSource {
public:
    NotingSource(std::vector<std::string>& log, int number, int32_t kind)
        : CQuietAudioSource(static_cast<uint32_t>(kind)), m_log(log), m_number(number) {}
    // Notes the fade time cut, not rounded, to three characters: to_string(0.0f) is "0.000000" and
    // becomes "0.0", while 0.25 would become "0.2". Expected logs must be written in that form.
    bool play(float seconds) override {
        note("play " + std::to_string(seconds).substr(0, 3));
        // Nothing really plays, so the status is moved by hand; a scene that asks its source for
        // the status then gets an answer that fits the last call.
        status = Audio::kAudioStatusPlaying;
        return true;
    }
    bool playNew() override {
        note("playNew");
        status = Audio::kAudioStatusPlaying;
        return true;
    }
    bool stop(float seconds) override {
        note("stop " + std::to_string(seconds).substr(0, 3));
        status = Audio::kAudioStatusStopped;
        return true;
    }
    // Unlike play and stop, pause and replay leave the status as it was and are just noted.
    void pause() override { note("pause"); }
    void replay() override { note("replay"); }

private:
    void note(const std::string& what) { m_log.push_back(std::to_string(m_number) + " " + what); }

    // Refers to the device's own log, so that the calls of all its sources land in one list in the
    // order they came. The device must outlive any use of its sources.
    std::vector<std::string>& m_log;
    // The source's place in the device's `made` list, counted from 0.
    int m_number;
};

// A device that makes noting sources and notes each one's name and kind.
class NotingAudioDevice final : public Fenmoor::Test::CQuietAudioDevice {
public:
    std::vector<std::string> made;
    std::vector<std::string> log;
    // The sum of the seconds passed to update, which shows both that the scene runs the device and
    // with which frame time.
    float updated = 0.0f;

    void update(float seconds) override { updated += seconds; }
    std::shared_ptr<Audio::ITavrinAudioSource> createAudioSource(const std::u16string& name,
                                                                 Audio::AudioStreamReader reader,
                                                                 int32_t kind, float) override {
        (void)reader; // none in these tests: no archives are mounted
        // The entry is added before the number is taken, so size() - 1 is this source's own index:
        // the first source made gets 0, the fourth gets 3.
        made.push_back(Tavrin::Utility::narrow(name) + " kind " + std::to_string(kind));
        return std::make_shared<NotingSource>(log, static_cast<int>(made.size()) - 1, kind);
    }
};

// Makes one of the developer pictures by name and returns it as PNG bytes. An unknown name fails
// the test through EXPECT, which does not stop it: the image is still encoded and returned.
std::vector<uint8_t> picture(const std::string& name) {
    Tavrin::Tools::BmfontGen::RgbaImage image;
    EXPECT_TRUE(Tavrin::Tools::TextureGen::makeDeveloperPicture(name, image)) << name;
    return Tavrin::Tools::BmfontGen::encodePng(image);
}

class TestScenesTest : public DrawingSceneTest {
protected:
    // The base fixture is set up first, since the renderer is added to what it prepared.
    void SetUp() override {
        DrawingSceneTest::SetUp();
        useRenderer();
    }
    // One update with these keys down (the keys of the frame before become the older ones).
    template <typename Scene>
    void step(Scene& scene, std::initializer_list<uint32_t> held, float seconds = 0.05f) {
        // Time and keys are both set before the update, which is to see them as this frame's.
        game->setFrameStep(seconds);
        input->keyboard.step(held);
        // A failed ASSERT leaves this helper alone, not the test that called it; the checks after
        // the call still run and may fail in turn.
        ASSERT_TRUE(scene.update());
    }
    // Mounts the two walker pictures and the test card. The entry named .bmp holds PNG bytes like
    // the others, so its loading must go by content and not by the extension.
    void mountWalkers() {
        mount(Tavrin::Test::ArchiveBuilder()
                  .add(u"sample\\tomla.png", picture("walker"))
                  .add(u"sample\\tomla_d.png", picture("walker-dark"))
                  .add(u"sample\\256x256.bmp", picture("test-card")));
    }

    // Shared with the scene, so a test can change keys, mouse or failures after the scene has been
    // built. A new one is made for each test.
    std::shared_ptr<FakeDeveloperInput> input = std::make_shared<FakeDeveloperInput>();
};

// The arrow keys start their sources from the beginning, or with Z held play them on; Space
// stops all four. The device runs its fades once per update.
TEST_F(TestScenesTest, AudioTestPlaysRestartsAndStopsItsSources) {
    auto device = std::make_shared<NotingAudioDevice>();
    Scene::CAudioTest scene(input, device);
    ASSERT_TRUE(scene.initialize());
    // The order of creation gives the numbers in the log: 0 to 2 are the three sound effects, 3 is
    // the music.
    EXPECT_EQ(device->made, (std::vector<std::string>{"SE/jg000.wav kind 0", "SE/jg000.wav kind 0",
                                                      "SE/jg000.wav kind 0", "BGM/test2.ogg kind 1"}));
    step(scene, {Keys::Up});
    // Lets go of Up, so that the next step is a new press and not a key held on.
    step(scene, {});
    step(scene, {Keys::Up});
    step(scene, {Keys::Z});
    step(scene, {Keys::Z, Keys::Up});
    step(scene, {Keys::Left});
    step(scene, {Keys::Space});
    // Seven updates give eight entries: the empty step and Z alone add nothing, Up, Up, Z with Up
    // and Left add one each, and Space adds four.
    EXPECT_EQ(device->log,
              (std::vector<std::string>{"0 playNew", "0 playNew", "0 play 0.0", "3 playNew", "0 stop 0.0",
                                        "1 stop 0.0", "2 stop 0.0", "3 stop 0.0"}));
    // Seven steps of 0.05 make 0.35 seconds; a device update during initialize with any time of
    // its own would show here.
    EXPECT_NEAR(device->updated, 7 * 0.05f, 1e-4f);
    EXPECT_EQ(scene.getTextLines(),
              (std::vector<Scene::CDebugTextLine>{{10, 10, u"カーソルキーを押すと音が鳴るよ。"}}));
}

TEST_F(TestScenesTest, AudioTestWithoutAKeyboardDoesNotStart) {
    input->keyboardFails = true;
    Scene::CAudioTest scene(input, std::make_shared<NotingAudioDevice>());
    EXPECT_FALSE(scene.initialize());
}

// The walking figure: two textures kept of six, 24 steps, looping, facing down.
TEST_F(TestScenesTest, SpriteAnimationTestBuildsItsWalkCycle) {
    mountWalkers();
    Scene::CPellowTest scene(input);
    ASSERT_TRUE(scene.initialize());
    const auto& object = scene.getObject();
    // The scene gives out a const object while the texture list is fetched from a non-const one.
    // The cast is there to read the list, not to change it.
    ASSERT_EQ(const_cast<Tavrin::PellowLib::TvZimObject&>(object).getTextureList().size(), 2u);
    auto& textures = const_cast<Tavrin::PellowLib::TvZimObject&>(object).getTextureList();
    // The list runs from "Tex 1" to "Tex 0", against the numbers in the names; the swap test
    // starts from this order.
    EXPECT_EQ(textures[0]->name, u"Tex 1");
    EXPECT_EQ(textures[1]->name, u"Tex 0");
    ASSERT_EQ(object.getAnimationList().size(), 24u);
    std::vector<uint32_t> chips;
    for (const auto& step : object.getAnimationList()) {
        chips.push_back(step->chipIndex);
        EXPECT_FLOAT_EQ(step->timeLength, 0.1f);
    }
    // Chips are compared in order and in number, so a step missing, doubled or moved in the cycle
    // fails here.
    EXPECT_EQ(chips, std::vector<uint32_t>(std::begin(Scene::CPellowTest::kWalkChips),
                                           std::end(Scene::CPellowTest::kWalkChips)));
    EXPECT_TRUE(object.isLoopPlay());
    EXPECT_EQ(scene.getDirection(), 2);
}

TEST_F(TestScenesTest, SpriteAnimationTestScalesRotatesAndWalks) {
    mountWalkers();
    Scene::CPellowTest scene(input);
    ASSERT_TRUE(scene.initialize());
    // A reference to the scene's own list, so the checks below see the changes each update makes
    // to the steps.
    const auto& steps = scene.getObject().getAnimationList();

    // S with Up scales every step and does not walk.
    step(scene, {Keys::S, Keys::Up});
    // The first step's X and the last step's Y are checked, which covers both axes and both ends
    // of the 24 steps.
    EXPECT_FLOAT_EQ(steps[0]->drawScaleX, 1.025f);
    EXPECT_FLOAT_EQ(steps[23]->drawScaleY, 1.025f);
    EXPECT_FLOAT_EQ(scene.getY(), 0.0f);
    // D with Down turns every step back by 1.5 degrees.
    step(scene, {Keys::D, Keys::Down});
    // The angle is kept in radians: -1.5 * pi / 180 = -0.0261799.
    EXPECT_FLOAT_EQ(steps[5]->rotationZ, -0.02617993950843811f);
    // R resets both.
    step(scene, {Keys::R});
    EXPECT_FLOAT_EQ(steps[0]->drawScaleX, 1.0f);
    EXPECT_FLOAT_EQ(steps[5]->rotationZ, 0.0f);

    // Up alone walks 3.2 pixels up and turns to the steps 0 to 5.
    step(scene, {Keys::Up});
    // Y grows downwards, so walking up makes it negative.
    EXPECT_FLOAT_EQ(scene.getY(), -3.2f);
    EXPECT_EQ(scene.getDirection(), 0);
    EXPECT_TRUE(scene.getObject().isPlayRangeSet());
    EXPECT_FLOAT_EQ(scene.getObject().getPlayRangeStart(), 0.0f);
    // Six steps of 0.1 seconds each: the range for up runs from 0.0 to 0.6.
    EXPECT_NEAR(scene.getObject().getPlayRangeEnd(), 0.6f, 1e-5f);
    EXPECT_EQ(scene.getObject().getPlayState(), Tavrin::PellowLib::TvZimObject::kPlaying);
    step(scene, {Keys::Left});
    EXPECT_FLOAT_EQ(scene.getX(), -3.2f);
    EXPECT_EQ(scene.getDirection(), 3);
    // Direction 3 starts after three groups of six steps: 3 * 6 * 0.1 = 1.8 seconds.
    EXPECT_NEAR(scene.getObject().getPlayRangeStart(), 1.8f, 1e-5f);
}

TEST_F(TestScenesTest, SpriteAnimationTestSwapsTexturesAndStepsFrames) {
    mountWalkers();
    Scene::CPellowTest scene(input);
    ASSERT_TRUE(scene.initialize());
    auto& textures = const_cast<Tavrin::PellowLib::TvZimObject&>(scene.getObject()).getTextureList();
    // Kept to compare addresses: the names alone would not show that the same texture came back to
    // the front.
    Tavrin::Graphics::ITavrinTexture* first = textures[0]->texture.get();
    step(scene, {Keys::A});
    EXPECT_EQ(textures[1]->name, u"Tex 1");
    // An update without keys releases A, so that the second A is a press of its own.
    step(scene, {});
    step(scene, {Keys::A});
    EXPECT_EQ(textures[0]->name, u"Tex 1") << "pressing A twice restores the order";
    EXPECT_EQ(textures[0]->texture.get(), first);

    step(scene, {Keys::X}); // play, step mode off
    // Read after the update with X, so any time that update itself added is already included.
    const float playing = scene.getObject().getCurrentTime();
    step(scene, {Keys::Space}, 0.05f);
    EXPECT_TRUE(scene.isStepMode());
    EXPECT_FLOAT_EQ(scene.getObject().getCurrentTime(), playing)
        << "the first Space only switches step mode on";
    // Also releases Space, which makes the next Space a second press.
    step(scene, {}, 0.05f);
    EXPECT_FLOAT_EQ(scene.getObject().getCurrentTime(), playing) << "step mode holds the time";
    // In step mode one press moves the animation on by one frame step, here 0.05 seconds.
    step(scene, {Keys::Space}, 0.05f);
    EXPECT_NEAR(scene.getObject().getCurrentTime(), playing + 0.05f, 1e-5f);
    step(scene, {Keys::X}, 0.05f);
    EXPECT_FALSE(scene.isStepMode());
    step(scene, {Keys::Z});
    EXPECT_EQ(scene.getObject().getPlayState(), Tavrin::PellowLib::TvZimObject::kStopped);
    EXPECT_EQ(scene.getTextLines().back().text, u"Stop");
}

// A font that cannot be loaded is named on the debug output and the scene does not start.
TEST_F(TestScenesTest, FontTestWithoutItsFontSaysSoAndDoesNotStart) {
    // Must exist before initialize runs, or the line it looks for would be missed.
    Tavrin::Test::LogCapture log;
    EXPECT_FALSE(Scene::CFontTest().initialize());
    EXPECT_TRUE(log.contains("TvBitmapFont::create() failed.")) << log.lines().size();
}

TEST_F(TestScenesTest, SpriteTestNeedsItsPicture) {
    // Each check builds a scene of its own, so the failed start leaves nothing behind for the
    // second; what differs between them is the mounted pictures.
    EXPECT_FALSE(Scene::CSpriteTest().initialize());
    mountWalkers();
    EXPECT_TRUE(Scene::CSpriteTest().initialize());
}

// Every pad of 0 to 3 must be created; each gets the left stick as pad keys 0 to 3.
TEST_F(TestScenesTest, InputTestSetsUpItsDevicesAndStopsWithoutAPad) {
    {
        Scene::CInputTest scene(input);
        ASSERT_TRUE(scene.initialize());
        for (const NotingPad& pad : input->pads) {
            ASSERT_EQ(pad.binds.size(), 4u);
            // The keys go clockwise from up: Y minus is 0, X plus is 1, Y plus is 2 and X minus is
            // 3. The casts test the kind of each bind, as the list holds them by a common base.
            EXPECT_NE(dynamic_cast<Tavrin::InputSystem::TvYAxisMinusBind*>(pad.binds[0].get()), nullptr);
            EXPECT_NE(dynamic_cast<Tavrin::InputSystem::TvXAxisPlusBind*>(pad.binds[1].get()), nullptr);
            EXPECT_NE(dynamic_cast<Tavrin::InputSystem::TvYAxisPlusBind*>(pad.binds[2].get()), nullptr);
            EXPECT_NE(dynamic_cast<Tavrin::InputSystem::TvXAxisMinusBind*>(pad.binds[3].get()), nullptr);
            EXPECT_EQ(pad.binds[0]->getKey(), 0u);
            EXPECT_EQ(pad.binds[3]->getKey(), 3u);
        }
    }
    // The first and the last pad are failed in turn, so that a scene that looks at pad 0 alone, or
    // leaves the last one out, is caught.
    for (uint32_t failing : {0u, 3u}) {
        SCOPED_TRACE(failing);
        // A new input for each round keeps the failing pad of one round out of the next.
        auto without = std::make_shared<FakeDeveloperInput>();
        without->failingPads = {failing};
        EXPECT_FALSE(Scene::CInputTest(without).initialize());
        EXPECT_FALSE(Scene::CScriptTest(without).initialize());
    }
}

TEST_F(TestScenesTest, InputTestShowsWhatIsHeld) {
    Scene::CInputTest scene(input);
    ASSERT_TRUE(scene.initialize());
    input->mouse.held = {0, 2};
    input->mouse.x = 12;
    input->mouse.y = 34;
    step(scene, {Keys::Right, Keys::A});
    const std::vector<Scene::CDebugTextLine> lines = scene.getTextLines();
    ASSERT_EQ(lines.size(), 6u + 16u + 2u);
    // The keys were given as Right, A but are listed as A, Right: the text does not follow the
    // order in which they were passed. Each name is followed by a space, the last one too.
    EXPECT_EQ(lines[1], (Scene::CDebugTextLine{20, 25, u"A Right "}));
    EXPECT_EQ(lines[3], (Scene::CDebugTextLine{20, 70, u"0 2 "}));
    EXPECT_EQ(lines[4], (Scene::CDebugTextLine{20, 85, u"X:12 Y:34"}));
    EXPECT_EQ(lines[6], (Scene::CDebugTextLine{20, 130, u"GamePad [0]"}));
    EXPECT_EQ(lines[8], (Scene::CDebugTextLine{30, 160, u"Axis: 0.00, 0.00, 0.00 "}));
    EXPECT_EQ(lines[18], (Scene::CDebugTextLine{20, 310, u"GamePad [3]"}));
    EXPECT_EQ(lines[22], (Scene::CDebugTextLine{10, 385, u"Press VirtualKey."}));
    EXPECT_EQ(lines[23], (Scene::CDebugTextLine{20, 400, u"Button: 1 "})) << "Right is virtual key 1";
}

// The script test runs its script over the bindings, with the software renderer for its text.
class ScriptTestSceneTest : public ScriptSceneTest {
protected:
    // The game must exist before it can be given the renderer, so the base set-up comes first. An
    // ASSERT that fails here ends the set-up, and TearDown still runs.
    void SetUp() override {
        ScriptSceneTest::SetUp();
        m_graphics = Tavrin::Graphics::createTavrinGraphics(Tavrin::Graphics::kTavrinGraphicsVersion);
        ASSERT_NE(m_graphics, nullptr);
        Tavrin::Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        ASSERT_EQ(m_graphics->initialize(parameters), Tavrin::Graphics::kTvOk);
        Tavrin::Graphics::ITavrinRenderer* renderer = nullptr;
        ASSERT_EQ(m_graphics->createRenderer(nullptr, &renderer), Tavrin::Graphics::kTvOk);
        game->setRenderer(renderer);
    }
    void TearDown() override {
        ScriptSceneTest::TearDown(); // the manager releases the renderer
        // Null if creating the graphics failed in SetUp. It is released after the base teardown,
        // because the renderer it created has to go first.
        if (m_graphics != nullptr) {
            m_graphics->release();
        }
    }

private:
    // Owned by this fixture and given back through release(), not delete.
    Tavrin::Graphics::ITavrinGraphics* m_graphics = nullptr;
};

// The sample's objects come from getObj: 0 to 15 are the scene's, anything else is nil.
TEST_F(ScriptTestSceneTest, GetObjHandsOutTheSixteenObjectsAndNilOutside) {
    // The `or "nil"` keeps the list without gaps: storing nil would leave #results as it was, and
    // the next result would take its place. The five calls thus fill the places 1 to 5.
    scripts->add(Scene::CScriptTest::kScriptPath, R"(
        results = {}
        for _, i in ipairs({0, 15, 16, -1}) do results[#results + 1] = getObj(i) or "nil" end
        results[#results + 1] = getObj("x") or "nil"
        PellowLib.setFPS(getObj(0), 30)
        ticks = {}
        function update(seconds) ticks[#ticks + 1] = seconds end
        function draw() end
    )");
    auto input = std::make_shared<FakeDeveloperInput>();
    Scene::CScriptTest scene(input);
    ASSERT_TRUE(scene.initialize());
    lua_State* L = scene.getScript().getLuaState();
    lua_getglobal(L, "results");
    std::vector<const void*> results;
    for (int i = 1; i <= 5; ++i) {
        lua_rawgeti(L, -1, i);
        // An object arrives as light userdata, a bare pointer that can be compared with the
        // scene's own; the string "nil" becomes a null pointer.
        results.push_back(lua_islightuserdata(L, -1) ? lua_touserdata(L, -1) : nullptr);
        // Takes the value off again, so that the table is back at -1 for the next round.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EXPECT_EQ(results,
              (std::vector<const void*>{scene.getObject(0), scene.getObject(15), nullptr, nullptr, nullptr}));
    EXPECT_FLOAT_EQ(scene.getObject(0)->getFPS(), 30.0f) << "the PellowLib table accepts the scene's objects";
    game->setFrameStep(0.25f);
    ASSERT_TRUE(scene.update());
    lua_getglobal(L, "ticks");
    lua_rawgeti(L, -1, 1);
    // The script receives the time as a string with six decimals; a Lua number 0.25 would read
    // "0.25" here.
    EXPECT_STREQ(lua_tostring(L, -1), "0.250000");
    lua_pop(L, 2);
    EXPECT_EQ(scene.getTextLines().front(), (Scene::CDebugTextLine{10, 400, u"FPS: 30.00"}));
    EXPECT_TRUE(scene.finalize());
    // The Lua state ends with finalize, so L must not be used from there on.
    EXPECT_FALSE(scene.getScript().hasState());
}

// The demo sample, as the scene asks for it: a walking figure and a ring of six built in the
// scene's objects 0 to 6, turned by the arrow keys and paused and resumed by Space.
TEST_F(ScriptTestSceneTest, TheSampleBuildsAndWalksItsFiguresInTheScenesObjects) {
    // Reads the real sample from the source tree, so a change to that script that breaks the scene
    // fails here.
    std::ifstream file(std::string(Tavrin::Test::sourceDir()) + "/content/developer/sample/PellowLib.lua");
    ASSERT_TRUE(file);
    scripts->add(Scene::CScriptTest::kScriptPath,
                 std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    scripts->addFile(u"sample/tomla.png", picture("walker"));
    scripts->addFile(u"sample/tomla_d.png", picture("walker-dark"));

    auto input = std::make_shared<FakeDeveloperInput>();
    Scene::CScriptTest scene(input);
    ASSERT_TRUE(scene.initialize());
    using Tavrin::PellowLib::TvZimObject;
    // Object 0 is the walking figure, 1 to 6 are the ring.
    for (int64_t i = 0; i <= 6; ++i) {
        SCOPED_TRACE(i);
        TvZimObject& object = *scene.getObject(i);
        EXPECT_EQ(object.getTextureCount(), 1u);
        EXPECT_EQ(object.getAnimationList().size(), 24u);
        EXPECT_EQ(object.getPlayRangeList().size(), 4u);
        EXPECT_EQ(object.getPlayState(), TvZimObject::kPlaying);
        EXPECT_FLOAT_EQ(object.getFPS(), 60.0f);
    }
    EXPECT_TRUE(scene.getObject(0)->isPlayingFromPlayRangeName(u"down"));
    EXPECT_FLOAT_EQ(scene.getObject(1)->getAnimationList()[0]->drawScaleX, 0.5f);
    EXPECT_EQ(scene.getObject(7)->getTextureCount(), 0u) << "the rest are left alone";

    // Does for this fixture what step() does for the other. Its ASSERT leaves the lambda alone,
    // not the test.
    auto update = [&](std::initializer_list<uint32_t> held) {
        game->setFrameStep(0.05f);
        input->keyboard.step(held);
        ASSERT_TRUE(scene.update());
    };
    update({Keys::Right});
    EXPECT_TRUE(scene.getObject(0)->isPlayingFromPlayRangeName(u"right"));
    update({Keys::Space});
    for (int64_t i = 0; i <= 6; ++i) {
        EXPECT_EQ(scene.getObject(i)->getPlayState(), TvZimObject::kPaused) << i;
    }
    // The time at which the figure was paused; the update with Up must not move it.
    const float held = scene.getObject(0)->getCurrentTime();
    update({Keys::Up});
    EXPECT_TRUE(scene.getObject(0)->isPlayingFromPlayRangeName(u"right")) << "a paused figure does not turn";
    EXPECT_FLOAT_EQ(scene.getObject(0)->getCurrentTime(), held);
    update({});
    update({Keys::Space});
    EXPECT_EQ(scene.getObject(3)->getPlayState(), TvZimObject::kPlaying);

    // Drops what is already queued, so that execute() runs just what this draw() adds.
    game->getRenderQueue()->clear();
    ASSERT_TRUE(scene.draw());
    Tavrin::Graphics::ITavrinRenderer* renderer = game->getRenderer();
    // draw() only fills the queue. The drawing happens in execute(), which needs the open scene
    // and the begun sprite around it, closed again in reverse order.
    renderer->beginScene();
    renderer->getSprite()->begin();
    game->getRenderQueue()->execute();
    renderer->getSprite()->end();
    renderer->endScene();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(scene.finalize());
}

} // namespace
} // namespace Fenmoor::Test
