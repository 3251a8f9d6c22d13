#pragma once

#include "engine/font/BitmapFont.h"
#include "engine/font/BitmapFontLoader.h"
#include "engine/font/FontRenderer.h"
#include "engine/graphics/TavrinGraphics.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/GameManager.h"
#include "game/script/GameManagerScriptHost.h"
#include "game/script/ScriptHost.h"
#include "tests/support/MemoryArchive.h"
#include "tests/support/TestPaths.h"
#include "tools/texture-gen/CommonTextures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A software renderer of a chosen size as the windows draw on it in the game: the common data
// with the window frames and icon sheet the texture generator draws for the demo game, installed
// in the game manager, and the windows' font, rendered from the game's TrueType font at build
// time with the characters these pictures show (by default "window_font", the game's main font as
// the game renders it; a suite with other texts names the folder of its own).
class WindowCanvas {
public:
    static constexpr uint32_t kBackground = 0xFF203828u;

    static std::filesystem::path windowFontDir() {
        return std::filesystem::path(Tavrin::Test::buildDir()) / "tests/game/ui/generated/Font/window_font";
    }

    WindowCanvas(uint32_t width, uint32_t height, const std::filesystem::path& fontDir = windowFontDir()) {
        namespace Graphics = Tavrin::Graphics;
        m_graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = width;
        parameters.backBufferHeight = height;
        EXPECT_EQ(m_graphics->initialize(parameters), Graphics::kTvOk);
        EXPECT_EQ(m_graphics->createRenderer(nullptr, &m_renderer), Graphics::kTvOk);

        auto archive = std::make_shared<Tavrin::Test::MemoryArchive>();
        namespace TextureGen = Tavrin::Tools::TextureGen;
        namespace BmfontGen = Tavrin::Tools::BmfontGen;
        archive->add(CCommonDataManager::kTexturePaths[0],
                     BmfontGen::encodePng(TextureGen::makeWindowFrame(0)));
        archive->add(CCommonDataManager::kTexturePaths[1],
                     BmfontGen::encodePng(TextureGen::makeWindowFrame(1)));
        archive->add(CCommonDataManager::kTexturePaths[2], BmfontGen::encodePng(TextureGen::makeIconSheet()));
        const std::string name = fontDir.filename().string();
        const std::u16string wideName(name.begin(), name.end());
        archive->add(u"Font\\" + wideName + u"\\" + wideName + u".fnt", readFile(fontDir / (name + ".fnt")));
        archive->add(u"Font\\" + wideName + u"\\" + wideName + u"_0.png",
                     readFile(fontDir / (name + "_0.png")));

        auto common = std::make_unique<CCommonDataManager>();
        common->load(archive, m_renderer->getTextureManager(), nullptr);
        EXPECT_TRUE(common->getTexture(0) && common->getTexture(1) && common->getTexture(2));
        CGameManager::getInstance()->setCommonData(std::move(common));

        fontLoader = std::make_shared<Tavrin::FontLib::TvBitmapFontLoader>(m_renderer, archive);
        fontLoader->setDirectory(u"Font");
        font = std::make_shared<Tavrin::FontLib::TvBitmapFont>(fontLoader);
        EXPECT_EQ(font->load(wideName), Tavrin::FontLib::kFontResultOk);
    }
    ~WindowCanvas() {
        CGameManager::getInstance()->setCommonData(nullptr);
        font.reset();
        fontLoader.reset();
        if (m_lent) {
            CGameManager::getInstance()->setRenderer(nullptr); // releases it
        } else {
            m_renderer->release();
        }
        m_graphics->release();
    }
    WindowCanvas(const WindowCanvas&) = delete;
    WindowCanvas& operator=(const WindowCanvas&) = delete;

    Tavrin::Graphics::ITavrinRenderer* renderer() const { return m_renderer; }
    // Makes the renderer the game manager's too, for drawing that looks for it there (the map);
    // the canvas takes it back when it ends.
    void lendRendererToGame() {
        CGameManager::getInstance()->setRenderer(m_renderer);
        m_lent = true;
    }
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> makeFontRenderer() const {
        return std::make_shared<Tavrin::FontLib::TvFontRenderer>(m_renderer, font);
    }

    // One frame: cleared, `draw` run inside the scene and the sprite batch, then read back.
    Tavrin::Platform::Frame paint(const std::function<void()>& draw) {
        m_renderer->clear(Tavrin::Graphics::TvClearFlags::eTarget, kBackground, 1.0f, 0);
        EXPECT_EQ(m_renderer->beginScene(), Tavrin::Graphics::kTvOk);
        m_renderer->getSprite()->begin();
        draw();
        m_renderer->getSprite()->end();
        m_renderer->endScene();
        Tavrin::Platform::Frame frame;
        EXPECT_TRUE(m_renderer->readBackBuffer(frame));
        return frame;
    }

    std::shared_ptr<Tavrin::FontLib::TvBitmapFontLoader> fontLoader;
    std::shared_ptr<Tavrin::FontLib::TvBitmapFont> font;

private:
    static std::vector<uint8_t> readFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        EXPECT_TRUE(file) << path;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    Tavrin::Graphics::ITavrinGraphics* m_graphics = nullptr;
    Tavrin::Graphics::ITavrinRenderer* m_renderer = nullptr;
    bool m_lent = false;
};

// The game's own services for the tables, with the canvas's renderer and font in place of the
// game manager's (which a test does not start).
class CanvasScriptHost final : public IScriptHost {
public:
    explicit CanvasScriptHost(const WindowCanvas& canvas) : m_canvas(canvas) {}

    Tavrin::Graphics::ITavrinRenderer* getRenderer() override { return m_canvas.renderer(); }
    Tavrin::Graphics::TvRenderQueue* getRenderQueue() override { return m_game.getRenderQueue(); }
    std::shared_ptr<IScriptReaderProvider> getReaderProvider() override { return m_game.getReaderProvider(); }
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> getAudioDevice() override { return nullptr; }
    void handOverSound(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>) override {}
    Tavrin::InputSystem::TvVirtualKey* getVirtualKey() override { return m_game.getVirtualKey(); }
    Tavrin::InputSystem::ITavrinKeyBase* getKeyboard() override { return nullptr; }
    Tavrin::Random::ITavrinRandomGenerator* getRandomGenerator() override {
        return m_game.getRandomGenerator();
    }
    std::optional<std::array<float, 2>> getShakeOffset() override { return std::nullopt; }
    Record::RecordManager* getRecordManager() override { return nullptr; }
    std::shared_ptr<Tavrin::FontLib::TvFont> getFont() override { return m_canvas.font; }
    std::shared_ptr<Tavrin::FontLib::TvBitmapFontLoader> getFontLoader() override {
        return m_canvas.fontLoader;
    }
    std::shared_ptr<Dungeon::CDungeon> getDungeon() override { return m_game.getDungeon(); }

private:
    const WindowCanvas& m_canvas;
    CGameManagerScriptHost m_game;
};

} // namespace Fenmoor::Test
