// The darkness overlay's light window: its targets, transitions, the deferred leave, the
// corridor window following the player and the slices drawn around it (S = 48).
#include "game/dungeon/DashFlag.h"
#include "tests/game/dungeon/MapViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace Fenmoor::Dungeon::Test {
namespace {

using Vector = CDarknessOverlay::CVector;

// A corridor leading into a room of 5 x 4 cells at left 10, top 6.
const std::vector<std::string> kHall = {
    "################", //
    "################", //
    "################", //
    "################", //
    "################", //
    "################", //
    "#######...ooooo#", //
    "##########ooooo#", //
    "##########ooooo#", //
    "##########ooooo#", //
    "################", //
};

// Starts each test on a dark floor with the player in the corridor at {8, 6}, two cells left of
// the room. The room's corners are inclusive: 10 to 14 is 5 columns and 6 to 9 is 4 rows.
class DarknessTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        build(kHall, {{10, 6, 14, 9}});
        kit().placePlayer({8, 6});
        makeView(true);
    }
    void TearDown() override {
        setDashing(false);
        MapViewTest::TearDown();
    }
    CDarknessOverlay& overlay() { return view().getOverlay(); }
    // Places the player without telling the view, so the window stays as it was until the test
    // calls enterRoom or leaveRoom itself.
    void moveTo(CPoint point) { kit().dungeon().forcePutCellObject(kit().player(), point); }
};

