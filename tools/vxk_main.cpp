// vxk: makes, reads and checks VXK archives with the game's own archive
// module. Every report of the module goes to standard error, one line each;
// the exit status is 0 on success, 1 after a failure, 2 for a wrong command
// line.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/vxkomp.h"
#include "common/report.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "tools/vxk_pack.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "usage: vxk pack [--application N] [--user-param N] [--data-version N] [--stored] DIR ARCHIVE\n"
    "       vxk list [--mode 0|1] ARCHIVE\n"
    "       vxk cat [--mode 0|1] [--base DIR] ARCHIVE... NAME\n"
    "       vxk verify [--mode 0|1] ARCHIVE...\n"
    "       vxk extract [--mode 0|1] ARCHIVE DIR\n"
    "       vxk crc FILE...\n";

// Each report as the one line of text the module built.
class LinePresenter final : public vx::ReportPresenter {
public:
    void Beep() override {}
    bool ShowDialog(vx::DialogType type, const std::string&, const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        return type != vx::DialogType::Confirmation;
    }
};

void Complain(const std::string& text) { std::fprintf(stderr, "vxk: %s\n", text.c_str()); }

struct UsageError {
    std::string text;
};

// The command line after the command's name: options and positional
// arguments ("--" ends the options).
class Arguments {
public:
    Arguments(int argc, char** argv) : args_(argv + 2, argv + argc) {}

    // Takes the options of the command wherever they stand; value options
    // are given with their names. After "--" everything is positional.
    void Parse(const std::set<std::string>& flags, const std::set<std::string>& valued) {
        bool options = true;
        for (std::size_t i = 0; i < args_.size(); ++i) {
            const std::string& a = args_[i];
            if (options && a == "--") {
                options = false;
            } else if (!options || a.size() < 2 || a.compare(0, 2, "--") != 0) {
                positional_.push_back(a);
            } else if (flags.count(a)) {
                flags_.insert(a);
            } else if (valued.count(a)) {
                if (i + 1 >= args_.size()) throw UsageError{a + " needs a value"};
                values_[a] = args_[++i];
            } else {
                throw UsageError{"unknown option " + a};
            }
        }
    }

    bool Flag(const std::string& name) const { return flags_.count(name) > 0; }
    const std::string* Value(const std::string& name) const {
        auto it = values_.find(name);
        return it == values_.end() ? nullptr : &it->second;
    }
    std::int64_t Number(const std::string& name, std::int64_t low, std::int64_t high,
                        std::int64_t fallback) const {
        const std::string* text = Value(name);
        if (!text) return fallback;
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(text->c_str(), &end, 10);
        if (text->empty() || *end != '\0' || errno != 0 || v < low || v > high)
            throw UsageError{name + " takes a number from " + std::to_string(low) + " to " +
                             std::to_string(high)};
        return v;
    }
    std::int32_t Mode() const { return static_cast<std::int32_t>(Number("--mode", 0, 1, 0)); }
    const std::vector<std::string>& Positional() const { return positional_; }

private:
    std::vector<std::string> args_;
    std::set<std::string> flags_;
    std::map<std::string, std::string> values_;
    std::vector<std::string> positional_;
};

// The module between start and end, as the program entry runs it.
class Module {
public:
    Module() { VXK_ModuleStart(); }
    ~Module() { VXK_ModuleEnd(); }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
};

std::string Hex(std::int32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, static_cast<std::uint32_t>(value));
    return text;
}

