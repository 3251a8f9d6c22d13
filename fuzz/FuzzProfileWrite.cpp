// Feeds arbitrary bytes to the profile (settings file) writer: the input is a section, a key and
// a value, each ended by a zero byte, then the file as it stood. The three names are cut down
// to characters a settings file can carry (letters and digits for the names; printable ASCII
// without blanks or quotes at the ends for the value). After the write the file must give the
// value back for that section and key, through every way of reading it.
#include "platform/Profile.h"
#include "platform/Unicode.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

std::string_view nextPart(std::string_view& rest) {
    const size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

std::string nameOf(std::string_view raw, const char* fallback) {
    std::string name;
    for (const char c : raw) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            name += c;
        }
    }
    return name.empty() ? fallback : name;
}

std::string valueOf(std::string_view raw) {
    std::string value;
    for (const char c : raw) {
        if (c > ' ' && c < 0x7F && c != '"' && c != '\'') {
            value += c;
        }
    }
    return value;
}

const std::string& scratchPath() {
    static const std::string path = "/tmp/fuzz_profile_write_" + std::to_string(::getpid()) + ".ini";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string section = nameOf(nextPart(rest), "S");
    const std::string key = nameOf(nextPart(rest), "K");
    const std::string value = valueOf(nextPart(rest));
    const std::string& path = scratchPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    }
    const std::u16string wideSection = Tavrin::Platform::utf8ToUtf16Lenient(section);
    const std::u16string wideKey = Tavrin::Platform::utf8ToUtf16Lenient(key);
    const std::u16string wideValue = Tavrin::Platform::utf8ToUtf16Lenient(value);
    if (!Tavrin::Platform::writeProfileString(path, wideSection, wideKey, wideValue)) {
        std::abort(); // the file is far below the size limit
    }
    const auto profile = Tavrin::Platform::ProfileFile::read(path);
    const std::u16string* found = profile.find(wideSection, wideKey);
    if (found == nullptr || *found != wideValue) {
        std::abort();
    }
    std::u16string out;
    Tavrin::Platform::getProfileString(path, wideSection, wideKey, u"", out, wideValue.size() + 1);
    if (out != wideValue) {
        std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
