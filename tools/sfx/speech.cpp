// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sfx/speech.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/sfx/audio.h"
#include "tools/sfx/synth.h"
#include "tools/sfx/wav_writer.h"

// Turns a fixed table of Czech remarks into 16-bit samples by running a speech program as a child
// process. MakeRemark drives the path: Speak checks for the program, has it write a WAV file into
// a temporary folder and reads the bytes back, ParseWav decodes them, and PrepareSpeech converts,
// trims, levels and fades the sound. A step that fails returns std::nullopt with the reason in
// error, and the steps after it do not run. The environment declared here is handed to the child
// unchanged.
extern char** environ;

namespace sfx {

namespace {

namespace fs = std::filesystem;

// Static storage: the span from Remarks() and the string views inside it stay valid for the whole
// run.
constexpr Remark kRemarks[] = {
    {"SFXDATA/SPEECH/KRAL1.WAV", "Tudy ne, pane zedníku!", "Not this way, master mason!",
     KingVoice::Dignified},
    {"SFXDATA/SPEECH/KRAL2.WAV", "Král ustupuje jen naoko.", "The king only pretends to retreat.",
     KingVoice::Dignified},
    {"SFXDATA/SPEECH/KRAL3.WAV", "Mé království sahá dál.", "My kingdom reaches further.",
     KingVoice::Dignified},
    {"SFXDATA/SPEECH/KRAL4.WAV", "Uvolněte cestu králi!", "Make way for the king!",
     KingVoice::Dignified},
    {"SFXDATA/SPEECH/KRALb1.WAV", "Ještě mě nemáš!", "You haven't got me yet!",
     KingVoice::Comic},
    {"SFXDATA/SPEECH/KRALb2.WAV", "Chyť mě, jestli to dokážeš!", "Catch me if you can!",
     KingVoice::Comic},
    {"SFXDATA/SPEECH/KRALb3.WAV", "Hop a jsem pryč!", "Hop, and I'm gone!", KingVoice::Comic},
    {"SFXDATA/SPEECH/KRALb4.WAV", "Zdi mě nezastaví!", "Walls won't stop me!", KingVoice::Comic},
};

// The numbers are kept as text because they go into the child's argument list as they are.
struct VoiceSettings {
    const char* voice;
    const char* wordsPerMinute;
    const char* pitch;  // 0..99
};

VoiceSettings SettingsOf(KingVoice v) {
    // An old king's rough voice (m1 has flutter and roughness); a squeaky
    // one for the comic set.
    return v == KingVoice::Dignified ? VoiceSettings{"cs+m1", "155", "32"}
                                     : VoiceSettings{"cs+m7", "205", "82"};
}

constexpr double kSpeechPeakDb = -3.0;
constexpr double kSpeechRmsDb = -15.0;  // over the voiced parts
// Gain may lift the peak to -3 + 8 = 5 dB, leaving the limiter up to 8 dB to take off again.
constexpr double kMaxLimitingDb = 8.0;

// Owns one temporary folder and removes it with its contents on destruction. An empty path_ means
// that the folder could not be made. Copying is deleted because two owners would remove the same
// folder.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kvr-sfx-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

std::span<const Remark> Remarks() { return kRemarks; }

// A name with a slash is tested as given; any other is looked for in the PATH folders in order,
// with a fallback list when PATH is unset.
bool ProgramAvailable(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets a trailing empty entry count: for "/bin:" the second round starts at 5, the
    // size, and tests ".". After the last entry start is size + 1, which ends the loop.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + program;
        // Folders usually carry the execute bit too, so access alone would accept one.
        if (access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) return true;
        start = end + 1;
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> Speak(const Remark& remark, std::string& error,
                                               const std::string& program) {
    if (!ProgramAvailable(program)) {
        error = "\"" + program +
                "\" was not found: the king's remarks are spoken by espeak-ng, install the "
                "package espeak-ng (apt-get install espeak-ng)";
        return std::nullopt;
    }
    // Lives until Speak returns, so the folder outlasts the reading of the file and is removed on
    // the error returns as well.
    TempDir dir;
    if (dir.Path().empty()) {
        error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return std::nullopt;
    }
    const fs::path wavPath = dir.Path() / "remark.wav";
    const VoiceSettings voice = SettingsOf(remark.voice);
    // -b 1: the text is UTF-8, whatever the locale says.
    std::vector<std::string> args = {program, "-b", "1", "-v", voice.voice,
                                     "-s", voice.wordsPerMinute, "-p", voice.pitch,
                                     "-w", wavPath.string(), std::string(remark.czech)};
    // These pointers refer into the strings of args, so args must be complete here and stay
    // untouched until the spawn. The text is one argument and needs no quoting.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets no input and its standard output is discarded; standard error is still
    // inherited, so its own messages remain visible.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, hence strerror(spawned) and not errno below.
    const int spawned =
        posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return std::nullopt;
    }
    int status = 0;
    // A signal may interrupt the wait before the child ends; EINTR therefore means wait again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = std::string("waiting for espeak-ng failed: ") + std::strerror(errno);
            return std::nullopt;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = program + " failed on \"" + std::string(remark.czech) + "\" with voice " +
                voice.voice +
                (WIFEXITED(status) ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                   : std::string(" (killed by a signal)"));
        return std::nullopt;
    }
    // An exit status of 0 does not prove that the file was written.
    std::ifstream in(wavPath, std::ios::binary);
    if (!in) {
        error = program + " wrote no sound for \"" + std::string(remark.czech) + "\"";
        return std::nullopt;
    }
    // The bytes are copied unformatted. An empty file gives an empty vector, which ParseWav then
    // rejects as too short.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::int16_t> PrepareSpeech(const PcmWav& wav) {
    std::vector<float> s = Resample(MixToMono(wav), wav.sampleRate, kSampleRate);
    // DC blocker (about 20 Hz): silence stays silent for the trimming.
    double lastIn = 0.0, lastOut = 0.0;
    // Passes changes and lets a constant offset die away: a steady input of 0.1 gives 0.1, 0.0995,
    // 0.0990 and so on towards 0. An offset left in would count as sound in the trimming and the
    // level measurement.
    for (float& v : s) {
        lastOut = v - lastIn + 0.995 * lastOut;
        lastIn = v;
        v = static_cast<float>(lastOut);
    }

