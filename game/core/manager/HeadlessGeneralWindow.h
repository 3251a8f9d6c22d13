#pragma once

#include "game/core/manager/GeneralWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor {

// The general window of the scene side that stands in before the scenes install theirs
// (CNoSceneSide): it keeps everything its owner sets (font, mode, place, size, title, entries,
// selection) so the floor's windows can be made and laid out without a display or the
// window's frame pictures, and it draws nothing. It reads no input, so a list shown in it is
// never decided.
class CHeadlessGeneralWindow final : public IGeneralWindow {
public:
    // The smallest side `setWindowSize` keeps, as the real window's.
    static constexpr float kMinimumSide = 128.0f;

    explicit CHeadlessGeneralWindow(int32_t frameStyle) : m_frameStyle(frameStyle) {}

    // Keeps the renderer; a window without one lays out with no line height.
    bool initialize(std::shared_ptr<Tavrin::FontLib::TvFontRenderer> fontRenderer) override;
    const std::shared_ptr<Tavrin::FontLib::TvFontRenderer>& getFontRenderer() const override {
        return m_pFontRenderer;
    }
    void setWindowMode(int32_t mode) override { m_windowMode = mode; }
    void setLocation(float x, float y) override;
    void setWindowSize(float width, float height) override;
    void setShowTitle(bool show) override { m_showTitle = show; }
    void setTitle(const std::u16string& title) override { m_title = title; }
    void setText(const std::u16string& text) override { m_text = text; }
    void setInputEnabled(bool enabled) override { m_inputEnabled = enabled; }
    void setFrameVisibility(bool visible) override { m_frameVisible = visible; }
    bool getFrameVisibility() const override { return m_frameVisible; }
    void setTextVisibility(bool visible) override { m_textVisible = visible; }
    bool getTextVisibility() const override { return m_textVisible; }
    void addListItemEx(const std::u16string& text, ListCallback callback, intptr_t value) override;
    void addListItem(std::shared_ptr<CListItem> item) override;
    void clearListItem() override {
        m_items.clear();
        m_selectedIndex = -1;
    }
    int32_t getListItemCount() const override { return static_cast<int32_t>(m_items.size()); }
    std::shared_ptr<CListItem> getListItem(int32_t index) const override;
    bool setSelectItemIndex(int32_t index) override;
    int32_t getSelectedItemIndex() const override { return m_selectedIndex; }
    void addMultiSelectedItemIndex(int32_t index) override;
    void clearMultiSelectedItemIndices() override { m_multiSelected.clear(); }
    const std::vector<int32_t>& getMultiSelectedItemIndices() const override { return m_multiSelected; }
    void setEnableMonospace(bool) override {}
    void setMonospaceWidth(float) override {}
    int32_t getFontSize() const override { return 0; }
    void update(float) override {}
    void draw() override {}

    int32_t getFrameStyle() const { return m_frameStyle; }
    int32_t getWindowMode() const { return m_windowMode; }
    float getX() const { return m_x; }
    float getY() const { return m_y; }
    float getWidth() const { return m_width; }
    float getHeight() const { return m_height; }
    bool isShowTitle() const { return m_showTitle; }
    const std::u16string& getTitle() const { return m_title; }
    bool isInputEnabled() const { return m_inputEnabled; }
    const std::vector<std::shared_ptr<CListItem>>& getListItems() const { return m_items; }
    int32_t getSelectItemIndex() const { return m_selectedIndex; }

private:
    int32_t m_frameStyle;
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> m_pFontRenderer;
    int32_t m_windowMode = WindowMode_Text;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = kMinimumSide;
    float m_height = kMinimumSide;
    bool m_showTitle = false;
    std::u16string m_title;
    bool m_inputEnabled = true;
    std::vector<std::shared_ptr<CListItem>> m_items;
    std::u16string m_text;
    bool m_frameVisible = true;
    bool m_textVisible = true;
    std::vector<int32_t> m_multiSelected;
    int32_t m_selectedIndex = -1;
};

} // namespace Fenmoor
