#include "engine/audio/AudioDevice.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "tests/support/MemoryArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace Audio = Tavrin::AudioSystem;
using Fenmoor::CGameManager;

// A sound whose status the test sets; pause and replay change it as a voice would.
class CFakeSource final : public Audio::ITavrinAudioSource {
public:
    bool isNull() override { return false; }
    uint32_t getType() override { return Audio::kAudioSourceWave; }
    int32_t getStatus() override { return status; }
    void update(float) override {}
    bool play(float) override { return true; }
    bool playNew() override { return true; }
    bool stop(float) override { return true; }
    void pause() override { status = Audio::kAudioStatusPaused; }
    void replay() override { status = Audio::kAudioStatusPlaying; }
    bool setLoopCount(uint32_t) override { return true; }
    uint32_t getLoopCount() override { return 0; }

    int32_t status = Audio::kAudioStatusStopped;
};

// Hands out fake sounds and keeps them, in the order made.
class CFakeDevice final : public Audio::ITavrinAudioDevice {
public:
    bool initialize() override { return true; }
    void terminate() override {}
    void update(float) override {}
    std::shared_ptr<Audio::ITavrinAudioSource>
    createAudioSource(const std::u16string&, Audio::AudioStreamReader, int32_t, float) override {
        sources.push_back(std::make_shared<CFakeSource>());
        return sources.back();
    }
    std::shared_ptr<Audio::ITavrinAudioSource> createNullAudioSource(const std::u16string& name,
                                                                     int32_t kind) override {
        return createAudioSource(name, nullptr, kind, 0.0f);
    }
    void clearCache() override {}
    void cleanUpCache() override {}
    bool isCached(const std::u16string&) override { return false; }
    void uncache(const std::u16string&) override {}
    void stopAll() override {}
    void setMasterVolume(float) override {}
    float getMasterVolume() override { return 1.0f; }
    void setMute(bool) override {}
    bool isMute() override { return false; }

    std::vector<std::shared_ptr<CFakeSource>> sources;
};

// Game data whose background music is a fake sound.
class CMusicGameData final : public Fenmoor::IGameData {
public:
    uint32_t createUniqueID() override { return 1; }
    std::shared_ptr<Fenmoor::Actor::CActor> getPlayer() const override { return nullptr; }
    const std::u16string& getImitatorName() const override { return m_name; }
    Audio::ITavrinAudioSource* getBGMSource() const override { return music; }

    CFakeSource* music = nullptr;

private:
    std::u16string m_name;
};

TEST(DungeonStateMusic, TheMusicPausesWhileTheJinglePlaysAndGoesOnAfterIt) {
    CGameManager* game = CGameManager::getInstance();
    auto device = std::make_shared<CFakeDevice>();
    auto common = std::make_unique<Fenmoor::CCommonDataManager>();
    ASSERT_TRUE(common->load(std::make_shared<Tavrin::Test::MemoryArchive>(std::vector<uint8_t>{1}), nullptr,
                             device));
    ASSERT_GT(device->sources.size(), static_cast<size_t>(Fenmoor::Dungeon::CDungeon::kJingleSystemSE));
    CFakeSource& jingle = *device->sources[Fenmoor::Dungeon::CDungeon::kJingleSystemSE];
    game->setCommonData(std::move(common));
    CFakeSource music;
    auto data = std::make_unique<CMusicGameData>();
    data->music = &music;
    game->setGameData(std::move(data));

    {
        Fenmoor::Dungeon::CDungeon dungeon;
        music.status = Audio::kAudioStatusPlaying;
        dungeon.update();
        EXPECT_EQ(music.status, Audio::kAudioStatusPlaying);

        jingle.status = Audio::kAudioStatusPlaying;
        dungeon.update();
        EXPECT_EQ(music.status, Audio::kAudioStatusPaused);
        dungeon.update();
        EXPECT_EQ(music.status, Audio::kAudioStatusPaused);

        jingle.status = Audio::kAudioStatusStopped;
        dungeon.update();
        EXPECT_EQ(music.status, Audio::kAudioStatusPlaying);

        // Music paused for another reason goes on too once no jingle plays.
        music.pause();
        dungeon.update();
        EXPECT_EQ(music.status, Audio::kAudioStatusPlaying);
    }
    game->setGameData(nullptr);
    game->setCommonData(nullptr);
}

} // namespace
