// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// kvr_make_sfx OUTDIR: writes the game's music, effects and the king's
// remarks below OUTDIR (SFXDATA/MUSIC, SFXDATA/SFX, SFXDATA/SPEECH) as
// 16-bit mono 22050 Hz WAV files, and prints length, peak and RMS of each.
// Exit status 0 on success, 1 after a failure, 2 for a wrong command line.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/sfx/audio.h"
#include "tools/sfx/effects.h"
#include "tools/sfx/speech.h"
#include "tools/sfx/synth.h"
#include "tools/sfx/wav_writer.h"

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& root, std::string_view relative, const std::vector<std::int16_t>& pcm) {
    const fs::path path = root / fs::path(relative);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "kvr_make_sfx: cannot make %s: %s\n", path.parent_path().c_str(),
                     ec.message().c_str());
        return false;
    }
    std::string error;
    if (!sfx::WriteWavFile(path, pcm, error)) {
        std::fprintf(stderr, "kvr_make_sfx: %s\n", error.c_str());
        return false;
    }
    const sfx::SoundStats st = sfx::Measure(pcm, sfx::kSampleRate);
    std::printf("%-28.*s %7.3f s  peak %6.2f dBFS  RMS %6.2f dBFS\n",
                static_cast<int>(relative.size()), relative.data(), st.seconds, st.peakDb,
                st.rmsDb);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvr_make_sfx OUTDIR\n");
        return 2;
    }
    const fs::path root = argv[1];

    // Speech first: without espeak-ng there is no point in the rest.
    std::vector<std::vector<std::int16_t>> remarks;
    for (const sfx::Remark& remark : sfx::Remarks()) {
        std::string error;
        auto pcm = sfx::MakeRemark(remark, error);
        if (!pcm) {
            std::fprintf(stderr, "kvr_make_sfx: %s\n", error.c_str());
            return 1;
        }
        remarks.push_back(std::move(*pcm));
    }

    for (const sfx::SynthSound& sound : sfx::SynthesisedSounds()) {
        const std::vector<std::int16_t> pcm = sound.render();
        if (!Write(root, sound.path, pcm)) return 1;
        if (sound.path.ends_with("MUSIC.WAV")) {
            const sfx::SeamStats seam = sfx::MeasureSeam(pcm, sfx::Samples(0.05));
            std::printf("%28s loop seam: last->first step %d (typical step %d, largest %d), "
                        "RMS around the seam %.2f dBFS\n",
                        "", seam.jump, seam.typicalStep, seam.maxStep, seam.seamRmsDb);
        }
    }
    for (std::size_t i = 0; i < remarks.size(); ++i)
        if (!Write(root, sfx::Remarks()[i].path, remarks[i])) return 1;
    return 0;
}
