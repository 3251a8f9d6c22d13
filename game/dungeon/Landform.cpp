#include "game/dungeon/Landform.h"

#include "engine/system/LiveObjects.h"

#include <algorithm>

namespace Fenmoor::Dungeon {

CLandform::CLandform() {
    Tavrin::System::TvLiveObjects<CLandform>::add(this);
}

CLandform::~CLandform() {
    Tavrin::System::TvLiveObjects<CLandform>::remove(this);
}

std::shared_ptr<Item::CItem> CLandform::findItem(const Item::CItem* item) const {
    const auto found =
        std::find_if(m_items.begin(), m_items.end(),
                     [item](const std::shared_ptr<Item::CItem>& held) { return held.get() == item; });
    return found != m_items.end() ? *found : nullptr;
}

std::shared_ptr<Item::CItem> CLandform::removeItem(const Item::CItem* item) {
    std::shared_ptr<Item::CItem> held = findItem(item);
    if (held) {
        m_items.remove(item);
    }
    return held;
}

void CLandform::addItem(std::shared_ptr<Item::CItem> item) {
    m_items.push_back(std::move(item));
}

bool CLandform::insertItem(std::shared_ptr<Item::CItem> item, size_t index) {
    return m_items.insert(index, std::move(item));
}

} // namespace Fenmoor::Dungeon
