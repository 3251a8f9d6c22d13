#include "game/core/manager/GameManager.h"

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
        m_type = type;
        m_calls.push_back("start " + std::to_string(type) + " " + std::to_string(seconds).substr(0, 3));
    }
    void reset() override { m_calls.push_back("reset"); }
    void setRange(float from, float to) override {
        m_calls.push_back("range " + std::to_string(from).substr(0, 4) + " " +
                          std::to_string(to).substr(0, 4));
    }
    void setFadeColor(int32_t, int32_t, int32_t) override {}
    void setFadeColorType(int32_t type) override { m_calls.push_back("colorType " + std::to_string(type)); }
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
    EXPECT_EQ(calls, (std::vector<std::string>{"start 2 0.7", "range 0.25 1.00", "colorType 1"}));

    game.setSceneSide(nullptr); // the default side again: the same fade
    EXPECT_TRUE(game.getSceneSide().isFadeActive());
}

} // namespace
} // namespace Fenmoor::Test
