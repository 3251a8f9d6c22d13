#pragma once

#include "game/ui/MenuBase.h"

namespace Fenmoor::SceneLayer {

// 履歴: the floor's message history, ten lines at a time with the newest at the bottom. Up and
// down scroll by a line, left and right by ten; the window never shows fewer than ten lines
// when the log holds ten.
class CLogMenu final : public CMenuBase {
public:
    static constexpr int32_t kLines = 10;

    explicit CLogMenu(CGameMenu& owner);

    void update(float dt) override;
    void draw() override;
    // From the newest message.
    void onShow() override;

    // The number (from 0, over all message sets) of the newest message shown.
    int32_t getPosition() const { return m_position; }
    void setPosition(int32_t position) { m_position = position; }
    // The window's text again from the log at the position (which it clamps).
    void rebuild();

private:
    int32_t m_position = 0;
};

} // namespace Fenmoor::SceneLayer
