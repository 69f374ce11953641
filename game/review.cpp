// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/review.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace game {

namespace {

// Values the positions of recorded moves with the engine and derives from neighbouring values what
// each move lost. ReviewLines first expands the lines into positions and counts the distinct ones
// for the progress total, then walks them move by move. Results are kept in a map under Key, so a
// position met again, in the same line or a later one, costs no second analysis. ReviewMatch feeds
// it both rounds as lines.
struct Key {
    std::uint64_t walls;
    int king;
    bool builderToMove;
    friend bool operator<(const Key& a, const Key& b) {
        return std::tie(a.walls, a.king, a.builderToMove) < std::tie(b.walls, b.king, b.builderToMove);
    }
};

Key KeyOf(const engine::Position& p) { return {p.walls, engine::SquareBit(p.size, p.king), p.builderToMove}; }

struct Known {
    ValueBounds value;
    std::optional<engine::Square> best;
};

}  // namespace

std::optional<int> LostWalls(Move::Kind kind, ValueBounds before, ValueBounds after) {
    int low = 0, high = 0;
    if (kind == Move::Kind::Wall) {
        low = 1 + after.lower - before.upper;
        high = 1 + after.upper - before.lower;
    } else {
        low = before.lower - after.upper;
        high = before.upper - after.lower;
    }
    low = std::max(low, 0);
    if (high != low) return std::nullopt;  // open, or bounds that contradict each other
    return low;
}

Review ReviewLines(engine::Engine& engine, const std::vector<ReviewLine>& lines, const ReviewLimits& limits,
                   const std::atomic<bool>& cancel, const ReviewCallbacks& callbacks) {
    std::vector<std::vector<engine::Position>> positions;
    std::map<Key, Known> known;
    int total = 0;
    for (const ReviewLine& l : lines) {
        positions.push_back(RoundPositions(l.moves, l.from));
        for (const engine::Position& p : positions.back())
            if (!WalledIn(p) && known.emplace(KeyOf(p), Known{}).second) ++total;
    }
    // The entries so far are empty and served the count; left in, they would pass for analysed
    // values.
    known.clear();

    Review review;
    const Known walledIn{};  // the value 0 after the trapping wall
    // The position's value, analysed the first time it is asked for; null
    // once cancelled.
    auto value = [&](const engine::Position& p) -> const Known* {
        if (WalledIn(p)) return &walledIn;
        // Looked up before cancel is tested, so known positions are still served after a cancel.
        // Pointers into the map stay valid while it grows, which lets the caller hold before
        // across the next analysis.
        if (auto it = known.find(KeyOf(p)); it != known.end()) return &it->second;
        if (cancel.load()) return nullptr;
        const engine::Analysis a = engine.Analyse(p, limits.perPosition, limits.threads, cancel);
        if (cancel.load()) return nullptr;  // cut short: not what the budget proves
        review.nodes += a.nodes;
        ++review.positions;
        const Known* k = &known.emplace(KeyOf(p), Known{{a.lower, a.upper}, a.best}).first->second;
        if (callbacks.progress) callbacks.progress(review.positions, total);
        return k;
    };

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::vector<engine::Position>& line = positions[l];
        // A line without a legal move has only its start and nothing to review.
        if (line.size() < 2) continue;
        const Known* before = value(line[0]);
        for (std::size_t i = 0; before && i + 1 < line.size(); ++i) {
            const Known* after = value(line[i + 1]);
            if (!after) {
                // A null before also marks the cancel for the check after the loop.
                before = nullptr;
                break;
            }
            MoveReview m;
            m.round = lines[l].round;
            m.number = lines[l].firstNumber + static_cast<int>(i);
            m.move = lines[l].moves[i];
            m.before = before->value;
            m.after = after->value;
            m.lost = LostWalls(m.move.kind, m.before, m.after);
            if (before->best) {
                // The engine gives a square only; the side to move is the same, so the kind is
                // that of the played move. Column 4, row 5 becomes cell 45.
                const Move best{m.move.kind, before->best->column * 10 + before->best->row};
                if (!(best == m.move)) m.best = best;
            }
            review.moves.push_back(m);
            if (callbacks.reviewed) callbacks.reviewed(m);
            // The position after this move is the one before the next.
            before = after;
        }
        if (!before) {
            review.cancelled = true;
            break;
        }
    }
    return review;
}

Review ReviewMatch(engine::Engine& engine, const MatchRecord& record, const ReviewLimits& limits,
                   const std::atomic<bool>& cancel, const ReviewCallbacks& callbacks) {
    std::vector<ReviewLine> lines;
    for (int r = 0; r < 2; ++r) lines.push_back({r + 1, engine::StartPosition(8), record.rounds[r], 1});
    return ReviewLines(engine, lines, limits, cancel, callbacks);
}

}  // namespace game
