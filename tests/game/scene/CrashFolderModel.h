#pragma once
// The save folder as a storage device holds it while a road of the game writes it, and the
// folders that a fault at any point of the road leaves: a kill of the process (the device has
// every change made so far) and a power cut (it has only what was handed to it: each file's
// bytes as of its last flush, the folder's names as of its last sync). Files are modelled by
// identity, as inodes are: a rename moves the identity to the new name, a remove drops the name
// but not the bytes the device still holds for an older name of that file.
#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Fenmoor::Test::CrashPoint {

// A folder's files: the name below the folder and the bytes.
using Folder = std::map<std::string, std::string>;

Folder readFolder(const std::filesystem::path& root);
void writeFolder(const std::filesystem::path& root, const Folder& files);
// One line a file: its name and size.
std::string listing(const Folder& files);

// One change, its names relative to the recorded folder.
struct Operation {
    Tavrin::Platform::FileChange change = Tavrin::Platform::FileChange::Create;
    std::string path;
    std::string target;
    uint64_t offset = 0;
    std::string bytes;

    std::string describe() const;
};

// Records the changes made below one folder while it is installed, and fails the ones a test
// asks it to: every change that `rule` gives an errno for (not counted as a point), and the
// point-th change that changes the folder (1 for the first). Opens to read are never failed
// and never points; a rename or remove of a name that is not there changes nothing and is no
// point either.
class OperationLog final : public Tavrin::Platform::FileRecorder {
public:
    using Rule = std::function<int(const Operation&)>;
    explicit OperationLog(const std::filesystem::path& folder, Rule rule = {}, size_t failedPoint = 0,
                          int failedError = 0);
    ~OperationLog() override;
    OperationLog(const OperationLog&) = delete;
    OperationLog& operator=(const OperationLog&) = delete;

    void record(const Tavrin::Platform::FileOperation& operation) override;
    int failure(const Tavrin::Platform::FileOperation& operation) override;

    std::vector<Operation> operations();
    // The change failed at the point asked for; nothing when the road never came that far.
    std::optional<Operation> failedAtPoint();
    // The changes the rule failed, each with its errno.
    std::vector<std::pair<Operation, int>> failedByRule();

private:
    Operation noted(const Tavrin::Platform::FileOperation& operation) const;

    std::string m_folder; // with a trailing separator
    Rule m_rule;
    size_t m_failedPoint;
    int m_failedError;
    std::mutex m_mutex;
    size_t m_points = 0;
    std::vector<Operation> m_operations;
    std::optional<Operation> m_failed;
    std::vector<std::pair<Operation, int>> m_failedByRule;
};

// The errno a change fails with in the failure runs: a full disk where bytes or names are
// added, an I/O error where the device is asked to keep or move what it has.
int failureFor(Tavrin::Platform::FileChange change);

// A folder a fault can leave, and where in the road it falls.
struct FaultState {
    std::string what;
    size_t point = 0; // the operations the process made (0: none)
    Folder files;
    bool last = false; // a power cut after the road's last operation leaves this folder too
};

// The folders a kill leaves: after each operation; with that operation's write torn in half;
// and with every file still being written left whole (its later writes and flush reached the
// disk, the operations on other files did not). Each folder once, the one before the road not.
std::vector<FaultState> killStates(const Folder& before, const std::vector<Operation>& operations);

// The folders a power cut leaves after each operation: the names as of the last folder sync,
// each naming the bytes its file had at its last flush; the same with the writes since then
// reached; and with the last of them torn in half. Each folder once, marked when a cut after the
// last operation leaves it too.
std::vector<FaultState> powerCutStates(const Folder& before, const std::vector<Operation>& operations);

// The folder a kill leaves after all the operations: what the device's cache holds, which the
// real folder after the road must equal.
Folder afterAll(const Folder& before, const std::vector<Operation>& operations);

// The name of the save file an operation is about: "c.bin000.bin" for "c.bin000.bin.tmp" and
// "c.bin000.bin.unread2"; empty for a folder sync.
std::string saveFileOf(const std::string& name);

} // namespace Fenmoor::Test::CrashPoint
