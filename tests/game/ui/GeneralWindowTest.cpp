/*
 * Checks the general window without a screen or a device: key states are set by hand, sounds are
 * noted and sprite calls are recorded instead of looked at. A test makes a window, fills its list,
 * runs frames that first set the keys and then update the window, and compares the selection, the
 * highlight's alpha and the noted sounds. The drawing tests compare the rectangles, colours and
 * order of the recorded calls. The window gets its keys through the game manager, a singleton, so
 * the fixture puts them there before a window is updated and releases the manager after each test.
 */
#include "game/ui/GeneralWindow.h"
#include "engine/font/FontRenderer.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/input/VirtualKey.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using Graphics::TvColor;
using Graphics::TvRectangle;
using Tavrin::Test::RecordingRenderer;
using Tavrin::Test::RecordingSprite;

// A window whose system sounds are noted instead of played.
class ListeningWindow final : public CGeneralWindow {
public:
    using CGeneralWindow::CGeneralWindow;
    // Indices in the order asked for; in these tests 2 comes with a cursor move and 0 with a
    // decide.
    std::vector<int32_t> sounds;

protected:
    // Does not call the base class, so nothing reaches the real sound output.
    void playSystemSound(int32_t index) override { sounds.push_back(index); }
};

// The game's keys (pressed by the test) and a renderer whose sprite batch records.
class GeneralWindowTest : public testing::Test {
protected:
    void SetUp() override {
        keys = std::make_shared<Tavrin::InputSystem::TvVirtualKey>();
        keys->bind(CGameManager::kGameKeyCount - 1, 0, 0); // grows the keys; there is no device
        // The manager and the hands share one key object: what the hands press is what the window
        // reads.
        CGameManager::getInstance()->setVirtualKey(keys);
        hands = std::make_unique<Hands>(keys);
        graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        ASSERT_EQ(graphics->initialize(parameters), Graphics::kTvOk);
        Graphics::ITavrinRenderer* inner = nullptr;
        ASSERT_EQ(graphics->createRenderer(nullptr, &inner), Graphics::kTvOk);
        // Wraps the real renderer, so that creation and fonts work as usual while the sprite calls
        // are kept for the tests.
        renderer = new RecordingRenderer(inner);
    }
    // The renderer goes before the graphics object that created it. Releasing the manager keeps
    // its keys from reaching the next test.
    void TearDown() override {
        renderer->release();
        graphics->release();
        Tavrin::System::singleton<CGameManager>::release();
    }

    std::shared_ptr<ListeningWindow> makeWindow(int32_t frameStyle = 0) {
        auto window = std::make_shared<ListeningWindow>(frameStyle);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(window->initialize(std::make_shared<Tavrin::FontLib::TvFontRenderer>(renderer, nullptr)));
        return window;
    }
    // One frame with these keys held.
    void frame(IGeneralWindow& window, std::initializer_list<uint32_t> held, float dt = 0.0f) {
        // The keys must change before the update, or the window would react one frame late. With
        // the default dt of 0 the highlight's alpha stands still.
        hands->frame(held);
        window.update(dt);
    }
    // The shortest press a person makes: the key is pushed in one frame and still down in the
    // next, the frame of its first repeat (the first `dt` passes in the second), then let go.
    void press(IGeneralWindow& window, uint32_t key, float dt = 0.0f) {
        frame(window, {key});
        frame(window, {key}, dt);
        frame(window, {});
    }
    // Returns the renderer's own list, which the next call clears and fills again. A reference
    // kept from an earlier call then shows the new drawing, so finish with it first or copy it.
    const std::vector<RecordingSprite::Call>& drawn(IGeneralWindow& window) {
        renderer->sprite.calls.clear();
        window.draw();
        return renderer->sprite.calls;
    }

    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys;
    std::unique_ptr<Hands> hands;
    Graphics::ITavrinGraphics* graphics = nullptr;
    // Both are plain pointers to counted objects, let go by hand in TearDown().
    RecordingRenderer* renderer = nullptr;
};

