#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Fenmoor::Autocomp {

// One word of the item-name completion: a reading in hiragana and the name it completes to.
struct CWord {
    const char16_t* reading = nullptr;
    const char16_t* display = nullptr;
};

// The catalog categories that have words, in table order.
inline constexpr int32_t kWordCategories[] = {3, 4, 5, 6, 10};

// How many items the category's word list has (as many as its catalog list); 0 for a
// category without words.
size_t getWordItemCount(int32_t category);
// The words of the item at the catalog index of the category; empty for an index or a
// category without words.
std::span<const CWord> getWords(int32_t category, size_t index);

} // namespace Fenmoor::Autocomp
