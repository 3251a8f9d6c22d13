/*
 * Does all its work inside initialize(): the log is parsed into entries, each replay entry becomes
 * a checked file name, the replay is loaded and condensed into a row, and the rows are written
 * together at the end. An entry that fails on the way is skipped, so the others still reach the
 * result. Afterwards update() only waits for the key and draw() queues the message.
 */
#include "game/scene/Summary.h"

#include "engine/io/FileStreamIO.h"
#include "engine/scene/SceneController.h"
#include "engine/system/DebugOutput.h"
#include "game/core/manager/GameManager.h"
#include "game/data/replay/ReplayFile.h"
#include "game/data/replay/ReplayInfo.h"
#include "game/scene/SceneID.h"
#include "game/scene/SourceLog.h"

#include <string>

namespace Fenmoor::Scene {

namespace {

using Tavrin::IO::StreamIO::TvFileStreamIO;
using Tavrin::Utility::debugPrint;

// The log's bytes; empty when there is no log.
std::string readSourceLog() {
    TvFileStreamIO file;
    if (!file.openReadOnly(CSummary::kSourceLogPath)) {
        return {};
    }
    std::vector<uint8_t> bytes;
    file.readBuffer(bytes, 0);
    file.close();
    return std::string(bytes.begin(), bytes.end());
}

bool writeResult(const std::vector<CSummaryRow>& rows) {
    TvFileStreamIO file;
    if (!file.createFile(CSummary::kResultPath) || !file.open(CSummary::kResultPath)) {
        return false;
    }
    bool written = true;
    for (const CSummaryRow& row : rows) {
        const std::string line = formatSummaryRow(row);
        // After a failed write the remaining rows are not attempted, but the loop still runs out
        // to the close below.
        written = written && file.write(line.data(), static_cast<uint32_t>(line.size()));
    }
    file.close();
    return written;
}

bool isLetterOrDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

CSummary::CSummary(std::shared_ptr<IDeveloperInput> input) : m_input(std::move(input)) {}

bool CSummary::initialize() {
    using Tavrin::InputSystem::InputDeviceType;
    // Without a keyboard the summary is still written; only the text and the wait for Return
    // depend on it.
    m_keyboard = m_input ? keysOf(m_input->createDevice(InputDeviceType::Keyboard, 0)) : nullptr;
    if (m_keyboard != nullptr) {
        onResetDevice();
    }
    summarize();
    // Set whether or not the file could be written; a failure shows on the debug output alone.
    m_done = true;
    return true;
}

std::u16string CSummary::replayFileName(const std::u16string& id) {
    if (id.empty()) {
        return {};
    }
    for (const char16_t c : id) {
        if (!isLetterOrDigit(c)) {
            return {};
        }
    }
    // The name comes without its folder, which summarize() puts in front when it opens the file;
    // the bare name goes into the row. "a1b" gives "upa1b.rpl", while "a/b" has already been
    // turned away above.
    return u"up" + id + u".rpl";
}

std::vector<CSummaryRow> CSummary::summarize() {
    std::vector<CSummaryRow> rows;
    // The entries hold copies of their texts, so the log's bytes need not outlive the parsing.
    for (const CSourceLogEntry& entry : parseSourceLog(readSourceLog())) {
        if (!entry.replay) {
            continue;
        }
        const std::u16string fileName = replayFileName(entry.id.str());
        if (fileName.empty()) {
            debugPrint(u"Summary: a replay name of letters and digits only is read, not \"%s\".\n",
                       entry.id.str());
            continue;
        }
        Replay::CReplayInfo replay;
        // A replay that cannot be read adds no row.
        if (Replay::readReplayFile(replay, std::u16string(kReplayFolder) + fileName)) {
            rows.push_back(makeSummaryRow(replay, entry, fileName));
        }
    }
    if (!writeResult(rows)) {
        debugPrint(u"Summary: %s could not be written.\n", std::u16string(kResultPath));
    }
    return rows;
}

bool CSummary::update() {
    if (m_keyboard == nullptr) {
        return true;
    }
    // The debug room calls this tool on a release of Return, and the tool's first update sees
    // that same release on the shared keyboard: only a release of a push seen here ends it, so
    // the message stays up until the user presses Return again.
    if (m_keyboard->isPush(KeyboardKeys::Return)) {
        m_returnPushed = true;
    } else if (m_returnPushed && m_keyboard->isRelease(KeyboardKeys::Return)) {
        getSceneController()->callAndReleaseScene(SceneSelector);
    }
    return true;
}

bool CSummary::draw() {
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        queue->addRenderQueue(kDrawPriority, [this] { m_text.drawLines(getTextLines()); });
    }
    return true;
}

std::vector<CDebugTextLine> CSummary::getTextLines() const {
    if (!m_done) {
        return {};
    }
    return {{100, 115, kDoneText, CDebugText::kWhite}};
}

void CSummary::onLostDevice() {
    m_text.release();
}

void CSummary::onResetDevice() {
    if (m_keyboard != nullptr) {
        m_text.create(kFontHeight);
    }
}

} // namespace Fenmoor::Scene
