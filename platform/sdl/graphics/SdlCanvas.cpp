#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace Tavrin::Platform {

class CanvasTexture {
public:
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    CanvasTextureKind kind = CanvasTextureKind::Streaming;
};

int canvasTextureWidth(const CanvasTexture* texture) {
    return texture ? texture->width : 0;
}

int canvasTextureHeight(const CanvasTexture* texture) {
    return texture ? texture->height : 0;
}

namespace {

// The largest picture a draw may need for its own work (a rotation, a smooth stretch):
// 4096 x 4096 pixels, 64 MiB.
constexpr int64_t kMaxWorkingPixels = int64_t{4096} * 4096;

std::atomic<uint64_t> g_deviceResets{0};

SDL_BlendMode toSdl(CanvasBlend blend) {
    switch (blend) {
    case CanvasBlend::None:
        return SDL_BLENDMODE_NONE;
    case CanvasBlend::Blend:
        return SDL_BLENDMODE_BLEND;
    case CanvasBlend::Add:
        return SDL_BLENDMODE_ADD;
    case CanvasBlend::Modulate:
        return SDL_BLENDMODE_MOD;
    case CanvasBlend::Multiply:
        return SDL_BLENDMODE_MUL;
    }
    return SDL_BLENDMODE_BLEND;
}

// Pixel edges of a span: each edge is rounded on its own, so rectangles that share an edge in
// floating point share it in pixels too (no gaps or overlaps between neighbouring tiles).
// SDL would truncate the position and the size separately. Edges far off any target (script
// numbers, markup positions) are held at +-2^24 pixels first, so they neither overflow an int
// nor wrap around; an edge that is not a number makes the span empty.
int snapEdge(float edge) {
    constexpr float kLimit = 16777216.0f;
    if (std::isnan(edge)) {
        return 0;
    }
    return static_cast<int>(std::floor(std::clamp(edge, -kLimit, kLimit) + 0.5f));
}

void snapSpan(float start, float length, int& first, int& end) {
    first = snapEdge(start);
    end = std::isnan(start + length) ? first : snapEdge(start + length);
}

SDL_Rect snapRect(const CanvasRect& rect) {
    int x0, x1, y0, y1;
    snapSpan(rect.x, rect.w, x0, x1);
    snapSpan(rect.y, rect.h, y0, y1);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// SDL's software renderer drawing into textures that are plain memory surfaces. It is
// created on a 1 x 1 surface that is never drawn to: every picture, the back buffer
// included, is a target texture, so the drawing survives a change of back-buffer size.
class SdlCanvas final : public Canvas {
public:
    SdlCanvas(SDL_Surface* dummy, SDL_Renderer* renderer) : m_dummy(dummy), m_renderer(renderer) {}
    ~SdlCanvas() override {
        destroyTexture(m_fillSource);
        destroyTexture(m_scratch);
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_dummy);
    }

    CanvasTexture* createTexture(int width, int height, CanvasTextureKind kind) override {
        if (!isUsableImageSize(width, height)) {
            return nullptr;
        }
        int access =
            kind == CanvasTextureKind::Streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET;
        SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height);
        if (!texture) {
            return nullptr;
        }
        auto* result = new CanvasTexture{texture, width, height, kind};
        // Streaming textures start with whatever memory they got; make them transparent.
        std::vector<uint32_t> zero(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
        SDL_UpdateTexture(texture, nullptr, zero.data(), width * 4);
        return result;
    }

    void destroyTexture(CanvasTexture* texture) override {
        if (!texture) {
            return;
        }
        if (texture == m_fillSource) {
            m_fillSource = nullptr;
        }
        if (texture == m_scratch) {
            m_scratch = nullptr;
        }
        if (texture == m_target) {
            SDL_SetRenderTarget(m_renderer, nullptr);
            m_target = nullptr;
        }
        SDL_DestroyTexture(texture->texture);
        delete texture;
    }

    bool upload(CanvasTexture* texture, const void* pixels, int pitch, bool opaque) override {
        if (!texture || !pixels || pitch < texture->width * 4) {
            return false;
        }
        if (!opaque) {
            return SDL_UpdateTexture(texture->texture, nullptr, pixels, pitch) == 0;
        }
        std::vector<uint32_t> rows(static_cast<size_t>(texture->width) *
                                   static_cast<size_t>(texture->height));
        const auto* source = static_cast<const uint8_t*>(pixels);
        for (int y = 0; y < texture->height; ++y) {
            uint32_t* row = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(texture->width);
            std::memcpy(row, source + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                        static_cast<size_t>(texture->width) * 4);
            for (int x = 0; x < texture->width; ++x) {
                row[x] |= 0xFF000000u;
            }
        }
        return SDL_UpdateTexture(texture->texture, nullptr, rows.data(), texture->width * 4) == 0;
    }

    bool readPixels(CanvasTexture* texture, std::vector<uint32_t>& argb) override {
        if (!texture) {
            return false;
        }
        const size_t count = static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height);
        argb.resize(count);
        if (texture->kind == CanvasTextureKind::Streaming) {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture->texture, nullptr, &pixels, &pitch) != 0) {
                return false;
            }
            for (int y = 0; y < texture->height; ++y) {
                std::memcpy(argb.data() + static_cast<size_t>(y) * static_cast<size_t>(texture->width),
                            static_cast<const uint8_t*>(pixels) +
                                static_cast<size_t>(y) * static_cast<size_t>(pitch),
                            static_cast<size_t>(texture->width) * 4);
            }
            SDL_UnlockTexture(texture->texture);
            return true;
        }
        CanvasTexture* previous = m_target;
        if (SDL_SetRenderTarget(m_renderer, texture->texture) != 0) {
            return false;
        }
        bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                                       texture->width * 4) == 0;
        SDL_SetRenderTarget(m_renderer, previous ? previous->texture : nullptr);
        if (ok && texture->kind == CanvasTextureKind::Screen) {
            for (uint32_t& pixel : argb) {
                pixel |= 0xFF000000u;
            }
        }
        return ok;
    }

    bool setTarget(CanvasTexture* target) override {
        if (target && target->kind == CanvasTextureKind::Streaming) {
            return false;
        }
        if (SDL_SetRenderTarget(m_renderer, target ? target->texture : nullptr) != 0) {
            return false;
        }
        m_target = target;
        return true;
    }

    void clear(uint32_t argb) override {
        if (!m_target) {
            return;
        }
        SDL_SetRenderDrawColor(m_renderer, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
        SDL_RenderClear(m_renderer);
    }

    void fill(const CanvasRect& rect, uint32_t argb, CanvasBlend blend) override {
        if (!m_target || rect.w <= 0 || rect.h <= 0) {
            return;
        }
        if (m_target->kind == CanvasTextureKind::Screen && blend == CanvasBlend::Blend &&
            fillScreen(rect, argb)) {
            return;
        }
        SDL_SetRenderDrawBlendMode(m_renderer, toSdl(blend));
        SDL_SetRenderDrawColor(m_renderer, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
        const SDL_Rect r = snapRect(rect);
        if (r.w > 0 && r.h > 0) {
            SDL_RenderFillRect(m_renderer, &r);
        }
    }

    bool copy(CanvasTexture* texture, const CanvasCopy& c) override {
        if (!m_target || !texture || texture == m_target) {
            return false;
        }
        if (c.angleDegrees == 0.0) {
            const SDL_Rect dst = snapRect(c.dst);
            if (static_cast<int64_t>(dst.w) * dst.h > kMaxWorkingPixels) {
                return copyVisiblePart(texture, c, dst);
            }
        }
        if (c.linearFilter && c.angleDegrees == 0.0) {
            const SDL_Rect dst = snapRect(c.dst);
            if (dst.w > 0 && dst.h > 0 && (dst.w != c.srcW || dst.h != c.srcH)) {
                if (CanvasTexture* scaled = scaleLinear(texture, c, dst.w, dst.h)) {
                    CanvasCopy direct = c;
                    direct.srcX = 0;
                    direct.srcY = 0;
                    direct.srcW = dst.w;
                    direct.srcH = dst.h;
                    direct.linearFilter = false;
                    return copy(scaled, direct);
                }
            }
        }
        SDL_Texture* t = texture->texture;
        SDL_SetTextureColorMod(t, c.modR, c.modG, c.modB);
        SDL_SetTextureAlphaMod(t, c.modA);
        SDL_SetTextureBlendMode(t, toSdl(c.blend));
        SDL_SetTextureScaleMode(t, c.linearFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_Rect src{c.srcX, c.srcY, c.srcW, c.srcH};
        const int flip =
            (c.flipHorizontal ? SDL_FLIP_HORIZONTAL : 0) | (c.flipVertical ? SDL_FLIP_VERTICAL : 0);
        if (c.angleDegrees == 0.0) {
            const SDL_Rect dst = snapRect(c.dst);
            if (dst.w <= 0 || dst.h <= 0) {
                return true; // covers no pixel centre
            }
            if (flip == 0) {
                return SDL_RenderCopy(m_renderer, t, &src, &dst) == 0;
            }
            return SDL_RenderCopyEx(m_renderer, t, &src, &dst, 0.0, nullptr,
                                    static_cast<SDL_RendererFlip>(flip)) == 0;
        }
        // SDL rotates into a picture as large as the whole destination, whatever of it is on
        // the target: a destination beyond the largest working picture is refused.
        if (!(std::fabs(static_cast<double>(c.dst.w)) * std::fabs(static_cast<double>(c.dst.h)) <=
              static_cast<double>(kMaxWorkingPixels))) {
            return false;
        }
        const SDL_FRect dst{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
        return SDL_RenderCopyExF(m_renderer, t, &src, &dst, c.angleDegrees, nullptr,
                                 static_cast<SDL_RendererFlip>(flip)) == 0;
    }

    void flush() override { SDL_RenderFlush(m_renderer); }

private:
    // Blended fills of a screen: SDL's blended rectangle fill works a pixel at a time, while a
    // copy of an opaque picture with a constant alpha takes its fast blitter, several times
    // faster for the full-screen fades. The picture is one solid colour kept between calls
    // (a fade changes only its alpha). The destination alpha it leaves does not matter on a
    // screen. False when the fast path cannot be used.
    bool fillScreen(const CanvasRect& rect, uint32_t argb) {
        const uint8_t alpha = static_cast<uint8_t>(argb >> 24);
        if (alpha == 0) {
            return true;
        }
        // The same whole pixels SDL's rectangle fill would cover, cut to the screen.
        const SDL_Rect snapped = snapRect(rect);
        int x0 = snapped.x, y0 = snapped.y;
        int x1 = x0 + snapped.w, y1 = y0 + snapped.h;
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, m_target->width);
        y1 = std::min(y1, m_target->height);
        if (x1 <= x0 || y1 <= y0) {
            return true;
        }
        const uint32_t rgb = argb & 0x00FFFFFFu;
        if (!m_fillSource || m_fillSource->width < m_target->width ||
            m_fillSource->height < m_target->height) {
            destroyTexture(m_fillSource);
            m_fillSource = nullptr;
            SDL_Texture* solid =
                SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  m_target->width, m_target->height);
            if (!solid) {
                return false;
            }
            m_fillSource =
                new CanvasTexture{solid, m_target->width, m_target->height, CanvasTextureKind::Streaming};
            m_fillColor = ~rgb;
        }
        if (m_fillColor != rgb) {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(m_fillSource->texture, nullptr, &pixels, &pitch) != 0) {
                return false;
            }
            for (int y = 0; y < m_fillSource->height; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                                            static_cast<size_t>(y) * pitch);
                std::fill(row, row + m_fillSource->width, rgb);
            }
            SDL_UnlockTexture(m_fillSource->texture);
            m_fillColor = rgb;
        }
        SDL_Texture* t = m_fillSource->texture;
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, alpha);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        const SDL_Rect src{0, 0, x1 - x0, y1 - y0};
        const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        return SDL_RenderCopy(m_renderer, t, &src, &dst) == 0;
    }

    // Linear stretching with straight alpha would blend the colour of transparent texels
    // (mostly black) into the edges of what is drawn, leaving dark fringes. The stretch is
    // therefore done here on premultiplied colours, into a scratch picture that is then
    // copied one to one. Returns the scratch texture, or null to let SDL stretch instead.
    CanvasTexture* scaleLinear(CanvasTexture* texture, const CanvasCopy& c, int width, int height) {
        std::vector<uint32_t> source;
        if (!readRegion(texture, c.srcX, c.srcY, c.srcW, c.srcH, source)) {
            return nullptr;
        }
        if (!ensureScratch(width, height)) {
            return nullptr;
        }
        // Sample positions: texel centres mapped onto pixel centres, clamped at the edges.
        struct Tap {
            int i0, i1;
            float weight;
        };
        auto taps = [](int from, int to) {
            std::vector<Tap> result(static_cast<size_t>(to));
            for (int i = 0; i < to; ++i) {
                const float position =
                    (static_cast<float>(i) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f;
                const float base = std::floor(position);
                Tap& tap = result[static_cast<size_t>(i)];
                tap.i0 = std::clamp(static_cast<int>(base), 0, from - 1);
                tap.i1 = std::clamp(static_cast<int>(base) + 1, 0, from - 1);
                tap.weight = position < 0.0f ? 0.0f : position - base;
            }
            return result;
        };
        const std::vector<Tap> xs = taps(c.srcW, width), ys = taps(c.srcH, height);
        std::vector<uint32_t> scaled(static_cast<size_t>(width) * static_cast<size_t>(height));
        auto texel = [&](int x, int y, float weight, float sum[4]) {
            const uint32_t p =
                source[static_cast<size_t>(y) * static_cast<size_t>(c.srcW) + static_cast<size_t>(x)];
            const float a = static_cast<float>(p >> 24) * weight;
            sum[0] += a;
            sum[1] += static_cast<float>((p >> 16) & 0xFF) * a;
            sum[2] += static_cast<float>((p >> 8) & 0xFF) * a;
            sum[3] += static_cast<float>(p & 0xFF) * a;
        };
        for (int y = 0; y < height; ++y) {
            const Tap& ty = ys[static_cast<size_t>(y)];
            for (int x = 0; x < width; ++x) {
                const Tap& tx = xs[static_cast<size_t>(x)];
                float sum[4] = {0, 0, 0, 0};
                texel(tx.i0, ty.i0, (1 - tx.weight) * (1 - ty.weight), sum);
                texel(tx.i1, ty.i0, tx.weight * (1 - ty.weight), sum);
                texel(tx.i0, ty.i1, (1 - tx.weight) * ty.weight, sum);
                texel(tx.i1, ty.i1, tx.weight * ty.weight, sum);
                uint32_t pixel = 0;
                if (sum[0] > 0.0f) {
                    auto channel = [&](float premultiplied) {
                        return static_cast<uint32_t>(std::clamp(premultiplied / sum[0] + 0.5f, 0.0f, 255.0f));
                    };
                    pixel = (static_cast<uint32_t>(std::clamp(sum[0] + 0.5f, 0.0f, 255.0f)) << 24) |
                            (channel(sum[1]) << 16) | (channel(sum[2]) << 8) | channel(sum[3]);
                }
                scaled[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = pixel;
            }
        }
        const SDL_Rect area{0, 0, width, height};
        if (SDL_UpdateTexture(m_scratch->texture, &area, scaled.data(), width * 4) != 0) {
            return nullptr;
        }
        return m_scratch;
    }

    // A stretch far larger than any target: SDL would first build the whole destination (up to
    // gigabytes, for a sprite a script scaled up a thousand times). Only the part that lies on
    // the target is sampled, nearest texel, into the scratch picture and copied one to one.
    bool copyVisiblePart(CanvasTexture* texture, const CanvasCopy& c, const SDL_Rect& dst) {
        const int x0 = std::max(dst.x, 0), y0 = std::max(dst.y, 0);
        const int x1 = static_cast<int>(std::min<int64_t>(int64_t{dst.x} + dst.w, m_target->width));
        const int y1 = static_cast<int>(std::min<int64_t>(int64_t{dst.y} + dst.h, m_target->height));
        if (x1 <= x0 || y1 <= y0) {
            return true; // nothing of it on the target
        }
        std::vector<uint32_t> source;
        if (!readRegion(texture, c.srcX, c.srcY, c.srcW, c.srcH, source) ||
            !ensureScratch(x1 - x0, y1 - y0)) {
            return false;
        }
        auto texelIndex = [](int pixel, int start, int length, int texels, bool flip) {
            const int64_t i = (static_cast<int64_t>(pixel - start) * texels) / length;
            const int clamped = static_cast<int>(std::clamp<int64_t>(i, 0, texels - 1));
            return flip ? texels - 1 - clamped : clamped;
        };
        const int width = x1 - x0, height = y1 - y0;
        std::vector<uint32_t> visible(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const int ty = texelIndex(y0 + y, dst.y, dst.h, c.srcH, c.flipVertical);
            for (int x = 0; x < width; ++x) {
                const int tx = texelIndex(x0 + x, dst.x, dst.w, c.srcW, c.flipHorizontal);
                visible[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    source[static_cast<size_t>(ty) * static_cast<size_t>(c.srcW) + static_cast<size_t>(tx)];
            }
        }
        const SDL_Rect area{0, 0, width, height};
        if (SDL_UpdateTexture(m_scratch->texture, &area, visible.data(), width * 4) != 0) {
            return false;
        }
        CanvasCopy direct = c;
        direct.srcX = 0;
        direct.srcY = 0;
        direct.srcW = width;
        direct.srcH = height;
        direct.dst = CanvasRect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(width),
                                static_cast<float>(height)};
        direct.flipHorizontal = direct.flipVertical = false;
        direct.linearFilter = false;
        return copy(m_scratch, direct);
    }

    // The scratch picture, grown to at least width x height.
    bool ensureScratch(int width, int height) {
        if (!m_scratch || m_scratch->width < width || m_scratch->height < height) {
            const int w = std::max(width, m_scratch ? m_scratch->width : 0);
            const int h = std::max(height, m_scratch ? m_scratch->height : 0);
            destroyTexture(m_scratch);
            m_scratch = createTexture(w, h, CanvasTextureKind::Streaming);
        }
        return m_scratch != nullptr;
    }

    bool readRegion(CanvasTexture* texture, int x, int y, int w, int h, std::vector<uint32_t>& out) {
        std::vector<uint32_t> whole;
        if (!readPixels(texture, whole)) {
            return false;
        }
        out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int row = 0; row < h; ++row) {
            std::memcpy(out.data() + static_cast<size_t>(row) * static_cast<size_t>(w),
                        whole.data() + static_cast<size_t>(y + row) * static_cast<size_t>(texture->width) +
                            static_cast<size_t>(x),
                        static_cast<size_t>(w) * 4);
        }
        return true;
    }

    CanvasTexture* m_scratch = nullptr;
    CanvasTexture* m_fillSource = nullptr;
    uint32_t m_fillColor = 0;
    SDL_Surface* m_dummy;
    SDL_Renderer* m_renderer;
    CanvasTexture* m_target = nullptr;
};

} // namespace

std::unique_ptr<Canvas> Canvas::create() {
    SDL_Surface* dummy = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dummy) {
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(dummy);
    if (!renderer) {
        SDL_FreeSurface(dummy);
        return nullptr;
    }
    return std::make_unique<SdlCanvas>(dummy, renderer);
}

void signalGraphicsDeviceReset() {
    g_deviceResets.fetch_add(1);
}

uint64_t graphicsDeviceResetCount() {
    return g_deviceResets.load();
}

} // namespace Tavrin::Platform
