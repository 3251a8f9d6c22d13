#pragma once

#include "game/core/script/ScriptController.h"
#include "tests/game/script/ConformanceHost.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Fenmoor::Test {

// The folder of the Lua conformance files.
std::filesystem::path conformanceFolder();

struct ScriptRunResult {
    int caseCount = 0;
    std::vector<std::pair<std::string, std::string>> failures; // case name, message
    std::vector<std::string> errors;                           // script errors outside the cases
};

// Runs Lua source with the assertion library and the `Test` table in a state that has every
// table this build can make, over the host's fakes.
class ScriptRunner {
public:
    explicit ScriptRunner(std::shared_ptr<ConformanceHost> host);

    ScriptRunResult runFile(const std::filesystem::path& file);
    ScriptRunResult runSource(const std::string& source, const std::string& name);

    // A state with the tables, its source run, for C++ tests that inspect it afterwards. Null
    // when it cannot be made.
    std::unique_ptr<CScriptController> makeState(const std::string& source, const std::string& name);

private:
    std::shared_ptr<ConformanceHost> m_host;
};

} // namespace Fenmoor::Test
