/*
 * Checks the Platform image decoders against files built byte by byte, seeds read from the source
 * tree and PNGs held as byte arrays. Bytes mostly go through decode(), which expects success and
 * returns texels as 0xAARRGGBB with the top row first; refusals call Platform::decodeImage
 * directly and match its error text. The upload path is checked apart, through
 * decodeImageForUpload and the pixel block it hands over. Under a GCC sanitizer build, allocation
 * hooks also measure how much memory a refused file makes the decoder ask for. The two
 * parameterised suites run one body over a table of files and expected texels.
 */
#include "platform/LargeBlocks.h"
#include "platform/graphics/Image.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestPaths.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' allocation hooks (declared here: g++ ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
// Without a sanitizer build this stays undefined, and the tiny-file test still checks that each
// file is refused and why, but not how much memory was asked for.
#define TAVRIN_WATCH_ALLOCATIONS 1
#endif

namespace Tavrin::Test {
namespace {

using Platform::Image;

// A colour block: red (0xF800) and blue (0x001F) end points; texels 0..3 take indices 0..3,
// the rest index 0.
std::vector<uint8_t> colorBlock(uint16_t c0, uint16_t c1) {
    // End points are stored low byte first. The index byte 0xE4 is 11 10 01 00 in binary, read
    // from the low bits up, which gives texels 0, 1, 2, 3 the indices 0, 1, 2, 3. The order of the
    // arguments matters: in DXT1, c0 > c1 selects four colours, and otherwise the block has three
    // colours and a transparent one.
    return {static_cast<uint8_t>(c0),
            static_cast<uint8_t>(c0 >> 8),
            static_cast<uint8_t>(c1),
            static_cast<uint8_t>(c1 >> 8),
            0xE4,
            0,
            0,
            0};
}

// A block of one colour: all indices are zero, so each texel takes the first end point, whichever
// colour mode the zero second end point selects.
std::vector<uint8_t> solidBlock(uint16_t c) {
    return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), 0, 0, 0, 0, 0, 0};
}

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns an Image. A failed decode is therefore recorded with its error text, and the calling
// test carries on with whatever the image holds.
Image decode(const std::vector<uint8_t>& bytes) {
    Image image;
    std::string error;
    EXPECT_TRUE(Platform::decodeImage(bytes.data(), bytes.size(), image, &error)) << error;
    return image;
}

TEST(DdsDecoder, Dxt1FourAndThreeColourBlocks) {
    // 0xF800 > 0x001F, so this is a four-colour block. Index 2 is two thirds of the first end
    // point and one third of the second: red 255 * 2 / 3 = 170 (0xAA), blue 255 / 3 = 85 (0x55).
    // Index 3 has the shares the other way round.
    Image four = decode(makeDds({}, colorBlock(0xF800, 0x001F)));
    ASSERT_EQ(four.width, 4);
    EXPECT_EQ(four.argb[0], 0xFFFF0000u);
    EXPECT_EQ(four.argb[1], 0xFF0000FFu);
    EXPECT_EQ(four.argb[2], 0xFFAA0055u);
    EXPECT_EQ(four.argb[3], 0xFF5500AAu);
    EXPECT_EQ(four.argb[15], 0xFFFF0000u);

    // The same colours with the end points swapped, so c0 < c1 selects the three-colour mode.
    // Index 2 becomes the plain average, 255 / 2 = 127 (0x7F) for both red and blue, and index 3
    // has no colour at all.
    Image three = decode(makeDds({}, colorBlock(0x001F, 0xF800)));
    EXPECT_EQ(three.argb[2], 0xFF7F007Fu);
    EXPECT_EQ(three.argb[3], 0x00000000u); // transparent black
}

