// Synthesises the sample data set's sounds: short interface and game sounds
// as WAV (the game's looping ones repeat seamlessly) and a music loop as Ogg
// Vorbis, written into the folder given on the command line. Everything is
// made from sine tones, envelopes and a fixed noise sequence, so the files
// come out the same on every build.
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
#include <utility>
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

// Six seconds that loop for the menus: a slow three-beat tune of soft
// chords, each note swelling and dying away, over a held root.
sSound menuMusic()
{
    sSound s;
    s.channels = 2;
    const double beat = 0.5;
    const int beats = 12;
    const int frames = static_cast<int>(s.rate * beat * beats);
    // Semitones from A4: a tune over the chords of F, C, D minor and C.
    const int tune[] = {-4, 0, 3, -5, -1, 2, -7, -3, 0, -5, -1, 2};
    const int roots[] = {-28, -33, -31, -33};
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const int b = static_cast<int>(t / beat);
        const double inBeat = t - b * beat;
        const double swell = std::min(1.0, inBeat / 0.06) * std::exp(-inBeat / 0.45);
        const double pitch = note(tune[b % 12]);
        const double voice = std::sin(2 * pi * pitch * t) + 0.3 * std::sin(4 * pi * pitch * t);
        const int bar = b / 3;
        const double inBar = t - bar * 3 * beat;
        const double low = std::sin(2 * pi * note(roots[bar % 4]) * t) * std::min(1.0, inBar / 0.05) *
                           std::exp(-inBar / 2.0);
        const double edge = std::min(1.0, std::min(t, frames / static_cast<double>(s.rate) - t) / 0.01);
        s.samples.push_back(static_cast<float>((0.22 * voice * swell + 0.20 * low) * edge));
        s.samples.push_back(static_cast<float>((0.16 * voice * swell + 0.24 * low) * edge));
    }
    return s;
}

// The game sounds, built from a few voices placed in time on a blank sound.

sSound blank(double seconds)
{
    sSound s;
    s.samples.assign(static_cast<size_t>(seconds * s.rate), 0.0f);
    return s;
}

// A tone with overtones (relative amplitudes of harmonics 2, 3, ...), a
// short attack and an exponential decay. Frequencies may be inharmonic
// ratios too: `ratios` then replaces the harmonic numbers.
struct sVoice {
    double frequency;
    double amplitude = 0.4;
    double attack = 0.005;
    double decay = 0.1;
    std::vector<double> overtones = {};
    std::vector<double> ratios = {};
};

void addTone(sSound& s, double start, double length, const sVoice& v)
{
    const int first = static_cast<int>(start * s.rate);
    const int frames = static_cast<int>(length * s.rate);
    for (int i = 0; i < frames && first + i < static_cast<int>(s.samples.size()); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        // Ends fade over 5 ms so that a cut tone does not click.
        const double tail = std::min(1.0, (length - t) / 0.005);
        const double envelope = std::min(1.0, t / v.attack) * std::exp(-t / v.decay) * tail;
        double value = std::sin(2 * pi * v.frequency * t);
        for (size_t k = 0; k < v.overtones.size(); ++k) {
            const double ratio = k < v.ratios.size() ? v.ratios[k] : static_cast<double>(k + 2);
            value += v.overtones[k] * std::sin(2 * pi * v.frequency * ratio * t);
        }
        s.samples[static_cast<size_t>(first + i)] += static_cast<float>(v.amplitude * value * envelope);
    }
}

// A tone gliding from one frequency to another.
void addSweep(sSound& s, double start, double length, double from, double to, double amplitude)
{
    const int first = static_cast<int>(start * s.rate);
    const int frames = static_cast<int>(length * s.rate);
    double phase = 0;
    for (int i = 0; i < frames && first + i < static_cast<int>(s.samples.size()); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        phase += 2 * pi * (from + (to - from) * t / length) / s.rate;
        const double envelope = std::min(1.0, t / 0.005) * std::min(1.0, (length - t) / 0.03);
        s.samples[static_cast<size_t>(first + i)] += static_cast<float>(amplitude * std::sin(phase) * envelope);
    }
}

// Noise through a one-pole low-pass (smoothing 0: white, near 1: dull),
// decaying from its start.
void addNoise(sSound& s, double start, double length, double amplitude, double decay, double smoothing,
              uint32_t seed)
{
    const int first = static_cast<int>(start * s.rate);
    const int frames = static_cast<int>(length * s.rate);
    double low = 0;
    for (int i = 0; i < frames && first + i < static_cast<int>(s.samples.size()); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        low = smoothing * low + (1 - smoothing) * noise(seed);
        const double envelope = std::min(1.0, t / 0.002) * std::exp(-t / decay) * std::min(1.0, (length - t) / 0.005);
        s.samples[static_cast<size_t>(first + i)] += static_cast<float>(amplitude * low * envelope);
    }
}

sVoice bell(double f, double amplitude = 0.3, double decay = 0.25)
{
    return {f, amplitude, 0.003, decay, {0.4, 0.15, 0.1}};
}

