#pragma once

namespace Fenmoor {

// The banner that announces newly unlocked records, as the frame loop sees it: updated inside
// the per-frame lock after the scene layers, drawn over everything else (the fade included).
class IRecordNoticeDisplay {
public:
    virtual ~IRecordNoticeDisplay() = default;
    virtual void update(float seconds) = 0;
    // Draws the banner centred on (x, y).
    virtual void draw(float x, float y) = 0;
};

} // namespace Fenmoor
