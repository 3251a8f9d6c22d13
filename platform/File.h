#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::Platform {

// Files as the engine asks for them. Paths arrive in the program's Windows form and are
// mapped to this system's paths here, and only here:
// - backslashes and slashes both separate components;
// - a leading drive ("C:" followed by anything) is dropped and the rest is taken from the
//   file-system root, so "C:\a\b" and "C:a\b" both name /a/b;
// - a leading run of separators ("\a", "\\a", "//a") names the root, so "\\srv\x" is /srv/x;
// - anything else is relative to the process's working directory (the engine makes every
//   path absolute before it gets here);
// - the text is UTF-16 and becomes UTF-8; a path that is not valid UTF-16 names no file.
// This system has no share modes: a file open elsewhere can be opened, read and deleted.
std::optional<std::string> toNativePath(std::u16string_view windowsPath);

// The reverse, for paths that come from this system (command lines, the working directory):
// slashes become backslashes and an absolute path keeps a leading separator pair ("\\tmp\x"),
// the form that the engine's path functions treat as absolute. Invalid UTF-8 is replaced.
std::u16string toProgramPath(std::string_view nativePath);

enum class FileAccess {
    Read,      // read only: what archives and every file that is only read use
    Write,     // write only
    ReadWrite, // both
};

enum class FileDisposition {
    OpenExisting, // fail when the file is missing
    CreateAlways, // create, or empty an existing file
};

enum class SeekOrigin { Begin, Current, End };

// One open file. Reads and writes move one shared position; nothing here takes a lock.
class File {
public:
    // Null when the file cannot be opened with that access (missing, a directory, no right);
    // errno then holds the system's reason.
    static std::unique_ptr<File> open(std::u16string_view windowsPath, FileAccess access,
                                      FileDisposition disposition);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Reads up to `size` bytes; `done` receives how many arrived (0 at the end of the file).
    // False only on an error.
    bool read(void* buffer, uint32_t size, uint32_t& done);
    // Writes all `size` bytes unless an error stops it; `done` receives how many were written.
    bool write(const void* buffer, uint32_t size, uint32_t& done);
    // Moves the position; a target before the start fails and leaves it unchanged. A target
    // past the end is allowed (a later write fills the gap with zeros).
    std::optional<uint64_t> seek(int64_t offset, SeekOrigin origin);
    std::optional<uint64_t> size() const;
    // Cuts or extends the file at the current position.
    bool truncateHere();
    // Hands everything written so far to the storage device (fsync).
    bool flush();
    FileAccess access() const { return m_access; }

private:
    File(int fd, FileAccess access) : m_fd(fd), m_access(access) {}
    int m_fd;
    FileAccess m_access;
    // The native path while a recorder watches this file's folder (FileRecorder); empty else.
    std::string m_recordedPath;
};

enum class PathKind { Missing, File, Directory, Other };
PathKind pathKind(std::u16string_view windowsPath);

// Removes a file (never a directory). True when it is gone afterwards.
bool removeFile(std::u16string_view windowsPath);

// Creates one directory whose parent exists. True when it was created; false when anything
// (a directory included) is already there or the parent is missing.
bool makeDirectory(std::u16string_view windowsPath);

// Replaces `to` by `from` in one step when both lie on one file system.
bool renameFile(std::u16string_view from, std::u16string_view to);

// Hands a directory's entries (the names created, renamed or removed in it) to the storage
// device (fsync of the directory): until then a power cut may take a rename or a removal back.
bool syncDirectory(std::u16string_view windowsPath);

struct DirectoryEntry {
    std::u16string name; // the name only, without the directory
    bool isDirectory = false;
};
// The entries of a directory ("." and ".." left out), sorted by name; nullopt when it cannot be read.
std::optional<std::vector<DirectoryEntry>> listDirectory(std::u16string_view windowsPath);

// What one successful change to a file did, as a recorder sees it. Paths are native and
// absolute, as the operation used them. OpenToRead is never recorded: it is only asked of
// FileRecorder::failure, as every other change is before it is made.
enum class FileChange {
    OpenToRead, // an existing file opened for reading only
    Create,     // created, or an existing file emptied
    Write,      // `size` bytes at `offset`
    Truncate,   // cut or extended to `offset` bytes
    Flush,      // handed to the storage device
    Rename,     // `path` took the name `target`, replacing any file there
    Remove,     // deleted
    SyncFolder, // the names in the folder `path` handed to the storage device
};
struct FileOperation {
    FileChange change = FileChange::Create;
    std::string_view path;
    std::string_view target;     // Rename only
    uint64_t offset = 0;         // Write and Truncate
    const void* bytes = nullptr; // Write only
    size_t size = 0;             // Write only
};

// Sees every change made to the files below one folder, in the order they were made, each
// once it has succeeded: tests replay them to build the folder a crash after any of them
// leaves. It can also fail any of them before it is made, as a full disk, an I/O error or a
// file the account may not read would. Called on the thread that made the change, one call at
// a time.
class FileRecorder {
public:
    virtual ~FileRecorder() = default;
    virtual void record(const FileOperation& operation) = 0;
    // Asked before each change is made (and before each open to read): 0 lets it go on; an
    // errno value fails it with that reason, nothing changed. A write is asked with all its
    // bytes, a flush or a cut with its file, a rename with both names.
    virtual int failure(const FileOperation& operation) {
        static_cast<void>(operation);
        return 0;
    }
};

// Installs the recorder for the files below `folder` (a native absolute path); nullptr removes
// it. One at a time: the last one installed wins. A file opened before the recorder was
// installed is not watched. Without a recorder the file operations do nothing more than one
// flag's test.
void setFileRecorder(FileRecorder* recorder, std::string folder = {});

} // namespace Tavrin::Platform
