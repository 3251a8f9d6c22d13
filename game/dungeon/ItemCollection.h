#pragma once

namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Action {

// The player's collection bookkeeping for an item that changed hands (picked up, used, put into
// a holder): once the item itself is identified, the collection flag of its item ID is set and
// its words join the item-name completion, and record event 3 is reported with its item type.
// Shared by the pick-up and the scripted item actions. An unidentified item changes nothing, so
// the completion never shows a name the player has not seen.
void collectItem(const Item::CItem& item);

} // namespace Fenmoor::Action
