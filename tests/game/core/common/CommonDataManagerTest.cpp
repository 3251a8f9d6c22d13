/*
 * Checks how the shared textures and system sounds are loaded from an archive and handed out by
 * index. The fixture creates a graphics device and a renderer and fills an archive in memory with
 * generated pictures and waves; a test may then spoil entries before it calls load(), which reads
 * them into a new manager. Tests that judge the debug output start their LogCapture before load(),
 * since the messages are written during loading.
 */
#include "game/core/common/CommonDataManager.h"
#include "engine/audio/NullAudioDevice.h"
#include "tests/audio/AudioFixture.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using Tavrin::Test::LogCapture;

// One colour throughout: the tests tell pictures apart by their size, never by their content.
std::vector<uint8_t> bmpOf(int width, int height) {
    return Tavrin::Test::makeBmp(width, height,
                                 std::vector<uint32_t>(static_cast<size_t>(width * height), 0xFF3366CCu));
}

std::vector<uint8_t> shortWave() {
    return Tavrin::Tools::SoundGen::makeWav(std::vector<int16_t>(200, 1000), 44100, 1);
}

// Counts lines, not occurrences, so a line that holds the fragment twice still counts once.
size_t countLines(const LogCapture& log, const std::string& fragment) {
    size_t count = 0;
    for (const auto& line : log.lines()) {
        count += line.text.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

// A renderer for the textures, a voice-engine device for the sounds and an archive in memory
// that holds every common file unless a test takes one out.
class CommonData : public Tavrin::Test::AudioDeviceFixture {
protected:
    // The base class goes first, as it provides the archive filled here and the device that load()
    // uses. A failed assertion skips the test body, but TearDown still runs.
    void SetUp() override {
        AudioDeviceFixture::SetUp();
        graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        ASSERT_NE(graphics, nullptr);
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 64;
        ASSERT_EQ(graphics->initialize(parameters), Graphics::kTvOk);
        ASSERT_EQ(graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);
        int size = 8;
        // Sizes rise by 8 from 8, so slot i is 8 + 8 * i pixels wide and a texture's width tells
        // which path it came from.
        for (const char16_t* path : CCommonDataManager::kTexturePaths) {
            archive->add(path, bmpOf(size, size));
            size += 8;
        }
        // Some slots share one path, so the same entry is simply added again for them.
        for (const char16_t* path : CCommonDataManager::kSystemSEPaths) {
            archive->add(path, shortWave());
        }
    }
    void TearDown() override {
        // The manager holds textures made by the renderer, so it goes before the renderer and the
        // graphics object are released.
        manager.reset();
        // Still null if SetUp stopped early.
        if (renderer) {
            renderer->release();
        }
        if (graphics) {
            graphics->release();
        }
        AudioDeviceFixture::TearDown();
    }

    void load(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> audio = nullptr) {
        manager = std::make_unique<CCommonDataManager>();
        // Loading must succeed even when single files are missing or broken, since the test of
        // failing files uses this helper too. Without an argument the fixture's own device is
        // taken.
        ASSERT_TRUE(manager->load(archive, renderer->getTextureManager(), audio ? audio : device));
    }

    // Raw interface pointers, given back through release() in TearDown.
    Graphics::ITavrinGraphics* graphics = nullptr;
    Graphics::ITavrinRenderer* renderer = nullptr;
    std::unique_ptr<CCommonDataManager> manager;
};

TEST_F(CommonData, LoadsTheSixTexturesAndSeventeenSoundsFromTheirPaths) {
    LogCapture log;
    load();
    for (int i = 0; i < 6; ++i) {
        Graphics::TvTexturePtr texture = manager->getTexture(i);
        ASSERT_TRUE(texture) << i;
        EXPECT_EQ(texture->getWidth(), static_cast<uint32_t>(8 + 8 * i)) << i;
    }
    for (int i = 0; i < 17; ++i) {
        ASSERT_NE(manager->getSystemSE(i), nullptr) << i;
        EXPECT_FALSE(manager->getSystemSE(i)->isNull()) << i;
    }
    EXPECT_EQ(countLines(log, "missing"), 0u);
    EXPECT_EQ(countLines(log, "could not be loaded"), 0u);
}

// Sounds 5 to 9 play the decide sound as sources of their own, so it can sound several times
// at once.
TEST_F(CommonData, TheFiveExtraDecideSoundsAreDistinctSourcesOfSe000) {
    load();
    std::set<Tavrin::AudioSystem::ITavrinAudioSource*> sources;
    // Slot 0 and the five extra ones must give six different pointers; a source shared by two
    // slots would make the set smaller.
    for (int i : {0, 5, 6, 7, 8, 9}) {
        sources.insert(manager->getSystemSE(i));
    }
    EXPECT_EQ(sources.size(), 6u);
    for (int i = 5; i <= 9; ++i) {
        EXPECT_EQ(std::u16string(CCommonDataManager::kSystemSEPaths[static_cast<size_t>(i)]),
                  u"SE/SystemSE/se000.wav");
        EXPECT_TRUE(manager->getSystemSE(i)->play(0.0f));
    }
    // A loop of its own, so the states are read only after all five have been started: a later
    // start must not have stopped an earlier sound.
    for (int i = 5; i <= 9; ++i) {
        EXPECT_EQ(manager->getSystemSE(i)->getStatus(), Tavrin::AudioSystem::kAudioStatusPlaying) << i;
    }
}

// The caller's texture is its own reference: it outlives the manager.
TEST_F(CommonData, GetTextureTakesAReferenceForTheCaller) {
    load();
    Graphics::TvTexturePtr held = manager->getTexture(5);
    ASSERT_TRUE(held);
    manager.reset();
    // Slot 5 was built 8 + 8 * 5 = 48 pixels wide.
    EXPECT_EQ(held->getWidth(), 48u);
}

TEST_F(CommonData, IndicesOutsideTheListsGiveNull) {
    load();
    // 6 is the first index past the end, as 17 is for the sounds. 1 << 40 has only zeros in its
    // low 32 bits, so an index cut to 32 bits would wrongly give slot 0.
    for (int64_t index : {int64_t{-1}, int64_t{6}, int64_t{1} << 40}) {
        EXPECT_FALSE(manager->getTexture(index)) << index;
    }
    for (int64_t index : {int64_t{-1}, int64_t{17}, int64_t{1} << 40}) {
        EXPECT_EQ(manager->getSystemSE(index), nullptr) << index;
    }
}

// A missing or broken file leaves its slot empty and is named once on the debug output, however
// many slots share it; everything else loads.
TEST_F(CommonData, AFileThatFailsIsLoggedOnceByItsPathAndItsSlotsAreNull) {
    // Two ways to fail, each with its own message: erased entries are reported as missing, while
    // the replaced ones are found but cannot be decoded.
    archive->entries.erase(u"Common/Texture/Condition.dds");
    archive->entries.erase(u"SE/SystemSE/se000.wav");
    archive->entries[u"Common/Texture/PopupWindow.png"] = {'n', 'o', 't', ' ', 'a', 'n',
                                                           ' ', 'i', 'm', 'a', 'g', 'e'};
    archive->entries[u"SE/Jingle/jg003.wav"] = {'R', 'I', 'F', 'F'};
    LogCapture log;
    load();
    EXPECT_FALSE(manager->getTexture(3));
    EXPECT_FALSE(manager->getTexture(5));
    EXPECT_TRUE(manager->getTexture(4));
    // Slots 0 and 5 to 9 share se000.wav, and 13 is the broken jingle.
    for (int i : {0, 5, 6, 7, 8, 9, 13}) {
        EXPECT_EQ(manager->getSystemSE(i), nullptr) << i;
    }
    EXPECT_NE(manager->getSystemSE(1), nullptr);
    EXPECT_EQ(countLines(log, "common texture missing: Common/Texture/Condition.dds"), 1u);
    EXPECT_EQ(countLines(log, "common texture could not be loaded: Common/Texture/PopupWindow.png"), 1u);
    // Six slots wanted this file, yet it is named once.
    EXPECT_EQ(countLines(log, "system sound missing: SE/SystemSE/se000.wav"), 1u);
    EXPECT_EQ(countLines(log, "system sound could not be loaded: SE/Jingle/jg003.wav"), 1u);
}

// Without a sound output every sound is a silent source by design, not a failed load.
TEST_F(CommonData, TheSilentDeviceGivesSilentSourcesWithoutComplaint) {
    LogCapture log;
    load(std::make_shared<Tavrin::AudioSystem::TvNullAudioDevice>());
    for (int i = 0; i < 17; ++i) {
        // The pointer is there and only the source behind it is silent, so callers can play it
        // without a special case.
        ASSERT_NE(manager->getSystemSE(i), nullptr) << i;
        EXPECT_TRUE(manager->getSystemSE(i)->isNull()) << i;
    }
    // The fragment is common to both sound messages, the missing one and the failed load.
    EXPECT_EQ(countLines(log, "system sound"), 0u);
}

} // namespace
} // namespace Fenmoor::Test
