// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/position.h"
#include "engine/transposition.h"
#include "engine/window_table.h"
#include "game/review.h"
#include "tools/solve/certificate.h"
#include "tools/solve/options.h"
#include "tools/solve/proof_parts.h"
#include "tools/solve/prove.h"
#include "tools/solve/results_file.h"

#include "tests/engine/solve_run.h"
#include "tests/engine/test_cache.h"

namespace {

namespace fs = std::filesystem;

using enginetest::RunSolve;
using enginetest::ToolRun;

// Exercises the solver at two levels: option parsing, strategy extraction, certificate checking
// and results-file parsing are called directly, while whole runs go through RunSolve and are
// judged by exit code and printed text. In those runs 0 means success, 1 a bound that was not
// proven or a certificate that was rejected, and 2 unusable input. The proving tests work in a
// folder that the Prove fixture empties first, and inside a test one run's results file or
// certificate is the next run's input, so the order of the steps matters.
TEST(SolveOptions, BadInputIsAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Rows without --size or --king lean on the defaults, an 8 x 8 field with the king on 5,4,
    // which is why a wall on 5,4 clashes. Upper limits follow from the free squares: 8 * 8 - 1 =
    // 63 at most, and 5 * 5 - 1 = 24 on the small field, so 25 is refused there although it lies
    // within 1 to 63. The king on 1,1 has just three neighbours, so three walls already enclose
    // it. One row puts --review last, so the clash must be found whatever the order of the
    // arguments.
    const Case cases[] = {
        {{"--walls", "5,4"}, "wall square 5,4 is the king's square"},
        {{"--walls", "9,1"}, "wall square 9,1 is off the 8 x 8 field"},
        {{"--size", "4", "--walls", "5,1"}, "wall square 5,1 is off the 4 x 4 field"},
        {{"--king", "0,3"}, "king square 0,3 is off the 8 x 8 field"},
        {{"--walls", "1,2 3"}, "wall square must be C,R: 3"},
        {{"--walls", "1,2,3"}, "wall square must be C,R: 1,2,3"},
        {{"--king", "a,b"}, "king square must be C,R: a,b"},
        {{"--size", "9"}, "field size must be a whole number from 3 to 8: 9"},
        {{"--turn", "ogre"}, "turn must be builder or king: ogre"},
        {{"--time", "-1"}, "time must be a positive number of seconds: -1"},
        {{"--threads", "0"}, "threads must be a whole number from 1 to 256: 0"},
        {{"--time"}, "missing value after --time"},
        {{"--bogus"}, "unknown argument: --bogus"},
        {{"--king", "1,1", "--walls", "2,1 1,2 2,2"}, "the king on 1,1 is already walled in"},
        {{"--review"}, "missing value after --review"},
        {{"--review", "m.kvr", "--king", "1,1"}, "--king does nothing with --review"},
        {{"--walls", "1,1", "--review", "m.kvr"}, "--walls does nothing with --review"},
        {{"--prove", "--review", "m.kvr"}, "--prove does nothing with --review"},
        {{"--review", "m.kvr", "--check", "c.cert"}, "--check does nothing with --review"},
        {{"--review", "m.kvr", "--size", "5"}, "--size does nothing with --review"},
        {{"--review", "m.kvr", "--turn", "king"}, "--turn does nothing with --review"},
        {{"--review", "m.kvr", "--memory", "64"}, "--memory does nothing with --review"},
        {{"--review", "m.kvr", "--time", "0"}, "time must be a positive number of seconds: 0"},
        {{"--upper", "20"}, "--upper does nothing without --prove"},
        {{"--prove", "--time", "5"}, "--time does nothing with --prove"},
        {{"--prove", "--upper", "0"}, "upper must be a whole number of walls from 1 to 63: 0"},
        {{"--prove", "--upper", "64"}, "upper must be a whole number of walls from 1 to 63: 64"},
        {{"--prove", "--size", "5", "--upper", "25"}, "upper 25 is more than the 24 free squares of the 5 x 5 field"},
        {{"--prove", "--upper", "30", "--king-strategy"}, "--king-strategy does nothing with --prove --upper"},
    };
    // The error string is new for each row, so a message cannot carry over from the row before.
    // The EXPECT checks let the remaining rows run after a mismatch, and the text is compared
    // whole, so any rewording in the parser has to be repeated in the table.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(solve::ParseOptions(c.args, error).has_value()) << c.message;
        EXPECT_EQ(error, c.message);
    }
}

