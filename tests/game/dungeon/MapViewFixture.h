#pragma once

#include "engine/archive/ArchiveFormat.h"
#include "engine/archive/PackedStreamReader.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/sprite/ZimObject.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MiniMapRenderer.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon::Test {

namespace Graphics = Tavrin::Graphics;
using Call = Tavrin::Test::RecordingSprite::Call;

// The map view's world for drawing tests: the game manager with a real renderer whose sprite
// records, a render queue, archives holding the chip pictures, the darkness picture and the
// minimap tiles (small pictures: only the calls matter), and a fake floor from a plan.
class MapViewTest : public ::testing::Test {
protected:
    static constexpr float S = static_cast<float>(Fenmoor::Test::CFloorKit::kCellSize);

    void SetUp() override {
        m_graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        ASSERT_NE(m_graphics, nullptr);
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 64;
        ASSERT_EQ(m_graphics->initialize(parameters), Graphics::kTvOk);
        Graphics::ITavrinRenderer* inner = nullptr;
        ASSERT_EQ(m_graphics->createRenderer(nullptr, &inner), Graphics::kTvOk);
        m_renderer = new Tavrin::Test::RecordingRenderer(inner);
        CGameManager* game = CGameManager::getInstance();
        game->setRenderer(m_renderer);
        ASSERT_TRUE(game->createRenderQueue());
        game->setFrameStep(1.0f / 60.0f);

        Tavrin::Test::ArchiveBuilder archive;
        for (const char16_t* name :
             {u"Dungeon\\shadow.tga", u"Dungeon\\MapChip\\MiniMap.png", u"Map\\Floor.png", u"Map\\Wall.png",
              u"Map\\Water.png", u"Map\\Water_01.png", u"Map\\Glow.png", u"Look\\A.png", u"Look\\B.png",
              u"Look\\C.png", u"Look\\D.png"}) {
            archive.add(name, Tavrin::Test::makeBmp(4, 4, std::vector<uint32_t>(16, 0xFF808080u)));
        }
        archive.scrambled().writeTo(m_directory.path() / "d000.bin");
        auto reader = std::make_shared<Tavrin::FileArchiver::TvPackedStreamReader>();
        ASSERT_EQ(reader->openArchives({u"d000.bin"}, Tavrin::FileArchiver::kGameArchiveKey,
                                       Tavrin::FileArchiver::kGameArchiveLowerCase),
                  0);
        game->getReaderPool().add(reader);
    }

    void TearDown() override {
        m_miniMap.reset();
        m_view.reset();
        m_kit.reset();
        Tavrin::System::singleton<CGameManager>::release();
        if (m_graphics != nullptr) {
            m_graphics->release();
        }
    }

    // The floor (makeView adds the map renderer over it).
    void build(const std::vector<std::string>& plan,
               const std::vector<Fenmoor::Test::CFloorKit::CRoomPlan>& rooms = {}) {
        m_kit = std::make_unique<Fenmoor::Test::CFloorKit>(plan, rooms);
    }
    void makeView(bool dark = true) {
        m_view = std::make_unique<CMapRenderer>(m_kit->dungeon());
        m_view->setDarkFloor(dark);
        m_view->resetDarkness();
    }

    Fenmoor::Test::CFloorKit& kit() { return *m_kit; }
    CMapRenderer& view() { return *m_view; }
    Graphics::TvRenderQueue& queue() { return *CGameManager::getInstance()->getRenderQueue(); }
    std::vector<Call>& calls() { return m_renderer->sprite.calls; }

    // A chip layer appended to the map: one chip image, every cell's chip present at column 0,
    // row 0 where `covered` says so.
    CChipLayer& addLayer(
        const std::u16string& name, const std::u16string& picture, bool edge,
        const std::function<bool(CPoint)>& covered = [](CPoint) { return true; }) {
        CMap& map = kit().map();
        auto layer = std::make_shared<CChipLayer>();
        layer->setName(name);
        layer->setVisible(true);
        auto chip = std::make_shared<CChipInfo>();
        chip->setFileName(picture);
        chip->setEdge(edge);
        EXPECT_TRUE(chip->reloadTexture()) << "the test archive holds the picture";
        layer->getChipSet().getChipInfos().push_back(chip);
        layer->getChipCells().resize(static_cast<size_t>(map.getWidth() * map.getHeight()));
        for (int32_t y = 0; y < map.getHeight(); ++y) {
            for (int32_t x = 0; x < map.getWidth(); ++x) {
                if (covered({x, y})) {
                    layer->getChipCells()[static_cast<size_t>(y * map.getWidth() + x)] = {1, {}, 0, 0, 0};
                }
            }
        }
        map.getChipLayers().push_back(layer);
        return *layer;
    }

