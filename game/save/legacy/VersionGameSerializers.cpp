#include "game/save/legacy/VersionGameSerializers.h"

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

// Each version's records after the global tables are read by that version's reader, which does
// not exist yet: until then the load stops here and fails.

bool CVersion4GameSerializer::readPayload(TvSerializer& serializer) {
    readGlobalTables(serializer);
    return false;
}

bool CVersion5GameSerializer::readPayload(TvSerializer& serializer) {
    readGlobalTables(serializer);
    return false;
}

} // namespace Fenmoor
