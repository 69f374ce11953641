// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// kvr_solve's files: what a certificate proves and what --check says of it,
// results files that are damaged or wrong, writes that fail, files that are
// not regular, and the command line's refusals.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/solve/certificate.h"
#include "tools/solve/options.h"
#include "tools/solve/results_file.h"

#include "tests/engine/solve_run.h"

namespace {

namespace fs = std::filesystem;

using enginetest::RunSolve;
using enginetest::ToolRun;

// The value line "value V" among the output's lines, or -1.
int PrintedValue(const std::string& out) {
    // The rest of the line after "value " must be digits alone, so "value 10" gives 10 while a
    // longer sentence is passed over. No sign is accepted, which keeps -1 free to mean that no
    // value was printed.
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("value ", 0) == 0 && line.size() > 6 &&
            line.find_first_not_of("0123456789", 6) == std::string::npos)
            return std::stoi(line.substr(6));
    return -1;
}

// Gives each test an empty directory of its own and removes it afterwards. The process id in the
// name keeps test processes that run side by side apart, while tests within one process reuse the
// name in turn.
class SolveFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kvr-solve-files-" + std::to_string(::getpid()));
        // A run that was killed may have left a directory under the same process id, and an old
        // results file in it would be resumed instead of starting afresh.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns the bytes unchanged. A file that cannot be opened gives an empty string and no
    // error, so callers that need the file must check for that.
    static std::string Read(const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // A proven certificate of the field, parsed.
    solve::Certificate Proven(int size) {
        const std::string cert = Path("proven.cert");
        ToolRun r = RunSolve("--prove --size " + std::to_string(size) + " --memory 32 --results " +
                             Path("proven.results") + " --certificate " + cert);
        // A function that returns a value cannot use the ASSERT macros, so a failure is recorded
        // and c is still returned. Callers assert on its bounds before they build on it.
        EXPECT_EQ(r.code, 0) << r.out;
        solve::Certificate c;
        std::string reason;
        EXPECT_TRUE(solve::ParseCertificate(Read(cert), c, reason)) << reason;
        return c;
    }
    fs::path dir;
};

