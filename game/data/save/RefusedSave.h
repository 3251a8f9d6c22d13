#pragma once

#include <optional>
#include <string>

namespace Fenmoor {

// A save file that a load of this process refused and kept aside for a later save: the slot's
// file and the name it is kept under. The loads note it where they refuse the file; the
// scenes' scripts take it to tell the player, who would otherwise see only a save that is not
// offered, or a floor set up afresh. Any thread.
struct RefusedSave {
    std::u16string file;
    std::u16string keptAs;
};

namespace RefusedSaves {

// A slot's load begins: what an earlier load refused has been told or is no longer news.
void forget();
// The file that a load refused, kept aside under that name; the first refusal of the load is
// the one told, as the file the others depend on.
void note(const std::u16string& file, const std::u16string& keptAs);
// The refusal noted since the last load began, once: the next take gives nothing.
std::optional<RefusedSave> take();

} // namespace RefusedSaves

} // namespace Fenmoor
