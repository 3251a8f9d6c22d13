#pragma once

#include <string>

namespace Tavrin::IO {

// Path helpers on the program's Windows-form paths. Backslash and slash both count as
// separators everywhere. They only look at the text; nothing here touches the disk.

// The start-up directory recorded by the engine manager (tests may set it there). When the
// manager has recorded none, the process's working directory in the program's form. A
// directory recorded with one leading separator ("\home\u") is returned with two
// ("\\home\u"), the same directory in the form that getFullPath keeps as absolute, so that
// full paths made from it stay what they are when they are made full again.
std::u16string getStartupDirectory();

// Absolute form of a path: names shorter than 4 characters give an empty string; a path that
// starts with two equal separators or has a colon as second character is already absolute;
// anything else is resolved against the start-up directory, leading "..\", ".\" and single
// separators consumed. Slashes become backslashes.
std::u16string getFullPath(const std::u16string& path);
// The containing directory: "C:\a\b\" gives "C:\a", "C:\a" gives "C:\", a drive root is its
// own parent; an empty string when there is none.
std::u16string getParentDirectory(const std::u16string& path);
// The last component ("dir\sub\" gives "sub"); empty for names shorter than 3 characters.
std::u16string getFileName(const std::u16string& path);
// The file name without its last extension.
std::u16string getFileTitle(const std::u16string& path);
// The file name's last extension with its dot, or an empty string.
std::u16string getFileExtension(const std::u16string& path);
// Everything before the last component ("C:\a.png" gives the drive root "C:\").
std::u16string getDirectoryName(const std::u16string& path);
std::u16string toBackslashPath(const std::u16string& path);

} // namespace Tavrin::IO
