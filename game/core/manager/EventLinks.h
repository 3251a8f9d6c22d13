#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>

namespace Fenmoor::Event {

// The parameters a script passes to an event command's `invoke`: texts as wide strings,
// numbers as floats, flags as bools and handles as void pointers.
using CommandParameters = std::map<std::u16string, std::any>;

// The floor's events as the Event binding table sees them. The event layer and its events,
// pages and commands live with the scenes; these are the parts of them the table reaches.
// Each object registers itself as live (Tavrin::System::TvLiveObjects of the interface here,
// the event layer by its ISceneLayer address), so a handle a script kept after the object went
// is refused.
//
// Game-thread state, like the layer stack: a loader thread reaches it only under the per-frame
// lock.

// One command of a page.
class IEventCommandLink {
public:
    virtual ~IEventCommandLink() = default;
    // Hands the command a method name and its parameters; a method the command does not know,
    // or one whose parameters are missing or of another type, changes nothing.
    virtual void invoke(const std::u16string& method, const CommandParameters& parameters) = 0;
};

// One page of an event.
class IEventPageLink {
public:
    virtual ~IEventPageLink() = default;
    // Makes the command of that category and name and appends it to the page; null, appending
    // nothing, for a pair that names no command.
    virtual IEventCommandLink* addCommand(const std::u16string& category, const std::u16string& name) = 0;
};

// One event of the floor.
class IEventLink {
public:
    virtual ~IEventLink() = default;
    virtual int32_t getPageCount() const = 0;
    // The page at the 0-based index; null outside the list.
    virtual IEventPageLink* getPageLink(int32_t index) = 0;
};

// The floor's event layer.
class IEventLayerLink {
public:
    virtual ~IEventLayerLink() = default;
    // A new event with one empty page, appended to the layer's events.
    virtual IEventLink* createEvent() = 0;
};

} // namespace Fenmoor::Event
