#pragma once

#include <cstdint>
#include <string>

namespace Tavrin::Window {

// Window style flags (our own values).
enum TvWindowStyle : uint32_t {
    kStyleBorder = 0x1,
    kStyleSysMenu = 0x2,
    kStyleMinimizeBox = 0x4,
    kStyleMaximizeBox = 0x8,
    kStyleSizeFrame = 0x10, // the user may resize the window
    kStylePopup = 0x20,     // no frame at all
};

// Lets the system choose the position.
inline constexpr int32_t kUseDefaultPosition = INT32_MIN;

// Filled by the window's subclass before the window exists; kept by the window.
struct TvWindowCreateParams {
    std::u16string className = u"Tavrin_App";
    std::u16string windowTitle = u"Tavrin";
    // Non-zero: the window stands for a dialog (it answers unhandled messages with 0).
    uint32_t dialogTemplate = 0;
    uint32_t style = kStyleBorder | kStyleSysMenu | kStyleMinimizeBox;
    int32_t x = kUseDefaultPosition;
    int32_t y = kUseDefaultPosition;
    // The outer size; written by window creation.
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t clientWidth = 640;
    int32_t clientHeight = 480;
    uint32_t iconId = 0;
};

} // namespace Tavrin::Window
