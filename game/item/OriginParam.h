#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor {

// Weights by actor category 0..23: the categories an actor belongs to, or an item's
// effectiveness against each category. Saved as its 96-byte image, the weights in index order.
// A new block has weight 0 at 1.0 and every other weight at 0.0. Blocks handed to scripts
// (an actor's, an item's, a script state's scratch block) are registered by their owner in
// TvLiveObjects<COriginParam>, so a handle can be checked; the block itself stays a plain value.
class COriginParam {
public:
    static constexpr uint32_t kCategoryCount = 24;

    COriginParam() { reset(); }

    // Weight 0 back to 1.0, all others to 0.0.
    void reset() {
        for (float& weight : m_weights) {
            weight = 0.0f;
        }
        m_weights[0] = 1.0f;
    }
    // 0.0 for a category outside 0..23.
    float getWeight(uint32_t category) const {
        return category < kCategoryCount ? m_weights[category] : 0.0f;
    }
    // Changes nothing for a category outside 0..23.
    void setWeight(uint32_t category, float weight) {
        if (category < kCategoryCount) {
            m_weights[category] = weight;
        }
    }
    // Whether the weight counts as present: truncated to an integer it is not zero (0.5 is
    // absent).
    bool hasWeight(uint32_t category) const {
        const float weight = getWeight(category);
        return weight >= 1.0f || weight <= -1.0f;
    }

private:
    float m_weights[kCategoryCount];
};

static_assert(sizeof(COriginParam) == 96);
static_assert(std::is_trivially_copyable_v<COriginParam>);
static_assert(std::is_standard_layout_v<COriginParam>);

} // namespace Fenmoor
