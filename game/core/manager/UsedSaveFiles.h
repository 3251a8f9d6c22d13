#pragma once

#include <mutex>
#include <set>
#include <string>

namespace Fenmoor {

// The files of the save folder that this run may replace or delete: the ones it read and used
// (a game data it loaded, a floor it resumed or whose token it found used up), the ones it
// wrote itself, and the ones the player gave up through a menu. A save keeps any other file
// aside under a kept name before it takes that file's name. Kept by absolute path: the same
// name in another folder is another file. The dungeon's loader and the game thread both save;
// each call takes the lock.
class CUsedSaveFiles {
public:
    void add(const std::u16string& path);
    void remove(const std::u16string& path);
    bool contains(const std::u16string& path) const;

private:
    mutable std::mutex m_mutex;
    std::set<std::u16string> m_paths; // full paths, as the file operations resolve them
};

} // namespace Fenmoor
