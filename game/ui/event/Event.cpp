/*
 * Steps an event's pages and reports through update whether it had any to run.
 */
#include "game/ui/event/Event.h"

#include "engine/system/LiveObjects.h"

namespace Fenmoor::Event {

CEvent::CEvent() {
    Tavrin::System::TvLiveObjects<IEventLink>::add(this);
}

CEvent::~CEvent() {
    Tavrin::System::TvLiveObjects<IEventLink>::remove(this);
}

bool CEvent::update() {
    if (m_pages.empty()) {
        return false;
    }
    for (size_t i = 0; i < m_pages.size();) {
        // This reference keeps the page alive through its run and the check that follows.
        const std::shared_ptr<CEventPage> page = m_pages[i];
        page->run();
        if (page->isDeleted()) {
            m_pages.removeAt(i);
        } else {
            // Not advanced after a removal, since the next page then sits at index i.
            ++i;
        }
    }
    return true;
}

void CEvent::addPage(std::shared_ptr<CEventPage> page) {
    if (page) {
        m_pages.push_back(std::move(page));
    }
}

// The event keeps ownership, so the pointer must not be used once the page is removed.
IEventPageLink* CEvent::getPageLink(int32_t index) {
    if (index < 0 || index >= getPageCount()) {
        return nullptr;
    }
    return m_pages[static_cast<size_t>(index)].get();
}

} // namespace Fenmoor::Event
