#include "game/data/save/SaveDataController.h"

#include "engine/io/FileStreamIO.h"
#include "engine/io/FileUtility.h"
#include "engine/io/Path.h"
#include "engine/serialization/Serializer.h"
#include "engine/thread/Thread.h"
#include "engine/timer/SystemClock.h"
#include "game/core/script/ScriptError.h"
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveDataContext.h"
#include "game/data/save/SaveFolderRecord.h"
#include "game/dungeon/Dungeon.h"

#include "platform/File.h"
#include "platform/Log.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace Fenmoor {

using Tavrin::IO::StreamIO::TvFileStreamIO;
using Tavrin::Serialization::TvSerializer;

namespace {

// The floor auto-save and the resume run on the dungeon's loader and share the game data with
// the game thread, which keeps off it only while the dungeon is in its loading state. Checked
// in debug builds when the save or load starts and when it ends.
class CLoaderSaveCheck {
public:
    explicit CLoaderSaveCheck(const Dungeon::CDungeon& dungeon) : m_dungeon(dungeon) { check(); }
    ~CLoaderSaveCheck() { check(); }
    CLoaderSaveCheck(const CLoaderSaveCheck&) = delete;
    CLoaderSaveCheck& operator=(const CLoaderSaveCheck&) = delete;

private:
    void check() const {
        assert(m_dungeon.getLoaderThread() == nullptr ||
               Tavrin::Thread::TvThread::getRunning() != m_dungeon.getLoaderThread() ||
               m_dungeon.isInLoadingState());
    }

