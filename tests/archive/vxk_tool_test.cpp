// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The vxk tool, run as a program: packing, reading back, checking,
// unpacking, and its reports and exit statuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "archive/vxkomp.h"
#include "platform/paths.h"
#include "tests/archive/archive_writer.h"
#include "tests/archive/module_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/temp_dirs.h"

// Starts the vxk program as a child process and judges it from outside, by its exit status, its
// two output streams and the files it leaves. SpawnVxk does the launching; Vxk wraps it with
// output files and a wait, while VxkOnTerminal gives the child a pseudo-terminal as standard
// error. Test input comes from small hand-written folders, from RandomTree, or from Build, whose
// archives can be damaged or given names that a folder on disk could not supply. Expected
// checksums are literals or come from archtest::ReferenceCrc, so the tool is not measured against
// its own output.
extern char** environ;

namespace fs = std::filesystem;
using archtest::Build;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

// The status stays -1 when the tool could not start, which matches none of the statuses 0, 1 and 2
// that the tests expect.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts the tool with args and the given redirections; the child's id, or 0
// when it could not start.
pid_t SpawnVxk(const std::vector<std::string>& args, const posix_spawn_file_actions_t& actions) {
    // The program path doubles as argument zero, so the caller's args begin at argument one.
    std::vector<std::string> argv = {VXK_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // The pointers lead into the strings of argv, so argv must be complete before this loop and
    // must not change until the spawn returns. Growing it later could move the strings and leave
    // the pointers dangling.
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so zero means success. Handing
    // over environ gives the child the same environment as the test program.
    return posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0 ? pid : 0;
}

// Runs the tool with args and collects its exit status and output.
ToolRun Vxk(const std::vector<std::string>& args) {
    // One scratch folder serves all calls in the process. That works because the calls run one
    // after another and O_TRUNC empties both files before the child writes.
    static TempDir scratch;
    const std::string outPath = (scratch.path() / "out").string();
    const std::string errPath = (scratch.path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files are used rather than pipes, so the child can write any amount while this process sits
    // in waitpid. With a pipe that nobody reads, long output would fill the buffer and both sides
    // would wait forever.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ToolRun run;
    if (const pid_t pid = SpawnVxk(args, actions)) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal is reported as 128 plus the signal number, as shells do. A
        // segmentation fault, signal 11 on Linux, gives 139 and so cannot pass for an ordinary
        // failure with status 1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadFile(outPath).value_or("");
    run.err = ReadFile(errPath).value_or("");
    return run;
}

// A folder of files with random names, depths, sizes and kinds of content.
std::map<std::string, std::string> RandomTree(unsigned seed) {
    // A fixed seed repeats the same tree on each run of the test program, so a failing seed can be
    // run again.
    std::mt19937 rng(seed);
    // Gives a number from 0 to n - 1; n must be positive, since it is the divisor.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789_-.";
    std::map<std::string, std::string> files;
    // Holds the upper-case form of the paths tried so far, which is how two names that differ only
    // in case are noticed.
    std::set<std::string> folded;
    const int count = 1 + pick(25);
    while (static_cast<int>(files.size()) < count) {
        std::string path;
        // A depth of 0 to 3 gives a path of one to four parts.
        const int depth = pick(4);
        for (int d = 0; d <= depth; ++d) {
            std::string part;
            const int length = 1 + pick(10);
            // The first character is picked from the 36 letters and digits, later ones from all
            // 39, which adds "_", "-" and ".". A part therefore never starts with a dot and can
            // never be "." or "..".
            for (int i = 0; i < length; ++i) part += letters[static_cast<std::size_t>(pick(26 + 10 + (i ? 3 : 0)))];
            // About half of the parts get a capital first letter; a leading digit passes through
            // toupper unchanged.
            if (pick(2)) part[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
            path += (d ? "/" : "") + part;
        }
        // No file may also be a folder or differ from another only in case.
        bool clash = !folded.insert(platform::AsciiUpper(path)).second;
        // The added slash makes this a test for a parent folder and not for a mere common
        // beginning: "ab" clashes with "ab/c" but not with "abc". Both directions are tried
        // because either path may have been made first.
        for (const auto& [other, unused] : files)
            if (other.rfind(path + "/", 0) == 0 || path.rfind(other + "/", 0) == 0) clash = true;
        // A rejected path does not count, so the loop goes on until the chosen number of files is
        // reached.
        if (clash) continue;
        std::string content;
        // The kinds differ in how well they compress: nothing at all, random bytes that hardly
        // shrink, a run of one letter that shrinks greatly, and repetitive text lines. The last
        // three can also come out empty when the size picked is 0.
        switch (pick(4)) {
            case 0: break;  // empty
            case 1: content = archtest::RandomBytes(static_cast<std::size_t>(pick(20000)), rng()); break;
            case 2: content = std::string(static_cast<std::size_t>(pick(30000)), static_cast<char>('a' + pick(3))); break;
            default:
                for (int i = pick(400); i > 0; --i) content += "line " + std::to_string(pick(100)) + "\r\n";
        }
        files[path] = content;
    }
    return files;
}

// Both callers give a folder that does not exist yet, so afterwards it holds exactly these files
// and they can be compared one to one with what is extracted.
void WriteTree(const TempDir& dir, const std::string& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [path, content] : files) dir.Write(folder + "/" + path, content);
}

// Formats a checksum as the tool prints it: eight lower-case digits with leading zeros. The cast
// to unsigned prints a negative value by its bit pattern, so -1 becomes ffffffff, and nine
// characters leave room for the terminator.
std::string Hex(std::int32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

// Turns a path on disk into the form of a member name, so "Gfx/Logo.bmp" becomes "Gfx\Logo.bmp".
std::string MemberName(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// GoogleTest builds a new fixture object for each test, so no test sees the archives or folders of
// another.
class VxkToolTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string P(const std::string& relative) const { return (dir.path() / relative).string(); }
};

TEST_F(VxkToolTest, PackedArchiveIsReadBackByVerifyInBothModes) {
    WriteTree(dir, "data", RandomTree(1));
    ASSERT_EQ(Vxk({"pack", P("data"), P("a.vxk")}).status, 0);
    // The same archive is read in both modes, so a difference between them cannot come from the
    // packing.
    for (const char* mode : {"0", "1"}) {
        ToolRun r = Vxk({"verify", "--mode", mode, P("a.vxk")});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("members ok"), std::string::npos) << r.out;
    }
}

TEST_F(VxkToolTest, ListShowsTheHeaderAndEveryEntry) {
    dir.Write("data/Gfx/Logo.bmp", std::string(5000, 'x'));
    dir.Write("data/noise.bin", archtest::RandomBytes(300, 7));
    dir.Write("data/123.txt", "123456789");
    // The value -5 starts with a dash but still has to be taken as the value of --application.
    // 65535 is the largest --user-param accepted; the test of wrong command lines shows 65536
    // refused.
    ASSERT_EQ(Vxk({"pack", "--application", "-5", "--user-param", "65535", "--data-version", "12", P("data"),
                   P("a.vxk")})
                  .status,
              0);
    ToolRun r = Vxk({"list", P("a.vxk")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string logo(5000, 'x');
    // A member line holds its number, 1 for compressed or 0 for stored, the original size, the
    // size in the archive, the checksum and the name. The nine digits and the random bytes are
    // expected as stored although --stored was not given, with equal sizes of 9 and 300, while the
    // 5000 equal letters are compressed.
    EXPECT_EQ(r.out, "format=20000 application=-5 files=3 data-version=12 user-param=65535\n"
                     "1 0 9 9 6ef27d83 123.txt\n"
                     "2 1 5000 " + std::to_string(archtest::Deflate(logo).size()) + " " +
                         Hex(archtest::ReferenceCrc(logo)) + " Gfx\\Logo.bmp\n"
                         "3 0 300 300 " + Hex(archtest::ReferenceCrc(archtest::RandomBytes(300, 7))) +
                         " noise.bin\n");
    ASSERT_EQ(Vxk({"pack", "--stored", P("data"), P("s.vxk")}).status, 0);
    r = Vxk({"list", "--mode", "1", P("s.vxk")});
    // With --stored even the member that compresses well keeps both sizes at 5000.
    EXPECT_NE(r.out.find("2 0 5000 5000 "), std::string::npos) << r.out;
}

TEST_F(VxkToolTest, PackedArchiveFollowsTheLayoutToTheByte) {
    dir.Write("data/A", "12345");
    ASSERT_EQ(Vxk({"pack", "--stored", P("data"), P("a.vxk")}).status, 0);
    // value() throws when the archive is missing, so the test fails here instead of reading an
    // empty string.
    const std::string bytes = ReadFile(P("a.vxk")).value();
    // The total is 199 bytes. The 2 are the name "A" with its closing "*", and the 11 are the data
    // record checked at the end; that record runs from 173 up to 184, which leaves 15 bytes behind
    // it.
    ASSERT_EQ(bytes.size(), 150u + 36 + 2 + 11);
    EXPECT_EQ(bytes.substr(0, 3), "VXK");
    // Plain char may be signed, where the byte 200 would read as -56 and never equal 200.
    EXPECT_EQ(static_cast<unsigned char>(bytes[129]), 200);
    EXPECT_EQ(static_cast<unsigned char>(bytes[166]), 202);
    EXPECT_EQ(bytes.substr(171, 2), "A*");
    // The record is one mark byte, four bytes 01 00 00 00, the five bytes of data and a closing
    // mark, 11 in all. The length is passed because the zeros would otherwise end the string
    // early, and the literal is split because the digits of "12345" would be read as part of the
    // \x00 escape.
    EXPECT_EQ(bytes.substr(173, 11), std::string("\xCB\x01\x00\x00\x00" "12345" "\xCC", 11));
}

TEST_F(VxkToolTest, ManyGeneratedFoldersSurviveTheRoundTrip) {
    for (unsigned seed = 100; seed < 124; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A new folder for each seed keeps files of an earlier round out of the count below.
        TempDir work;
        const auto files = RandomTree(seed);
        WriteTree(work, "in", files);
        const std::string archive = (work.path() / "a.vxk").string();
        std::vector<std::string> pack = {"pack"};
        // Seeds divisible by three are stored and odd seeds are read in mode 1, so all four
        // pairings occur: 100 is compressed in mode 0, 101 compressed in mode 1, 102 stored in
        // mode 0 and 105 stored in mode 1.
        if (seed % 3 == 0) pack.push_back("--stored");
        pack.insert(pack.end(), {(work.path() / "in").string(), archive});
        ASSERT_EQ(Vxk(pack).status, 0);
        const std::string mode = seed % 2 ? "1" : "0";
        ToolRun r = Vxk({"extract", "--mode", mode, archive, (work.path() / "out").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        // The walk proves that each extracted file was expected, and the final count proves that
        // none of the expected ones is missing.
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(work.path() / "out")) {
            if (!entry.is_regular_file()) continue;
            const std::string rel = fs::relative(entry.path(), work.path() / "out").string();
            // This has to be an ASSERT, since files.at below would throw for an unknown name.
            ASSERT_TRUE(files.count(rel)) << rel;
            // Comparing inside EXPECT_TRUE keeps a failure from printing up to 30000 bytes of
            // content, some of it binary.
            EXPECT_TRUE(ReadFile(entry.path()).value() == files.at(rel)) << rel;
            ++count;
        }
        EXPECT_EQ(count, files.size());
        // One member read back by name, in another letter case.
        const auto& [path, content] = *files.begin();
        // The name is upper-cased and given backslashes, so the lookup has to ignore case and
        // accept the archive's own separator.
        r = Vxk({"cat", "--mode", mode, archive, platform::AsciiUpper(MemberName(path))});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == content);
    }
}

TEST_F(VxkToolTest, CatSearchesTheArchivesInTheOrderGiven) {
    dir.Write("one/A.TXT", "from one");
    dir.Write("two/a.txt", "from two");
    dir.Write("two/only.txt", "only two");
    dir.Write("loose/Sub/Loose.txt", "loose file");
    ASSERT_EQ(Vxk({"pack", P("one"), P("one.vxk")}).status, 0);
    ASSERT_EQ(Vxk({"pack", P("two"), P("two.vxk")}).status, 0);
    // "A.TXT" and "a.txt" are the same name to the lookup, so the archive given first decides
    // which content appears. The next line swaps the archives and the result swaps too; the third
    // asks for a name that only the second archive holds.
    EXPECT_EQ(Vxk({"cat", P("one.vxk"), P("two.vxk"), "a.txt"}).out, "from one");
    EXPECT_EQ(Vxk({"cat", "--mode", "1", P("two.vxk"), P("one.vxk"), "A.txt"}).out, "from two");
    EXPECT_EQ(Vxk({"cat", P("one.vxk"), P("two.vxk"), "ONLY.TXT"}).out, "only two");
    // The member is in no archive, so it has to be found as a loose file below the --base folder,
    // despite the backslash and the different case.
    ToolRun r = Vxk({"cat", "--base", P("loose"), P("one.vxk"), "sub\\LOOSE.TXT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "loose file");
    // A failed lookup leaves standard output empty, so a caller that redirects it gets no partial
    // data. The report shows the name in upper case.
    r = Vxk({"cat", P("one.vxk"), "nope\\x.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "VXK_GetFileLocation: Nemohu najít soubor: \"NOPE\\X.BMP\"\n");
    // The archive does hold this name, so the failure comes from the unreachable base folder
    // alone.
    r = Vxk({"cat", "--base", P("nowhere"), P("one.vxk"), "a.txt"});
    EXPECT_EQ(r.status, 1);
    // The module stays uninitialised, which its end reports as well.
    EXPECT_EQ(r.err, "VXK_Init: Adresář \"" + P("nowhere") +
                         "\" není přístupný\nvxk_Deinit: Inicializace ještě nebyla provedena\n");
}

// An empty member has no data to hand to the output (run under the
// sanitizers, a null pointer given to fwrite is caught here).
TEST_F(VxkToolTest, CatOfAnEmptyMemberWritesNothing) {
    dir.Write("in/empty.txt", "");
    // Both ways of packing are tried in both modes, four readings in all. The second pass packs
    // over the archive of the first.
    for (const bool stored : {false, true}) {
        std::vector<std::string> pack = {"pack", P("in"), P("e.vxk")};
        // Puts the option right behind the command word: pack --stored IN ARCHIVE.
        if (stored) pack.insert(pack.begin() + 1, "--stored");
        ASSERT_EQ(Vxk(pack).status, 0);
        for (const char* mode : {"0", "1"}) {
            SCOPED_TRACE(std::string(stored ? "stored" : "deflated") + ", mode " + mode);
            const ToolRun r = Vxk({"cat", "--mode", mode, P("e.vxk"), "EMPTY.TXT"});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST_F(VxkToolTest, ModuleReportsAreItsOnlyLinesOnStandardError) {
    archtest::Archive a = Build({{"M", "member", 1}});
    // Flipping one bit of the recorded checksum leaves the compressed data intact, so
    // decompression runs to its end and only the comparison of checksums can fail.
    a.entries[0].Crc ^= 1;
    const std::string crcBad = a.WriteTo(dir.path() / "crc.vxk");
    archtest::Archive b = Build({{"M", "member", 0}});
    // Clears the closing mark of the data record, while its content stays as it was built.
    b.records[0].mark204 = 0;
    const std::string markBad = b.WriteTo(dir.path() / "mark.vxk");
    archtest::Archive c = Build({{"M", "member", 0}});
    // Shortens the end of the archive, so the file's length no longer agrees with the sizes in its
    // table and opening it already fails.
    c.trailer.resize(14);
    const std::string shortBad = c.WriteTo(dir.path() / "short.vxk");

    ToolRun r = Vxk({"verify", crcBad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "VXK_GetFileStream: Při dekompresi dat došlo k chybě (archív je pravděpodobně poškozen) (CRC Error)\n");
    // The tool's own lines about the member and the total go to standard output, which leaves
    // standard error to the module's report.
    EXPECT_EQ(r.out, crcBad + ": member 1 \"M\" failed\n" + crcBad + ": 1 of 1 members failed\n");

    r = Vxk({"cat", "--mode", "1", markBad, "m"});
    EXPECT_EQ(r.status, 1);
    // The report names the mode, so this text fits only the reading with --mode 1 above.
    EXPECT_EQ(r.err, vx::InternalErrorText(77, "VXK_GetFileStream: Chybná data archívu (OpenMode=1,(2))") + "\n");

    r = Vxk({"list", shortBad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "VXK_OpenArchive: Soubor \"" + shortBad +
                         "\" má chybnou strukturu dat nebo je poškozen (Neočekávaná délka datové oblasti "
                         "archívu) (FileTable: Sum(ComprSize))\n");
    r = Vxk({"verify", P("missing.vxk"), crcBad});
    EXPECT_EQ(r.status, 1);
    // Only the first line is compared, so the test does not depend on what the second, damaged
    // archive adds after it.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "VXK_OpenArchive: Soubor \"" + P("missing.vxk") + "\" neexistuje");
}

TEST_F(VxkToolTest, ExtractRefusesNamesOutsideItsFolder) {
    // The names cover a step to the parent, absolute paths with either slash, drive letters with
    // and without a root, a climb that begins inside a folder, an empty name and a name that ends
    // in a separator.
    const std::vector<std::string> unsafe = {"..\\evil.txt", "\\abs.txt", "/abs2.txt", "C:\\win.txt",
                                             "c:drive.txt", "a\\..\\..\\up.txt", "", "dir\\"};
    // Three acceptable members come first. The second equals the first except for case, so the
    // first one's content must survive, and the "." part of the third must vanish from the path.
    std::vector<archtest::Member> members = {{"Ok\\good.txt", "good", 1}, {"ok\\GOOD.TXT", "shadowed", 0},
                                             {"a/./b.txt", "slash", 0}};
    for (const std::string& name : unsafe) members.push_back({name, "bad", 0});
    const std::string archive = Build(members).WriteTo(dir.path() / "x.vxk");
    // The target lies two levels below the temp folder. A member such as "..\evil.txt" that got
    // through would land in "out", where the walk below finds it.
    ToolRun r = Vxk({"extract", archive, P("out/inner")});
    EXPECT_EQ(r.status, 1);
    std::set<std::string> found;
    // The walk covers the whole temp folder and not just the target; the filter on ".txt" leaves
    // out the archive itself.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            found.insert(fs::relative(entry.path(), dir.path()).string());
    EXPECT_EQ(found, (std::set<std::string>{"out/inner/Ok/good.txt", "out/inner/a/b.txt"}));
    EXPECT_EQ(ReadFile(P("out/inner/Ok/good.txt")).value(), "good");
    // Members are numbered from 1 and three good ones come first, so unsafe[0] is member 4 and the
    // last is member 11. The space after the number keeps 4 from matching 40.
    for (std::size_t i = 0; i < unsafe.size(); ++i)
        EXPECT_NE(r.err.find("refusing member " + std::to_string(i + 4) + " "), std::string::npos) << r.err;
}

TEST_F(VxkToolTest, CrcPrintsTheMemberChecksumOfEachFile) {
    dir.Write("check.txt", "123456789");
    dir.Write("empty", "");
    ToolRun r = Vxk({"crc", P("check.txt"), P("empty")});
    EXPECT_EQ(r.status, 0);
    // The value for "123456789" is the one that the list test expects for the same content in an
    // archive. An empty file sums to zero.
    EXPECT_EQ(r.out, "6ef27d83  " + P("check.txt") + "\n00000000  " + P("empty") + "\n");
    r = Vxk({"crc", P("missing")});
    EXPECT_EQ(r.status, 1);
}

TEST_F(VxkToolTest, CrcSumsAFileOfManyReadsAsOneStream) {
    // Several reads of 64 KB and a short last one.
    const std::string bytes = archtest::RandomBytes(3 * 65536 + 17, 51);
    // The file has 196625 bytes. If the sum were restarted at each read, the result would cover
    // just the last piece instead of the whole.
    dir.Write("big.bin", bytes);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<std::uint32_t>(archtest::ReferenceCrc(bytes)));
    ToolRun r = Vxk({"crc", P("big.bin")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(hex) + "  " + P("big.bin") + "\n");
}

TEST_F(VxkToolTest, PackRefusesWhatNoArchiveCanHold) {
    // An empty folder gives no members, and pack refuses to make an archive of none.
    fs::create_directories(dir.path() / "empty");
    EXPECT_EQ(Vxk({"pack", P("empty"), P("e.vxk")}).status, 1);
    // Two files that differ only in case would be one name to the lookup, which ignores case. The
    // test needs a file system that keeps them apart.
    dir.Write("case/Name.txt", "1");
    dir.Write("case/NAME.txt", "2");
    EXPECT_EQ(Vxk({"pack", P("case"), P("c.vxk")}).status, 1);
    // A "*" closes a name in the archive, as the layout test shows with "A*", so a name that
    // contains one could not be told from two names.
    dir.Write("star/a*b", "1");
    EXPECT_EQ(Vxk({"pack", P("star"), P("s.vxk")}).status, 1);
    EXPECT_EQ(Vxk({"pack", P("missing"), P("m.vxk")}).status, 1);
    // A refused folder must not leave an archive behind, not even a partial one.
    EXPECT_FALSE(fs::exists(P("e.vxk")) || fs::exists(P("c.vxk")) || fs::exists(P("s.vxk")));
}

TEST_F(VxkToolTest, WrongCommandLinesExitWithTwo) {
    dir.Write("d/x", "x");
    // The cases are missing arguments, an unknown command, unknown options and values out of
    // range, such as 65536 for --user-param and 2 for --mode. No a.vxk is made here, so the status
    // 2 has to come from the arguments; failed work, such as reading a missing file, exits with 1.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"unpack"},
             {"pack", P("d")},
             {"pack", "--user-param", "65536", P("d"), P("a.vxk")},
             {"pack", "--application", "x", P("d"), P("a.vxk")},
             {"list"},
             {"list", "--mode", "2", P("a.vxk")},
             {"list", "--verbose", P("a.vxk")},
             {"cat", P("a.vxk")},
             {"verify"},
             {"extract", P("a.vxk")},
             {"crc"},
             {"cat", "--base"},
         }) {
        ToolRun r = Vxk(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: vxk"), std::string::npos);
    }
}

// Runs the tool with its standard error on a pseudo-terminal and returns
// what the terminal received, or std::nullopt when no terminal can be made.
std::optional<std::string> VxkOnTerminal(const std::vector<std::string>& args) {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test program.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return std::nullopt;
    // The other end cannot be opened until access is granted and the lock released, so both calls
    // come before the spawn.
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        close(master);
        return std::nullopt;
    }
    // ptsname returns a pointer to static storage that a later call may overwrite, hence the copy.
    const std::string slave = ptsname(master);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is dropped, so the text read from the terminal is standard error alone.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, slave.c_str(), O_RDWR | O_NOCTTY, 0);
    std::string seen;
    if (const pid_t pid = SpawnVxk(args, actions)) {
        // The child's few lines fit the terminal's buffer; read once it ended.
        waitpid(pid, nullptr, 0);
        // Without O_NONBLOCK the read could wait forever once the child's text is used up. With
        // it, the loop ends as soon as read returns zero or an error.
        fcntl(master, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
    }
    posix_spawn_file_actions_destroy(&actions);
    close(master);
    return seen;
}

TEST_F(VxkToolTest, HelpAndVersionGoToStandardOutput) {
    // Each expected text is a fragment to be found in the output, not the whole of it.
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"--help"}, "usage: vxk pack "},
        {{"-h"}, "Commands:\n"},
        {{"--version"}, "vxk (Kvarelo) 2.10\n"},
        {{"pack", "--help"}, "usage: vxk pack [--application N]"},
        {{"cat", P("x.vxk"), "-h"}, "usage: vxk cat [--mode 0|1] [--base DIR] ARCHIVE... NAME\n"},
    };
    for (const auto& c : cases) {
        ToolRun r = Vxk(c.args);
        EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
        // The archive x.vxk named in one case does not exist, so the request for help has to be
        // answered before any archive is opened.
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(VxkToolTest, OptionsTakeTheirValuesEitherWayAndStandAnywhere) {
    dir.Write("d/x", "x");
    // Both options stand after the folder and one after the archive too, so the arguments without
    // a dash have to be picked out from between them.
    ASSERT_EQ(Vxk({"pack", P("d"), "--data-version=12", P("a.vxk"), "--stored"}).status, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list", "--mode=1", P("a.vxk")}, {"list", P("a.vxk"), "--mode", "1"}}) {
        ToolRun r = Vxk(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("data-version=12"), std::string::npos) << r.out;
        // The line says member 1, stored, one byte originally and one in the archive. The leading
        // line break ties the match to the start of a line.
        EXPECT_NE(r.out.find("\n1 0 1 1 "), std::string::npos) << "stored, not compressed: " << r.out;
    }
    // After "--" an argument that looks like an option is a name.
    ToolRun r = Vxk({"crc", "--", "--stored"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read \"--stored\""), std::string::npos) << r.err;
}

TEST_F(VxkToolTest, WrongOptionsAreNamed) {
    // An option written with "=3" is named without its value, an option of another command counts
    // as unknown, and --mode as the last argument has no value to take.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"list", "--verbose", P("a.vxk")}, "vxk: unknown option --verbose\n"},
        {{"list", "--verbose=3", P("a.vxk")}, "vxk: unknown option --verbose\n"},
        {{"pack", "-x", P("d"), P("a.vxk")}, "vxk: unknown option -x\n"},
        {{"--frobnicate"}, "vxk: unknown option --frobnicate\n"},
        {{"crc", "--stored", P("a.vxk")}, "vxk: unknown option --stored\n"},
        {{"list", P("a.vxk"), "--mode"}, "vxk: --mode needs a value\n"},
    };
    for (const auto& c : cases) {
        ToolRun r = Vxk(c.args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(c.args);
        // rfind with position 0 matches only at the start, so the message has to come before the
        // usage text.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage: vxk"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(VxkToolTest, ProgressLineOnlyOnATerminalAndForLongWork) {
    // File number i holds i bytes, so f0 is empty and f149 has 149. With 150 files the work passes
    // the hundred members above which the progress line appears.
    for (int i = 0; i < 150; ++i) dir.Write("many/f" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'k'));
    dir.Write("few/a", "a");
    dir.Write("few/b", "b");
    auto packed = VxkOnTerminal({"pack", P("many"), P("many.vxk")});
    if (!packed) GTEST_SKIP() << "no pseudo-terminal here";
    // The leading return rewrites the line in place, and the terminal itself turns the final line
    // break into "\r\n". Only the finished count is looked for, not the updates before it.
    EXPECT_NE(packed->find("\rvxk: packing 150 of 150 members\r\n"), std::string::npos)
        << ::testing::PrintToString(*packed);
    auto extracted = VxkOnTerminal({"extract", P("many.vxk"), P("out")});
    EXPECT_NE(extracted->find("\rvxk: extracting 150 of 150 members\r\n"), std::string::npos)
        << ::testing::PrintToString(*extracted);
    // VxkOnTerminal gives no exit status, so the content of one file shows that the extraction
    // really took place.
    EXPECT_EQ(ReadFile(P("out/f149")), std::string(149, 'k'));

    // A hundred members or fewer, done at once: no line.
    EXPECT_EQ(VxkOnTerminal({"pack", P("few"), P("few.vxk")}), "");
    EXPECT_EQ(VxkOnTerminal({"extract", P("few.vxk"), P("few-out")}), "");
    // Not a terminal: nothing, however many members.
    ToolRun r = Vxk({"pack", P("many"), P("many2.vxk")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    r = Vxk({"extract", P("many2.vxk"), P("out2")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

}  // namespace
