// sound-gen PRESET OUTPUT: writes one of the game's own sounds (see presetNames) as a
// canonical WAV file or, for music, an Ogg Vorbis file.
#include "tools/sound-gen/SoundFiles.h"
#include "tools/sound-gen/Synth.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace Tavrin::Tools::SoundGen;
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound-gen PRESET OUTPUT\npresets:");
        for (const auto& name : presetNames()) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    Sound sound;
    if (!synthesizePreset(argv[1], sound)) {
        std::fprintf(stderr, "sound-gen: unknown preset \"%s\"\n", argv[1]);
        return 2;
    }
    const auto bytes = sound.ogg ? makeOggVorbis(sound.samples, sound.rate, sound.channels, sound.comments)
                                 : makeWav(sound.samples, sound.rate, sound.channels);
    if (bytes.empty()) {
        std::fprintf(stderr, "sound-gen: encoding \"%s\" failed\n", argv[1]);
        return 1;
    }
    if (!writeFile(argv[2], bytes)) {
        std::fprintf(stderr, "sound-gen: cannot write \"%s\"\n", argv[2]);
        return 1;
    }
    return 0;
}
