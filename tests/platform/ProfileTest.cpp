/*
 * Checks the reader and writer of settings files made of sections and key=value lines. Two tables
 * of cases parse text in memory, one for finding values and one for reading them as numbers; a
 * further test covers defaults and cutting to a buffer. The remaining tests work on real files,
 * each in a temporary directory of its own that it removes at the end, and look at the file itself
 * as well as at the values read: its existence, write time, leading bytes or size.
 */
#include "platform/Profile.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

using Tavrin::Platform::ProfileFile;

namespace {

// One file exercising the reader's rules; each case below looks up one key in it.
const char* const kProfile = "\xEF\xBB\xBF"
                             "orphan=before any section\r\n"
                             "[Boot]\r\n"
                             "Plain=value\r\n"
                             "  Spaced  =  \t padded value \t \r\n"
                             "Quoted=\"  kept blanks  \"\n"
                             "Single='x'\n"
                             "Unmatched=\"open\n"
                             "Empty=\n"
                             ";Comment=not a key\n"
                             "no equals sign\n"
                             "Twice=first\n"
                             "Twice=second\n"
                             "Equals=a=b\n"
                             "Wide=霧の旅人\n"
                             "[ other section ]\n"
                             "Key=other\n"
                             "[BOOT]\n"
                             "Twice=third\n"
                             "Later=merged\n"
                             "[Last]\n"
                             "NoNewline=end";

struct LookupCase {
    const char* name;
    std::u16string section, key;
    std::optional<std::u16string> value; // nullopt: not found

    // GoogleTest finds this by argument lookup and prints the case's name instead of the struct's
    // raw bytes.
    friend void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }
};

class ProfileLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ProfileLookup, FindsValuesAsTheFileGivesThem) {
    const ProfileFile profile = ProfileFile::parse(kProfile);
    const LookupCase& c = GetParam();
    const std::u16string* found = profile.find(c.section, c.key);
    // Compares presence first, so that an empty value that was found differs from a key that was
    // not. A mismatch ends the case here, before either side is dereferenced.
    ASSERT_EQ(found != nullptr, c.value.has_value());
    if (found) {
        EXPECT_EQ(*found, *c.value);
    }
}

// The names differ in letter case from the file on purpose in some cases. The later [BOOT] section
// joins [Boot], so Later is found there, while its Twice=third loses to the earlier first. The
// orphan line stands before any header and cannot be reached even through an empty section name.
INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileLookup,
    testing::Values(LookupCase{"plain", u"Boot", u"Plain", u"value"},
                    LookupCase{"caseInsensitive", u"bOOT", u"PLAIN", u"value"},
                    LookupCase{"blanksTrimmed", u"Boot", u"Spaced", u"padded value"},
                    LookupCase{"matchingQuotesStripped", u"Boot", u"Quoted", u"  kept blanks  "},
                    LookupCase{"singleQuotes", u"Boot", u"Single", u"x"},
                    LookupCase{"unmatchedQuoteKept", u"Boot", u"Unmatched", u"\"open"},
                    LookupCase{"emptyValueFound", u"Boot", u"Empty", u""},
                    LookupCase{"commentIsNoKey", u"Boot", u";Comment", std::nullopt},
                    LookupCase{"lineWithoutEquals", u"Boot", u"no equals sign", std::nullopt},
                    LookupCase{"firstOfRepeatedKeyWins", u"Boot", u"Twice", u"first"},
                    LookupCase{"valueKeepsLaterEquals", u"Boot", u"Equals", u"a=b"},
                    LookupCase{"utf8Value", u"Boot", u"Wide", u"霧の旅人"},
                    LookupCase{"sectionNameTrimmed", u"Other Section", u"Key", u"other"},
                    LookupCase{"repeatedSectionMerges", u"Boot", u"Later", u"merged"},
                    LookupCase{"lastLineWithoutNewline", u"Last", u"NoNewline", u"end"},
                    LookupCase{"keyBeforeAnySection", u"", u"orphan", std::nullopt},
                    LookupCase{"missingSection", u"Nowhere", u"Plain", std::nullopt},
                    LookupCase{"keyOfAnotherSection", u"Last", u"Plain", std::nullopt}),
    [](const testing::TestParamInfo<LookupCase>& info) { return Tavrin::Test::caseName(info.param.name); });

