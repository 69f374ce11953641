// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/solve/certificate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

#include "tools/solve/results_file.h"

namespace solve {

namespace {

// Turns strategies into certificate text and back, and proves the bounds that such a text claims.
// Text enters through Parser::Feed in pieces of any size, and Finish must succeed before the
// parsed lists are used. Verify hands those lists to a Checker, which walks the builder's strategy
// with Traps and the king's with Survives, noting proved budgets in the entries themselves. One
// sort order, walls first and then king, ties it together: Sorted writes it, Parser enforces it
// and Find searches by it. ParseCertificate stops after parsing and returns the strategies
// unverified.
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ull;
constexpr std::size_t kMaxLine = 80;  // the longest line written is below 50 bytes

// Takes the running hash and returns the new one, so a text can be hashed in pieces: the parser
// line by line, the writer in one go, with the same result. The unsigned char keeps bytes above
// 127 from being sign-extended into the upper bits.
std::uint64_t Fnv(std::uint64_t h, std::string_view s) {
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Pads to 16 digits, the width that Parser::HexWord asks for when the text is read back.
std::string Hex(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Column first, both counted from 1: square 19 on size 8 is "4,3", since 19 % 8 + 1 = 4 and 19 / 8
// + 1 = 3. Parser::SquareWord is the inverse. The size must not be 0.
std::string SquareName(int size, int sq) { return std::to_string(sq % size + 1) + "," + std::to_string(sq / size + 1); }

std::uint64_t FieldMask(int size) {
    // On size 8 the shift would be by 64, which is undefined for a 64-bit value, so the full mask
    // is given directly. Size 3 gives the low nine bits, 0x1ff.
    return size * size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (size * size)) - 1;
}

// The king's free neighbours.
std::uint64_t Exits(int size, std::uint64_t walls, int king) {
    std::uint64_t out = 0;
    const int r = king / size, c = king % size;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const int rr = r + dr, cc = c + dc;
            // Row and column are tested separately, so a king at the edge doesn't wrap into the
            // next row. With size 3, no walls and the king on square 0, the result is squares 1, 3
            // and 4.
            if ((!dr && !dc) || rr < 0 || cc < 0 || rr >= size || cc >= size) continue;
            const int sq = rr * size + cc;
            if (!((walls >> sq) & 1u)) out |= std::uint64_t{1} << sq;
        }
    return out;
}

// How many squares the king can still reach, its own included.
int RegionSize(int size, std::uint64_t walls, int king) {
    std::uint64_t region = std::uint64_t{1} << king, todo = region;
    while (todo) {
        const int sq = __builtin_ctzll(todo);
        todo &= todo - 1;
        const std::uint64_t next = Exits(size, walls, sq) & ~region;
        region |= next;
        todo |= next;
    }
    return __builtin_popcountll(region);
}

// One strategy line; memo is the checker's note of what it verified there.
struct Entry {
    // The king and answer are square numbers up to 63 and the budgets kept in memo are at most 63
    // too, so a byte holds each of them. A memo of 0 means nothing has been verified yet.
    std::uint64_t walls;
    std::uint8_t king;
    std::uint8_t answer;
    std::uint8_t memo;
};

struct FillEntry {
    std::uint64_t walls;
    std::uint64_t fill;
    std::uint8_t king;
};

// The strict order of strategy lines, by walls and then by king. Equal positions are not before
// each other, which is how the parser catches repeats as well as disorder.
template <class E>
bool Before(const E& a, std::uint64_t walls, int king) {
    return a.walls != walls ? a.walls < walls : a.king < king;
}

template <class E>
E* Find(std::vector<E>& list, std::uint64_t walls, int king) {
    // The binary search needs the list sorted by Before, which StrategyLine guarantees. The 0 is
    // only a placeholder for the search value; the lambda compares with walls and king instead.
    auto it = std::lower_bound(list.begin(), list.end(), 0, [&](const E& e, int) { return Before(e, walls, king); });
    if (it == list.end() || it->walls != walls || it->king != king) return nullptr;
    return &*it;
}

// Reads the certificate line by line as it streams in; each line is
// checked as it comes, so memory grows with the strategies only.
class Parser {
public:
    // Line ends are the only boundaries that count, so a line may be split between two calls; its
    // beginning waits in line_. Returns false once anything has failed, and the rest of the input
    // is then ignored.
    bool Feed(const char* data, std::size_t n) {
        for (std::size_t i = 0; i < n && !failed_; ++i) {
            if (data[i] == '\n') {
                ++lineNumber_;
                Line(line_);
                line_.clear();
            } else if (line_.size() >= kMaxLine) {
                // The line number grows only at a line end, so the line still being collected is
                // one further on.
                Fail("line " + std::to_string(lineNumber_ + 1) + " is too long");
            } else {
                line_.push_back(data[i]);
            }
        }
        return !failed_;
    }

