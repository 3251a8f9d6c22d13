#pragma once

namespace Tavrin::PellowLib {

// Part of the animation library's family; animations save themselves, so it holds nothing.
class TvZimSerializer {
public:
    TvZimSerializer() = default;
    TvZimSerializer(const TvZimSerializer&) = delete;
    TvZimSerializer& operator=(const TvZimSerializer&) = delete;
    virtual ~TvZimSerializer() = default;
};

} // namespace Tavrin::PellowLib
