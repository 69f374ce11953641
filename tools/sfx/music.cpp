// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sfx/music.h"

#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/sfx/audio.h"
#include "tools/sfx/synth.h"

namespace sfx {

namespace {

// Builds the looped tune in one mono buffer. Melodies and chords are written as text; RenderMusic
// walks the five sections of kForm, parses their text, and has an instrument function render each
// note or hit into a buffer of its own, which AddWrapped mixes in at its place. The reverb and the
// removal of the mean come last, over the finished mix. One random generator runs through the
// timing, the levels and the instruments, so adding, dropping or moving a draw changes the music
// from there on.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kEighthSeconds = kMusicEighth / kRate;

struct Note {
    int midi;  // -1 for a rest
    int eighths;
};

// Bar lines may touch the notes beside them.
std::string SpacedBars(const std::string& text) {
    // The tune literals join without a space, as in "|F#4:1"; the stream splits at white space, so
    // the bar needs its own.
    std::string out;
    for (char c : text) out += c == '|' ? std::string(" | ") : std::string(1, c);
    return out;
}

int PitchToMidi(const std::string& name) {
    static constexpr std::array<int, 7> kSteps = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw std::logic_error("bad pitch " + name);
    // Steps count from C, where the octave number changes: A4 is 9 + 12 * 5 = 69, F#4 is 5 + 1 +
    // 60 = 66.
    int semitone = kSteps[static_cast<std::size_t>(name[0] - 'A')];
    std::size_t pos = 1;
    if (name[pos] == '#') ++semitone, ++pos;
    else if (name[pos] == 'b') --semitone, ++pos;
    const int octave = std::stoi(name.substr(pos));
    return 12 * (octave + 1) + semitone;
}

// "A4:2 F#4:1 r:1 | ..." with lengths in eighths; every bar must fill 6/8.
std::vector<Note> ParseMelody(const std::string& text) {
    std::vector<Note> notes;
    std::istringstream in(SpacedBars(text));
    std::string token;
    int inBar = 0;
    // Runs at each bar line and once after the text, so the last bar is checked too; a bar line at
    // the very end would count as an empty bar and throw.
    auto closeBar = [&] {
        if (inBar != 6)
            throw std::logic_error("melody bar of " + std::to_string(inBar) + " eighths");
        inBar = 0;
    };
    while (in >> token) {
        if (token == "|") {
            closeBar();
            continue;
        }
        const std::size_t colon = token.find(':');
        const std::string pitch = token.substr(0, colon);
        const int eighths = std::stoi(token.substr(colon + 1));
        // -1 marks the rest: RenderMusic plays nothing for it but still moves on by its length.
        notes.push_back({pitch == "r" ? -1 : PitchToMidi(pitch), eighths});
        inBar += eighths;
    }
    closeBar();
    return notes;
}

struct Chord {
    int root;  // pitch class
    bool minor;
};

// Two chords to a bar, one per dotted quarter: "D D | G A | Bm Bm".
std::vector<Chord> ParseChords(const std::string& text) {
    std::vector<Chord> chords;
    std::istringstream in(SpacedBars(text));
    std::string token;
    while (in >> token) {
        if (token == "|") continue;
        const bool minor = token.back() == 'm';
        if (minor) token.pop_back();
        // The added octave lets PitchToMidi read a bare name, and the remainder drops it again: B0
        // is 23, which leaves 11.
        chords.push_back({PitchToMidi(token + "0") % 12, minor});
    }
    return chords;
}

// Both texts have to cover the same eight bars, since RenderMusic moves on by eight bars after a
// section whatever the length of its melody.
struct Section {
    const char* melody;
    const char* chords;
    bool pipe;
    bool pluck;
    // In semitones, added to the MIDI number: -12 puts the pluck an octave below the pipe.
    int pluckOctave;
    bool fullDrums;
};

// The last bar climbs E4 F#4 G4 into the A4 that opens both kTuneA2 and, at the loop, kTuneA
// itself.
const char kTuneA[] =
    "A4:2 F#4:1 A4:2 D5:1 | F#5:2 E5:1 D5:2 A4:1 | B4:2 G4:1 B4:2 D5:1 | C#5:2 B4:1 A4:2 E4:1 |"
    "F#4:1 G4:1 A4:1 D5:2 F#5:1 | E5:2 D5:1 B4:2 D5:1 | B4:1 A4:1 G4:1 A4:1 B4:1 C#5:1 |"
    "D5:3 E4:1 F#4:1 G4:1";
const char kChordsA[] = "D D | D D | G G | A A | D D | Bm Bm | G A | D A";
const char kTuneA2[] =
    "A4:2 F#4:1 A4:2 D5:1 | F#5:2 E5:1 D5:2 A4:1 | B4:2 G4:1 B4:2 D5:1 | C#5:2 B4:1 A4:2 E4:1 |"
    "A4:1 B4:1 C#5:1 D5:1 E5:1 F#5:1 | G5:2 F#5:1 E5:2 D5:1 | C#5:1 D5:1 E5:1 A4:2 C#5:1 |"
    "D5:3 D5:1 E5:1 F#5:1";
const char kChordsA2[] = "D D | D D | G G | A A | D D | G G | A A | D D";
const char kTuneB[] =
    "G5:2 B5:1 A5:2 G5:1 | F#5:2 A5:1 F#5:2 D5:1 | G5:1 F#5:1 E5:1 D5:1 B4:1 G4:1 |"
    "A4:2 C#5:1 E5:2 C#5:1 | B4:2 D5:1 G5:2 D5:1 | F#5:1 E5:1 D5:1 A5:2 F#5:1 |"
    "E5:1 F#5:1 G5:1 E5:1 C#5:1 A4:1 | D5:3 D5:1 E5:1 F#5:1";
const char kChordsB[] = "G G | D D | G G | A A | G G | D D | Em A | D D";
const char kTuneB2[] =
    "G5:2 B5:1 A5:2 G5:1 | F#5:2 A5:1 F#5:2 D5:1 | G5:1 F#5:1 E5:1 D5:1 B4:1 G4:1 |"
    "A4:2 C#5:1 E5:2 C#5:1 | D5:1 G5:1 B5:1 A5:1 G5:1 D5:1 | F#5:2 E5:1 D5:2 A4:1 |"
    "B4:1 E5:1 G5:1 E5:1 D5:1 C#5:1 | D5:3 E4:1 F#4:1 G4:1";
const char kChordsB2[] = "G G | D D | G G | A A | G G | D D | Em A | D A";

// A A' B B' A: the last bar turns on A major back to the first.
constexpr Section kForm[] = {
    {kTuneA, kChordsA, true, false, 0, false},
    {kTuneA2, kChordsA2, true, false, 0, true},
    {kTuneB, kChordsB, false, true, 0, true},
    {kTuneB2, kChordsB2, true, true, 0, true},
    {kTuneA, kChordsA, true, true, -12, true},
};

// A recorder-like pipe: a few harmonics, breath noise, a chiff at the
// start and vibrato that grows in.
std::vector<float> PipeNote(double freq, double seconds, Rng& rng) {
    static constexpr double kPartials[] = {1.0, 0.42, 0.22, 0.12, 0.06, 0.035};
    const Adsr env{0.02, 0.08, 0.85, 0.05};
    const double held = seconds * 0.9;
    const std::size_t n = Samples(held + env.release);
    std::vector<float> out(n);
    std::array<double, std::size(kPartials)> phases{};
    const double vibratoPhase = rng.Uniform() * kTwoPi;
    Svf breath, chiff;
    breath.Set(2.0 * freq, 2.0);
    chiff.Set(3.0 * freq, 1.5);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Vibrato is absent for 0.12 s, then grows to 0.35% by 0.32 s, so short notes stay
        // straight.
        const double depth = 0.0035 * std::min(1.0, std::max(0.0, (t - 0.12) / 0.2));
        // Notes start 1% flat and settle with a 20 ms time constant: A4 begins near 435.6 Hz.
        const double f = freq * (1.0 - 0.01 * std::exp(-t / 0.02)) *
                         (1.0 + depth * std::sin(kTwoPi * 5.2 * t + vibratoPhase));
        double v = 0.0;
        for (std::size_t k = 0; k < phases.size(); ++k) {
            const double fk = f * static_cast<double>(k + 1);
            // Partials above half the rate would fold back as false tones; 0.45 keeps a margin.
            // They rise with k, so the first one too high ends the loop.
            if (fk > 0.45 * kRate) break;
            phases[k] += kTwoPi * fk / kRate;
            v += kPartials[k] * std::sin(phases[k]);
        }
        const double noise = rng.Bipolar();
        v += 0.05 * breath.Band(noise) + 0.3 * chiff.Band(noise) * Strike(t, 0.002, 0.02);
        out[i] = static_cast<float>(v * env.At(t, held));
    }
    return out;
}

// The bass: a dark plucked string with a sine under it for weight.
std::vector<float> BassNote(double freq, double seconds, Rng& rng) {
    PluckParams p;
    p.freq = freq;
    p.held = seconds - 0.04;
    p.release = 0.08;
    p.t60 = 1.6;
    p.brightness = 0.25;
    p.position = 0.3;
    std::vector<float> out = Pluck(p, rng);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = Strike(t, 0.004, 0.35);
        // The sine is faded by hand to go with the string's release: 1 at held, 0.5 halfway, 0 at
        // held + release. Beyond that the cosine would rise again, so the buffer must end there.
        if (t > p.held) env *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - p.held) / p.release);
        out[i] += static_cast<float>(0.6 * env * std::sin(kTwoPi * freq * t));
    }
    return out;
}

