#pragma once
// The built data folder's archives, as the content suite reads them.
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

namespace Fenmoor::Test {

// A built archive by its name without the extension ("d200").
inline std::filesystem::path archive(const std::string& name) {
    return std::filesystem::path(Tavrin::Test::dataDir()) / (name + ".bin");
}

// Every built archive's entries extracted by the packer into one fresh folder of the temporary
// directory, named after `tag` and this process: the game's data as loose files. The caller
// removes the folder when it is done.
inline std::filesystem::path unpackArchives(const std::string& tag) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavrin-" + tag + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    for (const char* name : {"d000", "d100", "d200", "d300", "d400", "d500", "d900"}) {
        const Tavrin::Test::ProgramRun extracted =
            Tavrin::Test::runProgram(Tavrin::Test::toolPath("tfa-pack") + " extract " +
                                     archive(name).string() + " " + folder.string());
        EXPECT_EQ(extracted.status, 0) << name << ": " << extracted.out;
    }
    return folder;
}

// The archives unpacked for one suite: on first use, into a folder named after the tag; remove()
// (from the suite's TearDownTestSuite) takes the folder away.
class SuiteArchives {
public:
    explicit SuiteArchives(std::string tag) : m_tag(std::move(tag)) {}
    const std::filesystem::path& folder() {
        if (m_folder.empty()) {
            m_folder = unpackArchives(m_tag);
        }
        return m_folder;
    }
    void remove() {
        if (!m_folder.empty()) {
            std::filesystem::remove_all(m_folder);
            m_folder.clear();
        }
    }

private:
    std::string m_tag;
    std::filesystem::path m_folder;
};

} // namespace Fenmoor::Test
