/*
 * Runs the file stream, the file helpers and the platform file layer against real files in a
 * scratch directory. The fixture gives each test its own directory; relative names passed to the
 * engine land there, so what a stream writes can be checked through the directory object and the
 * other way round. The later tests install a recorder for one folder: one recorder writes down
 * each change it is told of, another makes a chosen operation fail. A recorder has to exist before
 * it is installed and outlive the installation.
 */
#include "engine/io/FileStreamIO.h"
#include "engine/io/FileUtility.h"
#include "platform/File.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Tavrin;
using IO::StreamIO::TvFileStreamIO;

TEST(NativePathTest, WindowsFormsMapToThisSystem) {
    // The drive letter is dropped, so "C:\a\b.txt" becomes "/a/b.txt", and a double leading
    // backslash becomes the root. An empty path has no native form, and neither has one holding
    // half of a surrogate pair (0xD800), which cannot be written as UTF-8.
    const std::pair<std::u16string, std::optional<std::string>> cases[] = {
        {u"C:\\a\\b.txt", "/a/b.txt"},    {u"c:a/b", "/a/b"},           {u"\\\\srv\\x", "/srv/x"},
        {u"\\home\\u\\g", "/home/u/g"},   {u"rel\\x.bin", "rel/x.bin"}, {u"", std::nullopt},
        {u"\\\\a\\\xD800", std::nullopt}, {u"\\\\a\\日本", "/a/日本"},
    };
    for (const auto& [windows, native] : cases) {
        EXPECT_EQ(Platform::toNativePath(windows), native);
    }
    // An absolute native path gets two leading backslashes, the form that the table above maps
    // back to a path from the root.
    EXPECT_EQ(Platform::toProgramPath("/tmp/x"), u"\\\\tmp\\x");
    EXPECT_EQ(Platform::toProgramPath("rel/x"), u"rel\\x");
}

class FileStreamIOTest : public testing::Test {
protected:
    // googletest builds a new fixture for each test, so no test sees the files of another.
    Tavrin::Test::ScratchDirectory m_dir;
};

TEST_F(FileStreamIOTest, OpensOnlyExistingFilesAndOnlyOnce) {
    TvFileStreamIO stream;
    // Opening does not create: the same call succeeds below, once createFile has made the file.
    EXPECT_FALSE(stream.open(u"data.bin"));
    EXPECT_FALSE(stream.isOpen());
    ASSERT_TRUE(IO::createFile(u"data.bin"));
    ASSERT_TRUE(stream.open(u"data.bin"));
    EXPECT_EQ(stream.getName(), u"data.bin");
    // A second open on an open stream is refused, even for the same file, and the refusal must
    // leave the first file open with its name kept.
    EXPECT_FALSE(stream.open(u"data.bin"));
    EXPECT_FALSE(stream.openReadOnly(u"data.bin"));
    EXPECT_EQ(stream.getName(), u"data.bin");
    stream.close();
    EXPECT_EQ(stream.getName(), u"");
    // Closing twice is allowed, and the stream simply stays closed.
    stream.close();
    EXPECT_FALSE(stream.isOpen());
}

TEST_F(FileStreamIOTest, ClosedStreamFailsEveryOperation) {
    TvFileStreamIO stream;
    uint8_t byte = 0;
    // A value that no call would produce by chance, so that the check below shows a failed
    // getPosition leaves its argument alone.
    uint32_t position = 7;
    // Not empty, because writeBuffer refuses an empty vector even on an open stream; here the
    // closed stream has to be the reason for the failure.
    std::vector<uint8_t> buffer{1};
    EXPECT_EQ(stream.getSize(), 0u);
    EXPECT_FALSE(stream.read(&byte, 1));
    EXPECT_FALSE(stream.write(&byte, 1));
    EXPECT_FALSE(stream.readBuffer(buffer, 0));
    EXPECT_FALSE(stream.writeBuffer(buffer, 0));
    EXPECT_FALSE(stream.setPosition(0));
    EXPECT_FALSE(stream.getPosition(position));
    EXPECT_EQ(position, 7u);
    EXPECT_FALSE(stream.seek(0));
    EXPECT_FALSE(stream.seekToBegin());
    EXPECT_FALSE(stream.seekToEnd());
    EXPECT_FALSE(stream.setEndOfFile());
}

