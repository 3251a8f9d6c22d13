#include "platform/LargeBlocks.h"
#include "platform/graphics/Blitters.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasGeometry.h"
#include "platform/graphics/DrawHistory.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/RedrawChecker.h"
#include "platform/graphics/RedrawPlan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Tavrin::Platform {

class CanvasTexture {
public:
    PixelBlock pixels;
    int width = 0;
    int height = 0;
    CanvasTextureKind kind = CanvasTextureKind::Streaming;
    // Every texel's alpha is 255 (known from the last upload; targets never claim it).
    bool opaque = false;
    // Changes with every change of the pixels; never the same for two textures of a canvas.
    uint64_t version = 0;
    // Targets only: the draws that made the pixels.
    DrawHistory history;
    // A marked target whose frame began like the marked one: its pixels are still the marked
    // picture, and the draws in its history wait until its pixels are wanted. A frame like the
    // one before is never drawn; one that differs in a few draws is drawn again only where
    // those draws fall.
    bool showsMark = false;
    // Targets only, from the last mark on: the parts outside which the pixels are still the
    // marked ones (changedSinceMark), known unless replaced by an upload since.
    std::vector<PixelRect> changedSinceMark;
    bool changesKnown = false;

    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }

    // The box of the texels that are not fully transparent within a source region drawn
    // before, relative to the region (empty when every texel is transparent), as of `version`.
    struct RegionBounds {
        int x = 0, y = 0, w = 0, h = 0;
        uint64_t version = 0;
        PixelRect texels;
        // Each row's texels from the first to the last that is not fully transparent, relative
        // to the region (first == end for an empty row).
        struct Span {
            int first = 0, end = 0;
        };
        std::vector<Span> rows;
    };
    std::vector<RegionBounds> regionBounds;
    size_t nextRegionBounds = 0; // the entry a new region takes once the list is full
};

int canvasTextureWidth(const CanvasTexture* texture) {
    return texture ? texture->width : 0;
}

int canvasTextureHeight(const CanvasTexture* texture) {
    return texture ? texture->height : 0;
}

namespace {

// Above this a stretch samples its texels by exact ratios, which 16.16 steps cannot give.
constexpr int64_t kMaxSteppedPixels = int64_t{4096} * 4096;
// Source regions at least this large (64 x 64 texels) are trimmed to their visible texels;
// smaller ones (a font's glyphs) cost more to look over than they save.
constexpr int64_t kTrimmedRegionTexels = int64_t{64} * 64;
// The regions of one texture whose trimmed boxes are remembered.
constexpr size_t kRegionBoundsKept = 32;
// The parts of a target changed since its mark that are kept apart; more become their box.
constexpr size_t kChangedAreasKept = 16;

std::atomic<uint64_t> g_deviceResets{0};

// Whether `count` picked texels read each texel for two pixels in turn (a picture drawn at
// twice its width): the first two columns may share a texel or, cut by the target's edge,
// start on the second pixel of one (`startsOnSecond`).
bool columnsDoubleTexels(const int32_t* columns, int count, bool& startsOnSecond) {
    if (count < 2) {
        return false;
    }
    startsOnSecond = columns[1] != columns[0];
    const int phase = startsOnSecond ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        if (columns[i] != columns[0] + ((i + phase) >> 1)) {
            return false;
        }
    }
    return true;
}

// Writes each texel twice, the first once when `startsOnSecond`: `count` pixels.
void doubleTexels(uint32_t* out, const uint32_t* texels, int count, bool startsOnSecond) {
    if (startsOnSecond) {
        *out++ = *texels++;
        --count;
    }
    const int pairs = count / 2;
    for (int k = 0; k < pairs; ++k) {
        out[2 * k] = texels[k];
        out[2 * k + 1] = texels[k];
    }
    if (count % 2 != 0) {
        out[count - 1] = texels[pairs];
    }
}

// Every picture is plain memory, and every draw goes through the blitter table's row loops
// straight into the target: nothing is staged in a temporary picture.
class SoftwareCanvas final : public Canvas {
public:
    explicit SoftwareCanvas(const BlitterTable& blitters) : m_blitters(blitters) {}

    CanvasTexture* createTexture(int width, int height, CanvasTextureKind kind) override {
        CanvasTexture* texture = makeTexture(width, height, kind);
        if (texture) {
            std::fill(texture->pixels.begin(), texture->pixels.end(), 0u);
        }
        return texture;
    }

