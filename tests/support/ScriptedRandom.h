#pragma once

#include "engine/system/RandomGenerator.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Tavrin::Test {

// A random generator that gives a fixed sequence of raw values and counts the draws. A raw
// value v makes getRange(min, max) give min + v mod (max - min + 1), so small values pick the
// offset directly. After the sequence it gives 0.
class ScriptedRandom final : public Random::ITavrinRandomGenerator {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::vector<uint32_t> values) : m_values(std::move(values)) {}

    void setSeed(uint32_t seed) override { m_seed = seed; }
    uint32_t getSeed() const override { return m_seed; }
    uint32_t get() override {
        std::lock_guard lock(m_mutex);
        const size_t index = m_draws.fetch_add(1);
        return index < m_values.size() ? m_values[index] : 0u;
    }

    // Replaces the sequence and starts it again.
    void script(std::vector<uint32_t> values) {
        std::lock_guard lock(m_mutex);
        m_values = std::move(values);
        m_draws.store(0);
    }
    size_t drawCount() const { return m_draws.load(); }

private:
    std::mutex m_mutex;
    std::vector<uint32_t> m_values;
    std::atomic<size_t> m_draws{0};
    uint32_t m_seed = 0;
};

} // namespace Tavrin::Test
