#pragma once

#include <iosfwd>

namespace Fenmoor::LuaCheck {

// Sets the item and sign factories up from the data the script host serves, as the game does
// at start ("Script/Item/ItemSetup.lua", "Script/Sign/SignSetup.lua"), then makes every defined
// sign and item from its own "setup.lua" and dresses every item with its picture
// (setupAnimation of its own directory). Script errors go to the installed handler, which sets
// `scriptFailed`; a factory whose set-up fails, an ID that makes nothing, an item of another
// type than its definition's or without a name, and an item left without a picture are written
// to `err`. True when everything held.
bool checkItems(const bool& scriptFailed, std::ostream& err);

} // namespace Fenmoor::LuaCheck
