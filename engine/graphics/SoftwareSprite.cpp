/*
 * Turns sprite calls into canvas fills and copies. The textured draws all end in drawQuad, which
 * has mapTexturedQuad cut the source to the texture and work out the mirroring, then adds colour
 * modulation, blend mode, angle and filter before handing the copy to the canvas. Blend modes,
 * diffuse colour and the begin count are guarded by the core's lock, which the public calls take
 * themselves. Begin and end may nest, and the outermost end flushes the canvas; the draws do not
 * look at the count, only at the canvas and the device state.
 */
#include "engine/graphics/SoftwareSprite.h"

#include "engine/graphics/BlendTable.h"
#include "engine/graphics/SoftwareTexture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace Tavrin::Graphics {

namespace {

// Cuts one axis of the source to [0, size], shrinking the destination in proportion; the
// side of the destination that a source edge maps to depends on the mirroring.
bool clipAxis(float& s0, float& s1, float& d0, float& d1, int size, bool mirrored) {
    // Needs s0 < s1, since it divides by the length. With size 64, a source of -16..48 drawn to
    // 0..128 has scale 2 and cutLow 16: the source becomes 0..48 and the destination 32..128.
    // Mirrored, the low source edge sits at the destination's high side, so the destination
    // becomes 0..96 instead.
    const float sourceLength = s1 - s0;
    const float scale = (d1 - d0) / sourceLength;
    const float cutLow = std::max(0.0f, -s0);
    const float cutHigh = std::max(0.0f, s1 - static_cast<float>(size));
    // The cuts use up the whole length when the source misses the texture: 70..80 on a size of 64
    // gives cutHigh 16 against a length of 10.
    if (cutLow + cutHigh >= sourceLength) {
        return false;
    }
    if (!mirrored) {
        d0 += cutLow * scale;
        d1 -= cutHigh * scale;
    } else {
        d1 -= cutLow * scale;
        d0 += cutHigh * scale;
    }
    s0 += cutLow;
    s1 -= cutHigh;
    return true;
}

// Whole texels covering [s0, s1), at least one, inside [0, size); the edges are already cut
// to [0, size].
void toTexels(float s0, float s1, int size, int& start, int& length) {
    int a = roundNonNegative(s0);
    int b = roundNonNegative(s1);
    // The start stops at size - 1, which keeps a + 1 <= size and so gives the next clamp a valid
    // range. If both edges round to 10, the end is raised to 11 and one texel is still drawn; if
    // both round to size, the last texel is used.
    a = std::clamp(a, 0, size - 1);
    b = std::clamp(b, a + 1, size);
    start = a;
    length = b - a;
}

} // namespace

bool mapTexturedQuad(int textureWidth, int textureHeight, const TvRectangle& dst, const TvRectangle* src,
                     Platform::CanvasCopy& out) {
    if (textureWidth <= 0 || textureHeight <= 0) {
        return false;
    }
    TvRectangle s =
        src ? *src
            : TvRectangle{0.0f, 0.0f, static_cast<float>(textureWidth), static_cast<float>(textureHeight)};
    TvRectangle d = dst;
    bool flipH = false, flipV = false;
    // Each reversed pair is put in order and toggles the flip for its axis, so a source and a
    // destination that are both reversed cancel out and draw unmirrored.
    if (s.left > s.right) {
        std::swap(s.left, s.right);
        flipH = !flipH;
    }
    if (s.top > s.bottom) {
        std::swap(s.top, s.bottom);
        flipV = !flipV;
    }
    if (d.left > d.right) {
        std::swap(d.left, d.right);
        flipH = !flipH;
    }
    if (d.top > d.bottom) {
        std::swap(d.top, d.bottom);
        flipV = !flipV;
    }
    // NaN compares false everywhere, so it is refused here too.
    if (!(s.right - s.left > 0.0f) || !(s.bottom - s.top > 0.0f) || !(d.right - d.left > 0.0f) ||
        !(d.bottom - d.top > 0.0f)) {
        return false;
    }
    // Clipping comes after the ordering and the length check because clipAxis relies on a positive
    // source length and on the final flip of each axis.
    if (!clipAxis(s.left, s.right, d.left, d.right, textureWidth, flipH) ||
        !clipAxis(s.top, s.bottom, d.top, d.bottom, textureHeight, flipV)) {
        return false;
    }
    // Only the source is snapped to whole texels; the destination keeps its fractional edges.
    toTexels(s.left, s.right, textureWidth, out.srcX, out.srcW);
    toTexels(s.top, s.bottom, textureHeight, out.srcY, out.srcH);
    out.dst = {d.left, d.top, d.right - d.left, d.bottom - d.top};
    out.flipHorizontal = flipH;
    out.flipVertical = flipV;
    return true;
}