// An empty argument list must be a complete, valid request. The second call then changes
// everything but the king and the threads, which shows that the king's start square follows the
// field size: 5,4 on size 8 but 3,2 on size 5.
TEST(SolveOptions, DefaultsAndAPosition) {
    std::string error;
    auto o = solve::ParseOptions({}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->position.size, 8);
    EXPECT_EQ(o->position.king, (engine::Square{5, 4}));
    EXPECT_EQ(o->position.walls, 0u);
    EXPECT_TRUE(o->position.builderToMove);
    EXPECT_EQ(o->seconds, 10);
    EXPECT_EQ(o->threads, 1);
    o = solve::ParseOptions({"--size", "5", "--walls", " 1,1  2,3 ", "--turn", "king", "--time", "0.5"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->position.king, (engine::Square{3, 2}));
    // Wall bits count squares row by row with the field's own width, not a fixed 8. On size 5 the
    // square 1,1 is bit 0 and 2,3 is bit (3 - 1) * 5 + (2 - 1) = 11; with a width of 8 it would be
    // 17. The stray spaces in the argument must not produce extra squares.
    EXPECT_EQ(o->position.walls, (1u << 0) | (1u << 11));
    EXPECT_FALSE(o->position.builderToMove);
    EXPECT_EQ(o->seconds, 0.5);
}

// With --review the defaults come from game::ReviewLimits instead of the plain 10 seconds and one
// thread. Comparing with that struct rather than with literals keeps the test valid when the
// game's budget changes.
TEST(SolveOptions, ReviewTakesTheGamesBudgetUnlessTold) {
    std::string error;
    auto o = solve::ParseOptions({"--review", "m.kvr"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->review, "m.kvr");
    EXPECT_EQ(o->seconds, std::chrono::duration<double>(game::ReviewLimits{}.perPosition).count());
    EXPECT_EQ(o->threads, game::ReviewLimits{}.threads);
    // --time stands before --review and --threads after it: the review defaults must not overwrite
    // a value given on either side.
    o = solve::ParseOptions({"--time", "2.5", "--review", "m.kvr", "--threads", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->seconds, 2.5);
    EXPECT_EQ(o->threads, 3);
}

// Replays a finished game through the tool and checks the shape of each line, but pins values only
// where the short search time cannot alter them. After that come the inputs that must end with
// code 2.
TEST(SolveTool, ReviewsARecordMoveByMove) {
    const fs::path dir = fs::temp_directory_path() / ("kvr-review-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The king walks into the corner 8,1 and is walled in there.
    std::ofstream(dir / "corner.kvr") << "player1: Eva\nround 1\nwall 7,1\nking 6,3\nwall 8,2\nking 7,2\n"
                                         "wall 1,1\nking 8,1\nwall 7,2\n";
    ToolRun r = RunSolve("--review " + (dir / "corner.kvr").string() + " --time 0.05 --threads 1");
    EXPECT_EQ(r.code, 0) << r.out;
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // One line per move: four walls and three king steps. It has to be an ASSERT because the fixed
    // indexes up to got[6] below rely on it.
    ASSERT_EQ(got.size(), 7u) << r.out;
    // "R N wall|king C,R BEFORE AFTER LOST", a value as V or L..U, LOST as a number or "?".
    auto number = [](const std::string& s) {
        // The empty string is refused explicitly, since find_first_not_of finds nothing in it and
        // it would otherwise pass as a number.
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    auto value = [&](const std::string& s) {
        const auto dots = s.find("..");
        // For "12..20" dots is 2, so the halves are "12" and "20"; "..20" fails on its empty left
        // half. The npos test must come first, because npos + 2 would wrap round to 1.
        return number(s) || (dots != std::string::npos && number(s.substr(0, dots)) && number(s.substr(dots + 2)));
    };
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::istringstream words(got[i]);
        std::vector<std::string> f;
        for (std::string w; words >> w;) f.push_back(w);
        ASSERT_EQ(f.size(), 7u) << got[i];
        EXPECT_EQ(f[0], "1");
        EXPECT_EQ(f[1], std::to_string(i + 1));
        // The builder opens the round, so even indexes are walls and odd ones king steps.
        EXPECT_EQ(f[2], i % 2 ? "king" : "wall");
        EXPECT_TRUE(f[3].size() == 3 && f[3][1] == ',') << got[i];
        EXPECT_TRUE(value(f[4]) && value(f[5])) << got[i];
        EXPECT_TRUE(number(f[6]) || f[6] == "?") << got[i];
    }
    // The 13 characters end with the space after the square, just before the values. Those are
    // left open, because 0.05 seconds a position may yield a range instead of an exact value.
    EXPECT_EQ(got[0].substr(0, 13), "1 1 wall 7,1 ");
    EXPECT_EQ(got[5].substr(0, 13), "1 6 king 8,1 ");
    EXPECT_EQ(got[6], "1 7 wall 7,2 1 0 0");  // the only exit left, walled

    // A faulty record names its line; a file that cannot be read fails too.
    std::ofstream(dir / "bad.kvr") << "round 1\nwall 1,1\nking 3,3\n";
    r = RunSolve("--review " + (dir / "bad.kvr").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "kvr_solve: " + (dir / "bad.kvr").string() +
                         ": line 3: illegal move: the king on 5,4 cannot step to 3,3\n");
    r = RunSolve("--review " + (dir / "missing.kvr").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "kvr_solve: " + (dir / "missing.kvr").string() + ": the file does not exist\n");
    // The link points to the record that was accepted above, so being a link is the one thing that
    // can make this run fail.
    fs::create_symlink(dir / "corner.kvr", dir / "link.kvr");
    r = RunSolve("--review " + (dir / "link.kvr").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("symbolic link"), std::string::npos) << r.out;
    r = RunSolve("--review " + (dir / "corner.kvr").string() + " --king 1,1");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out.substr(0, 45), "kvr_solve: --king does nothing with --review\n");
    fs::remove_all(dir);
}

// Covers exact values, a position with the king to move, and a search cut short by its time limit.
TEST(SolveTool, PrintsValueAndBestMove) {
    ToolRun r = RunSolve("--size 4");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, 8), "value 8\n");
    EXPECT_NE(r.out.find("\nbest "), std::string::npos);
    // The wall list needs its quotes because the command passes through a shell, which would split
    // it at the space. The king in the corner has 2,2 as its last free neighbour, hence value 1
    // and that square as the best wall.
    r = RunSolve("--size 3 --king 1,1 --walls \"2,1 1,2\"");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "value 1\nbest 2,2\n");
    r = RunSolve("--size 3 --king 1,1 --walls \"2,1 1,2\" --turn king");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "value 4\nbest 2,2\n");  // the only step, then six free squares around
    r = RunSolve("--time 0.2");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, 7), "bounds ");
    EXPECT_NE(r.out.find("\nbest "), std::string::npos);  // a heuristic move without a proof
    r = RunSolve("--king 4,4 --walls 4,4");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("wall square 4,4 is the king's square"), std::string::npos);
}

