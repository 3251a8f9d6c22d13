/*
 * Synthesizes the generator's presets, packs them into one scrambled archive on disk and plays
 * them back through the audio device. The wave presets run one after another from a shared reader,
 * and each must stop by itself. The music preset is first opened with a bare decoder to check its
 * loop start, then as a streaming source that must be heard.
 */
#include "engine/archive/PackedStreamReader.h"
#include "engine/audio/vorbis/VorbisDecoder.h"
#include "tests/audio/AudioFixture.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ScratchDirectory.h"
#include "tools/sound-gen/Synth.h"

#include <gtest/gtest.h>

using namespace Tavrin::AudioSystem;
using Tavrin::Test::AudioDeviceFixture;
namespace SoundGen = Tavrin::Tools::SoundGen;

namespace {

std::vector<uint8_t> fileOf(const std::string& preset) {
    SoundGen::Sound sound;
    EXPECT_TRUE(SoundGen::synthesizePreset(preset, sound)) << preset;
    return sound.ogg ? SoundGen::makeOggVorbis(sound.samples, sound.rate, sound.channels, sound.comments)
                     : SoundGen::makeWav(sound.samples, sound.rate, sound.channels);
}

} // namespace

using GameSounds = AudioDeviceFixture;

// The content build packs these into the game's archives; here they go through a packed
// archive too, read by the archive reader the game uses.
TEST_F(GameSounds, EverySoundOfTheGamePlaysFromAPackedArchive) {
    Tavrin::Test::ScratchDirectory scratch;
    Tavrin::Test::ArchiveBuilder builder;
    std::vector<std::u16string> waves;
    for (const auto& preset : SoundGen::presetNames()) {
        if (preset.starts_with("se")) {
            waves.push_back(u"SE\\SystemSE\\" + std::u16string(preset.begin(), preset.end()) + u".wav");
        } else if (preset.starts_with("jg")) {
            waves.push_back(u"SE\\Jingle\\" + std::u16string(preset.begin(), preset.end()) + u".wav");
        }
        if (!preset.starts_with("bgm")) {
            builder.add(waves.back(), fileOf(preset));
        }
    }
    builder.add(u"BGM\\bgm000.ogg", fileOf("bgm000"));
    const auto path = builder.scrambled().writeTo(scratch.path() / "d100.bin");

    auto reader = std::make_shared<Tavrin::FileArchiver::TvPackedStreamReader>();
    ASSERT_EQ(Tavrin::Test::mountArchives(*reader, {path}), 0u);
    // Guards the loop below against passing on an empty or shortened list; adding or removing an
    // se or jg preset means changing this number.
    ASSERT_EQ(waves.size(), 12u);
    for (const auto& name : waves) {
        auto source = device->createAudioSource(name, reader, kAudioSourceWave, 0.0f);
        ASSERT_FALSE(source->isNull());
        source->play(0.0f);
        pump(kRate * 4);
        EXPECT_EQ(source->getStatus(), kAudioStatusStopped) << "a short sound ends by itself";
    }

    auto musicReader = std::make_shared<Tavrin::FileArchiver::TvPackedStreamReader>();
    ASSERT_EQ(Tavrin::Test::mountArchives(*musicReader, {path}), 0u);
    Vorbis::VorbisDecoder decoder;
    // The entry was added with a backslash and is opened with a slash, so this also checks that
    // both spellings reach the same entry.
    ASSERT_TRUE(decoder.open(u"BGM/bgm000.ogg", musicReader));
    EXPECT_GT(decoder.getLoopStart(), 0.0) << "the music names its loop point";
    // The streaming source below opens the same reader, so the decoder has to let go of it first.
    decoder.close();
    auto music = device->createAudioSource(u"BGM/bgm000.ogg", musicReader, kAudioSourceVorbis, 0.0f);
    ASSERT_FALSE(music->isNull());
    ASSERT_TRUE(music->play(0.0f));
    bool sound = false;
    for (float sample : pump(kRate)) {
        // One sample other than zero is enough; only a fully silent second fails.
        sound = sound || sample != 0.0f;
    }
    EXPECT_TRUE(sound);
}
