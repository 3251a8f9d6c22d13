// The floor's effects and its monster house as the software renderer draws them, against golden
// pictures: a damage popup hopping over an actor, the demo's screen tint run as a scripted
// effect, and the demo's monster house filling the room the actor stands in. The floor is drawn
// as plain squares (floor, walls, house floor, the actors' bodies) so only the subject shows.

#include "engine/archive/PackedStreamReader.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/TurnController.h"
#include "game/script/ScriptTableFactory.h"
#include "game/ui/effect/EffectManager.h"
#include "game/ui/effect/PopupText.h"
#include "tests/game/turns/ProbeTables.h"
#include "tests/game/ui/WindowCanvas.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPaths.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A 5 x 4 room with one actor, drawn on a 336 x 288 software renderer the game manager owns;
// the game's fonts are the windows' generated font, so the dungeon's font renderer (made with
// the floor) draws the popups.
class EffectGolden : public testing::Test {
protected:
    static constexpr float kCell = static_cast<float>(CFloorKit::kCellSize);

    void SetUp() override {
        game = CGameManager::getInstance();
        m_graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        ASSERT_NE(m_graphics, nullptr);
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 7 * CFloorKit::kCellSize;
        parameters.backBufferHeight = 6 * CFloorKit::kCellSize;
        ASSERT_EQ(m_graphics->initialize(parameters), Graphics::kTvOk);
        ASSERT_EQ(m_graphics->createRenderer(nullptr, &m_renderer), Graphics::kTvOk);
        game->setRenderer(m_renderer);
        ASSERT_TRUE(game->createRenderQueue());
        game->setFrameStep(1.0f / 60.0f);
        game->setGameData(std::make_unique<CBookkeepingGameData>());

        // The main font and the small font are both the windows' font, under the game's names.
        const std::filesystem::path fonts = WindowCanvas::windowFontDir();
        Tavrin::Test::ArchiveBuilder archive;
        for (const char16_t* name : {u"font_00", u"font_01", u"sfont_00"}) {
            const std::u16string folder = u"Font\\" + std::u16string(name) + u"\\";
            archive.add(folder + name + u".fnt", readBytes(fonts / "window_font.fnt"));
            archive.add(folder + u"window_font_0.png", readBytes(fonts / "window_font_0.png"));
        }
        archive.scrambled().writeTo(m_directory.path() / "d000.bin");
        auto reader = std::make_shared<Tavrin::FileArchiver::TvPackedStreamReader>();
        ASSERT_EQ(reader->openArchives({u"d000.bin"}, Tavrin::FileArchiver::kGameArchiveKey,
                                       Tavrin::FileArchiver::kGameArchiveLowerCase),
                  0u);
        game->getReaderPool().add(reader);
        ASSERT_TRUE(game->getCoreStep(CGameManager::CoreStep::Fonts).run());

        kit = std::make_unique<CFloorKit>(
            std::vector<std::string>{"#######", "#ooooo#", "#ooooo#", "#ooooo#", "#ooooo#", "#######"});
        actor = kit->addActor({3, 3});
        // The map renderer would place the cells; here the room's corner is the frame's.
        for (int32_t y = 0; y < kit->map().getHeight(); ++y) {
            for (int32_t x = 0; x < kit->map().getWidth(); ++x) {
                kit->map().getCell({x, y})->setDrawPosition(static_cast<float>(x) * kCell,
                                                            static_cast<float>(y) * kCell);
            }
        }
        actor->onUpdate(); // places its screen position from its cell
    }
    void TearDown() override {
        game->getRenderQueue()->clear();
        actor.reset();
        kit.reset();
        game->getCoreStep(CGameManager::CoreStep::Fonts).undo();
        game->setGameData(nullptr);
        Tavrin::System::singleton<CGameManager>::release(); // releases the renderer it was given
        if (m_graphics != nullptr) {
            m_graphics->release();
        }
    }

    // The room's squares and the actor's body behind whatever the effects queued.
    Tavrin::Platform::Frame paint(CEffectManager& effects) {
        Graphics::TvRenderQueue& queue = *game->getRenderQueue();
        queue.clear();
        effects.draw();
        queue.sort();
        m_renderer->clear(Graphics::TvClearFlags::eTarget, 0xFF000000u, 1.0f, 0);
        EXPECT_EQ(m_renderer->beginScene(), Graphics::kTvOk);
        Graphics::ITavrinSprite* sprite = m_renderer->getSprite();
        sprite->begin();
        const Dungeon::CMap& map = kit->map();
        for (int32_t y = 0; y < map.getHeight(); ++y) {
            for (int32_t x = 0; x < map.getWidth(); ++x) {
                const bool wall = x == 0 || y == 0 || x == map.getWidth() - 1 || y == map.getHeight() - 1;
                const Dungeon::CRoom* room = map.getCell({x, y})->getRoom();
                const bool house = room != nullptr && room->m_type == Dungeon::RoomType_MonsterHouse;
                const Graphics::TvColor colour = wall    ? Graphics::TvColor{0.35f, 0.3f, 0.25f, 1.0f}
                                                 : house ? Graphics::TvColor{0.45f, 0.3f, 0.2f, 1.0f}
                                                         : Graphics::TvColor{0.2f, 0.45f, 0.3f, 1.0f};
                const Dungeon::CDrawPosition at = map.getCell({x, y})->getDrawPosition();
                sprite->drawFill(colour,
                                 {at.x + 1.0f, at.y + 1.0f, at.x + kCell - 1.0f, at.y + kCell - 1.0f});
            }
        }
        for (const auto& standing : kit->dungeon().getTurnController()->getActorList()) {
            const Graphics::TvColor colour = standing.get() == actor.get()
                                                 ? Graphics::TvColor{0.9f, 0.6f, 0.2f, 1.0f}
                                                 : Graphics::TvColor{0.6f, 0.2f, 0.7f, 1.0f};
            sprite->drawFill(colour, body(*standing));
        }
        queue.execute();
        sprite->end();
        m_renderer->endScene();
        Tavrin::Platform::Frame frame;
        EXPECT_TRUE(m_renderer->readBackBuffer(frame));
        return frame;
    }

