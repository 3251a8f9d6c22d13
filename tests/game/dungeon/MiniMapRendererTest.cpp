// The minimap: where it lies, which symbol each cell shows and what hides them.
#include "tests/game/dungeon/MapViewFixture.h"

#include <gtest/gtest.h>

namespace Fenmoor::Dungeon::Test {
namespace {

// Two rooms: the player's on the left, another on the right that he cannot see into.
const std::vector<std::string> kRooms = {
    "##########", //
    "#ooo##ooo#", //
    "#o@o..ooo#", //
    "#ooo##ooo#", //
    "##########", //
};

class MiniMapTest : public MapViewTest {
protected:
    // The order matters: the base set-up provides the game manager and renderer, then come the
    // floor, the player on it, the view and last the minimap, which is built over the kit's
    // dungeon. Tests can therefore use miniMap() and kit() at once.
    void SetUp() override {
        MapViewTest::SetUp();
        build(kRooms);
        kit().placePlayer({2, 2});
        makeView(false);
        m_miniMap = std::make_unique<CMiniMapRenderer>(kit().dungeon());
    }
    CMiniMapRenderer& miniMap() { return *m_miniMap; }
    void explore(CPoint point) { kit().map().getCell(point)->setExplored(true); }
    int32_t symbolAt(CPoint point) { return miniMap().getCellSymbol(*kit().map().getCell(point)); }
};

TEST_F(MiniMapTest, AFortyByThirtyMapLiesInTheMiddleOfTheWindow) {
    std::vector<std::string> plan(30, std::string(40, '.'));
    plan[5][5] = '@';
    // Both renderers were made over the old kit's dungeon, and build replaces that kit, so they
    // have to go first.
    m_miniMap.reset();
    m_view.reset();
    build(plan);
    kit().placePlayer({5, 5});
    CMiniMapRenderer miniMap(kit().dungeon());
    // At ten pixels a cell the map is 400 x 300, and centred in the 800 x 600 window it starts at
    // (800 - 400) / 2 = 200 and (600 - 300) / 2 = 150.
    EXPECT_EQ(miniMap.getPositionX(), 200);
    EXPECT_EQ(miniMap.getPositionY(), 150);
    EXPECT_TRUE(miniMap.getImage());
}

TEST_F(MiniMapTest, AnItemShowsUnderAnEnemyThePlayerCannotSee) {
    explore({7, 2});
    auto item = kit().addFloorItem({7, 2});
    auto enemy = kit().addActor({7, 2});
    EXPECT_EQ(symbolAt({7, 2}), CMiniMapRenderer::Symbol_Item);
    // Puts the player inside the right-hand room, beside the enemy. The cell's contents stay the
    // same, so only sight can change the symbol.
    kit().dungeon().forcePutCellObject(kit().player(), {6, 2});
    EXPECT_EQ(symbolAt({7, 2}), CMiniMapRenderer::Symbol_Enemy) << "in sight, the enemy decides";
    EXPECT_EQ(symbolAt({6, 2}), CMiniMapRenderer::Symbol_Player);
    kit().player()->conditions = {6};
    EXPECT_EQ(symbolAt({7, 2}), CMiniMapRenderer::Symbol_Other) << "tripping, every actor is another";
}

TEST_F(MiniMapTest, ItemSymbolsFollowTheirKind) {
    struct Case {
        const char* name;
        int32_t anotherOption;
        bool explored;
        bool seeThrough;
        int32_t symbol;
    };
    // See-through lifts the need for an explored cell for a plain item, but not for one whose
    // other option is set.
    const Case cases[] = {
        {"plain item", 0, true, false, CMiniMapRenderer::Symbol_Item},
        {"marked item", 2, true, false, CMiniMapRenderer::Symbol_MarkedItem},
        {"unexplored", 0, false, false, CMiniMapRenderer::Symbol_None},
        {"unexplored, see-through", 0, false, true, CMiniMapRenderer::Symbol_Item},
        {"unexplored marked, see-through", 1, false, true, CMiniMapRenderer::Symbol_None},
    };
    // One item serves all the cases, so each case sets the option, the explored flag and
    // see-through again and depends on nothing left by the case before.
    auto item = kit().addFloorItem({7, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item->getItemStatus().setAnotherOption(c.anotherOption);
        kit().map().getCell({7, 1})->setExplored(c.explored);
        miniMap().setItemSeeThrough(c.seeThrough);
        EXPECT_EQ(symbolAt({7, 1}), c.symbol);
    }
}

TEST_F(MiniMapTest, TheDrawingShowsExploredCellsAndSymbolsAtTenPixelsACell) {
    explore({2, 2});
    explore({1, 1});
    miniMap().setOffset(3.0f, -1.0f);
    // Cells are drawn row by row whatever order they were explored in, so (1, 1) is call 0 and (2,
    // 2) is call 1. The player's symbol follows as call 2, on top of its cell.
    const std::vector<Call> frame = callsAt(CMiniMapRenderer::kDrawPriority);
    ASSERT_EQ(frame.size(), 3u) << "two explored cells and the player";
    const float left = static_cast<float>(miniMap().getPositionX()) + 3.0f;
    const float top = static_cast<float>(miniMap().getPositionY()) - 1.0f;
    EXPECT_EQ(frame[0].destination, (Graphics::TvRectangle{left + 10, top + 10, left + 20, top + 20}));
    EXPECT_EQ(*frame[0].source, (Graphics::TvRectangle{0, 0, 10, 10}));
    EXPECT_EQ(frame[2].destination, (Graphics::TvRectangle{left + 20, top + 20, left + 30, top + 30}));
    EXPECT_EQ(*frame[2].source, (Graphics::TvRectangle{10, 0, 20, 0 + 10})) << "the player's tile 1";

    miniMap().setForceHidden(true);
    EXPECT_EQ(callsAt(CMiniMapRenderer::kDrawPriority).size(), 2u) << "force-hide leaves only explored cells";
    // Force-hide is a per-frame flag: clearing the frame flags drops it, so whoever wants the
    // symbols hidden has to set it again.
    miniMap().clearFrameFlags();
    EXPECT_FALSE(miniMap().isForceHidden());
}

TEST_F(MiniMapTest, TheVeilLiesBehindAndFloorTypeTwoHidesEverything) {
    miniMap().setVeiled(true);
    const std::vector<Call> veil = callsAt(CMiniMapRenderer::kVeilPriority);
    ASSERT_EQ(veil.size(), 1u);
    EXPECT_EQ(veil[0].kind, Tavrin::Test::RecordingSprite::Kind::Fill);
    // The veil covers the fixed 800 x 600 window, not the 64 x 64 back buffer that the fixture
    // creates.
    EXPECT_EQ(veil[0].destination, (Graphics::TvRectangle{0, 0, 800, 600}));
    EXPECT_EQ(veil[0].diffuse, (Graphics::TvColor{0, 0, 0, 0.8f}));

    kit().dungeon().getFloorData().floorType = 2;
    // The queue is emptied and only the minimap draws, because the map view would add entries of
    // its own. A size of 0 then means that the minimap queued nothing at any priority.
    queue().clear();
    miniMap().draw();
    EXPECT_EQ(queue().size(), 0u);
}

} // namespace
} // namespace Fenmoor::Dungeon::Test
