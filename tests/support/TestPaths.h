#pragma once

#include <string>

// Where tests find the source tree and the build's outputs. The paths are compiled into one
// small source only, so that every other test source is the same in every clone of the
// repository and the compiler cache can share its object between clones.
namespace Tavrin::Test {

// The repository's root folder.
const char* sourceDir();
// The build tree's root folder.
const char* buildDir();
// The folder the content build writes the game's archives and sample settings to.
std::string dataDir();
// The game program built in this tree.
std::string fenmoorExecutable();

} // namespace Tavrin::Test

// The name older tests use for the source root.
#define TAVRIN_SOURCE_DIR (::Tavrin::Test::sourceDir())
