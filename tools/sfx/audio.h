// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Mono sample buffers: level, length and format changes, and the figures
// the generator reports for each file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sfx {

// Linear gain of a level in dB relative to full scale, and back.
double DbToGain(double db);
double GainToDb(double gain);

// Band-limited change of sample rate (windowed sinc); a copy when equal.
std::vector<float> Resample(std::span<const float> in, std::uint32_t fromRate,
                            std::uint32_t toRate);

// Cuts leading and trailing parts quieter than thresholdDb below the
// buffer's peak (measured in 5 ms frames), keeping margin samples of each.
void TrimSilence(std::vector<float>& s, double thresholdDb, std::size_t margin);

// Raised-cosine fade over the first fadeIn and the last fadeOut samples.
void ApplyFades(std::vector<float>& s, std::size_t fadeIn, std::size_t fadeOut);

// Scales so that the largest magnitude sits at peakDb (nothing for silence).
void ScaleToPeak(std::vector<float>& s, double peakDb);

// Look-ahead limiter: a smooth gain, never above 1, keeps every sample
// within ceilingDb; halfWindow samples of look-ahead and release each side.
void LimitPeaks(std::vector<float>& s, double ceilingDb, std::size_t halfWindow);

// RMS of the frames louder than 40 dB below the peak: speech loudness
// without its pauses.
double ActiveRms(std::span<const float> s);

// Rounds to 16 bits, full scale 1.0 = 32767; values beyond are clamped.
std::vector<std::int16_t> ToPcm16(std::span<const float> s);

struct SoundStats {
    double seconds = 0;
    int peak = 0;         // largest magnitude, 0..32768
    double peakDb = 0;    // relative to 32767
    double rmsDb = 0;
};

SoundStats Measure(std::span<const std::int16_t> s, std::uint32_t sampleRate);

// How a looped sound meets itself: the step from the last sample to the
// first, compared with the ordinary steps inside the sound.
struct SeamStats {
    int jump = 0;            // |first - last|
    int typicalStep = 0;     // 99th percentile of |s[i+1] - s[i]|
    int maxStep = 0;
    double seamRmsDb = 0;    // RMS of the window around the wrap
    double seamStepRmsDb = 0;  // RMS of the steps inside that window
    double stepRmsDb = 0;      // RMS of all steps
};

SeamStats MeasureSeam(std::span<const std::int16_t> s, std::size_t halfWindow);

}  // namespace sfx
