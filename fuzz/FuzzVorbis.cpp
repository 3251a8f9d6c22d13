// Feeds arbitrary bytes to the music decoder: opening (with the LOOP_START comment), a few
// reads and a seek to the loop point, through the decoder's callbacks on a stream reader.
#include "engine/audio/vorbis/VorbisDecoder.h"
#include "tests/support/MemoryArchive.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reader = std::make_shared<Tavrin::Test::MemoryArchive>(std::vector<uint8_t>(data, data + size));
    Tavrin::AudioSystem::Vorbis::VorbisDecoder decoder;
    if (!decoder.open(u"m.ogg", reader)) {
        return 0;
    }
    static std::vector<uint8_t> slot(65536);
    uint32_t got = 0;
    for (int i = 0; i < 4 && decoder.read(slot.data(), 65536, 0, &got); ++i) {
        if (decoder.isEndOfStream()) {
            decoder.seek(decoder.getLoopStart());
        }
    }
    decoder.close();
    return 0;
}
