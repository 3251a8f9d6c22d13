#pragma once

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/serialization/SerializeObject.h"
#include "engine/serialization/Serializer.h"
#include "engine/sprite/AnimationData.h"
#include "engine/sprite/ChipData.h"
#include "engine/sprite/TextureInfo.h"
#include "engine/system/SharedVectorPtr.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Tavrin::PellowLib {

// A sprite animation: textures, chips cut out of them, steps that each show a chip for a
// time, and named play ranges (spans of consecutive steps). Its owner calls update once per
// frame with the elapsed seconds and draw from a render-queue callback. Used on the game
// thread only.
class TvZimObject : public Serialization::ITavrinSerializeObject {
public:
    // A span of steps, first to last inclusive, that scripts select by name or index.
    class TvPlayRangeData : public Serialization::ITavrinSerializeObject {
    public:
        TvPlayRangeData() = default;
        TvPlayRangeData(uint32_t startIndex, uint32_t endIndex, std::u16string name = {})
            : startIndex(startIndex), endIndex(endIndex), name(std::move(name)) {}
        // Start step, end step, then the name.
        void serialize(Serialization::TvSerializer& serializer) override;
        // Two 32-bit steps and at least the name's terminating zero unit.
        static constexpr uint32_t kMinimumStoredSize = 4 + 4 + 2;

        uint32_t startIndex = 0;
        uint32_t endIndex = 0;
        std::u16string name;
    };

    enum PlayState : int32_t { kStopped = 0, kPlaying = 1, kPaused = 2 };

    TvZimObject();
    TvZimObject(const TvZimObject&) = delete;
    TvZimObject& operator=(const TvZimObject&) = delete;
    ~TvZimObject() override;

    // Saves or restores the playback state and the play ranges; textures, chips and steps are
    // rebuilt by the owner. A restore whose data is cut short leaves the serializer failed.
    void serialize(Serialization::TvSerializer& serializer) override;

    // 60 frames per second, stopped at time 0 with no range, not built, all lists emptied.
    void clear();

    // Lists.
    bool addTexture(Graphics::ITavrinTexture* texture, const std::u16string& name);
    bool removeTexture(Graphics::ITavrinTexture* texture);
    void clearTextureList();
    uint32_t getTextureCount() const { return static_cast<uint32_t>(m_textures.size()); }
    // The texture with an added reference; empty when the index is out of range.
    Graphics::TvTexturePtr getTexture(uint32_t index) const;
    // Cuts every texture into square cells of cellSize texels (textureSize / cellSize per
    // row and column), appending one chip and one step of timeLength seconds per cell, row by
    // row. False when a size is 0.
    bool create(uint32_t textureSize, uint32_t cellSize, float timeLength);

    System::shared_vector_ptr<TvTextureInfo>& getTextureList() { return m_textures; }
    System::shared_vector_ptr<TvChipData>& getChipList() { return m_chips; }
    System::shared_vector_ptr<TvAnimationData>& getAnimationList() { return m_animations; }
    System::shared_vector_ptr<TvPlayRangeData>& getPlayRangeList() { return m_playRanges; }
    const System::shared_vector_ptr<TvAnimationData>& getAnimationList() const { return m_animations; }

    // Playback.
    bool setFPS(float fps);
    float getFPS() const { return m_fps; }
    void play();
    void pause() { m_playState = kPaused; }
    void stop();
    bool isStop() const { return m_playState == kStopped; }
    int32_t getPlayState() const { return m_playState; }
    void setPlayState(int32_t state) { m_playState = state; }
    float getCurrentTime() const { return m_currentTime; }
    void setCurrentTime(float seconds) { m_currentTime = seconds; }
    float getStepStartTime() const { return m_stepStartTime; }
    uint32_t getCurrentIndex() const { return m_currentIndex; }
    void setCurrentIndex(uint32_t index) { m_currentIndex = index; }
    void setLoopPlay(bool loop) { m_loop = loop; }
    bool isLoopPlay() const { return m_loop; }
    bool isBuilt() const { return m_built; }
    void setBuilt(bool built) { m_built = built; }
    // Advances the clock by dt seconds while playing.
    void update(float dt);
    // Places the clock at t; false (clock at 0) when no step contains t.
    bool setTime(float t);

    // Play ranges.
    bool setPlayRange(float start, float end);
    bool isPlayRangeSet() const { return m_playRangeSet; }
    float getPlayRangeStart() const { return m_playRangeStart; }
    float getPlayRangeEnd() const { return m_playRangeEnd; }
    bool setPlayRangeFromAnimationData(uint32_t first, uint32_t last);
    bool applyPlayRangeDataFromIndex(uint32_t index);
    bool applyPlayRangeDataFromName(const std::u16string& name);
    // Whether the range currently set is exactly the one of that stored range.
    bool isPlayingFromPlayRangeIndex(uint32_t index) const;
    bool isPlayingFromPlayRangeName(const std::u16string& name) const;

    // Drawing: the current step at (x, y) unless stopped.
    void draw(Graphics::ITavrinRenderer* renderer, float x, float y);
    // Draws one step with optional overrides of its texture blend mode and colour, and an
    // optional offset added to the position. False when the step or its chip does not exist
    // or the sprite fails to draw.
    bool drawShake(Graphics::ITavrinRenderer* renderer, uint32_t index, float x, float y,
                   std::optional<int32_t> textureBlendMode = std::nullopt,
                   std::optional<Graphics::TvColor> color = std::nullopt,
                   std::optional<std::array<float, 2>> offset = std::nullopt);

    // The start time of a step (the lengths of the steps before it added up).
    float getStepStart(uint32_t index) const;

private:
    void resetClock();
    const TvPlayRangeData* findRange(const std::u16string& name) const;
    // The range's start and end times; false when a step of it does not exist.
    bool rangeTimes(const TvPlayRangeData& range, float& start, float& end) const;

    float m_fps = 60.0f;
    int32_t m_playState = kStopped;
    float m_currentTime = 0.0f;
    float m_stepStartTime = 0.0f;
    uint32_t m_currentIndex = 0;
    bool m_loop = false;
    bool m_playRangeSet = false;
    float m_playRangeStart = 0.0f;
    float m_playRangeEnd = 0.0f;
    bool m_built = false;
    System::shared_vector_ptr<TvTextureInfo> m_textures;
    System::shared_vector_ptr<TvChipData> m_chips;
    System::shared_vector_ptr<TvAnimationData> m_animations;
    System::shared_vector_ptr<TvPlayRangeData> m_playRanges;
};

} // namespace Tavrin::PellowLib
