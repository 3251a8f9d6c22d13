#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table `Game.Serialize`: an actor's script reads and writes its own saved data with it.
// Argument 1 is the serializer handed to the script's `Actor.Command.serialize` or
// `deserialize`; a handle that is not such a serializer, or that is used after that call has
// ended, is refused (reads give 0, writes write nothing).
//   getInteger(s)      a 4-byte signed integer read (0 past the end, which fails the load)
//   setInteger(s, n)   n written as 4 bytes
//   getNumber(s)       a 4-byte float read
//   setNumber(s, x)    x narrowed to a 4-byte float and written
extern const ScriptTableEntry kGameSerializeTable[];

} // namespace Fenmoor::ScriptCommand
