/*
 * Shows short groups of messages in a small window, one group after another. add collects messages
 * into groups, update moves them to the queue, times the shown group and fits the window to it,
 * and draw queues a callback that paints window and text later in the frame. drawWindow, isShowing
 * and getShownLines take the shared lock; the methods that change the log do not take it
 * themselves.
 */
#include "game/dungeon/QuickLog.h"

#include "engine/font/FontRenderer.h"
#include "engine/graphics/RenderQueue.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/MessageManager.h"

namespace Fenmoor::Dungeon {

using Tavrin::Thread::TvCriticalLock;

CQuickLog::CQuickLog(CDungeon* owner, Tavrin::Thread::TvCriticalSection& lock)
    : m_pOwner(owner), m_lock(lock) {}

CQuickLog::~CQuickLog() = default;

bool CQuickLog::initialize() {
    CGameManager* game = CGameManager::getInstance();
    std::shared_ptr<IGeneralWindow> window = game->getSceneSide().createGeneralWindow(0);
    if (!window || !window->initialize(game->createFontRenderer())) {
        return false;
    }
    // The window is kept only once it has initialized, and before getLineHeight is called, which
    // reads the font through m_pWindow.
    m_pWindow = std::move(window);
    m_pWindow->setWindowMode(IGeneralWindow::WindowMode_Text);
    m_pWindow->setShowTitle(false);
    const float lineHeight = getLineHeight();
    m_pWindow->setLocation(kWindowX, kWindowY - lineHeight);
    m_pWindow->setWindowSize(kWindowWidth, 3.0f * lineHeight + kFrameLines * lineHeight);
    return true;
}

void CQuickLog::add(const Message& message) {
    if (message.kind == CMessageManager::kKindBackground) {
        return;
    }
    // A full group starts another: if kMaxLines is 3, four messages between two updates make
    // groups of three and one. update empties the list, so later messages never join a group
    // already queued.
    if (m_incoming.empty() || m_incoming.back().size() >= kMaxLines) {
        m_incoming.emplace_back();
    }
    m_incoming.back().push_back(message);
}

void CQuickLog::update(float dt) {
    for (Group& group : m_incoming) {
        m_queue.push_back(std::move(group));
    }
    m_incoming.clear();
    countWaiting();

    // Each further pass uses up one group, so the loop ends; a long frame can pass over several
    // groups at once.
    for (;;) {
        if (!m_bShowing && !m_queue.empty()) {
            m_shownLines = std::move(m_queue.front());
            m_queue.pop_front();
            countWaiting();
            m_bShowing = true;
        }
        if (!m_bShowing) {
            clear();
            break;
        }
        m_timer += dt;
        // The last group stays longer; when its time is up the window hides. While more wait,
        // the next group follows at once, its time starting with this frame's step.
        const float limit = m_queue.empty() ? kLastGroupTime : kGroupTime;
        // The limit is chosen anew on each pass, so a message arriving during the last group's
        // longer time cuts it to kGroupTime, and the group may give way in this same update.
        if (m_timer < limit) {
            break;
        }
        hideGroup();
    }

    layoutWindow();
    if (m_pWindow) {
        m_pWindow->update(dt);
    }
}

void CQuickLog::hideGroup() {
    m_bShowing = false;
    m_shownLines.clear();
    m_timer = 0.0f;
}

void CQuickLog::layoutWindow() {
    if (!m_pWindow) {
        return;
    }
    // Three lines move the window one line up and make it one line taller.
    const float lineHeight = getLineHeight();
    // The bottom edge stays put: at line height 20 the window starts 20 higher and is 20 taller.
    const bool threeLines = m_shownLines.size() >= kMaxLines;
    const float textLines = threeLines ? 3.0f : 2.0f;
    m_pWindow->setLocation(kWindowX, threeLines ? kWindowY - lineHeight : kWindowY);
    m_pWindow->setWindowSize(kWindowWidth, textLines * lineHeight + kFrameLines * lineHeight);
}

void CQuickLog::draw() {
    Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue();
    if (queue == nullptr) {
        return;
    }
    // The queue runs later in the frame; a log released before then draws nothing.
    queue->addRenderQueue(kDrawPriority, [weak = weak_from_this()] {
        // The log must be owned by a shared_ptr; otherwise the weak pointer is empty and nothing
        // is drawn.
        if (const std::shared_ptr<CQuickLog> log = weak.lock()) {
            log->drawWindow();
        }
    });
}

void CQuickLog::drawWindow() {
    TvCriticalLock lock(m_lock);
    if (!m_bShowing || !m_pWindow) {
        return;
    }
    m_pWindow->draw();
    const std::shared_ptr<Tavrin::FontLib::TvFontRenderer>& font = m_pWindow->getFontRenderer();
    if (!font) {
        return;
    }
    const float lineHeight = getLineHeight();
    // The text rises with the window, so the last of three lines lands where the second of two
    // would.
    const float top = m_shownLines.size() >= kMaxLines ? kTextY - lineHeight : kTextY;
    for (size_t i = 0; i < m_shownLines.size(); ++i) {
        font->setPosition(kTextX, top + lineHeight * static_cast<float>(i));
        font->drawText(m_shownLines[i].text, m_pWindow->getMarkupArguments());
    }
}

void CQuickLog::clear() {
    hideGroup();
    m_queue.clear();
    m_incoming.clear();
    countWaiting();
}

// Later updates and draws skip the missing window.
void CQuickLog::release() {
    clear();
    m_pWindow.reset();
}

bool CQuickLog::isShowing() const {
    TvCriticalLock lock(m_lock);
    return m_bShowing;
}

// Returns a copy, so the caller can read it after the lock is released.
std::vector<Message> CQuickLog::getShownLines() const {
    TvCriticalLock lock(m_lock);
    return m_shownLines;
}

// Without a window, renderer or font the height is 0, which also gives the window no height.
float CQuickLog::getLineHeight() const {
    if (!m_pWindow || !m_pWindow->getFontRenderer() || !m_pWindow->getFontRenderer()->getFont()) {
        return 0.0f;
    }
    return static_cast<float>(m_pWindow->getFontRenderer()->getFont()->getLineHeight());
}

} // namespace Fenmoor::Dungeon
