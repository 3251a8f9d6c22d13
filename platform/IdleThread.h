#pragma once

namespace Tavrin::Platform {

// Lets the calling thread run only while no other thread of the system wants a processor: for
// work done ahead of its use (pictures decoded before they are drawn), which must not hold up
// the thread that will use it. False when the system refuses; the thread then runs as before.
bool runCurrentThreadWhenIdle();

} // namespace Tavrin::Platform