// The value is the raw text after the equals sign, before any trimming.
struct NumberCase {
    const char* name;
    const char* value;
    int32_t expected;

    friend void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name << " \"" << c.value << '"'; }
};

class ProfileNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ProfileNumber, ReadsAsTheWindowsFunctionDoes) {
    const NumberCase& c = GetParam();
    const ProfileFile profile = ProfileFile::parse(std::string("[S]\nN=") + c.value + "\n");
    // No case expects the default 77, so a 0 for "abc" or for an empty value shows that the key
    // was found and read as zero, not treated as missing.
    EXPECT_EQ(profile.getInt(u"S", u"N", 77), c.expected);
}

// Reading stops at the first character that does not fit: "12abc" gives 12 and "1 2" gives 1. A
// sign may stand before a hex prefix, so "-0x10" is -16. 4294967295 is 2^32 - 1, which wraps to -1
// in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileNumber,
    testing::Values(NumberCase{"decimal", "123", 123}, NumberCase{"negative", "-45", -45},
                    NumberCase{"plusSign", "+7", 7}, NumberCase{"hex", "0x1F", 31},
                    NumberCase{"upperHex", "0XfF", 255}, NumberCase{"negativeHex", "-0x10", -16},
                    NumberCase{"trailingText", "12abc", 12}, NumberCase{"noDigits", "abc", 0},
                    NumberCase{"emptyValue", "", 0}, NumberCase{"bareHexPrefix", "0x", 0},
                    NumberCase{"blanksAroundTrimmed", "  42  ", 42},
                    NumberCase{"wrapsAt32Bits", "4294967295", -1}, NumberCase{"innerBlankEnds", "1 2", 1}),
    [](const testing::TestParamInfo<NumberCase>& info) { return Tavrin::Test::caseName(info.param.name); });

TEST(Profile, MissingKeysGiveTheDefaultsAndStringsAreCutToTheBuffer) {
    const ProfileFile profile = ProfileFile::parse("[S]\nName=abcdef\n");
    EXPECT_EQ(profile.getInt(u"S", u"Missing", -9), -9);
    // The default is trimmed of outer blanks just as a value from the file is.
    EXPECT_EQ(profile.getString(u"S", u"Missing", u"  default  "), u"default");
    EXPECT_EQ(profile.getString(u"S", u"Name", u"x"), u"abcdef");

    // Starts with old text to show that each call replaces the content instead of adding to it.
    std::u16string out = u"stale";
    // The size counts a terminator as the Windows function does, so 4 leaves room for three
    // characters; the result is the length without it.
    EXPECT_EQ(profile.getString(u"S", u"Name", u"", out, 4), 3u);
    EXPECT_EQ(out, u"abc");
    EXPECT_EQ(profile.getString(u"S", u"Name", u"", out, 64), 6u);
    EXPECT_EQ(out, u"abcdef");
    // Trimming comes before cutting: " long default " becomes "long default", and a size of 5
    // keeps its first four characters.
    EXPECT_EQ(profile.getString(u"S", u"Missing", u" long default ", out, 5), 4u);
    EXPECT_EQ(out, u"long");
    // A size of 0 has no room even for the terminator, so the result is 0 and the old text is
    // cleared.
    EXPECT_EQ(profile.getString(u"S", u"Name", u"", out, 0), 0u);
    EXPECT_TRUE(out.empty());
}

