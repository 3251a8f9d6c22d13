#pragma once

#include <cstdint>

namespace Tavrin::InputSystem {

class TvGamePadDevice;

// Drives one pad key from something else about the pad (a stick direction): each update the
// pad sets the key down when test answers true.
class ITavrinGamePadKeyBind {
public:
    virtual uint32_t getKey() const = 0;
    virtual bool test(const TvGamePadDevice& pad) const = 0;
    virtual ~ITavrinGamePadKeyBind() = default;
};

// Stick right: getAxisX above the threshold and above 0.
class TvXAxisPlusBind final : public ITavrinGamePadKeyBind {
public:
    TvXAxisPlusBind(uint32_t key, float threshold) : m_key(key), m_threshold(threshold) {}
    uint32_t getKey() const override { return m_key; }
    bool test(const TvGamePadDevice& pad) const override;

private:
    uint32_t m_key;
    float m_threshold;
};

// Stick left: getAxisX below the threshold and below 0.
class TvXAxisMinusBind final : public ITavrinGamePadKeyBind {
public:
    TvXAxisMinusBind(uint32_t key, float threshold) : m_key(key), m_threshold(threshold) {}
    uint32_t getKey() const override { return m_key; }
    bool test(const TvGamePadDevice& pad) const override;

private:
    uint32_t m_key;
    float m_threshold;
};

// Stick down: getAxisY above the threshold and above 0.
class TvYAxisPlusBind final : public ITavrinGamePadKeyBind {
public:
    TvYAxisPlusBind(uint32_t key, float threshold) : m_key(key), m_threshold(threshold) {}
    uint32_t getKey() const override { return m_key; }
    bool test(const TvGamePadDevice& pad) const override;

private:
    uint32_t m_key;
    float m_threshold;
};

// Stick up: getAxisY below the threshold and below 0.
class TvYAxisMinusBind final : public ITavrinGamePadKeyBind {
public:
    TvYAxisMinusBind(uint32_t key, float threshold) : m_key(key), m_threshold(threshold) {}
    uint32_t getKey() const override { return m_key; }
    bool test(const TvGamePadDevice& pad) const override;

private:
    uint32_t m_key;
    float m_threshold;
};

} // namespace Tavrin::InputSystem