    // Must be called after the last Feed: only here does a missing final line end or a file cut
    // off between lines come to light. An earlier failure keeps its own reason.
    bool Finish() {
        if (failed_) return false;
        if (!line_.empty()) return Fail("the last line has no line end");
        if (stage_ != kDone) return Fail(stage_ == kChecksum ? "no checksum line" : "the file ends early");
        return true;
    }

    bool failed() const { return failed_; }
    const std::string& reason() const { return reason_; }
    Certificate& header() { return c_; }
    std::vector<Entry>& moves() { return moves_; }
    std::vector<Entry>& steps() { return steps_; }
    std::vector<FillEntry>& fills() { return fills_; }

private:
    // The order is the order of the lines in the text. Line and Advance move on by adding 1, and
    // the section names are indexed from kMoves, so a new stage has to be placed to match.
    enum Stage { kMagic, kSize, kKing, kWalls, kUpper, kLower, kMoves, kSteps, kFills, kChecksum, kDone };

    // Keeps the first reason only, and returns false so that callers can fail and return in one
    // statement.
    bool Fail(const std::string& why) {
        if (!failed_) reason_ = why;
        failed_ = true;
        return false;
    }
    bool Malformed() { return Fail("line " + std::to_string(lineNumber_) + " is malformed"); }


    static bool Number(std::string_view s, long long max, long long& out) {
        // Twelve digits at most keeps the value well within long long. Leading zeros are refused,
        // so "07" fails while "0" passes.
        if (s.empty() || s.size() > 12 || (s.size() > 1 && s[0] == '0')) return false;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && out >= 0 && out <= max;
    }

    // The qualifier is needed: inside the class the plain name would find this two-argument member
    // and not the function of the namespace.
    static bool HexWord(std::string_view s, std::uint64_t& out) { return solve::HexWord(s, 16, out); }

    // Depends on c_.size, so the size line has to be parsed before any square. On size 8 "4,3"
    // becomes (3 - 1) * 8 + (4 - 1) = 19; zero and numbers above the size are refused, which keeps
    // later shifts by a square within 64 bits.
    bool SquareWord(std::string_view s, int& out) const {
        const std::size_t comma = s.find(',');
        long long c = 0, r = 0;
        if (comma == std::string_view::npos || !Number(s.substr(0, comma), c_.size, c) ||
            !Number(s.substr(comma + 1), c_.size, r) || c < 1 || r < 1)
            return false;
        out = static_cast<int>((r - 1) * c_.size + (c - 1));
        return true;
    }

    // "WORD NUMBER" with the number at most max.
    bool Item(const std::vector<std::string_view>& w, std::string_view word, long long max, long long& out) {
        return w.size() == 2 && w[0] == word && Number(w[1], max, out);
    }

