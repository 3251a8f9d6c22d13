/*
 * Runs the game manager's start-up on archives written to a scratch directory and checks what it
 * reports. Each failure case damages one good set of archives, then expects initialize to fail at
 * a named step with exactly one error line. Every case runs twice on the same damaged files,
 * without and with the read-ahead, and both passes must give the same result. A separate test
 * starts up successfully and checks that the music, movie and pool readers point to the same
 * resident data.
 */
#include "ManagerTestSupport.h"

#include "engine/system/Text.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Fenmoor::Test {
namespace {

using Tavrin::Platform::LogCategory;
using Tavrin::Test::ArchiveBuilder;
using Tavrin::Test::BmfBuilder;
using Tavrin::Test::ScratchDirectory;

// The standard environment with message boxes collected in the list and the graphics library
// created directly. The callback keeps a reference to the list, so the list must outlive every
// manager that uses this environment.
CGameManagerEnvironment quietEnvironment(std::vector<std::string>& messages) {
    CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
    environment.showMessage = [&messages](std::string_view text, std::string_view) {
        messages.emplace_back(text);
    };
    environment.createGraphics = [] {
        return Tavrin::Graphics::createTavrinGraphics(Tavrin::Graphics::kTavrinGraphicsVersion);
    };
    return environment;
}

// Keeps the text of the error lines alone, in the order logged, so that other log output cannot
// upset an exact comparison.
std::vector<std::string> errorLines(const Tavrin::Test::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) {
        if (line.category == LogCategory::Error) {
            lines.push_back(line.text);
        }
    }
    return lines;
}

// Replaces d000.bin with one whose font_00 description and page come from the caller. The other
// two fonts are good, so a failure can only come from font_00. The set-up scripts are not written
// again; the cases using this stop at the fonts step.
void writeFontArchive(const ScratchDirectory& directory, const std::vector<uint8_t>& font00,
                      const std::vector<uint8_t>& page00 = {}) {
    const std::vector<uint8_t> good = BmfBuilder().info(20).common(24, 18, 0).bytes();
    ArchiveBuilder()
        .add(u"Font\\font_00\\font_00.fnt", font00)
        .add(u"Font\\font_00\\font_00_0.png", page00)
        .add(u"Font\\font_01\\font_01.fnt", good)
        .add(u"Font\\sfont_00\\sfont_00.fnt", good)
        .scrambled()
        .writeTo(directory.path() / "d000.bin");
}

struct FailureCase {
    const char* name;
    // Runs after the full set of archives is written, so it changes just what the case needs.
    std::function<void(const ScratchDirectory&)> damage;
    std::u16string failedStep;
    std::string reason; // the error line: the file in this system's form, and why

    // Found by GoogleTest through the argument type; prints the case's name in place of the raw
    // bytes of the struct.
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class GameManagerStartupFailure : public testing::TestWithParam<FailureCase> {};

// Every start-up failure says which file and why on the error log, which reaches stderr also
// without debug output; the archive's message box keeps its own text. Reading ahead in the
// start-up pause changes none of it: the same step fails with the same words.
TEST_P(GameManagerStartupFailure, SaysWhichFileAndWhy) {
    ScratchDirectory directory;
    writeGameArchives(directory);
    GetParam().damage(directory);
    // One window serves both passes. The manager is given its address, so it is declared outside
    // the loop and outlives each manager.
    FakeGameWindow window(writeConfig(directory, "HighFont=False\n"));
    for (const bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "read ahead" : "not read ahead");
        std::vector<std::string> messages;
        // Created anew in each pass, so the second pass does not see the first one's error line.
        Tavrin::Test::LogCapture log;
        {
            // The inner scope destroys the manager before the log is read, so errors logged during
            // its destruction would count as well.
            CGameManager manager;
            manager.setEnvironment(quietEnvironment(messages));
            manager.setGameWindow(&window);
            if (readAhead) {
                // Comes after the environment and the window are set and before initialize, so
                // that the start-up runs with the read-ahead already begun.
                manager.startStartupPrefetch(false);
            }
            EXPECT_FALSE(manager.initialize());
            EXPECT_EQ(Tavrin::Utility::narrow(manager.getFailedStep()),
                      Tavrin::Utility::narrow(GetParam().failedStep));
        }
        // Compares the whole list: a second error line fails the test just as a missing one does.
        EXPECT_EQ(errorLines(log), std::vector<std::string>{GetParam().reason});
        if (GetParam().failedStep == u"archives") {
            EXPECT_EQ(messages, std::vector<std::string>{"データファイルを読み込めませんでした。"});
        }
    }
}