// Both must succeed without a position or a search. The version line is compared whole, so it has
// to change together with the tool's version.
TEST(SolveTool, AnswersHelpAndVersion) {
    ToolRun r = RunSolve("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, 17), "usage: kvr_solve ");
    r = RunSolve("--version");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "kvr_solve (Kvarelo) 2.10\n");
}

// Gives each proving test an empty folder named after the process. GoogleTest runs TearDown even
// when an ASSERT leaves the test body early, so the files are removed then as well.
class Prove : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kvr-prove-" + std::to_string(::getpid()));
        // A process number can come round again, and a results file left under the same name would
        // be resumed instead of starting the proof afresh.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed search for the expected text.
    std::string Read(const fs::path& f) {
        std::ifstream in(f);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

// Proves the 4 x 4 field, has the certificate checked in a separate run, and then alters it in
// several ways. The parsed certificate c stays untouched as the base; each altered one is a copy
// with a single change.
TEST_F(Prove, SmallFieldCertificateIsCheckedAndDamageRejected) {
    const std::string results = (dir / "r.txt").string(), cert = (dir / "c.cert").string();
    ToolRun r = RunSolve("--prove --size 4 --threads 2 --memory 32 --results " + results + " --certificate " + cert);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("value 8\n"), std::string::npos) << r.out;
    EXPECT_NE(Read(results).find("value 8 certificate"), std::string::npos);

    r = RunSolve("--check " + cert);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("upper bound 8 verified: the builder's strategy walls the king in within 8 walls from the "
                         "start of the 4 x 4 field"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("the value of the game on the 4 x 4 field is 8\n"), std::string::npos) << r.out;

    const std::string text = Read(cert);
    std::string reason;
    solve::Certificate c;
    ASSERT_TRUE(solve::ParseCertificate(text, c, reason)) << reason;
    EXPECT_TRUE(solve::CheckCertificate(text).ok);

    // A damaged byte fails the checksum.
    std::string flipped = text;
    // Flipping the lowest bit swaps a character for its neighbour, as '4' for '5', so the length
    // of the text stays the same.
    flipped[flipped.find("moves") + 20] ^= 1;
    EXPECT_FALSE(solve::CheckCertificate(flipped).ok);
    std::ofstream(dir / "bad.cert") << flipped;
    r = RunSolve("--check " + (dir / "bad.cert").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("rejected"), std::string::npos);

    // Consistent files that do not prove what they claim.
    solve::Certificate shorter = c;
    shorter.upper = 7;
    // WriteCertificate builds the text anew from the changed struct, so the refusal comes from
    // following the strategy and not from a stale checksum. The moves still need 8 walls where 7
    // are now claimed.
    solve::CheckReport check = solve::CheckCertificate(solve::WriteCertificate(shorter));
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.reason, "the builder's strategy runs out of walls");
    solve::Certificate missing = c;
    // The key is the wall set and the king's square, numbered by the field's width: 3,2 on size 4
    // is (2 - 1) * 4 + (3 - 1) = 6, with 0 for no walls.
    missing.moves.erase({0, 6});  // the start: king on 3,2
    check = solve::CheckCertificate(solve::WriteCertificate(missing));
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.reason, "no wall given for the king on 3,2 with walls 0000000000000000");
    solve::Certificate onWall = c;
    auto first = onWall.moves.find({0, 6});  // the start: king on 3,2
    ASSERT_NE(first, onWall.moves.end());
    // The mapped value is the square to wall, so 6 tells the builder to wall the square the king
    // stands on.
    first->second = 6;
    check = solve::CheckCertificate(solve::WriteCertificate(onWall));
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.reason.find("not on a free square"), std::string::npos);
}