bool WriteAll(std::FILE* out, const vxk::MemoryStream& stream) {
    const auto bytes = stream.Bytes();
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

int Pack(const Arguments& args) {
    const auto& pos = args.Positional();
    if (pos.size() != 2) throw UsageError{"pack takes DIR and ARCHIVE"};
    vxktool::PackOptions options;
    options.application = static_cast<std::int32_t>(args.Number("--application", INT32_MIN, INT32_MAX, 0));
    options.userParam = static_cast<std::uint16_t>(args.Number("--user-param", 0, 65535, 0));
    options.dataVersion = static_cast<std::int32_t>(args.Number("--data-version", INT32_MIN, INT32_MAX, 0));
    options.stored = args.Flag("--stored");

    std::string error;
    auto members = vxktool::CollectFolder(pos[0], error);
    std::optional<std::string> image;
    if (members) image = vxktool::PackArchive(*members, options, error);
    if (!image) {
        Complain(error);
        return kFailed;
    }
    platform::AtomicFile file(pos[1]);
    if (!file.Open() || !file.Write(*image) || !file.Commit()) {
        Complain("cannot write \"" + pos[1] + "\"");
        return kFailed;
    }
    return kOk;
}

int List(const Arguments& args) {
    const auto& pos = args.Positional();
    if (pos.size() != 1) throw UsageError{"list takes one ARCHIVE"};
    Module module;
    std::int32_t slot = -1;
    if (!VXK_OpenArchive(slot, pos[0], args.Mode())) return kFailed;
    const std::int32_t count = VXK_GetArchiveFilesCount(slot);
    std::printf("format=%d application=%d files=%d data-version=%d user-param=%d\n",
                VXK_GetArchiveFormatVersion(slot), VXK_GetArchiveApplication(slot), count,
                VXK_GetArchiveDataVersion(slot), VXK_GetArchiveUserParam(slot));
    for (std::int32_t i = 0; i < count; ++i) {
        vxk_File f;
        if (!VXK_GetArchiveEntry(slot, i, f)) return kFailed;
        std::printf("%d %d %d %d %s ", f.FileNumber, f.Method, f.OrigSize, f.ComprSize, Hex(f.Crc).c_str());
        std::fwrite(f.Name.data(), 1, f.Name.size(), stdout);
        std::fputc('\n', stdout);
    }
    return kOk;
}

int Cat(const Arguments& args) {
    const auto& pos = args.Positional();
    if (pos.size() < 2) throw UsageError{"cat takes ARCHIVE... and NAME"};
    const std::int32_t mode = args.Mode();
    Module module;
    if (const std::string* base = args.Value("--base")) {
        VXK_deinit();
        if (!VXK_Init(*base)) return kFailed;
    }
    for (std::size_t i = 0; i + 1 < pos.size(); ++i) {
        std::int32_t slot = -1;
        if (!VXK_OpenArchive(slot, pos[i], mode)) return kFailed;
    }
    vxk::MemoryStream* stream = nullptr;
    if (VXK_GetFileStream(pos.back(), stream) == -1) return kFailed;
    if (!WriteAll(stdout, *stream) || std::fflush(stdout) != 0) {
        Complain("cannot write to standard output");
        return kFailed;
    }
    return kOk;
}

int Verify(const Arguments& args) {
    const auto& pos = args.Positional();
    if (pos.empty()) throw UsageError{"verify takes ARCHIVE..."};
    const std::int32_t mode = args.Mode();
    Module module;
    int status = kOk;
    for (const std::string& archive : pos) {
        std::int32_t slot = -1;
        if (!VXK_OpenArchive(slot, archive, mode)) {
            std::printf("%s: cannot be opened\n", archive.c_str());
            status = kFailed;
            continue;
        }
        const std::int32_t count = VXK_GetArchiveFilesCount(slot);
        std::int32_t failed = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            vxk::MemoryStream* stream = nullptr;
            if (VXK_GetEntryStream(slot, i, stream) == 1) continue;
            vxk_File f;
            VXK_GetArchiveEntry(slot, i, f);
            std::printf("%s: member %d \"%s\" failed\n", archive.c_str(), i + 1, f.Name.c_str());
            ++failed;
        }
        if (failed == 0)
            std::printf("%s: %d members ok\n", archive.c_str(), count);
        else
            std::printf("%s: %d of %d members failed\n", archive.c_str(), failed, count);
        if (failed > 0) status = kFailed;
        VXK_CloseArchive(slot);
    }
    return status;
}

// The path below root that a member name stands for, or the reason to refuse it.
std::optional<fs::path> SafePath(const fs::path& root, const std::string& name, std::string& reason) {
    if (name.empty()) {
        reason = "the name is empty";
        return std::nullopt;
    }
    if (name.find('\0') != std::string::npos) {
        reason = "the name holds a zero byte";
        return std::nullopt;
    }
    if (name.front() == '\\' || name.front() == '/') {
        reason = "the name is an absolute path";
        return std::nullopt;
    }
    if (name.size() >= 2 && name[1] == ':') {
        reason = "the name starts with a drive";
        return std::nullopt;
    }
    if (name.back() == '\\' || name.back() == '/') {
        reason = "the name is a folder";
        return std::nullopt;
    }
    fs::path out = root;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            reason = "the name leads out of the folder";
            return std::nullopt;
        }
        out /= part;
    }
    return out;
}

