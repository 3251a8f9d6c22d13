#pragma once

#include "game/save/legacy/LegacySaveDataController.h"

#include <cstdint>
#include <string>

namespace Fenmoor {

// The readers of the five save formats before the current one, one class per version, each with
// a zeroed header until it opens a file. A load resets the game data only once the file was
// read and carries this reader's version byte; the game serializer of the version then fills it.

// Version 1: no container; every byte of the file is XORed with the header key.
class CVersion1SaveDataController : public CLegacySaveDataController {
public:
    explicit CVersion1SaveDataController(CGameDataManager* gameData = nullptr);
    // Reads "c000.bin".
    bool load();
    // The whole file, unscrambled, in the serializer; the read position stands at 16, on the
    // first byte after the header. False when the file does not open, is shorter than its
    // header or larger than the payload cap allows.
    bool readFile(Tavrin::Serialization::TvSerializer& serializer, const std::u16string& path) override;

protected:
    bool deserialize(Tavrin::Serialization::TvSerializer& serializer) override;
};

class CVersion2SaveDataController : public CLegacySaveDataController {
public:
    explicit CVersion2SaveDataController(CGameDataManager* gameData = nullptr);
    // Reads "c000.bin".
    bool load();

protected:
    bool deserialize(Tavrin::Serialization::TvSerializer& serializer) override;
};

class CVersion3SaveDataController : public CLegacySaveDataController {
public:
    explicit CVersion3SaveDataController(CGameDataManager* gameData = nullptr);
    // Reads "c000.bin".
    bool load();

protected:
    bool deserialize(Tavrin::Serialization::TvSerializer& serializer) override;
};

class CVersion4SaveDataController : public CLegacySaveDataController {
public:
    explicit CVersion4SaveDataController(CGameDataManager* gameData = nullptr);
    // Reads "c000.bin".
    bool load();

protected:
    bool deserialize(Tavrin::Serialization::TvSerializer& serializer) override;
};

// Version 5 was written to the slot's own game-data file.
class CVersion5SaveDataController : public CLegacySaveDataController {
public:
    explicit CVersion5SaveDataController(CGameDataManager* gameData = nullptr);
    // The file read, then the imitator name updated as after a current load.
    bool load(const std::u16string& path);
    // The slot's game-data file, named as the save-data controller names it.
    bool loadSlot(int32_t slot);

protected:
    bool deserialize(Tavrin::Serialization::TvSerializer& serializer) override;
};

} // namespace Fenmoor
