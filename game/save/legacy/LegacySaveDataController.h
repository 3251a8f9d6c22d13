#pragma once

#include "game/data/save/SaveHeader.h"

#include <cstdint>
#include <string>

namespace Tavrin::Serialization {
class TvSerializer;
}

namespace Fenmoor {

class CGameDataManager;

// What the readers of the five older save formats share: the header of the file last opened
// (zeroed until then), the game data they fill, and the load: read the file, require this
// reader's version byte, then read the payload with the version's game serializer.
//
// Versions 1 to 4 are read from the fixed file "c000.bin" whatever slot was asked for, as the
// releases that wrote them did; there is no search for the file elsewhere.
class CLegacySaveDataController {
public:
    static constexpr const char16_t* kFixedFileName = u"c000.bin";

    virtual ~CLegacySaveDataController();
    CLegacySaveDataController(const CLegacySaveDataController&) = delete;
    CLegacySaveDataController& operator=(const CLegacySaveDataController&) = delete;

    // Reads the file into the serializer (reading mode, emptied first) and keeps its
    // unscrambled header. Versions 2 to 5: the current container, given this version's byte,
    // with the read position at 0. False, with the game data untouched, when the file does not
    // open, is short, carries another version or a damaged body.
    virtual bool readFile(Tavrin::Serialization::TvSerializer& serializer, const std::u16string& path);

    const SaveHeader& getHeader() const { return m_header; }
    // Why the last load or read failed, in a few words (empty after a success).
    const std::string& getFailure() const { return m_failure; }
    uint8_t getVersion() const { return m_version; }
    // The game data the reader fills; null: none (every load fails).
    CGameDataManager* getGameData() const { return m_pGameData; }

protected:
    // The game manager's game data, or the one given.
    CLegacySaveDataController(uint8_t version, CGameDataManager* gameData);

    // readFile of the path, the version byte checked, then deserialize.
    bool loadFile(const std::u16string& path);
    // The version's game serializer over the payload.
    virtual bool deserialize(Tavrin::Serialization::TvSerializer& serializer) = 0;

    // "it holds format version 3, not 4", from the header read.
    std::string wrongVersion() const;
    // Sets the failure; false.
    bool fail(std::string reason);

    SaveHeader m_header;
    std::string m_failure;

private:
    uint8_t m_version;
    CGameDataManager* m_pGameData;
};

} // namespace Fenmoor
