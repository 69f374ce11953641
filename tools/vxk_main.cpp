// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// vxk: makes, reads and checks VXK archives with the game's own archive
// module. Every report of the module goes to standard error, one line each;
// the exit status is 0 on success, 1 after a failure, 2 for a wrong command
// line.

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

// main finds the command by its first word in a table, lets Arguments parse the rest against that
// command's option names and then runs it. A wrong command line travels to main as a UsageError,
// the only source of status 2; the commands themselves return 0 or 1. Those that read archives
// hold a Module for their whole run, so it ends on each way out, and address an open archive by
// its slot. Messages on standard error first end a progress line still open, through the pointer
// Progress shares.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kPackUsage[] = "pack [--application N] [--user-param N] [--data-version N] [--stored] DIR ARCHIVE";
const char kListUsage[] = "list [--mode 0|1] ARCHIVE";
const char kCatUsage[] = "cat [--mode 0|1] [--base DIR] ARCHIVE... NAME";
const char kVerifyUsage[] = "verify [--mode 0|1] ARCHIVE...";
const char kExtractUsage[] = "extract [--mode 0|1] ARCHIVE DIR";
const char kCrcUsage[] = "crc FILE...";

const char kHelpText[] =
    "Makes, reads and checks the VXK data archives of the game Kvarelo.\n"
    "\n"
    "Commands:\n"
    "  pack     packs every file below DIR into ARCHIVE\n"
    "  list     prints the header and one line for each member\n"
    "  cat      writes the member NAME to standard output\n"
    "  verify   checks the length and checksum of every member\n"
    "  extract  writes every member below DIR\n"
    "  crc      prints the archive checksum of each file\n"
    "\n"
    "Options:\n"
    "  --mode 0|1     read an archive into memory (0, the default) or from its file (1)\n"
    "  -h, --help     show this help, or after a command that command's, and exit\n"
    "      --version  show the version and exit\n"
    "Exit status: 0 on success, 1 after a failure, 2 for a wrong command line.\n";

const char kUsageText[] =
    "usage: vxk pack [--application N] [--user-param N] [--data-version N] [--stored] DIR ARCHIVE\n"
    "       vxk list [--mode 0|1] ARCHIVE\n"
    "       vxk cat [--mode 0|1] [--base DIR] ARCHIVE... NAME\n"
    "       vxk verify [--mode 0|1] ARCHIVE...\n"
    "       vxk extract [--mode 0|1] ARCHIVE DIR\n"
    "       vxk crc FILE...\n"
    "       vxk --help | --version\n";

// A progress line on standard error, redrawn in place: only on a terminal,
// and only for more than a hundred members or work that takes over a second.
class Progress {
public:
    using Clock = std::chrono::steady_clock;

