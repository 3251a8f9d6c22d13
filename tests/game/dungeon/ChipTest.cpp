/*
 * Checks how chip images are found and loaded frame by frame, and how a chip layer is written and
 * read back. A test mounts an archive of small images in the game manager's reader pool, gives a
 * chip info a file name and loads it; the widths of the resulting textures then tell which files
 * were taken and in what order. The layer tests pass a layer through a serializer in write mode
 * and compare either the bytes or the layer read from them. The loading tests need SetUp's
 * renderer and a mounted archive before textures are loaded.
 */
#include "engine/archive/ArchiveFormat.h"
#include "engine/archive/PackedStreamReader.h"
#include "engine/serialization/Serializer.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ChipLayer.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Fenmoor::Dungeon {
namespace {

namespace Graphics = Tavrin::Graphics;
using Tavrin::Serialization::TvSerializer;

// A square of one colour. Tests give the files different sizes, so a texture's width identifies
// its file. The bytes are BMP even under names ending in .png, so decoding has to go by content.
std::vector<uint8_t> bmpOf(int size) {
    return Tavrin::Test::makeBmp(size, size,
                                 std::vector<uint32_t>(static_cast<size_t>(size * size), 0xFF336699u));
}

// The game manager with a renderer and one archive reader over the files a test names, as the
// floor loader finds it.
class ChipImages : public ::testing::Test {
protected:
    void SetUp() override {
        m_graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        ASSERT_NE(m_graphics, nullptr);
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 64;
        ASSERT_EQ(m_graphics->initialize(parameters), Graphics::kTvOk);
        Graphics::ITavrinRenderer* renderer = nullptr;
        ASSERT_EQ(m_graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);
        CGameManager::getInstance()->setRenderer(renderer);
    }
    void TearDown() override {
        // The manager goes with its renderer, before the graphics object that made it.
        Tavrin::System::singleton<CGameManager>::release();
        // TearDown also runs after a failed ASSERT in SetUp, when there may be no graphics object.
        if (m_graphics != nullptr) {
            m_graphics->release();
        }
    }

    void mount(Tavrin::Test::ArchiveBuilder archive) {
        archive.scrambled().writeTo(m_directory.path() / "d000.bin");
        auto reader = std::make_shared<Tavrin::FileArchiver::TvPackedStreamReader>();
        ASSERT_EQ(reader->openArchives({u"d000.bin"}, Tavrin::FileArchiver::kGameArchiveKey,
                                       Tavrin::FileArchiver::kGameArchiveLowerCase),
                  0);
        // Chip infos are handed no reader in these tests; they find their files through the
        // manager's pool.
        CGameManager::getInstance()->getReaderPool().add(reader);
    }

