#pragma once

#include "engine/scene/SceneBase.h"
#include "game/scene/DebugText.h"
#include "game/scene/DeveloperInput.h"
#include "game/scene/DeveloperInputSet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Fenmoor::Scene {

// Developer test (type 20): the live state of the keyboard, the mouse, the four pads and a
// virtual key set (keys 0 and 1).
class CInputTest final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kDrawPriority = 6000000;
    static constexpr int32_t kFontHeight = 12;
    static constexpr uint32_t kVirtualKeyCount = 2;

    explicit CInputTest(std::shared_ptr<IDeveloperInput> input = makeEngineInput());

    // False when a device or the debug text cannot be made.
    bool initialize() override;
    bool update() override;
    bool draw() override;

    const CDeveloperInputSet& getDevices() const { return m_devices; }
    std::vector<CDebugTextLine> getTextLines() const;

private:
    std::shared_ptr<IDeveloperInput> m_input;
    CDeveloperInputSet m_devices;
    CDebugText m_text;
    bool m_ready = false;
};

} // namespace Fenmoor::Scene
