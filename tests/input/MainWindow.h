#pragma once

namespace Tavrin::InputSystem::Test {

// Starts the test binary's main window (headless) once and waits until it exists; the input
// devices hook themselves into it. It is closed when the tests end.
void ensureMainWindow();

} // namespace Tavrin::InputSystem::Test
