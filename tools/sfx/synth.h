// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Building blocks of the synthesised sounds: a seeded random source,
// oscillators, a state-variable filter, envelopes and a plucked string.
// Everything is deterministic: the same seed gives the same samples.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sfx {

constexpr double kRate = 22050.0;

inline std::size_t Samples(double seconds) {
    return static_cast<std::size_t>(seconds * kRate + 0.5);
}

// PCG32: small, fast and the same on every platform (the standard
// distributions are not).
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint32_t Next();
    double Uniform();   // [0, 1)
    double Bipolar();   // [-1, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

// White noise through a one-pole low-pass, rescaled to roughly unit range:
// a slowly wandering value for jitter and tremor.
class Wander {
public:
    Wander(std::uint64_t seed, double cutoffHz);
    double Next();

private:
    Rng rng_;
    double coeff_;
    double y_ = 0.0;
    double scale_;
};

// Zero-delay-feedback state-variable filter; cutoff and Q may change at
// every sample.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    void Set(double cutoffHz, double q);
    Out Process(double x);
    double Low(double x) { return Process(x).low; }
    double Band(double x) { return Process(x).band; }
    double High(double x) { return Process(x).high; }

private:
    double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
    double ic1_ = 0, ic2_ = 0;
};

// Sawtooth with polyBLEP edges, for voices.
class Saw {
public:
    double Next(double freqHz);

private:
    double phase_ = 0.0;
};

struct Adsr {
    double attack, decay, sustain, release;
    // Level at time t of a note held for `held` seconds, then released.
    double At(double t, double held) const;
};

// Attack ramp and exponential decay with time constant tau.
double Strike(double t, double attack, double tau);

struct PluckParams {
    double freq = 220.0;
    double held = 0.5;        // seconds before the release starts
    double release = 0.1;     // seconds of the closing fade
    double t60 = 2.0;         // ring time while held
    double brightness = 0.5;  // 0..1: low-pass of the excitation
    double position = 0.2;    // pluck point along the string, 0..0.5
};

// Karplus-Strong string with all-pass tuning; held + release seconds long.
std::vector<float> Pluck(const PluckParams& p, Rng& rng);

// dst += gain * src, src starting at offset; what falls past the end of dst
// (or before its start) wraps around, as in a loop.
void AddWrapped(std::vector<float>& dst, long offset, std::span<const float> src, double gain);

// dst += gain * src from offset on; what falls past the end is dropped.
void AddAt(std::vector<float>& dst, std::size_t offset, std::span<const float> src, double gain);

// Adds wet times a Schroeder reverb (eight damped combs, four all-passes)
// of x, treating x as a loop: the reverb runs round it twice and keeps the
// second round, so the start carries the reverb of the end. The loop should
// be longer than the reverb's decay (about a second).
void LoopReverb(std::vector<float>& x, double wet);

double MidiToHz(double midi);

}  // namespace sfx
