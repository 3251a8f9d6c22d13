#pragma once

#include <string>

namespace Tavrin::System {

// The key under which an archive path is looked up: ASCII letters folded to lower case and '/'
// read as '\', since the archives compare their entry names that way.
inline std::u16string archiveNameKey(std::u16string name) {
    for (char16_t& c : name) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        } else if (c == u'/') {
            c = u'\\';
        }
    }
    return name;
}

} // namespace Tavrin::System
