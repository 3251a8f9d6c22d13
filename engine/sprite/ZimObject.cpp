/*
 * Plays a list of timed steps and draws the current one. A step names its chip by index and a chip
 * its texture by index, so drawing follows step, chip, texture. The clock is three fields that
 * belong together: the time, the current step and the time at which that step starts; update walks
 * them forward, while setTime finds them again by searching from the first step. Play ranges are
 * stored as step indexes but take effect as seconds, so the steps must exist before a range is
 * applied.
 */
#include "engine/sprite/ZimObject.h"

#include "engine/system/LiveObjects.h"

#include <cmath>
#include <vector>

namespace Tavrin::PellowLib {

// The same three calls write and read, so their order is the stored layout. kMinimumStoredSize
// counts these fields with an empty name (10 bytes) and has to change along with them.
void TvZimObject::TvPlayRangeData::serialize(Serialization::TvSerializer& serializer) {
    serializer.serializeValue(startIndex);
    serializer.serializeValue(endIndex);
    serializer.serialize(name);
}

TvZimObject::TvZimObject() {
    clear();
    System::TvLiveObjects<TvZimObject>::add(this);
}

TvZimObject::~TvZimObject() {
    System::TvLiveObjects<TvZimObject>::remove(this);
}

// Steps, chips and textures refer to each other by index, so their lists are emptied together,
// along with the clock that indexes the steps.
void TvZimObject::clear() {
    m_fps = 60.0f;
    m_playState = kStopped;
    m_currentTime = 0.0f;
    m_stepStartTime = 0.0f;
    m_currentIndex = 0;
    m_playRangeStart = 0.0f;
    m_playRangeEnd = 0.0f;
    m_loop = false;
    m_playRangeSet = false;
    m_built = false;
    m_textures.clear();
    m_chips.clear();
    m_animations.clear();
    m_playRanges.clear();
}

// The call order is the stored layout. The steps are not stored, so a restored m_currentIndex may
// lie beyond the list until the owner rebuilds it; update and drawShake both check it.
void TvZimObject::serialize(Serialization::TvSerializer& serializer) {
    serializer.serializeValue(m_fps);
    serializer.serializeValue(m_playState);
    serializer.serializeValue(m_currentTime);
    serializer.serializeValue(m_stepStartTime);
    serializer.serializeValue(m_currentIndex);
    serializer.serializeValue(m_loop);
    serializer.serializeValue(m_playRangeSet);
    serializer.serializeValue(m_playRangeStart);
    serializer.serializeValue(m_playRangeEnd);

    if (serializer.isWriting()) {
        uint32_t count = static_cast<uint32_t>(m_playRanges.size());
        serializer.serializeValue(count);
        for (const auto& range : m_playRanges) {
            // An empty slot is written as a default range, which keeps the count true and the
            // later ranges at their indexes. It comes back as a real range over step 0 with no
            // name.
            TvPlayRangeData copy = range ? *range : TvPlayRangeData();
            copy.serialize(serializer);
        }
        return;
    }
    // The serializer checks the stored count against the bytes left before sizing anything.
    std::vector<TvPlayRangeData> ranges;
    // Passing true makes the count check use the 10-byte minimum: a count of 100 needs at least
    // 1000 bytes left.
    serializer.serializeVector(ranges, true);
    m_playRanges.clear();
    // On failure the list stays empty, but the playback fields above keep what was read, zeros
    // included.
    if (serializer.hasFailed()) {
        return;
    }
    m_playRanges.reserve(ranges.size());
    for (TvPlayRangeData& range : ranges) {
        m_playRanges.push_back(std::make_shared<TvPlayRangeData>(std::move(range)));
    }
}

bool TvZimObject::addTexture(Graphics::ITavrinTexture* texture, const std::u16string& name) {
    return m_textures.insert(m_textures.size(), std::make_shared<TvTextureInfo>(texture, name));
}

// Only the first match is removed, so a texture added twice needs two calls.
bool TvZimObject::removeTexture(Graphics::ITavrinTexture* texture) {
    for (std::size_t i = 0; i < m_textures.size(); ++i) {
        if (m_textures[i] && m_textures[i]->texture.get() == texture) {
            return m_textures.removeAt(i);
        }
    }
    return false;
}

void TvZimObject::clearTextureList() {
    m_textures.clear();
}

Graphics::TvTexturePtr TvZimObject::getTexture(uint32_t index) const {
    if (index >= m_textures.size() || !m_textures[index]) {
        return {};
    }
    return m_textures[index]->texture;
}

bool TvZimObject::create(uint32_t textureSize, uint32_t cellSize, float timeLength) {
    if (textureSize == 0 || cellSize == 0) {
        return false;
    }
    // Whole cells only: 256 texels in cells of 48 give 5 per row, and the last 16 texels are left
    // out.
    const uint32_t cells = textureSize / cellSize;
    for (uint32_t t = 0; t < m_textures.size(); ++t) {
        for (uint32_t row = 0; row < cells; ++row) {
            for (uint32_t column = 0; column < cells; ++column) {
                const auto left = static_cast<float>(column * cellSize);
                const auto top = static_cast<float>(row * cellSize);
                const auto size = static_cast<float>(cellSize);
                m_chips.push_back(std::make_shared<TvChipData>(t, left, top, left + size, top + size));
                // Taken from the list's size after the push, so the step finds its chip even when
                // earlier chips exist. With two textures of 4 by 4 cells and empty lists, texture
                // 1, row 2, column 3 becomes chip 16 + 8 + 3 = 27.
                const auto chip = static_cast<uint32_t>(m_chips.size() - 1);
                m_animations.push_back(std::make_shared<TvAnimationData>(chip, timeLength));
            }
        }
    }
    m_built = true;
    return true;
}

bool TvZimObject::setFPS(float fps) {
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(fps > 0.0f)) {
        return false;
    }
    m_fps = fps;
    return true;
}

