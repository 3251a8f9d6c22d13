/*
 * Checks that the dungeon's update pauses the background music while the jingle plays and resumes
 * it afterwards. The jingle comes from the common data, which creates its sounds through a fake
 * device, and the music from fake game data; both are handed to the game manager, where the
 * dungeon finds them. The test sets a status, runs an update and reads the music's status back.
 */
#include "engine/audio/AudioDevice.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "tests/support/MemoryArchive.h"
#include "tests/support/QuietAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

namespace Audio = Tavrin::AudioSystem;
using Fenmoor::CGameManager;

// A sound whose status the test sets; pause and replay change it as a voice would.
class CFakeSource final : public Fenmoor::Test::CQuietAudioSource {
public:
    void pause() override { status = Audio::kAudioStatusPaused; }
    void replay() override { status = Audio::kAudioStatusPlaying; }
};

// Hands out fake sounds and keeps them, in the order made.
using CFakeDevice = Fenmoor::Test::CKeepingAudioDevice<CFakeSource>;

// Game data whose background music is a fake sound.
class CMusicGameData final : public Fenmoor::IGameData {
public:
    // The test turns on getBGMSource; the other overrides just fill in the interface with fixed
    // answers.
    uint32_t createUniqueID() override { return 1; }
    std::shared_ptr<Fenmoor::Actor::CActor> getPlayer() const override { return nullptr; }
    const std::u16string& getImitatorName() const override { return m_name; }
    Audio::ITavrinAudioSource* getBGMSource() const override { return music; }

    // Not owned: the sound must outlive its use through the game data.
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
    // Guards the indexing below, which is unchecked: the device needs at least kJingleSystemSE + 1
    // sounds.
    ASSERT_GT(device->sources.size(), static_cast<size_t>(Fenmoor::Dungeon::CDungeon::kJingleSystemSE));
    CFakeSource& jingle = *device->sources[Fenmoor::Dungeon::CDungeon::kJingleSystemSE];
    // The jingle reference stays valid after the move, because the device keeps the sounds it
    // made.
    game->setCommonData(std::move(common));
    CFakeSource music;
    auto data = std::make_unique<CMusicGameData>();
    data->music = &music;
    game->setGameData(std::move(data));

    {
        // The inner block destroys the dungeon before the game and common data are taken away. It
        // is never initialized; the music handling in update works without that.
        Fenmoor::Dungeon::CDungeon dungeon;
        music.status = Audio::kAudioStatusPlaying;
        dungeon.update();
        EXPECT_EQ(music.status, Audio::kAudioStatusPlaying);

        jingle.status = Audio::kAudioStatusPlaying;
        dungeon.update();
        EXPECT_EQ(music.status, Audio::kAudioStatusPaused);
        // A second update during the same jingle must leave the music paused, not switch it back.
        dungeon.update();
        EXPECT_EQ(music.status, Audio::kAudioStatusPaused);

        jingle.status = Audio::kAudioStatusStopped;
        dungeon.update();
        EXPECT_EQ(music.status, Audio::kAudioStatusPlaying);

        // Music paused for another reason goes on too once no jingle plays.
        music.pause();
        // The pause came from the test, not from the dungeon: update goes by the two statuses and
        // does not remember who paused the music.
        dungeon.update();
        EXPECT_EQ(music.status, Audio::kAudioStatusPlaying);
    }
    // The game manager outlives this test, so it must let go of the game data, which points at the
    // local music.
    game->setGameData(nullptr);
    game->setCommonData(nullptr);
}

} // namespace
