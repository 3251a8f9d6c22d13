#pragma once

namespace Tavrin::Serialization {

class TvSerializer;

// A persisted object: one operation serves saving and loading. It hands its fields, in a fixed
// order, to the serializer's either-way operations; that order is its stored layout.
class ITavrinSerializeObject {
public:
    virtual void serialize(TvSerializer& serializer) = 0;
    virtual ~ITavrinSerializeObject() = default;
};

} // namespace Tavrin::Serialization
