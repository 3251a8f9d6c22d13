/*
 * Ties a replay recording or playback to the game's frame loop through callbacks. The first entry
 * into the title scene starts the run, and from then on each key pass may consume one replay
 * frame, which advances m_frameCount. Listed frames wait in m_pendingShots until the next drawing,
 * which writes them and also serves the hash file and the redraw check, naming frames by
 * m_frameCount - 1. A failed start and a finished playback close the window through m_closing, and
 * finish completes the output afterwards.
 */
#include "app/ReplayRun.h"

#include "engine/graphics/SoftwareRenderer.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/input/VirtualKey.h"
#include "engine/system/DebugOutput.h"
#include "game/core/manager/GameManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "platform/File.h"
#include "platform/graphics/Image.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <zlib.h>

namespace Fenmoor {

using Replay::CReplayController;

CReplayRun::CReplayRun(CGameManager& game, CCommandLine options, CLoaderWait wait)
    : m_game(game), m_options(std::move(options)), m_wait(std::move(wait)) {}

// Null both when the game has no replay control and when it has another type of one, so callers
// test the result.
CReplayController* CReplayRun::controller() const {
    return dynamic_cast<CReplayController*>(m_game.getReplayControl());
}

// Each probe holds its own shared pointer, so the dungeon outlives the wait even if the game drops
// it meanwhile. Without a dungeon the list is empty.
std::vector<CLoaderProbe> CReplayRun::getLoaders() const {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = m_game.getDungeon();
    if (!dungeon) {
        return {};
    }
    return {
        {u"dungeon loader", [dungeon] { return dungeon->isLoaderBusy(); }},
        {u"action loader",
         [dungeon] {
             // Fetched again on every probe, and a missing action manager counts as idle.
             const std::shared_ptr<Action::CActionManager>& actions = dungeon->getActionManager();
             return actions && actions->isLoaderBusy();
         }},
    };
}

void CReplayRun::waitForLoaders() {
    if (!m_started) {
        return;
    }
    Tavrin::Thread::TvThread& thread = m_game.getGameThread();
    // The second callable reports a game thread that has ended or been interrupted, not the state
    // of a loader.
    m_wait.wait(getLoaders(), [&thread] { return !thread.isValid() || thread.isInterrupted(); });
}

void CReplayRun::onSceneEntered(int32_t sceneID) {
    if (sceneID != kTitleScene || m_titleSeen) {
        return;
    }
    // Set before anything can fail, so a later title scene never retries a failed start or
    // restarts a run.
    m_titleSeen = true;
    const std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys = m_game.getVirtualKey();
    if (!keys) {
        end("the game has no keys");
        return;
    }
    start(*keys);
}

// Entered from the scene change, after this pass's keys were sampled and before the title's
// first update: the first frame is taken (or put in place) now, so that update sees it.
void CReplayRun::start(Tavrin::InputSystem::TvVirtualKey& gameKeys) {
    CReplayController* replay = controller();
    if (replay == nullptr) {
        end("the game has no replay controller");
        return;
    }
    if (m_options.recordReplay) {
        // A new recording: a fresh seed, which also seeds the game's random generator.
        replay->reset();
        replay->setMode(CReplayController::eModeRecording);
    } else {
        if (!replay->loadReplayFile(Tavrin::Platform::toProgramPath(*m_options.playReplay))) {
            end("the replay file cannot be read");
            return;
        }
        // onReplayKeys compares m_frameCount with this to tell when the file has been played to
        // its end.
        m_fileFrames = static_cast<uint32_t>(replay->getReplayInfo()->getFrames().size());
        replay->setFeedAfterStop(true);
        // Seeds the game's random generator with the file's seed.
        if (!replay->startPlayback()) {
            end("the replay file holds no frames");
            return;
        }
    }
    // Set ahead of the hash file and renderer checks: a recording that ends at one of them still
    // gets its reset in finish.
    m_started = true;
    if (m_options.frameHashes) {
        m_hashes.open(*m_options.frameHashes, std::ios::binary | std::ios::trunc);
        if (!m_hashes) {
            end("the frame hash file cannot be written");
            return;
        }
    }
    if (m_options.checkRedraw) {
        auto* renderer = dynamic_cast<Tavrin::Graphics::TvSoftwareRenderer*>(m_game.getRenderer());
        if (renderer == nullptr) {
            end("the renderer cannot check its frames against a full redraw");
            return;
        }
        renderer->setRedrawCheck(true);
        // The baseline for checkRedraw, which reports only what the counters gain from here on.
        m_redrawSeen = renderer->getRedrawCheck();
        m_checkingRedraw = true;
    }
    // This pass's step was taken from the clock before the title came; its update is the run's.
    m_game.setFrameStep(1.0f / static_cast<float>(CGameManager::kFramesPerSecond));
    Tavrin::Utility::debugPrint(u"Replay run started.\n");
    // This pass consumes replay frame 0 here, so m_frameCount is 1 afterwards and a shot listed
    // for frame 0 belongs to the next drawing.
    replay->updateReplay(gameKeys);
    onFrameConsumed();
}

void CReplayRun::onReplayKeys(Tavrin::InputSystem::TvVirtualKey&) {
    CReplayController* replay = m_started ? controller() : nullptr;
    if (replay == nullptr) {
        return;
    }
    if (m_options.recordReplay) {
        if (replay->getMode() == CReplayController::eModeRecording) {
            onFrameConsumed();
        }
        return;
    }
    if (m_frameCount < m_fileFrames) {
        // Played by the playback, or fed after its stop.
        if (replay->getFrameCounter() > m_frameCount) {
            onFrameConsumed();
        }
        return;
    }
    // Tested before the increment below, so the switch to normal pace happens in the first pass
    // after the file's last frame and not again in the following ones.
    if (m_passesAfterEnd == 0 && m_options.unpaced && !m_options.exitAfterReplay) {
        m_pacedAfterEnd = true;
        m_game.getFrameTimer().reset(); // a fresh schedule, not one behind by the whole playback
        Tavrin::Utility::debugPrint(u"Replay played; paced from here.\n");
    }
    // The pass that consumes the last frame returned earlier and is not counted. The 60th pass
    // after it closes the window, and m_closing keeps the later ones from asking again.
    if (++m_passesAfterEnd >= kPassesAfterReplay && m_options.exitAfterReplay && !m_closing) {
        m_closing = true;
        Tavrin::Utility::debugPrint(u"Replay run ended.\n");
        if (IGameWindow* window = m_game.getGameWindow()) {
            window->closeWindow();
        }
    }
}

void CReplayRun::onUpdated() {
    if (m_started && m_options.pauseAfterUpdate) {
        m_game.getGameThread().sleep(*m_options.pauseAfterUpdate);
    }
}

void CReplayRun::onFrameConsumed() {
    // The old count is the frame's zero-based number. The binary search needs m_options.shots in
    // ascending order.
    const uint32_t frame = m_frameCount++;
    if (std::binary_search(m_options.shots.begin(), m_options.shots.end(), frame)) {
        m_pendingShots.push_back(frame);
    }
}

void CReplayRun::onFrameDrawn(Tavrin::Graphics::ITavrinRenderer& renderer) {
    if (!m_pendingShots.empty()) {
        // If several listed frames were consumed since the last drawing, they all get this one
        // picture. A failed read passes null, which writeShots reports for each of them.
        writeShots(renderer.getPresentedFrame(m_picture) ? &m_picture : nullptr);
    }
    // The frames drawn while the window closes depend on the window thread's pace.
    if (m_hashes.is_open() && !m_closing) {
        writeHash(renderer);
    }
    if (m_checkingRedraw) {
        checkRedraw(renderer);
    }
}

// The frame drawn after the last replay frame consumed, as "<frame> <CRC-32 of its pixels>".
// A frame the renderer found like the one before is not read again: it has the same hash.
void CReplayRun::writeHash(Tavrin::Graphics::ITavrinRenderer& renderer) {
    const auto* software = dynamic_cast<const Tavrin::Graphics::TvSoftwareRenderer*>(&renderer);
    const std::optional<uint64_t> frame =
        software != nullptr ? std::optional<uint64_t>(software->getNewFrameCount()) : std::nullopt;
    // A renderer of another type gives no count, so its frame is read and hashed every time.
    if (!frame || frame != m_hashedFrame) {
        // Stays 0 when no frame can be read; the line is written regardless.
        m_lastHash = 0;
        if (renderer.getPresentedFrame(m_picture)) {
            const auto* bytes = reinterpret_cast<const Bytef*>(m_picture.argb.data());
            m_lastHash =
                static_cast<uint32_t>(crc32_z(crc32_z(0, nullptr, 0), bytes, m_picture.argb.size() * 4));
        }
        m_hashedFrame = frame;
    }
    // The longest line is 10 digits, a space, 8 hex digits and a newline, 20 characters plus the
    // terminator. Frame 0 with hash 0x1a gives "0 0000001a".
    char line[32];
    std::snprintf(line, sizeof line, "%" PRIu32 " %08" PRIx32 "\n", m_frameCount - 1, m_lastHash);
    m_hashes << line;
}

void CReplayRun::writeShots(const Tavrin::Platform::Frame* picture) {
    if (m_pendingShots.empty()) {
        return;
    }
    // Shots may be pending only if a shot directory was given, since the option is read unchecked.
    const std::filesystem::path directory(*m_options.shotDir);
    std::error_code ignored;
    // A failure here is not reported by itself; it shows when the pictures cannot be saved.
    std::filesystem::create_directories(directory, ignored);
    for (uint32_t frame : m_pendingShots) {
        const std::string path = (directory / ("frame_" + std::to_string(frame) + ".png")).string();
        std::string error = "nothing was presented";
        // The null test comes first, so the text set above is what gets printed when there is no
        // picture.
        if (picture == nullptr || !Tavrin::Platform::saveImagePng(path, *picture, &error)) {
            std::fprintf(stderr, "fenmoor: the shot %s could not be written (%s)\n", path.c_str(),
                         error.c_str());
        }
    }
    // Cleared after failures too: a shot is tried once, and isFrameWanted turns false again.
    m_pendingShots.clear();
}

void CReplayRun::checkRedraw(Tavrin::Graphics::ITavrinRenderer& renderer) {
    auto* software = dynamic_cast<Tavrin::Graphics::TvSoftwareRenderer*>(&renderer);
    if (software == nullptr) {
        return;
    }
    const Tavrin::Platform::RedrawCheck seen = software->getRedrawCheck();
    // The counters are running totals, so the differences belong to this drawing. Going from 2
    // frames and 50 pixels to 3 and 62 reports 12 pixels.
    if (seen.differingFrames != m_redrawSeen.differingFrames) {
        std::fprintf(stderr,
                     "fenmoor: the frame drawn after replay frame %" PRIu32
                     " differs from a full redraw of its draws in %" PRIu64 " pixels\n",
                     m_frameCount - 1, seen.differingPixels - m_redrawSeen.differingPixels);
    }
    m_redrawSeen = seen;
}

void CReplayRun::end(const char* reason) {
    std::fprintf(stderr, "fenmoor: the replay run stopped: %s\n", reason);
    // The reason is printed on every call, but the close is requested only once. Setting m_closing
    // also stops the hash lines.
    if (!m_closing) {
        m_closing = true;
        if (IGameWindow* window = m_game.getGameWindow()) {
            window->closeWindow();
        }
    }
}

void CReplayRun::finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_hashes.is_open()) {
        // Closing flushes the stream, and its error state persists, so this one test also catches
        // writes that failed during the run.
        m_hashes.close();
        if (!m_hashes) {
            std::fprintf(stderr, "fenmoor: the frame hash file %s could not be written\n",
                         m_options.frameHashes->c_str());
        }
    }
    if (m_checkingRedraw) {
        std::fprintf(stderr,
                     "Full-redraw check: %" PRIu64 " frames drawn again in part, %" PRIu64
                     " of them unlike a "
                     "full redraw.\n",
                     m_redrawSeen.checkedFrames, m_redrawSeen.differingFrames);
    }
    // Reached through m_game, so the game manager must still exist when finish is called.
    CReplayController* replay = controller();
    if (m_options.recordReplay && m_started && replay != nullptr) {
        // The frames since the last chunk join the chunks, which become one replay file.
        replay->reset();
    }
}

} // namespace Fenmoor
