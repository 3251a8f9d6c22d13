#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor {

// A script name that lives until the process ends; the same text always gives the same
// pointer. For names that outlive the object that ran the script (a report written while its
// controller goes away on another thread).
const char* internScriptName(std::string_view name);

// Marks the calling thread as running the named script for its scope (an interned name);
// nested scopes name the innermost script until they end. Costs two thread-local stores.
class CRunningScript {
public:
    explicit CRunningScript(const char* name);
    ~CRunningScript();
    CRunningScript(const CRunningScript&) = delete;
    CRunningScript& operator=(const CRunningScript&) = delete;

private:
    const char* m_previous;
};

// The script each thread is inside now (its innermost), one entry per such thread, in no set
// order. A shutdown that finds a thread that does not end names what it was running.
std::vector<std::string> getRunningScripts();

} // namespace Fenmoor
