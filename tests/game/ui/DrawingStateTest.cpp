// The engine's own drawing after a drawing that changed the sprite's colour, alpha or blend: a
// floor's chip layer and a window with its text look as they do on a sprite nobody changed, and
// the sprite is left as that drawing set it, for the scripts' later drawing.

#include "engine/archive/ArchiveFormat.h"
#include "engine/archive/PackedStreamReader.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/sprite/ZimObject.h"
#include "engine/thread/Singleton.h"
#include "game/dungeon/ChipInfo.h"
#include "game/dungeon/ChipLayer.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapRenderer.h"
#include "game/ui/GeneralWindow.h"
#include "tests/game/ui/WindowCanvas.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;

constexpr const char16_t* kFloorPicture = u"Map\\Floor.png";

// A floor wider than the canvas whose one chip layer covers every cell, and a text window over
// it, drawn by the real map renderer and window on a software canvas.
class DrawingAfterAChangedSprite : public testing::Test {
protected:
    void SetUp() override {
        canvas = std::make_unique<WindowCanvas>(320, 240);
        canvas->lendRendererToGame();
        CGameManager* game = CGameManager::getInstance();
        ASSERT_TRUE(game->createRenderQueue());
        game->setFrameStep(1.0f / 60.0f);

        // A chip picture of two colours, so a tint or a changed alpha shows in both.
        std::vector<uint32_t> chip(48 * 48, 0xFF8060A0u);
        for (size_t i = 0; i < chip.size(); i += 3) {
            chip[i] = 0xFFC0D040u;
        }
        Tavrin::Test::ArchiveBuilder archive;
        archive.add(kFloorPicture, Tavrin::Test::makeBmp(48, 48, chip));
        archive.scrambled().writeTo(m_directory.path() / "d000.bin");
        auto reader = std::make_shared<Tavrin::FileArchiver::TvPackedStreamReader>();
        ASSERT_EQ(reader->openArchives({u"d000.bin"}, Tavrin::FileArchiver::kGameArchiveKey,
                                       Tavrin::FileArchiver::kGameArchiveLowerCase),
                  0);
        game->getReaderPool().add(reader);

        kit = std::make_unique<CFloorKit>(std::vector<std::string>(9, std::string(11, '.')));
        kit->placePlayer({5, 4});
        Dungeon::CMap& map = kit->map();
        auto layer = std::make_shared<Dungeon::CChipLayer>();
        layer->setName(u"MapGround");
        layer->setVisible(true);
        auto info = std::make_shared<Dungeon::CChipInfo>();
        info->setFileName(kFloorPicture);
        ASSERT_TRUE(info->reloadTexture());
        layer->getChipSet().getChipInfos().push_back(info);
        layer->getChipCells().assign(static_cast<size_t>(map.getWidth() * map.getHeight()), {1, {}, 0, 0, 0});
        map.getChipLayers().push_back(layer);
        view = std::make_unique<Dungeon::CMapRenderer>(kit->dungeon());
        view->setDarkFloor(false);
        view->update();

        window = std::make_unique<CGeneralWindow>(0);
        ASSERT_TRUE(window->initialize(canvas->makeFontRenderer()));
        window->setLocation(24, 120);
        window->setWindowSize(272, 100);
        window->setText(u"持ち物");

        texture = loadTexture(u"Look", std::vector<uint32_t>(32 * 32, 0xFFFFFFFFu));
    }
    void TearDown() override {
        CGameManager::getInstance()->getRenderQueue()->clear();
        window.reset();
        view.reset();
        kit.reset();
        texture.reset();
        canvas.reset();
        Tavrin::System::singleton<CGameManager>::release();
    }

    Graphics::TvTexturePtr loadTexture(const std::u16string& name, const std::vector<uint32_t>& argb) {
        const std::vector<uint8_t> bmp = Tavrin::Test::makeBmp(32, 32, argb);
        Graphics::TvTexturePtr made;
        EXPECT_EQ(canvas->renderer()->getTextureManager()->createTextureFromMemory(made.put(), bmp.data(),
                                                                                   bmp.size(), name),
                  Graphics::kTvOk);
        return made;
    }

    // One frame: `before`, then the floor's queued layer and the window over it.
    Tavrin::Platform::Frame frame(const std::function<void()>& before) {
        Graphics::TvRenderQueue& queue = *CGameManager::getInstance()->getRenderQueue();
        queue.clear();
        view->draw();
        queue.sort();
        return canvas->paint([&] {
            before();
            queue.execute();
            window->draw();
        });
    }

    Graphics::ITavrinSprite& sprite() const { return *canvas->renderer()->getSprite(); }

    Tavrin::Test::ScratchDirectory m_directory;
    std::unique_ptr<WindowCanvas> canvas;
    std::unique_ptr<CFloorKit> kit;
    std::unique_ptr<Dungeon::CMapRenderer> view;
    std::unique_ptr<CGeneralWindow> window;
    Graphics::TvTexturePtr texture;
};

struct EarlierDrawing {
    const char* name;
    std::function<void()> draw;
};

TEST_F(DrawingAfterAChangedSprite, TakesNoColourAlphaOrBlendFromTheDrawingBefore) {
    const Tavrin::Platform::Frame clean = frame([] {});
    ASSERT_EQ(sprite().getState(), Graphics::TvSpriteState{});

    const EarlierDrawing earlier[] = {
        // The last words of a list row in a colour of their own.
        {"ColouredText",
         [this] { canvas->makeFontRenderer()->drawTextAt(u"<#0,1,0,1:COLOR>回復薬</COLOR>", 8, 8); }},
        // A creature flashing red as it is hit.
        {"TintedAnimation",
         [this] {
             Tavrin::PellowLib::TvZimObject flash;
             flash.addTexture(texture.get(), u"Look");
             ASSERT_TRUE(flash.create(32, 32, 1.0f));
             flash.getAnimationList()[0]->setColor(1.0f, 0.2f, 0.2f, 1.0f);
             flash.play();
             flash.draw(canvas->renderer(), 8, 8);
         }},
        // A faint glow a script adds to the screen: its sprite call leaves the blend mode,
        // colour and alpha set for the script's next draw.
        {"TranslucentScriptSprite",
         [this] {
             Graphics::ITavrinSprite& script = sprite();
             script.setTextureBlendMode(Graphics::TvTextureBlendModes::eAdd);
             script.setDiffuseColor({0.86f, 0.89f, 0.92f, 0.45f});
             script.draw(texture.get(), {8, 8, 40, 40}, nullptr);
             script.flush();
         }},
    };
    for (const EarlierDrawing& drawing : earlier) {
        SCOPED_TRACE(drawing.name);
        sprite().setState({});
        Graphics::TvSpriteState left;
        const Tavrin::Platform::Frame after = frame([&] {
            drawing.draw();
            left = sprite().getState();
        });
        ASSERT_EQ(after.argb.size(), clean.argb.size());
        size_t differing = 0;
        for (size_t i = 0; i < clean.argb.size(); ++i) {
            differing += after.argb[i] != clean.argb[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << "pixels of the floor and the window that changed";
        EXPECT_EQ(sprite().getState(), left) << "the sprite as the earlier drawing left it";
    }
}

} // namespace
} // namespace Fenmoor::Test