TEST(DdsDecoder, Dxt3AndDxt5Alpha) {
    DdsLayout dxt3;
    dxt3.fourCC = "DXT3";
    // DXT3 keeps four alpha bits per texel, low half of the byte first. Multiplying by 17 widens
    // them to eight: 15 becomes 0xFF and 8 becomes 0x88. The remaining texels have alpha 0.
    std::vector<uint8_t> payload = {0x8F, 0, 0, 0, 0, 0, 0, 0}; // texel 0: 15, texel 1: 8
    // These end points would mean three colours in DXT1. Here index 3 must still be an
    // interpolated colour, one third blue and two thirds red (0xAA0055), which is why texel 3 is
    // compared whole, with its zero alpha.
    std::vector<uint8_t> colors = colorBlock(0x001F, 0xF800);   // always four colours here
    payload.insert(payload.end(), colors.begin(), colors.end());
    Image explicitAlpha = decode(makeDds(dxt3, payload));
    EXPECT_EQ(explicitAlpha.argb[0], 0xFF0000FFu);
    EXPECT_EQ(explicitAlpha.argb[1] >> 24, 0x88u);
    EXPECT_EQ(explicitAlpha.argb[3], 0x00AA0055u);

    DdsLayout dxt5;
    dxt5.fourCC = "DXT5";
    // Indices of texels 0..3: 0, 1, 2, 7 (3 bits each, little-endian).
    const uint32_t bits = 0 | (1 << 3) | (2 << 6) | (7 << 9);
    // The order of the two alpha end points selects the ramp. With 255, 0 there are six steps
    // between them: index 2 is 6 * 255 / 7 = 218 and index 7 is 255 / 7 = 36, both rounded down.
    // With 0, 255 there are four steps, so index 2 is 255 / 5 = 51, and index 7 is the fixed value
    // 255.
    for (auto [a0, a1, expected2, expected7] :
         {std::tuple{255, 0, 218u, 36u}, std::tuple{0, 255, 51u, 255u}}) {
        // Two end points, then six bytes of indices. The four indices used need 12 bits, so two
        // bytes hold them, and the zero bytes give the other texels index 0.
        std::vector<uint8_t> block = {static_cast<uint8_t>(a0),
                                      static_cast<uint8_t>(a1),
                                      static_cast<uint8_t>(bits),
                                      static_cast<uint8_t>(bits >> 8),
                                      0,
                                      0,
                                      0,
                                      0};
        block.insert(block.end(), colors.begin(), colors.end());
        Image interpolated = decode(makeDds(dxt5, block));
        EXPECT_EQ(interpolated.argb[0] >> 24, static_cast<uint32_t>(a0));
        EXPECT_EQ(interpolated.argb[1] >> 24, static_cast<uint32_t>(a1));
        EXPECT_EQ(interpolated.argb[2] >> 24, expected2);
        EXPECT_EQ(interpolated.argb[3] >> 24, expected7);
    }
}

// A 5 x 3 picture still needs two whole 4 x 4 blocks. The decoder must drop the three surplus
// columns of the second block and the fourth row of both, and step its output by the picture's
// width instead of by the blocks'.
TEST(DdsDecoder, BlocksCoverSizesThatAreNotMultiplesOfFour) {
    DdsLayout layout;
    layout.width = 5;
    layout.height = 3;
    std::vector<uint8_t> payload = solidBlock(0xF800);
    std::vector<uint8_t> second = solidBlock(0x07E0);
    payload.insert(payload.end(), second.begin(), second.end());
    Image image = decode(makeDds(layout, payload));
    ASSERT_EQ(image.argb.size(), 15u);
    // Texel 3 is the last column of the red block. Texel 4 is the only column taken from the green
    // one, and texel 14 is that column again in the last row (2 * 5 + 4).
    EXPECT_EQ(image.argb[3], 0xFFFF0000u);
    EXPECT_EQ(image.argb[4], 0xFF00FF00u);
    EXPECT_EQ(image.argb[14], 0xFF00FF00u);
}

