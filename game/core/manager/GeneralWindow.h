#pragma once

#include "engine/font/Markup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::FontLib {
class TvFontRenderer;
}

namespace Fenmoor {

// The framed text and list window of the interface, as the tiers below the scenes use it: the
// floor's own windows (the quick log and the move choice) and the script table GeneralWindow.
// The scene side makes them (ISceneSide); the owner initializes the window, lays it out, calls
// `update` every frame on the game thread and `draw` from a render-queue callback.
class IGeneralWindow {
public:
    static constexpr int32_t WindowMode_Text = 0;
    static constexpr int32_t WindowMode_List = 1;

    // Called by `update` when the entry is decided, with the selected index.
    using ListCallback = std::function<void(int32_t selectedIndex)>;

    // One entry of a list window. The value is the owner's and pointer-sized (the script table
    // keeps a callback thread there); deciding the entry calls the callback with the entry and
    // the selected index.
    struct CListItem {
        std::u16string text;
        intptr_t value = 0;
        std::function<void(CListItem& item, int32_t selectedIndex)> callback;

        // An entry whose callback, if any, is given only the selected index.
        static std::shared_ptr<CListItem> make(const std::u16string& text, ListCallback callback,
                                               intptr_t value) {
            auto item = std::make_shared<CListItem>();
            item->text = text;
            item->value = value;
            if (callback) {
                item->callback = [callback = std::move(callback)](CListItem&, int32_t index) {
                    callback(index);
                };
            }
            return item;
        }
    };

    virtual ~IGeneralWindow() = default;

    // Takes the font renderer that lays out and draws the window's texts; false when the
    // window cannot be used.
    virtual bool initialize(std::shared_ptr<Tavrin::FontLib::TvFontRenderer> fontRenderer) = 0;
    // The renderer given to `initialize` (empty before): owners read its line height and draw
    // lines of their own with it.
    virtual const std::shared_ptr<Tavrin::FontLib::TvFontRenderer>& getFontRenderer() const = 0;
    // The values the window's own texts hand to the font markup (its colour palette); owners
    // drawing lines of their own with the window's renderer pass them too, so that coloured
    // names read as colours. Null when the window has none.
    virtual const Tavrin::FontLib::TvMarkupArguments* getMarkupArguments() const { return nullptr; }

    virtual void setWindowMode(int32_t mode) = 0;
    // The top-left corner in screen pixels.
    virtual void setLocation(float x, float y) = 0;
    // Each side is raised to at least 128 pixels.
    virtual void setWindowSize(float width, float height) = 0;
    virtual void setShowTitle(bool show) = 0;
    virtual void setTitle(const std::u16string& title) = 0;
    // The body of a text window (font markup allowed).
    virtual void setText(const std::u16string& text) = 0;
    virtual void setInputEnabled(bool enabled) = 0;
    virtual void setFrameVisibility(bool visible) = 0;
    virtual bool getFrameVisibility() const = 0;
    // Title, text and list.
    virtual void setTextVisibility(bool visible) = 0;
    virtual bool getTextVisibility() const = 0;

    // Appends a list entry; the callback may be empty.
    virtual void addListItemEx(const std::u16string& text, ListCallback callback, intptr_t value) = 0;
    virtual void addListItem(std::shared_ptr<CListItem> item) = 0;
    // Removes every entry; nothing is selected.
    virtual void clearListItem() = 0;
    virtual int32_t getListItemCount() const = 0;
    // The entry at the index; empty outside the list.
    virtual std::shared_ptr<CListItem> getListItem(int32_t index) const = 0;
    // False, changing nothing, for an index at or past the entry count; a negative index
    // selects nothing.
    virtual bool setSelectItemIndex(int32_t index) = 0;
    // Negative when nothing is selected (-1 unless a script stored another negative index).
    virtual int32_t getSelectedItemIndex() const = 0;
    // The entries drawn with the second highlight, in the order added, without repeats.
    virtual void addMultiSelectedItemIndex(int32_t index) = 0;
    virtual void clearMultiSelectedItemIndices() = 0;
    virtual const std::vector<int32_t>& getMultiSelectedItemIndices() const = 0;

    // The window's own font renderer: fixed advance and its width, and its font's size.
    virtual void setEnableMonospace(bool enable) = 0;
    virtual void setMonospaceWidth(float width) = 0;
    virtual int32_t getFontSize() const = 0;

    // One frame: list input (which may call an entry's callback) and the font's animation.
    virtual void update(float dt) = 0;
    // Draws the frame and the text or list through the renderer's sprite batch.
    virtual void draw() = 0;
};

} // namespace Fenmoor
