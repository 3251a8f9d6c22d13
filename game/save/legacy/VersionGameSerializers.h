#pragma once

#include "game/save/legacy/LegacyGameSerializer.h"

namespace Fenmoor {

// The payload readers of the five older formats, one per version, each built over the
// controller that read the file. Each reads the global tables; the records after them
// (player, items, rankings, the version's own blocks) are not read yet, so a load of an old
// save still fails after the reset and the tables.
class CVersion2GameSerializer final : public CLegacyGameSerializer {
public:
    explicit CVersion2GameSerializer(CLegacySaveDataController* controller)
        : CLegacyGameSerializer(controller) {}

protected:
    bool readPayload(Tavrin::Serialization::TvSerializer& serializer) override;
};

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
