/*
 * Indexes a folder tree once, at construction, as a map from normalised entry name to file path,
 * and answers every later lookup from that map. A reader handed out by the provider resolves its
 * name through find, takes the whole file through read and then serves reads and seeks from
 * memory. Files added to the folder after construction are therefore not found, while the contents
 * of indexed ones are fetched at open. Readers hold a plain reference to the provider, so it must
 * outlive them.
 */
#include "tools/lua-check/FolderReaderProvider.h"

#include "engine/system/Text.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace Fenmoor::LuaCheck {

namespace {

// Reads one whole file into memory when it is opened.
class CFileEntryReader final : public Tavrin::IO::StreamIO::ITavrinStreamReader {
public:
    explicit CFileEntryReader(const CFolderReaderProvider& provider) : m_provider(provider) {}

    // Members change only once the bytes are in hand, so a failed open leaves the reader closed
    // and ready for another try. An open reader refuses a second open until close is called.
    bool open(const std::u16string& name) override {
        if (m_open) {
            return false;
        }
        const std::filesystem::path file = m_provider.find(name);
        if (file.empty()) {
            return false;
        }
        Bytes bytes = m_provider.read(file);
        if (!bytes) {
            return false;
        }
        m_bytes = std::move(bytes);
        m_name = name;
        m_position = 0;
        m_open = true;
        return true;
    }
    void close() override {
        m_open = false;
        m_bytes.reset();
    }
    bool isOpen() const override { return m_open; }
    std::u16string getName() const override { return m_name; }
    uint32_t getSize() override { return m_open ? static_cast<uint32_t>(m_bytes->size()) : 0; }
    // A size of 0 asks for a buffer as large as the whole file. The buffer is zero-filled first
    // and not shrunk after a short read, so the count tells how much of it is file data.
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) override {
        buffer.assign(size != 0 ? size : getSize(), 0);
        return read(buffer.data(), static_cast<uint32_t>(buffer.size()), count);
    }
    bool read(void* buffer, uint32_t size, uint32_t* count) override {
        if (count != nullptr) {
            *count = 0;
        }
        if (!m_open) {
            return false;
        }
        // The position never passes the end, because setPosition refuses larger offsets and reads
        // are clamped, so this subtraction cannot wrap. With 10 bytes and position 8, a read of 4
        // copies 2 and succeeds; the next one reports 0 and returns false.
        const uint32_t left = static_cast<uint32_t>(m_bytes->size()) - m_position;
        const uint32_t n = size < left ? size : left;
        if (n > 0) {
            std::memcpy(buffer, m_bytes->data() + m_position, n);
        }
        m_position += n;
        if (count != nullptr) {
            *count = n;
        }
        return n > 0 || size == 0;
    }
    bool setPosition(int32_t offset) override {
        // An offset equal to the size is allowed: it is the end position that seekToEnd asks for.
        // A refused offset leaves the position where it was.
        if (!m_open || offset < 0 || static_cast<size_t>(offset) > m_bytes->size()) {
            return false;
        }
        m_position = static_cast<uint32_t>(offset);
        return true;
    }
    bool getPosition(uint32_t& position) override {
        position = m_position;
        return m_open;
    }
    bool seek(int32_t delta) override { return setPosition(static_cast<int32_t>(m_position) + delta); }
    bool seekToBegin() override { return setPosition(0); }
    bool seekToEnd() override { return m_open && setPosition(static_cast<int32_t>(m_bytes->size())); }

private:
    using Bytes = CFolderReaderProvider::Bytes;

    const CFolderReaderProvider& m_provider;
    Bytes m_bytes;
    std::u16string m_name;
    uint32_t m_position = 0;
    bool m_open = false;
};

// "d000" ... "d999": the folders of content/, one per archive.
bool isArchiveFolder(const std::string& name) {
    // The casts matter because isdigit is undefined for negative char values, which bytes outside
    // ASCII can give.
    return name.size() == 4 && name[0] == 'd' && std::isdigit(static_cast<unsigned char>(name[1])) &&
           std::isdigit(static_cast<unsigned char>(name[2])) &&
           std::isdigit(static_cast<unsigned char>(name[3]));
}

