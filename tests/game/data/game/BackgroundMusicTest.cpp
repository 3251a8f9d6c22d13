/*
 * Checks how the game data manager starts, restarts and stops background music by recording the
 * calls it makes on a fake audio device. The device and the sources it creates write to one shared
 * log, so the order of creation, looping, playing and stopping can be compared exactly. Tests
 * empty the log between steps to look at one call at a time.
 */
#include "game/data/game/GameDataManager.h"
#include "tests/support/QuietAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Tavrin::AudioSystem::AudioStreamReader;
using Tavrin::AudioSystem::ITavrinAudioSource;

// A source that writes its calls to the device's log; `stop` with a fade answers false, as a
// fading source does.
class LoggingSource final : public Fenmoor::Test::CQuietAudioSource {
public:
    // Holds a reference to the device's log, so a source must not be used after its device is
    // gone.
    LoggingSource(std::vector<std::string>& log, std::string name)
        : CQuietAudioSource(Tavrin::AudioSystem::kAudioSourceVorbis), m_log(log), m_name(std::move(name)) {}
    bool play(float seconds) override {
        m_log.push_back(m_name + " play " + std::to_string(seconds));
        return true;
    }
    // Only a stop without a fade answers true. The tests expect the manager to drop the source in
    // that case and to hold on to it otherwise.
    bool stop(float seconds) override {
        m_log.push_back(m_name + " stop " + std::to_string(seconds));
        return seconds == 0.0f;
    }
    bool setLoopCount(uint32_t count) override {
        m_log.push_back(m_name + " loop " + std::to_string(count));
        return true;
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class LoggingDevice final : public Fenmoor::Test::CQuietAudioDevice {
public:
    std::shared_ptr<ITavrinAudioSource> createAudioSource(const std::u16string& name, AudioStreamReader,
                                                          int32_t kind, float startSeconds) override {
        // Copies character by character, which is enough for the plain ASCII paths used here.
        const std::string narrow(name.begin(), name.end());
        log.push_back("create " + narrow + " kind " + std::to_string(kind) + " at " +
                      std::to_string(startSeconds));
        return std::make_shared<LoggingSource>(log, narrow);
    }

    std::vector<std::string> log;
};

class BackgroundMusicTest : public ::testing::Test {
protected:
    void SetUp() override { data.setMusicOutput({device, nullptr}); }
    // Hands over the entries and leaves the same vector empty, so the references held by living
    // sources stay valid.
    std::vector<std::string> takeLog() { return std::exchange(device->log, {}); }

    // Declared before the manager and thus destroyed after it, which keeps the log alive while the
    // manager releases its source.
    std::shared_ptr<LoggingDevice> device = std::make_shared<LoggingDevice>();
    CGameDataManager data;
};

TEST_F(BackgroundMusicTest, MusicStreamsLoopedForEverFromTheGivenPlaces) {
    EXPECT_TRUE(data.playBGM(u"BGM/a.ogg", false, 0.5f, 2.0f));
    // The last argument is the place to start from and the one before it the fade. The loop count
    // is set before playing; 4294967295 is the largest 32-bit value.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"create BGM/a.ogg kind 1 at 2.000000",
                                                   "BGM/a.ogg loop 4294967295", "BGM/a.ogg play 0.500000"}));
    EXPECT_EQ(data.getBGMInfo().getName(), u"BGM/a.ogg");
    EXPECT_NE(data.getBGMSource(), nullptr);
}

TEST_F(BackgroundMusicTest, TheSameNameWithoutForceDoesNothingAndWithForceRestarts) {
    data.playBGM(u"BGM/a.ogg", false, 0.0f, 0.0f);
    takeLog();
    EXPECT_FALSE(data.playBGM(u"BGM/a.ogg", false, 0.0f, 0.0f));
    EXPECT_TRUE(takeLog().empty());
    EXPECT_TRUE(data.playBGM(u"BGM/a.ogg", true, 0.0f, 0.0f));
    // A forced restart stops the old source, twice and without a fade, before the new one is
    // created.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"BGM/a.ogg stop 0.000000", "BGM/a.ogg stop 0.000000",
                                                   "create BGM/a.ogg kind 1 at 0.000000",
                                                   "BGM/a.ogg loop 4294967295", "BGM/a.ogg play 0.000000"}));
}

TEST_F(BackgroundMusicTest, AFadingStopKeepsTheSourceUntilTheNextStartAndForgetsTheName) {
    data.playBGM(u"BGM/a.ogg", false, 0.0f, 0.0f);
    takeLog();
    data.stopBGM(0.7f);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"BGM/a.ogg stop 0.700000"});
    EXPECT_NE(data.getBGMSource(), nullptr) << "still fading out";
    EXPECT_TRUE(data.getBGMInfo().getName().empty());

    // Succeeds without force because the stop cleared the name at once, although the old source
    // was still held.
    EXPECT_TRUE(data.playBGM(u"BGM/a.ogg", false, 0.0f, 0.0f)) << "the name was forgotten";
    EXPECT_EQ(takeLog().front(), "BGM/a.ogg stop 0.000000") << "the fading source stops at once";

    data.stopBGM(0.0f);
    EXPECT_EQ(data.getBGMSource(), nullptr);
    data.stopBGM(0.0f); // nothing plays: nothing happens
    // A reset must also work when no source is left.
    data.reset();
    EXPECT_TRUE(data.getBGMInfo().getName().empty());
}

} // namespace
} // namespace Fenmoor::Test
