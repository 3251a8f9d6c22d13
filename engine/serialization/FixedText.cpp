/*
 * Cuts or pads a text to fill a fixed array of UTF-16 units.
 */
#include "engine/serialization/FixedText.h"

namespace Tavrin::Serialization {

bool copyToFixedText(char16_t* field, size_t units, std::u16string_view text) {
    if (units == 0) {
        return text.empty();
    }
    size_t count = std::min(text.size(), units - 1);
    // Example: two letters and a pair in 4 units give count 3, ending on the high half, so 2
    // remain.
    if (count < text.size() && count > 0 && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) {
        --count; // its low half did not fit
    }
    std::copy_n(text.begin(), count, field);
    std::fill(field + count, field + units, u'\0');
    return count == text.size();
}

} // namespace Tavrin::Serialization
