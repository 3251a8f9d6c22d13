#pragma once

#include "engine/input/InputDevice.h"
#include "engine/scene/SceneBase.h"
#include "game/scene/DebugText.h"
#include "game/scene/DeveloperInput.h"
#include "game/scene/SummaryRow.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Fenmoor::Scene {

// The replay summary (type 24), a developer tool called from the debug room. Its `initialize`
// reads "sourcelog.txt" of the working folder, loads each replay a line names from "Replay/" and
// writes one row per loaded replay into "result.csv"; then it shows "集計処理完了" until Return
// is pushed and released and goes back to the scene selector.
class CSummary final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kDrawPriority = 6000000;
    static constexpr const char16_t* kSourceLogPath = u"sourcelog.txt";
    static constexpr const char16_t* kReplayFolder = u"Replay/";
    static constexpr const char16_t* kResultPath = u"result.csv";
    static constexpr const char16_t* kDoneText = u"集計処理完了";
    static constexpr int32_t kFontHeight = 12;

    explicit CSummary(std::shared_ptr<IDeveloperInput> input = makeEngineInput());

    bool initialize() override;
    bool update() override;
    bool draw() override;
    void onLostDevice() override;
    void onResetDevice() override;

    // The whole summary: the rows of the replays that loaded, in the log's order, written to
    // result.csv (created empty without a log). A result.csv that cannot be written is named on
    // the debug output; the rows are returned either way.
    static std::vector<CSummaryRow> summarize();
    // The replay file a log line names: "Replay/up<id>.rpl". Empty unless the identifier is
    // made of ASCII letters and digits only, so a path built from the file stays in "Replay/".
    static std::u16string replayFileName(const std::u16string& id);

    bool isDone() const { return m_done; }
    // What `draw` shows: the message once the summary is done.
    std::vector<CDebugTextLine> getTextLines() const;

private:
    std::shared_ptr<IDeveloperInput> m_input;
    Tavrin::InputSystem::ITavrinKeyBase* m_keyboard = nullptr;
    CDebugText m_text;
    bool m_done = false;
    bool m_returnPushed = false; // Return went down while this scene was updated
};

} // namespace Fenmoor::Scene