// Walls read off at their smallest budget only up to a limit, and at the
// budget they come with above it: the threads' pieces still fit together
// into a strategy that checks, within the budget given.
TEST(ProveStrategy, PiecesReadOffOnThreadsFitAtAnyExactLimit) {
    const auto windows = engine::WindowTable::LoadOrBuild(enginetest::TestCacheDir());
    // The atomic holds a bare pointer; windows owns the table and has to outlive every extraction
    // below.
    const std::atomic<const engine::WindowTable*> ptr{windows.get()};
    const engine::Board root = engine::ToBoard(engine::StartPosition(6));
    const int all = std::numeric_limits<int>::max();
    struct Case {
        int budget, exactUpTo, used;
    };
    // With a budget of 15 and no limit the start is read off at its smallest budget, 13. A limit
    // of 0 or 5 lies below 15, so the start keeps all 15. With 14 and a limit of 12 it keeps 14,
    // although 13 would do.
    for (const Case k : {Case{15, all, 13}, Case{15, 0, 15}, Case{15, 5, 15}, Case{13, 9, 13}, Case{14, 12, 14}}) {
        // A new table for each case, so bounds stored under one budget and limit cannot shape the
        // strategy of the next.
        engine::TranspositionTable table(std::size_t{32} << 20);
        solve::Certificate c;
        c.size = 6;
        // The engine's board numbers squares in rows of eight, while the certificate uses the
        // field's own width, so the king's square has to be converted.
        c.king = solve::External(6, root.king);
        int used = 0;
        ASSERT_TRUE(solve::ExtractOnThreads(table, &ptr, nullptr, 4, root, k.budget, k.exactUpTo, c, &used));
        EXPECT_EQ(used, k.used) << k.exactUpTo;
        // The certificate claims the walls actually used, not the budget: 13 in the first case,
        // where 15 were allowed.
        c.upper = used;
        const solve::CheckReport r = solve::CheckCertificate(solve::WriteCertificate(c));
        EXPECT_TRUE(r.ok && r.upperVerified) << k.budget << " " << k.exactUpTo << ": " << r.reason;
    }
}

