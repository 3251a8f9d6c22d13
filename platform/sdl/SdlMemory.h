#pragma once

#include <cstddef>

namespace Tavrin::Platform {

// Routes SDL's allocations of large blocks to memory in huge pages (LargeBlocks.h) and keeps
// every other one with SDL's own functions: SDL's large surfaces (a window's) fault far fewer
// pages that way. Done once, the first time it is called; the program calls it before it uses
// SDL, so no SDL thread allocates while the functions change.
void routeSdlLargeBlocks();

// How many large blocks SDL holds now (none before routeSdlLargeBlocks).
size_t sdlLargeBlockCount();

} // namespace Tavrin::Platform