sVoice brass(double f, double amplitude = 0.25, double decay = 0.6)
{
    return {f, amplitude, 0.03, decay, {0.6, 0.45, 0.3, 0.2, 0.1}};
}

// Notes in a row, each `step` seconds after the last, the last one held.
sSound melody(const std::vector<int>& semitones, double step, double hold, sVoice (*voice)(double))
{
    sSound s = blank(step * static_cast<double>(semitones.size() - 1) + hold);
    for (size_t i = 0; i < semitones.size(); ++i) {
        const bool last = i + 1 == semitones.size();
        addTone(s, step * static_cast<double>(i), last ? hold : step * 1.5, voice(note(semitones[i])));
    }
    return s;
}

sVoice bellVoice(double f) { return bell(f); }
sVoice brassVoice(double f) { return brass(f); }
sVoice softVoice(double f) { return {f, 0.35, 0.02, 0.3, {0.3, 0.1}}; }

sSound nextLevel() { return melody({3, 7, 10, 15}, 0.1, 0.5, bellVoice); }
sSound levelCompleted() { return melody({-2, 3, 7, 10, 15}, 0.14, 0.9, brassVoice); }
sSound silverFanfare() { return melody({7, 10, 14}, 0.16, 0.8, brassVoice); }
sSound goldFanfare() { return melody({3, 7, 10, 15, 19}, 0.12, 1.0, brassVoice); }
sSound goldMissed() { return melody({-2, -7}, 0.3, 0.7, softVoice); }
sSound silverMissed() { return melody({-5, -12}, 0.3, 0.7, softVoice); }

// Two bright pings: coins.
sSound marketAction()
{
    sSound s = blank(0.4);
    addTone(s, 0.0, 0.3, bell(2100, 0.25, 0.06));
    addTone(s, 0.07, 0.33, bell(2800, 0.22, 0.08));
    return s;
}

sSound stealItem()
{
    sSound s = blank(0.35);
    addSweep(s, 0.0, 0.3, 900, 300, 0.3);
    addNoise(s, 0.0, 0.05, 0.2, 0.01, 0.2, 11);
    return s;
}

sSound destroy()
{
    sSound s = blank(0.7);
    addNoise(s, 0.0, 0.7, 0.6, 0.15, 0.6, 23);
    addTone(s, 0.0, 0.5, {70, 0.5, 0.002, 0.12});
    return s;
}

sSound newResource()
{
    sSound s = blank(0.35);
    addSweep(s, 0.0, 0.06, 300, 800, 0.3);
    addTone(s, 0.05, 0.3, bell(1320, 0.25, 0.08));
    return s;
}

sSound warehouseFull()
{
    sSound s = blank(0.4);
    for (double at : {0.0, 0.2})
        addTone(s, at, 0.13, {330, 0.35, 0.005, 1.0, {0.5, 0.3}});
    return s;
}

// A gong: inharmonic partials with a long ring.
sSound takeIdol()
{
    sSound s = blank(1.4);
    addTone(s, 0.0, 1.4, {110, 0.35, 0.004, 0.5, {0.6, 0.35, 0.2}, {2.76, 5.4, 8.93}});
    return s;
}

// A dull knock on wood.
void addKnock(sSound& s, double at, double amplitude, uint32_t seed)
{
    addNoise(s, at, 0.08, amplitude, 0.02, 0.7, seed);
    addTone(s, at, 0.08, {180, amplitude, 0.001, 0.025, {0.3}});
}

sSound caravanLoad()
{
    sSound s = blank(0.5);
    for (int i = 0; i < 3; ++i)
        addKnock(s, 0.15 * i, 0.45, 31u + static_cast<uint32_t>(i));
    return s;
}

sSound caravanComing()
{
    sSound s = blank(0.8);
    addTone(s, 0.0, 0.38, brass(220, 0.22, 1.0));
    addTone(s, 0.4, 0.4, brass(293.66, 0.22, 1.0));
    return s;
}

sSound shipCame()
{
    sSound s = blank(1.1);
    addTone(s, 0.0, 1.1, {146.83, 0.3, 0.15, 1.5, {0.5, 0.4, 0.2, 0.1}});
    return s;
}

sSound charged()
{
    sSound s = blank(0.5);
    addSweep(s, 0.0, 0.35, 200, 1200, 0.25);
    addTone(s, 0.33, 0.17, bell(1600, 0.2, 0.05));
    return s;
}

sSound shot()
{
    sSound s = blank(0.5);
    addTone(s, 0.0, 0.3, {60, 0.55, 0.002, 0.08});
    addNoise(s, 0.0, 0.5, 0.35, 0.15, 0.85, 41);
    return s;
}

sSound friendFalls()
{
    sSound s = blank(0.5);
    addSweep(s, 0.0, 0.3, 600, 150, 0.25);
    addKnock(s, 0.3, 0.5, 43);
    return s;
}

// The looping sounds repeat a pattern a whole number of times in a whole
// number of seconds, with tones on whole hertz, so the loop point is seamless.

