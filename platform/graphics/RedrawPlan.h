#pragma once

#include "platform/graphics/Blitters.h"
#include "platform/graphics/CanvasGeometry.h"
#include "platform/graphics/DrawHistory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavrin::Platform {

// Rectangles of a target (draws' areas), each edge in a list of its own: what the blitters'
// redrawCost reads, several rectangles a step.
struct DrawEdges {
    std::vector<int32_t> x0, y0, x1, y1;

    size_t size() const { return x0.size(); }
    void clear();
    void add(const PixelRect& rect);
    // Whether rectangle `i` shares a pixel with `area`.
    bool meets(size_t i, const PixelRect& area) const {
        return x0[i] < area.x + area.w && area.x < x1[i] && y0[i] < area.y + area.h && area.y < y1[i];
    }
    EdgeLists lists() const { return EdgeLists{x0.data(), y0.data(), x1.data(), y1.data(), x0.size()}; }
    bool operator==(const DrawEdges&) const = default;
};

// Where a frame that differs from the marked one in some of its draws is drawn again, and over
// which draws: the parts of the target where the two frames' draws differ, merged where
// drawing them together is cheaper, so that drawing the parts never costs more than drawing
// the box around them. It reads only the two frames' lists of draws, the target's size and
// the blitters' estimate of what drawing a part again costs.
class RedrawPlan {
public:
    // More areas than this become their box.
    static constexpr size_t kMaxAreas = 16;

    explicit RedrawPlan(const BlitterTable& blitters) : m_blitters(blitters) {}

    // Plans the frame `draws` over the marked frame `marked` (each list a clear first) on a
    // width x height target. An allocation that fails leaves a plan that is not to be used
    // (the exception passes on), and the next plan is made as if it had not been.
    void plan(const std::vector<RecordedDraw>& draws, const std::vector<RecordedDraw>& marked, int width,
              int height);

    // The parts to draw again, no two overlapping; none when both frames make the same pixels.
    const std::vector<PixelRect>& areas() const { return m_areas; }
    // Whether the parts pass over the draws of boxDraws() alone (those that fall in the box
    // around them). Otherwise the parts are one box, which passes over every draw.
    bool passesOverBoxDraws() const { return m_boxed; }
    // Those draws, as their places in the frame's list and their areas.
    const std::vector<size_t>& boxDraws() const { return m_boxDraws; }
    const DrawEdges& boxDrawEdges() const { return m_boxEdges; }

    // The steps of a plan.
    //
    // Where the draws of the frame make other pixels than the marked frame's; the areas are
    // the whole target once their box covers it, and the draws after that are not looked at.
    // The number of draws, of both lists, whose areas it looked at.
    static size_t changedAreas(const std::vector<RecordedDraw>& draws,
                               const std::vector<RecordedDraw>& marked, int width, int height,
                               std::vector<PixelRect>& areas);
    // The target pixels a recorded draw may change (empty when it changes none).
    static PixelRect drawnArea(const RecordedDraw& draw, int width, int height);
    // Whether the areas already fill so much of their box (7/8) that drawing them apart saves
    // too few pixels to pay for setting each draw up again in every one of them.
    static bool fillTheirBox(const std::vector<PixelRect>& areas, const PixelRect& box);
    // Merges areas where drawing them together costs less than drawing them apart. `draws`
    // holds the areas of the frame's draws that fall in `box`, the box around the areas.
    void mergeWhereCheaper(std::vector<PixelRect>& areas, const PixelRect& box, const DrawEdges& draws);
    // A rough cost of drawing a frame again inside `area`, in pixels drawn: its clear, and the
    // draws (the blitters' redrawCost, which the widest registers take several draws at a time).
    int64_t redrawCost(const PixelRect& area, const DrawEdges& draws) const;

private:
    void decideMerges(std::vector<PixelRect>& areas, const PixelRect& box, const DrawEdges& draws);

    const BlitterTable& m_blitters;
    std::vector<PixelRect> m_areas;
    bool m_boxed = false;
    std::vector<size_t> m_boxDraws;
    DrawEdges m_boxEdges;
    // Working lists of decideMerges, kept between frames.
    std::vector<int64_t> m_areaCosts;
    std::vector<bool> m_merged;
    // The last areas mergeWhereCheaper was given, the draws they lay over, and what it made of
    // them; valid only once all of it is written.
    struct Decision {
        bool valid = false;
        std::vector<PixelRect> areas;
        DrawEdges draws;
        std::vector<PixelRect> merged;
    } m_decision;
};

} // namespace Tavrin::Platform