// A certificate may start from any position, so the tool has to name the one it verified and must
// not present its value as that of the whole game. Three sizes are used because the square numbers
// depend on the row length.
TEST_F(SolveFiles, CheckNamesTheBoundsAndTheRootItVerified) {
    // A king on 1,1 beside walls on 2,1 and 1,2: one wall on 2,2 ends it.
    struct Case {
        int size;
        const char* field;
    };
    const Case cases[] = {{4, "4 x 4"}, {5, "5 x 5"}, {8, "8 x 8"}};
    for (const Case& k : cases) {
        solve::Certificate c;
        c.size = k.size;
        // Squares are numbered from 0 at 1,1 along the row. On size 4, bit 1 is 2,1, bit 4 is 1,2
        // and square 5 is 2,2, which is how the walls and the closing move below are formed.
        c.king = 0;
        c.walls = (1u << 1) | (1u << k.size);
        c.upper = 1;
        // A move is keyed by the walls standing and the king's square, and its value is the square
        // to wall next.
        c.moves[{c.walls, 0}] = k.size + 1;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool reads it.
        std::ofstream(Path("corner.cert"), std::ios::trunc) << solve::WriteCertificate(c);
        ToolRun r = RunSolve("--check " + Path("corner.cert"));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find(std::string("upper bound 1 verified: the builder's strategy walls the king in within 1 "
                                         "walls from the king on 1,1 with walls 2,1 1,2, builder to move, on the ") +
                             k.field + " field\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("no lower bound verified"), std::string::npos) << r.out;
        // The bound belongs to a position with walls already standing, so the words for the game's
        // value must be absent.
        EXPECT_EQ(r.out.find("value of the game"), std::string::npos) << r.out;

        // With a king's strategy (nothing to survive at lower bound 1) it is
        // this position's value, still not the game's.
        c.lower = 1;
        std::ofstream(Path("corner.cert"), std::ios::trunc) << solve::WriteCertificate(c);
        r = RunSolve("--check " + Path("corner.cert"));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("lower bound 1 verified"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("the value of this position is 1\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("value of the game"), std::string::npos) << r.out;
    }
}

TEST_F(SolveFiles, AWallIsNeededOnlyWhereTheWallsLeftCannotFillTheKingsRegion) {
    // No wall given at the root: it holds only when the walls left are at
    // least the squares the king can still reach besides its own.
    struct Case {
        const char* what;
        int size;
        std::uint64_t walls;
        int king;
        int upper;
        bool holds;
    };
    // On 4 x 4 a wall column on 2 leaves the king on 1,1 three squares; the
    // eight beyond it do not count.
    const std::uint64_t column = (1u << 1) | (1u << 5) | (1u << 9) | (1u << 13);
    // On 3 x 3 the king stands on square 4, the centre, with eight free squares around it. Eight
    // walls can fill them all whatever the king does, but seven leave one open.
    const Case cases[] = {
        {"3 x 3 start, every free square", 3, 0, 4, 8, true},
        {"3 x 3 start, one wall short", 3, 0, 4, 7, false},
        {"the king's side of a wall line", 4, column, 0, 3, true},
        {"one wall short of that side", 4, column, 0, 2, false},
    };
    for (const Case& k : cases) {
        solve::Certificate c;
        c.size = k.size;
        c.king = k.king;
        c.walls = k.walls;
        // The moves stay empty, so the checker has to settle the root from the walls left and the
        // king's region alone.
        c.upper = k.upper;
        const solve::CheckReport check = solve::CheckCertificate(solve::WriteCertificate(c));
        EXPECT_EQ(check.ok, k.holds) << k.what << ": " << check.reason;
        if (!k.holds) {
            // Searching backwards from position 0 can match at the start only, so this asks
            // whether the reason begins with these words.
            EXPECT_EQ(check.reason.rfind("no wall given for the king", 0), 0u) << k.what << ": " << check.reason;
        }
    }
}

TEST_F(SolveFiles, EditedBoundsAreNotTakenOnTrust) {
    // The proof is run once, and each case below edits its own copy of the parsed certificate.
    const solve::Certificate proven = Proven(4);
    // The cases are written around a value of 8 and a king's strategy that exists, so the test
    // stops here if the proof gives anything else.
    ASSERT_EQ(proven.upper, 8);
    ASSERT_EQ(proven.lower, 8);
    ASSERT_FALSE(proven.steps.empty());
    struct Case {
        const char* what;
        int upper, lower;
        bool dropKing;
        int code;
        const char* says;
        bool value;
    };
    // Bounds may be loosened but not tightened. A strategy that needs 8 walls also fits within 9,
    // and a king that survives 7 walls, which is lower bound 8, also proves lower bound 7.
    // Claiming 9 would need survival of 8 walls, and an upper bound of 7 leaves the builder one
    // wall short.
    const Case cases[] = {
        {"as proven", 8, 8, false, 0, "lower bound 8 verified", true},
        {"a looser upper bound", 9, 8, false, 0, "upper bound 9 verified", false},
        {"a looser lower bound", 8, 7, false, 0, "lower bound 7 verified", false},
        {"a lower bound too high", 8, 9, false, 1, "rejected: ", false},
        {"an upper bound too low", 7, 7, false, 1, "rejected: the builder's strategy runs out of walls", false},
        {"no king's strategy", 8, 0, true, 0, "no lower bound verified", false},
        {"a claimed lower bound without the strategy", 8, 8, true, 1, "rejected: no step given", false},
    };
    for (const Case& k : cases) {
        solve::Certificate c = proven;
        c.upper = k.upper;
        c.lower = k.lower;
        // Both parts of the king's side are removed. With lower set to 0 nothing is claimed about
        // the king and the check passes on the upper bound, but with lower still 8 the claim has
        // no step behind it and is rejected.
        if (k.dropKing) {
            c.steps.clear();
            c.fills.clear();
        }
        std::ofstream(Path("edited.cert"), std::ios::trunc) << solve::WriteCertificate(c);
        ToolRun r = RunSolve("--check " + Path("edited.cert"));
        EXPECT_EQ(r.code, k.code) << k.what << "\n" << r.out;
        EXPECT_NE(r.out.find(k.says), std::string::npos) << k.what << "\n" << r.out;
        // The sentence must appear exactly when the case expects it. Bounds of 9 and 8, or 8 and
        // 7, are each verified but do not meet, so they give no value.
        EXPECT_EQ(r.out.find("the value of the game on the 4 x 4 field is 8") != std::string::npos, k.value)
            << k.what << "\n" << r.out;
    }
}

// The certificate's steps are input like the rest of it, so the checker has to test each step it
// follows against the rules of movement.
TEST_F(SolveFiles, AKingsStepThatIsNoStepIsRejected) {
    const solve::Certificate proven = Proven(4);
    // Each step in turn onto the king's own square, then onto a wall.
    int tried = 0;
    // At most twenty entries are tried, in the container's order, and entries that turn out to be
    // unreached count towards the twenty.
    for (auto it = proven.steps.begin(); it != proven.steps.end() && tried < 20; ++it, ++tried) {
        solve::Certificate c = proven;
        // The key holds the king's present square, so this step leaves the king where it stands.
        c.steps[it->first] = it->first.king;
        solve::CheckReport r = solve::CheckCertificate(solve::WriteCertificate(c));
        if (r.ok) continue;  // a step the checker never reaches
        EXPECT_NE(r.reason.find("is not to a free neighbour"), std::string::npos) << r.reason;
        const std::uint64_t walls = it->first.walls;
        // The number of trailing zero bits is the square of the lowest wall: walls on squares 2
        // and 5 give 2. The builtin is undefined for zero, so the position must hold at least one
        // wall.
        c.steps[it->first] = __builtin_ctzll(walls);
        r = solve::CheckCertificate(solve::WriteCertificate(c));
        EXPECT_FALSE(r.ok);
    }
}

// Works on text in memory and needs no directory. The base is the corner position on 3 x 3: the
// king on square 0, walls on squares 1 and 3, and the closing wall on square 4.
TEST(SolveCertificate, MalformedTextIsRejectedWithAReason) {
    solve::Certificate c;
    c.size = 3;
    c.king = 0;
    c.walls = (1u << 1) | (1u << 3);
    c.upper = 1;
    c.moves[{c.walls, 0}] = 4;
    const std::string good = solve::WriteCertificate(c);
    // The unedited text must pass first. Otherwise the rejections below could come from the base
    // and not from the edit.
    ASSERT_TRUE(solve::CheckCertificate(good).ok) << solve::CheckCertificate(good).reason;
    // Changes the first occurrence in a copy of the good text. If the pattern is missing, replace
    // throws out_of_range, so a case that no longer fits the format fails loudly. The checksum is
    // not renewed, so the reasons expected below must be reported in spite of it no longer
    // matching.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "the file ends early"},
        {good.substr(0, good.size() - 1), "the last line has no line end"},
        {good.substr(0, good.rfind("checksum")), "no checksum line"},
        {good + "x\n", "text after the checksum"},
        {replaced("kvarelo-certificate 2", "kvarelo-certificate 1"), "a certificate of format 1"},
        {replaced("size 3", "size 9"), "line 2 is malformed"},
        {replaced("upper 1", "upper 01"), "line 5 is malformed"},
        {replaced("upper 1", "upper 9"), "line 5 is malformed"},  // above the 8 free squares
        {replaced("moves 1", "moves 2"), "line 9 is malformed"},
        {replaced("king 1,1", "king 1,4"), "line 3 is malformed"},
        {std::string(200, 'a') + "\n", "line 1 is too long"},
        {replaced("walls 000000000000000a", "walls 000000000000020a"), "off the field"},
    };
    for (const Case& k : cases) {
        const solve::CheckReport r = solve::CheckCertificate(k.text);
        EXPECT_FALSE(r.ok) << k.reason;
        EXPECT_NE(r.reason.find(k.reason), std::string::npos) << k.reason << ": " << r.reason;
    }
}

// A wrong results file would otherwise lead to a wrong proof, so each one must end the run with
// code 2, the file's name and a reason, and without a value.
TEST_F(SolveFiles, WrongOrDamagedResultsFilesAreRefused) {
    const std::string results = Path("r.results"), cert = Path("r.cert");
    // Adds a valid checksum and the line end, so that a case built with it is refused for what the
    // line says. The two cases written without it test the checksum itself.
    auto line = [](const std::string& text) { return solve::ChecksummedLine(text) + "\n"; };
    struct Case {
        int size;
        std::string lines;  // after the header
        const char* says;
    };
    const Case cases[] = {
        {3, line("lower 6"), "is wrong: it records that the builder needs at least 6 walls, but the builder's "
                             "strategy walls the king in within 5"},
        {4, line("lower 9"), "within 8"},
        {5, line("lower 12"), "within 10"},
        {3, line("lower 200"), ", line 2: the bound 200 is outside 1..8 for this field"},
        {3, line("lower 0"), ", line 2: the bound 0 is outside 1..8"},
        {3, line("survives 1 1,2 zz"), ", line 2: the zone must be 16 hex digits: zz"},
        {3, line("survives 1 1,2 00000000000000ff") + line("upper 3 9,9"), ", line 3: the square 9,9 is not on the field"},
        {3, line("upper 2 1,1") + line("lower 4"), "the lower bound 4 is above the upper bound 2"},
        {3, "lower 3\n", ", line 2: no checksum at the end of the line"},
        {3, "lower 3 00000000\n", ", line 2: checksum mismatch"},
        {3, line("bogus 1"), ", line 2: unknown line: bogus"},
        {3, line("kvarelo-prove 2 size 3"), ", line 2: a second header"},
        {3, line("lower 3") + "\n" + line("lower 4"), ", line 3: no checksum"},
    };
    for (const Case& k : cases) {
        std::ofstream(results, std::ios::trunc) << line("kvarelo-prove 2 size " + std::to_string(k.size)) << k.lines;
        ToolRun r = RunSolve("--prove --size " + std::to_string(k.size) + " --memory 32 --results " + results +
                             " --certificate " + cert);
        // Code 2 stands for input or files the tool will not work with, while a certificate that
        // is read and found wrong gives code 1.
        EXPECT_EQ(r.code, 2) << k.says << "\n" << r.out;
        EXPECT_NE(r.out.find("kvr_solve: results file " + results), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(k.says), std::string::npos) << k.says << "\n" << r.out;
        EXPECT_EQ(PrintedValue(r.out), -1) << r.out;
    }
    // A file of format 1 carries no checksums: refused, not read unchecked.
    std::ofstream(results, std::ios::trunc) << "kvarelo-prove 1 size 3\nlower 6\n";
    ToolRun r = RunSolve("--prove --size 3 --memory 32 --results " + results + " --certificate " + cert);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("line 1: a results file of format 1, whose lines carry no checksums"), std::string::npos)
        << r.out;
    // The refused file must be left byte for byte as it was, with nothing appended and no new
    // header.
    EXPECT_EQ(Read(results), "kvarelo-prove 1 size 3\nlower 6\n");
}

// The tool is run twice on the same results file: first under a limit that stops it from growing,
// then without the limit to show that what was saved can still be used.
TEST_F(SolveFiles, AFailedAppendStopsTheProof) {
    // The file size limit makes the next append fail, as a full disk does.
    const std::string results = Path("r.results"), cert = Path("r.cert");
    // One "lower 3" line takes 17 bytes: 7 of text, a space, 8 checksum digits and the line end.
    // The loop stops with fewer than 17 bytes left below 1024, so another line of that length
    // cannot fit whole.
    std::string text = solve::ChecksummedLine("kvarelo-prove 2 size 5") + "\n";
    while (text.size() + 17 <= 1024) text += solve::ChecksummedLine("lower 3") + "\n";
    std::ofstream(results) << text;
    // By default a process that passes the file size limit is killed by the XFSZ signal. Ignoring
    // it makes the write return an error, which the tool can then report. The limit is one block,
    // 512 or 1024 bytes depending on the shell, and the file leaves no room for a whole line under
    // either.
    ToolRun r = RunSolve("--prove --size 5 --memory 32 --results " + results + " --certificate " + cert,
                         "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("kvr_solve: cannot append to the results file " + results), std::string::npos) << r.out;
    EXPECT_EQ(PrintedValue(r.out), -1) << r.out;
    // What did get written resumes: a torn line is dropped and cut off.
    r = RunSolve("--prove --size 5 --memory 32 --results " + results + " --certificate " + cert);
    EXPECT_EQ(r.code, 0) << r.out;
    // The saved lines claim no more than a lower bound of 3, so the resumed run still has to reach
    // the full value of 10.
    EXPECT_EQ(PrintedValue(r.out), 10) << r.out;
    solve::Progress progress;
    std::string error;
    EXPECT_TRUE(solve::ParseResults(Read(results), 5, progress, error)) << error;
    // After the resumed run the file must parse as whole lines. Had new lines been appended behind
    // a torn one, the damage would now sit in the middle.
    EXPECT_FALSE(progress.torn);
}

// The 8 x 8 proof so far, shipped for runs to go on from: every line whole
// and checked, and what it claims within the field's range.
TEST_F(SolveFiles, TheShippedEightByEightResultsResume) {
    const std::string text = Read(fs::path(KVR_PROOFS_DIR) / "kvr-prove-8x8.results");
    // Read gives an empty string for a missing file, so this separates a wrong proofs directory
    // from a damaged file.
    ASSERT_FALSE(text.empty());
    solve::Progress progress;
    std::string error;
    ASSERT_TRUE(solve::ParseResults(text, 8, progress, error)) << error;
    EXPECT_FALSE(progress.torn);
    EXPECT_FALSE(progress.fresh);
    EXPECT_GE(progress.lower, 2);
    // Each key is the square of a wall, and the 64 squares are numbered 0 to 63.
    for (const auto& [wall, zone] : progress.survived) EXPECT_TRUE(wall >= 0 && wall < 64) << wall;
}

// The 8 x 8 certificate shipped beside it: the builder's strategy within
// the upper bound the results file records, from the field's start.
TEST_F(SolveFiles, TheShippedEightByEightCertificateChecks) {
    const fs::path proofs(KVR_PROOFS_DIR);
    solve::Progress progress;
    std::string error;
    ASSERT_TRUE(solve::ParseResults(Read(proofs / "kvr-prove-8x8.results"), 8, progress, error)) << error;
    // This bound becomes part of the text expected from the tool, so it must be a real number of
    // walls before it is used.
    ASSERT_GT(progress.upper, 0);
    const std::string cert = Path("kvr-prove-8x8.cert");
    // The shell unpacks into the test's own directory, so the shipped file stays as it is. The
    // single quotes allow spaces in the paths, but not a single quote.
    const std::string unpack = "gzip -dc '" + (proofs / "kvr-prove-8x8.cert.gz").string() + "' > '" + cert + "'";
    // A failed or partial unpacking would make the check below report on a broken file, so the
    // test ends here instead.
    ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack;
    const ToolRun r = RunSolve("--check " + cert);
    EXPECT_EQ(r.code, 0) << r.out;
    const std::string upper = std::to_string(progress.upper);
    // The text names the start of the field and not a king's square with walls, so a valid
    // certificate of some other position would not pass.
    EXPECT_NE(r.out.find("upper bound " + upper + " verified: the builder's strategy walls the king in within " +
                         upper + " walls from the start of the 8 x 8 field"),
              std::string::npos)
        << r.out;
}

// The certificate path is a symbolic link to another file. Writing through it would overwrite that
// file, so the tool has to put a new regular file in the link's place.
TEST_F(SolveFiles, TheCertificateReplacesALinkAndIsWrittenWhole) {
    const std::string results = Path("r.results"), cert = Path("c.cert");
    std::ofstream(Path("victim")) << "keep me\n";
    fs::create_symlink(Path("victim"), cert);
    ToolRun r = RunSolve("--prove --size 3 --memory 32 --results " + results + " --certificate " + cert);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(PrintedValue(r.out), 5) << r.out;
    EXPECT_NE(r.out.find("both bounds verified by the certificate"), std::string::npos) << r.out;
    EXPECT_EQ(Read(Path("victim")), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(cert));
    // The file on disk is checked again in this process, which also shows that it was written to
    // its end.
    EXPECT_TRUE(solve::CheckCertificate(Read(cert)).ok);
    // A leftover would be known by the leading dot in its name. The files the test creates have
    // none.
    for (const auto& entry : fs::directory_iterator(dir))  // no temporary file is left
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST_F(SolveFiles, OnlyRegularFilesAreRead) {
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. The tool must refuse it without such a wait, or the test would hang.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::ofstream(Path("plain")) << "x\n";
    // The link's target is a readable regular file, so a refusal can come only from the link
    // itself.
    fs::create_symlink(Path("plain"), Path("link"));
    fs::create_directories(dir / "folder");
    struct Case {
        std::string args;
        std::string says;
    };
    // The same kinds of file are given once to --check and once as the results file of --prove,
    // since both are read. The certificate path c is an ordinary one, so it cannot be the cause of
    // the refusal.
    const Case cases[] = {
        {"--check " + Path("fifo"), Path("fifo") + " is not a regular file"},
        {"--check " + Path("link"), Path("link") + " is a symbolic link"},
        {"--check " + Path("folder"), Path("folder") + " is not a regular file"},
        {"--check " + Path("missing"), "cannot read " + Path("missing")},
        {"--prove --size 3 --results " + Path("fifo") + " --certificate " + Path("c"), "is not a regular file"},
        {"--prove --size 3 --results " + Path("link") + " --certificate " + Path("c"), "is a symbolic link"},
        {"--prove --size 3 --results " + Path("folder") + " --certificate " + Path("c"), "is not a regular file"},
    };
    for (const Case& k : cases) {
        ToolRun r = RunSolve(k.args);
        EXPECT_EQ(r.code, 2) << k.args << "\n" << r.out;
        EXPECT_NE(r.out.find("kvr_solve: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(k.says), std::string::npos) << k.args << "\n" << r.out;
    }
    // The proof runs were given a link to this file as their results file, and nothing may have
    // been written through it.
    EXPECT_EQ(Read(Path("plain")), "x\n");
}

// A search can take long, so a path that cannot be written must be reported before it starts and
// not when the result is ready to be saved.
TEST_F(SolveFiles, UnwritablePathsAreRefusedBeforeTheSearch) {
    fs::create_directories(dir / "folder");
    struct Case {
        std::string results, certificate;
        std::string says;
    };
    // The first two cases have a usable results path and a bad certificate path, the third is the
    // other way round. In the last each path would do alone, but the two outputs would overwrite
    // each other.
    const Case cases[] = {
        {Path("r"), Path("missing/c"), "cannot write the certificate " + Path("missing/c")},
        {Path("r"), Path("folder"), "cannot write the certificate " + Path("folder")},
        {Path("missing/r"), Path("c"), "cannot write " + Path("missing/r")},
        {Path("same"), Path("same"), "must be different files"},
    };
    for (const Case& k : cases) {
        ToolRun r = RunSolve("--prove --size 4 --memory 32 --results " + k.results + " --certificate " + k.certificate);
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find(k.says), std::string::npos) << k.says << "\n" << r.out;
        // The word belongs to the search's own output, so its absence shows that the refusal came
        // first.
        EXPECT_EQ(r.out.find("proving"), std::string::npos) << r.out;
    }
    // The first two cases named r as a results file that could be written, and the third named c
    // as such a certificate. A refused run must leave neither behind, not even empty.
    EXPECT_FALSE(fs::exists(Path("r")));
    EXPECT_FALSE(fs::exists(Path("c")));
}

// An option that would be ignored is an error, so that a user does not take it to have had an
// effect.
TEST(SolveOptions, RepeatsAndOptionsWithoutEffectAreErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each string is one argument as the shell would pass it, so the wall list with spaces is a
    // single value. The repeats are errors even when both values are equal, as with --time.
    const Case cases[] = {
        {{"--walls", "1,1 2,2 1,1"}, "wall square 1,1 given twice"},
        {{"--king", "1,1", "--king", "2,2"}, "--king given twice"},
        {{"--walls", "1,1", "--walls", "2,2"}, "--walls given twice"},
        {{"--time", "1", "--time", "1"}, "--time given twice"},
        {{"--memory", "64"}, "--memory does nothing without --prove"},
        {{"--results", "r"}, "--results does nothing without --prove"},
        {{"--certificate", "c"}, "--certificate does nothing without --prove"},
        {{"--prove", "--king", "1,1"}, "--king does nothing with --prove"},
        {{"--prove", "--walls", "1,1"}, "--walls does nothing with --prove"},
        {{"--prove", "--turn", "king"}, "--turn does nothing with --prove"},
        {{"--prove", "--time", "1"}, "--time does nothing with --prove"},
        {{"--check", "c", "--size", "4"}, "--size does nothing with --check"},
        {{"--check", "c", "--threads", "2"}, "--threads does nothing with --check"},
        {{"--prove", "--check", "c"}, "--prove does nothing with --check"},
        {{"--prove", "--results", "a\nb"}, "--results needs a file name without control characters"},
        {{"--check", ""}, "--check needs a file name without control characters"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(solve::ParseOptions(c.args, error).has_value()) << c.message;
        // The whole message is compared, not a part of it, so a change in its wording has to be
        // made here as well.
        EXPECT_EQ(error, c.message);
    }
    std::string error;
    // Options refused above without --prove are accepted together with it, which shows that the
    // refusals depend on the mode and not on the option.
    EXPECT_TRUE(solve::ParseOptions({"--prove", "--size", "5", "--threads", "2", "--memory", "64", "--results", "r",
                                     "--certificate", "c"},
                                    error))
        << error;
    EXPECT_TRUE(solve::ParseOptions({"--check", "c"}, error)) << error;
}

TEST(SolveOptions, MemoryIsBoundedByTheMachine) {
    // Pages times page size gives bytes, and the shift by 20, applied after the product, turns
    // them into MB rounded down. For example, 2097152 pages of 4096 bytes give 8192. The cast
    // widens the product before it is formed.
    const unsigned long long machine =
        static_cast<unsigned long long>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE) >> 20;
    // One MB above the machine's size is the smallest value that must be refused, so this tests
    // the limit itself.
    const std::string more = std::to_string(machine + 1);
    std::string error;
    EXPECT_FALSE(solve::ParseOptions({"--prove", "--memory", more}, error));
    EXPECT_EQ(error, "memory " + more + " MB is more than this machine's " + std::to_string(machine) + " MB");
    ToolRun r = RunSolve("--prove --size 3 --memory 1048576");
    // 1048576 MB is one TB. A machine with that much memory or more may accept the option, so the
    // refusal is expected on smaller ones only.
    if (machine < 1048576) {
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_EQ(r.out.rfind("kvr_solve: memory 1048576 MB is more than this machine's ", 0), 0u) << r.out;
    }
}

}  // namespace
