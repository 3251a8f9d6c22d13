/*
 * Works out which contents a folder may be left with when a process is killed or the power fails
 * during a recorded series of file changes. OperationLog registers itself as the file recorder,
 * notes the changes with paths relative to the folder, and can make chosen ones fail. Disk replays
 * such a list and keeps two views, what the process sees and what has reached the device.
 * killStates draws on the first view and powerCutStates on the second, and States keeps each
 * distinct folder once.
 */
#include "tests/game/scene/CrashFolderModel.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>

namespace Fenmoor::Test::CrashPoint {

namespace fs = std::filesystem;
using Tavrin::Platform::FileChange;

// Maps relative paths, written with forward slashes, to file contents. Only regular files are
// entered, so an empty subfolder leaves no trace and two folders that differ only in that compare
// equal.
Folder readFolder(const fs::path& root) {
    Folder files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

// Creates the root even for an empty Folder. Files already on disk that are not in the map stay,
// so an exact copy needs an empty root.
void writeFolder(const fs::path& root, const Folder& files) {
    fs::create_directories(root);
    for (const auto& [name, bytes] : files) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

std::string listing(const Folder& files) {
    std::string text;
    for (const auto& [name, bytes] : files) {
        text += "  " + name + " (" + std::to_string(bytes.size()) + " bytes)\n";
    }
    return text.empty() ? "  (empty)\n" : text;
}

std::string Operation::describe() const {
    switch (change) {
    case FileChange::OpenToRead:
        return "open " + path + " to read";
    case FileChange::Create:
        return "create " + path;
    case FileChange::Write:
        return "write " + std::to_string(bytes.size()) + " bytes at " + std::to_string(offset) + " of " +
               path;
    case FileChange::Truncate:
        return "cut " + path + " at " + std::to_string(offset);
    case FileChange::Flush:
        return "flush " + path;
    case FileChange::Rename:
        return "rename " + path + " to " + target;
    case FileChange::Remove:
        return "remove " + path;
    case FileChange::SyncFolder:
        return "sync the folder";
    }
    return "?";
}

// m_folder ends in a slash so that a prefix match stops at a folder boundary: with "/t/s/", the
// path "/t/sx/a" is not taken for a file inside "/t/s". The recorder itself gets the folder
// without it.
OperationLog::OperationLog(const fs::path& folder, Rule rule, size_t failedPoint, int failedError)
    : m_folder(folder.string() + "/"), m_rule(std::move(rule)), m_failedPoint(failedPoint),
      m_failedError(failedError) {
    Tavrin::Platform::setFileRecorder(this, folder.string());
}

OperationLog::~OperationLog() {
    // The recorder was given a pointer to this object, so it is withdrawn before the object goes.
    Tavrin::Platform::setFileRecorder(nullptr);
}

Operation OperationLog::noted(const Tavrin::Platform::FileOperation& operation) const {
    // A name outside the folder stays absolute: applying it fails the road. The folder synced
    // is the folder itself.
    const auto relative = [&](std::string_view path) {
        // True only for the folder without its final slash: for "/t/s/" the path "/t/s" has 4
        // characters, 4 + 1 = 5, and it is a prefix, so it becomes ".". "/t/s/a.bin" goes on to
        // the next test and becomes "a.bin".
        if (path.size() + 1 == m_folder.size() && m_folder.rfind(path, 0) == 0) {
            return std::string(".");
        }
        return path.rfind(m_folder, 0) == 0 ? std::string(path.substr(m_folder.size())) : std::string(path);
    };
    Operation noted{
        operation.change, relative(operation.path), relative(operation.target), operation.offset, {}};
    if (operation.change == FileChange::Write) {
        // The operation holds only a pointer to the data, so the bytes are copied here for the
        // replay that comes later.
        noted.bytes.assign(static_cast<const char*>(operation.bytes), operation.size);
    }
    return noted;
}

void OperationLog::record(const Tavrin::Platform::FileOperation& operation) {
    // The copy is made before the lock is taken: noted() reads nothing but m_folder, and a large
    // write does not hold up other threads.
    Operation change = noted(operation);
    std::lock_guard lock(m_mutex);
    m_operations.push_back(std::move(change));
}

// Returns the error an operation is to fail with, or 0 to let it go ahead. Reads are let through,
// and so are renames and removes whose source does not exist; none of these counts as a point, so
// point numbers cover only operations that could change something.
int OperationLog::failure(const Tavrin::Platform::FileOperation& operation) {
    if (operation.change == FileChange::OpenToRead ||
        ((operation.change == FileChange::Rename || operation.change == FileChange::Remove) &&
         !fs::exists(fs::path(std::string(operation.path))))) {
        return 0;
    }
    const Operation change = noted(operation);
    std::lock_guard lock(m_mutex);
    if (m_rule) {
        // The rule is asked before the count moves, so an operation it fails uses up no point
        // number. It runs while m_mutex is held.
        if (const int error = m_rule(change)) {
            m_failedByRule.emplace_back(change, error);
            return error;
        }
    }
    // The count passes m_failedPoint once, so a single operation fails this way and the ones after
    // it succeed again.
    if (++m_points != m_failedPoint) {
        return 0;
    }
    m_failed = change;
    return m_failedError;
}

std::vector<Operation> OperationLog::operations() {
    // The list is copied under the lock, so the caller can walk it while more operations are
    // recorded.
    std::lock_guard lock(m_mutex);
    return m_operations;
}

std::optional<Operation> OperationLog::failedAtPoint() {
    std::lock_guard lock(m_mutex);
    return m_failed;
}

std::vector<std::pair<Operation, int>> OperationLog::failedByRule() {
    std::lock_guard lock(m_mutex);
    return m_failedByRule;
}

int failureFor(FileChange change) {
    // Creating and writing are the changes that need space, so they fail with a full disk; the
    // others fail with an I/O error.
    return change == FileChange::Create || change == FileChange::Write ? ENOSPC : EIO;
}

// Cuts a name off after the first ".bin" that follows "c.bin", dropping any suffix:
// "c.bin3.bin.tmp" has "c.bin" at 0 and the next ".bin" at 6, giving "c.bin3.bin". A name without
// both parts, such as plain "c.bin", gives an empty string.
std::string saveFileOf(const std::string& name) {
    const size_t slot = name.find("c.bin");
    const size_t bin = slot == std::string::npos ? slot : name.find(".bin", slot + 5);
    return bin == std::string::npos ? std::string() : name.substr(0, bin + 4);
}

namespace {

// A change applied to one file's bytes; a write only as far as `written` bytes.
void change(std::string& bytes, const Operation& operation, size_t written = SIZE_MAX) {
    switch (operation.change) {
    case FileChange::Create:
        bytes.clear();
        break;
    case FileChange::Write: {
        const std::string part = operation.bytes.substr(0, std::min(written, operation.bytes.size()));
        // A write past the end fills the gap with zero bytes: 3 bytes at offset 6 of a 4-byte file
        // give 9 bytes, with 4 and 5 zero.
        if (bytes.size() < operation.offset + part.size()) {
            bytes.resize(operation.offset + part.size());
        }
        bytes.replace(operation.offset, part.size(), part);
        break;
    }
    case FileChange::Truncate:
        bytes.resize(operation.offset);
        break;
    default:
        break;
    }
}

// The folder by identity: what the process sees (every change so far) and what the device
// has been handed.
class Disk {
public:
    // The starting folder counts as fully on the device: its bytes are both seen and flushed, and
    // its names are synced.
    explicit Disk(const Folder& before) {
        for (const auto& [name, bytes] : before) {
            m_names[name] = m_files.size();
            m_files.push_back({bytes, bytes, {}});
        }
        m_syncedNames = m_names;
    }

    void apply(const Operation& operation, size_t written = SIZE_MAX) {
        switch (operation.change) {
        case FileChange::Create:
            // An existing file is emptied, and stays the same file; a new name is a new file.
            if (m_names.count(operation.path) == 0) {
                m_names[operation.path] = m_files.size();
                m_files.push_back({});
            }
            [[fallthrough]];
        case FileChange::Write:
        case FileChange::Truncate: {
            const auto name = m_names.find(operation.path);
            if (name != m_names.end()) {
                File& file = m_files[name->second];
                change(file.bytes, operation, written);
                // A Create is kept as pending too, so emptying an existing file does not touch its
                // flushed bytes until a flush. durable() replays it in order with the writes.
                file.pending.push_back(operation);
                if (written < operation.bytes.size()) {
                    // A torn write is remembered at its shortened length, so a later replay does
                    // not bring back the missing half.
                    file.pending.back().bytes.resize(written);
                }
            }
            break;
        }
        case FileChange::Flush: {
            const auto name = m_names.find(operation.path);
            if (name != m_names.end()) {
                File& file = m_files[name->second];
                // A flush secures the bytes of the file but not its name: a new file stays out of
                // durable() until the folder is synced.
                file.flushed = file.bytes;
                file.pending.clear();
            }
            break;
        }
        case FileChange::Rename: {
            const auto from = m_names.find(operation.path);
            if (from != m_names.end()) {
                const size_t file = from->second;
                m_names.erase(from);
                // Only the name moves. A file that had the target name keeps its entry in m_files,
                // and m_syncedNames may still lead to it until the next folder sync.
                m_names[operation.target] = file;
            }
            break;
        }
        case FileChange::Remove:
            m_names.erase(operation.path);
            break;
        case FileChange::SyncFolder:
            m_syncedNames = m_names;
            break;
        case FileChange::OpenToRead:
            break;
        }
    }

    Folder current() const {
        Folder files;
        for (const auto& [name, file] : m_names) {
            files[name] = m_files[file].bytes;
        }
        return files;
    }

    // What the device has: `reached` of the writes since each file's last flush (SIZE_MAX:
    // all), the last of them torn in half when `torn`.
    Folder durable(size_t reached, bool torn) const {
        Folder files;
        // Walks the synced names, so a file renamed since the last sync appears under its old
        // name, with the bytes flushed to it under either name.
        for (const auto& [name, index] : m_syncedNames) {
            const File& file = m_files[index];
            std::string bytes = file.flushed;
            const size_t count = std::min(reached, file.pending.size());
            for (size_t i = 0; i < count; ++i) {
                const Operation& operation = file.pending[i];
                // Tearing applies to the last pending change of each file: a 10-byte write leaves
                // its first 5 bytes. A Create or Truncate in that place takes full effect, as
                // change() uses the length only for writes.
                change(bytes, operation, torn && i + 1 == count ? operation.bytes.size() / 2 : SIZE_MAX);
            }
            files[name] = std::move(bytes);
        }
        return files;
    }

private:
    struct File {
        std::string bytes;
        std::string flushed;
        std::vector<Operation> pending; // the changes since the last flush
    };
    // Entries are never erased, so the indexes in both name maps stay valid after a remove or a
    // rename.
    std::vector<File> m_files;
    std::map<std::string, size_t> m_names;
    std::map<std::string, size_t> m_syncedNames;
};

// The operations that may lie between a file's first write and its finished contents. Create is
// left out because it empties the file and so begins new contents.
bool writes(const Operation& operation, const std::string& path) {
    return operation.path == path &&
           (operation.change == FileChange::Write || operation.change == FileChange::Truncate ||
            operation.change == FileChange::Flush);
}

// Collects states, each folder once.
class States {
public:
    explicit States(std::optional<Folder> skipped = std::nullopt) {
        if (skipped) {
            // SIZE_MAX marks a folder that is known but has no entry in m_states, so add() neither
            // stores it nor sets a flag on it.
            m_index[*skipped] = SIZE_MAX;
        }
    }
    void add(std::string what, size_t point, Folder files, bool last = false) {
        const auto [at, inserted] = m_index.emplace(files, m_states.size());
        if (inserted) {
            m_states.push_back({std::move(what), point, std::move(files), last});
        } else if (last && at->second != SIZE_MAX) {
            // A folder met again keeps the text and point of its first appearance and only gains
            // the mark: one first seen after operation 3 and again after the last of 5 is reported
            // at point 3 with `last` set.
            m_states[at->second].last = true;
        }
    }
    std::vector<FaultState> take() { return std::move(m_states); }

private:
    std::map<Folder, size_t> m_index;
    std::vector<FaultState> m_states;
};

std::string afterText(size_t k, const Operation& operation) {
    return "after operation " + std::to_string(k) + " (" + operation.describe() + ")";
}

} // namespace

Folder afterAll(const Folder& before, const std::vector<Operation>& operations) {
    Disk disk(before);
    for (const Operation& operation : operations) {
        disk.apply(operation);
    }
    return disk.current();
}

std::vector<FaultState> killStates(const Folder& before, const std::vector<Operation>& operations) {
    // cut[k] is the folder after the first k operations, with cut[0] the folder before them.
    std::vector<Folder> cut{before};
    Disk disk(before);
    for (const Operation& operation : operations) {
        disk.apply(operation);
        cut.push_back(disk.current());
    }
    // The untouched folder is passed as skipped, so the result holds only states that differ from
    // it.
    States states(before);
    Disk torn(before);
    for (size_t k = 1; k <= operations.size(); ++k) {
        const Operation& operation = operations[k - 1];
        const std::string after = afterText(k, operation);
        states.add(after, k, cut[k]);
        // A write of one byte has no half: 1 / 2 is 0 bytes. `torn` has not yet applied operation
        // k here, so its copy can take just the first half.
        if (operation.change == FileChange::Write && operation.bytes.size() > 1) {
            Disk half = torn;
            half.apply(operation, operation.bytes.size() / 2);
            states.add(after + ", its write torn in half", k, half.current());
        }
        torn.apply(operation);
        Folder whole = cut[k];
        for (auto& [name, bytes] : whole) {
            size_t last = k;
            // Follows the unbroken run of changes to this file after operation k. For create,
            // write, write, flush, rename and k = 1, the run ends at last = 4 and the contents
            // come from cut[4]. Files the next operation does not touch keep last == k.
            while (last < operations.size() && writes(operations[last], name)) {
                ++last;
            }
            if (last != k) {
                // The name is sure to be in cut[last], since the run holds no rename or remove.
                bytes = cut[last].at(name);
            }
        }
        states.add(after + ", the file being written left whole", k, whole);
    }
    return states.take();
}

std::vector<FaultState> powerCutStates(const Folder& before, const std::vector<Operation>& operations) {
    // Nothing is skipped here, unlike in killStates: a power cut may bring back the starting
    // folder, and that is reported as a state.
    States states;
    Disk disk(before);
    for (size_t k = 1; k <= operations.size(); ++k) {
        const Operation& operation = operations[k - 1];
        disk.apply(operation);
        const std::string after = "a power cut " + afterText(k, operation);
        const bool last = k == operations.size();
        // Three outcomes per point: none of the unflushed changes arrived, all of them did, or all
        // did with the last one of each file torn. Where nothing is pending the three are equal
        // and States keeps one.
        states.add(after + ": the bytes flushed, the names synced", k, disk.durable(0, false), last);
        states.add(after + ": the names synced, every write reached", k, disk.durable(SIZE_MAX, false), last);
        states.add(after + ": the names synced, the writes since the flush reached, the last torn", k,
                   disk.durable(SIZE_MAX, true), last);
    }
    return states.take();
}

} // namespace Fenmoor::Test::CrashPoint
