#pragma once

#include "engine/archive/ArchiveFormat.h"
#include "engine/archive/PackedStreamReader.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/input/VirtualKey.h"
#include "engine/scene/SceneController.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/core/manager/MoviePlayer.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/SceneFactory.h"
#include "game/scene/SceneHandOver.h"
#include "game/ui/Fade.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/RecordingSprite.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// What a scripted movie player was asked, and what it answers: the test ends its movie.
struct MovieScript {
    bool opens = true;
    std::atomic<bool> playing{false};
    std::vector<std::string> calls;
    std::u16string path;
    int width = 0;
    int height = 0;
    int alive = 0;
};

class ScriptedMoviePlayer final : public IMoviePlayer {
public:
    explicit ScriptedMoviePlayer(std::shared_ptr<MovieScript> script) : m_script(std::move(script)) {
        ++m_script->alive;
    }
    ~ScriptedMoviePlayer() override { --m_script->alive; }
    bool open(const std::u16string& path, std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader>,
              uint16_t x, uint16_t y, uint16_t width, uint16_t height, bool startNow) override {
        m_script->calls.push_back("open " + std::to_string(x) + "," + std::to_string(y) + " " +
                                  std::to_string(width) + "x" + std::to_string(height) +
                                  (startNow ? " now" : ""));
        m_script->path = path;
        m_script->width = width;
        m_script->height = height;
        m_script->playing.store(m_script->opens && startNow);
        return m_script->opens;
    }
    void setLoop(bool) override { m_script->calls.push_back("setLoop"); }
    bool play() override {
        m_script->playing.store(true);
        return true;
    }
    void stop() override {
        m_script->calls.push_back("stop");
        m_script->playing.store(false);
    }
    bool isPlaying() const override { return m_script->playing.load(); }
    void draw() override { m_script->calls.push_back("draw"); }
    void releaseDeviceObjects() override { m_script->calls.push_back("release"); }
    bool recreateDeviceObjects() override {
        m_script->calls.push_back("recreate");
        return true;
    }

private:
    std::shared_ptr<MovieScript> m_script;
};

// The game's fade, noting each start and reset.
class NotingFade final : public IScreenFade {
public:
    std::vector<std::string> calls;
    CFade fade;

    void start(uint8_t type, float seconds) override {
        calls.push_back("start " + std::to_string(type) + " " + std::to_string(seconds).substr(0, 3));
        fade.start(type, seconds);
    }
    void reset() override {
        calls.push_back("reset");
        fade.reset();
    }
    void setRange(float from, float to) override { fade.setRange(from, to); }
    void setFadeColor(int32_t r, int32_t g, int32_t b) override { fade.setFadeColor(r, g, b); }
    void setFadeColorType(int32_t type) override { fade.setFadeColorType(type); }
    int32_t getFadeColorType() const override { return fade.getFadeColorType(); }
    uint8_t getFadeType() const override { return fade.getFadeType(); }
    void update(float seconds) override { fade.update(seconds); }
    void draw() override { fade.draw(); }
};

// A factory that builds the game's scenes of the listed types and a plain scene for every
// other type, and notes every type it is asked for.
class PartlyRealFactory final : public Tavrin::SceneController::ITavrinSceneFactory {
public:
    explicit PartlyRealFactory(std::set<int32_t> real) : m_real(std::move(real)) {}
    std::shared_ptr<Tavrin::SceneController::TvSceneBase> create(int32_t type) override {
        asked.push_back(type);
        if (m_real.count(type) != 0) {
            return Scene::CSceneFactory().create(type);
        }
        return std::make_shared<Tavrin::SceneController::TvSceneBase>();
    }
    std::vector<int32_t> asked;

private:
    std::set<int32_t> m_real;
};

// The game manager of a scene test: the noting fade, the game keys, scripted movie players
// and the hand-over blocks; released again after each test.
class SceneTest : public testing::Test {
protected:
    void SetUp() override {
        game = CGameManager::getInstance();
        auto noting = std::make_unique<NotingFade>();
        fade = noting.get();
        game->setFade(std::move(noting));
        keys = std::make_shared<Tavrin::InputSystem::TvVirtualKey>();
        hands = std::make_unique<Hands>(keys);
        game->setVirtualKey(keys);
        game->setMoviePlayerMaker([this] { return std::make_unique<ScriptedMoviePlayer>(movie); });
        auto data = std::make_unique<CSettingDataManager>(Scene::makeSceneHandOverClearing());
        settings = data.get();
        game->setSettingData(std::move(data));
        game->createRenderQueue();
    }
    void TearDown() override {
        controller().reset();
        Tavrin::System::singleton<CGameManager>::release();
    }

    // The controller builds the game's scenes of these types.
    std::shared_ptr<PartlyRealFactory> useScenes(std::set<int32_t> real) {
        auto factory = std::make_shared<PartlyRealFactory>(std::move(real));
        controller().setSceneFactory(factory);
        controller().addSceneEventListener(game);
        return factory;
    }
    // Exactly these keys down from the next sample on; a test's frame samples the keys (`sample`)
    // before it updates, as the frame loop does, so a key held on is pushed in its first frame
    // only and repeats as the game's.
    void hold(std::initializer_list<uint32_t> held) { hands->hold(held); }
    void sample() { hands->step(); }

    NotingFade* fade = nullptr;
    CSettingDataManager* settings = nullptr;
    // The game's keys in the test's hands.
    std::unique_ptr<Hands> hands;
    // The game's own controller, whose scene changes the game manager hears.
    Tavrin::SceneController::TvSceneController& controller() { return game->getSceneController(); }

