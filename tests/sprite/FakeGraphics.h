/*
 * Implements the graphics interfaces in memory, so drawing code can run without a device. A
 * FakeRenderer holds one sprite and one texture manager by value and hands out their addresses,
 * which stay valid as long as the renderer lives. The sprite's setters change its public state and
 * append to one log, and draw and drawCenterRotationZ add entries with the blend modes of that
 * moment. Colour changes are log entries of their own, so draws() walks the log from the start to
 * give each draw its colour.
 */
#pragma once

// Recording stand-ins for the graphics library, shared by the sprite and font tests: textures
// count their references, the texture manager makes one texture per opened entry, and the
// sprite records every call.

#include "engine/graphics/TavrinGraphics.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Test {

class FakeTexture final : public Graphics::ITavrinTexture {
public:
    explicit FakeTexture(std::u16string name = u"") : m_name(std::move(name)) {}
    ~FakeTexture() override = default;

    uint32_t addRef() override { return ++m_refs; }
    uint32_t release() override { return --m_refs; } // owned by the test: never deletes itself
    uint32_t getWidth() const override { return 256; }
    uint32_t getHeight() const override { return 256; }
    std::u16string getName() const override { return m_name; }
    bool isRenderTarget() const override { return false; }
    bool isDynamic() const override { return false; }
    Graphics::TvResult update(const void*, int32_t, int32_t) override { return Graphics::kTvInvalidArgument; }
    Graphics::TvResult readPixels(std::vector<uint32_t>&) const override { return Graphics::kTvFail; }

    uint32_t refs() const { return m_refs; }

private:
    std::u16string m_name;
    // Starts at one for the test's own reference: a texture held once more reads 2, and 1 again
    // when that holder lets go.
    uint32_t m_refs = 1;
};

// One recorded call of the sprite.
struct SpriteCall {
    enum class Kind { Draw, DrawRotated, Flush, TextureBlend, DiffuseBlend, Color };
    // Lets emplace_back build an entry from its kind alone; the setters then fill in the one field
    // they need.
    explicit SpriteCall(Kind k) : kind(k) {}

    Kind kind;
    Graphics::ITavrinTexture* texture = nullptr;
    Primitive::TvRectangle dst{};
    Primitive::TvRectangle src{};
    // Tells a draw without a source rectangle from one with an all-zero rectangle, as src stays
    // zero in both.
    bool hasSrc = false;
    float angle = 0.0f;
    int32_t mode = 0;
    // Filled by Color entries. A draw in the raw log keeps the default here; only the copies made
    // by draws() carry a colour.
    Graphics::TvColor color{};
    // A draw's blend modes, as they were when it was made.
    int32_t textureBlend = 0;
    int32_t diffuseBlend = 0;

    // Compares every field, the texture by address and the floats exactly.
    bool operator==(const SpriteCall&) const = default;
};

class FakeSprite final : public Graphics::ITavrinSprite {
public:
    ~FakeSprite() override = default;

    // The counter changes before the comma's right side is returned. Neither begin nor end leaves
    // an entry in calls.
    Graphics::TvResult begin() override { return ++m_begins, Graphics::kTvOk; }
    Graphics::TvResult end() override { return --m_begins, Graphics::kTvOk; }
    int32_t getBeginCount() const override { return m_begins; }
    void flush() override { calls.emplace_back(SpriteCall::Kind::Flush); }
    // Logs a call even when the mode does not change. Assigning textureBlend directly changes the
    // state without an entry, which lets a test plant a leftover mode.
    void setTextureBlendMode(int32_t mode) override {
        textureBlend = mode;
        calls.emplace_back(SpriteCall::Kind::TextureBlend).mode = mode;
    }
    int32_t getTextureBlendMode() const override { return textureBlend; }
    void setDiffuseBlendMode(int32_t mode) override {
        diffuseBlend = mode;
        calls.emplace_back(SpriteCall::Kind::DiffuseBlend).mode = mode;
    }
    int32_t getDiffuseBlendMode() const override { return diffuseBlend; }
    void setDiffuseColor(const Graphics::TvColor& c) override {
        color = c;
        calls.emplace_back(SpriteCall::Kind::Color).color = c;
    }
    void getDiffuseColor(Graphics::TvColor& c) const override { c = color; }
    Graphics::TvResult drawFill(const Graphics::TvColor&, const Primitive::TvRectangle&) override {
        return Graphics::kTvOk;
    }
    Graphics::TvResult draw(Graphics::ITavrinTexture* texture, const Primitive::TvRectangle& dst,
                            const Primitive::TvRectangle* src) override {
        // Recorded before the null check, so a draw without a texture fails but still shows up in
        // the log.
        record(SpriteCall::Kind::Draw, texture, dst, src, 0.0f);
        return texture != nullptr ? drawResult : Graphics::kTvInvalidArgument;
    }
    Graphics::TvResult drawCenterRotationZ(Graphics::ITavrinTexture* texture,
                                           const Primitive::TvRectangle& dst,
                                           const Primitive::TvRectangle* src, float angle) override {
        record(SpriteCall::Kind::DrawRotated, texture, dst, src, angle);
        return texture != nullptr ? drawResult : Graphics::kTvInvalidArgument;
    }
    Graphics::TvResult renderSprite(Graphics::ITavrinTexture*, float, float, float, float, float, float,
                                    float, float, float, float, uint32_t) override {
        return Graphics::kTvOk;
    }

