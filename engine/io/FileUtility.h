#pragma once

#include <string>

namespace Tavrin::IO {

// File-system operations on the program's paths; each path is made absolute by getFullPath
// first. None of them throws or shows anything: failure is a false result.

// Creates an empty file, or empties an existing one.
bool createFile(const std::u16string& path);
// Whether the file exists and can be opened for reading.
bool isFileExist(const std::u16string& path);
// Whether a file (anything but a directory) is there under the name, readable or not: what a
// rename to it would replace.
bool isNameTaken(const std::u16string& path);
// True when no file is left under the path afterwards: a missing file counts as deleted, a
// file that could not be removed (or a directory) gives false.
bool deleteFile(const std::u16string& path);
// Creates a directory and any missing parents. True only when the directory was created: one
// that already exists gives false and is left as it is (callers that only need it to exist
// ignore the result and retry their own file operation).
bool createDirectory(const std::u16string& path);

// Moves a file to a new name, replacing a file already there in one step (both on one file
// system): a save written to a temporary file and renamed never leaves a half-written save.
bool renameFile(const std::u16string& from, const std::u16string& to);
// Hands the names of the folder that holds the file to the storage device, so that a power cut
// keeps the renames and removals made in it so far.
bool syncFolderOf(const std::u16string& path);

} // namespace Tavrin::IO