    CGameManager* game = nullptr;
    std::shared_ptr<MovieScript> movie = std::make_shared<MovieScript>();

private:
    // Worked only through `hands`, so that a test sees no key state the game cannot make.
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys;
};

// The software renderer with its sprite batch swapped for a recording one.
class RecordingRenderer final : public Tavrin::Graphics::ITavrinRenderer {
public:
    explicit RecordingRenderer(Tavrin::Graphics::ITavrinRenderer* inner) : m_inner(inner) {}
    void release() override {
        m_inner->release();
        delete this;
    }
    void shutdown() override { m_inner->shutdown(); }
    Tavrin::Graphics::TvResult clear(uint32_t f, uint32_t c, float d, uint32_t s) override {
        return m_inner->clear(f, c, d, s);
    }
    Tavrin::Graphics::TvResult beginScene() override { return m_inner->beginScene(); }
    Tavrin::Graphics::TvResult endScene() override { return m_inner->endScene(); }
    Tavrin::Graphics::TvResult present() override { return m_inner->present(); }
    Tavrin::Graphics::TvResult reset(const Tavrin::Graphics::TvDeviceParameters& p) override {
        return m_inner->reset(p);
    }
    Tavrin::Graphics::ITavrinSprite* getSprite() override { return &sprite; }
    Tavrin::Graphics::ITavrinTextureManager* getTextureManager() override {
        return m_inner->getTextureManager();
    }
    Tavrin::Graphics::ITavrinGraphicsDevice* getGraphicsDevice() override {
        return m_inner->getGraphicsDevice();
    }
    void setTextureFilter(int32_t a, int32_t b) override { m_inner->setTextureFilter(a, b); }
    Tavrin::Graphics::TvResult setRenderTarget(Tavrin::Graphics::ITavrinTexture* t) override {
        return m_inner->setRenderTarget(t);
    }
    Tavrin::Graphics::ITavrinTexture* getRenderTarget() const override { return m_inner->getRenderTarget(); }
    uint32_t getBackBufferWidth() const override { return m_inner->getBackBufferWidth(); }
    uint32_t getBackBufferHeight() const override { return m_inner->getBackBufferHeight(); }
    bool readBackBuffer(Tavrin::Platform::Frame& frame) override { return m_inner->readBackBuffer(frame); }
    bool getPresentedFrame(Tavrin::Platform::Frame& frame) const override {
        return m_inner->getPresentedFrame(frame);
    }

    Tavrin::Test::RecordingSprite sprite;

private:
    ~RecordingRenderer() override = default;
    Tavrin::Graphics::ITavrinRenderer* m_inner;
};

// A scene test over the software renderer (800 x 600) and an archive of the files a test
// names.
class DrawingSceneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        m_graphics = Tavrin::Graphics::createTavrinGraphics(Tavrin::Graphics::kTavrinGraphicsVersion);
        ASSERT_NE(m_graphics, nullptr);
        Tavrin::Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        ASSERT_EQ(m_graphics->initialize(parameters), Tavrin::Graphics::kTvOk);
        ASSERT_EQ(m_graphics->createRenderer(nullptr, &renderer), Tavrin::Graphics::kTvOk);
    }
    void TearDown() override {
        if (!m_rendererGiven && renderer != nullptr) {
            renderer->release();
        }
        SceneTest::TearDown(); // the manager releases the renderer it was given
        if (m_graphics != nullptr) {
            m_graphics->release();
        }
    }

    // The manager draws with the renderer; with `record`, through a recording sprite instead.
    void useRenderer() {
        m_rendererGiven = true;
        game->setRenderer(renderer);
    }
    RecordingRenderer& record() {
        m_rendererGiven = true;
        auto* recording = new RecordingRenderer(renderer);
        game->setRenderer(recording);
        return *recording;
    }
    // Executes the render queue into a cleared frame, as the frame loop does, and reads it back.
    Tavrin::Platform::Frame drawQueue(IScreenFade* fadeOver = nullptr) {
        renderer->clear(Tavrin::Graphics::TvClearFlags::eTarget, 0xFF000000u, 1.0f, 0);
        renderer->beginScene();
        renderer->getSprite()->begin();
        game->getRenderQueue()->execute();
        if (fadeOver != nullptr) {
            fadeOver->draw();
        }
        renderer->getSprite()->end();
        renderer->endScene();
        Tavrin::Platform::Frame frame;
        EXPECT_TRUE(renderer->readBackBuffer(frame));
        return frame;
    }
    void mount(Tavrin::Test::ArchiveBuilder archive) {
        archive.scrambled().writeTo(m_directory.path() / "d000.bin");
        auto reader = std::make_shared<Tavrin::FileArchiver::TvPackedStreamReader>();
        ASSERT_EQ(reader->openArchives({u"d000.bin"}, Tavrin::FileArchiver::kGameArchiveKey,
                                       Tavrin::FileArchiver::kGameArchiveLowerCase),
                  0u);
        game->getReaderPool().add(reader);
    }

    Tavrin::Graphics::ITavrinRenderer* renderer = nullptr;

private:
    Tavrin::Test::ScratchDirectory m_directory;
    Tavrin::Graphics::ITavrinGraphics* m_graphics = nullptr;
    bool m_rendererGiven = false;
};

} // namespace Fenmoor::Test
