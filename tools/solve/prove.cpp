// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/solve/prove.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/transposition.h"
#include "engine/window_table.h"
#include "tools/solve/certificate.h"

namespace solve {

using engine::Bits;
using engine::Board;

namespace {

std::string Name(int sq) { return std::to_string(sq % 8 + 1) + "," + std::to_string(sq / 8 + 1); }

int ParseName(const std::string& s) {
    int c = 0, r = 0;
    if (std::sscanf(s.c_str(), "%d,%d", &c, &r) != 2 || c < 1 || c > 8 || r < 1 || r > 8) return -1;
    return (r - 1) * 8 + c - 1;
}

// What the results file says about the current budget.
struct Progress {
    int lower = 1;                      // value >= lower
    int upper = 0;                      // 0: none proven beyond the trivial one
    std::map<int, Bits> survived;       // budget `lower`: root wall -> zone of the king's proof
};

// Appends one line and forces it to disk, so an interruption loses at most
// the work in progress.
class ResultsFile {
public:
    explicit ResultsFile(const std::string& path) : path_(path) {}
    bool Append(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return false;
        std::string text = line + "\n";
        bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    }

private:
    std::string path_;
    std::mutex mutex_;
};

bool ReadProgress(const std::string& path, int size, Progress& p, std::string& error) {
    std::ifstream in(path);
    if (!in) return true;  // a fresh start
    std::string line;
    bool header = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind.empty() || kind[0] == '#') continue;
        if (kind == "kvarelo-prove") {
            int version = 0, n = 0;
            std::string sizeWord;
            words >> version >> sizeWord >> n;
            if (version != 1 || sizeWord != "size" || n != size) {
                error = "results file " + path + " belongs to another field size or version";
                return false;
            }
            header = true;
        } else if (kind == "lower") {
            int v = 0;
            if (words >> v && v > p.lower) {
                p.lower = v;
                p.survived.clear();
            }
        } else if (kind == "upper") {
            int v = 0;
            if (words >> v && (p.upper == 0 || v < p.upper)) p.upper = v;
        } else if (kind == "survives") {
            // survives BUDGET WALL ZONE: the king survives BUDGET walls after this root wall
            int budget = 0;
            std::string wall, zone;
            if (words >> budget >> wall >> zone && budget == p.lower) {
                int sq = ParseName(wall);
                if (sq >= 0) p.survived[sq] = std::stoull(zone, nullptr, 16);
            }
        }
        // A torn last line is ignored: its work is simply done again.
    }
    if (!header) {
        error = "results file " + path + " is not a results file of kvr_solve --prove";
        return false;
    }
    return true;
}

std::string Hex(Bits v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Builder strategy within `budget` walls from board, recorded move by move.
bool Extract(engine::Searcher& s, const Board& board, int budget, Certificate& c,
             std::map<std::pair<Bits, int>, int>& done) {
    auto key = std::make_pair(board.walls, board.king);
    if (auto it = done.find(key); it != done.end() && it->second <= budget) return true;
    Bits zone = 0;
    int wall = -1;
    // The smallest budget that still traps keeps the certificate small.
    int use = budget;
    for (int n = 1; n < budget; ++n)
        if (s.BuilderTraps(board, n, zone, &wall)) {
            use = n;
            break;
        }
    if (use == budget && !s.BuilderTraps(board, budget, zone, &wall)) return false;
    std::uint64_t external = engine::ToExternalWalls(board.size, board.walls);
    auto ext = [&](int sq) { return (sq / 8) * board.size + sq % 8; };
    c.moves[{external, ext(board.king)}] = ext(wall);
    done[key] = use;
    Board after = board;
    after.walls |= engine::Bit(wall);
    for (Bits e = after.KingExits(); e; e &= e - 1) {
        Board next = after;
        next.king = engine::LowestSquare(e);
        if (!Extract(s, next, use - 1, c, done)) return false;
    }
    return true;
}

}  // namespace

std::string DefaultResultsFile(int size) {
    return "kvr-prove-" + std::to_string(size) + "x" + std::to_string(size) + ".results";
}
std::string DefaultCertificateFile(int size) {
    return "kvr-prove-" + std::to_string(size) + "x" + std::to_string(size) + ".cert";
}