struct ListInputCase {
    const char* name;
    int32_t count;
    int32_t selected; // set before the key; -2: left as after clear and add
    // In these cases 0 is up, 2 is down and 5 is decide.
    uint32_t key;
    // The selection expected after the key; -1 when nothing is selected.
    int32_t index;
    float alpha; // the bar's alpha after the key: 0.4 from the frame before, 0.6 after a wrap
    std::vector<int32_t> sounds;
    std::vector<int32_t> decided; // the indices the entries' callbacks were called with
};

class GeneralWindowListInput : public GeneralWindowTest, public testing::WithParamInterface<ListInputCase> {};

// Each case starts from a list that was filled, selected and cleared before, so leftovers of the
// old entries would show. One press covers a push and a repeat and must still count as one move or
// one decide.
TEST_P(GeneralWindowListInput, MovesWrapsAndDecides) {
    const ListInputCase& c = GetParam();
    std::shared_ptr<ListeningWindow> window = makeWindow();
    window->setWindowMode(IGeneralWindow::WindowMode_List);
    std::vector<int32_t> decided;
    // Adds 100 to the index, so a call of this removed entry would show up as 100 and could not
    // pass for entry 0.
    window->addListItemEx(
        u"stale", [&](int32_t i) { decided.push_back(100 + i); }, 0);
    window->setSelectItemIndex(0);
    window->clearListItem();
    for (int32_t i = 0; i < c.count; ++i) {
        window->addListItemEx(
            u"entry", [&](int32_t index) { decided.push_back(index); }, i);
    }
    if (c.selected != -2) {
        window->setSelectItemIndex(c.selected);
    }
    // Takes the alpha from 0.6 to 0.4. The press itself passes no time, so 0.6 afterwards can come
    // only from the restart on a wrap.
    frame(*window, {}, 0.5f);
    press(*window, c.key);
    EXPECT_EQ(window->getSelectedItemIndex(), c.index);
    EXPECT_FLOAT_EQ(window->getCursorAlpha(), c.alpha);
    EXPECT_EQ(window->sounds, c.sounds);
    EXPECT_EQ(decided, c.decided);
}

// Clearing leaves the selection at -1. Down from there reaches 0 by an ordinary step and keeps the
// alpha at 0.4, while up falls below 0 and wraps to the last entry, which restarts it at 0.6. With
// a single entry the cursor keys give neither a sound nor a restart, but decide still works.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralWindowListInput,
    testing::Values(ListInputCase{"OneEntryIgnoresUp", 1, 0, 0, 0, 0.4f, {}, {}},
                    ListInputCase{"OneEntryIgnoresDown", 1, 0, 2, 0, 0.4f, {}, {}},
                    ListInputCase{"OneEntryStillDecides", 1, 0, 5, 0, 0.4f, {0}, {0}},
                    ListInputCase{"UpFromTheFirstWrapsToTheLast", 3, 0, 0, 2, 0.6f, {2}, {}},
                    ListInputCase{"DownFromTheLastWrapsToTheFirst", 3, 2, 2, 0, 0.6f, {2}, {}},
                    ListInputCase{"DownMovesOne", 3, 0, 2, 1, 0.4f, {2}, {}},
                    ListInputCase{"FirstUpAfterClearPicksTheLast", 3, -2, 0, 2, 0.6f, {2}, {}},
                    ListInputCase{"FirstDownAfterClearPicksTheFirst", 3, -2, 2, 0, 0.4f, {2}, {}},
                    ListInputCase{"DecideWithNothingSelectedDoesNothing", 3, -2, 5, -1, 0.4f, {}, {}},
                    ListInputCase{"DecideCallsWithTheSelectedIndex", 3, 1, 5, 1, 0.4f, {0}, {1}}),
    [](const testing::TestParamInfo<ListInputCase>& info) { return info.param.name; });

