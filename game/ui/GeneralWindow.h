#pragma once

#include "engine/font/FontRenderer.h"
#include "engine/font/Markup.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/system/SharedVectorPtr.h"
#include "game/core/manager/GeneralWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor {

// The one framed window of the interface: a nine-piece frame from a 192 x 192 atlas of the
// common data, an optional title bar, and either a block of marked-up text or a list of
// entries with a pulsing highlight, the cursor keys, decide callbacks and a second highlight
// for a set of entries. It does nothing on its own: its owner calls `update` every frame and
// `draw` inside the frame's sprite batch. Game thread only.
class CGeneralWindow : public IGeneralWindow {
public:
    static constexpr float kMinimumSize = 128.0f;
    static constexpr float kCell = 64.0f;
    static constexpr float kTextMarginX = 27.0f;
    static constexpr float kTextMarginY = 36.0f;
    static constexpr float kTitleOffset = 40.0f;
    static constexpr float kRowHeight = 40.0f;
    static constexpr float kCursorAlphaLow = 0.3f;
    static constexpr float kCursorAlphaHigh = 0.6f;
    static constexpr float kCursorAlphaRate = 0.4f;
    static constexpr float kDisabledGrey = 0.55f;
    // The game keys and system sounds of the list.
    static constexpr uint32_t kKeyUp = 0;
    static constexpr uint32_t kKeyDown = 2;
    static constexpr uint32_t kKeyDecide = 5;
    static constexpr int32_t kSoundDecide = 0;
    static constexpr int32_t kSoundCursor = 2;
    // The common textures: the two frames and the icon sheet.
    static constexpr int64_t kFrameTexture = 0;
    static constexpr int64_t kDialogFrameTexture = 1;
    static constexpr int64_t kIconTexture = 2;

    explicit CGeneralWindow(int32_t frameStyle);
    ~CGeneralWindow() override;
    CGeneralWindow(const CGeneralWindow&) = delete;
    CGeneralWindow& operator=(const CGeneralWindow&) = delete;

    // Runs once (a later call changes nothing): takes the sprite batch of the renderer's font
    // renderer, the frame of the style, the 21 icon tags and the 10-colour palette. Always true.
    bool initialize(std::shared_ptr<Tavrin::FontLib::TvFontRenderer> fontRenderer) override;
    // Every field as after construction; the font renderer and frame texture are let go.
    void reset();
    const std::shared_ptr<Tavrin::FontLib::TvFontRenderer>& getFontRenderer() const override {
        return m_pFontRenderer;
    }

    void setWindowMode(int32_t mode) override { m_windowMode = mode; }
    int32_t getWindowMode() const { return m_windowMode; }
    void setLocation(float x, float y) override {
        m_x = x;
        m_y = y;
    }
    float getX() const { return m_x; }
    float getY() const { return m_y; }
    void setWindowSize(float width, float height) override;
    float getWidth() const { return m_width; }
    float getHeight() const { return m_height; }
    void setShowTitle(bool show) override { m_bShowTitle = show; }
    bool getShowTitle() const { return m_bShowTitle; }
    void setTitle(const std::u16string& title) override { m_title = title; }
    const std::u16string& getTitle() const { return m_title; }
    void setText(const std::u16string& text) override { m_text = text; }
    const std::u16string& getText() const { return m_text; }
    void setInputEnabled(bool enabled) override { m_bInputEnabled = enabled; }
    bool getInputEnabled() const { return m_bInputEnabled; }
    void setFrameVisibility(bool visible) override { m_bFrameVisible = visible; }
    bool getFrameVisibility() const override { return m_bFrameVisible; }
    void setTextVisibility(bool visible) override { m_bTextVisible = visible; }
    bool getTextVisibility() const override { return m_bTextVisible; }
    // The values the COLOR and POSX markup of this window's texts read by index.
    void setMarkupArguments(Tavrin::FontLib::TvMarkupArguments arguments) {
        m_markupArguments = std::move(arguments);
    }
    const Tavrin::FontLib::TvMarkupArguments* getMarkupArguments() const override {
        return &m_markupArguments;
    }

    void addListItemEx(const std::u16string& text, ListCallback callback, intptr_t value) override;
    void addListItem(std::shared_ptr<CListItem> item) override;
    void clearListItem() override;
    int32_t getListItemCount() const override { return static_cast<int32_t>(m_items.size()); }
    std::shared_ptr<CListItem> getListItem(int32_t index) const override;
    bool setSelectItemIndex(int32_t index) override;
    int32_t getSelectedItemIndex() const override { return m_selectedIndex; }
    void addMultiSelectedItemIndex(int32_t index) override;
    void clearMultiSelectedItemIndices() override { m_multiSelected.clear(); }
    const std::vector<int32_t>& getMultiSelectedItemIndices() const override { return m_multiSelected; }

    void setEnableMonospace(bool enable) override;
    void setMonospaceWidth(float width) override;
    int32_t getFontSize() const override;

    float getCursorAlpha() const { return m_cursorAlpha; }

    void update(float dt) override;
    void draw() override;

protected:
    // Plays the system sound of the common data (none without it). Tests listen here.
    virtual void playSystemSound(int32_t index);

private:
    void updateList(float dt);
    void drawPiece(Tavrin::Graphics::ITavrinTexture* texture, float x, float y, float w, float h, int cell);
    void drawBackground();
    void drawBorder();
    // The title bar when shown; returns the top of the content.
    float drawTitle();
    void drawText();
    void drawList();
    void drawString(const std::u16string& text, float x, float y);
    void addIconTag(const char16_t* name, Tavrin::Graphics::ITavrinTexture* texture, float x, float y,
                    float width);

    bool m_bInitialized = false;
    Tavrin::Graphics::ITavrinSprite* m_pSprite = nullptr;
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> m_pFontRenderer;
    Tavrin::Graphics::TvTexturePtr m_pFrameTexture;
    int32_t m_windowMode = WindowMode_Text;
    bool m_bInputEnabled = true;
    bool m_bShowTitle = false;
    std::u16string m_title;
    std::u16string m_text;
    Tavrin::FontLib::TvMarkupArguments m_markupArguments;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = kMinimumSize;
    float m_height = kMinimumSize;
    Tavrin::System::shared_vector_ptr<CListItem> m_items;
    int32_t m_selectedIndex = -1;
    float m_cursorAlpha = kCursorAlphaHigh;
    float m_cursorAlphaRate = -kCursorAlphaRate;
    bool m_bFrameVisible = true;
    bool m_bTextVisible = true;
    std::vector<int32_t> m_multiSelected;
    int32_t m_frameStyle;
};

} // namespace Fenmoor
