#pragma once

#include <cstdint>
#include <string>

namespace Fenmoor {

// How the save-data controller reaches the readers of the save formats before the current one
// (versions 1 to 5). The readers sit above the actors, items and dungeon they rebuild; the
// application installs them in the game manager (`CGameManager::setLegacySaveLoader`).
class ILegacySaveLoader {
public:
    virtual ~ILegacySaveLoader() = default;
    // Runs the reader of the version over the file (versions 1 to 4 read "c000.bin" whatever the
    // path, version 5 the path); true when the game data now holds the old save. False for a
    // version outside 1 to 5.
    virtual bool load(uint8_t version, const std::u16string& path) = 0;
    // The file that version's reader reads for a load of the path: "c000.bin" for versions 1 to
    // 4, the path itself for version 5. A refusal names this file, the one that was read.
    virtual std::u16string fileRead(uint8_t version, const std::u16string& path) const = 0;
    // Why the last load failed, in a few words ("a 4-byte unit of the body is damaged"); empty
    // when it did not fail or the loader cannot tell.
    virtual std::string failure() const { return {}; }
};

} // namespace Fenmoor
