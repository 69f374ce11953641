// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Certificates of a position's value. The builder's strategy (for every
// position it can reach, the wall to place) proves the upper bound; an
// optional king's strategy (for every position after a wall, the king's
// step) proves the lower bound. The checker is independent of the engine's
// search. Squares are bits (row - 1) * size + (column - 1).
//
// Text format 2, one item a line, "\n" line ends:
//   kvarelo-certificate 2
//   size N
//   king C,R                 the root's king; the builder is to move there
//   walls HEX                the root's walls
//   upper U                  the builder walls the king in within U walls
//   lower L                  the king survives L - 1 walls (0: no king strategy)
//   moves COUNT, then COUNT lines "WALLS C,R C,R": walls and king, the wall
//                            (none is needed where the walls left are at
//                            least the squares the king can still reach
//                            besides its own: walls on them in any order
//                            wall it in)
//   steps COUNT, then COUNT lines "WALLS C,R C,R": walls after the builder's
//                            wall and the king, the king's step
//   fills COUNT, then COUNT lines "WALLS C,R HEX": before the builder's
//                            wall in the king's strategy, free squares the
//                            king's strategy treats as walls (with fewer
//                            walls the king fares no worse)
//   checksum HEX             FNV-1a 64 of every byte before this line

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace solve {

struct PositionKey {
    std::uint64_t walls = 0;
    int king = 0;
    friend bool operator==(const PositionKey&, const PositionKey&) = default;
};

struct PositionKeyHash {
    std::size_t operator()(const PositionKey& k) const {
        std::uint64_t h = k.walls * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(k.king) + 0x632BE59BD9B4E019ull);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

using PositionMap = std::unordered_map<PositionKey, int, PositionKeyHash>;

struct Certificate {
    int size = 0;
    int king = 0;              // the root's king
    std::uint64_t walls = 0;   // the root's walls
    int upper = 0;             // the builder walls the king in within this many walls
    int lower = 0;             // the builder needs at least this many; 0: no king strategy
    PositionMap moves;         // builder to move -> wall
    PositionMap steps;         // king to move -> step
    std::unordered_map<PositionKey, std::uint64_t, PositionKeyHash> fills;
};

std::string WriteCertificate(const Certificate& c);

// What a check verified.
struct CheckReport {
    bool ok = false;
    std::string reason;        // why it was rejected
    Certificate header;        // size, root and bounds as the file states them (no strategies)
    bool upperVerified = false;
    bool lowerVerified = false;
    std::size_t positions = 0;  // lines of strategy read
    // True when the root is the field's start: king on its start square, no walls.
    bool RootIsStart() const;
};

// Reads a certificate without verifying its strategies.
bool ParseCertificate(std::string_view text, Certificate& out, std::string& reason);
// Parses and verifies a certificate given whole.
CheckReport CheckCertificate(std::string_view text);
// The same for a file, read as a stream: only a regular file is opened,
// never through a symbolic link, never blocking on a pipe or device.
// A file that cannot be opened sets cannotOpen.
CheckReport CheckCertificateFile(const std::string& path, bool* cannotOpen = nullptr);

// "the start of the N x N field", or "the king on C,R with walls C,R ...
// (builder to move) on the N x N field".
std::string DescribeRoot(const Certificate& c);

}  // namespace solve
