#include "ManagerTestSupport.h"

#include "engine/archive/ArchiveFormat.h"
#include "engine/system/Text.h"
#include "game/core/manager/StartupPrefetch.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace Fenmoor::Test {
namespace {

using Tavrin::Test::ArchiveBuilder;
using Tavrin::Test::BmfBuilder;
using Tavrin::Test::ScratchDirectory;

// The smallest PNG file: a 1 x 1 picture (only its header is looked at here).
const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,    0,    0,
                                   13,   'I', 'H', 'D', 'R',  0,    0,    0,    3,    0,    0,
                                   0,    2,   8,   6,   0,    0,    0,    0x8E, 0xC6, 0xA1, 0x2B};

// An uncompressed 32-bit 1 x 1 DDS file.
std::vector<uint8_t> ddsPicture() {
    std::vector<uint8_t> dds(128, 0);
    auto put32 = [&dds](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            dds[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    std::memcpy(dds.data(), "DDS ", 4);
    put32(4, 124);
    put32(12, 1);
    put32(16, 1);
    put32(76, 32);
    put32(80, 0x41);
    put32(88, 32);
    put32(92, 0x00FF0000);
    put32(96, 0x0000FF00);
    put32(100, 0x000000FF);
    put32(104, 0xFF000000);
    dds.insert(dds.end(), {0x11, 0x22, 0x33, 0xFF});
    return dds;
}

CStartupPrefetch::Plan planIn(const std::vector<std::u16string>& archives) {
    CStartupPrefetch::Plan plan;
    plan.archives = archives;
    plan.key = Tavrin::FileArchiver::kGameArchiveKey;
    plan.lowerCase = Tavrin::FileArchiver::kGameArchiveLowerCase;
    plan.fontDirectory = u"Font";
    plan.fonts = {u"font_00", u"broken"};
    plan.pictures = {u"Common/Frame.png", u"Common/Condition.dds", u"Common/Missing.png",
                     u"Common/Empty.png"};
    plan.waves = {u"SE/se000.wav", u"SE/se000.wav", u"SE/jg000.wav", u"SE/Missing.wav"};
    return plan;
}

void writeArchives(const ScratchDirectory& directory) {
    ArchiveBuilder()
        .add(u"Font\\font_00\\font_00.fnt",
             BmfBuilder().info(20).common(24, 18, 1).pages({"font_00_0.png"}).bytes())
        .add(u"Font\\font_00\\font_00_0.png", kPng)
        .add(u"Font\\broken\\broken.fnt", std::vector<uint8_t>{'B', 'M', 'F'})
        .add(u"Common\\Frame.png", kPng)
        .add(u"Common\\Condition.dds", ddsPicture())
        .add(u"Common\\Empty.png", std::vector<uint8_t>{})
        .add(u"SE\\se000.wav", "first sound")
        .scrambled()
        .writeTo(directory.path() / "d000.bin");
    // A later archive overrides an earlier one's entry, for the read ahead as for the steps.
    ArchiveBuilder()
        .add(u"SE\\jg000.wav", "jingle", true)
        .add(u"SE\\se000.wav", "second sound")
        .scrambled()
        .writeTo(directory.path() / "d100.bin");
}

std::string text(const std::shared_ptr<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
}

// What the fonts and common data steps will read is there for them, as the archives hold it:
// the fonts' descriptions parsed, the pictures with their format and size (the DDS one decoded
// already), the sounds' bytes.
// What is missing, empty or unreadable is not handed over, so its step meets it itself.
TEST(StartupPrefetch, ReadsWhatTheStepsWillAskForAsTheArchivesHoldIt) {
    ScratchDirectory directory;
    writeArchives(directory);
    CStartupPrefetch prefetch(planIn({u"d000.bin", u"d100.bin"}));
    auto& fonts = *prefetch.getFonts();
    auto& pictures = *prefetch.getPictures();
    auto& waves = *prefetch.getWaves();

    const auto description = fonts.take(u"Font\\font_00\\font_00.fnt");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getLineHeight(), 24u);
    EXPECT_EQ(description->pageNames, std::vector<std::u16string>{u"font_00_0.png"});
    EXPECT_EQ(fonts.take(u"Font\\broken\\broken.fnt"), nullptr) << "its step meets the damage itself";

    const std::shared_ptr<Tavrin::Graphics::TvPreparedPicture> page =
        pictures.take(u"Font\\font_00\\font_00_0.png");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->format, Tavrin::Platform::ImageFormat::Png);
    EXPECT_TRUE(page->decodesOnFirstUse());
    EXPECT_EQ(page->width, 3);
    EXPECT_EQ(page->height, 2);
    ASSERT_NE(pictures.take(u"common/frame.PNG"), nullptr);
    const auto condition = pictures.take(u"Common/Condition.dds");
    ASSERT_NE(condition, nullptr);
    EXPECT_FALSE(condition->decodesOnFirstUse());
    EXPECT_TRUE(condition->picture->isDecoded()) << "its texture would decode it at once";
    EXPECT_EQ(pictures.take(u"Common/Missing.png"), nullptr);
    EXPECT_EQ(pictures.take(u"Common/Empty.png"), nullptr);

    EXPECT_EQ(text(waves.take(u"SE/se000.wav")), "second sound");
    EXPECT_EQ(waves.take(u"SE/se000.wav"), nullptr) << "read once, handed over once";
    EXPECT_EQ(text(waves.take(u"SE/jg000.wav")), "jingle");
    EXPECT_EQ(waves.take(u"SE/Missing.wav"), nullptr);
}