    CanvasTexture* createTextureFromImage(DecodedImage& image) override {
        const int width = image.width(), height = image.height();
        CanvasTexture* texture = nullptr;
        // The decoder's own memory when it can give it; otherwise a conversion into new memory.
        PixelBlock decoded = image.takePixels();
        if (!decoded.empty() && decoded.size() == static_cast<size_t>(width) * static_cast<size_t>(height)) {
            texture = adoptPixels(std::move(decoded), width, height, CanvasTextureKind::Streaming);
        } else {
            texture = makeTexture(width, height, CanvasTextureKind::Streaming);
            if (texture && !image.convertTo(texture->pixels.data(), width * 4)) {
                delete texture;
                return nullptr;
            }
        }
        if (!texture) {
            return nullptr;
        }
        uint32_t allAlpha = 0xFF000000u;
        for (const uint32_t pixel : texture->pixels) {
            allAlpha &= pixel;
        }
        texture->opaque = allAlpha == 0xFF000000u;
        return texture;
    }

    void destroyTexture(CanvasTexture* texture) override {
        if (texture == m_target) {
            m_target = nullptr;
        }
        if (texture) {
            if (texture->showsMark) {
                std::erase(m_showingMark, texture);
            } else {
                resolveReadersOf(*texture);
            }
        }
        delete texture;
    }

    bool upload(CanvasTexture* texture, const void* pixels, int pitch, bool opaque) override {
        if (!texture || !pixels || pitch < texture->width * 4) {
            return false;
        }
        if (texture->showsMark) {
            stopShowingMark(*texture); // every pixel is replaced
        }
        touch(*texture);
        texture->history.overwrite();
        texture->changesKnown = false;
        const auto* source = static_cast<const uint8_t*>(pixels);
        const size_t rowBytes = static_cast<size_t>(texture->width) * 4;
        uint32_t allAlpha = 0xFF000000u;
        for (int y = 0; y < texture->height; ++y) {
            uint32_t* row = texture->row(y);
            const uint8_t* from = source + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            if (opaque) {
                // One pass: the alpha is set as the row is copied (a movie's picture, every frame).
                for (int x = 0; x < texture->width; ++x) {
                    uint32_t pixel;
                    std::memcpy(&pixel, from + static_cast<size_t>(x) * 4, 4);
                    row[x] = pixel | 0xFF000000u;
                }
            } else {
                std::memcpy(row, from, rowBytes);
                for (int x = 0; x < texture->width; ++x) {
                    allAlpha &= row[x];
                }
            }
        }
        texture->opaque =
            texture->kind == CanvasTextureKind::Streaming && (opaque || allAlpha == 0xFF000000u);
        return true;
    }

    bool readPixels(CanvasTexture* texture, std::vector<uint32_t>& argb) override {
        if (!texture) {
            return false;
        }
        argb.resize(texture->pixels.size());
        return readPixelsInto(texture, argb.data());
    }

    bool readPixelsInto(CanvasTexture* texture, uint32_t* argb) override {
        if (!texture || !argb) {
            return false;
        }
        resolve(*texture);
        if (texture->kind != CanvasTextureKind::Screen) {
            std::copy(texture->pixels.begin(), texture->pixels.end(), argb);
            return true;
        }
        // One pass: a screen's alpha is made opaque as it is copied.
        const uint32_t* source = texture->pixels.data();
        for (size_t i = 0, n = texture->pixels.size(); i < n; ++i) {
            argb[i] = source[i] | 0xFF000000u;
        }
        return true;
    }

    bool readAreasInto(CanvasTexture* texture, uint32_t* argb, const std::vector<PixelRect>& areas) override {
        if (!texture || !argb) {
            return false;
        }
        resolve(*texture);
        const bool screen = texture->kind == CanvasTextureKind::Screen;
        for (const PixelRect& wanted : areas) {
            const PixelRect area = clipRect(wanted, texture->width, texture->height);
            for (int y = area.y; y < area.y + area.h; ++y) {
                const uint32_t* source = texture->row(y) + area.x;
                uint32_t* out = argb + static_cast<size_t>(y) * static_cast<size_t>(texture->width) +
                                static_cast<size_t>(area.x);
                if (screen) {
                    for (int x = 0; x < area.w; ++x) {
                        out[x] = source[x] | 0xFF000000u;
                    }
                } else {
                    std::copy_n(source, area.w, out);
                }
            }
        }
        return true;
    }

    bool setTarget(CanvasTexture* target) override {
        if (target && target->kind == CanvasTextureKind::Streaming) {
            return false;
        }
        m_target = target;
        return true;
    }

    void clear(uint32_t argb) override {
        if (!m_target || m_target->history.isClearedTo(argb)) {
            return; // an idle screen cleared again costs nothing
        }
        CanvasTexture& target = *m_target;
        // A frame that starts like the marked one is drawn only once it turns out different.
        const bool holdsMark = target.showsMark || target.history.isMarkVersion(target.version);
        if (holdsMark && target.history.markStartsWithClear(argb)) {
            touch(target);
            target.history.clear(argb);
            if (!target.showsMark) {
                target.showsMark = true;
                m_showingMark.push_back(&target);
            }
            return;
        }
        if (target.showsMark) {
            stopShowingMark(target);
        }
        touch(target); // before the pixels change: a draw put off may read them
        std::fill(target.pixels.begin(), target.pixels.end(), argb);
        target.history.clear(argb);
        noteChange(target, PixelRect{0, 0, target.width, target.height});
    }

