#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/core/manager/EventLinks.h"
#include "game/ui/event/EventPage.h"

#include <cstdint>
#include <memory>

namespace Fenmoor::Event {

// A thing that happens on the floor over several frames: its pages run side by side, each
// frame one step of each.
class CEvent : public IEventLink {
public:
    CEvent();
    ~CEvent() override;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Runs every page once, in order, removing each page that is deleted after its run. False
    // when the event had no page to run: its layer then drops it, so an event whose last page
    // deletes itself goes one update later.
    bool update();

    // A null page is not kept.
    void addPage(std::shared_ptr<CEventPage> page);
    const Tavrin::System::shared_vector_ptr<CEventPage>& getPages() const { return m_pages; }

    int32_t getPageCount() const override { return static_cast<int32_t>(m_pages.size()); }
    IEventPageLink* getPageLink(int32_t index) override;

private:
    Tavrin::System::shared_vector_ptr<CEventPage> m_pages;
};

} // namespace Fenmoor::Event
