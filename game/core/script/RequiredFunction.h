#pragma once

namespace Fenmoor {

class CScriptController;

// Whether the script of the controller defines the global function. A set-up script must
// define the functions the game calls on it: one that is missing is reported as a script error
// naming the script and the function, and false is returned so the caller does not call it.
bool hasRequiredFunction(CScriptController& controller, const char* name);

} // namespace Fenmoor
