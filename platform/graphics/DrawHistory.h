#pragma once

#include "platform/graphics/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavrin::Platform {

// One draw into a target as the canvas received it: a clear, a fill (its rectangle and
// blend in `copy.dst` and `copy.blend`) or a copy from `source` as it was at `sourceVersion`.
struct RecordedDraw {
    enum class Kind : uint8_t { Clear, Fill, Copy };
    Kind kind = Kind::Clear;
    uint32_t argb = 0;
    const CanvasTexture* source = nullptr;
    uint64_t sourceVersion = 0;
    CanvasCopy copy;

    bool operator==(const RecordedDraw&) const = default;
};

// What made a target's pixels, so that a frame drawn like the one before is known to be the
// same picture without reading and comparing its pixels. While recording, the pixels are
// exactly the result of the draws since the last full clear: two equal lists of draws from
// sources of the same versions give equal pixels. Recording starts with the first mark and
// stops (until the next full clear) when a draw list grows too long or the pixels are
// replaced by other means.
class DrawHistory {
public:
    // A longer frame is not worth remembering: it is compared by its pixels.
    static constexpr size_t kMaxDraws = 16384;

    // Every change of the pixels goes through one of these three.
    void clear(uint32_t argb);
    void draw(const RecordedDraw& draw);
    // The pixels were replaced by an upload: they no longer follow from draws.
    void overwrite();

    // The pixels are one colour from a clear, nothing drawn since (clearing again changes nothing).
    bool isClearedTo(uint32_t argb) const;

    // Remembers the current pixels' history as the mark.
    void mark(uint64_t version);
    // Compares the current history with the mark; `version` is the texture's current one.
    CanvasChange changeSinceMark(uint64_t version) const;

    // For drawing that is put off while a frame repeats the marked one:
    // - the marked pixels began with a full clear to `argb`;
    bool markStartsWithClear(uint32_t argb) const;
    // - the pixels are still the marked ones (`version` is the texture's current one);
    bool isMarkVersion(uint64_t version) const { return m_marked && version == m_markedVersion; }
    uint64_t markedVersion() const { return m_markedVersion; }
    // - one more draw keeps the draws since the last clear no longer than the mark's;
    bool hasRoomBesideMark() const {
        return m_recording && m_markedRecording && draws().size() < m_markedDraws.size();
    }
    // - the draws since the last clear are all of the mark's;
    bool matchesMark() const {
        return m_recording && m_markedRecording && (m_drawsAreMarked || m_draws == m_markedDraws);
    }
    // - whether a draw since the last clear read `source`.
    bool reads(const CanvasTexture* source) const;
    // The draws since the last full clear, that clear first; empty when not recording.
    const std::vector<RecordedDraw>& draws() const { return m_drawsAreMarked ? m_markedDraws : m_draws; }
    // The marked pixels' draws, the same way.
    const std::vector<RecordedDraw>& markedDraws() const { return m_markedDraws; }

private:
    bool m_tracked = false;
    bool m_recording = false;
    std::vector<RecordedDraw> m_draws;
    // The draws since the last clear are the marked ones, held in m_markedDraws: a mark takes
    // the list over instead of copying it (a frame's list, every frame), and m_draws is copied
    // back only if a draw follows without a clear.
    bool m_drawsAreMarked = false;

    bool m_marked = false;
    bool m_markedRecording = false;
    uint64_t m_markedVersion = 0;
    std::vector<RecordedDraw> m_markedDraws;
};

} // namespace Tavrin::Platform
