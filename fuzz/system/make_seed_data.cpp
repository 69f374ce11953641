// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the system-archive fuzz seeds from archives packed by the vxk tool
// (data versions 2, 3 and 0) and a machine hive written by the registry
// layer that registers the installed copy in the system folder.
//   system_fuzz_seed_data FOLDER V2.vxk V3.vxk V0.vxk

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

const std::string kSeparator = "\n#VXK-PART#\n";

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The machine hive with the installed copy registered under ZantoVXK.
std::string RegisteredHive() {
    std::string pattern = "/tmp/vxk-system-seeds-XXXXXX";
    if (!mkdtemp(pattern.data())) std::exit(1);
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    platform::Registry reg(platform::RootKey::LocalMachine);
    if (!reg.OpenKey("Software\\ZANTO Software", true) || !reg.OpenKey("SystemVXKFiles", true) ||
        !reg.WriteString("ZantoVXK", "@SYSDIR@/Zanto.VXK")) {
        std::fprintf(stderr, "cannot write the hive\n");
        std::exit(1);
    }
    std::string hive = Read(platform::HiveFile(platform::RootKey::LocalMachine));
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return hive;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FOLDER V2.vxk V3.vxk V0.vxk\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string v2 = Read(argv[2]), v3 = Read(argv[3]), v0 = Read(argv[4]);
    const std::string hive = RegisteredHive();
    struct Seed {
        const char* name;
        char update;
        std::string hive, own, installed;
    };
    const Seed seeds[] = {
        {"own-newer-installs", 0, hive, v3, v2},
        {"registered-newer", 0, hive, v2, v3},
        {"equal-versions", 0, hive, v2, v2},
        {"own-newer-no-install", 1, hive, v3, v2},
        {"no-probe", 2, hive, v2, v3},
        {"own-version-zero", 0, "", v0, ""},
        {"bad-update", 3, hive, v2, v2},
        {"registered-file-deleted", 0, hive, v2, ""},
        {"first-install", 0, "", v2, ""},
        {"corrupt-registered", 0, hive, v2, v3.substr(0, v3.size() / 2)},
    };
    fs::create_directories(folder);
    for (const Seed& s : seeds) {
        std::ofstream out(folder / s.name, std::ios::binary | std::ios::trunc);
        out << s.update << s.hive << kSeparator << s.own << kSeparator << s.installed;
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / s.name).c_str());
            return 1;
        }
    }
    return 0;
}