// Asks for a given number of walls instead of the exact value, first above the value of the 5 x 5
// field and then below it, and repeats this on the full field with a time limit.
TEST_F(Prove, UpperBoundAloneHasACheckedCertificate) {
    const std::string results = (dir / "r.txt").string(), cert = (dir / "c.cert").string();
    const std::string files = " --results " + results + " --certificate " + cert;
    ToolRun r = RunSolve("--prove --size 5 --upper 12 --memory 32" + files);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("upper bound 12 verified by the certificate: the builder walls the king in within 12 walls"),
              std::string::npos)
        << r.out;
    EXPECT_NE(Read(results).find("\nupper 12 "), std::string::npos);
    r = RunSolve("--check " + cert);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("upper bound 12 verified: the builder's strategy walls the king in within 12 walls from the "
                         "start of the 5 x 5 field"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("no lower bound verified"), std::string::npos) << r.out;

    // Below the value (10) nothing is found, and a results file that proves
    // as much is believed before any search.
    r = RunSolve("--prove --size 5 --upper 9 --memory 32 --results " + (dir / "other.txt").string() +
                 " --certificate " + (dir / "other.cert").string());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("no strategy found"), std::string::npos) << r.out;
    // A failed attempt must not leave a certificate behind that could be taken for a proof.
    EXPECT_FALSE(fs::exists(dir / "other.cert"));
    // Appends to the file of the first run, which already has its header and the bound 12. The
    // temporary stream is closed at the end of the statement, so the line is on disk before the
    // tool starts.
    std::ofstream(results, std::ios::app) << solve::ChecksummedLine("lower 10") << "\n";
    r = RunSolve("--prove --size 5 --upper 9 --memory 32" + files);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("records that the builder needs at least 10 walls: no strategy within 9 exists"),
              std::string::npos)
        << r.out;

    // The 8 x 8 field below the trivial 63, within the time given or not at all.
    const std::string files8 = " --results " + (dir / "r8.txt").string() + " --certificate " + cert + "8";
    r = RunSolve("--prove --size 8 --upper 62 --threads 2 --memory 64" + files8);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(RunSolve("--check " + cert + "8").code, 0);
    // This reuses the results file that now records 62, a bound too weak to answer the question
    // for 30. The time limit is accepted here because --upper is given; with --prove alone it is
    // an error.
    r = RunSolve("--prove --size 8 --upper 30 --threads 2 --memory 64 --time 1" + files8);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("no strategy found in "), std::string::npos) << r.out;
}

// Starts from a hand-written results file for size 5 and checks that the tool continues from it,
// repairs its end, and refuses it for another size.
TEST_F(Prove, ResumesFromTheResultsFile) {
    const std::string results = (dir / "r.txt").string(), cert = (dir / "c.cert").string();
    // Proven bounds and a torn last line, as an interruption leaves them.
    std::ofstream(results) << solve::ChecksummedLine("kvarelo-prove 2 size 5") << "\n"
                           << solve::ChecksummedLine("lower 3") << "\n"
                           << solve::ChecksummedLine("lower 9") << "\n"
                           << solve::ChecksummedLine("survives 9 3,3 0000000000ffffff") << "\nsurv";
    ToolRun r = RunSolve("--prove --size 5 --memory 32 --results " + results + " --certificate " + cert);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("value >= 9\n"), std::string::npos) << r.out;
    // Of the two recorded lower bounds the larger one counts, so the run reports 9 at once and
    // never passes through 8.
    EXPECT_EQ(r.out.find("value >= 8\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("value 10\n"), std::string::npos) << r.out;
    EXPECT_EQ(RunSolve("--check " + cert).code, 0);
    const std::string log = Read(results);
    EXPECT_NE(log.find("\nupper 10 "), std::string::npos) << log;
    // Equal first and last positions mean that the record does not occur twice.
    EXPECT_EQ(log.find("survives 9 3,3 "), log.rfind("survives 9 3,3 "));  // not searched again
    EXPECT_EQ(log.find("surv\n"), std::string::npos) << log;              // the torn line is cut off
    // Had the torn "surv" stayed, the next record would have been joined to it, giving "survlower"
    // and a line that fails its checksum.
    EXPECT_EQ(log.find("survlower"), std::string::npos) << log;
    std::string error;
    solve::Progress progress;
    EXPECT_TRUE(solve::ParseResults(log, 5, progress, error)) << error;  // every line whole and checked

    // Once more from the finished file: the upper bound is proven again but
    // recorded once.
    r = RunSolve("--prove --size 5 --memory 32 --results " + results + " --certificate " + cert);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("value 10\n"), std::string::npos) << r.out;
    const std::string again = Read(results);
    EXPECT_EQ(again.find("\nupper 10 "), again.rfind("\nupper 10 ")) << again;

    // Truncating leaves just a valid header for size 5, so the refusal below rests on the field
    // size alone and not on any recorded bound.
    std::ofstream(results, std::ios::trunc) << solve::ChecksummedLine("kvarelo-prove 2 size 5") << "\n";
    r = RunSolve("--prove --size 4 --results " + results + " --certificate " + cert);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("another field size"), std::string::npos);
}

}  // namespace