sSound buildRoad()
{
    sSound s = blank(1.0);
    addKnock(s, 0.0, 0.5, 51);
    addKnock(s, 0.5, 0.45, 52);
    return s;
}

sSound destroyRoad()
{
    sSound s = blank(1.0);
    for (int i = 0; i < 3; ++i)
        addNoise(s, i / 3.0, 0.25, 0.45, 0.06, 0.45, 61u + static_cast<uint32_t>(i));
    return s;
}

sSound buildingUpgrade()
{
    sSound s = blank(1.0);
    for (int i = 0; i < 4; ++i) {
        addNoise(s, 0.25 * i, 0.18, 0.25, 0.08, 0.1, 71u + static_cast<uint32_t>(i));
        if (i % 2 == 0)
            addKnock(s, 0.25 * i, 0.35, 81u + static_cast<uint32_t>(i));
    }
    return s;
}

// A low hum of two voices swelling twice a second.
sSound enemyPray()
{
    sSound s = blank(2.0);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double swell = 0.6 + 0.4 * std::sin(2 * pi * 2 * t);
        const double hum = std::sin(2 * pi * 110 * t) + 0.6 * std::sin(2 * pi * 165 * t) + 0.2 * std::sin(2 * pi * 330 * t);
        s.samples[i] = static_cast<float>(0.2 * hum * swell);
    }
    return s;
}

sSound enemyRun()
{
    sSound s = blank(1.0);
    for (int i = 0; i < 8; ++i)
        addNoise(s, 0.125 * i, 0.06, i % 2 ? 0.35 : 0.45, 0.015, 0.75, 91u + static_cast<uint32_t>(i));
    return s;
}

// A mill at work: one stroke per man inside (the level), the strokes of
// the four products told apart: food a soft grinding rumble, wood a knock,
// stone a dry crack, iron a ringing hammer.
enum class eMillSound { Food, Wood, Stone, Iron };

sSound millProcess(eMillSound kind, int level)
{
    const double step = 0.16;
    sSound s = blank(step * level + 0.45);
    for (int i = 0; i < level; ++i) {
        const double at = step * i;
        const auto seed = 101u + static_cast<uint32_t>(17 * level + i);
        switch (kind) {
        case eMillSound::Food:
            addNoise(s, at, 0.3, 0.35, 0.12, 0.92, seed);
            addTone(s, at, 0.3, {90, 0.3, 0.01, 0.1, {0.4}});
            break;
        case eMillSound::Wood:
            addKnock(s, at, 0.5, seed);
            break;
        case eMillSound::Stone:
            addNoise(s, at, 0.12, 0.5, 0.03, 0.3, seed);
            addTone(s, at, 0.1, {420, 0.15, 0.001, 0.02, {0.5, 0.3}});
            break;
        case eMillSound::Iron:
            addTone(s, at, 0.4, {880.0 + 40.0 * i, 0.3, 0.001, 0.12, {0.5, 0.3}, {2.7, 5.1}});
            addNoise(s, at, 0.03, 0.3, 0.008, 0.2, seed);
            break;
        }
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
    // Voices that add up past full scale clip instead of wrapping round.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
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
        {"menu_music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, menuMusic},
        // The game sounds (Sounds/GameSounds.xml names them).
        {"next_level.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, nextLevel},
        {"market_action.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, marketAction},
        {"level_completed.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, levelCompleted},
        {"steal_item.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, stealItem},
        {"destroy.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, destroy},
        {"new_resource.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, newResource},
        {"warehouse_full.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, warehouseFull},
        {"take_idol.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, takeIdol},
        {"caravan_load.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, caravanLoad},
        {"caravan_coming.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, caravanComing},
        {"ship_came.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, shipCame},
        {"charged.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, charged},
        {"shot.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, shot},
        {"friend_falls.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, friendFalls},
        {"silver_fanfar.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, silverFanfare},
        {"gold_fanfar.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, goldFanfare},
        {"gold_missed.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, goldMissed},
        {"silver_missed.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, silverMissed},
        {"build_road.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, buildRoad},
        {"destroy_road.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, destroyRoad},
        {"building_upgrade.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, buildingUpgrade},
        {"enemy_pray.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, enemyPray},
        {"enemy_run.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, enemyRun},
    };
    for (const sRecipe& recipe : recipes)
        if (!write(folder / recipe.name, recipe.make(), recipe.format))
            return 1;
    // "<product>_process_<level>" for levels 1 to 5.
    const std::pair<const char*, eMillSound> mills[] = {
        {"food", eMillSound::Food},
        {"wood", eMillSound::Wood},
        {"stone", eMillSound::Stone},
        {"iron", eMillSound::Iron},
    };
    for (const auto& [name, kind] : mills)
        for (int level = 1; level <= 5; ++level)
            if (!write(folder / (std::string(name) + "_process_" + std::to_string(level) + ".wav"),
                       millProcess(kind, level), SF_FORMAT_WAV | SF_FORMAT_PCM_16))
                return 1;
    return 0;
}