    Progress(const char* verb, std::size_t total)
        : verb_(verb), total_(total), start_(Clock::now()), terminal_(isatty(STDERR_FILENO) == 1) {}
    // A command may return before Finish. The line is still ended then, and the shared pointer is
    // cleared so that a later message does not reach a dead object.
    ~Progress() {
        Break();
        if (active_ == this) active_ = nullptr;
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Show(std::size_t done) {
        if (!terminal_) return;
        const auto now = Clock::now();
        // The first drawing waits for one second of work unless there are more than 100 members:
        // 101 show at once, 40 only when they are slow.
        if (!shown_ && total_ <= 100 && now - start_ < std::chrono::seconds(1)) return;
        // After that at most ten drawings a second, except the last, which must not be skipped.
        if (shown_ && done < total_ && now - drawn_ < std::chrono::milliseconds(100)) return;
        // The carriage return goes back to the start of the line. As done grows the text never
        // gets shorter, so nothing of the old one remains.
        std::fprintf(stderr, "\rvxk: %s %zu of %zu members", verb_, done, total_);
        std::fflush(stderr);
        shown_ = open_ = true;
        drawn_ = now;
        active_ = this;
    }
    // Ends the line once the work is done, when it was shown.
    void Finish() {
        // A caller may have shown only the count before its last member, so the full total is
        // drawn here.
        if (shown_) Show(total_);
        Break();
    }
    // Ends the line before another message.
    static void BreakActive() {
        if (active_) active_->Break();
    }

private:
    // shown_ stays set, so after a message in between the next Show goes on at once, on a new
    // line.
    void Break() {
        if (open_) std::fputc('\n', stderr);
        open_ = false;
    }

    const char* verb_;
    std::size_t total_;
    Clock::time_point start_;
    Clock::time_point drawn_;
    bool terminal_;
    bool shown_ = false;
    bool open_ = false;
    // The line most recently drawn, so that code without access to the object can end it.
    static inline Progress* active_ = nullptr;
};

// Each report as the one line of text the module built.
class LinePresenter final : public vx::ReportPresenter {
public:
    void Beep() override {}
    bool ShowDialog(vx::DialogType type, const std::string&, const std::string& text) override {
        Progress::BreakActive();
        std::fprintf(stderr, "%s\n", text.c_str());
        // Nobody is there to answer, so a confirmation counts as declined; other dialogs return
        // true.
        return type != vx::DialogType::Confirmation;
    }
};

void Complain(const std::string& text) {
    Progress::BreakActive();
    std::fprintf(stderr, "vxk: %s\n", text.c_str());
}

// Thrown by the parser and the commands; main prints the text with the usage and returns 2.
struct UsageError {
    std::string text;
};

// Kept apart from UsageError because asking for help is a success: main answers it on standard
// output.
struct HelpWanted {};

// The command line after the command's name: options and positional
// arguments, parsed with getopt_long ("--" ends the options).
class Arguments {
public:
    // Skips the program's name, so that the command's name stands first, where getopt_long expects
    // the program and does not look for options.
    Arguments(int argc, char** argv) : argc_(argc - 1), argv_(argv + 1) {}

    // Takes the options of the command wherever they stand; value options
    // are given as "--name value" or "--name=value".
    void Parse(const std::set<std::string>& flags, const std::set<std::string>& valued) {
        std::vector<option> table;
        std::vector<std::string> names;
        for (const auto* set : {&flags, &valued})
            for (const std::string& name : *set) names.push_back(name);
        // The table points into the strings of names, so names must be complete first: another
        // push_back could move them. Both keep the same order, which lets the index from
        // getopt_long serve for names too. The two leading dashes are cut off, as getopt_long
        // wants bare names.
        for (const std::string& name : names)
            table.push_back({name.c_str() + 2, valued.count(name) ? required_argument : no_argument, nullptr, 0});
        // Added after the named options so that their indexes stay the same.
        table.push_back({"help", no_argument, nullptr, 'h'});
        table.push_back({nullptr, 0, nullptr, 0});
        // Turns off the messages getopt_long prints itself; the errors below go out as UsageError.
        opterr = 0;
        optind = 1;
        int index = -1;
        // The leading colon makes a missing value come back as ':' instead of '?', so the two get
        // different messages.
        for (int c; (c = getopt_long(argc_, argv_, ":h", table.data(), &index)) != -1; index = -1) {
            const std::string given = argv_[optind - 1];
            if (c == 'h') throw HelpWanted{};
            // optopt holds the letter of an unknown short option and is 0 for an unknown long one,
            // whose text is then cut at the equals sign. A value for an option that takes none
            // also lands here: "--stored=1" is reported as unknown option --stored.
            if (c == '?')
                throw UsageError{"unknown option " + (optopt ? std::string("-") + static_cast<char>(optopt)
                                                             : given.substr(0, given.find('=')))};
            if (c == ':') throw UsageError{given.substr(0, given.find('=')) + " needs a value"};
            // getopt_long accepts an unambiguous beginning of a name. Going through the index
            // stores the full one, so "--app 3" is found later as --application.
            const std::string& name = names[static_cast<std::size_t>(index)];
            if (valued.count(name))
                values_[name] = optarg;
            else
                flags_.insert(name);
        }
        // getopt_long has moved the positional arguments behind the options by now, so everything
        // from optind on is one.
        positional_.assign(argv_ + optind, argv_ + argc_);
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
        // The end pointer catches trailing characters as in "12x", and errno a number too large
        // for long long, which strtoll would otherwise quietly clamp. A value of 2 for --mode
        // fails on the range.
        if (text->empty() || *end != '\0' || errno != 0 || v < low || v > high)
            throw UsageError{name + " takes a number from " + std::to_string(low) + " to " +
                             std::to_string(high)};
        return v;
    }
    std::int32_t Mode() const { return static_cast<std::int32_t>(Number("--mode", 0, 1, 0)); }
    const std::vector<std::string>& Positional() const { return positional_; }

private:
    int argc_;
    char** argv_;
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

// The cast prints negative sums by their bits: -1 gives ffffffff. Eight digits and the closing
// zero fill the buffer.
std::string Hex(std::int32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, static_cast<std::uint32_t>(value));
    return text;
}

// True means that the bytes were handed to the stream's buffer; a full disk may show only when the
// caller flushes.
bool WriteAll(std::FILE* out, const vxk::MemoryStream& stream) {
    const auto bytes = stream.Bytes();
    if (bytes.empty()) return true;  // an empty stream has no data pointer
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
    // When the folder cannot be collected, image stays empty and error already has the reason, so
    // both failures share the exit below.
    if (members) {
        Progress progress("packing", members->size());
        // The callback refers to progress, which ends with this block, so options must not be used
        // for packing after it.
        options.onMember = [&progress](std::size_t done) { progress.Show(done); };
        image = vxktool::PackArchive(*members, options, error);
        progress.Finish();
    }
    if (!image) {
        Complain(error);
        return kFailed;
    }
    // The target is opened only once the whole image exists, so a failure in collecting or packing
    // leaves an existing ARCHIVE untouched.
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
        // The name comes last and is written by its length, so spaces or a zero byte in it do not
        // disturb the columns before it.
        std::fwrite(f.Name.data(), 1, f.Name.size(), stdout);
        std::fputc('\n', stdout);
    }
    return kOk;
}

