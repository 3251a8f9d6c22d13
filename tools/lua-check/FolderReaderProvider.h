#pragma once

#include "game/core/script/ScriptReaderProvider.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace Fenmoor::LuaCheck {

// Serves a folder as the data archives: an entry name ("Script\Lib\Util.lua.lcd") is the
// file's path below the folder, compared without case and with '/' and '\' alike; a Lua
// entry's ".lcd" names the ".lua" source beside it. A folder laid out like content/ (one
// sub-folder per archive, d000 ... d900) serves the files of those sub-folders as well.
class CFolderReaderProvider final : public IScriptReaderProvider {
public:
    explicit CFolderReaderProvider(const std::filesystem::path& folder);

    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() override;
    bool hasEntry(const std::u16string& name) override;

    // The file an entry name stands for; empty when none.
    std::filesystem::path find(const std::u16string& name) const;
    size_t size() const { return m_files.size(); }

private:
    void addRoot(const std::filesystem::path& root);

    std::map<std::u16string, std::filesystem::path> m_files; // normalised entry name -> file
};

// The normalised form of an entry name: lower-case ASCII, backslashes.
std::u16string normaliseEntryName(std::u16string name);

} // namespace Fenmoor::LuaCheck
