/*
 * Shows a page of the message log as one block of text and scrolls it. The position is the number
 * of the page's bottom message; keys move it freely, and `rebuild` then clamps it and makes the
 * text anew from the log. The text is not refreshed between these calls, so a changed log or a
 * call to `setPosition` shows only after the next `rebuild`.
 */
#include "game/ui/LogMenu.h"

#include "engine/input/VirtualKey.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MessageManager.h"
#include "game/ui/GameMenu.h"

#include <algorithm>

namespace Fenmoor::SceneLayer {

namespace {

constexpr uint32_t kKeyUp = 0;
constexpr uint32_t kKeyRight = 1;
constexpr uint32_t kKeyDown = 2;
constexpr uint32_t kKeyLeft = 3;
constexpr uint32_t kKeyCancel = 6;

// Null sets count as empty, here and in the walk of `rebuild`, so both number the messages alike.
int32_t countMessages(const Tavrin::System::shared_vector_ptr<Dungeon::MessageSet>& history) {
    size_t total = 0;
    for (const auto& set : history) {
        total += set ? set->size() : 0;
    }
    return static_cast<int32_t>(total);
}

} // namespace

CLogMenu::CLogMenu(CGameMenu& owner) : CMenuBase(owner) {
    m_pWindow->setWindowMode(IGeneralWindow::WindowMode_Text);
    m_pWindow->setShowTitle(true);
    m_pWindow->setTitle(u"履歴");
    m_pWindow->setLocation(0.0f, 100.0f);
    m_pWindow->setWindowSize(800.0f, 500.0f);
}

void CLogMenu::onShow() {
    const std::shared_ptr<Dungeon::CMessageManager>& log = gameMenu().getDungeon().getMessageManager();
    // With no log or no messages this is -1, which `rebuild` turns into 0.
    m_position = log ? countMessages(log->getHistory()) - 1 : -1;
    rebuild();
}

void CLogMenu::update(float dt) {
    Tavrin::InputSystem::TvVirtualKey* keys = this->keys();
    if (keys != nullptr && keys->isPush(kKeyCancel)) {
        gameMenu().popMenu();
        playSystemSound(CGameMenu::kSoundCancel);
        return;
    }
    if (keys != nullptr) {
        // The cursor sounds even where the clamped position stays.
        if (keys->isRepeat(kKeyUp) || keys->isRepeat(kKeyDown)) {
            // With both keys repeating, up wins.
            m_position += keys->isRepeat(kKeyUp) ? -1 : 1;
            rebuild();
            playSystemSound(CGameMenu::kSoundCursor);
        }
        if (keys->isRepeat(kKeyLeft) || keys->isRepeat(kKeyRight)) {
            m_position += keys->isRepeat(kKeyLeft) ? -kLines : kLines;
            rebuild();
            playSystemSound(CGameMenu::kSoundCursor);
        }
    }
    m_pWindow->update(dt);
}

void CLogMenu::draw() {
    m_pWindow->draw();
}

void CLogMenu::rebuild() {
    const std::shared_ptr<Dungeon::CMessageManager>& log = gameMenu().getDungeon().getMessageManager();
    const Tavrin::System::shared_vector_ptr<Dungeon::MessageSet> history =
        log ? log->getHistory() : Tavrin::System::shared_vector_ptr<Dungeon::MessageSet>();
    const int32_t total = countMessages(history);
    if (history.empty() || total == 0) {
        m_pWindow->setText(u"");
        m_position = 0;
        return;
    }
    // The upper bound is applied last, so a short log wins. With 25 messages, one per set, 14 - 10
    // = 4 becomes 9 and the page is 0 to 9; with 4 messages any position becomes 3.
    m_position = std::min(std::max(m_position, kLines - 1), total - 1);

    // The set holding message number `position`, and the message's index in it.
    int32_t setIndex = 0;
    int32_t before = 0;
    for (; setIndex < static_cast<int32_t>(history.size()); ++setIndex) {
        const int32_t size = history[static_cast<size_t>(setIndex)]
                                 ? static_cast<int32_t>(history[static_cast<size_t>(setIndex)]->size())
                                 : 0;
        if (m_position < before + size) {
            break;
        }
        // `before` is the number of messages in the sets passed so far. The clamp keeps the
        // position below the total, so the loop breaks at a set that is there.
        before += size;
    }
    // Lines are taken from the last message of that set backwards, as the log commits one
    // message per set.
    std::u16string text;
    int32_t position = m_position;
    int32_t taken = 0;
    const int32_t wanted = std::min(total, kLines);
    for (int32_t s = setIndex; s >= 0 && taken < wanted && position >= 0; --s) {
        const auto& set = history[static_cast<size_t>(s)];
        if (!set) {
            continue;
        }
        for (auto message = set->rbegin(); message != set->rend() && taken < wanted && position >= 0;
             ++message) {
            // Each older message goes in front, which leaves the newest at the bottom.
            text = u" " + message->text + u"\n" + text;
            ++taken;
            --position;
        }
    }
    m_pWindow->setText(text);
}

} // namespace Fenmoor::SceneLayer
