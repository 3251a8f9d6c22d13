/*
 * Carries out file and folder operations with POSIX calls on paths given in Windows form. A path
 * first goes through toNativePath, and one that it refuses makes the operation fail. A recorder
 * installed with setFileRecorder can watch one folder: before a watched change failed() asks it
 * whether to refuse, and record() tells it afterwards what really happened. Both read the recorder
 * and its folder under one mutex. An open File remembers its path only if that path was watched
 * when it was opened, so the recorder has to be installed before the files it should follow.
 */
#include "platform/File.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavrin::Platform {

namespace {
bool isSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}
bool isDriveLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Gives the access mode alone; File::open adds the flags that create, truncate and close on exec.
int openFlags(FileAccess access) {
    switch (access) {
    case FileAccess::Read:
        return O_RDONLY;
    case FileAccess::Write:
        return O_WRONLY;
    case FileAccess::ReadWrite:
        return O_RDWR;
    }
    return O_RDONLY;
}

// The recorder of the file changes below one folder (setFileRecorder). The flag keeps the cost
// off every file operation while none is installed; the lock makes removing a recorder wait
// for a call into it on another thread.
std::atomic<bool> g_recording{false};
// Guards g_recorder and g_recordedFolder and is held during calls into the recorder. It is not
// recursive, so a recorder must not start an operation here that reaches failed() or record(): its
// thread would wait for itself.
std::mutex g_recorderMutex;
FileRecorder* g_recorder = nullptr;
// The separator keeps the prefix test to whole names: "/data/" matches "/data/x" but not
// "/data2/x".
std::string g_recordedFolder; // with a trailing separator

// The caller holds g_recorderMutex. This is a plain prefix comparison of bytes, so a relative path
// does not match an absolute folder.
bool isRecorded(std::string_view native) {
    return g_recorder != nullptr && native.size() >= g_recordedFolder.size() &&
           native.compare(0, g_recordedFolder.size(), g_recordedFolder) == 0;
}

// One change as a recorder sees it.
FileOperation changeOf(FileChange change, std::string_view path, uint64_t offset = 0,
                       const void* bytes = nullptr, size_t size = 0) {
    FileOperation operation;
    operation.change = change;
    operation.path = path;
    operation.offset = offset;
    operation.bytes = bytes;
    operation.size = size;
    return operation;
}

// Whether the recorder watches the operation's file (or, for a rename, either name; for a
// folder synced, the folder itself).
bool watches(const FileOperation& operation) {
    // The folder's own path is usually given without a final separator, and "/data" is shorter
    // than the recorded "/data/". One is added so that syncing the recorded folder itself counts.
    if (operation.change == FileChange::SyncFolder) {
        return isRecorded(std::string(operation.path) + "/");
    }
    return isRecorded(operation.path) ||
           (operation.change == FileChange::Rename && isRecorded(operation.target));
}

// The reason the recorder fails the operation with, in errno; false when it goes on.
bool failed(const FileOperation& operation) {
    if (!g_recording.load(std::memory_order_acquire)) {
        return false;
    }
    int reason = 0;
    {
        std::lock_guard lock(g_recorderMutex);
        // watches() tests g_recorder again under the lock, because the recorder may have been
        // removed since the flag was read.
        if (watches(operation)) {
            reason = g_recorder->failure(operation);
        }
    }
    if (reason == 0) {
        return false;
    }
    // Set last, after the lock is released, so that nothing changes it before the caller reads it.
    errno = reason;
    return true;
}

void record(const FileOperation& operation) {
    if (!g_recording.load(std::memory_order_acquire)) {
        return;
    }
    // The caller's reason for a failure stays in errno.
    const int reason = errno;
    {
        std::lock_guard lock(g_recorderMutex);
        if (watches(operation)) {
            g_recorder->record(operation);
        }
    }
    errno = reason;
}
} // namespace

// A null recorder removes the present one. Since failed() and record() call it under the same
// lock, no call into the old one is still running once this returns.
void setFileRecorder(FileRecorder* recorder, std::string folder) {
    std::lock_guard lock(g_recorderMutex);
    g_recorder = recorder;
    g_recordedFolder = std::move(folder);
    // An empty folder becomes "/", which matches every absolute path.
    if (g_recordedFolder.empty() || g_recordedFolder.back() != '/') {
        g_recordedFolder.push_back('/');
    }
    g_recording.store(recorder != nullptr, std::memory_order_release);
}