TvSoftwareSprite::TvSoftwareSprite(std::shared_ptr<TvRendererCore> core) : m_core(std::move(core)) {}

TvResult TvSoftwareSprite::begin() {
    TvCoreLock lock(*m_core);
    if (!m_core->canvas) {
        return kTvFail;
    }
    // A refused begin leaves the count alone, so it must not be paired with an end: that end would
    // close someone else's begin, or fail.
    if (m_core->state != TvDeviceState::Ok) {
        return kTvDeviceLost;
    }
    ++m_beginCount;
    return kTvOk;
}

TvResult TvSoftwareSprite::end() {
    TvCoreLock lock(*m_core);
    if (m_beginCount <= 0) {
        return kTvFail;
    }
    // With two nested begins, the first end only lowers the count to 1 and the second one flushes.
    // The device state is not checked, so a batch can still be closed after the device is lost.
    if (--m_beginCount == 0 && m_core->canvas) {
        m_core->canvas->flush();
    }
    return kTvOk;
}

int32_t TvSoftwareSprite::getBeginCount() const {
    TvCoreLock lock(*m_core);
    return m_beginCount;
}

void TvSoftwareSprite::resetBatch() {
    TvCoreLock lock(*m_core);
    // An end that belongs to a begin from before the reset now finds 0 and returns kTvFail.
    m_beginCount = 0;
}

void TvSoftwareSprite::lockBatch() {
    m_core->holdForBatch();
}

void TvSoftwareSprite::unlockBatch() {
    // The check makes an unlock without a matching hold do nothing.
    if (m_core->batchHeldHere()) {
        m_core->releaseBatch();
    }
}

void TvSoftwareSprite::flush() {
    TvCoreLock lock(*m_core);
    if (m_core->canvas) {
        m_core->canvas->flush();
    }
}

void TvSoftwareSprite::setTextureBlendMode(int32_t mode) {
    TvCoreLock lock(*m_core);
    m_state.textureBlendMode = mode;
}

int32_t TvSoftwareSprite::getTextureBlendMode() const {
    TvCoreLock lock(*m_core);
    return m_state.textureBlendMode;
}

void TvSoftwareSprite::setDiffuseBlendMode(int32_t mode) {
    TvCoreLock lock(*m_core);
    m_state.diffuseBlendMode = mode;
}

int32_t TvSoftwareSprite::getDiffuseBlendMode() const {
    TvCoreLock lock(*m_core);
    return m_state.diffuseBlendMode;
}

void TvSoftwareSprite::setDiffuseColor(const TvColor& color) {
    TvCoreLock lock(*m_core);
    m_state.diffuse = color;
}

void TvSoftwareSprite::getDiffuseColor(TvColor& color) const {
    TvCoreLock lock(*m_core);
    color = m_state.diffuse;
}

TvSpriteState TvSoftwareSprite::getState() const {
    TvCoreLock lock(*m_core);
    return m_state;
}

void TvSoftwareSprite::setState(const TvSpriteState& state) {
    TvCoreLock lock(*m_core);
    m_state = state;
}

TvResult TvSoftwareSprite::drawFill(const TvColor& color, const TvRectangle& rect) {
    TvCoreLock lock(*m_core);
    if (!m_core->canvas) {
        return kTvFail;
    }
    if (m_core->state != TvDeviceState::Ok) {
        return kTvDeviceLost;
    }
    // The edges are sorted because a fill has no mirroring: a rectangle given right to left covers
    // the same area.
    const float left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
    const float top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
    m_core->canvas->fill({left, top, right - left, bottom - top}, packColor(color),
                         Platform::CanvasBlend::Blend);
    return kTvOk;
}

