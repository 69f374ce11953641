// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sfx/effects.h"

#include <cmath>
#include <numbers>

#include "tools/sfx/audio.h"
#include "tools/sfx/music.h"
#include "tools/sfx/synth.h"

namespace sfx {

namespace {

// Each effect is built sample by sample in a loop that adds layers: falling sines, stone partials,
// filtered noise, or saw waves shaped by filters. The render functions create their own
// oscillators, filters and random generators, so they can run in any order, but inside a loop the
// oscillators and filters are advanced once per sample in time order. AtPeak then scales the
// result and rounds it to 16 bits. The kSounds table ties each file path to such a function, and a
// sound is rendered when the caller calls it.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kEffectPeakDb = -3.0;
constexpr double kMusicPeakDb = -6.0;

// A decaying sine whose pitch falls from f0 + sweep towards f0.
class Thump {
public:
    // Thump(68, 95, 0.018) starts at 163 Hz and has come down to about 103 Hz after 18 ms.
    Thump(double f0, double sweep, double sweepTau) : f0_(f0), sweep_(sweep), tau_(sweepTau) {}
    // Each call moves the phase on by one sample at kRate, and t just picks the pitch. Call it
    // once per sample: a second call would raise the pitch.
    double At(double t) {
        // Before its start the phase stays at 0, so a delayed thump begins close to a zero
        // crossing and not with a click.
        if (t < 0) return 0.0;
        phase_ += kTwoPi * (f0_ + sweep_ * std::exp(-t / tau_)) / kRate;
        return std::sin(phase_);
    }

private:
    double f0_, sweep_, tau_, phase_ = 0.0;
};

// Decaying partials of a struck stone.
struct Mode {
    double freq, tau, amp;
};

// The value follows from t alone, without kept state, so the same stone can be struck again later
// with a shifted t. phases needs an entry for each mode.
double Modes(std::span<const Mode> modes, double t, std::span<const double> phases) {
    double v = 0.0;
    if (t < 0) return v;
    for (std::size_t i = 0; i < modes.size(); ++i)
        v += modes[i].amp * std::exp(-t / modes[i].tau) *
             std::sin(kTwoPi * modes[i].freq * t + phases[i]);
    return v;
}

// Clicks at random times of decreasing density: grit, crumbs, debris.
std::vector<double> Crumbs(Rng& rng, std::size_t length, double start, double end, double rate,
                           double amp) {
    std::vector<double> pulses(length);
    double t = start;
    while (t < end) {
        // Random gaps average 1 / rate at first and are stretched up to four times towards the
        // end: with rate 260, from about 3.8 ms to about 15 ms.
        t += -std::log(1.0 - rng.Uniform()) / rate * (1.0 + 3.0 * (t - start) / (end - start));
        const std::size_t i = Samples(t);
        if (i >= length) break;
        const double fall = 1.0 - (t - start) / (end - start);
        const double size = rng.Range(0.3, 1.0);
        // Adding keeps both clicks when two land on the same sample.
        pulses[i] += (rng.Uniform() < 0.5 ? -1.0 : 1.0) * amp * fall * size;
    }
    return pulses;
}

void CloseOff(std::vector<float>& s, double fadeSeconds) { ApplyFades(s, 0, Samples(fadeSeconds)); }

// Renders may go beyond 1.0, so scaling comes before the rounding, which would clamp them.
std::vector<std::int16_t> AtPeak(std::vector<float> s, double peakDb) {
    ScaleToPeak(s, peakDb);
    return ToPcm16(s);
}

std::vector<std::int16_t> WallPcm() { return AtPeak(RenderWallPlaced(), kEffectPeakDb); }
std::vector<std::int16_t> ErrorPcm() { return AtPeak(RenderRefusedClick(), kEffectPeakDb); }
std::vector<std::int16_t> OgreAppearsPcm() { return AtPeak(RenderOgreAppears(), kEffectPeakDb); }
std::vector<std::int16_t> OgreBlowPcm() { return AtPeak(RenderOgreBlow(), kEffectPeakDb); }
std::vector<std::int16_t> DeathPcm() { return AtPeak(RenderKingDies(), kEffectPeakDb); }
std::vector<std::int16_t> MusicPcm() { return AtPeak(RenderMusic(), kMusicPeakDb); }

// make_sfx_main.cpp picks out the looped music by the ending MUSIC.WAV, so a new name there would
// drop its seam report.
constexpr SynthSound kSounds[] = {
    {"SFXDATA/MUSIC/MUSIC.WAV", MusicPcm},
    {"SFXDATA/SFX/death.WAV", DeathPcm},
    {"SFXDATA/SFX/error.WAV", ErrorPcm},
    {"SFXDATA/SFX/ogrebum.WAV", OgreBlowPcm},
    {"SFXDATA/SFX/ogreshw2.WAV", OgreAppearsPcm},
    {"SFXDATA/SFX/zed.WAV", WallPcm},
};

}  // namespace

std::vector<float> RenderWallPlaced() {
    const std::size_t n = Samples(0.30);
    std::vector<float> out(n);
    Rng rng(0x2ED);
    Thump thud(68.0, 95.0, 0.018);
    Svf body, clack, settle, grit;
    body.Set(420.0, 0.8);
    clack.Set(2600.0, 1.4);
    settle.Set(3300.0, 2.0);
    grit.Set(4200.0, 3.0);
    static constexpr Mode kStone[] = {
        {1130.0, 0.034, 0.30}, {1790.0, 0.024, 0.22}, {2660.0, 0.017, 0.15}, {3480.0, 0.011, 0.10}};
    double phases[4];
    // The phases, the crumbs and the loop's noise draw from one generator in this order; moving a
    // draw changes the sound after it.
    for (double& p : phases) p = rng.Uniform() * kTwoPi;
    const std::vector<double> crumbs = Crumbs(rng, n, 0.012, 0.22, 260.0, 0.5);
    constexpr double kSettle = 0.046;  // the block rocks once and rests
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double noise = rng.Bipolar();
        double v = 0.85 * thud.At(t) * Strike(t, 0.0012, 0.055);
        v += 0.55 * body.Low(noise) * Strike(t, 0.0008, 0.03);
        v += 0.9 * clack.Band(noise) * Strike(t, 0.0004, 0.007);
        v += Modes(kStone, t, phases) * Strike(t, 0.0004, 1.0);
        v += 0.45 * settle.Band(noise) * Strike(t - kSettle, 0.0004, 0.006);
        // The second knock comes 46 ms later, at a quarter of the level with the same partials and
        // phases.
        v += 0.25 * Modes(kStone, t - kSettle, phases) * Strike(t - kSettle, 0.0004, 1.0);
        v += 0.6 * grit.Band(crumbs[i]);
        out[i] = static_cast<float>(v);
    }
    CloseOff(out, 0.02);
    return out;
}

