#pragma once

#include "engine/thread/TavrinManager.h"
#include "platform/File.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Tavrin::Test {

// A fresh directory under the system's temporary folder, removed with everything in it at the
// end. While it lives it is also the engine's start-up directory, so relative program paths
// ("d000.bin", "Save\a.sav") land inside it; the previous start-up directory comes back after.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        m_path = mkdtemp(buffer.data());
        m_previous = TvTavrinManager::getCurrentDirectoryW();
        TvTavrinManager::setCurrentDirectoryW(programPath());
    }
    ~ScratchDirectory() {
        TvTavrinManager::setCurrentDirectoryW(m_previous);
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The directory in the program's Windows form, absolute ("\\tmp\tavrin-abc123").
    std::u16string programPath() const { return Platform::toProgramPath(m_path.string()); }

    // Writes a file below the directory (parents created) and returns its full path.
    std::filesystem::path write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    std::vector<uint8_t> read(const std::string& relative) const {
        std::ifstream in(m_path / relative, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_path;
    std::u16string m_previous;
};

} // namespace Tavrin::Test
