/*
 * Resolves each path to its full form before taking the lock, so the mutex is held only for the
 * set operation.
 */
#include "game/core/manager/UsedSaveFiles.h"

#include "engine/io/Path.h"

namespace Fenmoor {

void CUsedSaveFiles::add(const std::u16string& path) {
    std::u16string full = Tavrin::IO::getFullPath(path);
    const std::lock_guard lock(m_mutex);
    m_paths.insert(std::move(full));
}

void CUsedSaveFiles::remove(const std::u16string& path) {
    const std::u16string full = Tavrin::IO::getFullPath(path);
    const std::lock_guard lock(m_mutex);
    // The set holds one entry however often a path was added, so a single remove forgets it.
    m_paths.erase(full);
}

bool CUsedSaveFiles::contains(const std::u16string& path) const {
    const std::u16string full = Tavrin::IO::getFullPath(path);
    const std::lock_guard lock(m_mutex);
    return m_paths.count(full) != 0;
}

} // namespace Fenmoor