    void fill(const CanvasRect& rect, uint32_t argb, CanvasBlend blend) override {
        if (!m_target || rect.w <= 0 || rect.h <= 0) {
            return;
        }
        const PixelRect area = clipRect(snapRect(rect), m_target->width, m_target->height);
        if (area.empty()) {
            return;
        }
        RecordedDraw record{RecordedDraw::Kind::Fill, argb, nullptr, 0, {}};
        record.copy.dst = rect;
        record.copy.blend = blend;
        if (putOff(record)) {
            return;
        }
        recordDraw(record);
        rasterFill(area, argb, blend);
    }

    void rasterFill(const PixelRect& area, uint32_t argb, CanvasBlend blend) {
        if (blend == CanvasBlend::None) {
            for (int y = area.y; y < area.y + area.h; ++y) {
                std::fill_n(m_target->row(y) + area.x, area.w, argb);
            }
            return;
        }
        if (blend == CanvasBlend::Blend) {
            for (int y = area.y; y < area.y + area.h; ++y) {
                m_blitters.blendColourRow(m_target->row(y) + area.x, area.w, argb);
            }
            return;
        }
        // The colour is drawn like a texel, a run of it at a time.
        constexpr int kRun = 256;
        uint32_t run[kRun];
        std::fill_n(run, kRun, argb);
        const auto blendRow = m_blitters.blendRow[static_cast<int>(blend)];
        for (int y = area.y; y < area.y + area.h; ++y) {
            uint32_t* row = m_target->row(y) + area.x;
            for (int done = 0; done < area.w; done += kRun) {
                blendRow(row + done, run, std::min(kRun, area.w - done), BlitModulation{});
            }
        }
    }

    bool copy(CanvasTexture* texture, const CanvasCopy& c) override {
        if (!m_target || !texture || texture == m_target) {
            return false;
        }
        if (c.srcW <= 0 || c.srcH <= 0 || c.srcX < 0 || c.srcY < 0 || c.srcX > texture->width - c.srcW ||
            c.srcY > texture->height - c.srcH) {
            return false;
        }
        resolve(*texture);
        const RecordedDraw record{RecordedDraw::Kind::Copy, 0, texture, texture->version, c};
        if (putOff(record)) {
            return c.angleDegrees == 0.0 || rotationFits(c);
        }
        recordDraw(record);
        return rasterCopy(*texture, c);
    }

    bool rasterCopy(CanvasTexture& source, const CanvasCopy& c) {
        CanvasTexture* texture = &source;
        const BlitModulation mod{c.modR, c.modG, c.modB, c.modA};
        CanvasBlend blend = c.blend;
        // An opaque picture at full alpha replaces what it covers: blending it is a copy.
        if (texture->opaque && blend == CanvasBlend::Blend && mod.a == 255) {
            blend = CanvasBlend::None;
        }
        if (c.angleDegrees == 0.0) {
            copyUpright(*texture, c, mod, blend);
            return true;
        }
        return copyRotated(*texture, c, mod, blend);
    }

    void flush() override {}

    void markContent(CanvasTexture* texture) override {
        if (texture) {
            resolve(*texture);
            texture->history.mark(texture->version);
            texture->changedSinceMark.clear();
            texture->changesKnown = true;
        }
    }

    CanvasChange changeSinceMark(const CanvasTexture* texture) const override {
        return texture ? texture->history.changeSinceMark(texture->version) : CanvasChange::Unknown;
    }

    bool changedAreasSinceMark(CanvasTexture* texture, std::vector<PixelRect>& areas) override {
        areas.clear();
        if (!texture) {
            return false;
        }
        resolve(*texture);
        if (!texture->changesKnown) {
            return false;
        }
        areas = texture->changedSinceMark;
        return true;
    }

    void setRedrawCheck(bool on) override {
        m_redrawCheck.setOn(on);
        if (!on) {
            m_redrawPicture.reset();
        }
    }

    RedrawCheck redrawCheck() const override { return m_redrawCheck.counts(); }

private:
    // A texture of uninitialised pixels, or null.
    CanvasTexture* makeTexture(int width, int height, CanvasTextureKind kind) {
        if (!isUsableImageSize(width, height)) {
            return nullptr;
        }
        return adoptPixels(allocatePixelBlock(static_cast<size_t>(width) * static_cast<size_t>(height)),
                           width, height, kind);
    }

