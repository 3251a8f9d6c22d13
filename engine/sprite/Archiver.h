#pragma once

namespace Tavrin::Serialization {
class TvSerializer;
}

namespace Tavrin::IO::Serialize {

// The common base of the sprite-animation records. They are rebuilt from scripts rather than
// saved, so archiving them does nothing.
class ITavrinArchiver {
public:
    virtual ~ITavrinArchiver() = default;
    virtual void archive(Serialization::TvSerializer&) {}
};

} // namespace Tavrin::IO::Serialize
