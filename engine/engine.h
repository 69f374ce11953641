// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The computer opponent's public face: positions of the wall game on fields
// of 3 x 3 to 8 x 8, a move for the side to move at a level, and exact
// analysis. Plain C++: no window, no Qt, nothing else of the program's.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

inline constexpr int kMinSize = 3;
inline constexpr int kMaxSize = 8;

// A square of the field, columns and rows 1-based from the top-left corner.
struct Square {
    int column = 0;
    int row = 0;
    friend bool operator==(const Square&, const Square&) = default;
};

// Bit of a square in a wall set: (row - 1) * size + (column - 1).
inline int SquareBit(int size, Square s) { return (s.row - 1) * size + (s.column - 1); }
inline Square BitSquare(int size, int bit) { return {bit % size + 1, bit / size + 1}; }

// One moment of a round. Squares outside the field count as walls; the king
// never stands on a wall.
struct Position {
    int size = 8;
    std::uint64_t walls = 0;
    Square king{5, 4};
    bool builderToMove = true;

    bool HasWall(Square s) const { return (walls >> SquareBit(size, s)) & 1u; }
    void AddWall(Square s) { walls |= std::uint64_t{1} << SquareBit(size, s); }
};

// The king's first square on an n x n field: column floor(n/2)+1, row floor(n/2).
inline Square StartSquare(int size) { return {size / 2 + 1, size / 2}; }
inline Position StartPosition(int size) { return Position{size, 0, StartSquare(size), true}; }

// The computer's levels. Beginner: one wall of rough look-ahead with much
// noise, walls only near the king; takes a trap one wall away. Intermediate:
// proves two walls deep, else one wall of look-ahead with some noise.
// Advanced: proves four walls deep, else two of look-ahead. Expert: five
// walls deep, else three, with little noise. Master: the proven best move
// whenever the proof fits in its time, else the best heuristic move, as
// king among the steps its proofs keep. New levels are appended, so that a
// level's number keeps its meaning; kLevelLadder orders them from the
// weakest to the strongest.
enum class Level { Beginner, Advanced, Master, Intermediate, Expert };

inline constexpr Level kLevelLadder[] = {Level::Beginner, Level::Intermediate, Level::Advanced, Level::Expert,
                                         Level::Master};

class LargeWindowTable;

struct EngineOptions {
    // Transposition table size in bytes.
    std::size_t tableBytes = std::size_t{64} << 20;
    // Folder of the on-disk table of small windows; empty: kept in memory only.
    std::string cacheDir;
    // Whether the exact table of small windows is loaded (or built) on a
    // background thread and used for lower bounds once it is ready.
    bool windowTable = true;
    // The 5 x 5 table for analysis, owned by the caller (nullptr: none).
    const LargeWindowTable* largeWindows = nullptr;
};

// What analysis proved: the walls the builder still needs from the position
// (builder to move: walls from now on; king to move: likewise, after the
// king's step), exact when lower == upper.
struct Analysis {
    int lower = 0;
    int upper = 0;
    bool Exact() const { return lower == upper; }
    std::optional<Square> best;  // the wall's square, or the king's target square
    std::uint64_t nodes = 0;
};

// One Engine per thread: an Engine's calls must not overlap. Separate
// Engines share nothing and may run at the same time.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // A move for the side to move: the square for the builder's wall, or the
    // square the king steps to. Deterministic for a given seed; returns early
    // with the best move found so far when cancel becomes true or the time is up.
    // Empty only when the side to move has no move (a walled-in king) or the
    // position is not one of a round (size, king off the field or on a wall).
    std::optional<Square> ChooseMove(const Position& position, Level level, std::uint64_t seed,
                                     std::chrono::milliseconds timeLimit,
                                     const std::atomic<bool>& cancel);

    // Exact value or proven bounds within the time, with the best move;
    // 0 and no move for a walled-in king or a position that is not one of a round.
    Analysis Analyse(const Position& position, std::chrono::milliseconds timeLimit, int threads,
                     const std::atomic<bool>& cancel);

    // The small-window table is loaded or built in the background; the
    // engine plays without it until it is ready.
    bool WindowTableReady() const;
    void WaitForWindowTable() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The default on-disk cache folder: $XDG_CACHE_HOME/kvarelo, or ~/.cache/kvarelo.
std::string DefaultCacheDir();

}  // namespace engine
