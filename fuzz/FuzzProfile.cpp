// Feeds arbitrary bytes to the profile (settings file) reader. The input is a query, a zero
// byte, then the file: "section\nkey" names what is looked up, so the fuzzer can learn to
// reach the values it writes. Every look-up form must agree with the others.
#include "platform/Profile.h"
#include "platform/Unicode.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view query =
        split == std::string_view::npos ? std::string_view() : input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);
    const size_t newline = query.find('\n');
    const std::u16string section = Tavrin::Platform::utf8ToUtf16Lenient(query.substr(0, newline));
    const std::u16string key = Tavrin::Platform::utf8ToUtf16Lenient(
        newline == std::string_view::npos ? std::string_view() : query.substr(newline + 1));

    const auto profile = Tavrin::Platform::ProfileFile::parse(text);
    const std::u16string* value = profile.find(section, key);
    const std::u16string whole = profile.getString(section, key, u"default");
    if (value ? whole != *value : whole != u"default") {
        std::abort();
    }
    std::u16string cut;
    const size_t count = profile.getString(section, key, u"default", cut, 8);
    if (count != cut.size() || count > 7 || whole.compare(0, count, cut) != 0) {
        std::abort();
    }
    const int32_t number = profile.getInt(section, key, 12345);
    if (!value && number != 12345) {
        std::abort();
    }
    return 0;
}
