/*
 * Forwards the text conversions to the platform layer: the first pair reports failure through its
 * result, the second pair returns the text directly.
 */
#include "engine/system/Text.h"

#include "platform/Unicode.h"

namespace Tavrin::Utility {

bool toWideString(std::string_view in, std::u16string& wide) {
    return Platform::utf8ToUtf16(in, wide);
}

bool toAnsiString(std::u16string_view in, std::string& narrowOut) {
    return Platform::utf16ToUtf8(in, narrowOut);
}

std::u16string widen(std::string_view in) {
    return Platform::utf8ToUtf16Lenient(in);
}

std::string narrow(std::u16string_view in) {
    return Platform::utf16ToUtf8Lenient(in);
}

} // namespace Tavrin::Utility
