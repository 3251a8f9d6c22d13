/*
 * Synthesizes the preset sounds from note tables as 16-bit samples. synthesizePreset resets the
 * Sound and picks a generator by name; the generator calls playMelody for its voices, which adds
 * notes to a float track through addNote, and toSamples then clamps and interleaves the tracks.
 * Voices mix by addition, so they can share a track. The end time that playMelody returns is what
 * joins a piece's introduction to its loop.
 */
#include "tools/sound-gen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace Tavrin::Tools::SoundGen {

namespace {

struct Note {
    int midi;     // 0: rest
    double beats; // length
};

double midiFrequency(int midi) {
    // Equal temperament around A4: 69 gives 440 Hz and 12 steps down halve it, so 57 gives 220 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Adds one note to a mono float track: a few harmonics under an attack-decay envelope.
void addNote(std::vector<float>& track, uint32_t rate, double start, double length, double frequency,
             double amplitude, int harmonics, double decay) {
    const auto first = static_cast<size_t>(start * rate);
    const auto count = static_cast<size_t>(length * rate);
    // The track only grows here, and the new room is silent; notes already there stay and mix with
    // this one.
    if (track.size() < first + count) {
        track.resize(first + count, 0.0f);
    }
    const double attack = 0.005;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Rises linearly to 1 over 5 ms, then decays exponentially: with a decay of 2.5 the level
        // falls to about 37% in 0.4 s.
        double env = t < attack ? t / attack : std::exp(-(t - attack) * decay);
        // The last 10 ms also ramp down to zero, since a note cut off at its remaining level would
        // click.
        const double remaining = length - t;
        if (remaining < 0.01) {
            env *= std::max(0.0, remaining / 0.01);
        }
        double v = 0.0;
        for (int h = 1; h <= harmonics; ++h) {
            v += std::sin(2.0 * std::numbers::pi * frequency * h * t) / h;
        }
        track[first + i] += static_cast<float>(v * env * amplitude);
    }
}

// Plays the notes one after another from `start`, in seconds, and returns the time at which the
// last one ends. At tempo 120 a beat is 0.5 s, so a two-beat note takes 1 s. A rest moves the time
// on without touching the track, so a track can end before the returned time.
double playMelody(std::vector<float>& track, uint32_t rate, double start, double tempo,
                  const std::vector<Note>& notes, double amplitude, int harmonics, double decay) {
    const double beat = 60.0 / tempo;
    double at = start;
    for (const Note& note : notes) {
        if (note.midi > 0) {
            addNote(track, rate, at, note.beats * beat, midiFrequency(note.midi), amplitude, harmonics,
                    decay);
        }
        at += note.beats * beat;
    }
    return at;
}

std::vector<int16_t> toSamples(const std::vector<float>& left, const std::vector<float>* right) {
    const size_t frames = right ? std::max(left.size(), right->size()) : left.size();
    const int channels = right ? 2 : 1;
    std::vector<int16_t> out(frames * channels, 0);
    auto convert = [](float v) {
        // Clamping has to precede the cast, because mixed notes and their harmonics can add up to
        // more than full scale.
        return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    };
    for (size_t i = 0; i < frames; ++i) {
        out[i * channels] = convert(i < left.size() ? left[i] : 0.0f);
        if (right) {
            out[i * channels + 1] = convert(i < right->size() ? (*right)[i] : 0.0f);
        }
    }
    return out;
}

// System sounds: short blips for cursor, decide, cancel, buzzer and the hunger warning.
bool systemSound(int index, Sound& sound) {
    static const std::vector<std::vector<Note>> phrases = {
        {{84, 0.25}},                      // cursor
        {{79, 0.25}, {91, 0.5}},           // decide
        {{76, 0.25}, {67, 0.5}},           // cancel
        {{43, 0.4}, {0, 0.1}, {43, 0.6}},  // buzzer
        {{60, 0.5}, {58, 0.5}, {55, 1.0}}, // hunger
    };
    std::vector<float> track;
    // The buzzer, index 3, gets more harmonics and a slower decay for a rough, sustained tone; the
    // other sounds die away quickly.
    const int harmonics = index == 3 ? 7 : 2;
    // At tempo 240 a beat is 0.25 s, so the cursor blip lasts about 62 ms.
    playMelody(track, sound.rate, 0.0, 240.0, phrases[index], 0.45, harmonics, index == 3 ? 2.0 : 9.0);
    sound.samples = toSamples(track, nullptr);
    return true;
}

// Jingles: level up, item found, stairs, a rest at the inn, defeat, a record, and a fanfare.
bool jingle(int index, Sound& sound) {
    static const std::vector<std::vector<Note>> melodies = {
        {{72, 0.5}, {76, 0.5}, {79, 0.5}, {84, 1.5}},
        {{79, 0.25}, {84, 0.25}, {88, 1.0}},
        {{67, 0.5}, {64, 0.5}, {60, 0.5}, {55, 1.5}},
        {{69, 1.0}, {72, 1.0}, {76, 1.0}, {74, 1.0}, {69, 2.0}},
        {{64, 1.0}, {63, 1.0}, {62, 1.0}, {61, 3.0}},
        {{76, 0.5}, {79, 0.5}, {83, 0.5}, {88, 0.5}, {91, 2.0}},
        {{67, 0.5}, {67, 0.5}, {67, 0.5}, {72, 1.0}, {76, 0.5}, {79, 2.0}},
    };
    // Paired with the melodies by index; equal totals of beats make both voices end together. The
    // first melody has 0.5 + 0.5 + 0.5 + 1.5 = 3 beats, over one bass note of 3.
    static const std::vector<std::vector<Note>> basses = {
        {{48, 3.0}},
        {{52, 1.5}},
        {{43, 1.5}, {36, 1.5}},
        {{45, 2.0}, {41, 2.0}, {45, 2.0}},
        {{40, 6.0}},
        {{52, 2.0}, {55, 2.0}},
        {{48, 3.0}, {43, 2.0}},
    };
    std::vector<float> left;
    std::vector<float> right;
    // Both sides carry both voices, the melody louder on the left and the bass on the right, which
    // gives width without emptying a side.
    playMelody(left, sound.rate, 0.0, 150.0, melodies[index], 0.35, 3, 2.5);
    playMelody(right, sound.rate, 0.0, 150.0, melodies[index], 0.25, 3, 2.5);
    playMelody(left, sound.rate, 0.0, 150.0, basses[index], 0.25, 2, 1.0);
    playMelody(right, sound.rate, 0.0, 150.0, basses[index], 0.35, 2, 1.0);
    sound.channels = 2;
    sound.samples = toSamples(left, &right);
    return true;
}

// A piece of looping music: its tempo, two bars of introduction over a bass of two notes, then
// the loop's melody over its bass (one note a bar) and a soft pad of two notes.
struct MusicPiece {
    const char* title;
    double tempo;
    std::vector<Note> intro;
    std::vector<Note> introBass;
    std::vector<Note> melody;
    std::vector<Note> bass;
    int padLeft;
    int padRight;
};

const MusicPiece& musicPiece(int index) {
    static const std::vector<MusicPiece> pieces = {
        // bgm000: the dungeon's floors.
        {"bgm000",
         120.0,
         {{60, 1}, {64, 1}, {67, 1}, {72, 1}, {67, 1}, {64, 1}, {62, 2}},
         {{48, 4}, {43, 4}},
         {{64, 1}, {67, 1}, {69, 2}, {67, 1}, {64, 1}, {62, 2}, {60, 1}, {62, 1},
          {64, 1}, {67, 1}, {65, 2}, {64, 2}, {69, 1}, {72, 1}, {74, 2}, {72, 1},
          {69, 1}, {67, 2}, {65, 1}, {64, 1}, {62, 1}, {59, 1}, {60, 4}},
         {{48, 4}, {45, 4}, {41, 4}, {43, 4}, {45, 4}, {40, 4}, {41, 4}, {43, 4}},
         55,
         60},
        // bgm001: a shop, light and skipping.
        {"bgm001",
         132.0,
         {{67, 0.5}, {69, 0.5}, {71, 1}, {74, 1}, {72, 0.5}, {71, 0.5}, {69, 1}, {67, 3}},
         {{43, 4}, {50, 4}},
         {{71, 0.5}, {72, 0.5}, {74, 1}, {71, 1}, {67, 1}, {69, 0.5}, {71, 0.5}, {72, 1}, {69, 2},
          {67, 0.5}, {69, 0.5}, {71, 1}, {74, 1}, {79, 1}, {78, 1},   {76, 1},   {74, 2}, {72, 0.5},
          {71, 0.5}, {69, 1},   {72, 1}, {71, 1}, {69, 1}, {67, 1},   {66, 1},   {67, 4}},
         {{43, 4}, {48, 4}, {50, 4}, {43, 4}, {40, 4}, {45, 4}, {50, 4}, {43, 4}},
         59,
         62},
        // bgm002: a monster house, fast and dark.
        {"bgm002",
         156.0,
         {{57, 0.5}, {57, 0.5}, {60, 1}, {57, 0.5}, {57, 0.5}, {63, 1}, {62, 2}, {57, 2}},
         {{33, 4}, {33, 4}},
         {{69, 1}, {68, 1}, {69, 1}, {72, 1}, {71, 1}, {69, 1}, {68, 2}, {64, 1},
          {65, 1}, {68, 1}, {69, 1}, {71, 2}, {64, 2}, {72, 1}, {71, 1}, {69, 1},
          {68, 1}, {69, 2}, {65, 2}, {64, 1}, {65, 1}, {64, 1}, {62, 1}, {64, 4}},
         {{33, 4}, {29, 4}, {31, 4}, {28, 4}, {33, 4}, {29, 4}, {26, 4}, {28, 4}},
         52,
         57},
    };
    return pieces[static_cast<size_t>(index)];
}

// Music: two bars of introduction, then an eight-bar loop; the loop point is named in the
// LOOP_START comment, so the music continues there after its end.
bool music(const MusicPiece& piece, Sound& sound) {
    const double tempo = piece.tempo;
    const double beat = 60.0 / tempo;
    std::vector<float> left;
    std::vector<float> right;
    // The loop begins where the introduction's melody ends. For bgm000 eight beats of 0.5 s give 4
    // s, and 32 beats of loop melody then put the end at 20 s.
    const double loopStart = playMelody(left, sound.rate, 0.0, tempo, piece.intro, 0.3, 3, 1.5);
    playMelody(right, sound.rate, 0.0, tempo, piece.introBass, 0.3, 2, 0.6);

    const double end = playMelody(left, sound.rate, loopStart, tempo, piece.melody, 0.3, 3, 1.5);
    playMelody(right, sound.rate, loopStart, tempo, piece.bass, 0.3, 2, 0.6);
    // A soft pad on both sides so the stereo image is not too hard.
    for (double at = loopStart; at + 4 * beat <= end + 1e-9; at += 4 * beat) {
        // For bgm000 a bar is 2 s, so the pad sounds eight times between 4 s and 20 s. The 1e-9
        // keeps rounding in the summed times from dropping the last bar.
        addNote(left, sound.rate, at, 4 * beat, midiFrequency(piece.padLeft), 0.08, 1, 0.3);
        addNote(right, sound.rate, at, 4 * beat, midiFrequency(piece.padRight), 0.08, 1, 0.3);
    }
    // The melody decides the length: both sides are cut, or padded with silence, to its end.
    const auto frames = static_cast<size_t>(end * sound.rate);
    left.resize(frames, 0.0f);
    right.resize(frames, 0.0f);
    sound.channels = 2;
    sound.ogg = true;
    sound.samples = toSamples(left, &right);
    char text[64];
    // Three decimals give the loop point to the millisecond: eight beats at tempo 132 are written
    // as 3.636.
    std::snprintf(text, sizeof text, "LOOP_START=%.3f", loopStart);
    sound.comments = {std::string("TITLE=") + piece.title, text};
    return true;
}

} // namespace

