/*
 * Keeps the list of draws that produced a target's pixels and compares it with the list held at
 * the last mark. A clear starts a list, draws extend it, and an overwrite ends recording until the
 * next clear. After a mark both histories share m_markedDraws, and m_draws is stale until a clear
 * or a draw refills it.
 */
#include "platform/graphics/DrawHistory.h"

namespace Tavrin::Platform {

void DrawHistory::clear(uint32_t argb) {
    // Before the first mark nothing is recorded, so targets that are never marked build no list.
    if (!m_tracked) {
        return;
    }
    m_draws.clear();
    m_drawsAreMarked = false;
    m_draws.push_back(RecordedDraw{RecordedDraw::Kind::Clear, argb, nullptr, 0, {}});
    m_recording = true;
}

void DrawHistory::draw(const RecordedDraw& draw) {
    if (!m_recording) {
        return;
    }
    // Must come before the size test and the append: m_draws holds an older list here, and the
    // marked one has to stay unchanged.
    if (m_drawsAreMarked) {
        m_draws = m_markedDraws;
        m_drawsAreMarked = false;
    }
    if (m_draws.size() >= kMaxDraws) {
        overwrite();
        return;
    }
    m_draws.push_back(draw);
}

void DrawHistory::overwrite() {
    m_recording = false;
    m_draws.clear();
    m_drawsAreMarked = false;
}

bool DrawHistory::isClearedTo(uint32_t argb) const {
    const std::vector<RecordedDraw>& list = draws();
    return m_recording && list.size() == 1 && list.front().kind == RecordedDraw::Kind::Clear &&
           list.front().argb == argb;
}

void DrawHistory::mark(uint64_t version) {
    m_tracked = true;
    m_marked = true;
    m_markedVersion = version;
    m_markedRecording = m_recording;
    if (!m_recording) {
        // Nothing is known about these pixels, so an older mark's draws must not remain as theirs.
        m_markedDraws.clear();
    } else if (!m_drawsAreMarked) {
        // The lists trade places; the old mark's list is left to be cleared (keeping its
        // capacity from frame to frame).
        m_markedDraws.swap(m_draws);
        m_drawsAreMarked = true;
    }
}

CanvasChange DrawHistory::changeSinceMark(uint64_t version) const {
    if (!m_marked) {
        return CanvasChange::Unknown;
    }
    if (version == m_markedVersion) {
        return CanvasChange::None;
    }
    if (!m_recording || !m_markedRecording) {
        return CanvasChange::Unknown;
    }
    // The flag is tested first because m_draws is meaningless while it is set.
    return m_drawsAreMarked || m_draws == m_markedDraws ? CanvasChange::None : CanvasChange::Drawn;
}

bool DrawHistory::markStartsWithClear(uint32_t argb) const {
    return m_marked && m_markedRecording && !m_markedDraws.empty() &&
           m_markedDraws.front().kind == RecordedDraw::Kind::Clear && m_markedDraws.front().argb == argb;
}

bool DrawHistory::reads(const CanvasTexture* source) const {
    for (const RecordedDraw& draw : draws()) {
        if (draw.source == source) {
            return true;
        }
    }
    return false;
}

} // namespace Tavrin::Platform