    // A texture keeping `pixels` (width x height of them), or null.
    CanvasTexture* adoptPixels(PixelBlock pixels, int width, int height, CanvasTextureKind kind) {
        if (!isUsableImageSize(width, height) || pixels.empty()) {
            return nullptr;
        }
        auto* texture = new (std::nothrow) CanvasTexture;
        if (!texture) {
            return nullptr;
        }
        texture->pixels = std::move(pixels);
        texture->width = width;
        texture->height = height;
        texture->kind = kind;
        touch(*texture);
        return texture;
    }

    // Every change of a texture's pixels: a new version. A target that still shows its marked
    // picture and has put off a draw from this texture does that drawing first, while the
    // texture's pixels are the ones it read.
    void touch(CanvasTexture& texture) {
        texture.version = ++m_versions;
        if (!texture.showsMark) {
            resolveReadersOf(texture);
        }
    }

    void resolveReadersOf(const CanvasTexture& texture) {
        for (size_t i = 0; i < m_showingMark.size();) {
            CanvasTexture* target = m_showingMark[i];
            if (target->history.reads(&texture)) {
                resolve(*target); // leaves the list
            } else {
                ++i;
            }
        }
    }

    // Every draw into the target changes its pixels: a new version, and the draw is remembered.
    void recordDraw(const RecordedDraw& draw) {
        touch(*m_target);
        m_target->history.draw(draw);
        if (m_target->changesKnown && !changedWhole(*m_target)) { // drawnArea is not free
            noteChange(*m_target, RedrawPlan::drawnArea(draw, m_target->width, m_target->height));
        }
    }

    static bool changedWhole(const CanvasTexture& texture) {
        return texture.changedSinceMark.size() == 1 &&
               texture.changedSinceMark.front() == PixelRect{0, 0, texture.width, texture.height};
    }

    // Pixels of a marked target changed inside `area`. It never throws: the draw that changed
    // them is done, and a note that finds no memory leaves the changes unknown instead.
    static void noteChange(CanvasTexture& texture, const PixelRect& area) noexcept {
        if (!texture.changesKnown || area.empty() || changedWhole(texture)) {
            return;
        }
        std::vector<PixelRect>& changed = texture.changedSinceMark;
        try {
            if (area == PixelRect{0, 0, texture.width, texture.height}) {
                changed.assign(1, area);
            } else if (changed.size() < kChangedAreasKept) {
                changed.push_back(area);
            } else {
                PixelRect box = area;
                for (const PixelRect& part : changed) {
                    box = unite(box, part);
                }
                changed.assign(1, box);
            }
        } catch (const std::bad_alloc&) {
            texture.changesKnown = false;
        }
    }

    // While the target shows its marked picture, a draw is only remembered (true), as long as
    // the frame has no more draws than the marked one. A longer frame first makes the pixels
    // what the draws so far give.
    bool putOff(const RecordedDraw& draw) {
        CanvasTexture& target = *m_target;
        if (!target.showsMark) {
            return false;
        }
        if (target.history.hasRoomBesideMark()) {
            touch(target);
            target.history.draw(draw);
            return true;
        }
        resolve(target);
        return false;
    }

    // Makes a target's pixels what its history says: the same as the marked picture when the
    // frame repeated all of the marked one, or else its draws done now.
    void resolve(CanvasTexture& texture) {
        if (!texture.showsMark) {
            return;
        }
        if (texture.history.matchesMark()) {
            // The pixels are the marked ones, and so is their version: the next frame may
            // repeat them again without drawing.
            texture.version = texture.history.markedVersion();
            stopShowingMark(texture);
            return;
        }
        drawPutOff(texture);
    }

    void stopShowingMark(CanvasTexture& texture) {
        texture.showsMark = false;
        std::erase(m_showingMark, &texture);
    }

    // The clear and the draws put off since, into the texture's pixels, which still show the
    // marked picture: only where the two frames' draws differ. The plan is made first: one that
    // finds no memory leaves the draws waiting.
    void drawPutOff(CanvasTexture& texture) {
        const std::vector<RecordedDraw>& draws = texture.history.draws();
        if (!draws.empty()) {
            m_plan.plan(draws, texture.history.markedDraws(), texture.width, texture.height);
        }
        stopShowingMark(texture);
        if (draws.empty() || m_plan.areas().empty()) {
            return;
        }
        const std::vector<PixelRect>& areas = m_plan.areas();
        for (const PixelRect& area : areas) {
            noteChange(texture, area);
        }
        CanvasTexture* const previous = m_target;
        m_target = &texture;
        m_clipped = areas.size() != 1 || areas.front() != PixelRect{0, 0, texture.width, texture.height};
        bool clearLeftOut = false;
        for (const PixelRect& area : areas) {
            m_clip = area;
            if (draws.size() < 2 || !replacesArea(draws[1], area)) {
                rasterFill(area, draws.front().argb, CanvasBlend::None);
            } else {
                clearLeftOut = true;
            }
            if (!m_plan.passesOverBoxDraws()) {
                for (size_t i = 1; i < draws.size(); ++i) {
                    drawRecorded(draws[i]);
                }
                continue;
            }
            const std::vector<size_t>& boxDraws = m_plan.boxDraws();
            const DrawEdges& edges = m_plan.boxDrawEdges();
            for (size_t k = 0; k < boxDraws.size(); ++k) {
                if (edges.meets(k, area)) {
                    drawRecorded(draws[boxDraws[k]]);
                }
            }
        }
        m_clipped = false;
        m_target = previous;
        if (m_redrawCheck.wants(areas, texture.width, texture.height, clearLeftOut) &&
            drawWhole(texture, draws)) {
            m_redrawCheck.count(texture.pixels.data(), m_redrawPicture->pixels.data(), texture.pixels.size(),
                                texture.kind == CanvasTextureKind::Screen);
        }
    }

