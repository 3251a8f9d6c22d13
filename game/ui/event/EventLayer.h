#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/core/manager/EventLinks.h"
#include "game/ui/SceneLayer.h"
#include "game/ui/event/Event.h"

#include <memory>

namespace Fenmoor::Event {

// The layer that runs the events of the current floor. The dungeon makes one, empty, at the
// setup of every new floor and pushes it just below the player layer; it draws nothing.
class CEventLayer : public SceneLayer::CSceneLayer, public IEventLayerLink {
public:
    CEventLayer();
    ~CEventLayer() override;

    // Alive from here on.
    bool setup() override;
    // Runs every event once, in order, dropping each one that has no page left to run.
    void update() override;
    // Drops every event.
    void terminate() override;

    // A null event is not kept.
    void addEvent(std::shared_ptr<CEvent> event);
    const Tavrin::System::shared_vector_ptr<CEvent>& getEvents() const { return m_events; }

    IEventLink* createEvent() override;

private:
    Tavrin::System::shared_vector_ptr<CEvent> m_events;
};

} // namespace Fenmoor::Event
