#pragma once

namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Action {

// The player's collection bookkeeping for an item that changed hands (picked up, used, put into
// a holder): once the item itself is identified, the collection flag of its item ID is set and
// record event 3 is reported with its item type. Shared by the pick-up and the scripted item
// actions. (The autocompletion word tree is to learn the item ID here too, once it exists.)
void collectItem(const Item::CItem& item);

} // namespace Fenmoor::Action