// Archives that do not mount leave the failure to the archives step: nothing is handed over
// and no take waits.
TEST(StartupPrefetch, ArchivesThatDoNotMountHandOverNothing) {
    ScratchDirectory directory;
    writeArchives(directory);
    CStartupPrefetch prefetch(planIn({u"d000.bin", u"d100.bin", u"d900.bin"}));
    EXPECT_EQ(prefetch.getPictures()->take(u"Common/Frame.png"), nullptr);
    EXPECT_EQ(prefetch.getWaves()->take(u"SE/se000.wav"), nullptr);
}

// A start-up that ends early (a close, a failed step) stops the reading at once: the thread
// ends after its entry at hand, and whatever it read goes.
TEST(StartupPrefetch, StoppingEndsTheThreadAndDropsWhatWasNotTaken) {
    ScratchDirectory directory;
    writeArchives(directory);
    for (int round = 0; round < 20; ++round) {
        CStartupPrefetch prefetch(planIn({u"d000.bin", u"d100.bin"}));
        if (round % 2 == 1) {
            std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
        }
        prefetch.stop();
        EXPECT_EQ(prefetch.getPictures()->take(u"Common/Frame.png"), nullptr);
        EXPECT_EQ(prefetch.getWaves()->take(u"SE/jg000.wav"), nullptr);
    }
}

// The fonts step of a start-up that read ahead makes the fonts it makes without: the pages
// come from the read-ahead pictures, pixel for pixel.
TEST(StartupPrefetch, TheFontsStepMakesTheSameFontsFromWhatWasReadAhead) {
    ScratchDirectory directory;
    writeGameArchives(directory);
    const std::vector<uint32_t> texels = {0xFF102030u, 0x80405060u};
    const std::vector<uint8_t> page = Tavrin::Test::pngOf(Tavrin::Platform::Image{2, 1, texels});
    const std::vector<uint8_t> font =
        BmfBuilder()
            .info(20)
            .common(24, 18, 1)
            .pages({"page.png"})
            .chars({{u'あ', 1, 0, 1, 1, 0, 2, 3, 0}, {u'A', 0, 0, 1, 1, 0, 0, 2, 0}})
            .bytes();
    ArchiveBuilder d000;
    for (const char16_t* name : {u"font_00", u"sfont_00"}) {
        d000.add(std::u16string(u"Font\\") + name + u"\\" + name + u".fnt", font);
        d000.add(std::u16string(u"Font\\") + name + u"\\page.png", page);
    }
    d000.scrambled().writeTo(directory.path() / "d000.bin");
    FakeGameWindow window(writeConfig(directory, "HighFont=False\n"));
    for (const bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "read ahead" : "not read ahead");
        CGameManager manager;
        CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
        environment.showMessage = [](std::string_view, std::string_view) {};
        manager.setEnvironment(environment);
        manager.setGameWindow(&window);
        using Core = CGameManager::CoreStep;
        std::vector<CStartupStep> steps;
        for (const Core step :
             {Core::Archives, Core::Graphics, Core::GraphicsDevice, Core::Renderer, Core::Fonts}) {
            steps.push_back(manager.getCoreStep(step));
        }
        manager.setInitializationSteps(std::move(steps));
        if (readAhead) {
            manager.startStartupPrefetch(false);
        }
        ASSERT_TRUE(manager.initialize()) << Tavrin::Utility::narrow(manager.getFailedStep());
        for (const auto& loaded : {manager.getFont(), manager.getSmallFont()}) {
            EXPECT_EQ(loaded->getLineHeight(), 24u);
            EXPECT_EQ(loaded->getBase(), 18u);
            ASSERT_EQ(loaded->getCharCount(), 2u);
            ASSERT_NE(loaded->findChar(u'あ'), nullptr);
            EXPECT_EQ(loaded->findChar(u'あ')->xAdvance, 3);
            ASSERT_EQ(loaded->getPageCount(), 1u);
            Tavrin::Graphics::ITavrinTexture* texture = loaded->getPage(0);
            ASSERT_NE(texture, nullptr);
            std::vector<uint32_t> pixels;
            ASSERT_EQ(texture->readPixels(pixels), Tavrin::Graphics::kTvOk);
            EXPECT_EQ(pixels, texels);
        }
        manager.terminate();
    }
}

} // namespace
} // namespace Fenmoor::Test