    // The draw calls only, in order, each with the diffuse colour in force when it was made.
    std::vector<SpriteCall> draws() const {
        std::vector<SpriteCall> out;
        // Starts from a default colour, not from the color member: a colour planted in that member
        // is not seen here until setDiffuseColor logs one.
        Graphics::TvColor current;
        for (const SpriteCall& call : calls) {
            if (call.kind == SpriteCall::Kind::Color) {
                current = call.color;
            } else if (call.kind == SpriteCall::Kind::Draw || call.kind == SpriteCall::Kind::DrawRotated) {
                SpriteCall copy = call;
                copy.color = current;
                out.push_back(copy);
            }
        }
        return out;
    }

    std::vector<SpriteCall> calls;
    // What draws with a texture return; set it to an error to test how a caller handles a failed
    // draw.
    Graphics::TvResult drawResult = Graphics::kTvOk;
    // Steps made by TvZimObject::create use mode 2 as well, so a recorded 2 does not prove that
    // the caller set it. Start from another value to check that.
    int32_t textureBlend = 2;
    int32_t diffuseBlend = 1;
    Graphics::TvColor color;

private:
    void record(SpriteCall::Kind kind, Graphics::ITavrinTexture* texture, const Primitive::TvRectangle& dst,
                const Primitive::TvRectangle* src, float angle) {
        SpriteCall call(kind);
        call.texture = texture;
        call.dst = dst;
        call.hasSrc = src != nullptr;
        call.angle = angle;
        call.textureBlend = textureBlend;
        call.diffuseBlend = diffuseBlend;
        if (src != nullptr) {
            // Copied by value, because the caller's rectangle may be gone when the test reads the
            // log.
            call.src = *src;
        }
        calls.push_back(call);
    }
    int32_t m_begins = 0;
};

// Makes a texture for every entry the reader has open whose bytes start with "PNG"; anything
// else fails as a decoder would. The textures stay owned by the manager.
class FakeTextureManager final : public Graphics::ITavrinTextureManager {
public:
    ~FakeTextureManager() override = default;

    Graphics::TvResult createTexture(Graphics::ITavrinTexture** out,
                                     IO::StreamIO::ITavrinStreamReader* reader) override {
        *out = nullptr;
        char magic[3] = {};
        uint32_t count = 0;
        // The order matters: null is ruled out before the reader is used, and nothing is read from
        // a closed one. An entry shorter than three bytes fails on the count.
        if (reader == nullptr || !reader->isOpen() || !reader->read(magic, 3, &count) || count != 3 ||
            std::string(magic, 3) != "PNG") {
            return Graphics::kTvFail;
        }
        // Each texture has its own allocation, so pointers handed out earlier stay valid when the
        // vector grows.
        textures.push_back(std::make_unique<FakeTexture>(reader->getName()));
        *out = textures.back().get();
        return Graphics::kTvOk;
    }
    Graphics::TvResult createTextureFromFile(Graphics::ITavrinTexture**, IO::StreamIO::ITavrinStreamReader*,
                                             const std::u16string&) override {
        // Fails without writing the out pointer, unlike createTexture, which nulls it first.
        return Graphics::kTvFail;
    }
    Graphics::TvResult createTextureFromMemory(Graphics::ITavrinTexture**, const void*, size_t,
                                               const std::u16string&) override {
        return Graphics::kTvFail;
    }
    Graphics::TvResult createDynamicTexture(Graphics::ITavrinTexture**, uint32_t, uint32_t) override {
        return Graphics::kTvFail;
    }
    Graphics::TvResult createRenderTarget(Graphics::ITavrinTexture**, uint32_t, uint32_t, int32_t) override {
        return Graphics::kTvFail;
    }
    Graphics::TvResult copyScreenToTexture(Graphics::ITavrinTexture*) override { return Graphics::kTvFail; }
    // Keeps the textures, so pointers to them stay valid and getTextureCount does not drop after a
    // clean.
    void cleanTexture() override {}
    void cleanTexture(const std::u16string&) override {}
    size_t getTextureCount() const override { return textures.size(); }

    std::vector<std::unique_ptr<FakeTexture>> textures;
};

class FakeRenderer final : public Graphics::ITavrinRenderer {
public:
    ~FakeRenderer() override = default;

    // Does nothing, so a renderer can be a plain fixture member that its fixture destroys.
    void release() override {}
    void shutdown() override {}
    Graphics::TvResult clear(uint32_t, uint32_t, float, uint32_t) override { return Graphics::kTvOk; }
    Graphics::TvResult beginScene() override { return Graphics::kTvOk; }
    Graphics::TvResult endScene() override { return Graphics::kTvOk; }
    Graphics::TvResult present() override { return Graphics::kTvOk; }
    Graphics::TvResult reset(const Graphics::TvDeviceParameters&) override { return Graphics::kTvOk; }
    Graphics::ITavrinSprite* getSprite() override { return &sprite; }
    Graphics::ITavrinTextureManager* getTextureManager() override { return &textureManager; }
    Graphics::ITavrinGraphicsDevice* getGraphicsDevice() override { return nullptr; }
    void setTextureFilter(int32_t, int32_t) override {}
    Graphics::TvResult setRenderTarget(Graphics::ITavrinTexture*) override { return Graphics::kTvOk; }
    // Stays null even after setRenderTarget has reported success, since the target is not stored.
    Graphics::ITavrinTexture* getRenderTarget() const override { return nullptr; }
    uint32_t getBackBufferWidth() const override { return 800; }
    uint32_t getBackBufferHeight() const override { return 600; }
    bool readBackBuffer(Platform::Frame&) override { return false; }
    bool getPresentedFrame(Platform::Frame&) const override { return false; }

    FakeSprite sprite;
    FakeTextureManager textureManager;
};

} // namespace Tavrin::Test
