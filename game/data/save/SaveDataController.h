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
    // (SaveContainer::checkHeader, which readFile asks too).
    bool isValidFile(const std::u16string& path) const;

    // Writes the header and the serializer's bytes as a container: to "<path>.tmp" first,
    // flushed, then renamed over the old file, so a failure never destroys the previous file.
    // A payload larger than any reader takes is refused before anything is touched; a file that
    // this process failed to read is kept under a new name before it is replaced.
    bool writeFile(const Tavrin::Serialization::TvSerializer& serializer, const std::u16string& path);
    // Reads a container into the header and the serializer (reading mode, position 0). A file
    // of versions 1 to 5 is handed to that version's reader instead, whatever its magic; the
    // serializer stays empty. Version 6 needs the magic, as isValidFile does.
    bool readFile(Tavrin::Serialization::TvSerializer& serializer, const std::u16string& path);

    // The slot operations report a failure on stderr in one line, the file and the reason
    // ("c.bin001.bin: token differs"); the file operations above leave that to their callers
    // (getFailure).
    bool saveGameData(int32_t slot);
    // A current-format game data that is read also finishes a suspend point that was cut off
    // half replaced (recoverDungeonData).
    bool loadGameData(int32_t slot);
    // The suspend cycle. On the dungeon's loader thread these run only while the dungeon is in
    // its loading state, where the game thread touches no game data (asserted in debug builds).
    //
    // The suspend point is a pair of files that must agree on the token. Both are written whole
    // to temporaries before either replaces its old file, the game data first: whenever the
    // process dies, the disk holds the old pair, or the new game data beside the floor state's
    // whole temporary (which the next load finishes), or the new pair.
    bool saveDungeonData(int32_t slot, Dungeon::CDungeon& dungeon);
    // Every refusal keeps the floor state aside before a save replaces it, and so the game data
    // when it is refused as the title would refuse it.
    bool loadDungeonData(int32_t slot, Dungeon::CDungeon& dungeon);
    // After the slot's game data was read: a floor state temporary that carries the game data's
    // token replaces a floor state that does not; any other temporary of the slot is dropped.
    // True when it replaced the floor state.
    bool recoverDungeonData(int32_t slot);
    bool saveReplay(ISaveRecord& replay, const std::u16string& path);
    bool loadReplay(ISaveRecord& replay, const std::u16string& path);

    const SaveHeader& getHeader() const { return m_header; }
    void setHeader(const SaveHeader& header) { m_header = header; }
    // Why the last operation failed: the file and the reason, one line; empty once reported.
    const std::string& getFailure() const { return m_failure; }

    // Removes the slot's floor state where an expedition is over or a new game begins; one
    // that this process refused (or whose game data it refused) is kept aside instead, as a
    // save would keep it. False when it could be kept neither way (said on stderr).
    static bool discardDungeonData(int32_t slot);
    // Erases the slot: its game data, its floor state and the temporaries of a save cut off beside
    // them, which the next start would otherwise finish into the save just erased. A file that is
    // not there is no failure.
    static void eraseSlot(int32_t slot);
    // At start-up, before the slot is looked at: when the slot has no game data but the
    // temporary of a save cut off before it took the name, a whole temporary becomes the game
    // data (true); a partial one is removed with the floor state's temporary.
    static bool finishFirstSave(int32_t slot);

    // The name an unread file is kept under before a save replaces it ("c.bin000.bin.unread",
    // then "c.bin000.bin.unread2", ... when that is taken).
    static std::u16string keptFileName(const std::u16string& path);

protected:
    // The points of a suspend between which the process may die.
    enum class SaveStep { GameDataTemporaryWritten, FloorStateTemporaryWritten, GameDataReplaced };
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
    // "<path>.tmp" over the file, keeping first an old file that this process could not read.
    bool replaceWithTemporary(const std::u16string& path);
    bool keepUnreadFile(const std::u16string& path);
    // Renames an unread file to its kept name and says so on stderr; the failure line when it
    // cannot, empty otherwise (also when the file was read or is gone).
    static std::string keepUnreadAside(const std::u16string& path);
    // The file is one this process refused: a save keeps it aside before replacing it.
    static void markUnread(const std::u16string& path);
    // True when the file is a current-format container; sets the failure (why not) otherwise.
    bool checkCurrentFormat(const std::u16string& path);

    bool fail(const std::u16string& path, const std::string& reason);
    // Writes the failure, if one is pending, to stderr; false.
    bool reportFailure();

    ISaveDataContext& m_context;
    SaveHeader m_header;
    std::string m_failure;
};

} // namespace Fenmoor