    [[maybe_unused]] const Dungeon::CDungeon& m_dungeon;
};

std::string nativeName(const std::u16string& path) {
    if (std::optional<std::string> native = Tavrin::Platform::toNativePath(path)) {
        return *native;
    }
    std::string narrow;
    for (char16_t unit : path) {
        narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return narrow;
}

std::string systemReason() {
    return std::strerror(errno);
}

// The largest file any reader of a save takes: a current container, or a version-1 file.
uint64_t largestSaveFile() {
    return SaveContainer::kHeaderSize +
           std::max(SaveContainer::maxBodySize(), SaveContainer::kMaxPayloadSize);
}

// Every byte of the file; nothing when it cannot be read whole or is larger than `limit`.
std::optional<std::vector<uint8_t>> readWholeFile(const std::u16string& path, uint64_t limit) {
    TvFileStreamIO file;
    if (!file.openReadOnly(path)) {
        return std::nullopt;
    }
    const uint64_t size = file.getSize64();
    if (size > limit) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    uint32_t count = 0;
    if (!bytes.empty() &&
        (!file.read(bytes.data(), static_cast<uint32_t>(bytes.size()), &count) || count != bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

// The whole container at the path, decoded; nothing when it is not one of the current format.
std::optional<std::vector<uint8_t>> readPayload(const std::u16string& path) {
    const std::optional<std::vector<uint8_t>> read =
        readWholeFile(path, SaveContainer::kHeaderSize + SaveContainer::maxBodySize());
    if (!read) {
        return std::nullopt;
    }
    const std::vector<uint8_t>& bytes = *read;
    SaveHeader header;
    std::vector<uint8_t> payload;
    if (SaveContainer::decode(bytes.data(), bytes.size(), header, payload) !=
        SaveContainer::DecodeError::None) {
        return std::nullopt;
    }
    return payload;
}

enum class HeaderRead { Read, CannotOpen, Short };

// The unscrambled header at the start of the file; the file is closed in every case. Where it
// cannot be opened, the system's reason is kept in `openError`.
HeaderRead readHeaderOf(const std::u16string& path, SaveHeader& header, int* openError = nullptr) {
    TvFileStreamIO file;
    if (!file.openReadOnly(path)) {
        if (openError != nullptr) {
            *openError = errno;
        }
        return HeaderRead::CannotOpen;
    }
    uint8_t bytes[SaveContainer::kHeaderSize];
    uint32_t count = 0;
    const bool read = file.read(bytes, sizeof bytes, &count) && count == sizeof bytes;
    file.close();
    if (!read) {
        return HeaderRead::Short;
    }
    header = SaveContainer::readHeader(bytes);
    return HeaderRead::Read;
}

std::string unknownVersion(const SaveHeader& header) {
    return "unknown format version " + std::to_string(header.version);
}

// Why isValidFile refuses a file with this header; empty when it takes it.
std::string refusalOf(const SaveHeader& header) {
    const SaveContainer::DecodeError error = SaveContainer::checkHeader(header);
    if (error == SaveContainer::DecodeError::BadVersion) {
        return unknownVersion(header);
    }
    return SaveContainer::describe(error);
}

// A game data of an older format: the title reads it with that format's reader, and the next
// save writes it in the current one.
bool isOlderFormat(const std::u16string& path) {
    SaveHeader header;
    return readHeaderOf(path, header) == HeaderRead::Read &&
           SaveContainer::checkHeader(header) == SaveContainer::DecodeError::LegacyVersion;
}

// The suspend token a floor state payload begins with.
std::optional<int32_t> tokenOf(const std::vector<uint8_t>& payload) {
    if (payload.size() < sizeof(int32_t)) {
        return std::nullopt;
    }
    const uint32_t value = static_cast<uint32_t>(payload[0]) | static_cast<uint32_t>(payload[1]) << 8 |
                           static_cast<uint32_t>(payload[2]) << 16 | static_cast<uint32_t>(payload[3]) << 24;
    return static_cast<int32_t>(value);
}

std::optional<int32_t> floorTokenOf(const std::u16string& path) {
    const std::optional<std::vector<uint8_t>> payload = readPayload(path);
    return payload ? tokenOf(*payload) : std::nullopt;
}

// Writes the bytes into a new file, flushed; false (errno set) when they are not all there.
bool writeNewFile(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    if (!Tavrin::IO::createFile(path)) {
        return false;
    }
    TvFileStreamIO file;
    uint32_t count = 0;
    bool written = file.open(path) &&
                   (bytes.empty() || (file.write(bytes.data(), static_cast<uint32_t>(bytes.size()), &count) &&
                                      count == bytes.size())) &&
                   file.flush();
    const int reason = errno;
    file.close();
    if (!written) {
        Tavrin::IO::deleteFile(path);
        errno = reason;
    }
    return written;
}

// What a `.tmp` name is: the game's own save, cut off before it was finished.
bool isTemporary(const std::u16string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, u".tmp") == 0;
}

// The line of a file renamed to its kept name: what it is, then the name.
void keptAsideLine(const std::u16string& path, const std::u16string& kept) {
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error,
                               nativeName(path) +
                                   (isTemporary(path) ? ": a save cut off before it was finished"
                                                      : ": the game has not read and used it") +
                                   "; the old file is kept as " + nativeName(kept));
}

// Syncs the folder that holds the file; a failure is said in one line, the file and the reason.
bool syncOrTell(const std::u16string& path) {
    if (Tavrin::IO::syncFolderOf(path)) {
        return true;
    }
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error,
                               nativeName(path) + ": its folder cannot be synced: " + systemReason());
    return false;
}

// Removes a file; a failure is said in one line, the file and the reason.
bool removeOrTell(const std::u16string& path) {
    if (Tavrin::IO::deleteFile(path)) {
        return true;
    }
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error,
                               nativeName(path) + ": cannot remove it: " + systemReason());
    return false;
}

// Renames a file to its kept name, with its line. True when it is gone from its name (also when
// it was not there), false (errno set) when the rename failed.
bool keepAside(const std::u16string& path) {
    if (!Tavrin::IO::isNameTaken(path)) {
        return true;
    }
    const std::u16string kept = CSaveDataController::keptFileName(path);
    if (!Tavrin::IO::renameFile(path, kept)) {
        return false;
    }
    keptAsideLine(path, kept);
    return true;
}

} // namespace

CSaveDataController::CSaveDataController(ISaveDataContext& context) : m_context(context) {}

CSaveDataController::~CSaveDataController() = default;

CSaveFolderRecord& CSaveDataController::record() {
    return m_context.saveFolderRecord();
}

std::u16string CSaveDataController::slotFileName(int32_t slot, int32_t offset) {
    // Twice the slot, so that each slot owns an even and an odd number.
    const int64_t number = 2 * std::llabs(static_cast<int64_t>(slot)) + offset;
    char text[48];
    std::snprintf(text, sizeof text, "%sc.bin%03lld.bin", slot < 0 ? "dbg_" : "",
                  static_cast<long long>(number));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string CSaveDataController::getGameDataFileName(int32_t slot) {
    return slotFileName(slot, 0);
}

std::u16string CSaveDataController::getDungeonDataFileName(int32_t slot) {
    return slotFileName(slot, 1);
}

std::u16string CSaveDataController::keptFileName(const std::u16string& path) {
    std::u16string kept = path + u".unread";
    for (int number = 2; Tavrin::IO::isNameTaken(kept); ++number) {
        const std::string suffix = std::to_string(number);
        kept = path + u".unread" + std::u16string(suffix.begin(), suffix.end());
    }
    return kept;
}

bool CSaveDataController::fail(const std::u16string& path, const std::string& reason) {
    m_failure = nativeName(path) + ": " + reason;
    return false;
}

bool CSaveDataController::reportFailure() {
    if (!m_failure.empty()) {
        Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error, m_failure);
        m_failure.clear();
    }
    return false;
}

