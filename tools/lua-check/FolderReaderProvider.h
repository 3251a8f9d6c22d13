#pragma once

#include "game/core/script/ScriptReaderProvider.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Fenmoor::LuaCheck {

// Serves a folder as the data archives: an entry name ("Script\Lib\Util.lua.lcd") is the
// file's path below the folder, compared without case and with '/' and '\' alike; a Lua
// entry's ".lcd" names the ".lua" source beside it. A folder laid out like content/ (one
// sub-folder per archive, d000 ... d900) serves the files of those sub-folders as well.
//
// A file is read each time an entry of it is opened, so a file changed in between is read as it
// now stands; with `keepFiles` each file is read once and its bytes kept for every later open
// (for a caller that opens the same scripts over and over, such as a fuzz target).
class CFolderReaderProvider final : public IScriptReaderProvider {
public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

    explicit CFolderReaderProvider(const std::filesystem::path& folder, bool keepFiles = false);

    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() override;
    bool hasEntry(const std::u16string& name) override;

    // The file an entry name stands for; empty when none.
    std::filesystem::path find(const std::u16string& name) const;
    size_t size() const { return m_files.size(); }
    // The whole file's bytes (kept ones when files are kept); null when it cannot be read.
    Bytes read(const std::filesystem::path& file) const;

private:
    void addRoot(const std::filesystem::path& root);

    std::map<std::u16string, std::filesystem::path> m_files; // normalised entry name -> file
    const bool m_keepFiles;
    mutable std::mutex m_keptLock; // readers on loader threads open entries too
    mutable std::map<std::filesystem::path, Bytes> m_kept;
};

// The normalised form of an entry name: lower-case ASCII, backslashes.
std::u16string normaliseEntryName(std::u16string name);

} // namespace Fenmoor::LuaCheck
