#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Fenmoor {

// What this run knows of the save folder, for the whole run (the game data manager keeps it):
// - the files it may replace or delete: the ones it read and used (a game data it loaded, a
//   floor it resumed or whose token it found used up), the ones it wrote itself, the ones whose
//   bytes it kept a copy of, and the floor the player gave up through a menu. A save keeps any
//   other file aside under a kept name before it takes that file's name;
// - the suspend point its load offered (the floor beside a current game data that asks for it),
//   which is all はじめから may give up;
// - the save files a load refused and the names they are kept under, for the scenes to tell.
// Kept by absolute path: the same name in another folder is another file. The dungeon's loader
// and the game thread both save and load; each call takes the lock.
class CSaveFolderRecord {
public:
    // A save file that a load refused, and the name its bytes are kept under.
    struct CRefusal {
        std::u16string file;
        std::u16string keptAs;
    };

    void markUsed(const std::u16string& path);
    void forgetUsed(const std::u16string& path);
    bool isUsed(const std::u16string& path) const;

    // The floor of the suspend point the last load of the game data offered; none after a load
    // that offered none.
    void setOfferedFloor(const std::u16string& path);
    bool isOfferedFloor(const std::u16string& path) const;

    // A load begins: what an earlier load refused has been told or is no longer news.
    void forgetRefusals();
    // In the order refused: the game data before the floor that resumes only beside it.
    void noteRefusal(const std::u16string& file, const std::u16string& keptAs);
    // The refusals noted since the last load began, once: the next take gives none.
    std::vector<CRefusal> takeRefusals();

private:
    mutable std::mutex m_mutex;
    std::set<std::u16string> m_used; // full paths, as the file operations resolve them
    std::u16string m_offeredFloor;
    std::vector<CRefusal> m_refusals;
};

} // namespace Fenmoor
