/*
 * Draws a framed window holding either marked-up text or a selectable list, and handles the list's
 * keys. initialize has to come before drawing: it takes the sprite from the font renderer, fetches
 * the frame texture and registers the icons and colours that the texts refer to. In list mode,
 * update moves the selection and pulses the highlight, and draw reads both back through
 * m_selectedIndex and m_cursorAlpha. The drawing methods share m_x, m_y and the window size, and
 * drawTitle tells the text or list where its content begins. reset returns the window to the state
 * before initialize.
 */
#include "game/ui/GeneralWindow.h"

#include "engine/audio/AudioSource.h"
#include "engine/font/TextureTagObject.h"
#include "engine/input/VirtualKey.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/GameManager.h"

#include <algorithm>

namespace Fenmoor {

namespace Graphics = Tavrin::Graphics;
using Graphics::TvColor;
using Graphics::TvRectangle;

namespace {

// The icons of the icon sheet that texts show with the ICON markup: name, top-left corner and
// width (every icon is 40 high). "Trap" shares the cell of "Other".
struct IconCell {
    const char16_t* name;
    float x;
    float y;
    float width;
};
constexpr IconCell kIcons[] = {
    {u"Shield", 0, 0, 40},        {u"Weapon", 64, 0, 40},    {u"Tag", 128, 0, 40},
    {u"Card", 192, 0, 40},        {u"Hollow", 0, 64, 40},    {u"Amulet", 64, 64, 40},
    {u"Money", 128, 64, 40},      {u"Cake", 192, 64, 40},    {u"Power", 0, 128, 40},
    {u"Drug", 64, 128, 40},       {u"Other", 128, 128, 40},  {u"Sign", 192, 128, 40},
    {u"Equipped", 0, 192, 20},    {u"Blessed", 64, 192, 20}, {u"Evil", 128, 192, 40},
    {u"Newspaper", 192, 192, 40}, {u"Trap", 128, 128, 40},   {u"Material", 256, 0, 40},
    {u"Engine", 320, 0, 40},      {u"Fuel", 384, 0, 40},     {u"Plate", 448, 0, 40},
};

// Maps 0 to 255 onto 0 to 1 with full opacity; 134, for instance, becomes about 0.525.
TvColor byteColor(int r, int g, int b) {
    return TvColor{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                   static_cast<float>(b) / 255.0f, 1.0f};
}

// The colours that COLOR markup with an index 0 to 9 reads.
Tavrin::FontLib::TvMarkupArguments palette() {
    // The position in this list is the markup index, so inserting or reordering entries would
    // recolour existing texts. Index 3, for example, is 255, 130, 140, while 5 to 8 repeat the
    // white of index 0.
    return {byteColor(255, 255, 255), byteColor(134, 184, 245), byteColor(163, 245, 134),
            byteColor(255, 130, 140), byteColor(255, 239, 148), byteColor(255, 255, 255),
            byteColor(255, 255, 255), byteColor(255, 255, 255), byteColor(255, 255, 255),
            byteColor(255, 185, 242)};
}

} // namespace

CGeneralWindow::CGeneralWindow(int32_t frameStyle) : m_frameStyle(frameStyle) {}

CGeneralWindow::~CGeneralWindow() {
    reset();
}

// m_frameStyle is kept, so a later initialize picks the same frame again. With m_pSprite null,
// draw does nothing until then.
void CGeneralWindow::reset() {
    m_bInitialized = false;
    m_pSprite = nullptr;
    m_pFontRenderer.reset();
    m_pFrameTexture.reset();
    m_windowMode = WindowMode_Text;
    m_bInputEnabled = true;
    m_bShowTitle = false;
    m_title.clear();
    m_text.clear();
    m_markupArguments.clear();
    m_x = 0.0f;
    m_y = 0.0f;
    m_width = kMinimumSize;
    m_height = kMinimumSize;
    clearListItem();
    m_cursorAlpha = kCursorAlphaHigh;
    // The alpha starts at its upper limit, so the rate has to start negative.
    m_cursorAlphaRate = -kCursorAlphaRate;
    m_bFrameVisible = true;
    m_bTextVisible = true;
    m_multiSelected.clear();
}

bool CGeneralWindow::initialize(std::shared_ptr<Tavrin::FontLib::TvFontRenderer> fontRenderer) {
    // Later calls change nothing, even with a different font renderer; reset must come first.
    if (m_bInitialized) {
        return true;
    }
    m_bInitialized = true;
    // Read before the parameter is moved from below. Without a font renderer there is no sprite
    // either, so initialization still succeeds but the window draws nothing.
    Graphics::ITavrinRenderer* renderer = fontRenderer ? fontRenderer->getRenderer() : nullptr;
    m_pSprite = renderer != nullptr ? renderer->getSprite() : nullptr;
    m_pFontRenderer = std::move(fontRenderer);
    m_bFrameVisible = true;
    m_bTextVisible = true;
    CCommonDataManager* common = CGameManager::getInstance()->getCommonData();
    m_pFrameTexture.reset();
    if (common != nullptr) {
        m_pFrameTexture = common->getTexture(m_frameStyle == 1 ? kDialogFrameTexture : kFrameTexture);
    }
    if (m_pFontRenderer) {
        const Graphics::TvTexturePtr icons =
            common != nullptr ? common->getTexture(kIconTexture) : Graphics::TvTexturePtr();
        // The names are registered even when the icon texture could not be obtained; the tags then
        // carry a null texture.
        for (const IconCell& icon : kIcons) {
            addIconTag(icon.name, icons.get(), icon.x, icon.y, icon.width);
        }
    }
    m_markupArguments = palette();
    m_multiSelected.clear();
    return true;
}

void CGeneralWindow::addIconTag(const char16_t* name, Graphics::ITavrinTexture* texture, float x, float y,
                                float width) {
    // Turns corner and size into two corners: "Equipped" at 0, 192 with width 20 covers 0, 192 to
    // 20, 232.
    auto source = std::make_shared<TvRectangle>(TvRectangle{x, y, x + width, y + 40.0f});
    m_pFontRenderer->addTextureTag(name, Tavrin::FontLib::TvTextureTagObject(texture, std::move(source)));
}

void CGeneralWindow::setWindowSize(float width, float height) {
    // Each dimension is raised to the minimum on its own, so a window can be wide and still have
    // the minimum height.
    m_width = std::max(width, kMinimumSize);
    m_height = std::max(height, kMinimumSize);
}

void CGeneralWindow::addListItemEx(const std::u16string& text, ListCallback callback, intptr_t value) {
    m_items.push_back(CListItem::make(text, std::move(callback), value));
}

void CGeneralWindow::addListItem(std::shared_ptr<CListItem> item) {
    // Null entries are dropped because updateList and drawList dereference the items without
    // checking.
    if (item) {
        m_items.push_back(std::move(item));
    }
}

void CGeneralWindow::clearListItem() {
    m_items.clear();
    // The old index would otherwise point into a list that no longer exists.
    m_selectedIndex = -1;
}

std::shared_ptr<IGeneralWindow::CListItem> CGeneralWindow::getListItem(int32_t index) const {
    if (index < 0 || index >= getListItemCount()) {
        return nullptr;
    }
    return m_items[static_cast<size_t>(index)];
}

bool CGeneralWindow::setSelectItemIndex(int32_t index) {
    // Any negative index selects nothing; only an index past the end is refused.
    if (index >= getListItemCount()) {
        return false;
    }
    m_selectedIndex = index;
    return true;
}

void CGeneralWindow::addMultiSelectedItemIndex(int32_t index) {
    // Each index is stored once. The range is not checked, because drawList only compares these
    // values with the rows it has, and an index without a row matches nothing.
    if (std::find(m_multiSelected.begin(), m_multiSelected.end(), index) == m_multiSelected.end()) {
        m_multiSelected.push_back(index);
    }
}

void CGeneralWindow::setEnableMonospace(bool enable) {
    if (m_pFontRenderer) {
        m_pFontRenderer->setMonospace(enable);
    }
}

void CGeneralWindow::setMonospaceWidth(float width) {
    if (m_pFontRenderer) {
        m_pFontRenderer->setMonospaceWidth(width);
    }
}

int32_t CGeneralWindow::getFontSize() const {
    if (!m_pFontRenderer || !m_pFontRenderer->getFont()) {
        return 0;
    }
    return static_cast<int32_t>(m_pFontRenderer->getFont()->getSize());
}

void CGeneralWindow::update(float dt) {
    if (m_windowMode == WindowMode_List) {
        updateList(dt);
    }
    // The font renderer gets its time in both modes, and also while input is disabled.
    if (m_pFontRenderer) {
        m_pFontRenderer->update(dt);
    }
}

void CGeneralWindow::updateList(float dt) {
    if (!m_bInputEnabled) {
        // Without input the highlight stops pulsing and stays at its strongest, and no keys are
        // read.
        m_cursorAlpha = kCursorAlphaHigh;
        return;
    }
    m_cursorAlpha += m_cursorAlphaRate * dt;
    // The alpha moves back and forth between the two limits. Clamping it and setting the sign of
    // the rate outright, rather than flipping it, keeps a long frame from leaving the value stuck
    // beyond a limit.
    if (m_cursorAlpha <= kCursorAlphaLow) {
        m_cursorAlpha = kCursorAlphaLow;
        m_cursorAlphaRate = kCursorAlphaRate;
    } else if (m_cursorAlpha >= kCursorAlphaHigh) {
        m_cursorAlpha = kCursorAlphaHigh;
        m_cursorAlphaRate = -kCursorAlphaRate;
    }

    const std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys =
        CGameManager::getInstance()->getVirtualKey();
    if (!keys) {
        return;
    }
    const int32_t count = getListItemCount();
    // One key is handled per frame, with up before down before decide, so a decide press is
    // ignored while a cursor key repeats. Moving needs at least two items. In a list of five, up
    // from 0 goes to 4 and down from 4 goes to 0; from no selection (-1), up reaches 4 and down
    // reaches 0.
    if (keys->isRepeat(kKeyUp)) {
        if (count >= 2) {
            int32_t index = m_selectedIndex - 1;
            if (index < 0) {
                index = count - 1;
                m_cursorAlpha = kCursorAlphaHigh;
            }
            m_selectedIndex = index;
            playSystemSound(kSoundCursor);
        }
    } else if (keys->isRepeat(kKeyDown)) {
        if (count >= 2) {
            int32_t index = m_selectedIndex + 1;
            if (index >= count) {
                index = 0;
                m_cursorAlpha = kCursorAlphaHigh;
                m_cursorAlphaRate = -kCursorAlphaRate;
            }
            m_selectedIndex = index;
            playSystemSound(kSoundCursor);
        }
    } else if (keys->isPush(kKeyDecide)) {
        // With nothing selected, or an index left over from a longer list, decide has no effect
        // and makes no sound.
        if (m_selectedIndex >= 0 && m_selectedIndex < count) {
            // The callback may change the list or drop the window's entries: the entry is held
            // and nothing of it is read afterwards.
            const std::shared_ptr<CListItem> item = m_items[static_cast<size_t>(m_selectedIndex)];
            const int32_t index = m_selectedIndex;
            if (item->callback) {
                item->callback(*item, index);
            }
            // Plays after the callback has returned, and also for an item that has no callback.
            playSystemSound(kSoundDecide);
        }
    }
}

void CGeneralWindow::playSystemSound(int32_t index) {
    CCommonDataManager* common = CGameManager::getInstance()->getCommonData();
    if (Tavrin::AudioSystem::ITavrinAudioSource* sound =
            common != nullptr ? common->getSystemSE(index) : nullptr) {
        sound->playNew();
    }
}

void CGeneralWindow::draw() {
    if (m_pSprite == nullptr) {
        return;
    }
    // The frame as drawn, whatever colour or alpha the drawing before it left set.
    const Graphics::TvSpriteStateScope state(m_pSprite);
    // The order sets the layering: background first, then the content, and the border last, so
    // that the border covers content reaching into the edge.
    if (m_bFrameVisible) {
        drawBackground();
    }
    if (m_bTextVisible) {
        if (m_windowMode == WindowMode_Text) {
            drawText();
        } else if (m_windowMode == WindowMode_List) {
            drawList();
        }
    }
    if (m_bFrameVisible) {
        drawBorder();
    }
}

void CGeneralWindow::drawPiece(Graphics::ITavrinTexture* texture, float x, float y, float w, float h,
                               int cell) {
    // The frame texture is read as a grid of three by three cells, numbered row by row from 0 to
    // 8. Cell 5 is column 2, row 1. The source is one whole cell, which is stretched to the
    // requested w and h.
    const float left = kCell * static_cast<float>(cell % 3);
    const float top = kCell * static_cast<float>(cell / 3);
    const TvRectangle source{left, top, left + kCell, top + kCell};
    m_pSprite->draw(texture, TvRectangle{x, y, x + w, y + h}, &source);
}

void CGeneralWindow::drawBackground() {
    // The centre cell is inset by 16 on each side, hence 32 off both dimensions: a 200 by 100
    // window gets a 168 by 68 fill.
    drawPiece(m_pFrameTexture.get(), m_x + 16.0f, m_y + 16.0f, m_width - 32.0f, m_height - 32.0f, 4);
}

void CGeneralWindow::drawBorder() {
    Graphics::ITavrinTexture* frame = m_pFrameTexture.get();
    // These are the left and top positions of the far pieces, one cell inside the window's outer
    // edge. The edge pieces stretch over the length between the corners, while the corners are
    // drawn at their source size.
    const float right = m_x + m_width - kCell;
    const float bottom = m_y + m_height - kCell;
    drawPiece(frame, m_x + kCell, m_y, m_width - 2 * kCell, kCell, 1);
    drawPiece(frame, m_x + kCell, bottom, m_width - 2 * kCell, kCell, 7);
    drawPiece(frame, m_x, m_y + kCell, kCell, m_height - 2 * kCell, 3);
    drawPiece(frame, right, m_y + kCell, kCell, m_height - 2 * kCell, 5);
    drawPiece(frame, m_x, m_y, kCell, kCell, 0);
    drawPiece(frame, right, m_y, kCell, kCell, 2);
    drawPiece(frame, right, bottom, kCell, kCell, 8);
    drawPiece(frame, m_x, bottom, kCell, kCell, 6);
}

float CGeneralWindow::drawTitle() {
    float top = m_y + kTextMarginY;
    if (m_bShowTitle) {
        // The line under the title reuses the frame's top edge cell. Only a shown title moves the
        // returned content position down by kTitleOffset.
        drawPiece(m_pFrameTexture.get(), m_x + kTextMarginX, m_y + 42.0f, m_width - 55.0f, kCell, 1);
        drawString(m_title, m_x + kTextMarginX + 16.0f, m_y + 19.0f);
        top += kTitleOffset;
    }
    return top;
}

void CGeneralWindow::drawText() {
    const float top = drawTitle();
    drawString(m_text, m_x + kTextMarginX, top);
}

void CGeneralWindow::drawList() {
    float rowTop = drawTitle();
    const float left = m_x + kTextMarginX;
    for (size_t i = 0; i < m_items.size(); ++i, rowTop += kRowHeight) {
        const auto index = static_cast<int32_t>(i);
        const bool selected = index == m_selectedIndex;
        const bool multiSelected =
            std::find(m_multiSelected.begin(), m_multiSelected.end(), index) != m_multiSelected.end();
        // The fill is drawn before the row's text so that the text stays readable on top. The
        // current row is white and other marked rows are blue; a row that is both counts as
        // current. Disabled input turns either kind grey. They share m_cursorAlpha and so pulse
        // together.
        if (selected || multiSelected) {
            TvColor color{1.0f, 1.0f, 1.0f, m_cursorAlpha};
            if (!m_bInputEnabled) {
                color = TvColor{kDisabledGrey, kDisabledGrey, kDisabledGrey, m_cursorAlpha};
            } else if (!selected) {
                color = TvColor{0.0f, 0.0f, 1.0f, m_cursorAlpha};
            }
            m_pSprite->drawFill(color,
                                TvRectangle{left, rowTop, m_x + m_width - kTextMarginX, rowTop + kRowHeight});
        }
        drawString(m_items[i]->text, left + 4.0f, rowTop - 3.0f);
    }
}

void CGeneralWindow::drawString(const std::u16string& text, float x, float y) {
    if (!m_pFontRenderer) {
        return;
    }
    // The position is state of the font renderer, so it has to be set before each drawText. The
    // palette goes along so that colour indexes in the text can be resolved.
    m_pFontRenderer->setPosition(x, y);
    m_pFontRenderer->drawText(text, &m_markupArguments);
}

} // namespace Fenmoor