void TvZimObject::play() {
    if (m_animations.empty()) {
        return;
    }
    const int32_t previous = m_playState;
    m_playState = kPlaying;
    // Resuming from a pause keeps the time. Playing from stopped, or again while already playing,
    // jumps to the start of the range; without a range the clock stays where it is.
    if (previous != kPaused && m_playRangeSet) {
        setTime(m_playRangeStart);
    }
}

void TvZimObject::stop() {
    m_playState = kStopped;
    resetClock();
}

void TvZimObject::resetClock() {
    m_currentTime = 0.0f;
    m_stepStartTime = 0.0f;
    m_currentIndex = 0;
}

// With lengths 0.5, 0.25 and 1.0, step 2 starts at 0.75. An index past the end gives the total,
// 1.75.
float TvZimObject::getStepStart(uint32_t index) const {
    float start = 0.0f;
    for (uint32_t k = 0; k < index && k < m_animations.size(); ++k) {
        start += m_animations[k]->timeLength;
    }
    return start;
}

bool TvZimObject::setTime(float t) {
    if (m_animations.empty()) {
        return false;
    }
    resetClock();
    float start = 0.0f;
    for (uint32_t k = 0; k < m_animations.size(); ++k) {
        const float length = m_animations[k]->timeLength;
        // The start belongs to the step and the end to the next one: with lengths 0.5 and 0.25, a
        // time of 0.5 selects step 1. A step of zero length is never selected, and a time at or
        // past the total leaves the clock at 0.
        if (start <= t && t < start + length) {
            m_currentTime = t;
            m_stepStartTime = start;
            m_currentIndex = k;
            return true;
        }
        start += length;
    }
    return false;
}