bool CSaveDataController::createHeader() {
    m_header = SaveHeader::current(static_cast<uint8_t>(Tavrin::Timer::TvSystemClock::getTime()));
    return true;
}

bool CSaveDataController::isValidFile(const std::u16string& path) const {
    SaveHeader header;
    return readHeaderOf(path, header) == HeaderRead::Read &&
           SaveContainer::checkHeader(header) == SaveContainer::DecodeError::None;
}

bool CSaveDataController::readHeaderOrFail(const std::u16string& path, SaveHeader& header) {
    int openError = 0;
    switch (readHeaderOf(path, header, &openError)) {
    case HeaderRead::CannotOpen:
        return fail(path, std::string("cannot open: ") + std::strerror(openError));
    case HeaderRead::Short:
        return fail(path, SaveContainer::describe(SaveContainer::DecodeError::ShortHeader));
    case HeaderRead::Read:
        break;
    }
    return true;
}

bool CSaveDataController::checkCurrentFormat(const std::u16string& path) {
    SaveHeader header;
    if (!readHeaderOrFail(path, header)) {
        return false;
    }
    const std::string refusal = refusalOf(header);
    return refusal.empty() || fail(path, refusal);
}

bool CSaveDataController::checkCurrentVersion(const std::u16string& path) {
    SaveHeader header;
    if (!readHeaderOrFail(path, header)) {
        return false;
    }
    if (header.version == SaveHeader::kCurrentVersion) {
        return true;
    }
    return fail(path, header.version == 0 || header.version > SaveHeader::kCurrentVersion
                          ? unknownVersion(header)
                          : SaveContainer::describe(SaveContainer::DecodeError::LegacyVersion));
}

bool CSaveDataController::encodeFile(const TvSerializer& serializer, const std::u16string& path,
                                     std::vector<uint8_t>& bytes) {
    const size_t size = serializer.getBuffer().size();
    if (size > SaveContainer::kMaxPayloadSize) {
        // No reader would take it back: the old file stays as it is.
        return fail(path, "cannot write: its " + std::to_string(size) +
                              " bytes are more than the 64 MiB a save may hold");
    }
    if (!SaveContainer::encode(m_header, serializer.getBuffer(), bytes)) {
        return fail(path, "cannot write: the compressor failed");
    }
    return true;
}

bool CSaveDataController::writeTemporary(const std::vector<uint8_t>& bytes, const std::u16string& path) {
    const std::u16string temporary = temporaryOf(path);
    if (!Tavrin::IO::createFile(temporary)) {
        return fail(path, "cannot write: " + systemReason());
    }
    TvFileStreamIO file;
    bool written = file.open(temporary);
    if (written) {
        uint32_t count = 0;
        written = file.write(bytes.data(), static_cast<uint32_t>(bytes.size()), &count) &&
                  count == bytes.size() && file.flush();
    }
    if (!written) {
        fail(path, "cannot write: " + systemReason());
        file.close();
        Tavrin::IO::deleteFile(temporary);
        return false;
    }
    file.close();
    return true;
}

bool CSaveDataController::keepAsideUnlessUsed(const std::u16string& path) {
    if (record().isUsed(path) || keepAside(path)) {
        return true;
    }
    return fail(path, "cannot write: the game has not read it and cannot keep it aside (" + systemReason() +
                          "), so it is left as it is");
}