// At 5 pixels a frame a cell of 48 pixels takes 9.6 frames, which at 60 frames a second is 0.16 s.
// Dashing takes a tenth of that, condition 3 half and condition 4 double; 3 and 4 together cancel
// out.
TEST_F(DarknessTest, ARoomChangeTakesOneCellAtFivePixelsAFrame) {
    struct Case {
        const char* name;
        bool dashing;
        std::set<int32_t> conditions;
        float seconds;
    };
    const Case cases[] = {
        {"walking", false, {}, 0.16f},
        {"dashing", true, {}, 0.016f},
        {"quick", false, {3}, 0.08f},
        {"slow", false, {4}, 0.32f},
        {"quick and slow", false, {3, 4}, 0.16f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setDashing(c.dashing);
        kit().player()->conditions = c.conditions;
        EXPECT_FLOAT_EQ(overlay().getTransitionDuration(), c.seconds);
    }
}

TEST_F(DarknessTest, TheResetShowsTheCorridorWindowAtOnce) {
    EXPECT_EQ(overlay().getMode(), CDarknessOverlay::Mode_Corridor);
    EXPECT_EQ(overlay().getTransition(), CDarknessOverlay::Transition_None);
    EXPECT_EQ(overlay().getCurrentSize(), (Vector{48, 48}));
    // The window's centre is the middle of the player's cell moved by -1 and -20 pixels: x = 384 +
    // 24 - 1 = 407 and y = 288 + 24 - 20 = 292.
    EXPECT_EQ(overlay().getCurrentCentre(), (Vector{8 * 48 + 24 - 1, 6 * 48 + 24 - 20}));
    EXPECT_EQ(overlay().getStartCentre(), overlay().getTargetCentre());
}

TEST_F(DarknessTest, EnteringARoomAimsAtTheRoomAndEasesThereOnce) {
    moveTo({10, 7});
    view().setDarkness(true);
    view().enterRoom(false, false);
    EXPECT_EQ(overlay().getTransition(), CDarknessOverlay::Transition_Enter);
    EXPECT_EQ(overlay().getMode(), CDarknessOverlay::Mode_Room);
    // 5 by 4 cells give 240 by 192 pixels. The room's middle is 480 + 120 = 600 and 288 + 96 =
    // 384, and the same shift of -1 and -20 makes it {599, 364}.
    EXPECT_EQ(overlay().getTargetSize(), (Vector{240, 192}));
    EXPECT_EQ(overlay().getTargetCentre(), (Vector{599, 364}));
    EXPECT_FLOAT_EQ(overlay().getDuration(), 0.16f);

    view().update();
    view().update();
    // Two frames are 0.0333 s of 0.16 s, about 0.208 of the way; the sine over a quarter turn
    // eases that to about 0.321. The width is then near 48 + 192 * 0.321 = 110 and the centre's y
    // near 292 + 72 * 0.321 = 315.
    const float t = std::sin((2.0f / 60.0f) / 0.16f * std::numbers::pi_v<float> / 2.0f);
    EXPECT_FLOAT_EQ(overlay().getCurrentSize().x, 48 + (240 - 48) * t);
    EXPECT_FLOAT_EQ(overlay().getCurrentCentre().y, 292 + (364 - 292) * t);

    const float elapsed = overlay().getElapsed();
    view().enterRoom(false, false);
    EXPECT_EQ(overlay().getElapsed(), elapsed) << "a second enter while in room mode does nothing";
    EXPECT_EQ(overlay().getTransition(), CDarknessOverlay::Transition_Enter);

    // Twelve updates in all make 0.2 s, past the 0.16 s of the transition, so the window has to
    // rest exactly on its target.
    for (int i = 0; i < 10; ++i) {
        view().update();
    }
    EXPECT_EQ(overlay().getTransition(), CDarknessOverlay::Transition_None);
    EXPECT_EQ(overlay().getCurrentSize(), (Vector{240, 192}));
    EXPECT_EQ(overlay().getCurrentCentre(), (Vector{599, 364}));
    EXPECT_FALSE(overlay().isDarknessRequested()) << "the end of an entering clears the request";
}

TEST_F(DarknessTest, NothingChangesUnlessForcedOnABrightFloorOrOutsideARoom) {
    view().enterRoom(false, false);
    EXPECT_EQ(overlay().getMode(), CDarknessOverlay::Mode_Corridor) << "he stands in no room";
    moveTo({10, 7});
    view().setDarkFloor(false);
    view().enterRoom(false, false);
    EXPECT_EQ(overlay().getMode(), CDarknessOverlay::Mode_Corridor) << "a bright floor";
    // Force gets past the bright floor. The map has 16 by 11 cells, so the size is 769 * 48 =
    // 36912 by 529 * 48 = 25392.
    view().enterRoom(true, false);
    EXPECT_EQ(overlay().getMode(), CDarknessOverlay::Mode_Room);
    EXPECT_EQ(overlay().getTargetSize(), (Vector{(48 * 16 + 1) * 48, (48 * 11 + 1) * 48}))
        << "forced on a bright floor: the whole map";
}

// Forcing the room on a dark floor while the player stands in a corridor has no room to show:
// the window stays as it is instead of reading a room that is not there.
TEST_F(DarknessTest, AForcedEnterInACorridorKeepsTheWindow) {
    const Vector centre = overlay().getTargetCentre();
    view().enterRoom(true, false);
    EXPECT_EQ(overlay().getMode(), CDarknessOverlay::Mode_Corridor);
    EXPECT_EQ(overlay().getTargetCentre(), centre);
}

// The second argument marks a call as deferred. A deferred leave sets the target at once but stays
// pending; until a deferred enter takes it back, a plain enter is refused. Without a pending leave
// a deferred enter has nothing to undo, and force does not change that.
TEST_F(DarknessTest, ADeferredLeaveShrinksAtOnceAndHoldsPlainEntersOff) {
    moveTo({10, 7});
    view().enterRoom(false, false);
    // Ends the entering first, so that the leave starts from a window resting on the room.
    view().applyDarkness();
    moveTo({9, 6});
    view().leaveRoom(false, true);
    EXPECT_EQ(overlay().getTransition(), CDarknessOverlay::Transition_Leave);
    EXPECT_TRUE(overlay().isLeavePending());
    EXPECT_EQ(overlay().getTargetSize(), (Vector{48, 48}));
    view().leaveRoom(true, true);
    EXPECT_EQ(overlay().getTargetCentre(), (Vector{9 * 48 + 23, 6 * 48 + 4}))
        << "one deferred leave at a time";

    moveTo({10, 6});
    view().enterRoom(false, false);
    EXPECT_EQ(overlay().getMode(), CDarknessOverlay::Mode_Corridor) << "refused while the leave is pending";
    view().enterRoom(false, true);
    EXPECT_EQ(overlay().getMode(), CDarknessOverlay::Mode_Room);
    EXPECT_FALSE(overlay().isLeavePending());
    view().enterRoom(true, true);
    EXPECT_EQ(overlay().getTransition(), CDarknessOverlay::Transition_Enter)
        << "a deferred enter without a pending leave does nothing, even forced";
}

TEST_F(DarknessTest, ApplyDarknessShowsTheEndOfATransitionAtOnce) {
    moveTo({10, 7});
    view().enterRoom(false, false);
    view().update();
    ASSERT_NE(overlay().getCurrentSize(), overlay().getTargetSize());
    view().applyDarkness();
    EXPECT_EQ(overlay().getTransition(), CDarknessOverlay::Transition_None);
    EXPECT_EQ(overlay().getCurrentSize(), (Vector{240, 192}));
    EXPECT_EQ(overlay().getCurrentCentre(), (Vector{599, 364}));
    // The start moves to the target too, so nothing of the old transition is left to ease from.
    EXPECT_EQ(overlay().getStartCentre(), (Vector{599, 364}));
}

// In a corridor the move action scrolls the window frame by frame and then places it on the
// player's final position.
TEST_F(DarknessTest, TheCorridorWindowFollowsTheMoveDeltaAndTheLightPosition) {
    // Each delta serves one update and adds to the current centre: 6 and 6 make 12, -2 and 0 make
    // -2. The start stays where it was, and an update without a new delta goes back to it.
    const Vector start = overlay().getCurrentCentre();
    overlay().setMoveDelta(6.0f, -2.0f);
    view().update();
    EXPECT_EQ(overlay().getCurrentCentre(), (Vector{start.x + 6, start.y - 2}));
    overlay().setMoveDelta(6.0f, 0.0f);
    view().update();
    EXPECT_EQ(overlay().getCurrentCentre(), (Vector{start.x + 12, start.y - 2}));
    view().update();
    EXPECT_EQ(overlay().getCurrentCentre(), start) << "without a delta the window rests at its start";
    // The pixel corner of cell {10, 6}. The light position replaces the resting place, with the
    // usual shift: 24 - 1 = 23 and 24 - 20 = 4.
    overlay().setLightPosition(480.0f, 288.0f);
    view().update();
    EXPECT_EQ(overlay().getCurrentCentre(), (Vector{480 + 23, 288 + 4}));
}

// The eight slices are placed edge to edge around the window at the frame's map origin, the
// middle ones stretched to the window.
TEST_F(DarknessTest, TheSlicesSurroundTheWindow) {
    view().update();
    const std::vector<Call> slices =
        drawsOf(callsAt(CDarknessOverlay::kDrawPriority), u"Dungeon\\shadow.tga");
    ASSERT_EQ(slices.size(), 8u);
    const Vector origin = overlay().getMapOrigin();
    const CMapRenderer::CVector frame = view().getFrameOrigin();
    EXPECT_EQ(origin,
              (Vector{frame.x - 48 * view().getViewOrigin().x, frame.y - 48 * view().getViewOrigin().y}));
    // The centre is in map pixels; adding the map origin turns it into the screen position where
    // the slices are drawn.
    const float cx = overlay().getCurrentCentre().x + origin.x;
    const float cy = overlay().getCurrentCentre().y + origin.y;
    // The window is 48 pixels wide, so its edges lie 24 from the centre. Slices run row by row and
    // skip the hole: 0 to 2 above, 3 and 4 beside it, 5 to 7 below. Corners keep their 400 by 300
    // pixels, while the middle one above squeezes 100 source pixels into 48.
    EXPECT_EQ(slices[0].destination, (Graphics::TvRectangle{cx - 24 - 400, cy - 24 - 300, cx - 24, cy - 24}));
    EXPECT_EQ(*slices[0].source, (Graphics::TvRectangle{0, 0, 400, 300}));
    EXPECT_EQ(slices[1].destination, (Graphics::TvRectangle{cx - 24, cy - 24 - 300, cx + 24, cy - 24}));
    EXPECT_EQ(*slices[1].source, (Graphics::TvRectangle{400, 0, 500, 300}));
    EXPECT_EQ(slices[4].destination, (Graphics::TvRectangle{cx + 24, cy - 24, cx + 24 + 400, cy + 24}))
        << "slice 5, right of the hole";
    EXPECT_EQ(slices[7].destination, (Graphics::TvRectangle{cx + 24, cy + 24, cx + 24 + 400, cy + 24 + 300}));
    for (const Call& slice : slices) {
        EXPECT_EQ(slice.textureBlendMode, 2);
    }
}

} // namespace
} // namespace Fenmoor::Dungeon::Test