    // A strategy line "WALLS C,R X" where X is a square, or a hex set for fills.
    bool StrategyLine(const std::vector<std::string_view>& w, bool fill) {
        std::uint64_t walls = 0, set = 0;
        int king = 0, answer = 0;
        if (w.size() != 3 || !HexWord(w[0], walls) || !SquareWord(w[1], king) ||
            !(fill ? HexWord(w[2], set) : SquareWord(w[2], answer)))
            return Malformed();
        const std::uint64_t field = FieldMask(c_.size);
        // Whether the answer is a legal wall or step is not tested here; Checker does that when it
        // reaches the position.
        if ((walls & ~field) || ((walls >> king) & 1u) || (fill && (set & ~field)))
            return Fail("line " + std::to_string(lineNumber_) + " holds squares off the field or the king on a wall");
        if (fill) {
            if (!fills_.empty() && !Before(fills_.back(), walls, king)) return Unordered();
            fills_.push_back({walls, set, static_cast<std::uint8_t>(king)});
        } else {
            // Moves and steps share one line form, so the current stage decides which list the
            // entry joins.
            auto& list = stage_ == kMoves ? moves_ : steps_;
            if (!list.empty() && !Before(list.back(), walls, king)) return Unordered();
            list.push_back({walls, static_cast<std::uint8_t>(king), static_cast<std::uint8_t>(answer), 0});
        }
        return true;
    }

    bool Unordered() {
        return Fail("line " + std::to_string(lineNumber_) + " repeats a position or is out of order");
    }

    // Moves to the next stage once a section's lines are all read.
    void Advance() {
        // An unopened section also has left_ at 0, so sectionOpen_ is what keeps it from being
        // skipped before its count line is read. After "moves 0" the stage becomes kSteps at once,
        // and the next line must be the steps count.
        while (left_ == 0 && (stage_ == kMoves || stage_ == kSteps || stage_ == kFills) && sectionOpen_) {
            sectionOpen_ = false;
            stage_ = static_cast<Stage>(stage_ + 1);
        }
    }

    void Line(std::string_view line) {
        if (stage_ == kDone) {
            Fail("text after the checksum");
            return;
        }
        // Handled before the hash is updated, because the checksum covers only the lines above it.
        if (stage_ == kChecksum) {
            std::uint64_t sum = 0;
            const auto w = SplitWords(line);
            if (w.size() != 2 || w[0] != "checksum" || !HexWord(w[1], sum)) {
                Malformed();
                return;
            }
            if (sum != fnv_) {
                Fail("checksum mismatch: the file is damaged");
                return;
            }
            stage_ = kDone;
            return;
        }
        // Feed strips the line end, so it is added back here to hash the same bytes that
        // WriteCertificate hashed.
        fnv_ = Fnv(Fnv(fnv_, line), "\n");
        const auto w = SplitWords(line);
        long long v = 0;
        // One square is the king's, so no more than size * size - 1 can be walled: 63 on size 8.
        // The 63 for an unset size only serves the lines before the size is known.
        const long long maxBound = c_.size ? c_.size * c_.size - 1 : 63;
        switch (stage_) {
            case kMagic:
                if (line == "kvarelo-certificate 1") {
                    Fail("a certificate of format 1: it proves only an upper bound; make it again with kvr_solve --prove");
                    return;
                }
                if (line != "kvarelo-certificate 2") {
                    Fail("not a certificate");
                    return;
                }
                break;
            case kSize:
                if (!Item(w, "size", 8, v) || v < 3) {
                    Malformed();
                    return;
                }
                c_.size = static_cast<int>(v);
                break;
            case kKing:
                if (w.size() != 2 || w[0] != "king" || !SquareWord(w[1], c_.king)) {
                    Malformed();
                    return;
                }
                break;
            case kWalls:
                if (w.size() != 2 || w[0] != "walls" || !HexWord(w[1], c_.walls)) {
                    Malformed();
                    return;
                }
                if ((c_.walls & ~FieldMask(c_.size)) || ((c_.walls >> c_.king) & 1u)) {
                    Fail("the root's walls are off the field or on the king");
                    return;
                }
                // With this refused, a root always needs at least one wall, which is why an upper
                // bound below 1 is malformed.
                if (!Exits(c_.size, c_.walls, c_.king)) {
                    Fail("the king is already walled in at the root");
                    return;
                }
                break;
            case kUpper:
                if (!Item(w, "upper", maxBound, v) || v < 1) {
                    Malformed();
                    return;
                }
                c_.upper = static_cast<int>(v);
                break;
            case kLower:
                if (!Item(w, "lower", maxBound, v)) {
                    Malformed();
                    return;
                }
                c_.lower = static_cast<int>(v);
                break;
            case kMoves:
            case kSteps:
            case kFills: {
                if (!sectionOpen_) {
                    static const char* const names[] = {"moves", "steps", "fills"};
                    if (!Item(w, names[stage_ - kMoves], 1ll << 40, v)) {
                        Malformed();
                        return;
                    }
                    left_ = static_cast<std::uint64_t>(v);
                    sectionOpen_ = true;
                    // Closes a section whose count is 0 right away, as no strategy line will
                    // follow to do it.
                    Advance();
                    return;
                }
                if (!StrategyLine(w, stage_ == kFills)) return;
                --left_;
                Advance();
                return;
            }
            case kChecksum:
            case kDone:
                return;
        }
        // Reached by the header lines only, each of which is a single line; the sections return
        // above and leave the stage to Advance.
        stage_ = static_cast<Stage>(stage_ + 1);
    }

