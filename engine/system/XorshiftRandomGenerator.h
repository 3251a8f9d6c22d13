#pragma once

#include "engine/system/RandomGenerator.h"

#include <mutex>

namespace Tavrin::Random {

// Xorshift-128 with the shifts 11, 19 and 8. Saved games and replays depend on this exact
// sequence: any change breaks them. Draws and reseeds take a lock, since loader threads draw
// from the game's generator too; the sequence is the same as without it.
class TvXorshiftRandomGenerator : public ITavrinRandomGenerator {
public:
    TvXorshiftRandomGenerator() = default;
    void setSeed(uint32_t seed) override;
    uint32_t getSeed() const override;
    uint32_t get() override;

private:
    mutable std::mutex m_mutex;
    uint32_t m_seed = 0;
    uint32_t m_x = 0;
    uint32_t m_y = 0xAAAAAAAAu;
    uint32_t m_z = 0x55555555u;
    uint32_t m_w = 0xFFFFFFFFu;
};

} // namespace Tavrin::Random