std::vector<int16_t> sineTone(double frequency, double seconds, uint32_t rate, uint16_t channels,
                              double amplitude) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> out(frames * channels);
    // At most a quarter of the length, so that the two fades never meet: a tone of 8 ms fades for
    // 2 ms at each end.
    const double fade = std::min(0.005, seconds / 4);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double env = 1.0;
        if (t < fade) {
            env = t / fade;
        } else if (seconds - t < fade) {
            env = (seconds - t) / fade;
        }
        const auto v = static_cast<int16_t>(
            std::lround(std::sin(2.0 * std::numbers::pi * frequency * t) * amplitude * env * 32767.0));
        for (uint16_t c = 0; c < channels; ++c) {
            out[i * channels + c] = v;
        }
    }
    return out;
}

// Has to match what synthesizePreset accepts: a new preset needs its name here and a wider digit
// range there, besides its table entry.
std::vector<std::string> presetNames() {
    return {"se000", "se001", "se002", "se003", "se004",  "jg000",  "jg001", "jg002",
            "jg003", "jg004", "jg005", "jg006", "bgm000", "bgm001", "bgm002"};
}

bool synthesizePreset(const std::string& name, Sound& sound) {
    // Back to the defaults, mono WAV at 44100 Hz, which systemSound leaves as they are. An unknown
    // name resets the sound too.
    sound = Sound{};
    // The length test comes first so that the characters read after it exist. The digit range
    // keeps the index inside the tables, which the generators do not check: "se004" gives index 4,
    // and "se005" is refused.
    if (name.size() == 5 && name.compare(0, 2, "se") == 0 && name[2] == '0' && name[3] == '0' &&
        name[4] >= '0' && name[4] <= '4') {
        return systemSound(name[4] - '0', sound);
    }
    if (name.size() == 5 && name.compare(0, 2, "jg") == 0 && name[2] == '0' && name[3] == '0' &&
        name[4] >= '0' && name[4] <= '6') {
        return jingle(name[4] - '0', sound);
    }
    if (name.size() == 6 && name.compare(0, 5, "bgm00") == 0 && name[5] >= '0' && name[5] <= '2') {
        return music(musicPiece(name[5] - '0'), sound);
    }
    return false;
}

} // namespace Tavrin::Tools::SoundGen