// The first decide runs the entry that empties the list, the second finds no entry to run. The
// counter stays at 0 because none of the three plain entries may be called in place of the removed
// one.
TEST_F(GeneralWindowTest, DecideAfterTheEntriesWentDoesNothing) {
    std::shared_ptr<ListeningWindow> window = makeWindow();
    window->setWindowMode(IGeneralWindow::WindowMode_List);
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        window->addListItemEx(
            u"entry", [&](int32_t) { ++calls; }, 0);
    }
    window->setSelectItemIndex(2);
    // A callback that empties the list: the window reads nothing of the entry afterwards.
    window->addListItemEx(
        u"clearing", [&](int32_t) { window->clearListItem(); }, 0);
    window->setSelectItemIndex(3);
    press(*window, 5);
    EXPECT_EQ(window->getListItemCount(), 0);
    EXPECT_EQ(window->sounds, std::vector<int32_t>{0});
    press(*window, 5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(window->sounds, std::vector<int32_t>{0}) << "no sound for a stale index";
}

TEST_F(GeneralWindowTest, TheHighlightPulsesBetweenItsBoundsAndRestartsOnAWrap) {
    std::shared_ptr<ListeningWindow> window = makeWindow();
    window->setWindowMode(IGeneralWindow::WindowMode_List);
    window->addListItemEx(u"a", nullptr, 0);
    window->addListItemEx(u"b", nullptr, 0);
    window->setSelectItemIndex(0);
    frame(*window, {}, 0.5f);
    EXPECT_FLOAT_EQ(window->getCursorAlpha(), 0.4f);
    frame(*window, {}, 0.5f);
    EXPECT_FLOAT_EQ(window->getCursorAlpha(), 0.3f) << "held at the low bound, now rising";
    frame(*window, {}, 0.25f);
    EXPECT_FLOAT_EQ(window->getCursorAlpha(), 0.4f);
    // Without a restart this press would have raised the alpha from 0.4 to 0.5.
    press(*window, 0, 0.25f);
    EXPECT_FLOAT_EQ(window->getCursorAlpha(), 0.6f) << "up wrapped to the last entry";
    EXPECT_EQ(window->getSelectedItemIndex(), 1);
}

TEST_F(GeneralWindowTest, InputDisabledIgnoresKeysAndDrawsTheBarGreyAtFullAlpha) {
    std::shared_ptr<ListeningWindow> window = makeWindow();
    window->setWindowMode(IGeneralWindow::WindowMode_List);
    window->setLocation(10, 20);
    window->setWindowSize(300, 200);
    int calls = 0;
    window->addListItemEx(
        u"a", [&](int32_t) { ++calls; }, 0);
    window->addListItemEx(
        u"b", [&](int32_t) { ++calls; }, 0);
    window->setSelectItemIndex(0);
    // Lowers the alpha to 0.4 first, so that 0.6 at the end shows that disabled input brings it
    // back to full and holds it there, even though the presses let time pass.
    frame(*window, {}, 0.5f);
    window->setInputEnabled(false);
    for (uint32_t key : {0u, 2u, 5u}) {
        press(*window, key, 0.5f);
    }
    EXPECT_EQ(window->getSelectedItemIndex(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(window->sounds.empty());
    EXPECT_FLOAT_EQ(window->getCursorAlpha(), 0.6f);
    std::vector<RecordingSprite::Call> fills;
    // The frame's pieces are recorded too; the highlight is what arrives as a fill.
    for (const auto& call : drawn(*window)) {
        if (call.kind == RecordingSprite::Kind::Fill) {
            fills.push_back(call);
        }
    }
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].diffuse, (TvColor{0.55f, 0.55f, 0.55f, 0.6f}));
    // The bar is inset 27 pixels at the sides and starts 36 below the top: 10 + 27 = 37, 20 + 36 =
    // 56 and 10 + 300 - 27 = 283. A row is 40 high, so it ends at 96.
    EXPECT_EQ(fills[0].destination, (TvRectangle{37, 56, 283, 96}));
}