    Tavrin::Test::ScratchDirectory m_directory;
    Graphics::ITavrinGraphics* m_graphics = nullptr;
};

std::vector<uint32_t> widthsOf(const CChipInfo& info) {
    std::vector<uint32_t> widths;
    for (const auto& texture : info.getTextures()) {
        widths.push_back(texture->getWidth());
    }
    return widths;
}

// Frame 0 is the base name itself, with slashes turned into backslashes. Later frames get an
// underscore and at least two digits: 1 gives _01, 12 gives _12 and 100 gives _100. A dot counts
// as the extension only in the last path part, so in Map/v1.2/Wall the suffix goes to the end.
TEST(ChipFramePath, FramesGoBeforeTheExtensionWithEitherSeparator) {
    struct Case {
        std::u16string name;
        uint32_t frame;
        std::u16string path;
    };
    const Case cases[] = {
        {u"Map/Chip/Wall.png", 0, u"Map\\Chip\\Wall.png"},
        {u"Map/Chip/Wall.png", 1, u"Map\\Chip\\Wall_01.png"},
        {u"Map\\Chip\\Wall.png", 12, u"Map\\Chip\\Wall_12.png"},
        {u"Map/Chip\\Wall.png", 100, u"Map\\Chip\\Wall_100.png"},
        {u"Map/v1.2/Wall", 2, u"Map\\v1.2\\Wall_02"},
        {u"Wall.tga", 3, u"Wall_03.tga"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CChipInfo::getFramePath(c.name, c.frame), c.path) << c.frame;
    }
    // Longer than any fixed buffer: the whole name is kept.
    const std::u16string longName = u"Map/" + std::u16string(2000, u'x') + u".png";
    EXPECT_EQ(CChipInfo::getFramePath(longName, 1), u"Map\\" + std::u16string(2000, u'x') + u"_01.png");
}

TEST_F(ChipImages, LoadsTheBaseImageAndItsFramesInOrderUntilOneIsMissing) {
    mount(Tavrin::Test::ArchiveBuilder()
              .add(u"Map\\Chip\\A.png", bmpOf(8))
              .add(u"Map\\Chip\\A_01.png", bmpOf(16))
              .add(u"Map\\Chip\\A_02.png", bmpOf(24))
              .add(u"Map\\Chip\\A_04.png", bmpOf(40)));
    CChipInfo info;
    info.setFileName(u"Map/Chip/A.png");
    ASSERT_TRUE(info.reloadTexture());
    EXPECT_EQ(widthsOf(info), (std::vector<uint32_t>{8, 16, 24}))
        << "A_03 is missing, so A_04 is never tried";

    // Reloading releases the old list first.
    ASSERT_TRUE(info.reloadTexture());
    // Three again and not six, which appending to the old list would give.
    EXPECT_EQ(info.getTextures().size(), 3u);
}

// The search starts at the base image and ends at the first missing file, so A_01 is not reached
// and the load reports failure.
TEST_F(ChipImages, AFrameWithoutItsBaseImageLoadsNothing) {
    mount(Tavrin::Test::ArchiveBuilder().add(u"Map\\Chip\\A_01.png", bmpOf(16)));
    CChipInfo info;
    info.setFileName(u"Map/Chip/A.png");
    EXPECT_FALSE(info.reloadTexture());
    EXPECT_TRUE(info.getTextures().empty());
}

// Unlike a missing file, one that is present but unreadable as an image does not end the search.
// It leaves no gap in the list either, so a texture's index can differ from its frame number: here
// index 1 holds frame 2.
TEST_F(ChipImages, AFrameThatCannotBeDecodedIsSkipped) {
    mount(Tavrin::Test::ArchiveBuilder()
              .add(u"Map\\Chip\\A.png", bmpOf(8))
              .add(u"Map\\Chip\\A_01.png", std::string_view("not an image"))
              .add(u"Map\\Chip\\A_02.png", bmpOf(24)));
    CChipInfo info;
    info.setFileName(u"Map\\Chip\\A.png");
    ASSERT_TRUE(info.reloadTexture());
    EXPECT_EQ(widthsOf(info), (std::vector<uint32_t>{8, 24}));
}

TEST_F(ChipImages, ALayerKeepsEverythingThroughItsRecordAndReloadsItsTextures) {
    mount(Tavrin::Test::ArchiveBuilder()
              .add(u"Map\\Chip\\A.png", bmpOf(8))
              .add(u"Map\\Chip\\A_01.png", bmpOf(16))
              .add(u"Map\\Chip\\B.png", bmpOf(32)));
    CChipLayer layer;
    layer.setName(u"床");
    layer.setVisible(true);
    for (const auto& [name, edge] :
         {std::pair{u"Map/Chip/A.png", true}, std::pair{u"Map/Chip/B.png", false}}) {
        auto info = std::make_shared<CChipInfo>();
        info->setFileName(name);
        info->setEdge(edge);
        layer.getChipSet().getChipInfos().push_back(info);
    }
    layer.getChipCells().resize(6);
    // In order: present, a filler, chip index 1, column 3 and row 2. The other five cells keep
    // their defaults, so a shifted cell would show.
    layer.getChipCells()[4] = CChipCell{1, {}, 1, 3, 2};

    TvSerializer writer;
    writer.setMode(true);
    layer.serialize(writer);
    TvSerializer reader;
    reader.getBuffer() = writer.getBuffer();
    reader.setMode(false);
    CChipLayer loaded;
    // Reading also loads the textures, since the test never calls reloadTexture on the new infos;
    // the archive has to be mounted by now. File names come back with their forward slashes.
    loaded.serialize(reader);
    ASSERT_FALSE(reader.hasFailed());
    EXPECT_EQ(reader.remaining(), 0u);

    EXPECT_EQ(loaded.getName(), u"床");
    EXPECT_TRUE(loaded.isVisible());
    const auto& infos = loaded.getChipSet().getChipInfos();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0]->getFileName(), u"Map/Chip/A.png");
    EXPECT_TRUE(infos[0]->isEdge());
    EXPECT_EQ(widthsOf(*infos[0]), (std::vector<uint32_t>{8, 16}));
    EXPECT_EQ(infos[1]->getFileName(), u"Map/Chip/B.png");
    EXPECT_FALSE(infos[1]->isEdge());
    EXPECT_EQ(widthsOf(*infos[1]), (std::vector<uint32_t>{32}));
    ASSERT_EQ(loaded.getChipCells().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const CChipCell& cell = loaded.getChipCells()[i];
        const CChipCell expected = i == 4 ? CChipCell{1, {}, 1, 3, 2} : CChipCell{};
        EXPECT_EQ(cell.present, expected.present) << i;
        EXPECT_EQ(cell.chipIndex, expected.chipIndex) << i;
        EXPECT_EQ(cell.column, expected.column) << i;
        EXPECT_EQ(cell.row, expected.row) << i;
    }
}

// A cell is stored as the present byte, three zero bytes, then chip index, column and row as four
// bytes each, lowest byte first: 0x01020304 becomes 4, 3, 2, 1. A fresh cell has chip index -1,
// hence its four 0xff bytes.
TEST(ChipCell, StoredFormIsSixteenBytesWithAFreshCellOfNoChip) {
    CChipLayer layer;
    layer.getChipCells().resize(1);
    layer.getChipCells().push_back(CChipCell{1, {}, 2, 0x01020304, -1});
    TvSerializer writer;
    writer.setMode(true);
    layer.serialize(writer);
    // Name terminator, visible byte, empty chip set, cell count.
    const std::vector<uint8_t> expected = {
        0, 0, 0, 0, 0,    0,    0,    2,    0, 0, 0,                         //
        0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0,    0,    0,    0, // fresh cell
        1, 0, 0, 0, 2,    0,    0,    0,    4, 3, 2, 1, 0xff, 0xff, 0xff, 0xff};
    // 11 bytes before the cells plus 2 * 16 for the cells make 43.
    EXPECT_EQ(writer.getBuffer(), expected);
}

} // namespace
} // namespace Fenmoor::Dungeon
