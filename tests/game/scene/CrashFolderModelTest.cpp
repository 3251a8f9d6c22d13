// The folders the crash point explorer builds: what a kill and a power cut leave of a save made
// by a temporary, a flush, a rename and a folder sync.
#include "tests/game/scene/CrashFolderModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Fenmoor::Test::CrashPoint {
namespace {

using Tavrin::Platform::FileChange;

Operation create(const std::string& path) {
    return {FileChange::Create, path, {}, 0, {}};
}
Operation write(const std::string& path, const std::string& bytes) {
    return {FileChange::Write, path, {}, 0, bytes};
}
Operation flush(const std::string& path) {
    return {FileChange::Flush, path, {}, 0, {}};
}
Operation rename(const std::string& from, const std::string& to) {
    return {FileChange::Rename, from, to, 0, {}};
}
Operation remove(const std::string& path) {
    return {FileChange::Remove, path, {}, 0, {}};
}
Operation sync() {
    return {FileChange::SyncFolder, ".", {}, 0, {}};
}

// The folders of the states, in order.
std::vector<Folder> folders(const std::vector<FaultState>& states) {
    std::vector<Folder> files;
    for (const FaultState& state : states) {
        files.push_back(state.files);
    }
    return files;
}

const Folder kBefore{{"save", "old"}};

// The folders a power cut after the last operation leaves.
std::vector<Folder> lastPowerCut(const std::vector<Operation>& operations) {
    std::vector<Folder> last;
    for (const FaultState& state : powerCutStates(kBefore, operations)) {
        if (state.last) {
            last.push_back(state.files);
        }
    }
    return last;
}

TEST(CrashFolderModel, APowerCutKeepsOnlyWhatWasFlushedUnderTheNamesSynced) {
    struct Case {
        const char* name;
        std::vector<Operation> operations;
        std::vector<Folder> last; // what a power cut after the last operation may leave
    };
    const std::vector<Case> cases{
        {"a whole save",
         {create("save.tmp"), write("save.tmp", "new"), flush("save.tmp"), rename("save.tmp", "save"),
          sync()},
         {{{"save", "new"}}}},
        {"no folder sync: the rename is taken back",
         {create("save.tmp"), write("save.tmp", "new"), flush("save.tmp"), rename("save.tmp", "save")},
         {kBefore}},
        {"no flush: the name synced names a file whose bytes never reached the device",
         {create("save.tmp"), write("save.tmp", "new"), rename("save.tmp", "save"), sync()},
         {{{"save", ""}}, {{"save", "new"}}, {{"save", "n"}}}},
        {"a removal not synced comes back, with the bytes its file had", {remove("save")}, {kBefore}},
        {"a removal synced stays", {remove("save"), sync()}, {Folder{}}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(lastPowerCut(test.operations), test.last) << test.name;
    }
}

TEST(CrashFolderModel, AKillKeepsEveryChangeMadeAndTearsTheWriteInFlight) {
    const std::vector<Operation> operations{create("save.tmp"), write("save.tmp", "newer"), flush("save.tmp"),
                                            rename("save.tmp", "save")};
    const std::vector<Folder> expected{
        {{"save", "old"}, {"save.tmp", ""}},
        {{"save", "old"}, {"save.tmp", "newer"}}, // the file being written left whole
        {{"save", "old"}, {"save.tmp", "ne"}},    // its write torn in half
        {{"save", "newer"}},
    };
    EXPECT_EQ(folders(killStates(kBefore, operations)), expected);
    EXPECT_EQ(afterAll(kBefore, operations), (Folder{{"save", "newer"}}));
}

TEST(CrashFolderModel, TheSaveFileOfATemporaryOrAKeptFile) {
    EXPECT_EQ(saveFileOf("c.bin000.bin.tmp"), "c.bin000.bin");
    EXPECT_EQ(saveFileOf("c.bin001.bin.unread2"), "c.bin001.bin");
    EXPECT_EQ(saveFileOf("dbg_c.bin002.bin"), "dbg_c.bin002.bin");
    EXPECT_EQ(saveFileOf("."), "");
}

} // namespace
} // namespace Fenmoor::Test::CrashPoint