TEST(DdsDecoder, UncompressedWithAnyMasks) {
    // Stored as A B G R from the high byte down.
    const DdsLayout argb = uncompressedDds32(2, 1, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    // The masks put red in the lowest byte, so the bytes 11 22 33 80 are red, green, blue and
    // alpha, and come out as 0x80112233.
    Image image = decode(makeDds(argb, {0x11, 0x22, 0x33, 0x80, 0xFF, 0, 0, 0xFF}));
    EXPECT_EQ(image.argb, (std::vector<uint32_t>{0x80112233u, 0xFFFF0000u}));

    // Three bytes per pixel, blue first: 33 22 11 reads as 0x112233. The alpha mask is zero, so
    // there is no stored alpha and the result must be opaque, not transparent.
    DdsLayout rgb = argb;
    rgb.flags = 0x40;
    rgb.bitCount = 24;
    rgb.masks[0] = 0xFF0000;
    rgb.masks[1] = 0x00FF00;
    rgb.masks[2] = 0x0000FF;
    rgb.masks[3] = 0;
    image = decode(makeDds(rgb, {0x33, 0x22, 0x11, 0x66, 0x55, 0x44}));
    EXPECT_EQ(image.argb, (std::vector<uint32_t>{0xFF112233u, 0xFF445566u}));
}

TEST(DdsDecoder, RejectsWhatItCannotTrust) {
    // Left at its defaults; the fault of this case is its payload, three bytes where a DXT1 block
    // takes eight. The layouts below each break the header instead.
    DdsLayout truncated;
    DdsLayout huge;
    // Beyond the limit of 16384 per side, although the payload holds only one block.
    huge.width = 20000;
    DdsLayout empty;
    empty.height = 0;
    DdsLayout unknown;
    unknown.fourCC = "DXT2";
    DdsLayout shallow;
    shallow.flags = 0x40;
    shallow.bitCount = 16;
    DdsLayout badHeader;
    badHeader.headerSize = 100;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The "short" entry has the right magic but ends after six bytes, so the length has to be
    // checked before any header field is read.
    const std::vector<Case> cases = {
        {"truncated", makeDds(truncated, {1, 2, 3})}, {"huge", makeDds(huge, colorBlock(0, 0))},
        {"empty", makeDds(empty, colorBlock(0, 0))},  {"unknown", makeDds(unknown, colorBlock(0, 0))},
        {"16-bit", makeDds(shallow, {0, 0})},         {"header", makeDds(badHeader, colorBlock(0, 0))},
        {"short", {'D', 'D', 'S', ' ', 124, 0}},
    };
    for (const Case& c : cases) {
        Image image;
        std::string error;
        EXPECT_FALSE(Platform::decodeImage(c.bytes.data(), c.bytes.size(), image, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A refusal must leave the image without pixels, so that a caller cannot mistake a
        // half-decoded picture for a result.
        EXPECT_TRUE(image.argb.empty()) << c.what;
    }
}

TEST(ImageDecode, SniffsEachFormat) {
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // A TGA file has no magic number at its start, so it has to be recognised by plausible header
    // fields: the image type at byte 2, little-endian width and height at 12 and 14, and bits per
    // pixel at 16.
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;
    tga[12] = 1;
    tga[14] = 1;
    tga[16] = 32;
    std::vector<uint8_t> notTga = tga;
    // Only the pixel depth differs from the header above. Twelve bits is not a depth the sniffer
    // takes, which shows that it does not claim every file without a known magic as TGA.
    notTga[16] = 12;
    const std::vector<uint8_t> bmp = makeBmp(1, 1, {0});
    EXPECT_EQ(Platform::sniffImageFormat(png.data(), png.size()), Platform::ImageFormat::Png);
    EXPECT_EQ(Platform::sniffImageFormat(tga.data(), tga.size()), Platform::ImageFormat::Tga);
    EXPECT_EQ(Platform::sniffImageFormat(notTga.data(), notTga.size()), Platform::ImageFormat::Unknown);
    EXPECT_EQ(Platform::sniffImageFormat(bmp.data(), bmp.size()), Platform::ImageFormat::Bmp);
    // The four magic bytes are enough for this answer; no header has to follow.
    EXPECT_EQ(Platform::sniffImageFormat(reinterpret_cast<const uint8_t*>("DDS "), 4),
              Platform::ImageFormat::Dds);
    EXPECT_EQ(Platform::sniffImageFormat(nullptr, 0), Platform::ImageFormat::Unknown);
}

// A forged header must be refused before a decoder sizes anything from it.
TEST(ImageDecode, HeadersDeclaringHugePicturesAreRefused) {
    // The file ends right after the header fields, before the chunk's checksum. The size error
    // therefore has to come from the declared width and height, not from a later step of the PNG
    // decoding.
    std::vector<uint8_t> png = {
        0x89, 'P', 'N', 'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0, 13, 'I', 'H', 'D',
        'R',  0,   1,   0x86, 0xA0, 0,    1,    0x86, 0xA0, 8, 6, 0,  0,   0}; // 100000 x 100000
    std::vector<uint8_t> bmp = makeBmp(1, 1, {0});
    // The width is a little-endian 32-bit field at offset 18, so a one in its third byte adds 1 <<
    // 16.
    bmp[20] = 0x01; // width 65536 + 1
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;
    // Width 0xFFFF, 65535, the largest the 16-bit field can hold and well over the limit per side.
    tga[12] = 0xFF;
    tga[13] = 0xFF;
    tga[14] = 1;
    tga[16] = 32;
    for (const auto& bytes : {png, bmp, tga}) {
        Image image;
        std::string error;
        EXPECT_FALSE(Platform::decodeImage(bytes.data(), bytes.size(), image, &error));
        // The reason matters as much as the refusal: these files also lack their pixel data, and a
        // "truncated" error would mean that the size had not been checked first.
        EXPECT_NE(error.find("size out of range"), std::string::npos) << error;
    }
}

// Reads a whole seed file from the source tree, in binary mode so that no byte is translated. A
// file that cannot be opened fails the running test by name and yields an empty vector.
std::vector<uint8_t> seedFile(const std::string& relative) {
    std::ifstream in(std::string(Test::sourceDir()) + "/fuzz/seeds/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef TAVRIN_WATCH_ALLOCATIONS
// The largest single allocation of any thread while a watch is on (the sanitizers' hooks).
std::atomic<bool> g_watching{false};
// Set back to zero before each watch, so that one case's peak does not count against the next.
std::atomic<size_t> g_largest{0};
// Runs inside the allocator on whichever thread allocates, so it must not allocate itself. The
// loop keeps a maximum without a lock: a failed exchange reloads seen. If 100 is stored, this call
// brings 300 and another thread stores 400 first, the exchange fails, seen becomes 400 and the
// loop ends with the larger value kept.
void onMalloc(const volatile void*, size_t size) {
    if (g_watching.load(std::memory_order_relaxed)) {
        size_t seen = g_largest.load(std::memory_order_relaxed);
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
    }
}
// Does nothing, but the sanitizer takes its hooks as a pair.
void onFree(const volatile void*) {}
#endif

// Files of a few bytes whose headers declare huge pictures: the DDS decoder sized its pixel
// buffer (1 GiB for 16384 x 16384) before it found the data missing, and the image library
// sized its picture from the PNG header before reading any pixel.
TEST(ImageDecode, TinyFileDeclaringAHugePictureAllocatesNothingLarge) {
    // 4096 x 4096 is the largest area allowed, so the size check passes and the missing data has
    // to be noticed instead. The decoded texels would take 64 MiB.
    DdsLayout usableButEmpty;
    usableButEmpty.width = 4096;
    usableButEmpty.height = 4096;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"huge_header.dds", seedFile("fuzz_dds/huge_header.dds"), "size out of range"},
        {"huge_header.png", seedFile("fuzz_image/huge_header.png"), "size out of range"},
        {"4096 x 4096 DDS without data", makeDds(usableButEmpty, {}), "truncated"},
    };
#ifdef TAVRIN_WATCH_ALLOCATIONS
    // Static, so the hooks go in once per process even when the test is repeated. They stay
    // installed afterwards, and g_watching keeps them idle outside the watched stretch.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    ASSERT_TRUE(hooked);
#endif
    for (const Case& c : cases) {
        // Makes sure the input itself is tiny, so that a large allocation could only come from
        // what the header declares.
        ASSERT_LT(c.bytes.size(), 200u) << c.what;
#ifdef TAVRIN_WATCH_ALLOCATIONS
        // The peak is cleared before the watch starts; the other order could wipe out an
        // allocation already recorded.
        g_largest = 0;
        g_watching = true;
#endif
        Image image;
        std::string error;
        EXPECT_FALSE(Platform::decodeImage(c.bytes.data(), c.bytes.size(), image, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
#ifdef TAVRIN_WATCH_ALLOCATIONS
        g_watching = false;
        // The limit is 1 MiB, far above what an error message needs and far below the 64 MiB of
        // the 4096 x 4096 case.
        EXPECT_LT(g_largest.load(), size_t{1} << 20) << c.what;
#endif
    }
}

TEST(ImageDecode, UsableSizesEndAt16384PerSideAnd4096SquaredInAll) {
    struct Case {
        int64_t width, height;
        bool usable;
    };
    // Two limits apply together: 16384 per side and 4096 * 4096 = 16777216 texels in all. 16384 x
    // 1024 is exactly that area and passes, 8192 x 2049 is 8192 texels over it, and 16385 x 1 has
    // a tiny area but too long a side. Zero and negative sides are refused as well.
    const Case cases[] = {{1, 1, true},          {4096, 4096, true},  {16384, 1024, true},
                          {1024, 16384, true},   {4097, 4096, false}, {16385, 1, false},
                          {1, 16385, false},     {0, 5, false},       {5, -1, false},
                          {16384, 16384, false}, {8192, 2049, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::isUsableImageSize(c.width, c.height), c.usable) << c.width << " x " << c.height;
    }
}

TEST(ImageDecode, TgaAndBmpDecodeToArgb) {
    // 2 x 1 uncompressed 32-bit TGA, top-left origin, pixels stored B G R A.
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 32;
    tga[17] = 0x28; // top-left origin, 8 alpha bits
    const uint8_t pixels[] = {0x33, 0x22, 0x11, 0x80, 0x00, 0x00, 0xFF, 0xFF};
    tga.insert(tga.end(), std::begin(pixels), std::end(pixels));
    EXPECT_EQ(decode(tga).argb, (std::vector<uint32_t>{0x80112233u, 0xFFFF0000u}));

    // All four texels differ, so a picture decoded upside down or mirrored would not compare
    // equal.
    const std::vector<uint32_t> square = {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu};
    Image bmp = decode(makeBmp(2, 2, square));
    EXPECT_EQ(bmp.argb, square);
}

// A decoded picture's memory becomes its texture's (no second copy); a large one is whole huge
// pages, and memory a large picture gave back is reused by the next of its size instead of
// fresh pages the kernel must clear first.
TEST(ImageDecode, ALargePictureDecodesIntoHugePagesThatTheNextPictureReuses) {
    const Image picture{1024, 512, std::vector<uint32_t>(size_t{1024} * 512, 0x80402010u)}; // 2 MiB
    const std::vector<uint8_t> bytes = pngOf(picture);
    std::unique_ptr<Platform::DecodedImage> image =
        Platform::decodeImageForUpload(bytes.data(), bytes.size());
    ASSERT_TRUE(image);
    // Takes the memory out of the decoded image, which is why the second call has to return an
    // empty block.
    Platform::PixelBlock pixels = image->takePixels();
    EXPECT_TRUE(image->takePixels().empty()); // spent
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pixels.data()) % Platform::kHugePageSize, 0u);
    EXPECT_EQ(std::vector<uint32_t>(pixels.begin(), pixels.end()), picture.argb);
    // Kept only to compare addresses; it must not be read through once the block is given back.
    const uint32_t* first = pixels.data();
    // The block has to be released before the next decode, otherwise its memory is still in use
    // and cannot be handed out again. The same file is decoded, so the size asked for is the same.
    pixels.reset();
    image = Platform::decodeImageForUpload(bytes.data(), bytes.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->takePixels().data(), first);
}

// Our own decoders over the fuzz seeds, which cover each layout they read.
struct SeedCase {
    // Path below fuzz/seeds, opened when the test runs, not when the table is built.
    const char* file;
    int width, height;
    // Expected texels row by row from the top, in whatever order the file stores its rows.
    std::vector<uint32_t> argb;
};

// GoogleTest finds this by argument lookup and prints the file's name for a failing case, instead
// of the raw bytes of the struct.
void PrintTo(const SeedCase& c, std::ostream* out) {
    *out << c.file;
}

class OwnDecoder : public ::testing::TestWithParam<SeedCase> {};

TEST_P(OwnDecoder, DecodesToArgbTopRowFirst) {
    const SeedCase& c = GetParam();
    // Each file stores its rows and columns in its own direction, so comparing the whole vector
    // also checks the orientation.
    const Image image = decode(seedFile(c.file));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.argb, c.argb);
}

constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// Layouts without alpha expect 0xFF on top. A grey value fills all three colour channels, 0x40
// becoming 0xFF404040, while grey16 adds an alpha of its own. A plain 0 is transparent and differs
// from kBlack, which tells pixels that runs skip from black ones. The paths contain slashes and
// dots, which a GoogleTest name may not, so the last argument supplies the name.
INSTANTIATE_TEST_SUITE_P(
    Seeds, OwnDecoder,
    ::testing::Values(
        SeedCase{"fuzz_tga/true32_top.tga", 2, 2, {0xFF030201u, 0x80060504u, 0x00090807u, 0x400C0B0Au}},
        SeedCase{"fuzz_tga/true24_bottom.tga", 3, 1, {0xFF030201u, 0xFF060504u, 0xFF090807u}},
        // Stored right to left; the attribute bit does not make alpha.
        SeedCase{"fuzz_tga/true16_right.tga", 2, 1, {0xFF00FF00u, 0xFFFF0000u}},
        SeedCase{"fuzz_tga/grey8.tga", 2, 2, {kBlack, 0xFF404040u, 0xFF808080u, kWhite}},
        SeedCase{"fuzz_tga/grey16.tga", 2, 1, {0x140A0A0Au, 0x281E1E1Eu}},
        SeedCase{"fuzz_tga/mapped8.tga", 3, 1, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}},
        SeedCase{"fuzz_tga/rle32.tga",
                 4,
                 2,
                 {0xFF030201u, 0xFF030201u, 0xFF030201u, 0xFF030201u, 0x07060504u, 0x0B0A0908u, 0, 0}},
        SeedCase{"fuzz_tga/rle_mapped.tga", 4, 1, {0xFFFFFF00u, 0xFFFFFF00u, 0xFFFFFF00u, 0xFFFFFF00u}},
        SeedCase{"fuzz_tga/rle_grey.tga", 3, 1, {0xFF090909u, 0xFFC8C8C8u, 0xFFC8C8C8u}},
        SeedCase{"fuzz_bmp/mono.bmp", 3, 2, {kBlack, kWhite, kBlack, kWhite, kBlack, kWhite}},
        SeedCase{"fuzz_bmp/pal4.bmp", 3, 1, {0xFFEF0810u, 0xFFDF1020u, 0xFFCF1830u}},
        SeedCase{"fuzz_bmp/pal8_topdown.bmp", 2, 2, {0xFF00FE01u, 0xFF6437C8u, 0xFF19CD32u, 0xFF7F00FFu}},
        // Runs, literals, a jump and the end of the picture; skipped pixels are transparent.
        SeedCase{"fuzz_bmp/rle8.bmp",
                 4,
                 2,
                 {0, 0xFF01FC03u, 0, 0, 0xFF02FA05u, 0xFF02FA05u, 0xFF03F807u, 0xFF04F708u}},
        SeedCase{
            "fuzz_bmp/rle4.bmp",
            4,
            2,
            {0xFFCF1830u, 0xFFBF2040u, 0xFFAF2850u, 0, 0xFFEF0810u, 0xFFDF1020u, 0xFFEF0810u, 0xFFDF1020u}},
        SeedCase{"fuzz_bmp/rgb16.bmp", 2, 1, {0xFFFF0000u, 0xFF00FF00u}},
        SeedCase{"fuzz_bmp/bitfields565.bmp", 2, 1, {0xFFFF0000u, 0xFF00FF00u}},
        SeedCase{"fuzz_bmp/rgb32_alpha.bmp", 2, 1, {0x80030201u, 0xFF060504u}},
        SeedCase{"fuzz_bmp/v4_bitfields32.bmp", 2, 1, {0x04010203u, 0x08050607u}},
        SeedCase{"fuzz_bmp/core24.bmp", 1, 1, {0xFF070809u}}),
    [](const ::testing::TestParamInfo<SeedCase>& info) { return caseName(info.param.file); });

TEST(ImageDecode, ThirtyTwoBitBmpWithoutAnyAlphaIsOpaque) {
    std::vector<uint8_t> bytes = seedFile("fuzz_bmp/rgb32_alpha.bmp");
    // The two 4-byte pixels end the file, so their fourth bytes lie 5 and 1 from its end.
    // Unchanged, the seed decodes with the alphas 0x80 and 0xFF. When all of them are zero, the
    // bytes count as unused, and the picture must come out opaque, not invisible.
    bytes[bytes.size() - 5] = 0; // both pixels' unused byte zero
    bytes[bytes.size() - 1] = 0;
    EXPECT_EQ(decode(bytes).argb, (std::vector<uint32_t>{0xFF030201u, 0xFF060504u}));
}

TEST(ImageDecode, DamagedTgaAndBmpAreRefused) {
    // Takes its own copy of the file and returns it without its last count bytes. The count must
    // not exceed the size, or the subtraction wraps.
    auto cut = [](std::vector<uint8_t> bytes, size_t count) {
        bytes.resize(bytes.size() - count);
        return bytes;
    };
    std::vector<uint8_t> badIndex = seedFile("fuzz_tga/mapped8.tga");
    // Valid indices are 0 to 2, so 3 is the first one past the map. The last byte of the file is
    // the last pixel's index.
    badIndex.back() = 3; // the map has three entries
    std::vector<uint8_t> noPalette = seedFile("fuzz_bmp/pal4.bmp");
    // Byte 10 is the low byte of the offset at which the pixels start. 14 bytes of file header and
    // 40 of info header make 54, which leaves no room for a palette between the header and the
    // pixels.
    noPalette[10] = static_cast<uint8_t>(14 + 40); // pixels right after the header
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"TGA pixels cut", cut(seedFile("fuzz_tga/true24_bottom.tga"), 1), "truncated"},
        {"TGA runs cut", cut(seedFile("fuzz_tga/rle32.tga"), 3), "truncated"},
        {"TGA index past the map", badIndex, "out of range"},
        {"BMP rows cut", cut(seedFile("fuzz_bmp/rgb32_alpha.bmp"), 1), "truncated"},
        {"BMP runs without an end", cut(seedFile("fuzz_bmp/rle8.bmp"), 4), "truncated"},
        {"BMP without its palette", noPalette, "palette"},
    };
    for (const Case& c : cases) {
        Image image;
        std::string error;
        EXPECT_FALSE(Platform::decodeImage(c.bytes.data(), c.bytes.size(), image, &error)) << c.what;
        // Matching the reason shows that each file is refused for the damage done to it and not
        // for some other fault in the changed seed.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(image.argb.empty()) << c.what;
    }
}