    // Gives an object a one-step animation of a test picture, playing, so its drawing shows.
    void giveLook(CCellObject& object, const std::u16string& picture) {
        Graphics::TvTexturePtr texture;
        ASSERT_EQ(CGameManager::getInstance()->getRenderer()->getTextureManager()->createTextureFromFile(
                      texture.put(), CGameManager::getInstance()->getStreamReader(), picture),
                  Graphics::kTvOk);
        Tavrin::PellowLib::TvZimObject& animation = *object.getAnimation();
        animation.clear();
        animation.addTexture(texture.get(), picture);
        ASSERT_TRUE(animation.create(4, 4, 1.0f));
        animation.play();
    }

    // Queues the frame and runs it; the sprite calls of this frame.
    std::vector<Call> drawFrame() {
        calls().clear();
        queue().clear();
        m_view->draw();
        if (m_miniMap) {
            m_miniMap->draw();
        }
        queue().sort();
        queue().execute();
        return calls();
    }

    // The calls the frame makes at exactly that render-queue priority: between two marker
    // fills queued just behind it and just in front of it.
    std::vector<Call> callsAt(uint32_t priority) {
        calls().clear();
        queue().clear();
        m_view->draw();
        if (m_miniMap) {
            m_miniMap->draw();
        }
        Graphics::ITavrinSprite* sprite = &m_renderer->sprite;
        const Graphics::TvColor behind{1, 0, 0, 0.25f};
        const Graphics::TvColor before{0, 1, 0, 0.25f};
        queue().addRenderQueue(priority + 1, [=] { sprite->drawFill(behind, {}); });
        queue().addRenderQueue(priority - 1, [=] { sprite->drawFill(before, {}); });
        queue().sort();
        queue().execute();
        std::vector<Call> between;
        bool inside = false;
        for (const Call& call : calls()) {
            if (call.kind == Tavrin::Test::RecordingSprite::Kind::Fill && call.diffuse == behind) {
                inside = true;
            } else if (call.kind == Tavrin::Test::RecordingSprite::Kind::Fill && call.diffuse == before) {
                inside = false;
            } else if (inside) {
                between.push_back(call);
            }
        }
        return between;
    }

    static std::u16string textureName(const Call& call) {
        return call.texture != nullptr ? call.texture->getName() : std::u16string();
    }
    // Archive names with '\' for '/'.
    static std::u16string normalised(std::u16string name) {
        std::replace(name.begin(), name.end(), u'/', u'\\');
        return name;
    }
    // The draws of one picture, in order.
    static std::vector<Call> drawsOf(const std::vector<Call>& frame, const std::u16string& picture) {
        std::vector<Call> found;
        for (const Call& call : frame) {
            if (call.texture != nullptr && normalised(call.texture->getName()) == normalised(picture)) {
                found.push_back(call);
            }
        }
        return found;
    }
    // Where the chip layers draw a cell this frame: the frame's origin plus its place in the
    // view, in cells.
    CDrawPosition screenOf(CPoint point) const {
        const CMapRenderer::CVector origin = m_view->getFrameOrigin();
        const CPoint view = m_view->getViewOrigin();
        return {origin.x + static_cast<float>(point.x - view.x) * S,
                origin.y + static_cast<float>(point.y - view.y) * S};
    }
    // The draws of one picture inside one cell's square.
    std::vector<Call> drawsIn(const std::vector<Call>& frame, const std::u16string& picture,
                              CPoint point) const {
        const CDrawPosition at = screenOf(point);
        std::vector<Call> found;
        for (const Call& call : drawsOf(frame, picture)) {
            const Graphics::TvRectangle& d = call.destination;
            if (d.left >= at.x && d.right <= at.x + S && d.top >= at.y && d.bottom <= at.y + S) {
                found.push_back(call);
            }
        }
        return found;
    }

    Tavrin::Test::ScratchDirectory m_directory;
    Graphics::ITavrinGraphics* m_graphics = nullptr;
    Tavrin::Test::RecordingRenderer* m_renderer = nullptr;
    std::unique_ptr<Fenmoor::Test::CFloorKit> m_kit;
    std::unique_ptr<CMapRenderer> m_view;
    std::unique_ptr<CMiniMapRenderer> m_miniMap;
};

} // namespace Fenmoor::Dungeon::Test