TEST(Profile, FilesAreReadWithoutEverBeingWritten) {
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("profile_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "_" +
                      std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string missing = (dir / "missing.ini").string();
    std::u16string out;
    EXPECT_EQ(Tavrin::Platform::getProfileInt(missing, u"S", u"K", 5), 5);
    EXPECT_EQ(Tavrin::Platform::getProfileString(missing, u"S", u"K", u"d", out, 16), 1u);
    EXPECT_TRUE(ProfileFile::read(missing).find(u"S", u"K") == nullptr);
    // None of the three reads above may create the file they failed to find.
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string path = (dir / "config.ini").string();
    // The stream is a temporary, so the file is closed and complete by the end of this statement,
    // before its write time is taken. Binary mode keeps the line ends and the invalid bytes as
    // written.
    std::ofstream(path, std::ios::binary) << "[S]\r\nK=0x20\r\nBad=\xFF\xFE ok\r\n";
    const auto before = std::filesystem::last_write_time(path);
    EXPECT_EQ(Tavrin::Platform::getProfileInt(path, u"S", u"K", 5), 32);
    EXPECT_EQ(ProfileFile::read(path).getInt(u"s", u"k", 5), 32);
    // Invalid UTF-8 is read leniently instead of losing the whole file.
    const ProfileFile profile = ProfileFile::read(path);
    const std::u16string* bad = profile.find(u"S", u"Bad");
    ASSERT_NE(bad, nullptr);
    // Only the tail is compared, which leaves open what the invalid bytes turn into.
    EXPECT_EQ(bad->substr(bad->size() - 2), u"ok");
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    std::filesystem::remove_all(dir);
}

// A rewrite keeps the file's byte order mark: dropping it made a second mark at the start of the
// first line the file's own, so that line became a section header whose older key then hid the
// value just written (found by the writer's fuzz target).
TEST(Profile, ARewriteKeepsTheByteOrderMarkSoTheFileReadsAsBefore) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("profile_bom_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "_" +
                      std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "config.ini").string();
    // The first mark belongs to the file and the second to the first line, which is therefore no
    // section header; Width=1 then lies outside any section.
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF\xEF\xBB\xBF[boot]\r\nWidth=1\r\n";
    ASSERT_TRUE(Tavrin::Platform::writeProfileString(path, u"Boot", u"Width", u"800"));
    const ProfileFile profile = ProfileFile::read(path);
    const std::u16string* width = profile.find(u"Boot", u"Width");
    // Finding 800 and not 1 shows that the old key is still outside the section, since the first
    // of repeated keys would win.
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(*width, u"800");
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // both marks and the first line must be unchanged.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF\xEF\xBB\xBF[boot]\r\n", 0), 0u) << text;
    std::filesystem::remove_all(dir);
}

// A settings file above the limit, up to a sparse gigabyte, is refused before any of it is
// read: it reads as empty, stderr names it, and a write leaves it as it was.
TEST(Profile, OversizedFilesAreRefusedUnreadAndUnwritten) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("profile_big_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "_" +
                      std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "config.ini").string();
    // One byte over the limit tests the boundary, and 2^30 bytes the sparse gigabyte.
    for (const uintmax_t size : {uintmax_t{Tavrin::Platform::kMaxProfileFileSize} + 1, uintmax_t{1} << 30}) {
        SCOPED_TRACE(size);
        // Truncating first gives every round the same short text, whatever size the round before
        // left.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "[S]\r\nK=7\r\n";
        std::filesystem::resize_file(path, size); // the rest is a hole of zero bytes
        testing::internal::CaptureStderr();
        // The key sits in the first few bytes, so the default 5 shows that the file was refused
        // whole, not read up to the limit.
        EXPECT_EQ(ProfileFile::read(path).getInt(u"S", u"K", 5), 5);
        EXPECT_EQ(Tavrin::Platform::getProfileInt(path, u"S", u"K", 5), 5);
        EXPECT_FALSE(Tavrin::Platform::writeProfileString(path, u"S", u"K", u"9"));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(path), std::string::npos) << errors;
        // Two reads and one write were refused, and each reports one line.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3) << "one line each: " << errors;
        EXPECT_EQ(std::filesystem::file_size(path), size);
    }
    // At the limit the file is still read.
    std::filesystem::resize_file(path, Tavrin::Platform::kMaxProfileFileSize);
    // Shrinking the last round's file keeps its start, so K=7 is still there, followed by zero
    // bytes up to exactly the limit.
    EXPECT_EQ(ProfileFile::read(path).getInt(u"S", u"K", 5), 7);
    std::filesystem::remove_all(dir);
}

} // namespace
