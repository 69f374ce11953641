// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Opens the shared system archive Zanto.VXK with a fuzzed own copy, a fuzzed
// installed copy and a fuzzed machine hive (system.reg): the version probes,
// the install into the system folder and the open of the chosen copy.
//
// Input: one byte Update (0 to 3, 3 is refused), then up to three parts
// split by kSeparator: the hive, the program's own copy, the installed copy.
// A missing or empty part is no file. "@SYSDIR@" in the hive stands for the
// system folder of the harness's own data folder, so that a registered path
// can name the installed copy.
//
// Everything lives in a folder of the harness's own (XDG_DATA_HOME and the
// application directory); a hive that moves the system folder elsewhere
// (SystemRoot) is not run, so that nothing is written outside it.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/vxk_system.h"
#include "archive/vxkomp.h"
#include "common/apl_dir.h"
#include "common/file_utils.h"
#include "common/report.h"
#include "fuzz/fuzz_support.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSeparator = "\n#VXK-PART#\n";
constexpr std::string_view kSystemDirMark = "@SYSDIR@";

struct Setup {
    fuzzsupport::SilentPresenter presenter;
    vx::ScopedPresenter scope{presenter};
    fuzzsupport::ScratchFolder scratch{"vxk-system-fuzz"};
    fs::path root = scratch.path;
    fs::path data;
    fs::path apl;

    Setup() {
        data = root / "data";
        apl = root / "apl";
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        fs::create_directories(apl);
        vx::SetAplDir(apl.string());
        VXK_ModuleStart();
        VXK_deinit();
        if (!VXK_Init(root.string())) std::abort();
    }
};

Setup& Environment() {
    static Setup setup;
    return setup;
}

void Write(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

std::vector<std::string_view> Split(std::string_view input) {
    std::vector<std::string_view> parts;
    while (parts.size() < 2) {
        const std::size_t cut = input.find(kSeparator);
        if (cut == std::string_view::npos) break;
        parts.push_back(input.substr(0, cut));
        input.remove_prefix(cut + kSeparator.size());
    }
    parts.push_back(input);
    parts.resize(3);
    return parts;
}

std::string Replace(std::string_view text, std::string_view mark, const std::string& by) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(mark, at);
        out.append(text.substr(at, next - at));
        if (next == std::string_view::npos) return out;
        out += by;
        at = next + mark.size();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& env = Environment();
    if (size < 1) return 0;
    const std::int32_t update = data[0] % 4;
    const std::vector<std::string_view> parts =
        Split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    std::error_code ec;
    fs::remove_all(env.data, ec);
    fs::remove(env.apl / "Zanto.VXK", ec);
    const fs::path hiveFile = platform::HiveFile(platform::RootKey::LocalMachine);
    const fs::path systemDir = env.data / "ZANTO Software" / "Windows" / "SYSTEM";
    if (!parts[0].empty()) Write(hiveFile, Replace(parts[0], kSystemDirMark, systemDir.string()));
    {
        platform::Registry reg(platform::RootKey::LocalMachine);
        if (reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion", false) && reg.ReadString("SystemRoot"))
            return 0;
    }
    if (VX_GetSystemDir() != systemDir.string()) std::abort();
    if (!parts[1].empty()) Write(env.apl / "Zanto.VXK", parts[1]);
    if (!parts[2].empty()) Write(systemDir / "Zanto.VXK", parts[2]);

    const std::string own = (env.apl / "Zanto.VXK").string();
    const std::int32_t ownVersion = VXK_GetFileDataVersion(own);
    const std::int32_t registered = VXK_GetRegisteredDataVersion(own);
    const std::int32_t result = VXK_OpenZantoVXK(update);
    if (result != 0 && result != -1) std::abort();
    if (result == 0) {
        // The newer copy is open (the installed one is a copy of the own).
        const std::int32_t slot = VXK_GetSystemArchiveNumber();
        if (update != 2 && VXK_GetArchiveDataVersion(slot) != std::max(ownVersion, registered)) std::abort();
        if (!VXK_CloseArchive(slot)) std::abort();
    }
    if (VXK_deinit() != 0 || !VXK_Init(env.root.string())) std::abort();
    return 0;
}
