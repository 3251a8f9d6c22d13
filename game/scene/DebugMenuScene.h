#pragma once

#include "engine/input/InputDevice.h"
#include "engine/scene/SceneBase.h"
#include "game/scene/DebugText.h"
#include "game/scene/DeveloperInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Scene {

// What the three developer menus share: the keyboard, the 12-pixel debug text, a cursor and a
// start delay of 15 updates during which input is ignored; rows drawn at x 100, one every 15
// pixels, with "⇒" at x 85 on the cursor's row. Without a keyboard a menu takes no input and
// draws nothing (its debug text is made only after the keyboard).
class CDebugMenuScene : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kStartDelay = 15;
    static constexpr int32_t kDrawPriority = 6000000;
    static constexpr int32_t kFontHeight = 12;
    static constexpr int32_t kRowX = 100;
    static constexpr int32_t kCursorX = 85;
    static constexpr int32_t kRowStep = 15;
    static constexpr const char16_t* kCursorMark = u"⇒";

    explicit CDebugMenuScene(std::shared_ptr<IDeveloperInput> input);

    // The keyboard, then the debug text; true (the chooser adds its own steps).
    bool initialize() override;
    bool update() override;
    bool draw() override;
    void onLostDevice() override;
    void onResetDevice() override;

    int32_t getCursor() const { return m_cursor; }
    bool hasKeyboard() const { return m_keyboard != nullptr; }
    // What `draw` shows: the rows, then the cursor mark.
    std::vector<CDebugTextLine> getTextLines() const;

protected:
    // One shown row: its text and colour.
    struct Row {
        std::u16string text;
        uint32_t argb = CDebugText::kWhite;
    };

    // After the start delay, with the keyboard.
    virtual void updateMenu(Tavrin::InputSystem::ITavrinKeyBase& keyboard) = 0;
    virtual std::vector<Row> getRows() const = 0;
    // The y of the first row.
    virtual int32_t getFirstRowY() const = 0;

    void moveCursor(int32_t delta, int32_t rowCount);
    void setCursor(int32_t cursor) { m_cursor = cursor; }

private:
    std::shared_ptr<IDeveloperInput> m_input;
    Tavrin::InputSystem::ITavrinKeyBase* m_keyboard = nullptr;
    CDebugText m_text;
    int32_t m_cursor = 0;
    int32_t m_startDelay = kStartDelay;
};

} // namespace Fenmoor::Scene
