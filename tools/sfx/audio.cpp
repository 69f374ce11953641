// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sfx/audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfx {

namespace {

// Mono float buffers, with 1.0 as full scale, are resampled, trimmed, faded, scaled or limited
// here, then rounded to 16 bits and measured. Trimming, fading, scaling and limiting edit the
// caller's buffer in place, while Resample and ToPcm16 return a new one. Nothing is kept between
// calls, so the caller chooses the order; scaling has to come before ToPcm16, which clamps what
// exceeds full scale.
constexpr double kFullScale = 32767.0;

double SafeDb(double ratio) { return ratio > 0 ? 20.0 * std::log10(ratio) : -200.0; }

double Sinc(double x) {
    if (std::abs(x) < 1e-9) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

}  // namespace

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
double GainToDb(double gain) { return SafeDb(gain); }

// Each output sample is a weighted sum of the input around its own position, centre. Going from
// 44100 to 22050 gives ratio 0.5, cutoff 0.475 and a half width of about 33.7, so 67 input samples
// feed each output away from the ends.
std::vector<float> Resample(std::span<const float> in, std::uint32_t fromRate,
                            std::uint32_t toRate) {
    if (fromRate == toRate || in.empty()) return {in.begin(), in.end()};
    const double ratio = static_cast<double>(toRate) / fromRate;
    // Downsampling has to remove what the lower rate cannot hold, or it would fold back as
    // aliasing; the 5% margin leaves room for the filter's slope.
    const double cutoff = 0.95 * std::min(1.0, ratio);  // of the lower Nyquist frequency
    constexpr int kZeroCrossings = 16;
    const double halfWidth = kZeroCrossings / cutoff;  // in input samples
    const auto outLen = static_cast<std::size_t>(std::llround(in.size() * ratio));
    std::vector<float> out(outLen);
    const auto n = static_cast<long>(in.size());
    for (std::size_t i = 0; i < outLen; ++i) {
        const double centre = i / ratio;
        const long first = std::max(0L, static_cast<long>(std::ceil(centre - halfWidth)));
        const long last = std::min(n - 1, static_cast<long>(std::floor(centre + halfWidth)));
        double acc = 0.0;
        for (long k = first; k <= last; ++k) {
            const double x = k - centre;
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / halfWidth);
            acc += in[static_cast<std::size_t>(k)] * cutoff * Sinc(cutoff * x) * window;
        }
        out[i] = static_cast<float>(acc);
    }
    return out;
}

void TrimSilence(std::vector<float>& s, double thresholdDb, std::size_t margin) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak == 0.0f) {
        s.clear();
        return;
    }
    // The absolute value lets 40 and -40 mean the same; with a peak of 0.5 both give a threshold
    // of 0.005.
    const double threshold = peak * DbToGain(-std::abs(thresholdDb));
    constexpr std::size_t kFrame = 110;  // 5 ms at 22050 Hz
    auto loud = [&](std::size_t start, std::size_t end) {
        double sum = 0.0;
        for (std::size_t i = start; i < end; ++i) sum += double{s[i]} * s[i];
        return std::sqrt(sum / static_cast<double>(end - start)) >= threshold;
    };
    std::size_t begin = 0;
    while (begin < s.size() && !loud(begin, std::min(s.size(), begin + kFrame))) begin += kFrame;
    // Reached when a short click sets the peak but no frame's RMS gets to the threshold: one
    // sample of 1.0 alone in a frame of 110 has an RMS of about 0.095.
    if (begin >= s.size()) {
        s.clear();
        return;
    }
    std::size_t end = s.size();
    while (end > begin) {
        const std::size_t start = std::max(begin, end > kFrame ? end - kFrame : 0);
        if (loud(start, end)) break;
        end = start;
    }
    // Backward frames are counted from the end, so they can split the loud stretch into two halves
    // that each fall short. Without this line end could then shrink to begin.
    end = std::max(end, std::min(s.size(), begin + kFrame));  // the loud frame found first
    begin = begin > margin ? begin - margin : 0;
    end = std::min(s.size(), end + margin);
    s = std::vector<float>(s.begin() + static_cast<long>(begin),
                           s.begin() + static_cast<long>(end));
}

void ApplyFades(std::vector<float>& s, std::size_t fadeIn, std::size_t fadeOut) {
    // Lengths beyond the buffer are cut to it, which keeps the index from the end from wrapping
    // below zero.
    fadeIn = std::min(fadeIn, s.size());
    fadeOut = std::min(fadeOut, s.size());
    // With fadeIn 4 the factors are 0, 0.146, 0.5 and 0.854. The second loop mirrors this, so the
    // last sample becomes 0; where the fades overlap, both factors apply.
    for (std::size_t i = 0; i < fadeIn; ++i)
        s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fadeIn));
    for (std::size_t i = 0; i < fadeOut; ++i)
        s[s.size() - 1 - i] *=
            static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fadeOut));
}

void ScaleToPeak(std::vector<float>& s, double peakDb) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak == 0.0f) return;
    const auto gain = static_cast<float>(DbToGain(peakDb) / peak);
    for (float& v : s) v *= gain;
}

