#pragma once

#include "engine/graphics/TavrinGraphics.h"

#include <cstdint>

namespace Tavrin::Graphics {

// The developer text's sprite: the renderer's sprite batch with a nesting count of its own.
class TvDXSprite {
public:
    TvDXSprite() = default;
    ~TvDXSprite();
    TvDXSprite(const TvDXSprite&) = delete;
    TvDXSprite& operator=(const TvDXSprite&) = delete;

    // Releases what was there, then takes the device's sprite batch and back-buffer size.
    // False, with no device stored, for a null device or one without a renderer.
    bool create(ITavrinGraphicsDevice* device);
    void release();
    // The outermost begin opens the renderer's batch (false, not counted, when it fails).
    bool begin();
    // False when not begun; the outermost end closes the batch and returns whether it could.
    bool end();

    ITavrinGraphicsDevice* getDevice() const { return m_device; }
    ITavrinSprite* getSprite() const { return m_sprite; }
    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }
    int32_t getBeginCount() const { return m_beginCount; }

private:
    ITavrinGraphicsDevice* m_device = nullptr;
    ITavrinSprite* m_sprite = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    int32_t m_beginCount = 0;
};

} // namespace Tavrin::Graphics