int Cat(const Arguments& args) {
    const auto& pos = args.Positional();
    if (pos.size() < 2) throw UsageError{"cat takes ARCHIVE... and NAME"};
    // Read before the module starts, so that a bad value fails without starting it.
    const std::int32_t mode = args.Mode();
    Module module;
    if (const std::string* base = args.Value("--base")) {
        // The Module above has already started the module, so it is taken down and set up again
        // with the folder given, before any archive is opened.
        VXK_deinit();
        if (!VXK_Init(*base)) return kFailed;
    }
    // The last argument is the member's name and is left out here. The slots are not kept, because
    // the lookup below goes by name alone.
    for (std::size_t i = 0; i + 1 < pos.size(); ++i) {
        std::int32_t slot = -1;
        if (!VXK_OpenArchive(slot, pos[i], mode)) return kFailed;
    }
    vxk::MemoryStream* stream = nullptr;
    if (VXK_GetFileStream(pos.back(), stream) == -1) return kFailed;
    // The flush brings a write error to light while it can still be reported.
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
        // An archive that cannot be opened does not end the run; the others are still checked and
        // the status remembers the failure.
        if (!VXK_OpenArchive(slot, archive, mode)) {
            std::printf("%s: cannot be opened\n", archive.c_str());
            status = kFailed;
            continue;
        }
        const std::int32_t count = VXK_GetArchiveFilesCount(slot);
        std::int32_t failed = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            vxk::MemoryStream* stream = nullptr;
            // 1 is the result for a member read in full; for anything else the entry is fetched
            // just to name it.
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
        // Closed in each round so that a long list of archives does not keep them all open
        // together.
        VXK_CloseArchive(slot);
    }
    return status;
}

