/*
 * Creates graphics, then a renderer from it, and releases them in reverse order; a failed step is
 * recorded as a test failure and leaves renderer null, so callers check that pointer first.
 */
#pragma once

#include "engine/graphics/TavrinGraphics.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Tavrin::Test {

// A renderer over an off-screen back buffer, released with the object.
struct OffscreenRenderer {
    Graphics::ITavrinGraphics* graphics = nullptr;
    Graphics::ITavrinRenderer* renderer = nullptr;

    OffscreenRenderer(uint32_t width, uint32_t height) {
        graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        if (graphics == nullptr) {
            // GoogleTest's ASSERT macros cannot be used in a constructor, hence the explicit
            // return.
            ADD_FAILURE() << "no graphics";
            return;
        }
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = width;
        parameters.backBufferHeight = height;
        if (graphics->initialize(parameters) != Graphics::kTvOk ||
            graphics->createRenderer(nullptr, &renderer) != Graphics::kTvOk) {
            ADD_FAILURE() << "no renderer";
            // Drops whatever a failed call stored, so the destructor releases graphics alone.
            renderer = nullptr;
        }
    }
    ~OffscreenRenderer() {
        if (renderer != nullptr) {
            renderer->release();
        }
        if (graphics != nullptr) {
            graphics->release();
        }
    }
    // A copy would release the same two pointers again.
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;
};

} // namespace Tavrin::Test
