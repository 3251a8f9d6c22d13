#pragma once

#include "game/data/save/SaveHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Serialization {
class TvSerializer;
}

namespace Fenmoor::Dungeon {
class CDungeon;
}

namespace Fenmoor {
class CSaveFolderRecord;
class ISaveDataContext;
class ISaveRecord;

// Turns a serializer's bytes into a save container file and back, names the two files of a
// save slot, and suspends and resumes an expedition. Created on the stack for one operation;
// its only state is the header of the file it last wrote or read.
//
// Global flag 15 marks a suspended expedition; global integer 16 is the token that lets its
// floor state be resumed once (0: nothing to resume).
class CSaveDataController {
public:
    static constexpr int32_t kSuspendedFlag = 15;
    static constexpr int32_t kSuspendTokenInteger = 16;
    static constexpr int32_t kMaxSuspendToken = 999'999'999;

    explicit CSaveDataController(ISaveDataContext& context);
    virtual ~CSaveDataController();
    CSaveDataController(const CSaveDataController&) = delete;
    CSaveDataController& operator=(const CSaveDataController&) = delete;

    // "c.bin000.bin" for slot 0, "c.bin002.bin" for slot 1, "dbg_c.bin002.bin" for slot -1;
    // the floor state file takes the next number.
    static std::u16string getGameDataFileName(int32_t slot);
    static std::u16string getDungeonDataFileName(int32_t slot);

    // Magic, version 6, the low byte of the millisecond clock, zeros.
    bool createHeader();
    // True when the file starts with a header of magic "PLYR" and version 6
    // (SaveContainer::checkHeader). The floor state and replays are read only after it.
    bool isValidFile(const std::u16string& path) const;

    // Writes the header and the serializer's bytes as a container: to "<path>.tmp" first,
    // flushed, then renamed over the old file, so a failure never destroys the previous file.
    // A payload larger than any reader takes is refused before anything is touched.
    bool writeFile(const Tavrin::Serialization::TvSerializer& serializer, const std::u16string& path);
    // Reads a container into the header and the serializer (reading mode, position 0). The
    // magic is not compared here. Versions 0 and above 6 are refused; a file of versions 1 to 5
    // is handed to that version's reader instead, and the serializer stays empty.
    bool readFile(Tavrin::Serialization::TvSerializer& serializer, const std::u16string& path);

    // The slot operations report a failure on stderr in one line, the file and the reason
    // ("c.bin001.bin: token differs"); the file operations above leave that to their callers
    // (getFailure). Every save syncs the folder once its files have taken their names, so that
    // a power cut keeps what the game has finished.
    //
    // They replace or delete only the files of the slot that this run read and used, wrote, or
    // kept a copy of (ISaveDataContext::saveFolderRecord); any other file is first renamed to its
    // kept name (keptFileName), which one stderr line names.
    // A game data without a suspend point (token 0) then discards the floor state beside it.
    bool saveGameData(int32_t slot);
    // The slot's game data counts as read once it is loaded; one of versions 1 to 4 only when
    // it holds the bytes that the older reader read from its own file. When the token it leaves
    // is 0, the floor state beside it is used up and may go too. A current-format game data that
    // is read also finishes a suspend point that was cut off half replaced (recoverDungeonData).
    //
    // A file the load refuses (or, beside an older format, one it did not read) is kept at once
    // (keepRefused), with the floor state beside a refused game data, and noted for the scenes.
    bool loadGameData(int32_t slot);
    // The suspend cycle. On the dungeon's loader thread these run only while the dungeon is in
    // its loading state, where the game thread touches no game data (asserted in debug builds).
    //
    // The suspend point is a pair of files that must agree on the token. Both are written whole
    // to temporaries before either replaces its old file, the floor state first and the game
    // data last: whenever the process dies, the disk holds the old pair, or a whole game data
    // temporary beside a whole floor state temporary (which the next start finishes), or the new
    // game data beside the floor state's whole temporary (which the next load finishes), or the
    // new pair.
    bool saveDungeonData(int32_t slot, Dungeon::CDungeon& dungeon);
    // The game data is checked by its version alone before it is loaded, so that no older
    // reader runs on the loader thread; the floor state as isValidFile checks it. A refused floor
    // state is kept at once and not used. A floor whose token differs from a game data's token
    // that is used up (0) is given up without an error line.
    bool loadDungeonData(int32_t slot, Dungeon::CDungeon& dungeon);
    // After the slot's game data was read: a floor state temporary that carries the game data's
    // token replaces a floor state that does not; any other temporary of the slot is dropped
    // (kept aside unless this run wrote it). True when it replaced the floor state.
    bool recoverDungeonData(int32_t slot);
    bool saveReplay(ISaveRecord& replay, const std::u16string& path);
    bool loadReplay(ISaveRecord& replay, const std::u16string& path);