std::vector<float> RenderRefusedClick() {
    constexpr double kLength = 0.25;
    const std::size_t n = Samples(kLength);
    std::vector<float> out(n);
    Saw a, b;
    Svf soft, softer;
    soft.Set(1100.0, 0.7);
    softer.Set(1600.0, 0.6);
    const Adsr env{0.012, 0.09, 0.45, 0.08};  // a "bzzt" that fades, not a drone
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double pitch = 150.0 + 14.0 * std::exp(-t / 0.08);  // a slight "uh-uh" drop
        const double buzz = a.Next(pitch) + 0.8 * b.Next(pitch * 1.012);
        const double flutter = 1.0 - 0.25 * (0.5 + 0.5 * std::sin(kTwoPi * 32.0 * t));
        // The hold ends at 0.25 - 0.08 = 0.17 s, so the release ends with the buffer and no
        // closing fade is needed.
        const double v = softer.Low(soft.Low(buzz)) * flutter * env.At(t, kLength - env.release);
        out[i] = static_cast<float>(v);
    }
    return out;
}

std::vector<float> RenderOgreAppears() {
    constexpr double kLength = 1.3;
    const std::size_t n = Samples(kLength);
    std::vector<float> out(n);
    Rng rng(0x06E1);
    Wander jitter(11, 18.0), rough(12, 40.0), flutterPhase(13, 3.0);
    Saw chest, sub;
    Svf f1, f2, f3, lowBody, breath;
    const Adsr env{0.18, 0.35, 0.8, 0.45};
    double flutter = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / kLength;
        // Rises while drawing breath, then sinks: 58 -> 72 -> 48 Hz.
        const double contour = u < 0.3 ? 58.0 + 14.0 * std::sin(0.5 * std::numbers::pi * u / 0.3)
                                       : 72.0 - 24.0 * (u - 0.3) / 0.7;
        const double f0 = contour * (1.0 + 0.035 * jitter.Next());
        const double voice = chest.Next(f0) + 0.45 * sub.Next(0.5 * f0);
        // The flutter rate wanders, so its phase is summed step by step; computing it from t would
        // make it jump at each change of rate.
        flutter += kTwoPi * (26.0 + 5.0 * flutterPhase.Next()) / kRate;
        const double growl =
            1.0 - 0.55 * (0.5 + 0.5 * std::sin(flutter)) * (0.7 + 0.3 * rough.Next());
        // The mouth opens from "oo" towards "aw".
        const double open = std::min(1.0, u / 0.5);
        // The first two filters glide from 320 and 640 Hz to 500 and 860 Hz by 0.65 s, which turns
        // the vowel; f3 stays put.
        f1.Set(320.0 + 180.0 * open, 5.0);
        f2.Set(640.0 + 220.0 * open, 6.0);
        f3.Set(1850.0, 8.0);
        lowBody.Set(230.0, 0.9);
        breath.Set(700.0 + 200.0 * open, 1.2);
        double v = 1.0 * f1.Band(voice) + 0.55 * f2.Band(voice) + 0.22 * f3.Band(voice) +
                   0.6 * lowBody.Low(voice) + 0.35 * breath.Band(rng.Bipolar());
        // tanh bends loud peaks to stay within -1 and 1; the envelope comes after it, so the
        // amount of distortion does not depend on the fade.
        v = std::tanh(1.6 * v * growl) * env.At(t, kLength - env.release);
        out[i] = static_cast<float>(v);
    }
    return out;
}

