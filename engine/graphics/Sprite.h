#pragma once

#include "engine/graphics/TavrinGraphics.h"

namespace Tavrin::Graphics {

// A holder of one renderer texture: built empty; releases the texture it holds when it is
// destroyed or given another one.
class TvSprite {
public:
    TvSprite() = default;
    ~TvSprite() { reset(); }
    TvSprite(const TvSprite&) = delete;
    TvSprite& operator=(const TvSprite&) = delete;

    // Takes over a reference the caller owns (as a create call fills it in).
    void attach(ITavrinTexture* texture) {
        reset();
        m_texture = texture;
    }
    // For create calls: releases what is held and hands out the slot to fill.
    ITavrinTexture** put() {
        reset();
        return &m_texture;
    }
    void reset() {
        if (m_texture) {
            m_texture->release();
            m_texture = nullptr;
        }
    }
    ITavrinTexture* getTexture() const { return m_texture; }
    explicit operator bool() const { return m_texture != nullptr; }

private:
    ITavrinTexture* m_texture = nullptr;
};

} // namespace Tavrin::Graphics
