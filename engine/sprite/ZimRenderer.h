#pragma once

namespace Tavrin::PellowLib {

// Part of the animation library's family; animations draw themselves, so it holds nothing.
class TvZimRenderer {
public:
    TvZimRenderer() = default;
    virtual ~TvZimRenderer() = default;
};

} // namespace Tavrin::PellowLib