int Extract(const Arguments& args) {
    const auto& pos = args.Positional();
    if (pos.size() != 2) throw UsageError{"extract takes ARCHIVE and DIR"};
    const std::int32_t mode = args.Mode();
    Module module;
    std::int32_t slot = -1;
    if (!VXK_OpenArchive(slot, pos[0], mode)) return kFailed;
    const fs::path root = pos[1];
    int status = kOk;
    std::set<std::string> written;
    const std::int32_t count = VXK_GetArchiveFilesCount(slot);
    for (std::int32_t i = 0; i < count; ++i) {
        vxk_File f;
        if (!VXK_GetArchiveEntry(slot, i, f)) return kFailed;
        const std::string member = "member " + std::to_string(i + 1) + " \"" + f.Name + "\"";
        std::string reason;
        auto path = SafePath(root, f.Name, reason);
        if (!path) {
            Complain("refusing " + member + ": " + reason);
            status = kFailed;
            continue;
        }
        if (!written.insert(platform::AsciiUpper(path->string())).second) {
            Complain("skipping " + member + ": an earlier member has its name");
            continue;
        }
        vxk::MemoryStream* stream = nullptr;
        if (VXK_GetEntryStream(slot, i, stream) != 1) {
            status = kFailed;
            continue;
        }
        std::error_code ec;
        fs::create_directories(path->parent_path(), ec);
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        const auto bytes = stream->Bytes();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (ec || !out) {
            Complain("cannot write \"" + path->string() + "\"");
            status = kFailed;
        }
    }
    return status;
}

// The member checksum of a file, read in pieces of 64 KB; nullopt when the
// file cannot be read.
std::optional<std::int32_t> FileChecksum(const std::string& name) {
    std::error_code ec;
    if (!fs::is_regular_file(name, ec) || ec) return std::nullopt;
    int fd = -1;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    static std::uint8_t piece[64 * 1024];
    std::uint32_t state = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        state = vxk::Crc32Update(state, {piece, static_cast<std::size_t>(n)});
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return static_cast<std::int32_t>(state);
}

int Crc(const Arguments& args) {
    const auto& pos = args.Positional();
    if (pos.empty()) throw UsageError{"crc takes FILE..."};
    int status = kOk;
    for (const std::string& name : pos) {
        const std::optional<std::int32_t> crc = FileChecksum(name);
        if (!crc) {
            Complain("cannot read \"" + name + "\"");
            status = kFailed;
            continue;
        }
        std::printf("%s  %s\n", Hex(*crc).c_str(), name.c_str());
    }
    return status;
}

struct Command {
    std::function<int(const Arguments&)> run;
    std::set<std::string> flags;
    std::set<std::string> valued;
};

}  // namespace

int main(int argc, char** argv) {
    LinePresenter presenter;
    vx::ScopedPresenter scope(presenter);
    const std::map<std::string, Command> commands = {
        {"pack", {Pack, {"--stored"}, {"--application", "--user-param", "--data-version"}}},
        {"list", {List, {}, {"--mode"}}},
        {"cat", {Cat, {}, {"--mode", "--base"}}},
        {"verify", {Verify, {}, {"--mode"}}},
        {"extract", {Extract, {}, {"--mode"}}},
        {"crc", {Crc, {}, {}}},
    };
    try {
        if (argc < 2) throw UsageError{"no command"};
        auto it = commands.find(argv[1]);
        if (it == commands.end()) throw UsageError{std::string("unknown command ") + argv[1]};
        Arguments args(argc, argv);
        args.Parse(it->second.flags, it->second.valued);
        const int status = it->second.run(args);
        if (std::fflush(stdout) != 0) return kFailed;
        return status;
    } catch (const UsageError& e) {
        Complain(e.text);
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
}