TEST_F(FileStreamIOTest, WritesReadsAndPositions) {
    ASSERT_TRUE(IO::createFile(u"data.bin"));
    TvFileStreamIO stream;
    ASSERT_TRUE(stream.open(u"data.bin"));
    uint32_t count = 99;
    EXPECT_FALSE(stream.write("x", 0, &count)) << "an empty write fails";
    EXPECT_TRUE(stream.writeBuffer({1, 2, 3, 4}, 0, &count)) << "size 0 writes the whole vector";
    EXPECT_EQ(count, 4u);
    EXPECT_TRUE(stream.writeBuffer({5, 6}, 10, &count)) << "a size beyond the vector writes the vector";
    EXPECT_EQ(count, 2u);
    // A size smaller than the vector limits the write: only the 7 reaches the file, not 8 and 9.
    EXPECT_TRUE(stream.writeBuffer({7, 8, 9}, 1, &count));
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(stream.writeBuffer({}, 0));
    // The writes followed one another from the start: 4 + 2 + 1 = 7 bytes, and the refused empty
    // ones added nothing.
    EXPECT_EQ(stream.getSize(), 7u);

    uint32_t position = 0;
    ASSERT_TRUE(stream.setPosition(2));
    // seek is relative to the current position, 2 - 1 = 1, whereas setPosition counts from the
    // start of the file.
    ASSERT_TRUE(stream.seek(-1));
    ASSERT_TRUE(stream.getPosition(position));
    EXPECT_EQ(position, 1u);
    // A refused position must not move the stream: the read below still starts at offset 1 and so
    // gives 2, 3, 4.
    EXPECT_FALSE(stream.setPosition(-1));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(stream.readBuffer(bytes, 3, &count));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 3, 4}));
    ASSERT_TRUE(stream.seekToBegin());
    // The vector still holds three bytes from the read before; the result must replace them, not
    // follow them.
    ASSERT_TRUE(stream.readBuffer(bytes, 0, &count)) << "size 0 reads the whole file";
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));

    ASSERT_TRUE(stream.seekToEnd());
    uint8_t byte = 0;
    // Preset so that the 0 below proves the failed read did set the count.
    count = 99;
    EXPECT_FALSE(stream.read(&byte, 1, &count)) << "reading at the end fails";
    EXPECT_EQ(count, 0u);

    ASSERT_TRUE(stream.setPosition(3));
    // The file is cut at the current position, so moving to 3 first leaves 3 of the 7 bytes.
    ASSERT_TRUE(stream.setEndOfFile());
    EXPECT_EQ(stream.getSize(), 3u);
}

TEST_F(FileStreamIOTest, StringsRoundTripAndLeaveThePositionAfterTheTerminator) {
    ASSERT_TRUE(IO::createFile(u"s.bin"));
    TvFileStreamIO stream;
    ASSERT_TRUE(stream.open(u"s.bin"));
    // Long enough to need many reads if the stream fetches text piece by piece, and each character
    // takes two bytes in the file.
    const std::u16string longText(300, u'あ');
    ASSERT_TRUE(stream.writeString(longText, true));
    // No terminator is written here, so this string has to be the last thing in the file.
    ASSERT_TRUE(stream.writeString(u"tail", false));
    ASSERT_TRUE(stream.seekToBegin());
    std::u16string text;
    ASSERT_TRUE(stream.readString(text));
    EXPECT_EQ(text, longText);
    uint32_t position = 0;
    ASSERT_TRUE(stream.getPosition(position));
    // 300 characters of two bytes and a two-byte terminator: 600 + 2 = 602. Stopping anywhere else
    // would spoil the next string.
    EXPECT_EQ(position, 602u);
    ASSERT_TRUE(stream.readString(text)) << "an unterminated string ends at the end of the file";
    EXPECT_EQ(text, u"tail");
    // Nothing is left to read, so the call fails, and it also clears the "tail" left in the text
    // by the read before.
    EXPECT_FALSE(stream.readString(text));
    EXPECT_EQ(text, u"");
}

