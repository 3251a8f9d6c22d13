#pragma once

#include <algorithm>
#include <vector>

namespace Tavrin::Bench {

// The middle value of an interleaved benchmark's rounds (the mean of the two middle ones for an
// even count); 0 for no rounds.
inline double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace Tavrin::Bench
