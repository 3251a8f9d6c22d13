/*
 * Borrows the renderer's sprite batch from a device and counts nested begin calls, so that inner
 * pairs of begin and end leave the batch alone. The device and sprite pointers are not owned:
 * release clears them without deleting anything.
 */
#include "engine/graphics/DXSprite.h"

namespace Tavrin::Graphics {

TvDXSprite::~TvDXSprite() {
    release();
}

bool TvDXSprite::create(ITavrinGraphicsDevice* device) {
    release();
    if (!device) {
        return false;
    }
    ITavrinRenderer* renderer = device->getRenderer();
    ITavrinSprite* sprite = renderer ? renderer->getSprite() : nullptr;
    if (!sprite) {
        return false;
    }
    m_device = device;
    m_sprite = sprite;
    m_width = renderer->getBackBufferWidth();
    m_height = renderer->getBackBufferHeight();
    return true;
}

void TvDXSprite::release() {
    // A batch still open on the renderer is closed so it does not stay open for good.
    while (m_sprite && m_beginCount > 0) {
        --m_beginCount;
        m_sprite->end();
    }
    m_device = nullptr;
    m_sprite = nullptr;
    m_width = 0;
    m_height = 0;
    m_beginCount = 0;
}

bool TvDXSprite::begin() {
    if (!m_sprite) {
        return false;
    }
    if (m_beginCount == 0 && tvFailed(m_sprite->begin())) {
        return false;
    }
    ++m_beginCount;
    return true;
}

bool TvDXSprite::end() {
    if (!m_sprite || m_beginCount <= 0) {
        return false;
    }
    // After two begins, the first end takes the count from 2 to 1 and only returns true; the
    // second reaches 0 and closes the batch.
    if (--m_beginCount > 0) {
        return true;
    }
    return tvSucceeded(m_sprite->end());
}

} // namespace Tavrin::Graphics
