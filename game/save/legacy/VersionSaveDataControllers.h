#pragma once

#include <cstdint>
#include <string>

namespace Fenmoor {

// The readers of the five save formats before the current one. Each starts from a zeroed
// header of their own. Versions 1 to 4 read the fixed file "c000.bin", version 5 the path it is given.
//
// Not yet able to read anything: each answers false, so an old save loads as no save.
class CVersion1SaveDataController {
public:
    CVersion1SaveDataController() = default;
    bool load();
};

class CVersion2SaveDataController {
public:
    CVersion2SaveDataController() = default;
    bool load();
};

class CVersion3SaveDataController {
public:
    CVersion3SaveDataController() = default;
    bool load();
};

class CVersion4SaveDataController {
public:
    CVersion4SaveDataController() = default;
    bool load();
};

class CVersion5SaveDataController {
public:
    CVersion5SaveDataController() = default;
    bool load(const std::u16string& path);
};

// Constructs the reader of the version, runs its load and returns its result; false for a
// version outside 1 to 5.
bool loadLegacySaveData(uint8_t version, const std::u16string& path);

} // namespace Fenmoor