void CSaveDataController::keepRefused(const std::u16string& path) {
    if (!Tavrin::IO::isNameTaken(path)) {
        return;
    }
    using Tavrin::Platform::LogCategory;
    using Tavrin::Platform::writeLog;
    std::u16string kept;
    if (const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path, largestSaveFile())) {
        // A copy, so that the file stays where a game data that asks for it finds it (a kill
        // before the next save then finds the same refusal, not a missing file); a copy that an
        // earlier start made is not made again.
        std::u16string candidate = path + u".unread";
        for (int number = 2; Tavrin::IO::isNameTaken(candidate); ++number) {
            if (readWholeFile(candidate, bytes->size()) == bytes) {
                kept = candidate;
                writeLog(LogCategory::Error, nativeName(path) +
                                                 ": the game could not use it; its bytes are kept as " +
                                                 nativeName(kept));
                break;
            }
            const std::string suffix = std::to_string(number);
            candidate = path + u".unread" + std::u16string(suffix.begin(), suffix.end());
        }
        // The folder is synced for the copy's name; were that to fail, the next save's sync
        // still keeps it before the file itself is replaced.
        if (kept.empty()) {
            if (writeNewFile(candidate, *bytes)) {
                kept = candidate;
                writeLog(LogCategory::Error, nativeName(path) +
                                                 ": the game could not use it; a copy is kept as " +
                                                 nativeName(kept));
                syncOrTell(candidate);
            } else {
                writeLog(LogCategory::Error, nativeName(candidate) + ": cannot write: " + systemReason());
            }
        }
        if (!kept.empty()) {
            // Its bytes are safe: the next save may replace it.
            record().markUsed(path);
        }
    }
    if (kept.empty()) {
        // Unreadable (or no room for a copy): the file itself goes to its kept name.
        kept = keptFileName(path);
        if (!Tavrin::IO::renameFile(path, kept)) {
            writeLog(LogCategory::Error, nativeName(path) +
                                             ": the game could not use it and cannot keep it aside (" +
                                             systemReason() + "); it is left as it is");
            return;
        }
        syncOrTell(kept);
        record().forgetUsed(path);
        writeLog(LogCategory::Error,
                 nativeName(path) + ": the game could not use it; the file is kept as " + nativeName(kept));
    }
    record().noteRefusal(path, kept);
}

void CSaveDataController::dropTemporary(const std::u16string& temporary) {
    if (!Tavrin::IO::isNameTaken(temporary)) {
        return;
    }
    if (!keepAsideUnlessUsed(temporary)) {
        reportFailure();
        return;
    }
    if (removeOrTell(temporary)) {
        syncOrTell(temporary);
    }
}

bool CSaveDataController::syncFolder(const std::u16string& path) {
    if (!Tavrin::IO::syncFolderOf(path)) {
        return fail(path, "cannot write: its folder cannot be synced: " + systemReason());
    }
    return true;
}

bool CSaveDataController::holdsWhatTheOlderReaderRead(uint8_t version, const std::u16string& path) {
    const std::u16string read = m_context.legacyFileName(version, path);
    if (Tavrin::IO::getFullPath(read) == Tavrin::IO::getFullPath(path)) {
        return true;
    }
    // A migrated player's slot file is a copy of the old file: the same bytes under both names.
    const std::optional<std::vector<uint8_t>> slotFile = readWholeFile(path, largestSaveFile());
    const std::optional<std::vector<uint8_t>> readFile = readWholeFile(read, largestSaveFile());
    return slotFile && readFile && *slotFile == *readFile;
}

bool CSaveDataController::discardDungeonData(int32_t slot) {
    m_failure.clear();
    const std::u16string path = getDungeonDataFileName(slot);
    if (!keepAsideUnlessUsed(path)) {
        return reportFailure();
    }
    if (Tavrin::IO::isNameTaken(path) && (!Tavrin::IO::deleteFile(path) || !syncFolder(path))) {
        if (m_failure.empty()) {
            fail(path, "cannot remove it: " + systemReason());
        }
        return reportFailure();
    }
    return true;
}

void CSaveDataController::giveUpDungeonData(int32_t slot) {
    const std::u16string path = getDungeonDataFileName(slot);
    if (record().isOfferedFloor(path)) {
        record().markUsed(path);
    }
}

void CSaveDataController::eraseSlot(int32_t slot) {
    // The game data first: while it cannot be removed, the floor it may ask for stays too.
    const std::u16string gameData = getGameDataFileName(slot);
    if (!removeOrTell(gameData)) {
        return;
    }
    for (const std::u16string& path :
         {temporaryOf(gameData), getDungeonDataFileName(slot), temporaryOf(getDungeonDataFileName(slot))}) {
        removeOrTell(path);
    }
    syncOrTell(gameData);
}