    TrimSilence(s, 45.0, Samples(0.02));
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    const double rms = ActiveRms(s);
    // Silent or empty input skips the gain, which would otherwise divide by zero.
    if (peak > 0.0f && rms > 0.0) {
        // Up to kMaxLimitingDb of the peaks go to the limiter, the rest of
        // the way to the loudness target is given up.
        const double gain = std::min(DbToGain(kSpeechRmsDb) / rms,
                                     DbToGain(kSpeechPeakDb + kMaxLimitingDb) / peak);
        for (float& v : s) v *= static_cast<float>(gain);
        LimitPeaks(s, kSpeechPeakDb, Samples(0.003));
    }
    // Comes last so that the cut ends of the finished sound start and stop without a click.
    ApplyFades(s, Samples(0.005), Samples(0.008));
    return ToPcm16(s);
}

std::optional<std::vector<std::int16_t>> MakeRemark(const Remark& remark, std::string& error,
                                                    const std::string& program) {
    const std::optional<std::vector<std::uint8_t>> bytes = Speak(remark, error, program);
    if (!bytes) return std::nullopt;
    const std::optional<PcmWav> wav = ParseWav(*bytes, error);
    if (!wav) {
        // The right side is built first, so the parser's reason is kept behind the added context.
        error = "output of " + program + " for \"" + std::string(remark.czech) + "\": " + error;
        return std::nullopt;
    }
    std::vector<std::int16_t> pcm = PrepareSpeech(*wav);
    const double seconds = static_cast<double>(pcm.size()) / kSampleRate;
    // At 22050 Hz the limit is 44100 samples: exactly that many pass, one more fails. An empty
    // result means that trimming left nothing.
    if (pcm.empty() || seconds > kMaxRemarkSeconds) {
        error = "remark \"" + std::string(remark.czech) + "\" lasts " + std::to_string(seconds) +
                " s; it must be audible and at most " + std::to_string(kMaxRemarkSeconds) + " s";
        return std::nullopt;
    }
    return pcm;
}

}  // namespace sfx