std::vector<float> RenderOgreBlow() {
    const std::size_t n = Samples(0.40);
    std::vector<float> out(n);
    Rng rng(0xB0B);
    Thump boom(44.0, 80.0, 0.028);
    Svf body, crack, crackle, crackleLow, debris, debrisHigh;
    body.Set(560.0, 0.8);
    crack.Set(1900.0, 0.7);
    crackle.Set(3100.0, 2.2);
    crackleLow.Set(1450.0, 2.5);
    debris.Set(2500.0, 3.0);
    debrisHigh.Set(5000.0, 3.5);
    static constexpr Mode kSlab[] = {
        {720.0, 0.05, 0.25}, {1260.0, 0.035, 0.2}, {2020.0, 0.022, 0.14}, {2870.0, 0.015, 0.1}};
    double phases[4];
    for (double& p : phases) p = rng.Uniform() * kTwoPi;
    // Two showers of clicks: a dense one from about 2 to 90 ms for the break, then a sparse one
    // from about 70 to 360 ms for the debris.
    const std::vector<double> cracks = Crumbs(rng, n, 0.002, 0.09, 320.0, 1.0);
    const std::vector<double> falling = Crumbs(rng, n, 0.07, 0.36, 90.0, 0.8);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double noise = rng.Bipolar();
        double v = 1.0 * boom.At(t) * Strike(t, 0.001, 0.11);
        v += 0.8 * body.Low(noise) * Strike(t, 0.0006, 0.04);
        v += 0.7 * crack.High(noise) * Strike(t - 0.003, 0.0003, 0.012);
        v += Modes(kSlab, t, phases) * Strike(t, 0.0005, 1.0);
        v += 0.9 * crackle.Band(cracks[i]) + 0.7 * crackleLow.Band(cracks[i]);
        v += 0.8 * debris.Band(falling[i]) + 0.4 * debrisHigh.Band(falling[i]);
        // Quiet parts pass nearly in proportion and peaks are squashed: 0.2 becomes 0.25, 2.0
        // becomes 0.99.
        out[i] = static_cast<float>(std::tanh(1.3 * v));
    }
    CloseOff(out, 0.03);
    return out;
}

std::vector<float> RenderKingDies() {
    constexpr double kLength = 1.0;
    constexpr double kFall = 0.72;
    const std::size_t n = Samples(kLength);
    std::vector<float> out(n);
    Rng rng(0xDEAD);
    Wander jitter(21, 12.0);
    Saw voiceOsc;
    Svf f1, f2, f3, breath, thudBody;
    Thump thud(52.0, 40.0, 0.03);
    static constexpr Mode kCrown[] = {
        {1830.0, 0.09, 0.5}, {2910.0, 0.06, 0.35}, {4420.0, 0.04, 0.2}};
    double phases[3];
    for (double& p : phases) p = rng.Uniform() * kTwoPi;
    const Adsr env{0.03, 0.2, 0.75, 0.22};
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = std::min(1.0, t / 0.76);
        // Falls from 190 Hz to 85 Hz, trembling more as it goes.
        const double glide = 85.0 + 105.0 * (1.0 - u * u * (3.0 - 2.0 * u));
        const double tremble =
            1.0 + (0.01 + 0.04 * u) * std::sin(kTwoPi * 7.0 * t) + 0.02 * jitter.Next();
        const double src = voiceOsc.Next(glide * tremble);
        // "aah" closing to "ooh".
        f1.Set(760.0 - 360.0 * u, 6.0);
        f2.Set(1180.0 - 380.0 * u, 7.0);
        f3.Set(2500.0 - 200.0 * u, 9.0);
        breath.Set(1200.0 - 400.0 * u, 1.5);
        double v = f1.Band(src) + 0.6 * f2.Band(src) + 0.25 * f3.Band(src) +
                   0.18 * breath.Band(rng.Bipolar());
        // The envelope has to close the voice before the thud is added, or it would silence the
        // thud too.
        v *= env.At(t, 0.76 - env.release);
        thudBody.Set(380.0, 0.8);
        const double noise = rng.Bipolar();
        v += 0.9 * thud.At(t - kFall) * Strike(t - kFall, 0.0015, 0.09);
        v += 0.5 * thudBody.Low(noise) * Strike(t - kFall, 0.001, 0.035);
        // The kCrown partials start at 0.78 s, 60 ms after the thud.
        v += 0.12 * Modes(kCrown, t - kFall - 0.06, phases) * Strike(t - kFall - 0.06, 0.0005, 1.0);
        out[i] = static_cast<float>(v);
    }
    CloseOff(out, 0.03);
    return out;
}

// The table has static storage, so the span stays valid for the whole run.
std::span<const SynthSound> SynthesisedSounds() { return kSounds; }

}  // namespace sfx
