// The plan of where a changed frame is drawn again, with plain rectangles: which areas are
// merged, when their box is taken instead, and when what was decided the frame before is kept.
// The figures are the reference estimate's (BlitterTableTest works it by hand): a draw that
// meets a part costs 160 + rows * (12 + columns), one that misses it 3, and each pixel of the
// part 1.
#include "platform/graphics/RedrawPlan.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

namespace Tavrin::Platform {

void PrintTo(const PixelRect& rect, std::ostream* out) {
    *out << "{" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h << "}";
}

namespace {

DrawEdges edgesOf(std::initializer_list<PixelRect> rects) {
    DrawEdges edges;
    for (const PixelRect& rect : rects) {
        edges.add(rect);
    }
    return edges;
}

PixelRect boxOf(const std::vector<PixelRect>& areas) {
    PixelRect box;
    for (const PixelRect& area : areas) {
        box = unite(box, area);
    }
    return box;
}

// The reference table, counting the estimates it works out.
int g_costsWorked = 0;

int64_t countedCost(const EdgeLists& draws, int x0, int y0, int x1, int y1) {
    ++g_costsWorked;
    return scalarBlitters().redrawCost(draws, x0, y0, x1, y1);
}

const BlitterTable& countingCosts() {
    static const BlitterTable table = [] {
        BlitterTable counting = scalarBlitters();
        counting.redrawCost = countedCost;
        return counting;
    }();
    return table;
}

std::vector<PixelRect> merged(RedrawPlan& plan, std::vector<PixelRect> areas, const DrawEdges& draws) {
    plan.mergeWhereCheaper(areas, boxOf(areas), draws);
    return areas;
}

// Three places: two close together at the top left, one far off.
constexpr PixelRect kLeft{0, 0, 4, 4}, kBeside{8, 0, 4, 4}, kFar{40, 30, 4, 4};
constexpr PixelRect kLeftTwo{0, 0, 12, 4}; // the box of the first two

struct MergeCase {
    const char* name;
    std::vector<PixelRect> areas;
    DrawEdges draws;
    std::vector<PixelRect> expected;
};

TEST(RedrawPlan, MergesAreasWhereTheirBoxCostsLess) {
    const PixelRect square{0, 0, 10, 10}, opposite{20, 20, 10, 10};
    DrawEdges eightEach, fourEach;
    for (int i = 0; i < 8; ++i) {
        eightEach.add(square);
        eightEach.add(opposite);
        if (i < 4) {
            fourEach.add(square);
            fourEach.add(opposite);
        }
    }
    const MergeCase cases[] = {
        // One draw across the two near places: apart 243 each, together 48 + 256 + 3 = 307.
        {"neighbours under one draw merge",
         {kLeft, kBeside, kFar},
         edgesOf({kLeftTwo, kFar}),
         {kFar, kLeftTwo}},
        // Each with a draw of its own: apart 246 each, together 48 + 2 * 224 + 3 = 499.
        {"neighbours with draws of their own stay apart",
         {kLeft, kBeside, kFar},
         edgesOf({kLeft, kBeside, kFar}),
         {kLeft, kBeside, kFar}},
        // Apart 2 * 3164 = 6328; the box 6980, whose 7/8 (6107) the two pass.
        {"apart at over 7/8 of the box: the box", {square, opposite}, eightEach, {{0, 0, 30, 30}}},
        // Apart 2 * 1632 = 3264; the box 3940, 7/8 of it 3447.
        {"apart at under 7/8 of the box: apart", {square, opposite}, fourEach, {square, opposite}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawPlan plan(scalarBlitters());
        EXPECT_EQ(merged(plan, c.areas, c.draws), c.expected);
    }
}

// At rest the same places change over the same draws frame after frame: the decision is
// kept, and made again as soon as the places or the draws under them differ.
TEST(RedrawPlan, KeepsItsDecisionOnlyForTheSameAreasOverTheSameDraws) {
    RedrawPlan plan(countingCosts());
    const std::vector<PixelRect> places{kLeft, kBeside, kFar};
    const DrawEdges shared = edgesOf({kLeftTwo, kFar}), own = edgesOf({kLeft, kBeside, kFar});

    g_costsWorked = 0;
    const std::vector<PixelRect> first = merged(plan, places, shared);
    EXPECT_EQ(first, (std::vector<PixelRect>{kFar, kLeftTwo}));
    EXPECT_GT(g_costsWorked, 0);
    g_costsWorked = 0;
    EXPECT_EQ(merged(plan, places, shared), first);
    EXPECT_EQ(g_costsWorked, 0) << "decided again";

    // The same places over other draws, then other places over the same draws.
    EXPECT_EQ(merged(plan, places, own), places);
    EXPECT_EQ(merged(plan, {kLeft, kFar}, own), (std::vector<PixelRect>{kLeft, kFar}));
    EXPECT_GT(g_costsWorked, 0);
}

// A frame's list: a clear, then fills at `places` (blended, as a creature's picture is).
std::vector<RecordedDraw> frameOf(const std::vector<std::pair<PixelRect, uint32_t>>& places) {
    std::vector<RecordedDraw> draws{RecordedDraw{RecordedDraw::Kind::Clear, 0xFF000000u, nullptr, 0, {}}};
    for (const auto& [rect, argb] : places) {
        RecordedDraw fill{RecordedDraw::Kind::Fill, argb, nullptr, 0, {}};
        fill.copy.dst = CanvasRect{static_cast<float>(rect.x), static_cast<float>(rect.y),
                                   static_cast<float>(rect.w), static_cast<float>(rect.h)};
        fill.copy.blend = CanvasBlend::Blend;
        draws.push_back(fill);
    }
    return draws;
}

constexpr int kPlanWidth = 40, kPlanHeight = 30;
constexpr uint32_t kRed = 0x80FF0000u, kGreen = 0x8000FF00u, kGrey = 0x80808080u;

struct PlanCase {
    const char* name;
    std::vector<RecordedDraw> marked, draws;
    std::vector<PixelRect> areas;
    bool boxed;
    std::vector<size_t> boxDraws;
};

TEST(RedrawPlan, PlansWhereAChangedFrameIsDrawnAgain) {
    const PixelRect topLeft{0, 0, 4, 4}, bottomRight{36, 26, 4, 4}, middle{15, 10, 5, 5};
    const PixelRect wide{0, 0, 8, 8}, gap{8, 0, 1, 8}, narrow{9, 0, 7, 8};
    const PixelRect background{0, 0, kPlanWidth, kPlanHeight}, near{1, 1, 6, 6}, off{30, 20, 6, 6},
        corner{37, 27, 3, 3};
    const PlanCase cases[] = {
        // Their box is the target: neither listed nor weighed, however small the places.
        {"changes from corner to corner: the target",
         frameOf({{topLeft, kRed}, {bottomRight, kRed}, {middle, kRed}}),
         frameOf({{topLeft, kGreen}, {bottomRight, kGreen}, {middle, kGreen}}),
         {background},
         false,
         {}},
        // 120 of the box's 128 pixels. Weighed, they would stay apart over the draw between
        // them (apart 390 + 374, the box 1024, 7/8 of it 896).
        {"areas that fill 7/8 of their box: the box",
         frameOf({{wide, kRed}, {gap, kGrey}, {narrow, kRed}}),
         frameOf({{wide, kGreen}, {gap, kGrey}, {narrow, kGreen}}),
         {{0, 0, 16, 8}},
         false,
         {}},
        // Each area passes over the draws of their box alone: not the fill in the corner.
        {"places apart: the draws of their box",
         frameOf({{background, kGrey}, {near, kRed}, {off, kRed}, {corner, kGrey}}),
         frameOf({{background, kGrey}, {near, kGreen}, {off, kGreen}, {corner, kGrey}}),
         {near, off},
         true,
         {1, 2, 3}},
        {"one place: over every draw",
         frameOf({{background, kGrey}, {near, kRed}, {off, kRed}}),
         frameOf({{background, kGrey}, {near, kGreen}, {off, kRed}}),
         {near},
         false,
         {}},
        {"nothing changed", frameOf({{near, kRed}}), frameOf({{near, kRed}}), {}, false, {}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawPlan plan(scalarBlitters());
        plan.plan(c.draws, c.marked, kPlanWidth, kPlanHeight);
        EXPECT_EQ(plan.areas(), c.areas);
        EXPECT_EQ(plan.passesOverBoxDraws(), c.boxed);
        if (c.boxed) {
            EXPECT_EQ(plan.boxDraws(), c.boxDraws);
        }
    }
}

// The changed draws are looked at only until their box covers the target: a frame of a
// thousand tiles that changes from corner to corner is not walked to its end.
TEST(RedrawPlan, ChangedAreasStopAtTheWholeTarget) {
    const PixelRect topLeft{0, 0, 4, 4}, bottomRight{36, 26, 4, 4};
    std::vector<std::pair<PixelRect, uint32_t>> greenRest, redRest;
    for (int i = 0; i < 6; ++i) {
        const PixelRect tile{4 + 5 * i, 12, 4, 4};
        greenRest.push_back({tile, kGreen});
        redRest.push_back({tile, kRed});
    }
    auto frame = [](std::vector<std::pair<PixelRect, uint32_t>> places,
                    const std::vector<std::pair<PixelRect, uint32_t>>& rest) {
        places.insert(places.end(), rest.begin(), rest.end());
        return frameOf(places);
    };
    struct StopCase {
        const char* name;
        std::vector<RecordedDraw> marked, draws;
        size_t lookedAt;
    };
    const StopCase cases[] = {
        // Draw by draw: the frame's first two changed draws reach both corners.
        {"in the frame's own list", frame({{topLeft, kRed}, {bottomRight, kRed}}, redRest),
         frame({{topLeft, kGreen}, {bottomRight, kGreen}}, greenRest), 2},
        // Lists of two lengths: the whole frame, then the marked one's first draw.
        {"in the marked frame's list", frame({{bottomRight, kRed}}, redRest),
         frameOf({{topLeft, kGreen}, {{10, 12, 4, 4}, kGreen}}), 3},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> areas;
        EXPECT_EQ(RedrawPlan::changedAreas(c.draws, c.marked, kPlanWidth, kPlanHeight, areas), c.lookedAt);
        EXPECT_EQ(areas, (std::vector<PixelRect>{{0, 0, kPlanWidth, kPlanHeight}}));
    }
}

} // namespace
} // namespace Tavrin::Platform