// The last argument names each test after its case, so the names must be unique and made of
// letters and digits. Both archive cases damage d900.bin, the last of the seven, by removing it or
// cutting it to 10 bytes. The paths in the font reasons use forward slashes, though the entries
// are stored with backslashes.
INSTANTIATE_TEST_SUITE_P(
    Reasons, GameManagerStartupFailure,
    testing::Values(
        FailureCase{"MissingArchive",
                    [](const ScratchDirectory& d) { std::filesystem::remove(d.path() / "d900.bin"); },
                    u"archives", "d900.bin: cannot be opened (No such file or directory)"},
        FailureCase{
            "ShortHeader",
            [](const ScratchDirectory& d) { std::filesystem::resize_file(d.path() / "d900.bin", 10); },
            u"archives", "d900.bin: short header"},
        FailureCase{"EmptyFontEntry", [](const ScratchDirectory& d) { writeFontArchive(d, {}); }, u"fonts",
                    "Font/font_00/font_00.fnt: empty file"},
        FailureCase{"PageCount65535",
                    [](const ScratchDirectory& d) {
                        // Declares 65535 pages but lists no page names, so loading must stop at
                        // page 0.
                        writeFontArchive(d, BmfBuilder().info(20).common(24, 18, 65535).bytes());
                    },
                    u"fonts", "Font/font_00/font_00.fnt: page 0 of 65535 has no file name"},
        FailureCase{"PageNotAPicture",
                    [](const ScratchDirectory& d) {
                        // The description is sound and names the page that writeFontArchive
                        // stores, so loading gets as far as the picture, whose five bytes are
                        // plain text.
                        writeFontArchive(
                            d, BmfBuilder().info(20).common(24, 18, 1).pages({"font_00_0.png"}).bytes(),
                            {'h', 'e', 'l', 'l', 'o'});
                    },
                    u"fonts", "Font/font_00/font_00_0.png: not a picture the renderer can use"},
        FailureCase{"BrokenDdsPage",
                    [](const ScratchDirectory& d) {
                        // Starts like a DDS file, with the magic and the header size 124, but ends
                        // after eight bytes. It must be refused with the same words as a file that
                        // is no picture at all.
                        writeFontArchive(
                            d, BmfBuilder().info(20).common(24, 18, 1).pages({"font_00_0.png"}).bytes(),
                            {'D', 'D', 'S', ' ', 124, 0, 0, 0});
                    },
                    u"fonts", "Font/font_00/font_00_0.png: not a picture the renderer can use"},
        FailureCase{
            "MissingFont",
            [](const ScratchDirectory& d) {
                // A readable archive without any font: the archives step passes and the fonts step
                // fails on the first description.
                ArchiveBuilder().add(u"Readme.txt", "none").scrambled().writeTo(d.path() / "d000.bin");
            },
            u"fonts", "Font/font_00/font_00.fnt: not found"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The readers of the game manager share one copy of every resident entry.
TEST(GameManagerReaders, ShareResidentEntries) {
    ScratchDirectory directory;
    writeGameArchives(directory);
    // Replaces the d500.bin just written. The last argument of add makes the entry resident, which
    // the residentData checks below rely on.
    ArchiveBuilder()
        .add(u"Big.bin", std::vector<uint8_t>(100000, 7), true)
        .scrambled()
        .writeTo(directory.path() / "d500.bin");
    FakeGameWindow window(writeConfig(directory, "HighFont=False\n"));
    std::vector<std::string> messages;
    CGameManager manager;
    manager.setEnvironment(quietEnvironment(messages));
    manager.setGameWindow(&window);
    ASSERT_TRUE(manager.initialize()) << Tavrin::Utility::narrow(manager.getFailedStep());

    std::shared_ptr<CPooledStreamReader> pooled = manager.getReaderPool().leaseStreamReader();
    // The first lease is still held, so the pool cannot hand out the same reader again.
    std::shared_ptr<CPooledStreamReader> extra = manager.getReaderPool().leaseStreamReader();
    ASSERT_TRUE(pooled && extra);
    ASSERT_NE(pooled, extra) << "a second lease mounts a new reader";
    // Archives keep the order of the name list, so index 5 is d500.bin: d000, d100, d200, d300,
    // d400, d500. The index is searched with the lower-case name, though the entry was added as
    // "Big.bin".
    const auto* music = manager.getMusicReader()->getArchives()[5]->getIndex().find(u"big.bin");
    const auto* movie = manager.getMovieReader()->getArchives()[5]->getIndex().find(u"big.bin");
    const auto* pool = extra->getArchiveReader()->getArchives()[5]->getIndex().find(u"big.bin");
    ASSERT_TRUE(music && movie && pool && music->residentData);
    // Compares addresses, not contents: equal bytes in separate buffers would fail here.
    EXPECT_EQ(music->residentData.get(), movie->residentData.get());
    EXPECT_EQ(music->residentData.get(), pool->residentData.get());
    ASSERT_TRUE(extra->open(u"Big.bin"));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(extra->readBuffer(bytes, 0));
    // Reading through the pool's reader must give the full 100000 bytes, so sharing the data does
    // not change what a reader returns.
    EXPECT_EQ(bytes, std::vector<uint8_t>(100000, 7));
    extra->close();
    // Checked after the close, when no entry is open. Three readers with an owning pointer each
    // would give a count of 3.
    EXPECT_EQ(music->residentData.use_count(), 1) << "held by the shared index alone";
    manager.terminate();
}

} // namespace
} // namespace Fenmoor::Test
