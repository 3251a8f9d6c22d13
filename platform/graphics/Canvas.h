#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavrin::Platform {

// How a drawn pixel S meets the target pixel D (straight alpha; BlitterTable in Blitters.h
// gives the exact whole-number rules):
// None:     D = S
// Blend:    D.rgb = S.rgb * S.a + D.rgb * (1 - S.a), D.a = S.a + D.a * (1 - S.a)
// Add:      D.rgb = S.rgb * S.a + D.rgb (saturated), D.a kept
// Modulate: D.rgb = S.rgb * D.rgb, D.a kept
// Multiply: D.rgb = S.rgb * D.rgb + D.rgb * (1 - S.a), D.a kept
enum class CanvasBlend { None, Blend, Add, Modulate, Multiply };

enum class CanvasTextureKind {
    // Filled by upload, read by lock: loaded pictures and streamed frames.
    Streaming,
    // Drawn into; read back by drawing-side reads.
    Target,
    // A target without an alpha channel, like a display's back buffer: reads give opaque
    // pixels, and what its alpha would hold is left to the fastest path.
    Screen,
};

struct CanvasRect {
    float x = 0, y = 0, w = 0, h = 0;

    bool operator==(const CanvasRect&) const = default;
};

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// How a texture's pixels relate to the ones it had when it was last marked.
enum class CanvasChange {
    // The same pixels for certain: nothing drawn since, or the same draws from the same
    // pictures after a full clear.
    None,
    // Drawn differently since: the pixels most likely differ.
    Drawn,
    // The canvas cannot tell (never marked, too many draws, replaced by an upload).
    Unknown,
};

// What a canvas's check against full redraws has seen since it was turned on.
struct RedrawCheck {
    // The frames drawn again only in part or over a clear left out, then drawn whole as well.
    uint64_t checkedFrames = 0;
    // Those whose two pictures differ, and their differing pixels (a screen's by colour alone).
    uint64_t differingFrames = 0;
    uint64_t differingPixels = 0;
};

// A texture of one canvas; only that canvas uses or destroys it.
class CanvasTexture;
struct BlitterTable;
class DecodedImage;

// Parameters of one textured draw.
struct CanvasCopy {
    // Source in texels (whole numbers), already inside the texture and not empty.
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    CanvasRect dst;
    // Clockwise, about the centre of dst.
    double angleDegrees = 0.0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    // The texel is multiplied by these (255 = unchanged).
    uint8_t modR = 255, modG = 255, modB = 255, modA = 255;
    CanvasBlend blend = CanvasBlend::Blend;
    bool linearFilter = false;

    bool operator==(const CanvasCopy&) const = default;
};

// A software rasteriser that draws into textures of its own (plain memory); it needs no display
// and belongs to no thread, but it is not synchronised: its owner serialises every call. Pixels
// are 0xAARRGGBB throughout. Every draw is done when the call returns.
class Canvas {
public:
    // Draws with the fastest pixel loops this processor runs.
    static std::unique_ptr<Canvas> create();
    // Draws with the given pixel loops (tests compare the tables through whole draws).
    static std::unique_ptr<Canvas> create(const BlitterTable& blitters);
    virtual ~Canvas() = default;

    // Null on failure (a size that isUsableImageSize refuses, out of memory). A new texture
    // is transparent black.
    virtual CanvasTexture* createTexture(int width, int height, CanvasTextureKind kind) = 0;
    // A Streaming texture of the picture's size holding the picture. Null on failure, as
    // above. The base converts through a copy and uploads it; a canvas whose textures are
    // plain memory takes over the memory the picture was decoded into (which spends the
    // image) or converts straight into the texture.
    virtual CanvasTexture* createTextureFromImage(DecodedImage& image);
    virtual void destroyTexture(CanvasTexture* texture) = 0;
    // Replaces the pixels of a whole texture; `pitch` is the byte distance of rows. With
    // `opaque` the top byte of each pixel is read as 0xFF. A streaming texture whose texels all
    // end up opaque is marked so: drawn with full alpha it copies rows instead of blending.
    virtual bool upload(CanvasTexture* texture, const void* pixels, int pitch, bool opaque) = 0;
    // The pixels of any texture, rows top to bottom.
    virtual bool readPixels(CanvasTexture* texture, std::vector<uint32_t>& argb) = 0;
    // The same into width x height pixels the caller provides, rows packed (a frame buffer
    // that is reused). The base reads through a copy; a canvas overrides it to read in place.
    virtual bool readPixelsInto(CanvasTexture* texture, uint32_t* argb);

    // Where drawing goes: a Target or Screen texture (null: nothing is drawn until one is set).
    virtual bool setTarget(CanvasTexture* target) = 0;
    virtual void clear(uint32_t argb) = 0;
    virtual void fill(const CanvasRect& rect, uint32_t argb, CanvasBlend blend) = 0;
    virtual bool copy(CanvasTexture* texture, const CanvasCopy& copy) = 0;
    // Kept for callers that end a batch; nothing is ever queued.
    virtual void flush() = 0;

    // Remembers what a Target or Screen texture holds now, so that changeSinceMark can tell
    // whether a later frame is the same picture without reading its pixels.
    virtual void markContent(CanvasTexture* texture) = 0;
    virtual CanvasChange changeSinceMark(const CanvasTexture* texture) const = 0;
    // The parts of a Target or Screen texture outside which its pixels are still the marked
    // ones (draws put off are done first); they may overlap. False when the canvas cannot tell
    // (never marked, replaced by an upload): then any pixel may differ. The base cannot tell.
    virtual bool changedAreasSinceMark(CanvasTexture* texture, std::vector<PixelRect>& areas);
    // Reads the pixels of some areas of a texture, each inside it, into width x height pixels
    // the caller provides, rows packed, and leaves the others as they are: a frame buffer that
    // held an earlier picture is brought up to date where it changed. The base reads the whole
    // texture through a copy.
    virtual bool readAreasInto(CanvasTexture* texture, uint32_t* argb, const std::vector<PixelRect>& areas);

    // A check for tests and developers, off by default and slow: while it is on, each time a
    // target's frame is drawn only where it differs from the marked one, or with its clear left
    // out under a picture that covers it, the frame's whole list of draws is drawn too, into a
    // picture of the canvas's own, and the two are compared. A canvas without such shortcuts
    // checks nothing.
    virtual void setRedrawCheck(bool /*on*/) {}
    virtual RedrawCheck redrawCheck() const { return {}; }
};

int canvasTextureWidth(const CanvasTexture* texture);
int canvasTextureHeight(const CanvasTexture* texture);

// Raised by the window when its own display renderer was reset (the graphics device was
// lost); the graphics library polls the count and treats a change as a lost device.
void signalGraphicsDeviceReset();
uint64_t graphicsDeviceResetCount();

} // namespace Tavrin::Platform