bool CSaveDataController::finishFirstSave(int32_t slot) {
    const std::u16string gameData = getGameDataFileName(slot);
    const std::u16string temporary = temporaryOf(gameData);
    if (Tavrin::IO::isNameTaken(gameData)) {
        return false;
    }
    // The slot's very first save was cut off before its game data took its name. A whole
    // temporary is the save that was made (a suspend point writes its floor state's temporary
    // before it, so that is whole too): it takes the name, and its load then finishes or drops
    // the floor state's temporary by the token. Anything less never was a save.
    if (Tavrin::IO::isNameTaken(temporary) && readPayload(temporary)) {
        if (!Tavrin::IO::renameFile(temporary, gameData)) {
            Tavrin::Platform::writeLog(
                Tavrin::Platform::LogCategory::Error,
                nativeName(gameData) +
                    ": cannot finish the first save cut off half written: " + systemReason());
            return false;
        }
        syncOrTell(gameData);
        Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Debug,
                                   nativeName(gameData) +
                                       ": the first save cut off half written is finished");
        return true;
    }
    // Half written (or never begun), it never was a save; its bytes, and the floor state's
    // temporary beside it, are kept aside all the same, as every file a run did not read and use.
    bool leftAny = false;
    for (const std::u16string& leftOver : {temporary, temporaryOf(getDungeonDataFileName(slot))}) {
        leftAny = Tavrin::IO::isNameTaken(leftOver) || leftAny;
        if (!keepAside(leftOver)) {
            Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error,
                                       nativeName(leftOver) + ": cannot keep it aside: " + systemReason());
        }
    }
    if (!leftAny) {
        return false;
    }
    syncOrTell(gameData);
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Debug,
                               nativeName(gameData) + ": the first save cut off half written is dropped");
    return false;
}

bool CSaveDataController::writeOwnTemporary(const std::vector<uint8_t>& bytes, const std::u16string& path) {
    // A temporary left by another run is kept as any file it did not read.
    if (!keepAsideUnlessUsed(temporaryOf(path)) || !writeTemporary(bytes, path)) {
        return false;
    }
    record().markUsed(temporaryOf(path));
    return true;
}

bool CSaveDataController::putInPlace(const std::u16string& path) {
    std::u16string kept;
    if (!record().isUsed(path) && Tavrin::IO::isNameTaken(path)) {
        kept = keptFileName(path);
        if (!Tavrin::IO::renameFile(path, kept)) {
            return fail(path, "cannot write: the game has not read it and cannot keep it aside (" +
                                  systemReason() + "), so it is left as it is");
        }
    }
    if (!replaceFile(temporaryOf(path), path)) {
        fail(path, "cannot write: cannot replace it: " + systemReason());
        // Nothing was replaced: the file kept aside goes back to its name.
        if (!kept.empty() && !Tavrin::IO::renameFile(kept, path)) {
            keptAsideLine(path, kept);
        }
        return false;
    }
    if (!kept.empty()) {
        keptAsideLine(path, kept);
    }
    record().markUsed(path);
    return true;
}

bool CSaveDataController::writeFile(const TvSerializer& serializer, const std::u16string& path) {
    m_failure.clear();
    std::vector<uint8_t> bytes;
    if (!encodeFile(serializer, path, bytes) || !writeOwnTemporary(bytes, path)) {
        return false;
    }
    if (!putInPlace(path)) {
        Tavrin::IO::deleteFile(temporaryOf(path));
        return false;
    }
    return syncFolder(path);
}

bool CSaveDataController::replaceFile(const std::u16string& temporary, const std::u16string& path) {
    return Tavrin::IO::renameFile(temporary, path);
}

