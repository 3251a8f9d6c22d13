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

void CHeadlessGeneralWindow::setWindowSize(float width, float height) {
    m_width = std::max(width, kMinimumSide);
    m_height = std::max(height, kMinimumSide);
}

void CHeadlessGeneralWindow::addListItemEx(const std::u16string& text, ListCallback callback, int32_t value) {
    m_items.push_back({text, std::move(callback), value});
}

bool CHeadlessGeneralWindow::setSelectItemIndex(int32_t index) {
    if (index >= static_cast<int32_t>(m_items.size())) {
        return false;
    }
    m_selectedIndex = index < 0 ? -1 : index;
    return true;
}

} // namespace Fenmoor