TEST_F(FileStreamIOTest, ReadOnlyFilesOpenForReading) {
    m_dir.write("ro.bin", {1, 2, 3});
    // Taking away write permission makes open fail for an ordinary user, since open asks for
    // writing as well as reading.
    chmod((m_dir.path() / "ro.bin").c_str(), 0444);
    TvFileStreamIO stream;
    if (!stream.open(u"ro.bin")) { // root may open anything for writing
        ASSERT_TRUE(stream.openReadOnly(u"ro.bin"));
        EXPECT_FALSE(stream.write("x", 1));
    }
    // Whichever way the stream was opened, it is open here and stands at the start, because a
    // refused write moves nothing.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(stream.readBuffer(bytes, 0));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(FileStreamIOTest, FileHelpers) {
    EXPECT_TRUE(IO::deleteFile(u"missing.bin")) << "a missing file counts as deleted";
    EXPECT_FALSE(IO::isFileExist(u"a.bin"));
    m_dir.write("a.bin", {1, 2});
    EXPECT_TRUE(IO::isFileExist(u"a.bin"));
    ASSERT_TRUE(IO::createFile(u"a.bin"));
    EXPECT_EQ(m_dir.read("a.bin").size(), 0u) << "createFile empties an existing file";
    EXPECT_TRUE(IO::deleteFile(u"a.bin"));
    EXPECT_FALSE(IO::isFileExist(u"a.bin"));

    m_dir.write("new.tmp", {7});
    m_dir.write("old.sav", {1, 2});
    // Renaming onto an existing name replaces that file: old.sav goes from the bytes 1, 2 to the
    // single 7.
    ASSERT_TRUE(IO::renameFile(u"new.tmp", u"old.sav"));
    EXPECT_EQ(m_dir.read("old.sav"), std::vector<uint8_t>{7});
    EXPECT_FALSE(IO::isFileExist(u"new.tmp"));
    // The source went away with the first rename, so the same call now fails.
    EXPECT_FALSE(IO::renameFile(u"new.tmp", u"old.sav"));

    // The missing parents Save and Slot are made on the way to One.
    ASSERT_TRUE(IO::createDirectory(u"Save\\Slot\\One"));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.path() / "Save/Slot/One"));
    m_dir.write("Save/Slot/kept.sav", {3});
    EXPECT_FALSE(IO::createDirectory(u"Save/Slot")) << "an existing directory gives false";
    EXPECT_EQ(m_dir.read("Save/Slot/kept.sav"), std::vector<uint8_t>{3}) << "and is left as it is";
    ASSERT_TRUE(IO::createDirectory(u"Save\\Slot\\Two")) << "a new directory beside an existing one";
    EXPECT_FALSE(IO::deleteFile(u"Save")) << "a directory is not deleted as a file";
    m_dir.write("plain", {});
    // A plain file in the way gives false both as the last part of the path and, on the next line,
    // as a parent.
    EXPECT_FALSE(IO::createDirectory(u"plain"));
    EXPECT_FALSE(IO::createDirectory(u"plain\\sub"));
}