    // One recorded draw again, into the current target (and part, while one is drawn again).
    void drawRecorded(const RecordedDraw& draw) {
        if (draw.kind == RecordedDraw::Kind::Fill) {
            rasterFill(visibleArea(snapRect(draw.copy.dst)), draw.argb, draw.copy.blend);
        } else if (draw.kind == RecordedDraw::Kind::Copy) {
            // A source changes only after the draws that read it are done.
            rasterCopy(*const_cast<CanvasTexture*>(draw.source), draw.copy);
        }
    }

    // Draws the whole list into the check's picture, with no shortcut; false without memory
    // for the picture.
    bool drawWhole(const CanvasTexture& texture, const std::vector<RecordedDraw>& draws) {
        if (!m_redrawPicture || m_redrawPicture->width != texture.width ||
            m_redrawPicture->height != texture.height) {
            m_redrawPicture.reset(makeTexture(texture.width, texture.height, texture.kind));
            if (!m_redrawPicture) {
                return false;
            }
        }
        CanvasTexture& whole = *m_redrawPicture;
        whole.kind = texture.kind;
        CanvasTexture* const previous = m_target;
        m_target = &whole;
        std::fill(whole.pixels.begin(), whole.pixels.end(), draws.front().argb);
        for (size_t i = 1; i < draws.size(); ++i) {
            drawRecorded(draws[i]);
        }
        m_target = previous;
        return true;
    }

    // Whether a draw sets every pixel of `area` without reading what lies under it: an upright,
    // unstretched copy over all of it that replaces its pixels, or blends an opaque picture at
    // full alpha (a movie's picture under the title). The clear before such a draw is left out.
    static bool replacesArea(const RecordedDraw& draw, const PixelRect& area) {
        if (draw.kind != RecordedDraw::Kind::Copy || draw.copy.angleDegrees != 0.0) {
            return false;
        }
        const CanvasCopy& c = draw.copy;
        const bool replaces = c.blend == CanvasBlend::None ||
                              (c.blend == CanvasBlend::Blend && c.modA == 255 && draw.source->opaque);
        const PixelRect dst = snapRect(c.dst);
        return replaces && dst.w == c.srcW && dst.h == c.srcH && dst.x <= area.x && dst.y <= area.y &&
               dst.x + dst.w >= area.x + area.w && dst.y + dst.h >= area.y + area.h;
    }

    // A rectangle of the target cut to the target and, while a part of a frame is drawn
    // again, to that part.
    PixelRect visibleArea(const PixelRect& rect) const {
        const PixelRect inTarget = clipRect(rect, m_target->width, m_target->height);
        if (!m_clipped || inTarget.empty()) {
            return inTarget;
        }
        const int x0 = std::max(inTarget.x, m_clip.x), y0 = std::max(inTarget.y, m_clip.y);
        const int x1 = std::min(inTarget.x + inTarget.w, m_clip.x + m_clip.w);
        const int y1 = std::min(inTarget.y + inTarget.h, m_clip.y + m_clip.h);
        if (x1 <= x0 || y1 <= y0) {
            return PixelRect{};
        }
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
    }