bool CSaveDataController::readFile(TvSerializer& serializer, const std::u16string& path) {
    m_failure.clear();
    serializer.setMode(false);
    serializer.getBuffer().clear();

    TvFileStreamIO file;
    if (!file.openReadOnly(path)) {
        return fail(path, "cannot open: " + systemReason());
    }
    // The header and the body in one read; of a file too large for a body only its header, whose
    // version still decides which reader refuses it.
    const uint64_t size = file.getSize64();
    const bool bodyFits = size >= SaveContainer::kHeaderSize &&
                          size - SaveContainer::kHeaderSize <= SaveContainer::maxBodySize();
    // Not zero-filled first: the read fills it, and nothing past what it filled is looked at.
    const size_t length = bodyFits ? static_cast<size_t>(size) : SaveContainer::kHeaderSize;
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[length]);
    uint32_t count = 0;
    const bool readWhole = file.read(bytes.get(), static_cast<uint32_t>(length), &count) && count == length;
    if (count < SaveContainer::kHeaderSize) {
        return fail(path, SaveContainer::describe(SaveContainer::DecodeError::ShortHeader));
    }
    m_header = SaveContainer::readHeader(bytes.get());
    // Only the version byte decides; the magic is isValidFile's business.
    if (m_header.version == 0 || m_header.version > SaveHeader::kCurrentVersion) {
        return fail(path, unknownVersion(m_header));
    }
    if (m_header.version != SaveHeader::kCurrentVersion) {
        file.close();
        if (!m_context.loadLegacyGameData(m_header.version, path)) {
            // Named after the file the old reader read, which is not always the slot's own; when
            // the player has no such file, after the one they have.
            const std::u16string read = m_context.legacyFileName(m_header.version, path);
            const std::string reason = m_context.legacyFailure();
            const std::string refused =
                "the reader of format version " + std::to_string(m_header.version) + " refused it";
            if (Tavrin::IO::getFullPath(read) != Tavrin::IO::getFullPath(path) &&
                !Tavrin::IO::isFileExist(read)) {
                return fail(path, refused + ": " + nativeName(read) + ": " +
                                      (reason.empty() ? std::string("it is missing") : reason));
            }
            return fail(read, refused + (reason.empty() ? "" : ": " + reason));
        }
        return true;
    }

    if (!bodyFits) {
        return fail(path, SaveContainer::describe(SaveContainer::DecodeError::BodyTooLarge));
    }
    if (!readWhole) {
        return fail(path, "cannot read: " + systemReason());
    }
    file.close();

    std::vector<uint8_t> payload;
    const SaveContainer::DecodeError error = SaveContainer::decodeBody(
        bytes.get() + SaveContainer::kHeaderSize, length - SaveContainer::kHeaderSize, payload);
    if (error != SaveContainer::DecodeError::None) {
        return fail(path, SaveContainer::describe(error));
    }
    serializer.getBuffer() = std::move(payload);
    serializer.setMode(false);
    return true;
}

bool CSaveDataController::saveGameData(int32_t slot) {
    m_failure.clear();
    const std::u16string path = getGameDataFileName(slot);
    TvSerializer serializer;
    createHeader();
    if (!m_context.serializeGameData(serializer)) {
        fail(path, "cannot write: the game data cannot be put into a save");
        return reportFailure();
    }
    if (!writeFile(serializer, path)) {
        return reportFailure();
    }
    // A game data without a suspend point asks for no floor state: one beside it goes (given up
    // or used up) or is kept aside, now that the new game data has taken its name. Left, it
    // would read as used up beside this game data at the next start.
    // The save itself is done whatever becomes of the floor state (a failure there is said).
    if (m_context.getGlobalInteger(kSuspendTokenInteger) == 0) {
        discardDungeonData(slot);
    }
    return true;
}

bool CSaveDataController::loadGameData(int32_t slot) {
    const std::u16string path = getGameDataFileName(slot);
    const std::u16string floorState = getDungeonDataFileName(slot);
    record().forgetRefusals();
    record().setOfferedFloor({});
    // Setting up the objects it holds runs their scripts, which may find no memory: that fails
    // the load (where the run goes on at all), but says nothing about the file: what this run
    // may replace stays as it was, and nothing is kept aside.
    const uint64_t memoryErrorsBefore = getScriptMemoryErrorCount();
    TvSerializer serializer;
    bool loaded = readFile(serializer, path);
    if (loaded && m_header.version == SaveHeader::kCurrentVersion) {
        loaded = m_context.deserializeGameData(serializer) || fail(path, "the game data in it is damaged");
    }
    if (getScriptMemoryErrorCount() != memoryErrorsBefore) {
        fail(path, "not enough memory to read it");
        return reportFailure();
    }
    if (!loaded || (m_header.version != SaveHeader::kCurrentVersion &&
                    !holdsWhatTheOlderReaderRead(m_header.version, path))) {
        // Refused, or the older reader read another file than this one: neither it nor the
        // floor state, which resumes only beside it, was used. Both are kept at once, so that
        // the player is told of them as they are.
        record().forgetUsed(path);
        record().forgetUsed(floorState);
        reportFailure();
        keepRefused(path);
        keepRefused(floorState);
        return loaded;
    }
    record().markUsed(path);
    if (m_context.getGlobalInteger(kSuspendTokenInteger) == 0) {
        // No suspend point is left to resume: a floor state beside it is used up.
        record().markUsed(floorState);
    } else if (m_header.version == SaveHeader::kCurrentVersion) {
        record().setOfferedFloor(floorState);
    }
    if (m_header.version != SaveHeader::kCurrentVersion) {
        // The older reader already ran inside readFile, and succeeded.
        return true;
    }
    m_context.updateImitatorName();
    recoverDungeonData(slot);
    return true;
}