TEST_F(FileStreamIOTest, PlatformListsDirectoriesAndRenames) {
    m_dir.write("list/b.txt", {1});
    m_dir.write("list/a/inner.txt", {2});
    // The platform functions are given full paths in the program's own backslash form, unlike the
    // relative names used with the IO helpers.
    const std::u16string list = m_dir.programPath() + u"\\list";
    auto entries = Platform::listDirectory(list);
    ASSERT_TRUE(entries.has_value());
    // Only direct children are listed, so inner.txt does not count. The checks below expect name
    // order: "a" comes first although b.txt was made before it.
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].name, u"a");
    EXPECT_TRUE((*entries)[0].isDirectory);
    EXPECT_EQ((*entries)[1].name, u"b.txt");
    EXPECT_FALSE((*entries)[1].isDirectory);
    // A missing directory gives no value at all, which callers can tell from an empty list.
    EXPECT_FALSE(Platform::listDirectory(list + u"\\missing").has_value());

    // The rename crosses directories and replaces its target, so inner.txt changes from 2 to 1.
    EXPECT_TRUE(Platform::renameFile(list + u"\\b.txt", list + u"\\a\\inner.txt"));
    EXPECT_EQ(m_dir.read("list/a/inner.txt"), std::vector<uint8_t>{1});
    EXPECT_EQ(Platform::pathKind(list + u"\\b.txt"), Platform::PathKind::Missing);
    EXPECT_EQ(Platform::pathKind(list), Platform::PathKind::Directory);
}

TEST_F(FileStreamIOTest, DeleteReportsFalseWhenTheFileStays) {
    std::filesystem::create_directories(m_dir.path() / "locked");
    m_dir.write("locked/f.bin", {1});
    // Removing a name needs write permission on the folder that holds it, not on the file, so the
    // folder is the one to lock.
    chmod((m_dir.path() / "locked").c_str(), 0555);
    const bool removable = access((m_dir.path() / "locked").c_str(), W_OK) == 0; // root ignores modes
    // The result has to agree with what is on disk: true with the file gone, or false with the
    // file still there.
    EXPECT_EQ(IO::deleteFile(u"locked\\f.bin"), removable);
    EXPECT_EQ(IO::isFileExist(u"locked\\f.bin"), !removable);
    // Gives the folder its write permission back, without which an ordinary user could not clear
    // it away.
    chmod((m_dir.path() / "locked").c_str(), 0755);
}

TEST_F(FileStreamIOTest, DeletingAnOpenFileRemovesItsName) {
    ASSERT_TRUE(IO::createFile(u"open.bin"));
    TvFileStreamIO stream;
    ASSERT_TRUE(stream.open(u"open.bin"));
    // On a POSIX system removing a file takes away its name at once, while the data lives on until
    // the last open handle is closed.
    EXPECT_TRUE(stream.deleteFile(u"open.bin"));
    EXPECT_FALSE(IO::isFileExist(u"open.bin"));
    EXPECT_TRUE(stream.write("ab", 2)) << "the open stream keeps working";
    // A new instance does not take over the open file; it starts closed although its source is
    // open.
    auto copy = stream.createInstance();
    EXPECT_FALSE(copy->isOpen());
}

} // namespace

// What the platform's file layer tells a recorder of one folder.
class NotedChanges final : public Platform::FileRecorder {
public:
    // Each operation becomes one line, ending in the bare file name so that the changing scratch
    // path stays out of the comparison. Writing "XY" at offset 2 of a.tmp gives "write XY at 2
    // a.tmp".
    void record(const Platform::FileOperation& operation) override {
        std::string line;
        switch (operation.change) {
        case Platform::FileChange::Create:
            line = "create ";
            break;
        case Platform::FileChange::Write:
            // Built from pointer and size, because the written bytes carry no terminating zero.
            line = "write " + std::string(static_cast<const char*>(operation.bytes), operation.size) +
                   " at " + std::to_string(operation.offset) + " ";
            break;
        case Platform::FileChange::Truncate:
            line = "cut at " + std::to_string(operation.offset) + " ";
            break;
        case Platform::FileChange::Flush:
            line = "flush ";
            break;
        case Platform::FileChange::Rename:
            // For a rename the target is the new name and the path the old one, which the common
            // last step appends after "from".
            line = "rename " + std::filesystem::path(operation.target).filename().string() + " from ";
            break;
        case Platform::FileChange::Remove:
            line = "remove ";
            break;
        case Platform::FileChange::SyncFolder:
            line = "sync ";
            break;
        case Platform::FileChange::OpenToRead:
            line = "read ";
            break;
        }
        lines.push_back(line + std::filesystem::path(operation.path).filename().string());
    }
    // Kept in the order of the calls, which the test compares as well as the content.
    std::vector<std::string> lines;
};

