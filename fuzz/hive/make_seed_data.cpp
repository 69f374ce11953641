// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the seed hives of the hive fuzz target into a folder, through the
// registry itself: a user hive with the nineteen settings, a machine hive
// with the application folder and installed archives, one with odd names
// and values, and the user hive again with lines edited by hand that the
// registry keeps verbatim.
//   hive_fuzz_seed_data OUTPUT_DIR

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/registry.h"

namespace fs = std::filesystem;
using platform::HiveTransaction;
using platform::Registry;
using platform::RootKey;

namespace {

// Returns false after the message, so a caller can leave with return Fail(...) or put it behind ||
// after a step that may fail.
bool Fail(const char* what) {
    std::fprintf(stderr, "hive_fuzz_seed_data: %s\n", what);
    return false;
}

bool WriteUser() {
    HiveTransaction transaction(RootKey::CurrentUser);
    Registry reg(RootKey::CurrentUser);
    if (!reg.OpenKey("Software\\ZANTO Software\\Kvarelo v2.10", true)) return Fail("cannot open the user key");
    // All data is text, numbers included. KeyRightUp alone is in hexadecimal: 0x69 is 105, next to
    // the decimal 97 to 104 of the other direction keys. SpeechVolume is the one negative number.
    const char* const values[][2] = {
        {"Music", "1"},        {"Sound", "1"},         {"Animation", "1"},     {"SoundStyle", "2"},
        {"KeyControl", "1"},   {"KeyUp", "104"},       {"KeyLeftUp", "103"},   {"KeyLeft", "100"},
        {"KeyLeftDown", "97"}, {"KeyDown", "98"},      {"KeyRightDown", "99"}, {"KeyRight", "102"},
        {"KeyRightUp", "0x69"}, {"MusicVolume", "95"}, {"SoundVolume", "100"}, {"SpeechVolume", "-1"},
        {"Speech", "0"},       {"LoadData", "1"},      {"AutoSaveConfig", "1"}};
    for (const auto& v : values) reg.WriteString(v[0], v[1]);
    return transaction.Commit() || Fail("cannot write the user hive");
}

bool WriteMachine() {
    HiveTransaction transaction(RootKey::LocalMachine);
    Registry reg(RootKey::LocalMachine);
    if (!reg.OpenKey("Software\\ZANTO Software\\Kvarelo v2.10", true)) return Fail("cannot open the machine key");
    reg.WriteString("AplDir", "/usr/share/games/kvarelo");
    // A key is already open on reg, so this path starts with a backslash to count from the root
    // and not from that key.
    if (!reg.OpenKey("\\Software\\ZANTO Software\\SystemVXKFiles", true)) return Fail("cannot open SystemVXKFiles");
    reg.WriteString("ZantoVXK", "/home/hráč/.local/share/ZANTO Software/Windows/SYSTEM/Zanto.VXK");
    reg.WriteString("VXAboutVXK", "C:\\Windows\\SYSTEM\\VXAbout.VXK");
    if (!reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion", true)) return Fail("cannot open CurrentVersion");
    reg.WriteString("SystemRoot", "C:\\Windows");
    return transaction.Commit() || Fail("cannot write the machine hive");
}

// Written into the user hive after it was copied: odd key and value names.
bool WriteOdd() {
    // No HiveTransaction here, unlike the two writers above; the result is that of the last write.
    Registry reg(RootKey::CurrentUser);
    // The key name holds brackets, quotes and a tab, characters that also have a role in the
    // hive's own text.
    if (!reg.OpenKey("Software\\Klíč [1] \"a\"\tb", true)) return Fail("cannot open the odd key");
    reg.WriteString("Jméno", "Příliš žluťoučký kůň");
    // The literal is split after \x7f because the b would be read as one more hex digit. The
    // length 10 is given because the text holds a zero byte, where a plain C string would end
    // after 5 characters.
    reg.WriteString("a\"b\\c", std::string("a\x01\x1f\x7f" "b\0c\r\n\t", 10));
    reg.WriteString("", "");
    if (!reg.OpenKey("\\", false)) return Fail("cannot open the root");
    return reg.WriteString("AtTheRoot", "x") || Fail("cannot write the odd hive");
}

bool Copy(const fs::path& from, const fs::path& to, const std::string& appended = {}) {
    std::ifstream in(from, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open has its fail bit set without the end bit and is refused here; an
    // empty file passes.
    if (!in && !in.eof()) return Fail("cannot read a hive");
    std::ofstream out(to, std::ios::binary);
    out << text << appended;
    return static_cast<bool>(out) || Fail("cannot write a seed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hive_fuzz_seed_data OUTPUT_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path home = out / "home";
    // Hives left by a run that stopped early would otherwise be carried into the new seeds.
    fs::remove_all(home);
    fs::create_directories(home);
    // Both variables are set before the first registry call, so the hives land under home and not
    // in the user's own folders.
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    const fs::path user = platform::HiveFile(RootKey::CurrentUser);
    if (!WriteUser() || !WriteMachine()) return 1;
    if (!Copy(user, out / "user.reg") || !Copy(platform::HiveFile(RootKey::LocalMachine), out / "system.reg"))
        return 1;
    // The last header and "music" repeat a key and a value of WriteUser in other letter case, with
    // 0 against the earlier 1. Eight backslashes in the source are four in the file, two escaped
    // separators with an empty key part between them, and "Hidden" stands below that header.
    if (!Copy(user, out / "edited.reg",
              "; edited by hand\n"
              "garbage line\r\n"
              "\"Broken\"=\"no end\n"
              "\"Escape\"=\"bad \\q\"\n"
              "[Bad\\\\\\\\Header]\n"
              "\"Hidden\"=\"1\"\n"
              "[SOFTWARE\\\\zanto software\\\\KVARELO V2.10]\n"
              "\"music\"=\"0\"\n")) return 1;
    // WriteOdd changes the user hive in place, so it has to follow both copies above; odd.reg
    // therefore holds the nineteen settings too.
    if (!WriteOdd() || !Copy(user, out / "odd.reg")) return 1;
    fs::remove_all(home);
    return 0;
}