// Every layout a PNG decodes to (RGB, RGBA, grey, a palette with a transparency entry) ends as
// 0xAARRGGBB. Each picture is 2 x 1.
struct PngCase {
    const char* name;
    // A complete PNG file. Each chunk ends with a checksum over its type and data, so changing a
    // byte by hand means computing that checksum again.
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> argb;
};

// Shows the case's name in a failure in place of a dump of its bytes.
void PrintTo(const PngCase& c, std::ostream* out) {
    *out << c.name;
}

class PngLayout : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngLayout, DecodesToArgb) {
    EXPECT_EQ(decode(GetParam().bytes).argb, GetParam().argb);
}

// The decoded memory is handed over whole, or converted into a texture's own rows.
TEST_P(PngLayout, HandsOverItsMemoryOrConvertsIntoOtherRows) {
    const PngCase& c = GetParam();
    std::unique_ptr<Platform::DecodedImage> image =
        Platform::decodeImageForUpload(c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(image);
    // One row of two pixels in space for four: the row length passed below is in bytes, width * 8
    // = 16, where the pixels need 8. The filler after them must survive, which the check on the
    // last element confirms.
    std::vector<uint32_t> padded(c.argb.size() * 2, 0xDEADBEEFu); // rows twice as long
    ASSERT_TRUE(image->convertTo(padded.data(), image->width() * 8));
    EXPECT_EQ(std::vector<uint32_t>(padded.begin(), padded.begin() + static_cast<ptrdiff_t>(c.argb.size())),
              c.argb);
    EXPECT_EQ(padded.back(), 0xDEADBEEFu);
    // Comes after convertTo on purpose: converting must leave the decoded pixels in place, while
    // taking them spends the image.
    Platform::PixelBlock block = image->takePixels();
    EXPECT_EQ(std::vector<uint32_t>(block.begin(), block.end()), c.argb);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PngLayout,
    ::testing::Values(
        PngCase{"rgb",
                {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7B,
                 0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00, 0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x10,
                 0x50, 0x30, 0x58, 0xB0, 0xE1, 0x00, 0x00, 0x05, 0xC7, 0x02, 0x71, 0x9B, 0xC2, 0xAE, 0xE5,
                 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82},
                {0xFF102030u, 0xFFA0B0C0u}},
        PngCase{"rgba",
                {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xF4,
                 0x22, 0x7F, 0x8A, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x10,
                 0x50, 0x30, 0x70, 0x58, 0xB0, 0xE1, 0xC0, 0x7F, 0x00, 0x0A, 0xD8, 0x03, 0xB0, 0xAF, 0x47,
                 0x78, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82},
                {0x40102030u, 0xFFA0B0C0u}},
        PngCase{"grey",
                {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
                 0x00, 0xD1, 0x49, 0x20, 0x56, 0x00, 0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78,
                 0x9C, 0x63, 0x60, 0x68, 0x00, 0x00, 0x00, 0x83, 0x00, 0x81, 0x87, 0xCF, 0xEC, 0xA4,
                 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82},
                {0xFF000000u, 0xFF808080u}},
        PngCase{"palette with transparency",
                {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xC3,
                 0xFC, 0x8F, 0xB8, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4C, 0x54, 0x45, 0x01, 0x02, 0x03, 0x04,
                 0x05, 0x06, 0x95, 0x53, 0x6F, 0x48, 0x00, 0x00, 0x00, 0x01, 0x74, 0x52, 0x4E, 0x53, 0x80,
                 0xAD, 0x5E, 0x5B, 0x46, 0x00, 0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63,
                 0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0xBF, 0x7A, 0x3F, 0x4A, 0x00, 0x00, 0x00,
                 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82},
                {0x80010203u, 0xFF040506u}},
        // Without gamma information a 16-bit picture is sRGB like an 8-bit one, not brightened
        // as if it were linear.
        PngCase{"sixteen bits",
                {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
                 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x10, 0x02,
                 0x00, 0x00, 0x00, 0x2B, 0xD0, 0x34, 0x9E, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44,
                 0x41, 0x54, 0x78, 0xDA, 0x63, 0x68, 0x68, 0x70, 0x70, 0x50, 0x50, 0xF8, 0xFF,
                 0x9F, 0x91, 0x91, 0x81, 0x01, 0x00, 0x1D, 0x29, 0x03, 0xC1, 0x6A, 0xB0, 0xCF,
                 0xC8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82},
                {0xFF804020u, 0xFFFF0100u}}),
    [](const ::testing::TestParamInfo<PngCase>& info) { return caseName(info.param.name); });

} // namespace
} // namespace Tavrin::Test