    Certificate c_;
    std::vector<Entry> moves_, steps_;
    std::vector<FillEntry> fills_;
    std::string line_;
    std::size_t lineNumber_ = 0;
    std::uint64_t fnv_ = kFnvStart;
    std::uint64_t left_ = 0;
    bool sectionOpen_ = false;
    Stage stage_ = kMagic;
    bool failed_ = false;
    std::string reason_;
};

// Plain walks over the strategies, remembering in each line the budget
// verified there.
class Checker {
public:
    // Holds references to the parser's lists, so the parser must outlive the checker, and the
    // lists must not grow while it runs.
    explicit Checker(Parser& p) : size_(p.header().size), moves_(p.moves()), steps_(p.steps()), fills_(p.fills()) {}

    // Builder to move: the strategy walls the king in within budget walls.
    bool Traps(std::uint64_t walls, int king, int budget) {
        // Tested before the budget, so a king walled in by the very last wall counts as success
        // even though the budget is 0.
        if (!Exits(size_, walls, king)) return true;
        if (budget <= 0) return Fail("the builder's strategy runs out of walls");
        // Walls on every square the king can still reach, in any order.
        if (RegionSize(size_, walls, king) - 1 <= budget) return true;
        Entry* e = Find(moves_, walls, king);
        if (!e) return Fail("no wall given for the king on " + SquareName(size_, king) + " with walls " + Hex(walls));
        // More walls never hurt the builder: a position proved with 5 holds for 7 as well, but
        // with 4 it has to be walked again. Without this test, positions reached by different
        // routes would be walked over and over.
        if (e->memo && e->memo <= budget) return true;
        const int w = e->answer;
        if (w == king || ((walls >> w) & 1u))
            return Fail("the wall given for the king on " + SquareName(size_, king) + " is not on a free square");
        const std::uint64_t after = walls | (std::uint64_t{1} << w);
        // The king's reply is free, so each exit left after the wall must lead to a win with one
        // wall less. If no exit is left, the loop does nothing and the position is proved.
        for (std::uint64_t s = Exits(size_, after, king); s; s &= s - 1)
            if (!Traps(after, __builtin_ctzll(s), budget - 1)) return false;
        e->memo = static_cast<std::uint8_t>(budget);
        return true;
    }

