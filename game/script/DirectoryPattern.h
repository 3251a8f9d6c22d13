#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor {

// The names (without paths) of the entries that match a pattern such as "Save\*.dat": the
// last component may hold the wildcards '*' and '?' (compared without ASCII case, as the
// Windows listing did); the components before it name a folder below the working directory.
// A pattern that is absolute (a leading separator or a drive), that holds a ".." component or
// that names no readable folder gives an empty list: scripts list only below the game's
// folder. Directories are listed too; the names come in name order.
std::vector<std::u16string> listMatchingEntries(std::u16string_view pattern);

// Whether the name matches the wildcard pattern ('*' any run, '?' any one unit).
bool matchesWildcard(std::u16string_view pattern, std::u16string_view name);

} // namespace Fenmoor
