// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/settings.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "common/apl_dir.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace shell {

namespace {

using platform::HiveTransaction;
using platform::Registry;
using platform::RootKey;

// Stores the game's directory, its settings and the choice of players in the registry. The field
// table links each setting to its value name, kind and range; WriteAll and the loading loop both
// walk it, so a further setting takes one more row. Numbers are written as decimal text and read
// back through ParseRegistryInt, with a fallback for missing or unreadable values. The directory
// lives in the local machine hive, the rest in that of the current user. Functions that may write
// open a HiveTransaction first and commit it after their last write.
enum class Kind { Bool, Int };

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

struct Field {
    const char* name;
    Kind kind;
    bool vx::AppSettings::*boolField;
    std::int32_t vx::AppSettings::*intField;
    std::int32_t min = kIntMin;  // a stored int beyond the range reads as its nearest end
    std::int32_t max = kIntMax;
};

constexpr Field B(const char* name, bool vx::AppSettings::*f) { return {name, Kind::Bool, f, nullptr}; }
// Without limits the range is the whole int32, and the clamp on loading changes nothing.
constexpr Field I(const char* name, std::int32_t vx::AppSettings::*f, std::int32_t min = kIntMin,
                  std::int32_t max = kIntMax) {
    return {name, Kind::Int, nullptr, f, min, max};
}

// The order in which the values are written and read: the nineteen, used as
// stored, then those added later.
const Field kFields[] = {
    B("Music", &vx::AppSettings::Music),
    B("Sound", &vx::AppSettings::Sound),
    B("Animation", &vx::AppSettings::Animation),
    I("SoundStyle", &vx::AppSettings::SoundStyle),
    B("KeyControl", &vx::AppSettings::KeyControl),
    I("KeyUp", &vx::AppSettings::KeyUp),
    I("KeyLeftUp", &vx::AppSettings::KeyLeftUp),
    I("KeyLeft", &vx::AppSettings::KeyLeft),
    I("KeyLeftDown", &vx::AppSettings::KeyLeftDown),
    I("KeyDown", &vx::AppSettings::KeyDown),
    I("KeyRightDown", &vx::AppSettings::KeyRightDown),
    I("KeyRight", &vx::AppSettings::KeyRight),
    I("KeyRightUp", &vx::AppSettings::KeyRightUp),
    I("MusicVolume", &vx::AppSettings::MusicVolume),
    I("SoundVolume", &vx::AppSettings::SoundVolume),
    I("SpeechVolume", &vx::AppSettings::SpeechVolume),
    B("Speech", &vx::AppSettings::Speech),
    B("LoadData", &vx::AppSettings::LoadData),
    B("AutoSaveConfig", &vx::AppSettings::AutoSaveConfig),
    B("ShowMatchState", &vx::AppSettings::ShowMatchState),
    B("MarkLastMove", &vx::AppSettings::MarkLastMove),
    I("ComputerPause", &vx::AppSettings::ComputerPause, vx::kComputerPauseMin, vx::kComputerPauseMax),
};

constexpr const char* kPlayer1Value = "Player1Kind";
constexpr const char* kPlayer2Value = "Player2Kind";

// The fallback covers two cases: no value under this name, and a text that is not a number.
std::int32_t ReadInt(const Registry& reg, const char* name, std::int32_t fallback) {
    auto text = reg.ReadString(name);
    if (!text) return fallback;
    return ParseRegistryInt(*text).value_or(fallback);
}

void WriteAll(Registry& reg, const vx::AppSettings& s) {
    for (const Field& f : kFields) {
        // A bool is stored as 1 or 0, so both kinds share one text format.
        std::int32_t v = f.kind == Kind::Bool ? (s.*f.boolField ? 1 : 0) : s.*f.intField;
        reg.WriteString(f.name, std::to_string(v));
    }
}

}  // namespace