// Row 1 is both selected and multi-selected but gets a single fill, in white; row 3 gets the blue
// one. Rows start at 36 and are 40 apart, so row 1 has its top at 76 and row 3 at 156.
TEST_F(GeneralWindowTest, SelectedAndMultiSelectedRowsAreHighlightedAndTheSelectedColourWins) {
    std::shared_ptr<ListeningWindow> window = makeWindow();
    window->setWindowMode(IGeneralWindow::WindowMode_List);
    window->setWindowSize(300, 300);
    for (int i = 0; i < 4; ++i) {
        window->addListItemEx(u"row", nullptr, 0);
    }
    window->setSelectItemIndex(1);
    window->addMultiSelectedItemIndex(1);
    window->addMultiSelectedItemIndex(3);
    // Adding an index a second time changes nothing: the list stays at 1 and 3.
    window->addMultiSelectedItemIndex(3);
    EXPECT_EQ(window->getMultiSelectedItemIndices(), (std::vector<int32_t>{1, 3}));
    std::vector<RecordingSprite::Call> fills;
    for (const auto& call : drawn(*window)) {
        if (call.kind == RecordingSprite::Kind::Fill) {
            fills.push_back(call);
        }
    }
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].destination, (TvRectangle{27, 76, 273, 116}));
    EXPECT_EQ(fills[0].diffuse, (TvColor{1, 1, 1, 0.6f}));
    EXPECT_EQ(fills[1].destination, (TvRectangle{27, 156, 273, 196}));
    EXPECT_EQ(fills[1].diffuse, (TvColor{0, 0, 1, 0.6f}));
}

// Ten calls are expected: the background, the highlight, then four edges and four corners. The
// row's text adds none. The order matters, since a later piece covers an earlier one where they
// overlap.
TEST_F(GeneralWindowTest, TheFrameIsNinePiecesWithTheBorderDrawnOverTheContent) {
    std::shared_ptr<ListeningWindow> window = makeWindow();
    window->setWindowMode(IGeneralWindow::WindowMode_List);
    window->setLocation(100, 50);
    window->setWindowSize(300, 200);
    window->addListItemEx(u"row", nullptr, 0);
    window->setSelectItemIndex(0);
    const auto& calls = drawn(*window);
    ASSERT_EQ(calls.size(), 10u);
    // The source cell of a piece in the atlas, three to a row and 64 pixels square: piece 5 has
    // its left at 128 and its top at 64.
    auto cell = [](int i) {
        const float left = 64.0f * static_cast<float>(i % 3);
        const float top = 64.0f * static_cast<float>(i / 3);
        return TvRectangle{left, top, left + 64, top + 64};
    };
    // The background is inset 16 pixels on each side, so its rim lies beneath the 64 pixel wide
    // border.
    EXPECT_EQ(calls[0].destination, (TvRectangle{116, 66, 384, 234}));
    EXPECT_EQ(calls[0].source, cell(4));
    EXPECT_EQ(calls[1].kind, RecordingSprite::Kind::Fill) << "the content before the border";
    // Edges first, then corners. Corners keep their 64 pixels and the edges stretch between them,
    // here from 100 + 64 = 164 to 400 - 64 = 336.
    const std::vector<std::pair<TvRectangle, int>> border = {
        {{164, 50, 336, 114}, 1},  {{164, 186, 336, 250}, 7}, {{100, 114, 164, 186}, 3},
        {{336, 114, 400, 186}, 5}, {{100, 50, 164, 114}, 0},  {{336, 50, 400, 114}, 2},
        {{336, 186, 400, 250}, 8}, {{100, 186, 164, 250}, 6},
    };
    for (size_t i = 0; i < border.size(); ++i) {
        EXPECT_EQ(calls[2 + i].destination, border[i].first) << "piece " << i;
        EXPECT_EQ(calls[2 + i].source, cell(border[i].second)) << "piece " << i;
    }
    // From here on drawn() refills the list that calls refers to, so the checks through it have to
    // come before.
    window->setFrameVisibility(false);
    EXPECT_EQ(drawn(*window).size(), 1u) << "only the highlight";
    window->setFrameVisibility(true);
    // Hiding the text takes the highlight with it: the background and eight border pieces remain.
    window->setTextVisibility(false);
    EXPECT_EQ(drawn(*window).size(), 9u) << "only the frame";
}

