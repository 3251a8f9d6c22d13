#pragma once

#include "game/data/save/SaveHeader.h"

#include <cstdint>
#include <string>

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
    // True when the file starts with a header of magic "PLYR" and version 6.
    bool isValidFile(const std::u16string& path) const;

    // Writes the header and the serializer's bytes as a container: to "<path>.tmp" first,
    // flushed, then renamed over the old file, so a failure never destroys the previous file.
    bool writeFile(const Tavrin::Serialization::TvSerializer& serializer, const std::u16string& path);
    // Reads a container into the header and the serializer (reading mode, position 0). A file
    // of versions 1 to 5 is handed to that version's reader instead; the serializer stays empty.
    bool readFile(Tavrin::Serialization::TvSerializer& serializer, const std::u16string& path);

    bool saveGameData(int32_t slot);
    bool loadGameData(int32_t slot);
    // The suspend cycle. On the dungeon's loader thread these run only while the dungeon is in
    // its loading state, where the game thread touches no game data (asserted in debug builds).
    bool saveDungeonData(int32_t slot, Dungeon::CDungeon& dungeon);
    bool loadDungeonData(int32_t slot, Dungeon::CDungeon& dungeon);
    bool saveReplay(ISaveRecord& replay, const std::u16string& path);
    bool loadReplay(ISaveRecord& replay, const std::u16string& path);

    const SaveHeader& getHeader() const { return m_header; }
    void setHeader(const SaveHeader& header) { m_header = header; }

protected:
    // Moves the finished temporary file over the save. Tests replace it to interrupt a save.
    virtual bool replaceFile(const std::u16string& temporary, const std::u16string& path);

private:
    static std::u16string slotFileName(int32_t slot, int32_t offset);

    ISaveDataContext& m_context;
    SaveHeader m_header;
};

} // namespace Fenmoor
