/*
 * Keeps the run's notes on save files in memory, each call under one mutex. Used files and the
 * offered floor pass through getFullPath both when stored and when asked about, so spellings that
 * resolve alike match. Refusals are compared by the name as given.
 */
#include "game/data/save/SaveFolderRecord.h"

#include "engine/io/Path.h"

#include <algorithm>
#include <utility>

namespace Fenmoor {

using Tavrin::IO::getFullPath;

void CSaveFolderRecord::markUsed(const std::u16string& path) {
    std::u16string full = getFullPath(path);
    const std::lock_guard lock(m_mutex);
    m_used.insert(std::move(full));
}

void CSaveFolderRecord::forgetUsed(const std::u16string& path) {
    const std::u16string full = getFullPath(path);
    const std::lock_guard lock(m_mutex);
    m_used.erase(full);
}

bool CSaveFolderRecord::isUsed(const std::u16string& path) const {
    const std::u16string full = getFullPath(path);
    const std::lock_guard lock(m_mutex);
    return m_used.count(full) != 0;
}

void CSaveFolderRecord::setOfferedFloor(const std::u16string& path) {
    // An empty path clears the offer and is stored unresolved, because isOfferedFloor takes an
    // empty string to mean none.
    std::u16string full = path.empty() ? std::u16string() : getFullPath(path);
    const std::lock_guard lock(m_mutex);
    m_offeredFloor = std::move(full);
}

bool CSaveFolderRecord::isOfferedFloor(const std::u16string& path) const {
    const std::u16string full = getFullPath(path);
    const std::lock_guard lock(m_mutex);
    return !m_offeredFloor.empty() && m_offeredFloor == full;
}

void CSaveFolderRecord::forgetRefusals() {
    const std::lock_guard lock(m_mutex);
    m_refusals.clear();
}

// The first note for a file wins; a second one with another kept name is dropped.
void CSaveFolderRecord::noteRefusal(const std::u16string& file, const std::u16string& keptAs) {
    const std::lock_guard lock(m_mutex);
    const bool noted = std::any_of(m_refusals.begin(), m_refusals.end(),
                                   [&](const CRefusal& refusal) { return refusal.file == file; });
    if (!noted) {
        m_refusals.push_back({file, keptAs});
    }
}

std::vector<CSaveFolderRecord::CRefusal> CSaveFolderRecord::takeRefusals() {
    const std::lock_guard lock(m_mutex);
    // Taken and emptied under one lock, so a refusal noted meanwhile lands in this list or the
    // next.
    return std::exchange(m_refusals, {});
}

} // namespace Fenmoor