    // Builder to move: the king's strategy keeps the king free for budget
    // more walls, whatever the builder does.
    bool Survives(std::uint64_t walls, int king, int budget) {
        const std::string where = " (king on " + SquareName(size_, king) + ", walls " + Hex(walls) + ")";
        // Tested before the budget, so the king must still have an exit after the last wall, when
        // the budget is 0.
        if (!Exits(size_, walls, king)) return Fail("the king's strategy lets the king be walled in" + where);
        if (budget <= 0) return true;
        if (const FillEntry* f = Find(fills_, walls, king)) {
            // A fill that overlaps the walls or the king's square is refused.
            if (f->fill & (walls | (std::uint64_t{1} << king)))
                return Fail("a filled square is not free" + where);
            // From here on the filled squares count as walls: the loop below places no wall on
            // them, and steps are looked up with them included.
            walls |= f->fill;
            if (!Exits(size_, walls, king)) return Fail("the filled squares wall the king in" + where);
        }
        const std::uint64_t free = FieldMask(size_) & ~walls & ~(std::uint64_t{1} << king);
        // The builder may wall any free square, so every one is tried, the lowest bit first; x &
        // -x isolates that bit.
        for (std::uint64_t x = free; x; x &= x - 1) {
            const std::uint64_t after = walls | (x & -x);
            const std::uint64_t exits = Exits(size_, after, king);
            if (!exits) return Fail("the king's strategy lets one wall wall the king in" + where);
            Entry* e = Find(steps_, after, king);
            if (!e) return Fail("no step given for the king on " + SquareName(size_, king) + " with walls " + Hex(after));
            // The reverse of the test in Traps: a king that survives 5 more walls also survives 4,
            // so a larger memo covers a smaller budget. An unverified entry has 0 and is never
            // skipped, since budget is at least 1 here.
            if (e->memo >= budget) continue;
            const int step = e->answer;
            if (!((exits >> step) & 1u))
                return Fail("the step given for the king on " + SquareName(size_, king) + " with walls " + Hex(after) +
                            " is not to a free neighbour");
            // The recursion ends because the budget falls by one each time, and the memo is
            // written only after the whole subtree has passed.
            if (!Survives(after, step, budget - 1)) return false;
            e->memo = static_cast<std::uint8_t>(budget);
        }
        return true;
    }

    const std::string& reason() const { return reason_; }

private:
    bool Fail(const std::string& why) {
        reason_ = why;
        return false;
    }
    int size_;
    std::vector<Entry>& moves_;
    std::vector<Entry>& steps_;
    std::vector<FillEntry>& fills_;
    std::string reason_;
};

// Call once all text has been fed. A parse failure leaves the report's header at its defaults;
// after a failed strategy walk the header and positions are filled in, so a caller can still tell
// which root was claimed.
CheckReport Verify(Parser& parser) {
    CheckReport r;
    if (!parser.Finish()) {
        r.reason = parser.reason();
        return r;
    }
    const Certificate& c = parser.header();
    r.header.size = c.size;
    r.header.king = c.king;
    r.header.walls = c.walls;
    r.header.upper = c.upper;
    r.header.lower = c.lower;
    // Counts lines read, including strategy lines that the walks never reach.
    r.positions = parser.moves().size() + parser.steps().size() + parser.fills().size();
    Checker checker(parser);
    if (!checker.Traps(c.walls, c.king, c.upper)) {
        r.reason = checker.reason();
        return r;
    }
    r.upperVerified = true;
    // A lower bound of 5 means the king outlasts 4 walls, hence the budget of lower - 1. With 0
    // there is no king strategy to walk: the report can still be ok, but lowerVerified stays
    // false.
    if (c.lower > 0) {
        if (!checker.Survives(c.walls, c.king, c.lower - 1)) {
            r.reason = checker.reason();
            r.upperVerified = false;
            return r;
        }
        r.lowerVerified = true;
    }
    r.ok = true;
    return r;
}

// The hash map has no fixed order, while the parser refuses lines that are not in the order of
// Before. The comparison here must therefore stay the same as that one.
template <class Map>
std::vector<std::pair<PositionKey, typename Map::mapped_type>> Sorted(const Map& m) {
    std::vector<std::pair<PositionKey, typename Map::mapped_type>> out(m.begin(), m.end());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.first.walls != b.first.walls ? a.first.walls < b.first.walls : a.first.king < b.first.king;
    });
    return out;
}

}  // namespace

bool CheckReport::RootIsStart() const {
    const int n = header.size;
    // On size 8 the start square is 3 * 8 + 4 = 28, or "5,4". The size test matters for a report
    // whose parse failed: its zero size, king and walls would otherwise satisfy the formula.
    return n >= 3 && header.walls == 0 && header.king == (n / 2 - 1) * n + n / 2;
}

