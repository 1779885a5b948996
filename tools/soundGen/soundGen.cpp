// Synthesises the sample data set's sounds: short interface and game sounds
// as WAV (the game's looping ones repeat seamlessly) and two music loops as
// Ogg Vorbis, written into the folder given on the command line. Everything is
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

// The music is written as a score of notes laid on a stereo loop. A note
// that rings past the loop's end goes on at its start, so the loop point
// is as seamless as any other moment: no fade, no cut tail.
struct sNote {
    double start;  // seconds from the loop's start
    double length; // seconds, the release included
    double frequency;
    double amplitude;
    double attack;
    double decay;  // exponential decay time; a large one holds the note
    double pan;    // 0 left, 1 right
    std::vector<double> overtones = {};
    double vibrato = 0; // depth in semitones, at 5 Hz
};

constexpr int rest = -100;

sSound silentLoop(double seconds)
{
    sSound s;
    s.channels = 2;
    s.samples.assign(static_cast<size_t>(seconds * s.rate) * 2, 0.0f);
    return s;
}

void play(sSound& s, const sNote& n)
{
    const int loopFrames = static_cast<int>(s.samples.size()) / 2;
    const int first = static_cast<int>(n.start * s.rate);
    const int frames = static_cast<int>(n.length * s.rate);
    const double release = std::min(0.08, n.length / 3);
    const double left = std::cos(n.pan * pi / 2);
    const double right = std::sin(n.pan * pi / 2);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double envelope = std::min(1.0, t / n.attack) * std::exp(-t / n.decay) *
                                std::min(1.0, (n.length - t) / release);
        const double bend = n.vibrato > 0 ? std::pow(2.0, n.vibrato * std::sin(2 * pi * 5 * t) / 12) : 1.0;
        phase += 2 * pi * n.frequency * bend / s.rate;
        double value = std::sin(phase);
        for (size_t k = 0; k < n.overtones.size(); ++k)
            value += n.overtones[k] * std::sin(phase * static_cast<double>(k + 2));
        const auto v = static_cast<float>(n.amplitude * value * envelope);
        const auto at = static_cast<size_t>((first + i) % loopFrames) * 2;
        s.samples[at] += static_cast<float>(left) * v;
        s.samples[at + 1] += static_cast<float>(right) * v;
    }
}

// A soft tick of noise, for the beat.
void playTick(sSound& s, double start, double amplitude, double decay, double smoothing, double pan, uint32_t seed)
{
    const int loopFrames = static_cast<int>(s.samples.size()) / 2;
    const int first = static_cast<int>(start * s.rate);
    const int frames = static_cast<int>(decay * 6 * s.rate);
    double low = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        low = smoothing * low + (1 - smoothing) * noise(seed);
        const double envelope = std::min(1.0, t / 0.002) * std::exp(-t / decay);
        const auto v = static_cast<float>(amplitude * low * envelope);
        const auto at = static_cast<size_t>((first + i) % loopFrames) * 2;
        s.samples[at] += static_cast<float>(1 - pan) * v;
        s.samples[at + 1] += static_cast<float>(pan) * v;
    }
}

// A tune: notes one after the other, each {semitones from A4, beats}.
struct sTuneNote {
    int semitone;
    int beats;
};

template <typename Voice>
void playTune(sSound& s, double start, double beat, const std::vector<sTuneNote>& tune, Voice voice)
{
    double at = start;
    for (const sTuneNote& n : tune) {
        if (n.semitone != rest)
            play(s, voice(at, n.beats * beat, note(n.semitone)));
        at += n.beats * beat;
    }
}

struct sChord {
    int root; // semitones from A4, in the bass's octave
    bool minor;
};

int chordTone(const sChord& chord, int step)
{
    // Root, third, fifth, and on up by octaves.
    const int third = chord.minor ? 3 : 4;
    const int tones[] = {0, third, 7};
    return chord.root + tones[step % 3] + 12 * (step / 3);
}

