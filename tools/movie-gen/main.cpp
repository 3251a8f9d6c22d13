// movie-gen: writes the game's short movies (our own simple animations) as Ogg Theora files,
// with Vorbis sound where the movie has any (the logo and the play demo).
//
//   movie-gen <output.ogv> <logo|promotion|playdemo|title|seed|seed-silent>
//
// "seed" and "seed-silent" are tiny movies (with and without sound) for the movie decoder's
// fuzz target.

#include "tools/movie-gen/MovieWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

using Tavrin::Tools::MovieDescription;

namespace {

constexpr double kPi = std::numbers::pi;

uint32_t rgb(double r, double g, double b) {
    auto c = [](double v) { return static_cast<uint32_t>(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0 + 0.5); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// A soft bell: a few partials with an exponential decay, struck at `start` seconds.
float bell(double t, double start, double pitch) {
    if (t < start) {
        return 0.0f;
    }
    const double u = t - start;
    const double envelope = std::exp(-3.0 * u);
    return static_cast<float>(0.25 * envelope *
                              (std::sin(2 * kPi * pitch * u) + 0.5 * std::sin(2 * kPi * pitch * 2.01 * u) +
                               0.25 * std::sin(2 * kPi * pitch * 3.02 * u)));
}

// A movie of the given picture size and length at 30 pictures per second, without sound.
MovieDescription sized(int width, int height, int frames) {
    MovieDescription description;
    description.width = width;
    description.height = height;
    description.fps = 30;
    description.frames = frames;
    return description;
}

MovieDescription logo() {
    MovieDescription description = sized(400, 300, 90);
    description.pixel = [](int frame, int x, int y) {
        const double t = frame / 30.0;
        const double fade = std::fmin(1.0, t / 1.0) * std::fmin(1.0, (3.0 - t) / 0.6);
        const double dx = x - 200.0, dy = y - 150.0;
        const double r = std::sqrt(dx * dx + dy * dy);
        const double ring = std::exp(-std::pow((r - 40.0 - 20.0 * t) / 6.0, 2.0));
        const double core = r < 24.0 ? 1.0 : 0.0;
        return rgb(fade * (0.2 * core + 0.9 * ring), fade * (0.6 * core + 0.8 * ring),
                   fade * (0.9 * core + ring));
    };
    description.audio = true;
    description.sample = [](int channel, int64_t frame) {
        const double t = frame / 44100.0;
        return bell(t, 0.3, channel == 0 ? 523.25 : 523.0) + bell(t, 0.9, 783.99);
    };
    return description;
}

// Without sound: a movie with sound cannot be opened on a machine without a sound device, and
// the promotion that cannot be opened waits for a key.
MovieDescription promotion() {
    MovieDescription description = sized(400, 300, 120);
    description.pixel = [](int frame, int x, int y) {
        const double t = frame / 30.0;
        const int band = static_cast<int>((x + t * 60.0) / 50.0) % 6;
        const double shade = 0.5 + 0.5 * std::sin(y / 30.0 + t);
        const double colours[6][3] = {{0.8, 0.3, 0.2}, {0.9, 0.7, 0.2}, {0.3, 0.7, 0.3},
                                      {0.2, 0.5, 0.8}, {0.5, 0.3, 0.7}, {0.2, 0.2, 0.3}};
        return rgb(colours[band][0] * shade, colours[band][1] * shade, colours[band][2] * shade);
    };
    return description;
}

MovieDescription playDemo() {
    MovieDescription description = sized(320, 240, 120);
    description.pixel = [](int frame, int x, int y) {
        // A small explorer walking through a grid of floor tiles.
        const int cx = 20 + frame * 2, cy = 120 + static_cast<int>(30 * std::sin(frame / 15.0));
        const bool wall = ((x / 32) + (y / 32)) % 7 == 0;
        const bool grid = x % 32 == 0 || y % 32 == 0;
        if (std::abs(x - cx) < 8 && std::abs(y - cy) < 12) {
            return rgb(0.9, 0.2, 0.2);
        }
        if (wall) {
            return rgb(0.25, 0.2, 0.15);
        }
        return grid ? rgb(0.35, 0.35, 0.3) : rgb(0.5, 0.45, 0.35);
    };
    description.audio = true;
    description.sample = [](int, int64_t frame) {
        const double t = frame / 44100.0;
        return bell(std::fmod(t, 0.25), 0.0, 196.0) * 0.5f;
    };
    return description;
}

// Mist drifting slowly over a moor at dusk, behind the title. Made at the size the title shows
// it, and at the encoder's best quality: the dusk's gradient rises by less than a step of 8 bits
// over a block of pixels, so a smaller picture stretched to the screen, or a lower quality, shows
// it as a patchwork of flat squares. The mist drifts some 30 pixels a second along waves hundreds
// of pixels long, so in a fifth of a second no pixel changes by more than about two steps of 8
// bits: five pictures a second show it as smoothly as thirty would, and each picture costs the
// title at rest its decoding and a redraw of the whole screen. Over the loop each wave turns a
// whole number of times, so the movie starts again without a jump.
MovieDescription title() {
    constexpr int kFps = 5;
    constexpr int kLoopSeconds = 32;
    MovieDescription description = sized(800, 600, kFps * kLoopSeconds);
    description.fps = kFps;
    description.quality = 63;
    description.pixel = [](int frame, int x, int y) {
        const double turn = 2 * kPi * frame / (kFps * kLoopSeconds); // one turn over the loop
        const double sky = y / 600.0;
        const double mist = 0.5 + 0.5 * std::sin(x / 80.0 + 2 * turn) * std::sin(y / 50.0 - turn);
        return rgb(0.15 + 0.25 * sky + 0.1 * mist, 0.12 + 0.2 * sky + 0.1 * mist,
                   0.25 + 0.15 * sky + 0.15 * mist);
    };
    return description;
}

// A few 16 x 16 pictures and a tenth of a second of mono sound: small, yet every kind of
// header and packet the decoder reads.
MovieDescription seed(bool withSound) {
    MovieDescription description = sized(16, 16, 3);
    description.pixel = [](int frame, int x, int y) { return rgb(x / 16.0, y / 16.0, frame / 3.0); };
    description.audio = withSound;
    description.channels = 1;
    description.sampleRate = 8000;
    description.sample = [](int, int64_t frame) { return static_cast<float>(0.5 * std::sin(frame * 0.3)); };
    return description;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: movie-gen <output.ogv> <logo|promotion|playdemo|title|seed|seed-silent>\n");
        return 2;
    }
    MovieDescription description;
    if (std::strcmp(argv[2], "logo") == 0) {
        description = logo();
    } else if (std::strcmp(argv[2], "promotion") == 0) {
        description = promotion();
    } else if (std::strcmp(argv[2], "playdemo") == 0) {
        description = playDemo();
    } else if (std::strcmp(argv[2], "title") == 0) {
        description = title();
    } else if (std::strcmp(argv[2], "seed") == 0 || std::strcmp(argv[2], "seed-silent") == 0) {
        description = seed(std::strcmp(argv[2], "seed") == 0);
    } else {
        std::fprintf(stderr, "movie-gen: unknown movie '%s'\n", argv[2]);
        return 2;
    }
    std::string error;
    if (!Tavrin::Tools::writeMovieFile(description, argv[1], &error)) {
        std::fprintf(stderr, "movie-gen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
