#pragma once

namespace Tavrin::Platform {

// Gives the calling thread the smallest share of a processor that other threads want: for work
// done ahead of its use (pictures decoded before they are drawn), which must not hold up the
// thread that will use it, yet still ends in time when it is waited for. False when the system
// refuses; the thread then runs as before.
bool runCurrentThreadWhenIdle();

} // namespace Tavrin::Platform