int ProveCommand(const Options& options) {
    const int size = options.position.size;
    const std::string resultsPath = options.results.empty() ? DefaultResultsFile(size) : options.results;
    const std::string certPath = options.certificate.empty() ? DefaultCertificateFile(size) : options.certificate;
    Progress progress;
    std::string error;
    if (!ReadProgress(resultsPath, size, progress, error)) {
        std::cerr << "kvr_solve: " << error << "\n";
        return 2;
    }
    ResultsFile results(resultsPath);
    {
        std::ifstream probe(resultsPath);
        if (!probe && !results.Append("kvarelo-prove 1 size " + std::to_string(size))) {
            std::cerr << "kvr_solve: cannot write " << resultsPath << "\n";
            return 2;
        }
    }
    const Board root = engine::ToBoard(engine::StartPosition(size));
    const int threads = options.threads;
    const std::size_t tableBytes = (options.memoryMegabytes << 20) / static_cast<std::size_t>(threads);
    auto windows = engine::WindowTable::LoadOrBuild(engine::DefaultCacheDir());
    std::atomic<const engine::WindowTable*> windowPtr{windows.get()};

    std::vector<std::unique_ptr<engine::TranspositionTable>> tables;
    for (int t = 0; t < threads; ++t) tables.push_back(std::make_unique<engine::TranspositionTable>(tableBytes));

    if (engine::Searcher(*tables[0], &windowPtr).QuickLower(root) > progress.lower) {
        // The window table's bound needs no search.
        progress.lower = engine::Searcher(*tables[0], &windowPtr).QuickLower(root);
        progress.survived.clear();
        results.Append("lower " + std::to_string(progress.lower));
    }
    std::cout << "proving the " << size << " x " << size << " field; results in " << resultsPath << "\n";
    std::cout << "value >= " << progress.lower << std::endl;
    int budget = progress.lower;
    int provenUpper = 0;
    while (provenUpper == 0) {
        // Root walls, one of each class of walls that the start's symmetries swap.
        engine::MoveList walls = engine::WallMoves(root, budget);
        std::vector<int> todo;
        std::set<std::pair<Bits, int>> seen;
        for (int i = 0; i < walls.count; ++i) {
            Board b = root;
            b.walls |= engine::Bit(walls.squares[i]);
            engine::Canonical k = engine::Canonicalise(b);
            if (seen.insert({k.walls, k.king}).second) todo.push_back(walls.squares[i]);
        }
        Bits allowed = ~Bits{0};
        for (auto& [sq, zone] : progress.survived) allowed &= zone;
        std::mutex mutex;
        std::size_t next = 0;
        std::atomic<bool> found{false};
        std::atomic<int> foundWall{-1};
        auto worker = [&](int t) {
            engine::Searcher s(*tables[t], &windowPtr);
            engine::SearchLimits limits;
            limits.cancel = &found;
            s.SetLimits(limits);
            for (;;) {
                int w = -1;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    while (next < todo.size()) {
                        int c = todo[next++];
                        if ((allowed & engine::Bit(c)) && !progress.survived.count(c)) {
                            w = c;
                            break;
                        }
                    }
                }
                if (w < 0 || found) return;
                Board b = root;
                b.walls |= engine::Bit(w);
                Bits zone = 0;
                bool trapped = s.KingTrapped(b, budget - 1, zone);
                if (s.Aborted()) return;
                if (trapped) {
                    foundWall = w;
                    found = true;
                    results.Append("upper " + std::to_string(budget) + " " + Name(w));
                    return;
                }
                results.Append("survives " + std::to_string(budget) + " " + Name(w) + " " + Hex(zone));
                std::lock_guard<std::mutex> lock(mutex);
                progress.survived[w] = zone;
                allowed &= zone;
            }
        };
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) pool.emplace_back(worker, t);
        for (auto& th : pool) th.join();
        if (found) {
            provenUpper = budget;
            break;
        }
        results.Append("lower " + std::to_string(budget + 1));
        std::cout << "value >= " << budget + 1 << std::endl;
        progress.survived.clear();
        ++budget;
    }
    std::cout << "value " << provenUpper << std::endl;
    // The certificate: the builder's strategy, read off the proof again.
    engine::Searcher s(*tables[0], &windowPtr);
    Certificate c;
    c.size = size;
    c.kingColumn = engine::ExternalSquare(root.king).column;
    c.kingRow = engine::ExternalSquare(root.king).row;
    c.walls = 0;
    c.value = provenUpper;
    std::map<std::pair<Bits, int>, int> done;
    if (!Extract(s, root, provenUpper, c, done)) {
        std::cerr << "kvr_solve: the strategy could not be read off the proof\n";
        return 1;
    }
    std::ofstream out(certPath, std::ios::binary | std::ios::trunc);
    out << WriteCertificate(c);
    if (!out.flush()) {
        std::cerr << "kvr_solve: cannot write " << certPath << "\n";
        return 2;
    }
    results.Append("value " + std::to_string(provenUpper) + " certificate " + certPath);
    std::cout << "certificate " << certPath << " (" << c.moves.size() << " positions)\n";
    return 0;
}

int CheckCommand(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "kvr_solve: cannot read " << file << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string reason;
    Certificate c;
    if (!CheckCertificate(text.str(), reason, &c)) {
        std::cout << "rejected: " << reason << "\n";
        return 1;
    }
    std::cout << "valid: the builder walls the king in within " << c.value << " walls on the " << c.size << " x "
              << c.size << " field (" << c.moves.size() << " positions)\n";
    return 0;
}

}  // namespace solve
