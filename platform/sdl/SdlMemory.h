#pragma once

#include <cstddef>

namespace Tavrin::Platform {

// Routes SDL's allocations of large blocks to memory in huge pages (LargeBlocks.h) and keeps
// every other one with SDL's own functions. SDL2_image decodes a picture into a surface that
// SDL allocates and clears first; for the 16 MiB font pages that clearing, in fresh small
// pages, was most of the start-up. Done once, the first time it is called; the program calls
// it before it uses SDL, so no SDL thread allocates while the functions change.
void routeSdlLargeBlocks();

// How many large blocks SDL holds now (none before routeSdlLargeBlocks).
size_t sdlLargeBlockCount();

} // namespace Tavrin::Platform