void LimitPeaks(std::vector<float>& s, double ceilingDb, std::size_t halfWindow) {
    const double ceiling = DbToGain(ceilingDb);
    const std::size_t n = s.size();
    std::vector<double> needed(n);
    for (std::size_t i = 0; i < n; ++i)
        needed[i] = std::abs(s[i]) > ceiling ? ceiling / std::abs(s[i]) : 1.0;
    // The least gain within the window, then its average over the window:
    // every value averaged for sample i comes from a window holding i, so
    // the result never exceeds what sample i needs.
    std::vector<double> least(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t lo = i > halfWindow ? i - halfWindow : 0;
        const std::size_t hi = std::min(n, i + halfWindow + 1);
        least[i] = *std::min_element(needed.begin() + static_cast<long>(lo),
                                     needed.begin() + static_cast<long>(hi));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t lo = i > halfWindow ? i - halfWindow : 0;
        const std::size_t hi = std::min(n, i + halfWindow + 1);
        double sum = 0.0;
        for (std::size_t k = lo; k < hi; ++k) sum += least[k];
        s[i] = static_cast<float>(s[i] * sum / static_cast<double>(hi - lo));
    }
}

// Silence passes the threshold of 0 with a sum of 0, and an empty buffer leaves count at 0; both
// return 0.
double ActiveRms(std::span<const float> s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    const double threshold = peak * DbToGain(-40.0);
    constexpr std::size_t kFrame = 220;
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t start = 0; start < s.size(); start += kFrame) {
        const std::size_t end = std::min(s.size(), start + kFrame);
        double frame = 0.0;
        for (std::size_t i = start; i < end; ++i) frame += double{s[i]} * s[i];
        if (std::sqrt(frame / static_cast<double>(end - start)) >= threshold) {
            sum += frame;
            count += end - start;
        }
    }
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

std::vector<std::int16_t> ToPcm16(std::span<const float> s) {
    std::vector<std::int16_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Clamping precedes the cast because converting a double outside the 16-bit range is
        // undefined. 1.0 gives 32767 and -1.0 gives -32767.
        const double v = std::clamp(std::round(s[i] * kFullScale), -32768.0, kFullScale);
        out[i] = static_cast<std::int16_t>(v);
    }
    return out;
}

SoundStats Measure(std::span<const std::int16_t> s, std::uint32_t sampleRate) {
    SoundStats st;
    st.seconds = static_cast<double>(s.size()) / sampleRate;
    double sum = 0.0;
    for (std::int16_t v : s) {
        st.peak = std::max(st.peak, std::abs(int{v}));
        sum += static_cast<double>(v) * v;
    }
    st.peakDb = SafeDb(st.peak / kFullScale);
    st.rmsDb =
        s.empty() ? -200.0 : SafeDb(std::sqrt(sum / static_cast<double>(s.size())) / kFullScale);
    return st;
}

SeamStats MeasureSeam(std::span<const std::int16_t> s, std::size_t halfWindow) {
    SeamStats st;
    const std::size_t n = s.size();
    if (n < 2) return st;
    auto at = [&](std::size_t i) { return int{s[i % n]}; };
    std::vector<int> steps(n);  // steps[i] = s[i+1] - s[i], the last one across the wrap
    double stepSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        steps[i] = std::abs(at(i + 1) - at(i));
        stepSum += static_cast<double>(steps[i]) * steps[i];
    }
    st.jump = steps[n - 1];
    st.stepRmsDb = SafeDb(std::sqrt(stepSum / static_cast<double>(n)) / kFullScale);
    // The wrap step is left out so that jump is compared with steps inside the sound alone.
    // nth_element reorders this copy, while steps keeps its order for the window below.
    std::vector<int> inner(steps.begin(), steps.end() - 1);
    st.maxStep = *std::max_element(inner.begin(), inner.end());
    auto p99 = inner.begin() + static_cast<long>(inner.size() * 99 / 100);
    std::nth_element(inner.begin(), p99, inner.end());
    st.typicalStep = *p99;

    // Capping at half the length keeps the window from counting a sample twice. With n 10 and
    // halfWindow 2 it visits samples 8, 9, 0 and 1.
    halfWindow = std::min(halfWindow, n / 2);
    double sum = 0.0, seamSteps = 0.0;
    for (std::size_t k = 0; k < 2 * halfWindow; ++k) {
        const std::size_t i = n - halfWindow + k;
        sum += static_cast<double>(at(i)) * at(i);
        seamSteps += static_cast<double>(steps[i % n]) * steps[i % n];
    }
    // A halfWindow of 0 would divide by zero; this gives 0 / 2 and so -200 dB.
    const double count = 2.0 * static_cast<double>(std::max<std::size_t>(halfWindow, 1));
    st.seamRmsDb = SafeDb(std::sqrt(sum / count) / kFullScale);
    st.seamStepRmsDb = SafeDb(std::sqrt(seamSteps / count) / kFullScale);
    return st;
}

}  // namespace sfx