// Installed for the life of the object.
class RecorderInstalled {
public:
    // Hands over the address of the recorder, so the recorder must live longer than this object;
    // declaring it first in the same scope is enough.
    RecorderInstalled(Platform::FileRecorder& recorder, const std::filesystem::path& folder) {
        Platform::setFileRecorder(&recorder, folder.string());
    }
    ~RecorderInstalled() { Platform::setFileRecorder(nullptr); }
    // A copy would take the recorder away when destroyed, while the first object still counted on
    // it.
    RecorderInstalled(const RecorderInstalled&) = delete;
    RecorderInstalled& operator=(const RecorderInstalled&) = delete;
};

TEST_F(FileStreamIOTest, ARecorderSeesEachChangeBelowItsFolderInOrderAndNothingOnceRemoved) {
    std::filesystem::create_directories(m_dir.path() / "saves");
    NotedChanges noted;
    // Held in an optional so that reset can remove the recorder halfway through the test. It is
    // built in place because the type cannot be copied.
    std::optional<RecorderInstalled> installed(std::in_place, noted, m_dir.path() / "saves");
    ASSERT_TRUE(IO::createFile(u"saves\\a.tmp"));
    {
        TvFileStreamIO stream;
        ASSERT_TRUE(stream.open(u"saves\\a.tmp"));
        ASSERT_TRUE(stream.write("abcdef", 6));
        ASSERT_TRUE(stream.setPosition(2));
        ASSERT_TRUE(stream.write("XY", 2));
        // The write of two bytes at 2 left the position at 4, so "abXYef" is cut to "abXY" and the
        // line says "cut at 4".
        ASSERT_TRUE(stream.setEndOfFile());
        ASSERT_TRUE(stream.flush());
        // Read only: no change to see.
        TvFileStreamIO reader;
        ASSERT_TRUE(reader.openReadOnly(u"saves\\a.tmp"));
    }
    ASSERT_TRUE(IO::renameFile(u"saves\\a.tmp", u"saves\\a.bin"));
    // The recorder gets the folder and not the file named here, hence "sync saves" in the expected
    // lines.
    ASSERT_TRUE(IO::syncFolderOf(u"saves\\a.bin"));
    ASSERT_TRUE(IO::syncFolderOf(u"outside.bin")); // the folder above: not watched
    ASSERT_TRUE(IO::createFile(u"outside.bin"));   // beside the folder, not below it
    ASSERT_TRUE(IO::deleteFile(u"outside.bin"));
    ASSERT_TRUE(IO::deleteFile(u"saves\\a.bin"));
    EXPECT_FALSE(IO::renameFile(u"saves\\a.bin", u"saves\\b.bin")) << "a change that failed is no change";
    installed.reset();
    // Below the watched folder, yet after the removal, so it must not appear.
    ASSERT_TRUE(IO::createFile(u"saves\\c.bin"));

    const std::vector<std::string> expected{
        "create a.tmp", "write abcdef at 0 a.tmp", "write XY at 2 a.tmp", "cut at 4 a.tmp",
        "flush a.tmp",  "rename a.bin from a.tmp", "sync saves",          "remove a.bin"};
    EXPECT_EQ(noted.lines, expected);
}

// Fails the one operation of a kind on one file name, as a full disk or an unreadable file would.
class OneFailure final : public Platform::FileRecorder {
public:
    OneFailure(Platform::FileChange change, std::string name, int reason)
        : m_change(change), m_name(std::move(name)), m_reason(reason) {}
    void record(const Platform::FileOperation& operation) override {
        // Reached only by operations that went through, which lets the test tell a failed change
        // from one that was carried out.
        noted.push_back(std::filesystem::path(operation.path).filename().string());
    }
    // Asked about an operation before it takes effect: 0 lets it go on, another value makes it
    // fail and turns up in errno. Kind and file name must both match, so creating new.tmp still
    // works when only its write is meant to fail.
    int failure(const Platform::FileOperation& operation) override {
        return operation.change == m_change && std::filesystem::path(operation.path).filename() == m_name
                   ? m_reason
                   : 0;
    }
    std::vector<std::string> noted;

private:
    Platform::FileChange m_change;
    std::string m_name;
    int m_reason;
};

