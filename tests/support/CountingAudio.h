#pragma once

#include "tests/support/QuietAudio.h"

namespace Fenmoor::Test {

// A sound that counts how often it was played from its start.
class CCountingSource final : public CQuietAudioSource {
public:
    bool playNew() override {
        ++playedNew;
        return true;
    }

    int playedNew = 0;
};

// Hands out counting sounds, kept in the order made (the system sounds first).
using CCountingDevice = CKeepingAudioDevice<CCountingSource>;

} // namespace Fenmoor::Test
