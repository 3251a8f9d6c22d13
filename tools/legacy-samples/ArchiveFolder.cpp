/*
 * Mounts the seven data archives once and gives each caller a new reader that shares them, so the
 * archives are not opened again for every script. mount has to succeed first: until then
 * getStreamReader returns null and hasEntry answers false.
 */
#include "tools/legacy-samples/ArchiveFolder.h"

#include "engine/archive/ArchiveFormat.h"
#include "engine/system/Text.h"
#include "platform/File.h"

#include <vector>

namespace Fenmoor::Tools::LegacySamples {

using Tavrin::FileArchiver::TvPackedStreamReader;

bool CArchiveFolder::mount(const std::filesystem::path& folder, std::string& error) {
    // The archive layer takes the program's path form; an absolute one keeps its leading
    // separator doubled so that it is not read as relative to the start-up folder.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ignored);
    std::vector<std::u16string> names;
    for (const char* name :
         {"d000.bin", "d100.bin", "d200.bin", "d300.bin", "d400.bin", "d500.bin", "d900.bin"}) {
        names.push_back(u'\\' + Tavrin::Platform::toProgramPath((absolute / name).string()));
    }
    auto reader = std::make_shared<TvPackedStreamReader>();
    if (reader->openArchives(names, Tavrin::FileArchiver::kGameArchiveKey,
                             Tavrin::FileArchiver::kGameArchiveLowerCase) != 0) {
        error = "cannot mount the data archives of " + folder.string() + " (" +
                Tavrin::Utility::narrow(reader->getMountFailure()) + ")";
        return false;
    }
    // Stored only once all the archives are open, so a failed mount leaves the member as it was.
    m_mounted = std::move(reader);
    return true;
}

std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> CArchiveFolder::getStreamReader() {
    if (!m_mounted) {
        return nullptr;
    }
    auto reader = std::make_shared<TvPackedStreamReader>();
    // A reader that cannot share the mounted archives is dropped and the caller gets null, so
    // callers must check for it.
    return reader->shareArchives(*m_mounted) == 0 ? reader : nullptr;
}

// Tests for an entry by opening it through a reader of its own and closing it again. No reader at
// all counts as no entry.
bool CArchiveFolder::hasEntry(const std::u16string& name) {
    const std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader = getStreamReader();
    if (!reader || !reader->open(name)) {
        return false;
    }
    reader->close();
    return true;
}

} // namespace Fenmoor::Tools::LegacySamples
