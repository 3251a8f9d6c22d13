#include "game/ui/event/EventLayer.h"

#include "engine/system/LiveObjects.h"

namespace Fenmoor::Event {

// Registered by the address the dungeon keeps (its ISceneLayer), so the Event table can tell
// a layer the stack has already dropped from a live one before it looks inside.
CEventLayer::CEventLayer() {
    Tavrin::System::TvLiveObjects<ISceneLayer>::add(this);
}

CEventLayer::~CEventLayer() {
    terminate();
    Tavrin::System::TvLiveObjects<ISceneLayer>::remove(this);
}

bool CEventLayer::setup() {
    setAlive(true);
    return true;
}

void CEventLayer::update() {
    for (size_t i = 0; i < m_events.size();) {
        const std::shared_ptr<CEvent> event = m_events[i];
        if (event->update()) {
            ++i;
        } else {
            m_events.removeAt(i);
        }
    }
}

void CEventLayer::terminate() {
    m_events.clear();
}

void CEventLayer::addEvent(std::shared_ptr<CEvent> event) {
    if (event) {
        m_events.push_back(std::move(event));
    }
}

IEventLink* CEventLayer::createEvent() {
    auto event = std::make_shared<CEvent>();
    event->addPage(std::make_shared<CEventPage>());
    addEvent(event);
    return event.get();
}

} // namespace Fenmoor::Event