// Empty for a path that is not valid UTF-8. Leading "%2E%2E" folders stand for "..", as in a
// folder that tfa-pack extracted: an entry the game asks for by a name above the folder.
std::u16string toEntryName(const std::filesystem::path& relative) {
    // The generic form separates folders with '/' on every platform, which the escape below needs
    // in order to match. For example "%2E%2E/Script/A.lua" becomes "../Script/A.lua" and leaves
    // here as "..\script\a.lua".
    std::string path = relative.generic_string();
    static constexpr std::string_view kParentEscape = "%2E%2E/";
    std::string parents;
    while (path.compare(0, kParentEscape.size(), kParentEscape) == 0) {
        parents += "../";
        path.erase(0, kParentEscape.size());
    }
    std::u16string name;
    if (!Tavrin::Utility::toWideString(parents + path, name)) {
        return {};
    }
    return normaliseEntryName(std::move(name));
}

} // namespace

// Both the index and find pass names through here, so any change applies to stored and requested
// names alike. Characters outside A to Z and '/' stay as they are.
std::u16string normaliseEntryName(std::u16string name) {
    for (char16_t& c : name) {
        if (c == u'/') {
            c = u'\\';
        } else if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return name;
}

CFolderReaderProvider::CFolderReaderProvider(const std::filesystem::path& folder, bool keepFiles)
    : m_keepFiles(keepFiles) {
    // With the error code, a folder that cannot be opened gives an empty iteration instead of an
    // exception.
    std::error_code error;
    addRoot(folder);
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_directory() && isArchiveFolder(entry.path().filename().string())) {
            // These files were already indexed under their longer path by the first addRoot, so
            // "d100/Script/a.lua" answers to both "d100\script\a.lua.lcd" and "script\a.lua.lcd".
            addRoot(entry.path());
        }
    }
}

void CFolderReaderProvider::addRoot(const std::filesystem::path& root) {
    std::error_code error;
    // An error while walking ends the loop, and the entries gathered so far stay in the index.
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) {
            continue;
        }
        std::u16string name = toEntryName(std::filesystem::relative(it->path(), root));
        if (name.empty()) {
            continue;
        }
        if (it->path().extension() == ".lua") {
            // Added after normalisation, so the suffix must itself be lower case or find would
            // miss the entry.
            name += u".lcd";
        }
        // The folder itself comes first; an archive folder does not replace its files.
        m_files.emplace(std::move(name), it->path());
    }
}

std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> CFolderReaderProvider::getStreamReader() {
    return std::make_shared<CFileEntryReader>(*this);
}

bool CFolderReaderProvider::hasEntry(const std::u16string& name) {
    return !find(name).empty();
}

CFolderReaderProvider::Bytes CFolderReaderProvider::read(const std::filesystem::path& file) const {
    // The lock is taken only when files are kept, and is then held until return, so two threads
    // opening the same file cannot both load it.
    std::unique_lock lock(m_keptLock, std::defer_lock);
    if (m_keepFiles) {
        lock.lock();
        if (auto it = m_kept.find(file); it != m_kept.end()) {
            return it->second;
        }
    }
    // Opening at the end makes tellg give the file size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    auto bytes = std::make_shared<std::vector<uint8_t>>(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    // A negative size means tellg failed. An empty file passes and yields an empty vector, which
    // callers can tell from the null of a failure.
    if (size < 0 || !in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size))) {
        return nullptr;
    }
    // Only successful reads are kept, so a file that failed is tried again at the next open.
    if (m_keepFiles) {
        m_kept.emplace(file, bytes);
    }
    return bytes;
}

std::filesystem::path CFolderReaderProvider::find(const std::u16string& name) const {
    auto it = m_files.find(normaliseEntryName(name));
    return it != m_files.end() ? it->second : std::filesystem::path();
}

} // namespace Fenmoor::LuaCheck
