// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sfx/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfx {

// Produces and shapes sound at kRate: noise, filter, oscillator, envelopes and plucked strings,
// plus the mixing of finished notes and a reverb for loops. The random source, Wander, Svf and Saw
// move their state on by one step per call, so results depend on the order of calls and separate
// streams need separate objects. Pluck renders a whole note, which AddAt or AddWrapped can lay
// into a buffer. The seeding here keeps the increment odd, which the generator needs for its full
// period, and stirs the seed in between two steps.
Rng::Rng(std::uint64_t seed) : inc_((seed << 1u) | 1u) {
    Next();
    state_ += seed;
    Next();
}

// The output is scrambled from the state before the step; its top five bits choose a rotation of 0
// to 31.
std::uint32_t Rng::Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a left shift of 32, undefined for 32 bits, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Dividing by 2^32 is exact in a double, so the largest result stays below 1.
double Rng::Uniform() { return Next() / 4294967296.0; }
double Rng::Bipolar() { return 2.0 * Uniform() - 1.0; }

// scale_ is computed from coeff_, so coeff_ must stay declared before it in the class. For a
// cutoff of 5 Hz coeff_ is about 0.00142 and scale_ about 65.
Wander::Wander(std::uint64_t seed, double cutoffHz)
    : rng_(seed), coeff_(1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / kRate)),
      // A one-pole low-pass leaves coeff / (2 - coeff) of the noise's variance (1/3).
      scale_(1.0 / std::sqrt(coeff_ / (2.0 - coeff_) / 3.0)) {}

// The scaled value has a standard deviation near 1; clamping at two deviations and halving keeps
// the result within -1 to 1.
double Wander::Next() {
    y_ += coeff_ * (rng_.Bipolar() - y_);
    return std::clamp(y_ * scale_, -2.0, 2.0) * 0.5;
}

