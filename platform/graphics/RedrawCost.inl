// The canvas's estimate of what drawing a part of a frame again costs, written once in plain
// C++ and compiled by each table's source for its instruction set, where the compiler takes
// several draws a step. Everything here has internal linkage, as in VectorBlitters.inl.

#include "platform/graphics/Blitters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Tavrin::Platform {
namespace {

// Setting a draw up costs about as much as drawing kSetUpCost pixels and each of its rows
// kRowCost; passing over a draw that misses the part, kPassCost.
constexpr int kSetUpCost = 160, kRowCost = 12, kPassCost = 3;

// Without branches: a part meets the draws in no order a branch could learn. Every edge lies in
// the target, so even the product of a draw the part misses stays well inside an int.
int64_t redrawCost(const EdgeLists& draws, int x0, int y0, int x1, int y1) {
    int64_t cost = 0;
    for (size_t i = 0; i < draws.count; ++i) {
        const int w = std::min(draws.x1[i], x1) - std::max(draws.x0[i], x0);
        const int h = std::min(draws.y1[i], y1) - std::max(draws.y0[i], y0);
        const bool meets = (w > 0) & (h > 0);
        cost += meets ? kSetUpCost + h * (kRowCost + w) : kPassCost;
    }
    return cost;
}

} // namespace
} // namespace Tavrin::Platform