    void copyUpright(CanvasTexture& texture, const CanvasCopy& c, const BlitModulation& mod,
                     CanvasBlend blend) {
        const PixelRect dst = snapRect(c.dst);
        if (dst.empty()) {
            return; // covers no pixel centre
        }
        const PixelRect visible = visibleArea(dst);
        if (visible.empty()) {
            return;
        }
        const bool stretched = dst.w != c.srcW || dst.h != c.srcH;
        const bool huge = static_cast<int64_t>(dst.w) * dst.h > kMaxSteppedPixels;
        if (stretched && c.linearFilter && !huge) {
            copyLinear(texture, c, dst, visible, mod, blend);
            return;
        }
        // Texels are picked at pixel centres in 16.16 steps; stretches too large for those steps
        // take exact ratios.
        const StretchSampling sampling = huge ? StretchSampling::Exact : StretchSampling::Centre;
        const auto blendRow = m_blitters.blendRow[static_cast<int>(blend)];
        m_rows.resize(static_cast<size_t>(visible.h));
        nearestTexels(c.srcH, dst.h, sampling, c.flipVertical, visible.y - dst.y, visible.h, m_rows.data());
        const bool direct = !stretched && !c.flipHorizontal;
        if (!direct) {
            m_columns.resize(static_cast<size_t>(visible.w));
            nearestTexels(c.srcW, dst.w, sampling, c.flipHorizontal, visible.x - dst.x, visible.w,
                          m_columns.data());
            m_line.resize(static_cast<size_t>(visible.w));
        }
        // The pixels whose texels are all fully transparent are left out where drawing them
        // would leave the target as it is (an alpha blend or an addition of nothing): a sprite
        // sheet's frame is mostly empty round its figure. Texels go with the pixels in order
        // (backwards when mirrored), so the pixels that keep theirs are one run each way.
        int firstRow = 0, endRow = visible.h, firstColumn = 0, endColumn = visible.w;
        // Unstretched, each row is cut further to its own drawn texels (a title sheet's emblem
        // and panel leave most of each row's box empty).
        const std::vector<CanvasTexture::RegionBounds::Span>* rowSpans = nullptr;
        if ((blend == CanvasBlend::Blend || blend == CanvasBlend::Add) && !texture.opaque &&
            static_cast<int64_t>(c.srcW) * c.srcH >= kTrimmedRegionTexels) {
            const CanvasTexture::RegionBounds& bounds = drawnTexels(texture, c);
            const PixelRect texels = bounds.texels;
            if (direct) {
                rowSpans = &bounds.rows;
            }
            const auto rowKept = [&](int i) {
                const int32_t t = m_rows[static_cast<size_t>(i)];
                return t >= texels.y && t < texels.y + texels.h;
            };
            const auto columnKept = [&](int i) {
                const int32_t t = direct ? visible.x - dst.x + i : m_columns[static_cast<size_t>(i)];
                return t >= texels.x && t < texels.x + texels.w;
            };
            while (firstRow < endRow && !rowKept(firstRow)) {
                ++firstRow;
            }
            while (endRow > firstRow && !rowKept(endRow - 1)) {
                --endRow;
            }
            while (firstColumn < endColumn && !columnKept(firstColumn)) {
                ++firstColumn;
            }
            while (endColumn > firstColumn && !columnKept(endColumn - 1)) {
                --endColumn;
            }
            if (firstRow == endRow || firstColumn == endColumn) {
                return;
            }
        }
        const int columns = endColumn - firstColumn;
        if (direct && !rowSpans) {
            // Unstretched, the rows follow the source's rows one by one (up or down): one call
            // draws them all.
            const int rowCount = endRow - firstRow;
            const int32_t top = m_rows[static_cast<size_t>(firstRow)];
            const int32_t step = rowCount > 1 ? m_rows[static_cast<size_t>(firstRow) + 1] - top : 1;
            if ((step == 1 || step == -1) &&
                m_rows[static_cast<size_t>(endRow - 1)] == top + step * (rowCount - 1)) {
                m_blitters.blendRect[static_cast<int>(blend)](
                    m_target->row(visible.y + firstRow) + visible.x + firstColumn, m_target->width,
                    texture.row(c.srcY + top) + c.srcX + (visible.x - dst.x) + firstColumn,
                    step * static_cast<ptrdiff_t>(texture.width), columns, rowCount, mod);
                return;
            }
        }
        // A stretch reads each source row for several target rows in a run: its texels are
        // gathered once, and a row that replaces what it covers is the row above again. At
        // exactly twice the width a row's texels are doubled, which needs no gather.
        bool startsOnSecond = false;
        const bool doubled =
            !direct && columnsDoubleTexels(m_columns.data() + firstColumn, columns, startsOnSecond);
        const auto gather = [&](uint32_t* out, const uint32_t* source) {
            if (doubled) {
                doubleTexels(out, source + m_columns[static_cast<size_t>(firstColumn)], columns,
                             startsOnSecond);
            } else {
                m_blitters.gatherRow(out, source, m_columns.data() + firstColumn, columns);
            }
        };
        int32_t gathered = -1;
        for (int i = firstRow; i < endRow; ++i) {
            const int32_t sourceRow = m_rows[static_cast<size_t>(i)];
            const uint32_t* source = texture.row(c.srcY + sourceRow) + c.srcX;
            uint32_t* target = m_target->row(visible.y + i) + visible.x + firstColumn;
            if (direct) {
                const int offset = visible.x - dst.x; // the texel of the row's first visible pixel
                int from = firstColumn, to = endColumn;
                if (rowSpans) {
                    const CanvasTexture::RegionBounds::Span span =
                        (*rowSpans)[static_cast<size_t>(sourceRow)];
                    from = std::max(from, span.first - offset);
                    to = std::min(to, span.end - offset);
                    if (from >= to) {
                        continue;
                    }
                }
                blendRow(m_target->row(visible.y + i) + visible.x + from, source + offset + from, to - from,
                         mod);
                continue;
            }
            if (sourceRow == gathered && blend == CanvasBlend::None) {
                std::memcpy(target, m_target->row(visible.y + i - 1) + visible.x + firstColumn,
                            static_cast<size_t>(columns) * 4);
                continue;
            }
            if (blend == CanvasBlend::None && mod.identity()) {
                // The texels replace what they cover: gathered straight into the target.
                gather(target, source);
                gathered = sourceRow;
                continue;
            }
            if (sourceRow != gathered) {
                gather(m_line.data(), source);
                gathered = sourceRow;
            }
            blendRow(target, m_line.data(), columns, mod);
        }
    }

