// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/solve/prove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/cache_file.h"
#include "engine/large_window.h"
#include "engine/movegen.h"
#include "engine/parallel.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/transposition.h"
#include "engine/window_table.h"
#include "tools/solve/certificate.h"
#include "tools/solve/large_windows.h"
#include "tools/solve/proof_parts.h"
#include "tools/solve/results_file.h"

namespace solve {

using engine::Bits;
using engine::Board;

namespace {

// The king's strategy is written up to 5 x 5 (a second or so, some 20 MB);
// 6 x 6 takes minutes and gigabytes and is written on request; beyond it is
// too big to write (see the manual).
constexpr int kKingStrategyMaxSize = 6;
constexpr int kKingStrategyDefaultSize = 5;

// Reading the builder's strategy off at each position's smallest budget
// searches the budget below it, where the king survives: a proof as large
// as the one just done when that budget is high. Up to 7 x 7 this costs
// seconds and re-checks the lower bound at the root as well; beyond, only
// budgets up to 13 are tried (a tenth of a second from the 8 x 8 start).
constexpr int kExactEverywhereMaxSize = 7;
constexpr int kExactUpTo = 13;

}  // namespace

// The recursion places one wall, then follows each square the king can step to with one wall less
// in the budget. It ends when the king is enclosed, when a position is already in done, or when it
// is parked in later. On false, c and done keep the entries made so far, so the caller must not
// use them as a full strategy.
bool Extract(engine::Searcher& s, const Board& board, int budget, Certificate& c, Done& done, int* used,
             Subtrees* later, int depth, int exactUpTo) {
    if (board.Enclosed()) return true;
    // Without later, depth is ignored and simply runs below zero.
    if (later && depth == 0) {
        later->push_back({board, budget});
        return true;
    }
    auto key = std::make_pair(board.walls, board.king);
    // An entry read off at a smaller or equal budget also wins within this one. An entry from a
    // larger budget may need too many walls here, so the position is read off again and both
    // records are overwritten.
    if (auto it = done.find(key); it != done.end() && it->second <= budget) return true;
    Bits zone = 0;
    int wall = -1;
    // The smallest budget that still traps keeps the certificate small.
    // A position is read off at the same budget on every path: one whose
    // smallest budget is above exactUpTo lies only below positions read off
    // at the budget they came with, so it comes with the root's budget less
    // the walls placed since.
    int use = budget;
    // With budget 5 and no cap, this tries 1 to 4; if 3 is the first to trap, the king's replies
    // get 2. With budget 20 and exactUpTo 13 it tries 1 to 13, skips 14 to 19, and leaves 20 to
    // the call below.
    for (int n = 1; n < budget && n <= exactUpTo; ++n)
        if (s.BuilderTraps(board, n, zone, &wall)) {
            use = n;
            break;
        }
    // When the loop found nothing, wall has not yet been set by a successful search, so the full
    // budget must be searched. A failure here means the trap is not confirmed, and the whole
    // extraction fails.
    if (use == budget && !s.BuilderTraps(board, budget, zone, &wall)) return false;
    // The recursive calls pass nullptr, so only the outermost call writes this. It stays untouched
    // when the root is already enclosed or is put into later.
    if (used) *used = use;
    c.moves[Key(board)] = External(board.size, wall);
    done[key] = use;
    Board after = board;
    after.walls |= engine::Bit(wall);
    // The builder must have an answer to each king step, so one failing exit fails the position.
    // Clearing the lowest set bit moves on to the next exit; with no exits the loop is empty and
    // the wall just recorded was the last one needed.
    for (Bits e = after.KingExits(); e; e &= e - 1) {
        Board next = after;
        next.king = engine::LowestSquare(e);
        if (!Extract(s, next, use - 1, c, done, nullptr, later, depth - 1, exactUpTo)) return false;
    }
    return true;
}

bool ExtractOnThreads(engine::TranspositionTable& table, const std::atomic<const engine::WindowTable*>* windows,
                      const engine::LargeWindowTable* large, int threads, const Board& root, int budget,
                      int exactUpTo, Certificate& c, int* used) {
    engine::Searcher top(table, windows);
    top.SetLargeWindows(large);
    Done done;
    Subtrees later;
    // Depth 2 falls by one with each wall, so a position is queued once two walls and two king
    // steps have been played from the root.
    if (!Extract(top, root, budget, c, done, used, threads > 1 ? &later : nullptr, 2, exactUpTo)) return false;
    std::set<std::pair<Bits, int>> seen;
    Subtrees todo;
    // Different orders of walls and steps can lead to the same position. One copy is enough,
    // because the budget it is read off at does not depend on the path.
    for (const auto& [board, n] : later)
        if (seen.insert({board.walls, board.king}).second) todo.push_back({board, n});
    std::mutex mutex;
    std::size_t next = 0;
    bool ok = true;
    // Each worker writes only to its own certificate, so the strategies need no lock; the mutex
    // guards just next and ok.
    std::vector<Certificate> parts(static_cast<std::size_t>(threads));
    auto work = [&](std::size_t t) {
        engine::Searcher s(table, windows);
        s.SetLargeWindows(large);
        // This is kept from job to job, so a worker skips what it has already read off. Two
        // workers may still read the same position separately.
        Done mine;
        for (;;) {
            std::pair<Board, int> job;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Once one worker fails, the others finish the job in hand and then stop here
                // instead of taking a new one.
                if (next == todo.size() || !ok) return;
                job = todo[next++];
            }
            if (!Extract(s, job.first, job.second, parts[t], mine, nullptr, nullptr, 0, exactUpTo)) {
                std::lock_guard<std::mutex> lock(mutex);
                ok = false;
                return;
            }
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < parts.size() && !todo.empty(); ++t) pool.emplace_back(work, t);
    // All workers must have ended before parts and ok are read without the lock.
    for (auto& th : pool) th.join();
    // insert keeps the entry already present for a position that several parts share. Only moves
    // is merged, as Extract writes nothing else to a certificate.
    for (const Certificate& part : parts) c.moves.insert(part.moves.begin(), part.moves.end());
    return ok;
}

namespace {

// King's strategy: the king survives budget more walls from board (builder
// to move), with the walls outside the proof's zone filled in where that
// still holds. False when the search does not confirm it. While it runs, a
// step's entry also holds, above its low byte, the budget its subtree was
// read off for; done holds the same for the positions before a wall.
bool ExtractKing(engine::Searcher& s, const Board& board, int budget, Certificate& c,
                 std::unordered_map<PositionKey, int, PositionKeyHash>& done) {
    // This test must come before the budget test: an enclosed king has lost even when no walls are
    // left to place.
    if (board.Enclosed()) return false;
    if (budget <= 0) return true;
    const PositionKey at = Key(board);
    // The comparison runs the other way from Extract: a king that survives more walls also
    // survives fewer, so a larger recorded budget covers this one.
    if (auto it = done.find(at); it != done.end() && it->second >= budget) return true;
    Bits zone = 0;
    if (s.BuilderTraps(board, budget, zone)) return false;
    Board filled = board;
    // Free squares outside the zone are turned into walls at once, which leaves fewer builder
    // moves to answer below.
    const Bits fill = board.Free() & ~zone;
    filled.walls |= fill;
    Bits unused = 0;
    // The filled board is searched again, so a fill is recorded only when the king is confirmed to
    // survive with it in place.
    if (fill && !filled.Enclosed() && !s.BuilderTraps(filled, budget, unused))
        c.fills[at] = engine::ToExternalWalls(board.size, fill);
    else {
        filled = board;
        // An earlier visit at a smaller budget may have stored a fill that does not hold at this
        // one; it has to go, since the steps below are read off the unfilled board.
        c.fills.erase(at);
    }
    // Each free square left is a wall the builder could place next, and the king needs a recorded
    // step against every one of them.
    for (Bits free = filled.Free(); free; free &= free - 1) {
        Board after = filled;
        after.walls |= engine::Bit(engine::LowestSquare(free));
        const PositionKey afterKey = Key(after);
        // The budget compared is the one before this wall, the same number that is stored below.
        // An entry read off for a smaller budget is worked out again.
        if (auto it = c.steps.find(afterKey); it != c.steps.end() && (it->second >> 8) >= budget) continue;
        int step = -1;
        // The king moves now, with one wall already spent. A result without a step cannot be
        // recorded, so it counts as failure too.
        if (s.KingTrapped(after, budget - 1, unused, &step) || step < 0) return false;
        Board next = after;
        next.king = step;
        if (!ExtractKing(s, next, budget - 1, c, done)) return false;
        // Stored only after the subtree succeeded, so an entry that is found can be relied on.
        // Step 12 at budget 3 becomes 12 + 3 * 256 = 780; shifting right by 8 gives 3 back and the
        // low byte gives 12. Squares of a board stay below 64, so they fit.
        c.steps[afterKey] = External(board.size, step) | budget << 8;
    }
    done[at] = budget;
    return true;
}

}  // namespace

std::string DefaultResultsFile(int size) {
    return "kvr-prove-" + std::to_string(size) + "x" + std::to_string(size) + ".results";
}
std::string DefaultCertificateFile(int size) {
    return "kvr-prove-" + std::to_string(size) + "x" + std::to_string(size) + ".cert";
}

bool CanCreate(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The folder is "." for "a.cert", "/" for "/a.cert" and "out" for "out/a.cert".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    // Making a new entry in a folder takes both write and search permission on it.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    // A path that does not exist yet passes, and so does an existing file, which the new one will
    // replace.
    return !(::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

// Handing the code back lets callers report and leave in one statement.
int Refuse(const std::string& message, int code) {
    std::cerr << "kvr_solve: " << message << "\n";
    return code;
}

int WriteCheckedCertificate(const std::string& path, Certificate& c, CheckReport& check) {
    std::string text;
    try {
        text = WriteCertificate(c);
    } catch (const std::bad_alloc&) {
        // A lower bound of 0 means there is no king's strategy to drop, so nothing can be given up
        // to make the text smaller.
        if (c.lower == 0) return Refuse("not enough memory to write the certificate");
        std::cerr << "kvr_solve: not enough memory to write the king's strategy\n";
        // The lower bound goes together with the steps and fills that back it; the certificate
        // then states the upper bound alone.
        c.lower = 0;
        c.steps = {};
        c.fills = {};
        text = WriteCertificate(c);
    }
    if (!engine::WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())))
        return Refuse("cannot write the certificate " + path);
    // What was written must prove what is printed.
    check = CheckCertificateFile(path);
    // The upper bound is compared with the one in memory as well, so a file that proves a
    // different bound is refused. A missing lower bound is no failure here; the caller reads that
    // from check.
    if (!check.ok || !check.upperVerified || check.header.upper != c.upper)
        return Refuse("the certificate written to " + path + " does not hold: " + check.reason, 1);
    return 0;
}

int OpenProofFiles(const Options& options, ProofFiles& files) {
    const int size = options.position.size;
    files.results = options.results.empty() ? DefaultResultsFile(size) : options.results;
    files.certificate = options.certificate.empty() ? DefaultCertificateFile(size) : options.certificate;
    // The results file grows line by line while the certificate replaces whatever is at its path,
    // so sharing one name would lose the record of the run.
    if (files.results == files.certificate) return Refuse("the results file and the certificate must be different files");
    // Tested before the search starts, so that a long proof does not end with nowhere to write its
    // certificate.
    if (!CanCreate(files.certificate)) return Refuse("cannot write the certificate " + files.certificate);
    const std::string& path = files.results;
    Progress& progress = files.progress;
    struct stat there {};
    const bool exists = ::lstat(path.c_str(), &there) == 0;
    if (exists) {
        // lstat looks at the path itself, so a symbolic link is seen as a link and refused,
        // whatever it points to.
        if (!S_ISREG(there.st_mode))
            return Refuse("results file " + path + " is " + (S_ISLNK(there.st_mode) ? "a symbolic link" : "not a regular file"));
        auto bytes = engine::ReadRegularFile(path, std::size_t{64} << 20);
        if (!bytes) return Refuse("cannot read the results file " + path + " (at most 64 MB, a regular file)");
        std::string error;
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (!ParseResults(text, size, progress, error)) return Refuse("results file " + path + ", " + error);
        if (progress.torn) std::cout << "the last line of " << path << " was cut short; it is dropped" << std::endl;
    }
    std::string error;
    // The offset tells Open where the cut line begins; npos means there is nothing to drop.
    files.log = ResultsFile::Open(path, error, progress.torn ? progress.tornOffset : std::string::npos);
    if (!files.log) return Refuse(error);
    if ((!exists || progress.fresh) && !files.log->Append("kvarelo-prove 2 size " + std::to_string(size)))
        return Refuse("cannot append to the results file " + path + " (disk full?)");
    return 0;
}

// The search raises the budget from the known lower bound until some first wall traps the king,
// logging each step so that a stopped run can resume. Then the builder's strategy, and on small
// boards the king's, is read off into a certificate, which is written, read back and checked
// before the value is printed.
int ProveCommand(const Options& options) {
    const int size = options.position.size;
    ProofFiles files;
    if (const int failed = OpenProofFiles(options, files)) return failed;
    const std::string& resultsPath = files.results;
    const std::string& certPath = files.certificate;
    Progress& progress = files.progress;
    // Taken before the quick bound and the search change progress; it only affects the closing
    // message.
    const bool resumed = progress.lower > 1 || !progress.survived.empty();
    ResultsFile* results = files.log.get();
    std::atomic<bool> writeFailed{false};
    auto append = [&](const std::string& line) {
        // The flag is never reset, so after one failed line each later call reports failure too.
        if (!results->Append(line)) writeFailed = true;
        return !writeFailed;
    };
    auto writeError = [&] {
        return Refuse("cannot append to the results file " + resultsPath +
                      " (disk full?); the proof stops with what it wrote");
    };

    const Board root = engine::ToBoard(engine::StartPosition(size));
    const int threads = options.threads;
    const std::size_t tableBytes = options.memoryMegabytes << 20;
    auto windows = engine::WindowTable::LoadOrBuild(engine::DefaultCacheDir());
    std::atomic<const engine::WindowTable*> windowPtr{windows.get()};
    const auto large = LargeWindowsFor(size, threads, tableBytes);

    std::unique_ptr<engine::TranspositionTable> table;
    try {
        table = std::make_unique<engine::TranspositionTable>(tableBytes);
    } catch (const std::bad_alloc&) {
        return Refuse("not enough memory for tables of " + std::to_string(options.memoryMegabytes) +
                      " MB; give less with --memory");
    }
    engine::ParallelSearch search(*table, threads, &windowPtr, large.get());

    const int quick = search.First().QuickLower(root);
    if (quick > progress.lower) {
        // The window table's bound needs no search.
        progress.lower = quick;
        // The recorded walls were survived at the old, smaller budget, which says nothing about
        // the larger one.
        progress.survived.clear();
        if (!append("lower " + std::to_string(progress.lower))) return writeError();
    }
    std::cout << "proving the " << size << " x " << size << " field; results in " << resultsPath << "\n";
    std::cout << "value >= " << progress.lower << std::endl;
    int budget = progress.lower;
    // Every square but the king's: 63 on 8 x 8.
    const int most = size * size - 1;
    int provenUpper = 0;
    while (provenUpper == 0) {
        if (budget > most) return Refuse("results file " + resultsPath + " is wrong: no budget up to every free square traps the king");
        // Root walls, one of each class of walls that the start's symmetries swap.
        engine::MoveList walls = engine::WallMoves(root, budget);
        std::vector<int> todo;
        std::set<std::pair<Bits, int>> seen;
        for (int i = 0; i < walls.count; ++i) {
            Board b = root;
            b.walls |= engine::Bit(walls.squares[i]);
            engine::Canonical k = engine::Canonicalise(b);
            // Walls that are mirror images or rotations of each other share a canonical form; the
            // first one met stands for its class.
            if (seen.insert({k.walls, k.king}).second) todo.push_back(walls.squares[i]);
        }
        Bits allowed = ~Bits{0};
        // A wall outside the zone of a survival proof cannot do better than the wall that proof
        // was for, so a trapping wall must lie in all zones. Zones {1, 2, 3} and {2, 3, 5} leave
        // only 2 and 3 to search.
        for (auto& [sq, zone] : progress.survived) allowed &= zone;
        // One root wall at a time, all threads on it.
        bool found = false;
        for (const int w : todo) {
            if (!(allowed & engine::Bit(w)) || progress.survived.count(w)) continue;
            Board b = root;
            b.walls |= engine::Bit(w);
            Bits zone = 0;
            const std::optional<bool> trapped = search.Ask(b, false, budget - 1, {}, &zone);
            // An empty answer is neither a trap nor a survival, so nothing is recorded from it.
            if (!trapped) return Refuse("the search stopped unfinished", 1);
            if (*trapped) {
                found = true;
                // A resumed run proves a recorded upper bound again: its line stays one.
                if (progress.upper != budget) append("upper " + std::to_string(budget) + " " + Name(w));
                break;
            }
            if (!append("survives " + std::to_string(budget) + " " + Name(w) + " " + Hex(zone))) break;
            progress.survived[w] = zone;
            allowed &= zone;
        }
        // This also catches a failed "upper" line, whose result is not looked at where it is
        // appended.
        if (writeFailed) return writeError();
        if (found) {
            provenUpper = budget;
            break;
        }
        // No first wall traps within budget, so the builder needs at least one more: failing at 7
        // proves a lower bound of 8.
        if (!append("lower " + std::to_string(budget + 1))) return writeError();
        std::cout << "value >= " << budget + 1 << std::endl;
        // Survived walls and their zones hold for one budget only.
        progress.survived.clear();
        ++budget;
    }
    const int lower = budget;  // the search proved the king survives budget - 1 walls
    // The certificate: the builder's strategy, read off the proof again.
    engine::Searcher& s = search.First();
    Certificate c;
    c.size = size;
    c.king = External(size, root.king);
    c.walls = 0;
    int upper = 0;
    // At 8 x 8 the cap is 13, so the root is searched at lower - 1 again only when lower is at
    // most 14.
    const int exactUpTo = size <= kExactEverywhereMaxSize ? std::numeric_limits<int>::max() : kExactUpTo;
    // Else a lower bound recorded in the results file is not searched again.
    const bool lowerRechecked = exactUpTo >= lower - 1;
    if (!ExtractOnThreads(*table, &windowPtr, large.get(), threads, root, provenUpper, exactUpTo, c, &upper)) {
        std::cerr << "kvr_solve: the strategy could not be read off the proof\n";
        return 1;
    }
    c.upper = upper;
    // The search stopped at the first budget that traps, so a cheaper strategy contradicts the
    // lower bound it started from.
    if (upper < lower)
        return Refuse("results file " + resultsPath + " is wrong: it records that the builder needs at least " +
                      std::to_string(lower) + " walls, but the builder's strategy walls the king in within " +
                      std::to_string(upper) + "; move it away and prove again");
    if (size <= (options.kingStrategy ? kKingStrategyMaxSize : kKingStrategyDefaultSize)) {
        bool read = false;
        try {
            std::unordered_map<PositionKey, int, PositionKeyHash> kingDone;
            // If the builder needs lower walls, the king must survive one fewer.
            read = ExtractKing(s, root, lower - 1, c, kingDone);
            if (!read) std::cerr << "kvr_solve: the king's strategy could not be read off the proof\n";
        } catch (const std::bad_alloc&) {
            std::cerr << "kvr_solve: not enough memory for the king's strategy\n";
        }
        if (read) {
            c.lower = lower;
            // Drops the budget kept above the low byte during the reading, leaving just the square
            // to be written.
            for (auto& [key, step] : c.steps) step &= 0xff;
        } else {
            // A failed or interrupted reading leaves a partial strategy, which must not reach the
            // certificate. The upper bound is still written.
            c.steps = {};
            c.fills = {};
        }
    }
    CheckReport check;
    if (const int failed = WriteCheckedCertificate(certPath, c, check)) return failed;
    // Judged by what the check confirmed, not by c.lower, since the king's strategy may have been
    // left out or dropped while writing.
    if (check.lowerVerified && check.header.lower == upper) {
        std::cout << "value " << upper << "\n";
        std::cout << "both bounds verified by the certificate\n";
    } else {
        std::cout << "value " << upper << "\n";
        std::cout << "upper bound verified by the certificate; the lower bound rests on the search";
        if (!lowerRechecked && resumed) std::cout << ", in part as recorded in " << resultsPath;
        std::cout << "\n";
    }
    // Logged last, so a value line stands only for a certificate that has passed its check.
    if (!append("value " + std::to_string(upper) + " certificate " + certPath)) return writeError();
    std::cout << "certificate " << certPath << " (" << check.positions << " positions)\n";
    return 0;
}

// Exit codes keep the cases apart: 2 when the file cannot be opened, 1 when the certificate is
// rejected, 0 when it holds, with or without a lower bound.
int CheckCommand(const std::string& file) {
    bool cannotOpen = false;
    const CheckReport r = CheckCertificateFile(file, &cannotOpen);
    if (cannotOpen) return Refuse(r.reason);
    if (!r.ok) {
        std::cout << "rejected: " << r.reason << "\n";
        return 1;
    }
    const std::string from = DescribeRoot(r.header);
    std::cout << "upper bound " << r.header.upper << " verified: the builder's strategy walls the king in within "
              << r.header.upper << " walls from " << from << "\n";
    if (r.lowerVerified)
        std::cout << "lower bound " << r.header.lower << " verified: the king's strategy survives "
                  << r.header.lower - 1 << " walls, so the builder needs at least " << r.header.lower << " walls\n";
    else
        std::cout << "no lower bound verified: the certificate holds no king's strategy; the lower bound rests on "
                     "the search\n";
    // Only when the two verified bounds meet is the value settled; with bounds 9 and 10 it could
    // be either.
    if (r.lowerVerified && r.header.lower == r.header.upper) {
        // A certificate may start from another position, and then its value is not that of the
        // game.
        if (r.RootIsStart())
            std::cout << "the value of the game on the " << r.header.size << " x " << r.header.size << " field is "
                      << r.header.upper << "\n";
        else
            std::cout << "the value of this position is " << r.header.upper << "\n";
    }
    std::cout << "(" << r.positions << " positions)\n";
    return 0;
}

}  // namespace solve
