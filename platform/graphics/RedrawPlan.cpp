#include "platform/graphics/RedrawPlan.h"

#include <algorithm>
#include <limits>

namespace Tavrin::Platform {

void DrawEdges::clear() {
    x0.clear();
    y0.clear();
    x1.clear();
    y1.clear();
}

void DrawEdges::add(const PixelRect& rect) {
    x0.push_back(rect.x);
    y0.push_back(rect.y);
    x1.push_back(rect.x + rect.w);
    y1.push_back(rect.y + rect.h);
}

namespace {

// Adds a rectangle to a few that do not overlap, merging it with every one it overlaps (a
// pixel in two of them would be drawn twice). Past kMaxAreas they become their union.
void addChangedArea(std::vector<PixelRect>& areas, PixelRect rect) {
    for (size_t i = 0; i < areas.size();) {
        if (overlap(areas[i], rect)) {
            rect = unite(rect, areas[i]);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    areas.push_back(rect);
    if (areas.size() > RedrawPlan::kMaxAreas) {
        PixelRect all;
        for (const PixelRect& area : areas) {
            all = unite(all, area);
        }
        areas.assign(1, all);
    }
}

PixelRect boxAround(const std::vector<PixelRect>& areas) {
    PixelRect box;
    for (const PixelRect& area : areas) {
        box = unite(box, area);
    }
    return box;
}

} // namespace

void RedrawPlan::plan(const std::vector<RecordedDraw>& draws, const std::vector<RecordedDraw>& marked,
                      int width, int height) {
    m_boxed = false;
    m_boxDraws.clear();
    m_boxEdges.clear();
    changedAreas(draws, marked, width, height, m_areas);
    if (m_areas.size() < 2) {
        return;
    }
    // Areas that fill most of their box are drawn as the box, as are areas whose box is the
    // target (changedAreas gives the target then): the frame's draws are neither listed nor
    // weighed.
    const PixelRect box = boxAround(m_areas);
    if (fillTheirBox(m_areas, box)) {
        m_areas.assign(1, box);
        return;
    }
    // The draws that fall in the box, and where: each area passes over these alone, and the
    // rest of the frame (a floor's tiles) is looked at once.
    for (size_t i = 1; i < draws.size(); ++i) {
        const PixelRect drawn = drawnArea(draws[i], width, height);
        if (overlap(drawn, box)) {
            m_boxDraws.push_back(i);
            m_boxEdges.add(drawn);
        }
    }
    m_boxed = true;
    mergeWhereCheaper(m_areas, box, m_boxEdges);
}

// The two lists agree in a run of draws at their start and another at their end, and the
// draws between, in either list, mark the areas. A pixel outside them meets the same draws in
// the same order in both frames. Lists of one length are compared draw by draw, so that only
// the draws that differ mark areas: two creatures stirring in two corners are drawn again
// there, not over the whole box between them.
size_t RedrawPlan::changedAreas(const std::vector<RecordedDraw>& draws,
                                const std::vector<RecordedDraw>& marked, int width, int height,
                                std::vector<PixelRect>& areas) {
    areas.clear();
    const size_t shorter = std::min(draws.size(), marked.size());
    size_t head = 0;
    while (head < shorter && draws[head] == marked[head]) {
        ++head;
    }
    size_t tail = 0;
    while (tail < shorter - head && draws[draws.size() - 1 - tail] == marked[marked.size() - 1 - tail]) {
        ++tail;
    }
    const PixelRect target{0, 0, width, height};
    PixelRect box;
    const bool aligned = draws.size() == marked.size();
    size_t lookedAt = 0;
    for (const std::vector<RecordedDraw>* list : {&draws, &marked}) {
        for (size_t i = head; i < list->size() - tail; ++i) {
            if (aligned && draws[i] == marked[i]) {
                continue;
            }
            ++lookedAt;
            const PixelRect drawn = drawnArea((*list)[i], width, height);
            if (drawn.empty()) {
                continue;
            }
            addChangedArea(areas, drawn);
            // A frame that changes from edge to edge is drawn whole: the rest of its draws
            // need not be looked at.
            box = unite(box, drawn);
            if (box == target) {
                areas.assign(1, target);
                return lookedAt;
            }
        }
    }
    return lookedAt;
}

PixelRect RedrawPlan::drawnArea(const RecordedDraw& draw, int width, int height) {
    switch (draw.kind) {
    case RecordedDraw::Kind::Clear:
        return PixelRect{0, 0, width, height};
    case RecordedDraw::Kind::Fill:
        return clipRect(snapRect(draw.copy.dst), width, height);
    case RecordedDraw::Kind::Copy:
        if (draw.copy.angleDegrees != 0.0) {
            PixelRect picture;
            if (!rotatedPicture(draw.copy, picture)) {
                return PixelRect{};
            }
            return clipRect(copyRotation(draw.copy, picture).bounds(), width, height);
        }
        return clipRect(snapRect(draw.copy.dst), width, height);
    }
    return PixelRect{};
}

bool RedrawPlan::fillTheirBox(const std::vector<PixelRect>& areas, const PixelRect& box) {
    int64_t areaPixels = 0;
    for (const PixelRect& area : areas) {
        areaPixels += pixelCount(area);
    }
    return areaPixels * 8 >= pixelCount(box) * 7;
}

// Drawing a frame again in several areas sets up each draw that falls in an area once for
// each, and walks its rows there: small areas close together can cost more than their box.
void RedrawPlan::mergeWhereCheaper(std::vector<PixelRect>& areas, const PixelRect& box,
                                   const DrawEdges& draws) {
    if (areas.size() < 2) {
        return;
    }
    // At rest the same places change frame after frame over the same draws (a creature's idle
    // picture turning over): what was decided for them last time holds, and deciding again
    // costs more than most of what it saves.
    if (m_decision.valid && areas == m_decision.areas && m_decision.draws == draws) {
        areas = m_decision.merged;
        return;
    }
    m_decision.valid = false;
    m_decision.draws = draws;
    m_decision.areas = areas;
    decideMerges(areas, box, draws);
    m_decision.merged = areas;
    m_decision.valid = true;
}

// Neighbours are merged while their box costs less than they do apart (the closest first), and
// all of them become their box when that is cheaper still.
void RedrawPlan::decideMerges(std::vector<PixelRect>& areas, const PixelRect& box, const DrawEdges& draws) {
    // The estimate is rough and the areas' own bookkeeping costs too: the areas stay apart only
    // where they cost clearly less (under 7/8 of the box). Once they cost as much together, the
    // box is drawn without looking further.
    const int64_t boxCost = redrawCost(box, draws) * 7 / 8;
    m_areaCosts.clear();
    int64_t total = 0;
    for (const PixelRect& area : areas) {
        m_areaCosts.push_back(redrawCost(area, draws));
        total += m_areaCosts.back();
        if (total >= boxCost) {
            areas.assign(1, box);
            return;
        }
    }
    // From here on a merge only lowers the total: the box stays dearer.
    while (areas.size() > 2) {
        // The pair whose box adds the fewest pixels to theirs.
        size_t first = 0, second = 1;
        int64_t fewest = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < areas.size(); ++i) {
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const int64_t added =
                    pixelCount(unite(areas[i], areas[j])) - pixelCount(areas[i]) - pixelCount(areas[j]);
                if (added < fewest) {
                    fewest = added, first = i, second = j;
                }
            }
        }
        // Their box takes in every other area it overlaps.
        PixelRect merged = unite(areas[first], areas[second]);
        m_merged.assign(areas.size(), false);
        m_merged[first] = m_merged[second] = true;
        for (bool grown = true; grown;) {
            grown = false;
            for (size_t k = 0; k < areas.size(); ++k) {
                if (!m_merged[k] && overlap(areas[k], merged)) {
                    merged = unite(merged, areas[k]);
                    m_merged[k] = grown = true;
                }
            }
        }
        int64_t apart = 0;
        for (size_t k = 0; k < areas.size(); ++k) {
            apart += m_merged[k] ? m_areaCosts[k] : 0;
        }
        const int64_t together = redrawCost(merged, draws);
        if (together >= apart) {
            break;
        }
        size_t kept = 0;
        for (size_t k = 0; k < areas.size(); ++k) {
            if (!m_merged[k]) {
                areas[kept] = areas[k];
                m_areaCosts[kept++] = m_areaCosts[k];
            }
        }
        areas.resize(kept);
        m_areaCosts.resize(kept);
        areas.push_back(merged);
        m_areaCosts.push_back(together);
    }
}

int64_t RedrawPlan::redrawCost(const PixelRect& area, const DrawEdges& draws) const {
    return pixelCount(area) +
           m_blitters.redrawCost(draws.lists(), area.x, area.y, area.x + area.w, area.y + area.h);
}

} // namespace Tavrin::Platform