TvResult TvSoftwareSprite::drawQuad(ITavrinTexture* texture, const TvRectangle& dst, const TvRectangle* src,
                                    float angle, const TvColor* diffuseOverride) {
    // The cast gives null for a null texture as well as for one of another class, so both are
    // refused here along with textures of another core.
    auto* own = dynamic_cast<TvSoftwareTexture*>(texture);
    if (!own || !own->belongsTo(m_core.get())) {
        return kTvInvalidArgument;
    }
    // One lock for the whole draw, the sprite's state included (none inside a locked batch).
    TvCoreLock lock(*m_core);
    // Asking for the handle may wait for a picture that is still being decoded, and it needs the
    // lock taken above.
    if (!m_core->canvas || !own->handle()) {
        return kTvFail;
    }
    if (m_core->state != TvDeviceState::Ok) {
        return kTvDeviceLost;
    }
    // This may refer straight into m_state, which stays unchanged until the copy is made because
    // setState and setDiffuseColor need the same lock.
    const TvColor& diffuse = diffuseOverride ? *diffuseOverride : m_state.diffuse;
    Platform::CanvasCopy copy;
    if (!mapTexturedQuad(static_cast<int>(own->getWidth()), static_cast<int>(own->getHeight()), dst, src,
                         copy)) {
        return kTvOk; // nothing visible to draw
    }
    const TvTexelModulation mod = texelModulationFor(m_state.diffuseBlendMode, diffuse);
    copy.modR = mod.r;
    copy.modG = mod.g;
    copy.modB = mod.b;
    copy.modA = mod.a;
    copy.blend = canvasBlendFor(m_state.textureBlendMode);
    // Callers pass radians and the canvas copy takes degrees: pi / 2 becomes 90.
    copy.angleDegrees = static_cast<double>(angle) * 180.0 / std::numbers::pi;
    copy.linearFilter = m_core->linearFilter();
    return m_core->canvas->copy(own->handle(), copy) ? kTvOk : kTvFail;
}

TvResult TvSoftwareSprite::draw(ITavrinTexture* texture, const TvRectangle& dst, const TvRectangle* src) {
    return drawQuad(texture, dst, src, 0.0f, nullptr);
}

TvResult TvSoftwareSprite::drawCenterRotationZ(ITavrinTexture* texture, const TvRectangle& dst,
                                               const TvRectangle* src, float angle) {
    // A NaN or infinite angle is refused here, as drawQuad passes the angle on unchecked.
    if (!std::isfinite(angle)) {
        return kTvInvalidArgument;
    }
    return drawQuad(texture, dst, src, angle, nullptr);
}

TvResult TvSoftwareSprite::renderSprite(ITavrinTexture* texture, float x, float y, float srcLeft,
                                        float srcTop, float srcRight, float srcBottom, float scaleX,
                                        float scaleY, float angle, float /*z*/, uint32_t argb) {
    if (!texture) {
        return kTvInvalidArgument;
    }
    if (!std::isfinite(angle)) {
        return kTvInvalidArgument;
    }
    TvRectangle src{srcLeft, srcTop, srcRight, srcBottom};
    // Four zeros stand for the whole texture; without this the empty source would be dropped by
    // mapTexturedQuad as nothing to draw.
    if (srcLeft == 0.0f && srcTop == 0.0f && srcRight == 0.0f && srcBottom == 0.0f) {
        src = {0.0f, 0.0f, static_cast<float>(texture->getWidth()), static_cast<float>(texture->getHeight())};
    }
    // The absolute size keeps a reversed source from also reversing the destination, which would
    // cancel the mirroring. A source of 32..0 at scaleX 2 covers x..x+64, mirrored. A negative
    // scale does reverse the destination: it then lies to the left of x and toggles the flip.
    const TvRectangle dst{x, y, x + std::fabs(src.width()) * scaleX, y + std::fabs(src.height()) * scaleY};
    const TvColor diffuse = unpackColor(argb);
    return drawQuad(texture, dst, &src, angle, &diffuse);
}

} // namespace Tavrin::Graphics