// The step is chosen from the time reached so far and dt is added last, so a change of step shows
// one call later. With a first step of 0.1 and dt 0.06, two calls leave the time at 0.12 and the
// third moves to step 1.
void TvZimObject::update(float dt) {
    if (m_playState != kPlaying) {
        return;
    }
    const auto count = static_cast<uint32_t>(m_animations.size());
    // Covers an empty list and an index left over from a longer one; the walk below indexes the
    // steps without a further check.
    if (m_currentIndex >= count) {
        m_playState = kStopped;
        resetClock();
        return;
    }

    if (m_playRangeSet && m_currentTime >= m_playRangeEnd) {
        if (!m_loop) {
            m_playState = kStopped;
            resetClock();
            return;
        }
        // Fold the time back into the range's last pass. A remainder replaces repeated
        // subtraction, which never ends for a time far beyond a short range.
        const float length = m_playRangeEnd - m_playRangeStart;
        // For a range from 1.0 to 1.5 and a time of 2.75, the remainder of 1.25 by 0.5 is 0.25, so
        // the time becomes 1.75 and setTime below receives 1.25.
        if (length > 0.0f && m_currentTime >= m_playRangeEnd + length) {
            m_currentTime = m_playRangeEnd + std::fmod(m_currentTime - m_playRangeEnd, length);
        }
        // The range may start in any step, so setTime searches for the step and its start time
        // again.
        setTime(m_currentTime - m_playRangeEnd + m_playRangeStart);
        m_currentTime += dt;
        return;
    }

    // Also the divisor of the remainder taken on wrapping, which would be NaN for a total of 0.
    float total = 0.0f;
    for (const auto& step : m_animations) {
        total += step->timeLength;
    }
    if (m_loop && !(total > 0.0f)) {
        // Steps without length: looping would never leave the first pass.
        resetClock();
        return;
    }

    // One long frame may cross several steps: with three steps of 0.1 and a time of 0.25, the walk
    // ends in step 2, which starts at 0.2.
    while (m_currentTime >= m_stepStartTime + m_animations[m_currentIndex]->timeLength) {
        m_stepStartTime += m_animations[m_currentIndex]->timeLength;
        ++m_currentIndex;
        if (m_currentIndex < count) {
            continue;
        }
        m_currentIndex = 0;
        if (!m_loop) {
            m_playState = kStopped;
            resetClock();
            return;
        }
        // The whole animation wraps; a time of several passes wraps at once.
        m_currentTime -= m_stepStartTime;
        // Here the step start had grown to the full length, which was just taken off the time.
        // With a total of 2 and a time of 7, that leaves 5 and the remainder 1, and the walk goes
        // on from step 0.
        m_stepStartTime = 0.0f;
        if (m_currentTime >= total) {
            m_currentTime = std::fmod(m_currentTime, total);
        }
    }
    m_currentTime += dt;
}

bool TvZimObject::setPlayRange(float start, float end) {
    // NaN fails these comparisons too. A refused range leaves the previous one in force, and an
    // accepted one does not move the clock.
    if (!(start >= 0.0f && end >= 0.0f && start < end)) {
        return false;
    }
    m_playRangeStart = start;
    m_playRangeEnd = end;
    m_playRangeSet = true;
    return true;
}

bool TvZimObject::rangeTimes(const TvPlayRangeData& range, float& start, float& end) const {
    if (range.startIndex >= m_animations.size() || range.endIndex >= m_animations.size()) {
        return false;
    }
    start = getStepStart(range.startIndex);
    // The last step is included: with lengths 0.5, 0.25 and 1.0, steps 1 to 2 run from 0.5 to 0.75
    // + 1.0 = 1.75.
    end = getStepStart(range.endIndex) + m_animations[range.endIndex]->timeLength;
    return true;
}

bool TvZimObject::setPlayRangeFromAnimationData(uint32_t first, uint32_t last) {
    float start = 0.0f;
    float end = 0.0f;
    if (!rangeTimes(TvPlayRangeData(first, last), start, end)) {
        return false;
    }
    // Steps in reverse order are refused here, since their end does not lie after their start: 2
    // to 0 in that example gives 0.75 and 0.5. The seconds are fixed now, so changing a step's
    // length later does not move the range.
    return setPlayRange(start, end);
}

bool TvZimObject::applyPlayRangeDataFromIndex(uint32_t index) {
    if (index >= m_playRanges.size() || !m_playRanges[index]) {
        return false;
    }
    return setPlayRangeFromAnimationData(m_playRanges[index]->startIndex, m_playRanges[index]->endIndex);
}

// The first of several equal names wins. The list owns the result, so the pointer is for immediate
// use only.
const TvZimObject::TvPlayRangeData* TvZimObject::findRange(const std::u16string& name) const {
    for (const auto& range : m_playRanges) {
        if (range && range->name == name) {
            return range.get();
        }
    }
    return nullptr;
}