TEST_F(FileStreamIOTest, ARecorderFailsTheOperationItChoosesWithItsReasonAndNothingChanges) {
    using Platform::FileChange;
    const std::filesystem::path saves = m_dir.path() / "saves";
    struct Case {
        const char* name;
        FileChange change;
        const char* file; // the name the failure is aimed at
        int reason;
    };
    // A rename is matched by the name it moves away from, and a folder sync by the name of the
    // folder itself.
    const Case cases[] = {{"create", FileChange::Create, "new.tmp", ENOSPC},
                          {"write", FileChange::Write, "new.tmp", ENOSPC},
                          {"flush", FileChange::Flush, "new.tmp", EIO},
                          {"cut", FileChange::Truncate, "new.tmp", EIO},
                          {"rename", FileChange::Rename, "old.bin", EIO},
                          {"remove", FileChange::Remove, "old.bin", EACCES},
                          {"sync", FileChange::SyncFolder, "saves", EIO},
                          {"read", FileChange::OpenToRead, "old.bin", EACCES}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(saves);
        std::filesystem::create_directories(saves);
        // Written with a standard stream, which does not pass through the engine's file layer and
        // so leaves no entry in the recorder's list.
        std::ofstream(saves / "old.bin") << "old";
        OneFailure failure(c.change, c.file, c.reason);
        RecorderInstalled installed(failure, saves);
        // Cleared so that a reason left by the case before cannot pass for this one.
        errno = 0;
        bool done = true;
        switch (c.change) {
        case FileChange::Create:
            done = IO::createFile(u"saves\\new.tmp");
            break;
        case FileChange::Write:
        case FileChange::Flush:
        case FileChange::Truncate: {
            ASSERT_TRUE(IO::createFile(u"saves\\new.tmp"));
            // The stream is destroyed at the end of this block, before errno is compared, so
            // closing must not disturb the reason.
            TvFileStreamIO stream;
            ASSERT_TRUE(stream.open(u"saves\\new.tmp"));
            done = c.change == FileChange::Write   ? stream.write("abc", 3)
                   : c.change == FileChange::Flush ? stream.flush()
                                                   : stream.setEndOfFile();
            break;
        }
        case FileChange::Rename:
            done = IO::renameFile(u"saves\\old.bin", u"saves\\new.bin");
            break;
        case FileChange::Remove:
            done = IO::deleteFile(u"saves\\old.bin");
            break;
        case FileChange::SyncFolder:
            done = IO::syncFolderOf(u"saves\\old.bin");
            break;
        case FileChange::OpenToRead:
            // A file that cannot be opened for reading counts as absent here, while isNameTaken
            // still reports the name as used.
            done = IO::isFileExist(u"saves\\old.bin");
            EXPECT_TRUE(IO::isNameTaken(u"saves\\old.bin")) << "the name is taken all the same";
            break;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(errno, c.reason);
        // The three cases that work on an open stream first create new.tmp successfully, and that
        // one entry is expected; the others expect none.
        const std::vector<std::string> onlyTheCreate =
            c.change == FileChange::Write || c.change == FileChange::Flush || c.change == FileChange::Truncate
                ? std::vector<std::string>{"new.tmp"}
                : std::vector<std::string>{};
        EXPECT_EQ(failure.noted, onlyTheCreate) << "a failed change is not recorded";
        // The old file must survive each case unchanged, including the refused rename and the
        // refused removal.
        std::ifstream old(saves / "old.bin");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
        if (c.change == FileChange::Write) {
            // The create went through and the write did not, so the file exists with no bytes in
            // it.
            EXPECT_EQ(std::filesystem::file_size(saves / "new.tmp"), 0U);
        }
    }
}
