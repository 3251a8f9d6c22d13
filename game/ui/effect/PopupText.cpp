/*
 * Splits a text into characters over an actor and moves and draws each on its own timers. The
 * constructor measures the text and gives each character a position, motion and start delay;
 * update takes it through delay, hop and hold and then erases it; draw queues the characters whose
 * delay is over. The actor is looked up by id in each update and draw, so no pointer to it is kept
 * between calls.
 */
#include "game/ui/effect/PopupText.h"

#include "engine/font/FontRenderer.h"
#include "engine/graphics/RenderQueue.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/TurnController.h"

#include <string>

namespace Fenmoor {

namespace {

// The text is centred on a box this wide and starts this far above the actor's draw point.
constexpr float kBoxWidth = 120.0f;
constexpr float kStartY = -30.0f;

std::shared_ptr<Tavrin::FontLib::TvFontRenderer> floorFont() {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    return dungeon ? dungeon->getFontRenderer() : nullptr;
}

// A missing dungeon or turn controller counts as a missing actor, so the popup then finishes at
// its next update.
const Actor::CActor* findTarget(uint32_t id) {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    if (!dungeon || !dungeon->getTurnController()) {
        return nullptr;
    }
    return dungeon->getTurnController()->getActorFromUniqueID(id);
}

// Whether the hop has come down: in each axis the velocity has reached the end velocity in the
// direction of the acceleration (an axis without acceleration counts as landed).
bool axisLanded(float velocity, float acceleration, float endVelocity) {
    if (acceleration < 0.0f) {
        return velocity <= endVelocity;
    }
    if (acceleration > 0.0f) {
        return velocity >= endVelocity;
    }
    return true;
}

// With the standard motion x has no acceleration and y decides: its velocity climbs from -10 by 2
// per update and reaches the end velocity 10 after ten moves.
bool landed(const CPopupText::CPopupTextInfo& character) {
    return axisLanded(character.velocity.x, character.acceleration.x, character.endVelocity.x) &&
           axisLanded(character.velocity.y, character.acceleration.y, character.endVelocity.y);
}

// The digits and the minus sign are plain ASCII, so widening each char gives valid UTF-16.
std::u16string numberText(int32_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

CPopupText::CPopupText(uint32_t targetID, const std::u16string& text, const CPoint& velocity,
                       const CPoint& acceleration, float hold, float stagger, float firstDelay)
    : m_font(floorFont()), m_targetID(targetID) {
    const float width = m_font ? m_font->getTextWidth(text) : 0.0f;
    // A text 40 wide starts at (120 - 40) * 0.5 = 40; one wider than the box starts at a negative
    // x and stays centred.
    float x = (kBoxWidth - width) * 0.5f;
    m_characters.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        CPopupTextInfo character;
        character.text = text.substr(i, 1);
        character.position = {x, kStartY};
        character.velocity = velocity;
        character.acceleration = acceleration;
        // The hop ends at the mirrored start velocity, so the acceleration must oppose the
        // velocity; otherwise the character counts as landed at once and never moves.
        character.endVelocity = {-velocity.x, -velocity.y};
        character.hold = hold;
        // With the standard timing the first character waits 0.2 s and the fourth 3 * 0.02 + 0.2 =
        // 0.26 s.
        character.delay = static_cast<float>(i) * stagger + firstDelay;
        m_characters.push_back(std::move(character));
        x += m_font ? m_font->getCharWidth(text[i]) : 0.0f;
    }
}

CPopupText::CPopupText(uint32_t targetID, int32_t number, const CPoint& velocity, const CPoint& acceleration,
                       float hold, float stagger, float firstDelay)
    : CPopupText(targetID, numberText(number), velocity, acceleration, hold, stagger, firstDelay) {}

void CPopupText::update(float dt) {
    // Tested before the walk, so the popup finishes one update after its last character is erased,
    // and an empty text finishes at its first update.
    if (findTarget(m_targetID) == nullptr || m_characters.empty()) {
        m_finished = true;
        return;
    }
    // From the last, so that removing one leaves the rest of the walk in place.
    for (size_t i = m_characters.size(); i-- > 0;) {
        CPopupTextInfo& character = m_characters[i];
        // Each update takes one of four steps per character: delay, hop, hold or erase. Delay and
        // hold count down in seconds, while the hop advances a fixed step per update whatever dt
        // is.
        if (character.delay > 0.0f) {
            character.delay -= dt;
        } else if (!landed(character)) {
            // Position moves by the old velocity first: the ten standard steps -10, -8 ... 8 sum
            // to -10, so a character starting at -30 rests at -40. Changing the velocity first
            // would leave it at -20.
            character.position.x += character.velocity.x;
            character.position.y += character.velocity.y;
            character.velocity.x += character.acceleration.x;
            character.velocity.y += character.acceleration.y;
        } else if (character.hold > 0.0f) {
            character.hold -= dt;
        } else {
            m_characters.erase(m_characters.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CPopupText::draw() {
    const Actor::CActor* target = findTarget(m_targetID);
    Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue();
    if (target == nullptr || queue == nullptr || !m_font) {
        return;
    }
    const float baseX = target->getScreenPosition().x;
    const float baseY = target->getScreenPosition().y;
    for (const CPopupTextInfo& character : m_characters) {
        // The same test as in update, so a character first shows at its start position and hops
        // from the next update on.
        if (character.delay > 0.0f) {
            continue;
        }
        // The queued call shares the font renderer, so a floor released before the queue runs
        // leaves nothing dangling.
        queue->addRenderQueue(kDrawPriority,
                              [font = m_font, text = character.text, x = baseX + character.position.x,
                               y = baseY + character.position.y] { font->drawTextAt(text, x, y); });
    }
}

} // namespace Fenmoor