TEST_F(GeneralWindowTest, ATitleDrawsItsBarAndMovesTheContentFortyPixelsDown) {
    std::shared_ptr<ListeningWindow> window = makeWindow();
    window->setWindowMode(IGeneralWindow::WindowMode_List);
    window->setWindowSize(300, 300);
    window->addListItemEx(u"row", nullptr, 0);
    window->setSelectItemIndex(0);
    // With the frame hidden, the highlight is the one call left and its position can be read at
    // index 0.
    window->setFrameVisibility(false);
    ASSERT_EQ(drawn(*window).size(), 1u);
    EXPECT_EQ(drawn(*window)[0].destination.top, 36.0f);
    window->setShowTitle(true);
    // The separator comes before the highlight, and it is drawn although no title text was set.
    // The row's top moves from 36 to 76.
    const auto& calls = drawn(*window);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].destination, (TvRectangle{27, 42, 272, 106})) << "the title's separator";
    EXPECT_EQ(calls[1].destination.top, 76.0f);
}

// Width and height are raised separately: 40 becomes 128, the width of two frame corners, while
// 200 stays. A refused selection leaves the old one in place.
TEST_F(GeneralWindowTest, SizesBelowTheMinimumAreRaisedAndSelectionsOutsideTheListRefused) {
    std::shared_ptr<ListeningWindow> window = makeWindow();
    window->setWindowSize(40, 200);
    EXPECT_EQ(window->getWidth(), 128.0f);
    EXPECT_EQ(window->getHeight(), 200.0f);
    window->addListItemEx(u"a", nullptr, 0);
    window->addListItemEx(u"b", nullptr, 0);
    EXPECT_TRUE(window->setSelectItemIndex(1));
    EXPECT_FALSE(window->setSelectItemIndex(2));
    EXPECT_EQ(window->getSelectedItemIndex(), 1);
    // The negative value is kept as given and not turned into -1, so code that asks whether
    // something is selected has to test for below 0.
    EXPECT_TRUE(window->setSelectItemIndex(-2)) << "any negative index selects nothing";
    EXPECT_EQ(window->getSelectedItemIndex(), -2);
    EXPECT_TRUE(window->setSelectItemIndex(-1));
    EXPECT_EQ(window->getListItem(2), nullptr);
    EXPECT_EQ(window->getListItem(-1), nullptr);
    // Fatal on null, because the next line reads through the pointer.
    ASSERT_NE(window->getListItem(1), nullptr);
    EXPECT_EQ(window->getListItem(1)->text, u"b");
}

// The second call reports success but changes nothing, so arguments set in between survive it.
TEST_F(GeneralWindowTest, ASecondInitializeKeepsTheFirstRendererAndPalette) {
    std::shared_ptr<ListeningWindow> window = makeWindow();
    const auto first = window->getFontRenderer();
    ASSERT_EQ(window->getMarkupArguments()->size(), 10u);
    // The pointer form of any_cast gives null for a wrong type where the value form would throw.
    const auto* colour = std::any_cast<TvColor>(&(*window->getMarkupArguments())[1]);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(*colour, (TvColor{134 / 255.0f, 184 / 255.0f, 245 / 255.0f, 1.0f}));
    // Two values instead of the palette's ten, so a palette set up again would show in the size.
    window->setMarkupArguments({16.0f, 200.0f});
    EXPECT_TRUE(window->initialize(std::make_shared<Tavrin::FontLib::TvFontRenderer>(renderer, nullptr)));
    EXPECT_EQ(window->getFontRenderer(), first);
    EXPECT_EQ(window->getMarkupArguments()->size(), 2u);
}

} // namespace
} // namespace Fenmoor::Test
