// Synthesises the sample data set's sounds: short interface sounds as WAV
// and a music loop as Ogg Vorbis, written into the folder given on the
// command line. Everything is made from sine tones, envelopes and a fixed
// noise sequence, so the files come out the same on every build.
//
//   soundGen <output folder>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

struct sSound {
    int rate = 22050;
    int channels = 1;
    // Interleaved, -1 to 1.
    std::vector<float> samples;
};

// A fixed sequence, not the C library's, so that noise is the same everywhere.
float noise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

double note(int semitonesFromA4)
{
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A bright blip over a tick of noise, gone in a few milliseconds.
sSound click()
{
    sSound s;
    const int frames = s.rate * 50 / 1000;
    uint32_t seed = 7;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double tone = std::sin(2 * pi * 1800 * t) * std::exp(-t / 0.008);
        const double tick = noise(seed) * std::exp(-t / 0.002);
        s.samples.push_back(static_cast<float>(0.55 * tone + 0.25 * tick));
    }
    return s;
}

// A soft rising chirp.
sSound hover()
{
    sSound s;
    const int frames = s.rate * 80 / 1000;
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        phase += 2 * pi * (880 + 2500 * t) / s.rate;
        const double envelope = std::min(1.0, t / 0.005) * std::exp(-t / 0.03);
        s.samples.push_back(static_cast<float>(0.35 * std::sin(phase) * envelope));
    }
    return s;
}

// Two falling low tones with some overtones: "no".
sSound wrong()
{
    sSound s;
    const int frames = s.rate * 300 / 1000;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double f = t < 0.15 ? 220.0 : 185.0;
        const double local = t < 0.15 ? t : t - 0.15;
        const double envelope = std::min(1.0, local / 0.01) * std::exp(-local / 0.08);
        const double v = std::sin(2 * pi * f * t) + 0.3 * std::sin(2 * pi * 3 * f * t) + 0.15 * std::sin(2 * pi * 5 * f * t);
        s.samples.push_back(static_cast<float>(0.4 * v * envelope));
    }
    return s;
}

// Eight seconds that loop: a pentatonic arpeggio over a slow bass, the
// arpeggio a little to the left, the bass a little to the right.
sSound music()
{
    sSound s;
    s.channels = 2;
    const double beat = 0.25;
    const int beats = 32;
    const int frames = static_cast<int>(s.rate * beat * beats);
    // Semitones from A4 along the pentatonic scale of C.
    const int melody[] = {-9, -5, -2, 0, 3, 0, -2, -5, -7, -4, 0, 3, 5, 3, 0, -4};
    const int bass[] = {-33, -28, -31, -26};
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const int b = static_cast<int>(t / beat);
        const double inBeat = t - b * beat;
        const double lead = std::sin(2 * pi * note(melody[b % 16]) * t) * std::exp(-inBeat / 0.12) *
                            std::min(1.0, inBeat / 0.004);
        const int bar = b / 8;
        const double inBar = t - bar * 8 * beat;
        const double low = std::sin(2 * pi * note(bass[bar % 4]) * t) * std::exp(-inBar / 1.2) *
                           std::min(1.0, inBar / 0.01);
        // Fade the very ends so that the loop point does not click.
        const double edge = std::min(1.0, std::min(t, frames / static_cast<double>(s.rate) - t) / 0.01);
        s.samples.push_back(static_cast<float>((0.30 * lead + 0.18 * low) * edge));
        s.samples.push_back(static_cast<float>((0.18 * lead + 0.30 * low) * edge));
    }
    return s;
}

bool write(const std::filesystem::path& path, const sSound& sound, int format)
{
    SF_INFO info{};
    info.samplerate = sound.rate;
    info.channels = sound.channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "soundGen: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG) {
        double quality = 0.3;
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    const sf_count_t frames = static_cast<sf_count_t>(sound.samples.size()) / sound.channels;
    const bool ok = sf_writef_float(file, sound.samples.data(), frames) == frames;
    sf_close(file);
    if (!ok)
        std::fprintf(stderr, "soundGen: short write to %s\n", path.c_str());
    return ok;
}

struct sRecipe {
    const char* name;
    int format;
    std::function<sSound()> make;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundGen <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "soundGen: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    const sRecipe recipes[] = {
        {"btn_clicked.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, click},
        {"btn_hovered.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, hover},
        {"wrong_action.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, wrong},
        {"music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, music},
    };
    for (const sRecipe& recipe : recipes)
        if (!write(folder / recipe.name, recipe.make(), recipe.format))
            return 1;
    return 0;
}
