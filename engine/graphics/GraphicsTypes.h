#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavrin::Primitive {

// A rectangle of four floats in pixels (or texels): left, top, right, bottom. The right and
// bottom edges are exclusive, so a 32 x 32 texture is the rectangle (0, 0, 32, 32).
struct TvRectangle {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    bool operator==(const TvRectangle&) const = default;
};

} // namespace Tavrin::Primitive

namespace Tavrin::Graphics {

using Primitive::TvRectangle;

// Results of the graphics library: 0 success, negative failure (the engine's convention).
using TvResult = int32_t;
inline constexpr TvResult kTvOk = 0;
inline constexpr TvResult kTvFail = static_cast<TvResult>(0x80000008u);
inline constexpr TvResult kTvInvalidArgument = static_cast<TvResult>(0x80000003u);
inline constexpr TvResult kTvUnsupportedFormat = static_cast<TvResult>(0x80000004u);
inline constexpr TvResult kTvNotFound = static_cast<TvResult>(0x80000005u);
// The device is lost: nothing can be drawn until it comes back and is reset.
inline constexpr TvResult kTvDeviceLost = static_cast<TvResult>(0x80000868u);
// The device is back but must be reset before drawing resumes.
inline constexpr TvResult kTvDeviceNotReset = static_cast<TvResult>(0x80000869u);

inline constexpr bool tvSucceeded(TvResult result) {
    return result >= 0;
}
inline constexpr bool tvFailed(TvResult result) {
    return result < 0;
}

// A colour of four floats, 1.0 being full intensity (and full opacity for alpha).
struct TvColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const TvColor&) const = default;
};

// Packed colours are 32-bit 0xAARRGGBB. Packing clamps each component to 0..1 and rounds
// to the nearest of 256 steps.
uint32_t packColor(const TvColor& color);
TvColor unpackColor(uint32_t argb);
// std::lround of a value from 0 to 2^24 (a half rounds up), without its library call: the
// part above the whole number is exact in float, so it is compared with one half as it is.
inline int roundNonNegative(float value) {
    const int whole = static_cast<int>(value);
    return whole + (value - static_cast<float>(whole) >= 0.5f ? 1 : 0);
}
inline constexpr uint32_t makeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}

// The blend-mode numbers of the sprite interface. One enumeration serves both settings:
//
// value            texture blend mode: the drawn pixel S   diffuse blend mode: the diffuse
//                  meets the target pixel D                colour C meets the texel T
// 0 eNone          D = S (copied, alpha included)          T unchanged (C ignored)
// 1 eModulate      D.rgb = S.rgb * D.rgb, D.a kept         T.rgba * C.rgba          (default)
// 2 eAlphaBlend    D.rgb = S.rgb * S.a + D.rgb * (1 - S.a) T.rgb, T.a * C.a
//   (default)      D.a = S.a + D.a * (1 - S.a)
// 3 eAdd           D.rgb = S.rgb * S.a + D.rgb (saturated) as 1
// 4 eMultiply      D.rgb = S.rgb * D.rgb + D.rgb * (1 - S.a) as 1
//
// Any other texture blend mode draws as eAlphaBlend; any other diffuse blend mode as
// eModulate. The renderer translates these numbers in one place (BlendTable.h).
struct TvTextureBlendModes {
    enum eTextureBlendMode : int32_t {
        eNone = 0,
        eModulate = 1,
        eAlphaBlend = 2,
        eAdd = 3,
        eMultiply = 4,
    };
};

// Texture filter numbers of ITavrinRenderer::setTextureFilter (minification, magnification).
// The software renderer has one filter for both: linear when either asks for it. Linear
// stretching interpolates premultiplied colours, so transparent texels add no dark fringes.
struct TvTextureFilters {
    enum eTextureFilter : int32_t {
        eNone = 0,
        ePoint = 1,
        eLinear = 2,
    };
};

// Pixel formats of render targets and dynamic textures.
struct TvTextureFormats {
    enum eTextureFormat : int32_t {
        // 0x00RRGGBB: the top byte is ignored and read as opaque.
        eX8R8G8B8 = 2,
        // 0xAARRGGBB, the format of every texture.
        eA8R8G8B8 = 3,
    };
};

// Flags of ITavrinRenderer::clear. Only the colour target exists; the depth and stencil
// flags are accepted (the frame loop clears with 5) and have nothing to clear.
struct TvClearFlags {
    enum eClearFlag : uint32_t {
        eTarget = 1,
        eZBuffer = 2,
        eStencil = 4,
    };
};

// The area of the current render target that is drawn to.
struct TvViewport {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// The device parameter block the application passes to ITavrinGraphics::initialize and
// ITavrinRenderer::reset, laid out as the application stores it. The renderer reads the
// back-buffer size; the full-screen flag only matters to the window, which scales the frame;
// the other fields are carried and ignored.
struct TvDeviceParameters {
    bool fullScreen = false;         // offset 0
    uint32_t reserved4 = 0;          // offset 4, not written by the application
    bool flag8 = false;              // offset 8
    uint32_t backBufferWidth = 640;  // offset 12
    uint32_t backBufferHeight = 480; // offset 16
    uint32_t word20 = 0;             // offset 20
    bool flag24 = true;              // offset 24
    uint32_t word28 = 1;             // offset 28
};
static_assert(offsetof(TvDeviceParameters, flag8) == 8);
static_assert(offsetof(TvDeviceParameters, backBufferWidth) == 12);
static_assert(offsetof(TvDeviceParameters, backBufferHeight) == 16);
static_assert(offsetof(TvDeviceParameters, flag24) == 24);
static_assert(offsetof(TvDeviceParameters, word28) == 28);
static_assert(sizeof(TvDeviceParameters) == 32);

// The state of the graphics device. A lost device draws nothing; when the system gives it
// back it waits, not reset, until ITavrinRenderer::reset brings it back to Ok.
enum class TvDeviceState { Ok, Lost, NotReset };

// The version number the application passes to createTavrinGraphics.
inline constexpr uint32_t kTavrinGraphicsVersion = 0x80000001u;

} // namespace Tavrin::Graphics