    const SaveHeader& getHeader() const { return m_header; }
    void setHeader(const SaveHeader& header) { m_header = header; }
    // Why the last operation failed: the file and the reason, one line; empty once reported.
    const std::string& getFailure() const { return m_failure; }

    // Removes the slot's floor state where an expedition is over or its suspend point is used
    // up; one that this run did not read and use is kept aside instead, as a save would keep it.
    // False when it could be kept neither way (said on stderr).
    bool discardDungeonData(int32_t slot);
    // The player gives up the suspend point the title offered (はじめから): its floor state may
    // go. The next save of a game data without a suspend point removes it once the new game
    // data has taken its name, so that until then the old pair stays whole. A floor state beside
    // anything else is not the player's to give up: that save keeps it aside unless this run
    // used it.
    void giveUpDungeonData(int32_t slot);
    // Erases the slot: its game data, its floor state and the temporaries of a save cut off beside
    // them, which the next start would otherwise finish into the save just erased. A file that is
    // not there is no failure. Copies kept aside stay.
    static void eraseSlot(int32_t slot);
    // At start-up, before the slot is looked at: when the slot has no game data but the
    // temporary of a save cut off before it took the name, a whole temporary becomes the game
    // data (true); a partial one is kept aside with the floor state's temporary.
    static bool finishFirstSave(int32_t slot);

    // The name a file is kept under before a save replaces it ("c.bin000.bin.unread", then
    // "c.bin000.bin.unread2", ... when that name is taken, readable or not).
    static std::u16string keptFileName(const std::u16string& path);

protected:
    // The points of a suspend between which the process may die.
    enum class SaveStep { FloorStateTemporaryWritten, GameDataTemporaryWritten, GameDataReplaced };
    // Called at each point; tests throw from it to leave the files as a killed process would.
    virtual void reachSaveStep(SaveStep step) { static_cast<void>(step); }
    // Moves the finished temporary file over the save. Tests replace it to interrupt a save.
    virtual bool replaceFile(const std::u16string& temporary, const std::u16string& path);

private:
    static std::u16string slotFileName(int32_t slot, int32_t offset);
    static std::u16string temporaryOf(const std::u16string& path) { return path + u".tmp"; }

    // The container bytes of the serializer under the current header; false (with the failure
    // set) for a payload too large to be read back.
    bool encodeFile(const Tavrin::Serialization::TvSerializer& serializer, const std::u16string& path,
                    std::vector<uint8_t>& bytes);
    // The bytes into "<path>.tmp", flushed to the disk; removed again on failure.
    bool writeTemporary(const std::vector<uint8_t>& bytes, const std::u16string& path);
    // A file's bytes into its temporary, an old temporary this run did not write kept aside
    // first; the temporary is then this run's.
    bool writeOwnTemporary(const std::vector<uint8_t>& bytes, const std::u16string& path);
    // Every write ends here: a file at the path that this run may not replace is kept aside,
    // "<path>.tmp" takes the name, and the file is this run's. The folder is not synced yet.
    bool putInPlace(const std::u16string& path);
    // The folder's names to the storage device, once a save's files have taken them.
    bool syncFolder(const std::u16string& path);
    // Renames a file that this run did not read and use, nor write, to its kept name and says so
    // on stderr; true also when the file may be replaced or is not there. False (with the
    // failure set) when it cannot be renamed.
    bool keepAsideUnlessUsed(const std::u16string& path);
    // A temporary that is no part of the pair read: removed when this run wrote it, else kept
    // aside as a save cut off; a failure to keep it is said on stderr and leaves it where it is.
    void dropTemporary(const std::u16string& temporary);
    // Keeps a file the load refused (or did not use) at once, so that what the player is told
    // holds when it is read: a copy under its kept name (one already holding its bytes is taken
    // as it is), after which the file may be replaced; a file that cannot be read is renamed to
    // its kept name instead. Noted for the scenes; nothing when no file is there.
    void keepRefused(const std::u16string& path);
    // The context's record of the save folder.
    CSaveFolderRecord& record();
    // After a load of an older format: whether the slot's file holds the bytes its reader read.
    bool holdsWhatTheOlderReaderRead(uint8_t version, const std::u16string& path);
    // The file's header into `header`; false, with the failure set, when it cannot be opened or
    // is shorter than a header.
    bool readHeaderOrFail(const std::u16string& path, SaveHeader& header);
    // True when the file is a current-format container (isValidFile); sets the failure (why
    // not) otherwise.
    bool checkCurrentFormat(const std::u16string& path);
    // True when the file's version byte is 6, whatever its magic; sets the failure otherwise.
    bool checkCurrentVersion(const std::u16string& path);

    bool fail(const std::u16string& path, const std::string& reason);
    // Writes the failure, if one is pending, to stderr; false.
    bool reportFailure();

    ISaveDataContext& m_context;
    SaveHeader m_header;
    std::string m_failure;
};

} // namespace Fenmoor