bool CSaveDataController::recoverDungeonData(int32_t slot) {
    const std::u16string gameData = getGameDataFileName(slot);
    const std::u16string floorState = getDungeonDataFileName(slot);
    // The game data is replaced only once both temporaries are whole: one left behind means
    // the pair on disk was never touched.
    dropTemporary(temporaryOf(gameData));
    const std::u16string temporary = temporaryOf(floorState);
    if (!Tavrin::IO::isNameTaken(temporary)) {
        return false;
    }
    const int32_t token = m_context.getGlobalInteger(kSuspendTokenInteger);
    const std::optional<int32_t> pending = floorTokenOf(temporary);
    const std::optional<int32_t> current = floorTokenOf(floorState);
    if (token == 0 || pending != token || current == token) {
        dropTemporary(temporary);
        return false;
    }
    // The floor state it replaces is the old pair's; one that is no floor state at all was
    // never the game's, and is kept.
    if (!current && !keepAsideUnlessUsed(floorState)) {
        reportFailure();
        return false;
    }
    if (!replaceFile(temporary, floorState) || !syncFolder(floorState)) {
        fail(floorState, "cannot finish the suspend point cut off half written: " + systemReason());
        reportFailure();
        return false;
    }
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Debug,
                               nativeName(floorState) +
                                   ": the suspend point cut off half written is finished");
    return true;
}

bool CSaveDataController::saveDungeonData(int32_t slot, Dungeon::CDungeon& dungeon) {
    const CLoaderSaveCheck check(dungeon);
    m_failure.clear();
    m_context.setGlobalFlag(kSuspendedFlag, true);
    // Drawn from 1 up: a token of 0 reads as a suspend point already used up (a game manager
    // without its random generator draws 0).
    m_context.setGlobalInteger(
        kSuspendTokenInteger, std::clamp(m_context.getRandomRange(1, kMaxSuspendToken), 1, kMaxSuspendToken));
    const std::u16string gameDataPath = getGameDataFileName(slot);
    const std::u16string floorStatePath = getDungeonDataFileName(slot);

    TvSerializer gameData;
    createHeader();
    if (!m_context.serializeSuspendedGameData(dungeon, gameData)) {
        fail(gameDataPath, "cannot write: the game data cannot be put into a save");
        return reportFailure();
    }
    std::vector<uint8_t> gameDataBytes;
    if (!encodeFile(gameData, gameDataPath, gameDataBytes)) {
        return reportFailure();
    }
    TvSerializer floorState;
    createHeader();
    if (!m_context.serializeDungeon(dungeon, floorState)) {
        fail(floorStatePath, "cannot write: the floor cannot be put into a save");
        return reportFailure();
    }
    std::vector<uint8_t> floorStateBytes;
    if (!encodeFile(floorState, floorStatePath, floorStateBytes)) {
        return reportFailure();
    }

    // The floor state's temporary first: a whole game data temporary then always has its floor
    // state whole beside it, even where the slot has no game data yet (finishFirstSave).
    if (!writeOwnTemporary(floorStateBytes, floorStatePath)) {
        return reportFailure();
    }
    reachSaveStep(SaveStep::FloorStateTemporaryWritten);
    if (!writeOwnTemporary(gameDataBytes, gameDataPath)) {
        Tavrin::IO::deleteFile(temporaryOf(floorStatePath));
        return reportFailure();
    }
    reachSaveStep(SaveStep::GameDataTemporaryWritten);
    // Files this run did not read are kept before anything is replaced: the floor state before
    // the game data that would no longer ask for it.
    if (!keepAsideUnlessUsed(floorStatePath) || !putInPlace(gameDataPath)) {
        Tavrin::IO::deleteFile(temporaryOf(gameDataPath));
        Tavrin::IO::deleteFile(temporaryOf(floorStatePath));
        return reportFailure();
    }
    reachSaveStep(SaveStep::GameDataReplaced);
    // The floor state's temporary stays when it cannot take its name: the next load of the game
    // data finishes the pair. Either way the folder is synced, so that the new game data stays.
    const bool placed = putInPlace(floorStatePath);
    if (!syncFolder(floorStatePath) || !placed) {
        return reportFailure();
    }
    return true;
}