// A tabor: a skin that drops in pitch, its thump and the snare across it.
std::vector<float> DrumHit(double pitch, double decay, double snare, Rng& rng) {
    const std::size_t n = Samples(0.45);
    std::vector<float> out(n);
    Svf skin, wire;
    skin.Set(2.0 * pitch, 1.0);
    wire.Set(2600.0, 0.7);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A pitch of 92 starts at about 147 Hz and drops with a 15 ms time constant.
        phase += kTwoPi * pitch * (1.0 + 0.6 * std::exp(-t / 0.015)) / kRate;
        const double noise = rng.Bipolar();
        double v = std::sin(phase) * Strike(t, 0.001, decay);
        v += 0.5 * skin.Band(noise) * Strike(t, 0.0005, 0.03);
        v += snare * wire.High(noise) * Strike(t, 0.0005, 0.05);
        out[i] = static_cast<float>(v);
    }
    ApplyFades(out, 0, Samples(0.02));
    return out;
}

// Jingles of a tambourine: three little clashes close together.
std::vector<float> Jingle(Rng& rng) {
    const std::size_t n = Samples(0.22);
    std::vector<float> out(n);
    Svf low, high;
    low.Set(6500.0, 3.0);
    high.Set(8000.0, 4.0);
    const double second = rng.Range(0.004, 0.008), third = rng.Range(0.011, 0.016);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = Strike(t, 0.0005, 0.045) + 0.6 * Strike(t - second, 0.0005, 0.04) +
                           0.35 * Strike(t - third, 0.0005, 0.04);
        const double noise = rng.Bipolar();
        out[i] = static_cast<float>((low.Band(noise) + 0.8 * high.Band(noise)) * env);
    }
    ApplyFades(out, 0, Samples(0.02));
    return out;
}