// Changes only the coefficients and leaves the integrator state alone, so the cutoff can move in
// mid-sound. The upper clamp keeps tan away from its pole at half the sample rate; q must not be
// 0.
void Svf::Set(double cutoffHz, double q) {
    cutoffHz = std::clamp(cutoffHz, 10.0, 0.45 * kRate);
    const double g = std::tan(std::numbers::pi * cutoffHz / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// One step yields all three outputs, with low + k * band + high equal to x. Low, Band and High
// each run a full step, so take the Out struct when one sample needs two of them.
Svf::Out Svf::Process(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

namespace {

// Rounds off the saw's jump within one phase step dt on either side of the wrap. At t = 0 it
// returns -1, which puts the saw at -1 + 1 = 0, the middle of the jump.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

// The phase carries over between calls, so the pitch may change at each sample without a break.
// 220.5 Hz gives a step of 0.01, a cycle of 100 samples.
double Saw::Next(double freqHz) {
    const double dt = freqHz / kRate;
    const double out = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return out;
}

// The release starts from the level reached at held, so a short note does not jump: with attack
// 0.1 and held 0.05 it fades from 0.5. Stages of zero length are passed over before their
// division.
double Adsr::At(double t, double held) const {
    auto level = [this](double u) {
        if (u < 0) return 0.0;
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < held) return level(t);
    const double r = t - held;
    if (r >= release) return 0.0;
    const double fall = 0.5 + 0.5 * std::cos(std::numbers::pi * r / release);
    return level(held) * fall;
}

double Strike(double t, double attack, double tau) {
    if (t < 0) return 0.0;
    const double ramp = t < attack ? t / attack : 1.0;
    return ramp * std::exp(-t / tau);
}

std::vector<float> Pluck(const PluckParams& p, Rng& rng) {
    // The two-point average in the loop delays by half a sample; the all-pass
    // supplies the fraction the integer delay line misses.
    const double period = kRate / p.freq - 0.5;
    // At 220 Hz the period is 99.73: 99 samples in the line and 0.73 from the all-pass.
    auto length = static_cast<std::size_t>(period);
    double frac = period - static_cast<double>(length);
    // A tiny fraction would push the all-pass coefficient close to 1, so one sample is borrowed
    // from the line: 0.05 becomes 1.05.
    if (frac < 0.1 && length > 2) {
        --length;
        frac += 1.0;
    }
    const double apc = (1.0 - frac) / (1.0 + frac);
    // Gain per trip round the string, set so that t60 * freq trips multiply to 0.001, or -60 dB.
    const double loopGain = std::pow(10.0, -3.0 / (p.t60 * p.freq));

    std::vector<double> line(length);
    double lp = 0.0;
    const double smooth = 0.05 + 0.95 * std::clamp(p.brightness, 0.0, 1.0);
    for (double& v : line) {
        lp += smooth * (rng.Bipolar() - lp);
        v = lp;
    }
    // Subtracting a shifted copy weakens the harmonics that have a node at the pluck point, around
    // every fifth for 0.2. An offset of 0 would cancel everything.
    const auto offset = std::max<std::size_t>(1, static_cast<std::size_t>(p.position * length));
    std::vector<double> shaped(length);
    for (std::size_t i = 0; i < length; ++i)
        shaped[i] = line[i] - line[(i + length - offset) % length];
    // The averaging in the loop does not damp a constant offset, so it is removed beforehand.
    double mean = 0.0;
    for (double v : shaped) mean += v;
    mean /= static_cast<double>(length);
    double peak = 1e-9;
    for (double& v : shaped) {
        v -= mean;
        peak = std::max(peak, std::abs(v));
    }
    for (std::size_t i = 0; i < length; ++i) line[i] = shaped[i] / peak;

    const std::size_t total = Samples(p.held + p.release);
    const std::size_t attack = Samples(0.0015);
    std::vector<float> out(total);
    std::size_t idx = 0;
    double prev = 0.0, apX = 0.0, apY = 0.0;
    for (std::size_t n = 0; n < total; ++n) {
        const double x = line[idx];
        const double avg = 0.5 * (x + prev);
        prev = x;
        const double y = apc * avg + apX - apc * apY;
        apX = avg;
        apY = y;
        line[idx] = loopGain * y;
        idx = idx + 1 == length ? 0 : idx + 1;

        const double t = static_cast<double>(n) / kRate;
        // The envelope shapes only the output; the string itself rings on unaffected.
        double env = n < attack ? static_cast<double>(n) / attack : 1.0;
        if (t > p.held) env *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - p.held) / p.release);
        out[n] = static_cast<float>(x * env);
    }
    return out;
}

void AddWrapped(std::vector<float>& dst, long offset, std::span<const float> src, double gain) {
    const auto n = static_cast<long>(dst.size());
    if (n == 0) return;
    // % keeps the sign of a negative offset: with n = 100, -30 becomes 70.
    long pos = ((offset % n) + n) % n;
    for (float v : src) {
        dst[static_cast<std::size_t>(pos)] += static_cast<float>(gain * v);
        if (++pos == n) pos = 0;
    }
}

void AddAt(std::vector<float>& dst, std::size_t offset, std::span<const float> src, double gain) {
    for (std::size_t i = 0; i < src.size() && offset + i < dst.size(); ++i)
        dst[offset + i] += static_cast<float>(gain * src[i]);
}

void LoopReverb(std::vector<float>& x, double wet) {
    static constexpr std::size_t kCombs[] = {558, 594, 638, 678, 711, 755, 782, 809};
    static constexpr std::size_t kAllPasses[] = {278, 220, 170, 112};
    // A feedback of 0.78 loses about 2.2 dB per pass, so the longest comb, 809 samples, needs
    // about a second to fall by 60 dB.
    constexpr double kFeedback = 0.78, kDamp = 0.3, kAllPassGain = 0.5;
    struct Comb {
        std::vector<double> buf;
        std::size_t pos = 0;
        double lp = 0.0;
    };
    std::vector<Comb> combs;
    for (std::size_t d : kCombs) combs.push_back({std::vector<double>(d), 0, 0.0});
    std::vector<Comb> allPasses;
    for (std::size_t d : kAllPasses) allPasses.push_back({std::vector<double>(d), 0, 0.0});

    std::vector<float> tail(x.size());
    // The buffers keep their contents between rounds, and the second round overwrites tail. x must
    // stay unchanged until both are done, so the wet part is added afterwards.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double in = x[i] * 0.125;
            double out = 0.0;
            for (Comb& c : combs) {
                const double y = c.buf[c.pos];
                c.lp = y * (1.0 - kDamp) + c.lp * kDamp;
                c.buf[c.pos] = in + c.lp * kFeedback;
                c.pos = c.pos + 1 == c.buf.size() ? 0 : c.pos + 1;
                out += y;
            }
            for (Comb& a : allPasses) {
                const double y = a.buf[a.pos];
                a.buf[a.pos] = out + y * kAllPassGain;
                a.pos = a.pos + 1 == a.buf.size() ? 0 : a.pos + 1;
                out = y - out;
            }
            tail[i] = static_cast<float>(out);
        }
    }
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += static_cast<float>(wet * tail[i]);
}

// Note 69 is 440 Hz and 12 steps double it; fractions give pitches in between.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

}  // namespace sfx
