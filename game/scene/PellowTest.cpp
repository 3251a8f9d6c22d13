/*
 * Shows a sprite animation that walks across the screen with the arrow keys while other keys
 * change its steps and playback. Each update handles the editing keys first and skips walking and
 * animation time for that frame if S or D was held. The step list filled in initialize is shared
 * by the editing, which changes scale and rotation in all steps, and by the walking, which picks
 * six of them by direction. Drawing runs later from the render queue and reads the state that
 * update left.
 */
#include "game/scene/PellowTest.h"

#include "engine/system/Format.h"
#include "game/core/manager/GameManager.h"
#include "game/scene/DeveloperTexture.h"

#include <cmath>

namespace Fenmoor::Scene {

namespace {

namespace Keys = KeyboardKeys;
using Tavrin::PellowLib::TvAnimationData;

constexpr float kSecondsPerCell = 0.1f;
// A 512 texture in cells of 128 gives 4 x 4 = 16 cells, which covers the chips 0 to 15 of
// kWalkChips.
constexpr uint32_t kTextureSize = 512;
constexpr uint32_t kCellSize = 128;
constexpr uint32_t kStepsPerDirection = 6;

} // namespace

CPellowTest::CPellowTest(std::shared_ptr<IDeveloperInput> input) : m_input(std::move(input)) {}

bool CPellowTest::initialize() {
    using Tavrin::InputSystem::InputDeviceType;
    // Without an input the keyboard stays null and initialize fails; update tests the pointer
    // again before it uses it.
    m_keyboard = m_input ? keysOf(m_input->createDevice(InputDeviceType::Keyboard, 0)) : nullptr;
    if (m_keyboard == nullptr || !m_text.create(kFontHeight)) {
        return false;
    }
    std::vector<Tavrin::Graphics::TvTexturePtr> pictures;
    for (int i = 0; i < 6; ++i) {
        pictures.push_back(loadDeveloperTexture(i == 0 ? kFrontPicture : kWalkPicture));
        if (!pictures.back()) {
            return false;
        }
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        m_object.addTexture(pictures[i].get(), Tavrin::Utility::format(u"Tex %d", static_cast<int32_t>(i)));
    }
    // Only two stay, the walking figure first.
    m_object.clearTextureList();
    m_object.addTexture(pictures[1].get(), u"Tex 1");
    m_object.addTexture(pictures[0].get(), u"Tex 0");

    m_object.setFPS(60.0f);
    m_object.setLoopPlay(true);
    m_object.create(kTextureSize, kCellSize, kSecondsPerCell);
    auto& steps = m_object.getAnimationList();
    // Replaces whatever steps create made. The chips must stay in blocks of six, because
    // updateWalking finds a direction's steps by index.
    steps.clear();
    for (const uint32_t chip : kWalkChips) {
        steps.push_back(std::make_shared<TvAnimationData>(chip, kSecondsPerCell));
    }
    return true;
}

bool CPellowTest::updateEditing(Tavrin::InputSystem::ITavrinKeyBase& keyboard, float seconds) {
    auto& steps = m_object.getAnimationList();
    if (keyboard.isPush(Keys::R)) {
        for (const auto& step : steps) {
            step->setDrawScale(1.0f, 1.0f);
            step->setDrawRotationZ(0.0f);
        }
    }
    if (keyboard.isPush(Keys::A) && m_object.getTextureCount() >= 2) {
        auto& textures = m_object.getTextureList();
        std::swap(textures[0], textures[1]);
    }
    const float direction = keyboard.isPress(Keys::Up) ? 1.0f : keyboard.isPress(Keys::Down) ? -1.0f : 0.0f;
    if (keyboard.isPress(Keys::S)) {
        if (!steps.empty()) {
            // Step 0 gives the new value for all steps, so they stay alike; one update with Up
            // takes 1.0 to 1.025, however long the frame was.
            const float scaleX = steps[0]->drawScaleX + direction * kScaleStep;
            const float scaleY = steps[0]->drawScaleY + direction * kScaleStep;
            for (const auto& step : steps) {
                step->setDrawScale(scaleX, scaleY);
            }
        }
        return true;
    }
    if (keyboard.isPress(Keys::D)) {
        if (!steps.empty()) {
            const float rotation = steps[0]->rotationZ + direction * kRotationStep;
            for (const auto& step : steps) {
                step->setDrawRotationZ(rotation);
            }
        }
        return true;
    }
    if (keyboard.isPush(Keys::Space)) {
        // The first Space only turns step mode on, and update then stops advancing the animation;
        // a further press advances it by one frame time.
        if (m_stepMode) {
            m_object.update(seconds);
        }
        m_stepMode = true;
    }
    if (keyboard.isPush(Keys::Z)) {
        m_object.stop();
    }
    if (keyboard.isPush(Keys::X)) {
        m_object.play();
        m_stepMode = false;
    }
    if (keyboard.isPush(Keys::C)) {
        m_object.pause();
    }
    return false;
}

// One key moves the figure per update, tested in the order up, down, left, right, so there are no
// diagonal steps. Without a key the direction stays.
void CPellowTest::updateWalking(Tavrin::InputSystem::ITavrinKeyBase& keyboard) {
    int32_t direction = m_direction;
    if (keyboard.isPress(Keys::Up)) {
        m_y -= kWalkStep;
        direction = 0;
    } else if (keyboard.isPress(Keys::Down)) {
        m_y += kWalkStep;
        direction = 2;
    } else if (keyboard.isPress(Keys::Left)) {
        m_x -= kWalkStep;
        direction = 3;
    } else if (keyboard.isPress(Keys::Right)) {
        m_x += kWalkStep;
        direction = 1;
    }
    if (direction != m_direction) {
        m_direction = direction;
        // Left is direction 3: steps 18 to 23. The range is set only when the direction changes,
        // since stop and play in every update would keep restarting the walk.
        const uint32_t first = static_cast<uint32_t>(direction) * kStepsPerDirection;
        m_object.setPlayRangeFromAnimationData(first, first + kStepsPerDirection - 1);
        m_object.stop();
        m_object.play();
    }
}

bool CPellowTest::update() {
    if (m_keyboard == nullptr) {
        return true;
    }
    const float seconds = CGameManager::getInstance()->getFrameStep();
    if (updateEditing(*m_keyboard, seconds)) {
        return true; // scaling or rotating stops the frame here
    }
    updateWalking(*m_keyboard);
    if (!m_stepMode) {
        m_object.update(seconds);
    }
    return true;
}

bool CPellowTest::draw() {
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        queue->addRenderQueue(kDrawPriority, [this] { drawScene(); });
    }
    return true;
}