// A little over a minute for the levels, in four parts of eight bars of
// eight quavers: the arpeggio and bass alone, the tune over them, a
// bridge of long notes over held chords, and a quiet part that climbs
// back to the start. The arpeggio a little to the left, the bass a little
// to the right, the tune in the middle.
sSound music()
{
    const double beat = 0.25;
    const int barBeats = 8;
    const double bar = beat * barBeats;
    const sChord C{-33, false}, Am{-36, true}, F{-28, false}, G{-26, false}, Em{-29, true};
    const std::vector<std::vector<sChord>> parts = {
        {C, Am, F, G, C, Am, F, G},
        {C, Am, F, G, Am, F, G, C},
        {F, G, Em, Am, F, G, C, C},
        {Am, F, C, G, Am, F, G, G},
    };
    sSound s = silentLoop(bar * 8 * static_cast<double>(parts.size()));
    const int arpeggio[] = {6, 7, 8, 10, 9, 8, 7, 8};
    const int climb[] = {6, 7, 8, 9, 10, 11, 12, 13};
    for (size_t part = 0; part < parts.size(); ++part) {
        for (int b = 0; b < 8; ++b) {
            const sChord& chord = parts[part][static_cast<size_t>(b)];
            const double at = bar * static_cast<double>(part * 8 + static_cast<size_t>(b));
            const bool quiet = part == 3;
            // The bass: the root held through the bar, and again on its middle.
            for (int half = 0; half < 2; ++half)
                play(s, {at + half * bar / 2, bar / 2, note(chord.root), quiet ? 0.16 : 0.2, 0.01, 0.9, 0.65,
                         {0.5, 0.25}});
            // The arpeggio: every quaver, or every crotchet in the quiet part
            // until its last bar climbs back to the first part.
            const bool lastBar = quiet && b == 7;
            for (int q = 0; q < barBeats; ++q) {
                if (quiet && !lastBar && q % 2)
                    continue;
                const int step = lastBar ? climb[q] : arpeggio[q];
                const double amplitude = (part == 1 || part == 2 ? 0.09 : 0.14) * (q % 2 ? 0.8 : 1.0);
                play(s, {at + q * beat, 0.5, note(chordTone(chord, step)), amplitude, 0.004, 0.13, 0.3, {0.2}});
            }
            // Held chords under the bridge and the quiet part.
            if (part >= 2)
                for (int step = 4; step < 7; ++step)
                    play(s, {at, bar + 0.3, note(chordTone(chord, step)), 0.045, 0.35, 3.0, 0.5, {0.3, 0.1}});
            // The beat: a soft thump on the bar's halves, a brush on the offbeats.
            if (!quiet) {
                for (int half = 0; half < 2; ++half)
                    play(s, {at + half * bar / 2, 0.2, 55, 0.3, 0.002, 0.05, 0.5});
                for (int q = 1; q < barBeats; q += 2)
                    playTick(s, at + q * beat, 0.05, 0.02, 0.1, 0.6, 1000u + static_cast<uint32_t>(part * 64 + b * 8 + q));
            }
        }
    }
    const auto lead = [](double at, double length, double f) {
        return sNote{at, length + 0.15, f, 0.16, 0.02, 1.2, 0.5, {0.35, 0.12, 0.05}, 0.12};
    };
    playTune(s, bar * 8, beat,
             {{7, 3}, {5, 1}, {3, 2}, {5, 2},        // C
              {3, 2}, {0, 2}, {3, 2}, {5, 2},        // Am
              {7, 3}, {10, 1}, {7, 2}, {5, 2},       // F
              {5, 4}, {2, 2}, {-2, 2},               // G
              {0, 3}, {3, 1}, {7, 2}, {12, 2},       // Am
              {10, 3}, {7, 1}, {5, 2}, {3, 2},       // F
              {5, 2}, {7, 2}, {5, 2}, {2, 2},        // G
              {3, 6}, {rest, 2}},                    // C
             lead);
    playTune(s, bar * 16, beat,
             {{3, 4}, {8, 4},                        // F
              {10, 4}, {5, 4},                       // G
              {7, 6}, {5, 2},                        // Em
              {3, 4}, {0, 4},                        // Am
              {5, 2}, {3, 2}, {0, 2}, {3, 2},        // F
              {2, 4}, {5, 4},                        // G
              {3, 8},                                // C
              {rest, 4}, {-2, 2}, {0, 2}},           // C
             lead);
    return s;
}

