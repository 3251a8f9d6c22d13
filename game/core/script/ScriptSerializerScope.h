#pragma once

#include "engine/system/LiveObjects.h"

namespace Tavrin::Serialization {
class TvSerializer;
}

namespace Fenmoor {

// Hands a serializer to scripts for the life of the scope: while it lasts the serializer is a
// live object, so `Game.Serialize` takes its handle; afterwards (the save or load is over and
// the serializer may be gone) the handle is refused. The save code opens one around an actor
// script's own part of the record.
class CScriptSerializerScope {
public:
    explicit CScriptSerializerScope(Tavrin::Serialization::TvSerializer& serializer)
        : m_serializer(serializer) {
        Tavrin::System::TvLiveObjects<Tavrin::Serialization::TvSerializer>::add(&m_serializer);
    }
    ~CScriptSerializerScope() {
        Tavrin::System::TvLiveObjects<Tavrin::Serialization::TvSerializer>::remove(&m_serializer);
    }
    CScriptSerializerScope(const CScriptSerializerScope&) = delete;
    CScriptSerializerScope& operator=(const CScriptSerializerScope&) = delete;

    // Whether the handle names a serializer handed to scripts now.
    static bool isHandedOut(const void* handle) {
        return Tavrin::System::TvLiveObjects<Tavrin::Serialization::TvSerializer>::isLive(handle);
    }

private:
    Tavrin::Serialization::TvSerializer& m_serializer;
};

} // namespace Fenmoor
