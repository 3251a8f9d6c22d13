#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tavrin::FontLib {
class TvFontRenderer;
}

namespace Fenmoor {

// The framed text and list window of the interface, as far as the floor's own windows (the
// quick log and the move choice) use it. The scene side makes them (ISceneSide); the owner
// initializes the window, lays it out, calls `update` every frame on the game thread and `draw`
// from a render-queue callback.
class IGeneralWindow {
public:
    static constexpr int32_t WindowMode_Text = 0;
    static constexpr int32_t WindowMode_List = 1;

    // Called by `update` when the entry is decided, with the selected index.
    using ListCallback = std::function<void(int32_t selectedIndex)>;

    virtual ~IGeneralWindow() = default;

    // Takes the font renderer that lays out and draws the window's texts; false when the
    // window cannot be used.
    virtual bool initialize(std::shared_ptr<Tavrin::FontLib::TvFontRenderer> fontRenderer) = 0;
    // The renderer given to `initialize` (empty before): owners read its line height and draw
    // lines of their own with it.
    virtual const std::shared_ptr<Tavrin::FontLib::TvFontRenderer>& getFontRenderer() const = 0;

    virtual void setWindowMode(int32_t mode) = 0;
    // The top-left corner in screen pixels.
    virtual void setLocation(float x, float y) = 0;
    // Each side is raised to at least 128 pixels.
    virtual void setWindowSize(float width, float height) = 0;
    virtual void setShowTitle(bool show) = 0;
    virtual void setTitle(const std::u16string& title) = 0;
    virtual void setInputEnabled(bool enabled) = 0;
    // Appends a list entry; the callback may be empty.
    virtual void addListItemEx(const std::u16string& text, ListCallback callback, int32_t value) = 0;
    // False, changing nothing, for an index at or past the entry count; a negative index
    // selects nothing.
    virtual bool setSelectItemIndex(int32_t index) = 0;

    // One frame: list input (which may call an entry's callback) and the font's animation.
    virtual void update(float dt) = 0;
    // Draws the frame and the text or list through the renderer's sprite batch.
    virtual void draw() = 0;
};

} // namespace Fenmoor
