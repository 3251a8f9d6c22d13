#pragma once

namespace Fenmoor::Tools {

// The save-codec program: its arguments as main has them; the status it ends with.
int runSaveCodec(int argc, char** argv);

} // namespace Fenmoor::Tools