std::optional<std::int32_t> ParseRegistryInt(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    // A prefix without digits is not taken as hexadecimal: "0x" stays decimal, parsing stops at
    // the x, and the text is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    bool negative = false;
    // Only a decimal text may carry a sign, and only one. from_chars takes no minus for an
    // unsigned value, so "--5" and "0x-1" are refused further down.
    if (base == 10 && !digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    // Hexadecimal texts name the 32 bits, so 0xFFFFFFFF reads as -1.
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The whole text must be used up: "12a" and "12 " give nothing, as does a number too large for
    // 64 bits.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (base == 16) {
        // More than 32 bits is refused rather than cut off: 0x100000000 is 4294967296, one above
        // the limit.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    std::int64_t signedValue = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    // The unsigned value is tested as well because the conversion can wrap: 18446744073709551615
    // would become -1 and pass the int32 limits. Those limits admit -2147483648 but not
    // 2147483648.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
        signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

namespace {

void ResolveAplDirFromHive() {
    Registry reg(RootKey::LocalMachine);
    // A machine hive that cannot be written leaves the directory as it is.
    if (!reg.OpenKey(kCompanyKey, true)) return;
    if (!reg.KeyExists(kProductKey)) {
        // A second Registry creates the product key by its full path, so that reg stays on the
        // company key, from which kProductKey is opened below.
        Registry product(RootKey::LocalMachine);
        if (product.OpenKey(std::string(kCompanyKey) + "\\" + kProductKey, true))
            product.WriteString("AplDir", vx::AplDir());
    }
    if (!reg.OpenKey(kProductKey, false)) return;
    vx::SetAplDir(reg.ReadString("AplDir").value_or(vx::AplDir()));

    // The data archive serves as the test for the directory. If it is not there, the current
    // directory takes its place and is recorded in the hive; when that write fails, it still holds
    // for this run.
    if (!platform::FileExists(platform::JoinPath(vx::AplDir(), "Kvr2.vxk"))) {
        std::string current = platform::CurrentDirectory();
        if (reg.WriteString("AplDir", current))
            vx::SetAplDir(reg.ReadString("AplDir").value_or(vx::AplDir()));
        else
            vx::SetAplDir(current);
    }
}

void LoadSettingsFromHive(vx::AppSettings& settings) {
    const vx::AppSettings defaults = vx::DefaultAppSettings();
    Registry reg(RootKey::CurrentUser);
    bool opened = reg.OpenKey(kCompanyKey, true);
    // On a first run the defaults are written out, and the loop below then reads them back like
    // any stored settings.
    if (opened && !reg.KeyExists(kProductKey)) {
        settings = defaults;
        Registry product(RootKey::CurrentUser);
        if (product.OpenKey(std::string(kCompanyKey) + "\\" + kProductKey, true)) WriteAll(product, settings);
    }
    // Without a usable key the settings are still completely filled, with the defaults.
    if (!opened || !reg.OpenKey(kProductKey, false)) {
        settings = defaults;
        return;
    }
    for (const Field& f : kFields) {
        // Any number other than 0 counts as true. An int is clamped after the fallback is chosen,
        // so a default is held to the range too.
        if (f.kind == Kind::Bool)
            settings.*f.boolField = ReadInt(reg, f.name, defaults.*f.boolField ? 1 : 0) != 0;
        else
            settings.*f.intField = std::clamp(ReadInt(reg, f.name, defaults.*f.intField), f.min, f.max);
    }
}

void SaveSettingsToHive(const vx::AppSettings& settings) {
    Registry reg(RootKey::CurrentUser);
    // When the key cannot be opened, nothing is written and the caller is not told.
    if (!reg.OpenKey(std::string(kCompanyKey) + "\\" + kProductKey, true)) return;
    WriteAll(reg, settings);
}

}  // namespace

// Each runs as one transaction on its hive: read once, written at most once.
void ResolveAplDir() {
    HiveTransaction transaction(RootKey::LocalMachine);
    ResolveAplDirFromHive();
    transaction.Commit();
}

void LoadSettings(vx::AppSettings& settings) {
    HiveTransaction transaction(RootKey::CurrentUser);
    LoadSettingsFromHive(settings);
    // Loading commits as well, because a first run creates the product key with its defaults.
    transaction.Commit();
}

// All values replace the old ones in one atomic write, so a crash leaves
// either the old settings or the new.
void SaveSettings(const vx::AppSettings& settings) {
    HiveTransaction transaction(RootKey::CurrentUser);
    SaveSettingsToHive(settings);
    transaction.Commit();
}

vx::PlayerChoice LoadPlayerChoice() {
    vx::PlayerChoice choice;
    Registry reg(RootKey::CurrentUser);
    // Opens without creating the key, so reading leaves the hive unchanged; a missing key gives
    // the choice as PlayerChoice initialises it.
    if (!reg.OpenKey(std::string(kCompanyKey) + "\\" + kProductKey, false)) return choice;
    auto read = [&reg](const char* name) {
        std::int32_t v = ReadInt(reg, name, 0);
        // The range is checked before the cast, so a number outside 0 .. kPlayerKindCount - 1
        // becomes Human instead of an enum value without a meaning.
        return v >= 0 && v < vx::kPlayerKindCount ? static_cast<vx::PlayerKind>(v) : vx::PlayerKind::Human;
    };
    choice.Player1 = read(kPlayer1Value);
    choice.Player2 = read(kPlayer2Value);
    return choice;
}

// Both values in one atomic write.
void SavePlayerChoice(const vx::PlayerChoice& choice) {
    HiveTransaction transaction(RootKey::CurrentUser);
    Registry reg(RootKey::CurrentUser);
    // Returning here skips the commit, and the new choice is not stored.
    if (!reg.OpenKey(std::string(kCompanyKey) + "\\" + kProductKey, true)) return;
    // The enum's number is what is stored, so reordering PlayerKind would change the meaning of
    // values already in the registry.
    reg.WriteString(kPlayer1Value, std::to_string(static_cast<std::int32_t>(choice.Player1)));
    reg.WriteString(kPlayer2Value, std::to_string(static_cast<std::int32_t>(choice.Player2)));
    transaction.Commit();
}

}  // namespace shell