// A minute for the menus, in three-four time: a slow tune plucked over
// soft chords and a held root, then the tune again with a second voice
// above it, a middle part on other chords, the tune once more and a coda
// of held chords that fades back into the start.
sSound menuMusic()
{
    const double beat = 0.5;
    const int barBeats = 3;
    const double bar = beat * barBeats;
    const sChord F{-28, false}, C{-33, false}, Dm{-31, true}, Bb{-35, false}, Am{-36, true};
    const std::vector<std::vector<sChord>> parts = {
        {F, C, Dm, C, F, Bb, C, F},
        {F, C, Dm, C, F, Bb, C, F},
        {Dm, Bb, F, C, Dm, Bb, C, C},
        {F, C, Dm, C, F, Bb, C, F},
        {Bb, F, Am, Dm, Bb, F, C, C},
    };
    sSound s = silentLoop(bar * 8 * static_cast<double>(parts.size()));
    for (size_t part = 0; part < parts.size(); ++part) {
        for (int b = 0; b < 8; ++b) {
            const sChord& chord = parts[part][static_cast<size_t>(b)];
            const double at = bar * static_cast<double>(part * 8 + static_cast<size_t>(b));
            play(s, {at, bar + 0.4, note(chord.root), 0.2, 0.05, 2.0, 0.6, {0.4, 0.1}});
            // The chord swells in on the second beat and is held to the bar's end.
            for (int step = 3; step < 6; ++step)
                play(s, {at + beat, 2 * beat + 0.4, note(chordTone(chord, step)), 0.05, 0.25, 2.0, 0.55, {0.3}});
            // The coda plucks the chord's tones upwards instead of a tune.
            if (part == 4)
                for (int q = 0; q < barBeats; ++q)
                    play(s, {at + q * beat, 1.2, note(chordTone(chord, 6 + q + (b % 2))), 0.09, 0.01, 0.5, 0.35,
                             {0.3, 0.1}});
        }
    }
    const auto pluck = [](double at, double length, double f) {
        return sNote{at, length + 0.6, f, 0.2, 0.02, 0.55, 0.4, {0.3, 0.08}};
    };
    const auto high = [](double at, double length, double f) {
        return sNote{at, length + 0.3, f * 2, 0.06, 0.08, 1.0, 0.7, {0.15}};
    };
    const std::vector<sTuneNote> tune = {
        {0, 1}, {3, 1}, {8, 1},  // F
        {7, 2}, {3, 1},          // C
        {5, 2}, {0, 1},          // Dm
        {-2, 3},                 // C
        {0, 1}, {3, 1}, {5, 1},  // F
        {5, 2}, {1, 1},          // Bb
        {3, 2}, {-2, 1},         // C
        {0, 3},                  // F
    };
    const std::vector<sTuneNote> answer = {
        {-4, 3}, {-5, 3}, {-7, 3}, {-9, 3}, {-4, 3}, {-7, 3}, {-5, 3}, {-4, 3},
    };
    playTune(s, 0, beat, tune, pluck);
    playTune(s, bar * 8, beat, tune, pluck);
    playTune(s, bar * 8, beat, answer, high);
    playTune(s, bar * 16, beat,
             {{5, 2}, {8, 1},         // Dm
              {5, 2}, {1, 1},         // Bb
              {0, 1}, {3, 1}, {8, 1}, // F
              {7, 3},                 // C
              {8, 2}, {5, 1},         // Dm
              {10, 2}, {5, 1},        // Bb
              {3, 1}, {5, 1}, {7, 1}, // C
              {3, 3}},                // C
             pluck);
    playTune(s, bar * 24, beat, tune, pluck);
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
