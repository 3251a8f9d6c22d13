#pragma once
// Files below a folder that the account may not read, as a file of mode 000 is for anyone but
// root: every open of them to read fails with EACCES through the platform's file layer, while
// their names stay taken and they can be renamed and removed as usual. Tests run as root read a
// mode-000 file all the same, so this is how they see one. Installed for the object's life.
#include "platform/File.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace Tavrin::Test {

class UnreadableFiles final : public Platform::FileRecorder {
public:
    UnreadableFiles(const std::filesystem::path& folder, std::set<std::string> names)
        : m_names(std::move(names)) {
        Platform::setFileRecorder(this, std::filesystem::absolute(folder).string());
    }
    ~UnreadableFiles() override { Platform::setFileRecorder(nullptr); }
    UnreadableFiles(const UnreadableFiles&) = delete;
    UnreadableFiles& operator=(const UnreadableFiles&) = delete;

    void record(const Platform::FileOperation&) override {}
    int failure(const Platform::FileOperation& operation) override {
        const bool unreadable = operation.change == Platform::FileChange::OpenToRead &&
                                m_names.count(std::filesystem::path(operation.path).filename().string()) != 0;
        return unreadable ? EACCES : 0;
    }

private:
    std::set<std::string> m_names;
};

} // namespace Tavrin::Test
