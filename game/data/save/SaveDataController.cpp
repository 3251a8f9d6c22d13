#include "game/data/save/SaveDataController.h"

#include "engine/io/FileStreamIO.h"
#include "engine/io/FileUtility.h"
#include "engine/serialization/Serializer.h"
#include "engine/thread/Thread.h"
#include "engine/timer/SystemClock.h"
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveDataContext.h"
#include "game/dungeon/Dungeon.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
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

} // namespace

CSaveDataController::CSaveDataController(ISaveDataContext& context) : m_context(context) {}

CSaveDataController::~CSaveDataController() = default;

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

bool CSaveDataController::createHeader() {
    m_header = SaveHeader::current(static_cast<uint8_t>(Tavrin::Timer::TvSystemClock::getTime()));
    return true;
}

bool CSaveDataController::isValidFile(const std::u16string& path) const {
    TvFileStreamIO file;
    if (!file.openReadOnly(path)) {
        return false;
    }
    uint8_t bytes[SaveContainer::kHeaderSize];
    uint32_t count = 0;
    const bool read = file.read(bytes, sizeof bytes, &count) && count == sizeof bytes;
    file.close();
    if (!read) {
        return false;
    }
    const SaveHeader header = SaveContainer::readHeader(bytes);
    return header.hasMagic() && header.version == SaveHeader::kCurrentVersion;
}

bool CSaveDataController::writeFile(const TvSerializer& serializer, const std::u16string& path) {
    std::vector<uint8_t> bytes;
    if (!SaveContainer::encode(m_header, serializer.getBuffer(), bytes)) {
        return false;
    }
    const std::u16string temporary = path + u".tmp";
    if (!Tavrin::IO::createFile(temporary)) {
        return false;
    }
    TvFileStreamIO file;
    bool written = file.open(temporary);
    if (written) {
        uint32_t count = 0;
        written = file.write(bytes.data(), static_cast<uint32_t>(bytes.size()), &count) &&
                  count == bytes.size() && file.flush();
        file.close();
    }
    if (!written || !replaceFile(temporary, path)) {
        Tavrin::IO::deleteFile(temporary);
        return false;
    }
    return true;
}

bool CSaveDataController::replaceFile(const std::u16string& temporary, const std::u16string& path) {
    return Tavrin::IO::renameFile(temporary, path);
}

bool CSaveDataController::readFile(TvSerializer& serializer, const std::u16string& path) {
    serializer.setMode(false);
    serializer.getBuffer().clear();

    TvFileStreamIO file;
    if (!file.openReadOnly(path)) {
        return false;
    }
    uint8_t headerBytes[SaveContainer::kHeaderSize];
    uint32_t count = 0;
    if (!file.read(headerBytes, sizeof headerBytes, &count) || count != sizeof headerBytes) {
        return false;
    }
    m_header = SaveContainer::readHeader(headerBytes);
    // The magic is not compared here: the older readers check their own files.
    if (m_header.version == 0 || m_header.version > SaveHeader::kCurrentVersion) {
        return false;
    }
    if (m_header.version != SaveHeader::kCurrentVersion) {
        file.close();
        return m_context.loadLegacyGameData(m_header.version, path);
    }

    const uint64_t size = file.getSize64();
    if (size < SaveContainer::kHeaderSize ||
        size - SaveContainer::kHeaderSize > SaveContainer::maxBodySize()) {
        return false;
    }
    const auto bodySize = static_cast<uint32_t>(size - SaveContainer::kHeaderSize);
    std::vector<uint8_t> body(bodySize);
    if (bodySize != 0 && (!file.read(body.data(), bodySize, &count) || count != bodySize)) {
        return false;
    }
    file.close();

    std::vector<uint8_t> payload;
    if (SaveContainer::decodeBody(body.data(), body.size(), payload) != SaveContainer::DecodeError::None) {
        return false;
    }
    serializer.getBuffer() = std::move(payload);
    serializer.setMode(false);
    return true;
}

bool CSaveDataController::saveGameData(int32_t slot) {
    TvSerializer serializer;
    createHeader();
    if (!m_context.serializeGameData(serializer)) {
        return false;
    }
    return writeFile(serializer, getGameDataFileName(slot));
}

bool CSaveDataController::loadGameData(int32_t slot) {
    TvSerializer serializer;
    if (!readFile(serializer, getGameDataFileName(slot))) {
        return false;
    }
    if (m_header.version != SaveHeader::kCurrentVersion) {
        // The older reader already ran inside readFile, and succeeded.
        return true;
    }
    if (!m_context.deserializeGameData(serializer)) {
        return false;
    }
    m_context.updateImitatorName();
    return true;
}

bool CSaveDataController::saveDungeonData(int32_t slot, Dungeon::CDungeon& dungeon) {
    const CLoaderSaveCheck check(dungeon);
    m_context.setGlobalFlag(kSuspendedFlag, true);
    m_context.setGlobalInteger(kSuspendTokenInteger, m_context.getRandomRange(1, kMaxSuspendToken));
    if (!saveGameData(slot)) {
        return false;
    }
    TvSerializer serializer;
    createHeader();
    if (!m_context.serializeDungeon(dungeon, serializer)) {
        return false;
    }
    return writeFile(serializer, getDungeonDataFileName(slot));
}

bool CSaveDataController::loadDungeonData(int32_t slot, Dungeon::CDungeon& dungeon) {
    const CLoaderSaveCheck check(dungeon);
    // Resuming runs on the loader thread: only a current-format game data may be read there,
    // never one of the older readers.
    if (!isValidFile(getDungeonDataFileName(slot)) || !isValidFile(getGameDataFileName(slot))) {
        return false;
    }
    if (!loadGameData(slot)) {
        return false;
    }
    TvSerializer serializer;
    if (!readFile(serializer, getDungeonDataFileName(slot))) {
        return false;
    }
    if (!m_context.deserializeDungeon(dungeon, serializer)) {
        return false;
    }
    m_context.setGlobalInteger(kSuspendTokenInteger, 0);
    return saveGameData(slot);
}

bool CSaveDataController::saveReplay(ISaveRecord& replay, const std::u16string& path) {
    TvSerializer serializer;
    createHeader();
    if (!replay.serialize(serializer)) {
        return false;
    }
    return writeFile(serializer, path);
}

bool CSaveDataController::loadReplay(ISaveRecord& replay, const std::u16string& path) {
    if (!isValidFile(path)) {
        return false;
    }
    TvSerializer serializer;
    if (!readFile(serializer, path)) {
        return false;
    }
    return replay.deserialize(serializer);
}

} // namespace Fenmoor
