#include "engine/io/FileUtility.h"

#include "engine/io/Path.h"
#include "platform/File.h"

namespace Tavrin::IO {

bool createFile(const std::u16string& path) {
    return Platform::File::open(getFullPath(path), Platform::FileAccess::Write,
                                Platform::FileDisposition::CreateAlways) != nullptr;
}

bool isFileExist(const std::u16string& path) {
    return Platform::File::open(getFullPath(path), Platform::FileAccess::Read,
                                Platform::FileDisposition::OpenExisting) != nullptr;
}

bool isNameTaken(const std::u16string& path) {
    const Platform::PathKind kind = Platform::pathKind(getFullPath(path));
    return kind != Platform::PathKind::Missing && kind != Platform::PathKind::Directory;
}

bool deleteFile(const std::u16string& path) {
    const std::u16string full = getFullPath(path);
    if (Platform::pathKind(full) == Platform::PathKind::Missing) {
        return true;
    }
    return Platform::removeFile(full);
}

namespace {
bool createDirectoryTree(const std::u16string& full, int depth) {
    if (Platform::makeDirectory(full)) {
        return true;
    }
    const std::u16string parent = getParentDirectory(full);
    // A drive root is its own parent; the depth guard stops any other path that never shrinks.
    if (parent.empty() || parent == full || depth > 4096) {
        return false;
    }
    if (!createDirectoryTree(parent, depth + 1)) {
        return false;
    }
    return Platform::makeDirectory(full);
}
} // namespace

bool createDirectory(const std::u16string& path) {
    return createDirectoryTree(getFullPath(path), 0);
}

bool renameFile(const std::u16string& from, const std::u16string& to) {
    return Platform::renameFile(getFullPath(from), getFullPath(to));
}

bool syncFolderOf(const std::u16string& path) {
    return Platform::syncDirectory(getParentDirectory(getFullPath(path)));
}

} // namespace Tavrin::IO
