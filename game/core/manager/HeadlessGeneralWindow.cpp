/*
 * Holds the window's place, size, entries and selection as plain values: the setters here only
 * store what they are given, after the few checks below, and draw nothing.
 */
#include "game/core/manager/HeadlessGeneralWindow.h"

#include <algorithm>

namespace Fenmoor {

bool CHeadlessGeneralWindow::initialize(std::shared_ptr<Tavrin::FontLib::TvFontRenderer> fontRenderer) {
    m_pFontRenderer = std::move(fontRenderer);
    return true;
}

void CHeadlessGeneralWindow::setLocation(float x, float y) {
    m_x = x;
    m_y = y;
}

// Each side is raised on its own: with the interface's minimum of 128, 100 by 300 becomes 128 by
// 300.
void CHeadlessGeneralWindow::setWindowSize(float width, float height) {
    m_width = std::max(width, kMinimumSide);
    m_height = std::max(height, kMinimumSide);
}

void CHeadlessGeneralWindow::addListItemEx(const std::u16string& text, ListCallback callback,
                                           intptr_t value) {
    m_items.push_back(CListItem::make(text, std::move(callback), value));
}

void CHeadlessGeneralWindow::addListItem(std::shared_ptr<CListItem> item) {
    // A null entry is dropped silently, so a null from getListItem keeps meaning an index outside
    // the list.
    if (item) {
        m_items.push_back(std::move(item));
    }
}

std::shared_ptr<IGeneralWindow::CListItem> CHeadlessGeneralWindow::getListItem(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_items.size())) {
        return nullptr;
    }
    return m_items[static_cast<size_t>(index)];
}

bool CHeadlessGeneralWindow::setSelectItemIndex(int32_t index) {
    // Any negative index selects nothing; only an index past the end is refused.
    if (index >= static_cast<int32_t>(m_items.size())) {
        return false;
    }
    m_selectedIndex = index;
    return true;
}

void CHeadlessGeneralWindow::addMultiSelectedItemIndex(int32_t index) {
    // Adding 2, 0, 2 leaves 2, 0. The index is not checked against the entries.
    if (std::find(m_multiSelected.begin(), m_multiSelected.end(), index) == m_multiSelected.end()) {
        m_multiSelected.push_back(index);
    }
}

} // namespace Fenmoor