bool TvZimObject::applyPlayRangeDataFromName(const std::u16string& name) {
    const TvPlayRangeData* range = findRange(name);
    return range != nullptr && setPlayRangeFromAnimationData(range->startIndex, range->endIndex);
}

bool TvZimObject::isPlayingFromPlayRangeIndex(uint32_t index) const {
    if (index >= m_playRanges.size() || !m_playRanges[index]) {
        return false;
    }
    float start = 0.0f;
    float end = 0.0f;
    // Exact comparison works because both sides come from the same additions, as long as the step
    // lengths are unchanged. The play state is not looked at, and two stored ranges over the same
    // steps both match.
    return m_playRangeSet && rangeTimes(*m_playRanges[index], start, end) && start == m_playRangeStart &&
           end == m_playRangeEnd;
}

bool TvZimObject::isPlayingFromPlayRangeName(const std::u16string& name) const {
    const TvPlayRangeData* range = findRange(name);
    float start = 0.0f;
    float end = 0.0f;
    return range != nullptr && m_playRangeSet && rangeTimes(*range, start, end) &&
           start == m_playRangeStart && end == m_playRangeEnd;
}

void TvZimObject::draw(Graphics::ITavrinRenderer* renderer, float x, float y) {
    // A paused animation is still drawn, at the step where it was held.
    if (m_playState != kStopped) {
        drawShake(renderer, m_currentIndex, x, y);
    }
}

bool TvZimObject::drawShake(Graphics::ITavrinRenderer* renderer, uint32_t index, float x, float y,
                            std::optional<int32_t> textureBlendMode, std::optional<Graphics::TvColor> color,
                            std::optional<std::array<float, 2>> offset) {
    if (index >= m_animations.size() || !m_animations[index]) {
        return false;
    }
    const TvAnimationData& step = *m_animations[index];
    if (step.chipIndex >= m_chips.size() || !m_chips[step.chipIndex]) {
        return false;
    }
    const TvChipData& chip = *m_chips[step.chipIndex];
    Graphics::ITavrinSprite* sprite = renderer != nullptr ? renderer->getSprite() : nullptr;
    if (sprite == nullptr) {
        return false;
    }

    if (offset) {
        x += (*offset)[0];
        y += (*offset)[1];
    }
    const float width = chip.getWidth();
    const float height = chip.getHeight();
    Primitive::TvRectangle dst;
    dst.left = x + step.drawOffsetX;
    dst.top = y + step.drawOffsetY;
    dst.right = dst.left + width;
    dst.bottom = dst.top + height;
    // Scaling keeps the centre: a chip 32 wide at 100 with scale 2 has its centre at 116 and then
    // spans 84 to 148.
    if (step.drawScaleX != 1.0f || step.drawScaleY != 1.0f) {
        const float cx = (dst.left + dst.right) / 2.0f;
        const float cy = (dst.top + dst.bottom) / 2.0f;
        dst.left = cx - width * step.drawScaleX / 2.0f;
        dst.top = cy - height * step.drawScaleY / 2.0f;
        dst.right = dst.left + width * step.drawScaleX;
        dst.bottom = dst.top + height * step.drawScaleY;
    }

    // The step's look is set before its draw and stays set afterwards: a script drawing after
    // an animation inherits it.
    sprite->setState({textureBlendMode.value_or(step.textureBlendMode), step.diffuseBlendMode,
                      color.value_or(step.color)});
    // The local pointer holds a reference to the texture until after the flush.
    const Graphics::TvTexturePtr texture = getTexture(chip.textureIndex);
    const Primitive::TvRectangle src{chip.left, chip.top, chip.right, chip.bottom};
    const Graphics::TvResult result =
        step.rotationZ == 0.0f ? sprite->draw(texture.get(), dst, &src)
                               : sprite->drawCenterRotationZ(texture.get(), dst, &src, step.rotationZ);
    sprite->flush();
    return Graphics::tvSucceeded(result);
}

} // namespace Tavrin::PellowLib
