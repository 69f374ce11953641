// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A plain game-tree search of the wall game written apart from the engine,
// on the public position layout, for comparing the engine's answers: "can
// the builder wall the king in within n walls", trying every free square.

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"

namespace enginetest {

class Minimax {
public:
    explicit Minimax(int size) : n_(size) {}

    // Walls the builder still needs, builder to move.
    int Builder(std::uint64_t walls, int king) {
        int n = 1;
        while (!Traps(walls, king, n)) ++n;
        return n;
    }

    // King to move: walls the builder needs after the king's best step.
    int King(std::uint64_t walls, int king) {
        int worst = 0;
        for (int s : Steps(walls, king)) worst = std::max(worst, Builder(walls, s));
        return worst;
    }

    bool Traps(std::uint64_t walls, int king, int n) {
        Known& k = memo_[walls * 67 + static_cast<std::uint64_t>(king)];
        if (n >= k.trapsWithin) return true;
        if (n <= k.survives) return false;
        bool traps = false;
        for (int w = 0; w < n_ * n_ && !traps; ++w) {
            if (w == king || ((walls >> w) & 1u)) continue;
            std::uint64_t after = walls | (std::uint64_t{1} << w);
            traps = true;
            for (int s : Steps(after, king))
                if (n == 1 || !Traps(after, s, n - 1)) {
                    traps = false;
                    break;
                }
        }
        Known& again = memo_[walls * 67 + static_cast<std::uint64_t>(king)];
        if (traps) again.trapsWithin = std::min(again.trapsWithin, n);
        else again.survives = std::max(again.survives, n);
        return traps;
    }

    std::vector<int> Steps(std::uint64_t walls, int king) const {
        std::vector<int> out;
        int r = king / n_, c = king % n_;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                int rr = r + dr, cc = c + dc;
                if ((dr || dc) && rr >= 0 && cc >= 0 && rr < n_ && cc < n_ && !((walls >> (rr * n_ + cc)) & 1u))
                    out.push_back(rr * n_ + cc);
            }
        return out;
    }

    int Value(const engine::Position& p) {
        int king = engine::SquareBit(n_, p.king);
        return p.builderToMove ? Builder(p.walls, king) : King(p.walls, king);
    }

private:
    struct Known {
        int trapsWithin = 1000;
        int survives = 0;
    };
    int n_;
    std::unordered_map<std::uint64_t, Known> memo_;
};

// A random position of an n x n field with the king not walled in.
inline engine::Position RandomPosition(int size, std::mt19937_64& rng, double wallShare, bool builderToMove) {
    Minimax m(size);
    for (;;) {
        engine::Position p{size, 0, {}, builderToMove};
        p.king = {static_cast<int>(rng() % size) + 1, static_cast<int>(rng() % size) + 1};
        for (int bit = 0; bit < size * size; ++bit)
            if (bit != engine::SquareBit(size, p.king) && std::uniform_real_distribution<>(0, 1)(rng) < wallShare)
                p.walls |= std::uint64_t{1} << bit;
        if (!m.Steps(p.walls, engine::SquareBit(size, p.king)).empty()) return p;
    }
}

}  // namespace enginetest