// The size must be set, since naming a square divides by it.
std::string DescribeRoot(const Certificate& c) {
    const int n = c.size;
    const std::string field = "the " + std::to_string(n) + " x " + std::to_string(n) + " field";
    if (c.walls == 0 && c.king == (n / 2 - 1) * n + n / 2)
        return "the start of " + field + " (king on " + SquareName(n, c.king) + ", no walls, builder to move)";
    std::string walls;
    for (std::uint64_t w = c.walls; w; w &= w - 1) walls += " " + SquareName(n, __builtin_ctzll(w));
    return "the king on " + SquareName(n, c.king) + (walls.empty() ? " with no walls" : " with walls" + walls) +
           ", builder to move, on " + field;
}

// Writes what it is given without checking the strategies; only the check functions prove
// anything. The fixed order of lines makes equal certificates give equal text.
std::string WriteCertificate(const Certificate& c) {
    std::string body;
    body += "kvarelo-certificate 2\n";
    body += "size " + std::to_string(c.size) + "\n";
    body += "king " + SquareName(c.size, c.king) + "\n";
    body += "walls " + Hex(c.walls) + "\n";
    body += "upper " + std::to_string(c.upper) + "\n";
    body += "lower " + std::to_string(c.lower) + "\n";
    body += "moves " + std::to_string(c.moves.size()) + "\n";
    for (const auto& [key, wall] : Sorted(c.moves))
        body += Hex(key.walls) + " " + SquareName(c.size, key.king) + " " + SquareName(c.size, wall) + "\n";
    body += "steps " + std::to_string(c.steps.size()) + "\n";
    for (const auto& [key, step] : Sorted(c.steps))
        body += Hex(key.walls) + " " + SquareName(c.size, key.king) + " " + SquareName(c.size, step) + "\n";
    body += "fills " + std::to_string(c.fills.size()) + "\n";
    for (const auto& [key, fill] : Sorted(c.fills))
        body += Hex(key.walls) + " " + SquareName(c.size, key.king) + " " + Hex(fill) + "\n";
    return body + "checksum " + Hex(Fnv(kFnvStart, body)) + "\n";
}

CheckReport CheckCertificate(std::string_view text) {
    Parser parser;
    // The result of Feed can be ignored, because Finish reports the same failure again inside
    // Verify.
    parser.Feed(text.data(), text.size());
    return Verify(parser);
}

bool ParseCertificate(std::string_view text, Certificate& out, std::string& reason) {
    Parser parser;
    parser.Feed(text.data(), text.size());
    if (!parser.Finish()) {
        reason = parser.reason();
        return false;
    }
    // On failure out is left untouched, as it is assigned only after Finish has succeeded.
    out = parser.header();
    out.moves.clear();
    out.steps.clear();
    out.fills.clear();
    for (const Entry& e : parser.moves()) out.moves[{e.walls, e.king}] = e.answer;
    for (const Entry& e : parser.steps()) out.steps[{e.walls, e.king}] = e.answer;
    for (const FillEntry& e : parser.fills()) out.fills[{e.walls, e.king}] = e.fill;
    return true;
}

CheckReport CheckCertificateFile(const std::string& path, bool* cannotOpen) {
    CheckReport r;
    auto refuse = [&](const std::string& why) {
        // Only ever set to true, so the caller must initialise it to false. It is also set when a
        // read fails later on, but not when the content is rejected.
        if (cannotOpen) *cannotOpen = true;
        r.reason = why;
        return r;
    };
    // As engine::ReadRegularFile opens: nothing but a regular file, no link, no blocking.
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0) return refuse("cannot read " + path);
    if (S_ISLNK(seen.st_mode)) return refuse(path + " is a symbolic link");
    if (!S_ISREG(seen.st_mode)) return refuse(path + " is not a regular file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return refuse("cannot read " + path);
    struct stat st {};
    // The path may name something else by the time open runs, so the type is checked again on the
    // descriptor itself.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(path + " is not a regular file");
    }
    Parser parser;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return refuse("cannot read " + path);
        }
        // Stops at the end of the file or at the first bad line; Verify tells the two apart
        // through Finish.
        if (n == 0 || !parser.Feed(buffer.data(), static_cast<std::size_t>(n))) break;
    }
    ::close(fd);
    return Verify(parser);
}

}  // namespace solve
