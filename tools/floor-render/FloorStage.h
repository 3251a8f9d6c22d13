#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "platform/FrameMailbox.h"

#include <filesystem>
#include <string>

namespace Fenmoor::Tools::FloorRender {

class CFixtureFloor;

// The game manager set up for drawing floors without the game: the headless software renderer
// of a back buffer of the given size, a render queue, the seven data archives of a folder, the
// game's fonts and the script bindings.
// One stage at a time; it takes the game manager down again when it ends.
class CFloorStage {
public:
    static constexpr uint32_t kWidth = 800;
    static constexpr uint32_t kHeight = 600;

    CFloorStage() = default;
    ~CFloorStage();
    CFloorStage(const CFloorStage&) = delete;
    CFloorStage& operator=(const CFloorStage&) = delete;

    // False with the reason when the renderer cannot be made or an archive cannot be mounted.
    bool open(const std::filesystem::path& dataFolder, std::string& error);

    // One frame as the frame loop runs it: the floor's update and drawing queued, the queue
    // sorted and run inside one sprite batch on a cleared black back buffer.
    void frame(CFixtureFloor& floor, float frameTime = 1.0f / 60.0f);
    // The back buffer's pixels.
    bool readFrame(Tavrin::Platform::Frame& frame);

private:
    Tavrin::Graphics::ITavrinGraphics* m_graphics = nullptr;
    bool m_scripts = false;
};

// The frame as an 8-bit RGBA picture written as PNG; false when the file cannot be written.
bool writeFramePng(const std::filesystem::path& path, const Tavrin::Platform::Frame& frame);

} // namespace Fenmoor::Tools::FloorRender