int ChordTone(const Chord& c, int degree, int floor) {
    const int offsets[] = {0, c.minor ? 3 : 4, 7};
    // Puts the tone in the twelve semitones from floor upwards. The first remainder can be
    // negative in C++, hence + 12 and the second one: A over floor 38 gives -29, then -5, then 7,
    // so 45.
    return floor + ((c.root + offsets[degree] - floor) % 12 + 12) % 12;
}

}  // namespace

std::vector<float> RenderMusic() {
    // The five sections of eight bars have to fill this exactly, so kForm and kMusicBars must
    // change together.
    const std::size_t length = kMusicBars * kMusicBar;
    std::vector<float> mix(length);
    Rng rng(0x4A16);
    // Shifts by up to 70 samples either way, about 3 ms at 22050 Hz. The result is signed because
    // the first notes can fall before sample 0.
    auto humanise = [&rng](std::size_t at) {
        return static_cast<long>(at) + static_cast<long>(rng.Range(-70.0, 70.0));
    };
    // One draw from rng per statement below: the order of the draws, and so
    // the music, must not depend on how the compiler orders arguments.

    std::size_t barStart = 0;
    for (const Section& section : kForm) {
        const std::vector<Note> tune = ParseMelody(section.melody);
        const std::vector<Chord> chords = ParseChords(section.chords);
        if (chords.size() != 16) throw std::logic_error("a section has eight bars of two chords");

        std::size_t at = barStart;
        for (const Note& note : tune) {
            const double seconds = note.eighths * kEighthSeconds;
            if (note.midi >= 0) {
                // Notes on either dotted quarter of the bar are played at full level, the others
                // at 0.85. The grid position counts, not the humanised one.
                const double accent = (at - barStart) % (3 * kMusicEighth) == 0 ? 1.0 : 0.85;
                const double velocity = accent * rng.Range(0.9, 1.0);
                if (section.pipe) {
                    const long when = humanise(at);
                    AddWrapped(mix, when, PipeNote(MidiToHz(note.midi), seconds, rng),
                               0.30 * velocity);
                }
                if (section.pluck) {
                    PluckParams p;
                    p.freq = MidiToHz(note.midi + section.pluckOctave);
                    p.held = seconds * 0.95;
                    p.release = 0.08;
                    p.t60 = 1.2;
                    p.brightness = 0.6;
                    p.position = 0.18;
                    const long when = humanise(at);
                    AddWrapped(mix, when, Pluck(p, rng), 0.42 * velocity);
                }
            }
            // Moves on by the written length, so random shifts do not add up.
            at += static_cast<std::size_t>(note.eighths) * kMusicEighth;
        }

        for (std::size_t half = 0; half < chords.size(); ++half) {
            const Chord& chord = chords[half];
            const std::size_t start = barStart + half * 3 * kMusicEighth;
            const bool sameAsBefore = half % 2 == 1 && chords[half - 1].root == chord.root &&
                                      chords[half - 1].minor == chord.minor;
            // Root on the first beat, fifth on the second when the chord stays.
            const int bass = ChordTone(chord, sameAsBefore ? 2 : 0, 38);  // from D2
            const long when = humanise(start);
            AddWrapped(mix, when, BassNote(MidiToHz(bass), 3 * kEighthSeconds, rng), 0.45);
            // Lute strums on the second and third eighth, strings 7 ms apart.
            for (int e = 1; e <= 2; ++e) {
                const double level = e == 1 ? 0.2 : 0.14;
                const std::size_t strum = start + static_cast<std::size_t>(e) * kMusicEighth;
                for (int degree = 0; degree < 3; ++degree) {
                    PluckParams p;
                    // Order follows the chord, not the pitch: D gives D4, F#4 and A3, as each tone
                    // is folded into the octave from G3 (55).
                    p.freq = MidiToHz(ChordTone(chord, degree, 55));  // from G3
                    p.held = 1.6 * kEighthSeconds;
                    p.release = 0.1;
                    p.t60 = 1.0;
                    p.brightness = 0.35;
                    p.position = 0.22;
                    // Each string gets its own shift; at 22050 Hz the 7 ms are about 154 samples,
                    // more than two shifts can differ, so the strings keep their order.
                    const long string =
                        humanise(strum) + degree * static_cast<long>(Samples(0.007));
                    const double gain = level * rng.Range(0.85, 1.0);
                    AddWrapped(mix, string, Pluck(p, rng), gain);
                }
            }
        }

        for (std::size_t bar = 0; bar < 8; ++bar) {
            const std::size_t start = barStart + bar * kMusicBar;
            auto hit = [&](int eighth, double pitch, double decay, double snare, double level) {
                const long when = humanise(start + static_cast<std::size_t>(eighth) * kMusicEighth);
                AddWrapped(mix, when, DrumHit(pitch, decay, snare, rng), level);
            };
            hit(0, 92.0, 0.16, 0.25, 0.55);
            hit(3, 120.0, 0.12, 0.3, 0.4);
            // The first section has fullDrums off and so gets the two main beats alone.
            if (!section.fullDrums) continue;
            hit(5, 165.0, 0.07, 0.35, 0.2);
            if (bar == 7) {  // a little roll into the next phrase
                hit(4, 165.0, 0.07, 0.35, 0.16);
            }
            // The jingles leave the main beats free and are louder just before each one.
            for (int e : {1, 2, 4, 5}) {
                const long when = humanise(start + static_cast<std::size_t>(e) * kMusicEighth);
                AddWrapped(mix, when, Jingle(rng), e == 2 || e == 5 ? 0.075 : 0.035);
            }
        }
        barStart += 8 * kMusicBar;
    }

    // Runs on the whole mix, once the sections are in. No fade follows, since it would be heard as
    // a gap at each repeat.
    LoopReverb(mix, 0.35);
    // A constant offset would use up headroom when MusicPcm scales to the peak. Subtracting one
    // value from the whole mix leaves the step across the loop as it was.
    double mean = 0.0;
    for (float v : mix) mean += v;
    mean /= static_cast<double>(mix.size());
    for (float& v : mix) v -= static_cast<float>(mean);
    return mix;
}

}  // namespace sfx