bool CSaveDataController::loadDungeonData(int32_t slot, Dungeon::CDungeon& dungeon) {
    const CLoaderSaveCheck check(dungeon);
    m_failure.clear();
    const std::u16string gameDataPath = getGameDataFileName(slot);
    const std::u16string floorStatePath = getDungeonDataFileName(slot);
    record().forgetRefusals();
    // A floor state that is refused is not used: it is kept at once.
    const auto refuseFloorState = [&] {
        record().forgetUsed(floorStatePath);
        reportFailure();
        keepRefused(floorStatePath);
        return false;
    };
    // The token was used up by a resume before this one, which deleted the file or was cut off
    // before it could: the expedition starts afresh, as it should, without an error line.
    const auto usedUp = [&] {
        m_failure.clear();
        Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Debug,
                                   nativeName(floorStatePath) +
                                       ": no suspend point left (resumed before); starting afresh");
        return false;
    };
    // A floor state is looked for only where one can be: the file, or the temporary of a
    // suspend point cut off half replaced. Where neither is there, the suspend point is gone:
    // resumed before, or given up by an expedition's end whose own save then failed (the game
    // removed it either way), so the expedition starts afresh without an error line.
    if (!Tavrin::IO::isNameTaken(temporaryOf(floorStatePath))) {
        if (!Tavrin::IO::isNameTaken(floorStatePath)) {
            m_failure.clear();
            Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Debug,
                                       nativeName(floorStatePath) +
                                           ": no suspend point left (its floor is gone); starting afresh");
            return false;
        }
        if (!checkCurrentFormat(floorStatePath)) {
            if (slot >= 0 && m_context.getGlobalInteger(kSuspendTokenInteger) == 0 &&
                record().isUsed(floorStatePath)) {
                return usedUp();
            }
            return refuseFloorState();
        }
    }
    // Resuming runs on the loader thread: only a current-format game data may be read there,
    // never one of the older readers, so its version is looked at first (and only its version:
    // the load does not compare the magic).
    if (!checkCurrentVersion(gameDataPath)) {
        // The floor resumes only beside its game data. A game data of an older format stays as
        // the title's load left it; any other one is not used either, and is kept.
        if (!isOlderFormat(gameDataPath)) {
            record().forgetUsed(gameDataPath);
            reportFailure();
            keepRefused(gameDataPath);
        }
        return refuseFloorState();
    }
    if (!loadGameData(slot)) {
        return false;
    }
    if (!checkCurrentFormat(floorStatePath)) {
        return refuseFloorState();
    }
    TvSerializer serializer;
    if (!readFile(serializer, floorStatePath)) {
        return refuseFloorState();
    }
    if (slot >= 0 && tokenOf(serializer.getBuffer()) != m_context.getGlobalInteger(kSuspendTokenInteger)) {
        if (m_context.getGlobalInteger(kSuspendTokenInteger) == 0) {
            // The game data's token is used up: the floor was resumed before, and that resume was
            // cut off before it removed it. The load has given it up.
            return usedUp();
        }
        fail(floorStatePath, "token differs");
        return refuseFloorState();
    }
    if (!m_context.deserializeDungeon(dungeon, serializer)) {
        fail(floorStatePath, "the floor in it cannot be set up again");
        return refuseFloorState();
    }
    record().markUsed(floorStatePath);
    m_context.setGlobalInteger(kSuspendTokenInteger, 0);
    if (!saveGameData(slot)) {
        // The game data on disk still asks for this floor, which the expedition started afresh
        // would save over.
        record().forgetUsed(floorStatePath);
        return false;
    }
    return true;
}

bool CSaveDataController::saveReplay(ISaveRecord& replay, const std::u16string& path) {
    m_failure.clear();
    TvSerializer serializer;
    createHeader();
    if (!replay.serialize(serializer)) {
        return fail(path, "cannot write: the replay cannot be put into a file");
    }
    return writeFile(serializer, path);
}

bool CSaveDataController::loadReplay(ISaveRecord& replay, const std::u16string& path) {
    m_failure.clear();
    if (!checkCurrentFormat(path)) {
        return false;
    }
    TvSerializer serializer;
    if (!readFile(serializer, path)) {
        return false;
    }
    return replay.deserialize(serializer) || fail(path, "the replay in it is damaged");
}

} // namespace Fenmoor