// Drops the drive, turns backslashes into slashes and roots the path if it had a drive or a
// leading separator: "C:\a\b" gives "/a/b", "a\b" gives "a/b" and "C:" gives "/". Different drives
// therefore lead to the same tree.
std::optional<std::string> toNativePath(std::u16string_view windowsPath) {
    if (windowsPath.empty()) {
        return std::nullopt;
    }
    std::u16string_view rest = windowsPath;
    bool absolute = false;
    if (rest.size() >= 2 && isDriveLetter(rest[0]) && rest[1] == u':') {
        rest.remove_prefix(2);
        absolute = true;
    }
    while (!rest.empty() && isSeparator(rest.front())) {
        rest.remove_prefix(1);
        absolute = true;
    }
    std::u16string unified(rest);
    std::replace(unified.begin(), unified.end(), u'\\', u'/');
    std::string native;
    // A NUL inside the text would end the path early at c_str(), and the system call would reach
    // another file than the one named.
    if (!utf16ToUtf8(unified, native) || native.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    if (absolute) {
        native.insert(native.begin(), '/');
    }
    if (native.empty()) {
        return std::nullopt;
    }
    return native;
}

// An absolute path gets exactly two leading backslashes: "/home/x" becomes "\\home\x", which
// toNativePath turns back into "/home/x". A relative path only has its separators changed.
std::u16string toProgramPath(std::string_view nativePath) {
    std::u16string path = utf8ToUtf16Lenient(nativePath);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    if (!path.empty() && path.front() == u'\\') {
        size_t first = path.find_first_not_of(u'\\');
        path = u"\\\\" + (first == std::u16string::npos ? std::u16string() : path.substr(first));
    }
    return path;
}

// Returns null on failure with the reason in errno. Without CreateAlways a missing file is not
// created.
std::unique_ptr<File> File::open(std::u16string_view windowsPath, FileAccess access,
                                 FileDisposition disposition) {
    auto native = toNativePath(windowsPath);
    if (!native) {
        errno = ENOENT;
        return nullptr;
    }
    int flags = openFlags(access) | O_CLOEXEC;
    if (disposition == FileDisposition::CreateAlways) {
        flags |= O_CREAT | O_TRUNC;
    }
    // Opening an existing file to write changes nothing yet: its writes are asked one by one.
    if ((disposition == FileDisposition::CreateAlways && failed(changeOf(FileChange::Create, *native))) ||
        (access == FileAccess::Read && failed(changeOf(FileChange::OpenToRead, *native)))) {
        return nullptr;
    }
    int fd;
    do {
        fd = ::open(native->c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st {};
    // Opening a folder for reading succeeds in POSIX, so folders are refused here. The zeroed st
    // makes the S_ISDIR test false when fstat itself failed, which leaves errno as the reason.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int reason = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = reason;
        return nullptr;
    }
    std::unique_ptr<File> file(new File(fd, access));
    if (access != FileAccess::Read && g_recording.load(std::memory_order_acquire)) {
        {
            // This lock has to end before record() below takes the same mutex.
            std::lock_guard lock(g_recorderMutex);
            if (isRecorded(*native)) {
                file->m_recordedPath = *native;
            }
        }
        if (disposition == FileDisposition::CreateAlways) {
            record(changeOf(FileChange::Create, *native));
        }
    }
    return file;
}

// Closing does not force written data to the disk; a caller that needs this calls flush() first.
File::~File() {
    ::close(m_fd);
}

// Repeats short reads until `size` bytes are there or the file ends. The end is no error: the
// result is true with `done` below `size`. After a failure `done` still counts the bytes already
// read.
bool File::read(void* buffer, uint32_t size, uint32_t& done) {
    done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < size) {
        ssize_t n = ::read(m_fd, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<uint32_t>(n);
    }
    return true;
}

// The recorder hears of a flush only after fsync has succeeded, so a recorded flush is one that
// took effect.
bool File::flush() {
    if (!m_recordedPath.empty() && failed(changeOf(FileChange::Flush, m_recordedPath))) {
        return false;
    }
    while (::fsync(m_fd) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    if (!m_recordedPath.empty()) {
        record(changeOf(FileChange::Flush, m_recordedPath));
    }
    return true;
}

// Repeats short writes until everything is written. On failure `done` tells how many bytes reached
// the file before it.
bool File::write(const void* buffer, uint32_t size, uint32_t& done) {
    done = 0;
    const auto* in = static_cast<const char*>(buffer);
    // Taken before the loop because each write moves the position. Files that are not recorded are
    // spared the call.
    const off_t start = m_recordedPath.empty() ? 0 : ::lseek(m_fd, 0, SEEK_CUR);
    if (!m_recordedPath.empty() && size != 0 &&
        failed(changeOf(FileChange::Write, m_recordedPath, static_cast<uint64_t>(std::max<off_t>(start, 0)),
                        in, size))) {
        return false;
    }
    // Reports the bytes really written, even when a later part fails: if 300 of 1000 bytes went in
    // before an error, the recorder gets those 300 at `start`.
    const auto recordWritten = [&] {
        if (!m_recordedPath.empty() && done != 0 && start >= 0) {
            record(changeOf(FileChange::Write, m_recordedPath, static_cast<uint64_t>(start), in, done));
        }
    };
    while (done < size) {
        ssize_t n = ::write(m_fd, in + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // record() restores errno, so the caller still sees why the write failed.
            recordWritten();
            return false;
        }
        done += static_cast<uint32_t>(n);
    }
    recordWritten();
    return true;
}

// Returns the new position counted from the start of the file. A position past the end is accepted
// and does not change the size by itself.
std::optional<uint64_t> File::seek(int64_t offset, SeekOrigin origin) {
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    off_t result = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (result < 0) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(result);
}

std::optional<uint64_t> File::size() const {
    struct stat st {};
    if (fstat(m_fd, &st) != 0) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(st.st_size);
}

// Makes the current position the file's end: at position 100 a file of 300 bytes keeps its first
// 100, while a position past the end extends it with zeros.
bool File::truncateHere() {
    off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (position >= 0 && !m_recordedPath.empty() &&
        failed(changeOf(FileChange::Truncate, m_recordedPath, static_cast<uint64_t>(position)))) {
        return false;
    }
    if (position < 0 || ::ftruncate(m_fd, position) != 0) {
        return false;
    }
    if (!m_recordedPath.empty()) {
        record(changeOf(FileChange::Truncate, m_recordedPath, static_cast<uint64_t>(position)));
    }
    return true;
}

// Follows links, so a link to a file counts as a file and a dangling one as missing. A path that
// cannot be examined for some other reason is reported as missing too.
PathKind pathKind(std::u16string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    struct stat st {};
    if (!native || ::stat(native->c_str(), &st) != 0) {
        return PathKind::Missing;
    }
    if (S_ISREG(st.st_mode)) {
        return PathKind::File;
    }
    return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::Other;
}

// The result says whether the name is gone afterwards, so a file that was missing already gives
// true. The recorder is told only if this call removed it.
bool removeFile(std::u16string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    if (!native) {
        return false;
    }
    struct stat st {};
    // lstat looks at the link itself, so a link to a folder can be removed while a real folder is
    // refused.
    if (::lstat(native->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return false;
    }
    if (failed(changeOf(FileChange::Remove, *native))) {
        return false;
    }
    const bool unlinked = ::unlink(native->c_str()) == 0;
    const bool gone = ::lstat(native->c_str(), &st) != 0 && errno == ENOENT;
    if (unlinked && gone) {
        record(changeOf(FileChange::Remove, *native));
    }
    return gone;
}

// Makes one level: the parent must exist, and a folder that is there already gives false.
bool makeDirectory(std::u16string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    if (!native) {
        return false;
    }
    return ::mkdir(native->c_str(), 0755) == 0;
}

// An existing file at the target is replaced in one step. Both names must lie on the same file
// system, or rename fails.
bool renameFile(std::u16string_view from, std::u16string_view to) {
    auto nativeFrom = toNativePath(from);
    auto nativeTo = toNativePath(to);
    if (!nativeFrom || !nativeTo) {
        return false;
    }
    FileOperation renamed = changeOf(FileChange::Rename, *nativeFrom);
    renamed.target = *nativeTo;
    if (failed(renamed) || ::rename(nativeFrom->c_str(), nativeTo->c_str()) != 0) {
        return false;
    }
    record(renamed);
    return true;
}

// Syncs the folder's own entries, which makes an earlier rename or removal inside it last; syncing
// a file's contents does not cover its name.
bool syncDirectory(std::u16string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    if (!native) {
        errno = ENOENT;
        return false;
    }
    if (failed(changeOf(FileChange::SyncFolder, *native))) {
        return false;
    }
    int fd;
    do {
        fd = ::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return false;
    }
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // Saved because close may overwrite errno.
    const int reason = errno;
    ::close(fd);
    if (result != 0) {
        errno = reason;
        return false;
    }
    record(changeOf(FileChange::SyncFolder, *native));
    return true;
}

// Gives nullopt when the folder cannot be opened, and an empty list when it has no entries.
std::optional<std::vector<DirectoryEntry>> listDirectory(std::u16string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    if (!native) {
        return std::nullopt;
    }
    DIR* dir = ::opendir(native->c_str());
    if (!dir) {
        return std::nullopt;
    }
    std::vector<DirectoryEntry> entries;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat st {};
        std::string full = *native + "/" + name;
        DirectoryEntry entry;
        entry.name = utf8ToUtf16Lenient(name);
        // Follows links, so a link to a folder is listed as a folder. An entry that stat cannot
        // reach stays in the list as no directory.
        entry.isDirectory = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    // readdir promises no order. Sorting by code units makes the result repeatable and puts "Z"
    // before "a".
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

} // namespace Tavrin::Platform
