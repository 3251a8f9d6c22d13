#pragma once
// The built data folder's archives, as the content suite reads them.
#include "tests/support/TestPaths.h"

#include <filesystem>
#include <string>

namespace Fenmoor::Test {

// A built archive by its name without the extension ("d200").
inline std::filesystem::path archive(const std::string& name) {
    return std::filesystem::path(Tavrin::Test::dataDir()) / (name + ".bin");
}

} // namespace Fenmoor::Test