// The path below root that a member name stands for, or the reason to refuse it.
std::optional<fs::path> SafePath(const fs::path& root, const std::string& name, std::string& reason) {
    // This has to be the first test, since front and back below need at least one character.
    if (name.empty()) {
        reason = "the name is empty";
        return std::nullopt;
    }
    // The system ends a path at a zero byte, so the file opened would not be the one whose name
    // was checked.
    if (name.find('\0') != std::string::npos) {
        reason = "the name holds a zero byte";
        return std::nullopt;
    }
    // Empty parts are skipped below, so without this test "/a/b" would quietly land under root
    // instead of being refused.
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
    // After the last part start is one past the size, which ends the loop.
    while (start <= name.size()) {
        // Either slash divides parts on any system, so "maps\.\a.txt" becomes maps, then a.txt
        // below root.
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        // Refused wherever it stands, even in "a/../b", which would stay inside the folder.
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
    // A negative count would turn into a huge number as size_t.
    Progress progress("extracting", static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i) {
        progress.Show(static_cast<std::size_t>(i));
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
        // Paths are compared in upper case, so "A.TXT" after "a.txt" is skipped and does not
        // overwrite it. A skip leaves the status alone. The name is taken before the member is
        // read, so it stays taken even if reading or writing then fails.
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
        // With the error code no exception is thrown; a failure is reported together with the
        // write below.
        fs::create_directories(path->parent_path(), ec);
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        const auto bytes = stream->Bytes();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the test after it also sees errors that come only then.
        out.close();
        if (ec || !out) {
            Complain("cannot write \"" + path->string() + "\"");
            status = kFailed;
        }
    }
    progress.Finish();
    return status;
}

// The member checksum of a file, read in pieces of 64 KB; nullopt when the
// file cannot be read.
std::optional<std::int32_t> FileChecksum(const std::string& name) {
    std::error_code ec;
    // Asked before opening, because opening a pipe could block and a folder has no bytes to sum.
    if (!fs::is_regular_file(name, ec) || ec) return std::nullopt;
    int fd = -1;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Static to keep 64 KB off the stack, which also means that two threads must not run this at
    // once.
    static std::uint8_t piece[64 * 1024];
    // Carried from piece to piece; an empty file leaves it at 0.
    std::uint32_t state = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        // Errors and the end of the file leave the loop by the same break, so the descriptor is
        // closed in both cases.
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
        // An unreadable file is reported and the rest are still summed.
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

// One row of the command table. The option names keep their leading dashes, which Parse cuts off
// and the commands use when they ask for a value.
struct Command {
    std::function<int(const Arguments&)> run;
    std::set<std::string> flags;
    std::set<std::string> valued;
    const char* usage;
};

}  // namespace

int main(int argc, char** argv) {
    LinePresenter presenter;
    // Set before any command runs, so that the module's reports reach the presenter; the presenter
    // is declared first and so outlives this scope.
    vx::ScopedPresenter scope(presenter);
    const std::map<std::string, Command> commands = {
        {"pack", {Pack, {"--stored"}, {"--application", "--user-param", "--data-version"}, kPackUsage}},
        {"list", {List, {}, {"--mode"}, kListUsage}},
        {"cat", {Cat, {}, {"--mode", "--base"}, kCatUsage}},
        {"verify", {Verify, {}, {"--mode"}, kVerifyUsage}},
        {"extract", {Extract, {}, {"--mode"}, kExtractUsage}},
        {"crc", {Crc, {}, {}, kCrcUsage}},
    };
    const std::string first = argc >= 2 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::printf("%s%s", kUsageText, kHelpText);
        // Output to a file or pipe may fail only at the flush, so the status waits for it.
        return std::fflush(stdout) == 0 ? kOk : kFailed;
    }
    if (first == "--version") {
        std::printf("vxk (Kvarelo) %s\n", KVR_VERSION);
        return std::fflush(stdout) == 0 ? kOk : kFailed;
    }
    try {
        if (argc < 2) throw UsageError{"no command"};
        // A single "-" is not taken for an option and ends up as an unknown command.
        if (first.size() > 1 && first[0] == '-') throw UsageError{"unknown option " + first};
        auto it = commands.find(first);
        if (it == commands.end()) throw UsageError{"unknown command " + first};
        Arguments args(argc, argv);
        // Only the request for help is caught here, where the command's usage line is at hand; a
        // UsageError passes on to the outer handler.
        try {
            args.Parse(it->second.flags, it->second.valued);
        } catch (const HelpWanted&) {
            std::printf("usage: vxk %s\n", it->second.usage);
            return std::fflush(stdout) == 0 ? kOk : kFailed;
        }
        const int status = it->second.run(args);
        // Lost output counts as a failure even when the command itself succeeded.
        if (std::fflush(stdout) != 0) return kFailed;
        return status;
    } catch (const UsageError& e) {
        Complain(e.text);
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
}