    // The box of the texels of the copy's source region that are not fully transparent,
    // relative to the region; worked out once for each region and version of a texture.
    static const CanvasTexture::RegionBounds& drawnTexels(CanvasTexture& texture, const CanvasCopy& c) {
        auto& known = texture.regionBounds;
        auto found = std::find_if(known.begin(), known.end(), [&c](const CanvasTexture::RegionBounds& b) {
            return b.x == c.srcX && b.y == c.srcY && b.w == c.srcW && b.h == c.srcH;
        });
        if (found != known.end() && found->version == texture.version) {
            return *found;
        }
        if (found == known.end()) {
            if (known.size() < kRegionBoundsKept) {
                found = known.emplace(known.end());
            } else {
                found = known.begin() + static_cast<std::ptrdiff_t>(texture.nextRegionBounds);
                texture.nextRegionBounds = (texture.nextRegionBounds + 1) % kRegionBoundsKept;
            }
        }
        int left = c.srcW, right = -1, top = c.srcH, bottom = -1;
        std::vector<CanvasTexture::RegionBounds::Span> rows(static_cast<size_t>(c.srcH));
        for (int y = 0; y < c.srcH; ++y) {
            const uint32_t* row = texture.row(c.srcY + y) + c.srcX;
            int first = 0;
            while (first < c.srcW && (row[first] >> 24) == 0) {
                ++first;
            }
            if (first == c.srcW) {
                continue;
            }
            int last = c.srcW - 1;
            while ((row[last] >> 24) == 0) {
                --last;
            }
            rows[static_cast<size_t>(y)] = {first, last + 1};
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
        *found = {c.srcX,
                  c.srcY,
                  c.srcW,
                  c.srcH,
                  texture.version,
                  right < 0 ? PixelRect{} : PixelRect{left, top, right - left + 1, bottom - top + 1},
                  std::move(rows)};
        return *found;
    }

    // Linear stretching with straight alpha would blend the colour of transparent texels
    // (mostly black) into the edges of what is drawn, leaving dark fringes; the filter mixes
    // premultiplied colours instead. Texels outside the source region are never read.
    void copyLinear(CanvasTexture& texture, const CanvasCopy& c, const PixelRect& dst,
                    const PixelRect& visible, const BlitModulation& mod, CanvasBlend blend) {
        m_taps.resize(static_cast<size_t>(visible.w));
        linearTaps(c.srcW, dst.w, c.flipHorizontal, visible.x - dst.x, visible.w, m_taps.data());
        for (LinearTap& tap : m_taps) {
            tap.i0 += c.srcX;
            tap.i1 += c.srcX;
        }
        m_line.resize(static_cast<size_t>(visible.w));
        const auto blendRow = m_blitters.blendRow[static_cast<int>(blend)];
        for (int y = visible.y; y < visible.y + visible.h; ++y) {
            LinearTap rowTap;
            linearTaps(c.srcH, dst.h, c.flipVertical, y - dst.y, 1, &rowTap);
            m_blitters.linearRow(m_line.data(), texture.row(c.srcY + rowTap.i0),
                                 texture.row(c.srcY + rowTap.i1), rowTap.weight, m_taps.data(), visible.w);
            blendRow(m_target->row(y) + visible.x, m_line.data(), visible.w, mod);
        }
    }

    bool copyRotated(CanvasTexture& texture, const CanvasCopy& c, const BlitModulation& mod,
                     CanvasBlend blend) {
        if (!rotationFits(c)) {
            return false;
        }
        PixelRect picture;
        if (!rotatedPicture(c, picture)) {
            return true;
        }
        const RotationMap map = copyRotation(c, picture);
        // Each pixel's texel follows from its own place (the walk along a row starts from the
        // box's first column whatever pixel it is asked for first), so a part of a frame drawn
        // again gives the very pixels of the whole draw.
        const PixelRect area = visibleArea(map.bounds());
        if (area.empty()) {
            return true;
        }
        const auto blendRow = m_blitters.blendRow[static_cast<int>(blend)];
        m_line.resize(static_cast<size_t>(area.w));
        if (c.linearFilter) {
            for (int y = area.y; y < area.y + area.h; ++y) {
                int first = -1, end = -1;
                for (int x = area.x; x < area.x + area.w; ++x) {
                    double u, v;
                    map.place(x, y, u, v);
                    if (u >= 0.0 && v >= 0.0 && u < picture.w && v < picture.h) {
                        first = first < 0 ? x : first;
                        end = x + 1;
                        m_line[static_cast<size_t>(x - area.x)] = filteredTexel(texture, c, picture, u, v);
                    } else if (first >= 0) {
                        break;
                    }
                }
                if (first >= 0) {
                    blendRow(m_target->row(y) + first, m_line.data() + (first - area.x), end - first, mod);
                }
            }
            return true;
        }
        // The source region stretched onto the picture's whole pixels, texel by texel; most
        // rotated sprites are not stretched, and their places are texels already.
        const NearestSteps columns(c.srcW, picture.w), rows(c.srcH, picture.h);
        const bool unstretched = picture.w == c.srcW && picture.h == c.srcH;
        const uint32_t* region = texture.row(c.srcY) + c.srcX;
        const size_t pitch = static_cast<size_t>(texture.width);
        for (int y = area.y; y < area.y + area.h; ++y) {
            RotationSpan span;
            if (!map.row(y, area.x, area.x + area.w, span)) {
                continue;
            }
            uint32_t* line = m_line.data();
            const int count = span.end - span.first;
            int64_t u = span.u, v = span.v;
            if (unstretched) {
                for (int i = 0; i < count; ++i, u += span.du, v += span.dv) {
                    line[i] = region[static_cast<size_t>(v >> 16) * pitch + static_cast<size_t>(u >> 16)];
                }
            } else {
                for (int i = 0; i < count; ++i, u += span.du, v += span.dv) {
                    const size_t row = static_cast<size_t>(rows.texel(static_cast<int>(v >> 16)));
                    line[i] =
                        region[row * pitch + static_cast<size_t>(columns.texel(static_cast<int>(u >> 16)))];
                }
            }
            blendRow(m_target->row(y) + span.first, m_line.data(), span.end - span.first, mod);
        }
        return true;
    }

    // The linear filter at a continuous place (u, v) of the picture, read from the source region.
    uint32_t filteredTexel(CanvasTexture& texture, const CanvasCopy& c, const PixelRect& picture, double u,
                           double v) {
        auto tap = [](double place, int pixels, int texels) {
            const float position = static_cast<float>(place * texels / pixels - 0.5);
            const float base = std::floor(position);
            LinearTap t;
            t.i0 = std::clamp(static_cast<int>(base), 0, texels - 1);
            t.i1 = std::clamp(static_cast<int>(base) + 1, 0, texels - 1);
            t.weight = position < 0.0f ? 0.0f : position - base;
            return t;
        };
        const LinearTap tx = tap(u, picture.w, c.srcW), ty = tap(v, picture.h, c.srcH);
        const uint32_t* row0 = texture.row(c.srcY + ty.i0) + c.srcX;
        const uint32_t* row1 = texture.row(c.srcY + ty.i1) + c.srcX;
        return linearPixel(row0[tx.i0], row0[tx.i1], row1[tx.i0], row1[tx.i1], tx.weight, ty.weight);
    }

    const BlitterTable& m_blitters;
    CanvasTexture* m_target = nullptr;
    // The targets whose pixels still show their marked picture (showsMark).
    std::vector<CanvasTexture*> m_showingMark;
    // While a part of a frame is drawn again: that part, which no draw goes outside.
    PixelRect m_clip;
    bool m_clipped = false;
    // Where a frame put off is drawn again; it keeps its decision from frame to frame.
    RedrawPlan m_plan{m_blitters};
    uint64_t m_versions = 0;
    // The check against full redraws (setRedrawCheck) and the picture it draws into.
    RedrawChecker m_redrawCheck;
    std::unique_ptr<CanvasTexture> m_redrawPicture;
    // Working rows, kept between draws.
    std::vector<int32_t> m_rows;
    std::vector<int32_t> m_columns;
    std::vector<uint32_t> m_line;
    std::vector<LinearTap> m_taps;
};

} // namespace

std::unique_ptr<Canvas> Canvas::create() {
    return create(fastestBlitters());
}

std::unique_ptr<Canvas> Canvas::create(const BlitterTable& blitters) {
    return std::make_unique<SoftwareCanvas>(blitters);
}

void signalGraphicsDeviceReset() {
    g_deviceResets.fetch_add(1);
}

uint64_t graphicsDeviceResetCount() {
    return g_deviceResets.load();
}

} // namespace Tavrin::Platform
