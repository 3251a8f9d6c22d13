/*
 * Checks the scene side that a new game manager offers before a scene installs one. The first test
 * calls the side's fade methods without a fade and then with a fade that writes each forwarded
 * call to a string list, so the order and the values can be compared. The second takes a window
 * from the same side, fills it with a layout and entries, and reads everything back after an
 * update and a draw. Neither test starts the game thread or sets a renderer.
 */
#include "game/core/manager/GameManager.h"
#include "game/core/manager/HeadlessGeneralWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

// A fade that notes what it is asked.
class NotingFade final : public IScreenFade {
public:
    explicit NotingFade(std::vector<std::string>& calls) : m_calls(calls) {}
    void start(uint8_t type, float seconds) override {
        // Kept so that getFadeType reports the fade last started; reset leaves it alone.
        m_type = type;
        // to_string writes six decimals, so 0.7 becomes "0.700000" and the first three characters
        // give "0.7". The type is promoted to int and is written as a number, not as a character.
        m_calls.push_back("start " + std::to_string(type) + " " + std::to_string(seconds).substr(0, 3));
    }
    void reset() override { m_calls.push_back("reset"); }
    void setRange(float from, float to) override {
        m_calls.push_back("range " + std::to_string(from).substr(0, 4) + " " +
                          std::to_string(to).substr(0, 4));
    }
    void setFadeColor(int32_t, int32_t, int32_t) override {}
    void setFadeColorType(int32_t type) override { m_calls.push_back("colorType " + std::to_string(type)); }
    // A fixed answer that differs from the black set in the test, so the result shows whether the
    // side asked the fade or returned a colour of its own.
    int32_t getFadeColorType() const override { return kColorOther; }
    uint8_t getFadeType() const override { return m_type; }
    void update(float) override {}
    void draw() override {}

private:
    std::vector<std::string>& m_calls;
    uint8_t m_type = eFadeNone;
};

// Until the scenes install their side, the dungeon's fades reach the game's screen fade.
TEST(NoSceneSide, DrivesTheGameManagersFadeAndKeepsTheColourWithoutOne) {
    CGameManager game;
    ISceneSide& side = game.getSceneSide();
    side.setFadeColorType(ISceneSide::FadeColor_White);
    // With no fade to forward to, this call has no lasting effect: the side stays inactive, though
    // it remembers the white set just before.
    side.startFade(ISceneSide::FadeType_Out, 0.7f);
    EXPECT_EQ(side.getFadeColorType(), ISceneSide::FadeColor_White);
    EXPECT_FALSE(side.isFadeActive());

    std::vector<std::string> calls;
    game.setFade(std::make_unique<NotingFade>(calls));
    side.startFade(ISceneSide::FadeType_Out, 0.7f);
    side.setFadeRange(0.25f, 1.0f);
    side.setFadeColorType(ISceneSide::FadeColor_Black);
    EXPECT_TRUE(side.isFadeActive());
    EXPECT_EQ(side.getFadeColorType(), IScreenFade::kColorOther);
    // Only the three forwarded setters leave a line, in call order; the queries between them leave
    // none. The list starts with the second startFade, as the first had no fade to reach.
    EXPECT_EQ(calls, (std::vector<std::string>{"start 2 0.7", "range 0.25 1.00", "colorType 1"}));

    game.setSceneSide(nullptr); // the default side again: the same fade
    EXPECT_TRUE(game.getSceneSide().isFadeActive());
}

// Its windows work without a display: they keep what their owner sets (the floor's quick log
// lays one out at initialize) and draw nothing.
TEST(NoSceneSide, MakesHeadlessWindowsThatKeepTheirLayoutAndEntries) {
    CGameManager game;
    const std::shared_ptr<IGeneralWindow> made = game.getSceneSide().createGeneralWindow(1);
    // The cast gives a plain pointer for the headless getters; the shared pointer above keeps the
    // window alive.
    auto* window = dynamic_cast<CHeadlessGeneralWindow*>(made.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getFrameStyle(), 1);
    const auto renderer = game.createFontRenderer();
    ASSERT_TRUE(window->initialize(renderer));
    EXPECT_EQ(window->getFontRenderer(), renderer);

    window->setWindowMode(IGeneralWindow::WindowMode_List);
    window->setLocation(20.0f, 420.0f);
    // The height of 90 is below the smallest side and comes back as 128 further down, while 760 is
    // large enough to stay.
    window->setWindowSize(760.0f, 90.0f);
    window->setTitle(u"移動");
    EXPECT_FALSE(window->setSelectItemIndex(0)) << "no entries yet";
    window->addListItemEx(u"すすむ", nullptr, 0);
    window->addListItemEx(u"閉じる", nullptr, 7);
    EXPECT_TRUE(window->setSelectItemIndex(1));
    // Two entries make 0 and 1 the valid indexes, so 2, the count itself, is already refused.
    EXPECT_FALSE(window->setSelectItemIndex(2));
    window->update(0.5f);
    window->draw();

    EXPECT_EQ(window->getWindowMode(), IGeneralWindow::WindowMode_List);
    EXPECT_EQ(window->getX(), 20.0f);
    EXPECT_EQ(window->getY(), 420.0f);
    EXPECT_EQ(window->getWidth(), 760.0f);
    EXPECT_EQ(window->getHeight(), 128.0f) << "raised to the smallest side";
    EXPECT_EQ(window->getTitle(), u"移動");
    ASSERT_EQ(window->getListItems().size(), 2u);
    // The value is the third argument given with the entry, not its position: the entry at index 1
    // carries 7.
    EXPECT_EQ(window->getListItems()[1]->value, 7);
    EXPECT_EQ(window->getSelectItemIndex(), 1);
    EXPECT_TRUE(window->setSelectItemIndex(-3))
        << "any negative index selects nothing, as in the real window";
    EXPECT_FALSE(window->setSelectItemIndex(2)) << "past the end is refused";
    // The refused call leaves the selection as it was, and the negative index is kept as given,
    // not turned into -1.
    EXPECT_EQ(window->getSelectItemIndex(), -3);
    EXPECT_TRUE(window->setSelectItemIndex(-1));
    EXPECT_EQ(window->getSelectItemIndex(), -1) << "-1 selects nothing";
}

} // namespace
} // namespace Fenmoor::Test
