/*
 * Creates software renderers behind the graphics interface, starting from a factory that accepts a
 * single version. An object must be initialized before it can create renderers, and each renderer
 * gets the parameters stored last.
 */
#include "engine/graphics/SoftwareRenderer.h"
#include "engine/graphics/TavrinGraphics.h"

namespace Tavrin::Graphics {

namespace {

class TvSoftwareGraphics final : public ITavrinGraphics {
public:
    TvResult initialize(const TvDeviceParameters& parameters) override {
        if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0 ||
            parameters.backBufferWidth > 16384 || parameters.backBufferHeight > 16384) {
            // A refused size leaves earlier parameters and the initialized state as they were.
            return kTvInvalidArgument;
        }
        m_parameters = parameters;
        m_initialized = true;
        return kTvOk;
    }

    TvResult createRenderer(IO::StreamIO::ITavrinStreamReader* /*reader*/, ITavrinRenderer** out) override {
        if (!out) {
            return kTvInvalidArgument;
        }
        *out = nullptr;
        if (!m_initialized) {
            return kTvFail;
        }
        *out = TvSoftwareRenderer::create(m_parameters);
        return *out ? kTvOk : kTvFail;
    }

    // Stops further renderers from being created until the next initialize; those already handed
    // out are not touched.
    void terminate() override { m_initialized = false; }
    void release() override { delete this; }

private:
    // Private, so owners must use release instead of delete.
    ~TvSoftwareGraphics() override = default;

    TvDeviceParameters m_parameters;
    bool m_initialized = false;
};

} // namespace

ITavrinGraphics* createTavrinGraphics(uint32_t version) {
    if (version != kTavrinGraphicsVersion) {
        return nullptr;
    }
    return new TvSoftwareGraphics();
}

} // namespace Tavrin::Graphics