    CGameManager* game = nullptr;
    std::unique_ptr<CFloorKit> kit;
    std::shared_ptr<CFakeActor> actor;

private:
    // A body: a block standing in the middle of its actor's cell.
    static Graphics::TvRectangle body(const Actor::CActor& standing) {
        const Dungeon::CDrawPosition at = standing.getDrawPosition();
        return {at.x + 12.0f, at.y + 6.0f, at.x + 36.0f, at.y + 44.0f};
    }

    Tavrin::Test::ScratchDirectory m_directory;
    Graphics::ITavrinGraphics* m_graphics = nullptr;
    Graphics::ITavrinRenderer* m_renderer = nullptr;
};

// "12" sixteen frames in: the "1" four moves into its hop, the "2" two moves behind it.
TEST_F(EffectGolden, ADamagePopupMidHopOverTheActor) {
    CEffectManager effects;
    const uint32_t id = effects.addPopupText(actor->getUniqueID(), u"12");
    for (int i = 0; i < 16; ++i) {
        effects.update(1.0f / 60.0f);
    }
    auto popup = std::static_pointer_cast<CPopupText>(effects.findEffect(id));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->getCharacters().size(), 2u);
    EXPECT_LT(popup->getCharacters()[0].position.y, popup->getCharacters()[1].position.y)
        << "the 1 leads the 2 up the hop";
    EXPECT_TRUE(Tavrin::Test::matchesGolden(paint(effects), "effect_popup_mid_hop"));
}

// The demo's red flash of 30 frames from 80 % opacity, ten frames in: the room shows through a
// red veil of about half opacity.
TEST_F(EffectGolden, TheScreenTintOfTheDemoRunAsAScriptedEffect) {
    installScriptBindings();
    const std::vector<uint8_t> script = readBytes(std::filesystem::path(Tavrin::Test::sourceDir()) /
                                                  "content/d400/Script/Lib/Game/ScreenEffect.lua");
    kit->scripts().add(u"Script/Lib/Game/ScreenEffect.lua", std::string(script.begin(), script.end()));
    {
        CEffectManager effects;
        const uint32_t id = effects.addScriptingEffect(
            u"Script/Lib/Game/ScreenEffect.lua",
            {CScriptValue(u"flash"), CScriptValue(30.0), CScriptValue(80.0), CScriptValue(u"red")});
        ASSERT_NE(effects.isActive(id), std::nullopt);
        for (int i = 0; i < 10; ++i) {
            effects.update(1.0f / 60.0f);
        }
        EXPECT_TRUE(Tavrin::Test::matchesGolden(paint(effects), "effect_screen_tint"));
        game->getRenderQueue()->clear();
    }
    uninstallScriptBindings();
}

// The demo's monster house made in the room the actor has entered: its script fills every other
// free cell with the floor's creatures (six at most), and the room's floor shows as the house's.
TEST_F(EffectGolden, TheMonsterHouseRoomWithItsDwellers) {
    installScriptBindings();
    const std::shared_ptr<IScriptReaderProvider> previous =
        setScriptReaderProvider(std::make_shared<LuaCheck::CFolderReaderProvider>(
            std::filesystem::path(Tavrin::Test::sourceDir()) / "content"));
    Dungeon::CRoom* room = kit->map().getCell({3, 3})->getRoom();
    ASSERT_NE(room, nullptr);
    const bool made = kit->dungeon().createMonsterHouse(u"Dungeon/T01/MonsterHouse.lua", room, false);
    setScriptReaderProvider(previous);
    ASSERT_TRUE(made);
    EXPECT_EQ(room->m_type, Dungeon::RoomType_MonsterHouse);
    EXPECT_EQ(kit->dungeon().getTurnController()->getActorList().size(), 7u) << "the actor and six dwellers";
    EXPECT_TRUE(
        Tavrin::Test::matchesGolden(paint(*std::make_unique<CEffectManager>()), "monster_house_room"));
    uninstallScriptBindings();
}

} // namespace
} // namespace Fenmoor::Test
