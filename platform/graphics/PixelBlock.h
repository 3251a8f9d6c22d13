#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace Tavrin::Platform {

// A run of 0xAARRGGBB pixels together with the way to free it, so memory can change hands
// without a copy: a decoder gives the memory it decoded into to the texture that keeps it.
class PixelBlock {
public:
    using Release = std::function<void(uint32_t*)>;

    PixelBlock() = default;
    // Takes `pixels` (`count` of them); `release` frees them when the block goes.
    PixelBlock(uint32_t* pixels, size_t count, Release release)
        : m_pixels(pixels), m_count(pixels ? count : 0), m_release(std::move(release)) {}
    PixelBlock(PixelBlock&& other) noexcept
        : m_pixels(std::exchange(other.m_pixels, nullptr)), m_count(std::exchange(other.m_count, 0)),
          m_release(std::move(other.m_release)) {}
    PixelBlock& operator=(PixelBlock&& other) noexcept {
        if (this != &other) {
            reset();
            m_pixels = std::exchange(other.m_pixels, nullptr);
            m_count = std::exchange(other.m_count, 0);
            m_release = std::move(other.m_release);
        }
        return *this;
    }
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;
    ~PixelBlock() { reset(); }

    uint32_t* data() { return m_pixels; }
    const uint32_t* data() const { return m_pixels; }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    uint32_t* begin() { return m_pixels; }
    uint32_t* end() { return m_pixels + m_count; }
    const uint32_t* begin() const { return m_pixels; }
    const uint32_t* end() const { return m_pixels + m_count; }

    void reset() {
        if (m_pixels && m_release) {
            m_release(m_pixels);
        }
        m_pixels = nullptr;
        m_count = 0;
        m_release = nullptr;
    }

private:
    uint32_t* m_pixels = nullptr;
    size_t m_count = 0;
    Release m_release;
};

// Memory for `count` pixels, left uninitialised: whoever takes it writes every pixel (a
// decoder, a clear), so clearing it first would touch every page twice. Large blocks are whole
// huge pages (LargeBlocks.h), and a large block given back is kept for the next picture of
// its size (the last one given back first), up to a few of them: a new block in fresh pages costs the
// kernel's clearing of each page, one already touched costs nothing. Empty when out of memory. Safe on any
// thread.
PixelBlock allocatePixelBlock(size_t count);

} // namespace Tavrin::Platform
