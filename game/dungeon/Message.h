#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon {

// One line of the floor's message log.
struct Message {
    // 0 none (never logged), 1 a normal line, 3 a background line (logged and announced, never
    // shown in the quick log); every other kind shows like 1.
    uint32_t kind = 1;
    std::u16string text;

    friend bool operator==(const Message&, const Message&) = default;
};

// The messages committed to the log together.
using MessageSet = std::vector<Message>;

} // namespace Fenmoor::Dungeon
