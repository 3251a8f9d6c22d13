#pragma once

#include "game/save/legacy/LegacyGameSerializer.h"

namespace Fenmoor {

// The payload readers of versions 4 and 5 (versions 1 to 3 have their own files). Each reads the
// global tables; the records after them (player, items, rankings, the version's own blocks) are
// not read yet, so a load of such a save still fails after the reset and the tables.
class CVersion4GameSerializer final : public CLegacyGameSerializer {
public:
    explicit CVersion4GameSerializer(CLegacySaveDataController* controller)
        : CLegacyGameSerializer(controller) {}

protected:
    bool readPayload(Tavrin::Serialization::TvSerializer& serializer) override;
};

class CVersion5GameSerializer final : public CLegacyGameSerializer {
public:
    explicit CVersion5GameSerializer(CLegacySaveDataController* controller)
        : CLegacyGameSerializer(controller) {}

protected:
    bool readPayload(Tavrin::Serialization::TvSerializer& serializer) override;
};

} // namespace Fenmoor