void CPellowTest::drawScene() {
    if (Tavrin::Graphics::ITavrinRenderer* renderer = CGameManager::getInstance()->getRenderer()) {
        // Rounds to whole pixels for positive positions: 3.2 is drawn at 3 and 9.6 at 10, while
        // the position itself keeps its fraction.
        m_object.draw(renderer, std::trunc(m_x + 0.5f), std::trunc(m_y + 0.5f));
    }
    m_text.drawLines(getTextLines());
}

std::vector<CDebugTextLine> CPellowTest::getTextLines() const {
    using Tavrin::Utility::format;
    static constexpr const char16_t* kStates[] = {u"Stop", u"Play", u"Pause"};
    const int32_t state = m_object.getPlayState();
    return {
        {10, 400, format(u"FPS: %.02f", m_object.getFPS())},
        {10, 420, format(u"Time: %.02f", m_object.getCurrentTime())},
        {10, 440, format(u"Index: %d", m_object.getCurrentIndex())},
        {10, 540, u"[R]Reset [A]ChangeTexture [S]Scale [D]Rotate"},
        {10, 560, u"[Z]Stop [X]Play [C]Pause [SPACE]Step"},
        {20, 580, state >= 0 && state <= 2 ? kStates[state] : u""},
    };
}

} // namespace Fenmoor::Scene
