// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The king's spoken remarks: the texts, espeak-ng run as a child process,
// and the conversion of its output into the game's sound format.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sfx/wav_reader.h"

namespace sfx {

enum class KingVoice {
    Dignified,  // the "KRAL" set: low and unhurried
    Comic,      // the "KRALb" set: high and quick
};

struct Remark {
    std::string_view path;     // relative, "/" between folders
    std::string_view czech;    // UTF-8
    std::string_view english;  // what it means
    KingVoice voice;
};

std::span<const Remark> Remarks();

constexpr double kMaxRemarkSeconds = 2.0;
constexpr const char* kEspeakProgram = "espeak-ng";

// True when program names an executable file, directly or on PATH.
bool ProgramAvailable(const std::string& program);

// The WAV file espeak-ng makes of the remark with its Czech voice, run
// without a shell. std::nullopt with error set when the program is missing,
// fails or leaves no file.
std::optional<std::vector<std::uint8_t>> Speak(const Remark& remark, std::string& error,
                                               const std::string& program = kEspeakProgram);

// Mono at 22050 Hz, silence trimmed, speech loudness normalised under a
// -3 dBFS peak, short fades at both ends.
std::vector<std::int16_t> PrepareSpeech(const PcmWav& wav);

// Speak, parse and prepare; fails also when the remark is longer than
// kMaxRemarkSeconds.
std::optional<std::vector<std::int16_t>> MakeRemark(const Remark& remark, std::string& error,
                                                    const std::string& program = kEspeakProgram);

}  // namespace sfx
