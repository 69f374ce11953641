// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/solve/options.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

#include "game/review.h"

namespace solve {

namespace {

// Turns the argument strings into a checked Options or one error message. ParseOptions first loops
// over the arguments, checks each value by itself and records the option names in given. It then
// picks the mode in a fixed order (review, check, prove with upper, prove, plain analysis), and
// Only refuses options which that mode does not use. Checks that need the field size wait until
// after the loop, because --size may follow --king or --walls. A failure sets error and returns
// nullopt, so no half-filled Options gets out.
bool ParseInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must take up the whole string: "8" passes, while "8x", "+8", " 8" and an empty
    // string fail.
    return ec == std::errc() && end == s.data() + s.size();
}

// Splits at the first comma: "3,4" gives column 3 and row 4, while "3,4,5" fails because "4,5" is
// no number. The range is left to OnField, and out may already hold a new column when this returns
// false.
bool ParseSquare(const std::string& s, engine::Square& out) {
    auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    return ParseInt(s.substr(0, comma), out.column) && ParseInt(s.substr(comma + 1), out.row);
}

// Columns and rows count from 1, so 0 is off the field and size is the last one on it.
bool OnField(int size, engine::Square s) { return s.column >= 1 && s.column <= size && s.row >= 1 && s.row <= size; }

std::string Name(engine::Square s) { return std::to_string(s.column) + "," + std::to_string(s.row); }

// Every option given is one of allowed; else error names the first that is not.
bool Only(const std::vector<std::string>& given, std::set<std::string> allowed, const std::string& mode,
          std::string& error) {
    for (const std::string& a : given)
        if (a.rfind("--", 0) == 0 && !allowed.count(a)) {
            error = a + " does nothing " + mode;
            return false;
        }
    return true;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    int size = 8;
    std::optional<engine::Square> king;
    std::string walls;
    bool kingToMove = false;
    std::vector<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A repeated option is refused instead of letting the last one win. The later lookups in
        // given rely only on whether a name is present.
        if (a.rfind("--", 0) == 0 && std::find(given.begin(), given.end(), a) != given.end()) {
            error = a + " given twice";
            return std::nullopt;
        }
        given.push_back(a);
        // Takes the next argument whatever it looks like, even one that starts with two dashes.
        // Moving i past it keeps values out of given. The reference a was bound before that, so
        // error messages still name the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "missing value after " + a;
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--king-strategy") {
            o.kingStrategy = true;
        } else if (a == "--prove") {
            o.prove = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, size) || size < engine::kMinSize || size > engine::kMaxSize) {
                error = "field size must be a whole number from 3 to 8: " + v;
                return std::nullopt;
            }
        } else if (a == "--king") {
            if (!value(v)) return std::nullopt;
            engine::Square s;
            if (!ParseSquare(v, s)) {
                error = "king square must be C,R: " + v;
                return std::nullopt;
            }
            king = s;
        } else if (a == "--walls") {
            // Kept as text until the size and the king's square are settled, then parsed after the
            // loop.
            if (!value(walls)) return std::nullopt;
        } else if (a == "--turn") {
            if (!value(v)) return std::nullopt;
            if (v == "builder") kingToMove = false;
            else if (v == "king") kingToMove = true;
            else {
                error = "turn must be builder or king: " + v;
                return std::nullopt;
            }
        } else if (a == "--time") {
            if (!value(v)) return std::nullopt;
            std::istringstream in(v);
            double t = -1;
            in >> t;
            // Reading must end exactly at the end of the string: "5" passes, "5s" leaves the s
            // unread and fails. The cap of 1e7 seconds keeps the milliseconds main computes within
            // 1e10, which a long long holds easily.
            if (!in || !in.eof() || !(t > 0) || t > 1e7) {
                error = "time must be a positive number of seconds: " + v;
                return std::nullopt;
            }
            o.seconds = t;
        } else if (a == "--upper") {
            if (!value(v)) return std::nullopt;
            // Only the bound of the largest field can be tested here. The one for the chosen size
            // follows after the loop.
            if (!ParseInt(v, o.upper) || o.upper < 1 || o.upper > engine::kMaxSize * engine::kMaxSize - 1) {
                error = "upper must be a whole number of walls from 1 to 63: " + v;
                return std::nullopt;
            }
        } else if (a == "--threads") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, o.threads) || o.threads < 1 || o.threads > 256) {
                error = "threads must be a whole number from 1 to 256: " + v;
                return std::nullopt;
            }
        } else if (a == "--memory") {
            if (!value(v)) return std::nullopt;
            int mb = 0;
            // The cap of 2^30 MB keeps the size in bytes, this number shifted left by 20, within
            // 2^50.
            if (!ParseInt(v, mb) || mb < 16 || mb > (1 << 30)) {
                error = "memory must be a whole number of megabytes from 16: " + v;
                return std::nullopt;
            }
            const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
            // In megabytes: the product is formed first and then shifted, so 4194304 pages of 4096
            // bytes give 16384. A 0 means the size is unknown, and the comparison below is then
            // skipped.
            const unsigned long long machine =
                pages > 0 && pageSize > 0 ? static_cast<unsigned long long>(pages) * pageSize >> 20 : 0;
            if (machine && static_cast<unsigned long long>(mb) > machine) {
                error = "memory " + v + " MB is more than this machine's " + std::to_string(machine) + " MB";
                return std::nullopt;
            }
            o.memoryMegabytes = static_cast<std::size_t>(mb);
        } else if (a == "--results" || a == "--certificate" || a == "--check") {
            // A reference to the chosen field, so value() writes straight into the Options and one
            // check serves all three paths.
            std::string& path = a == "--results" ? o.results : a == "--check" ? o.check : o.certificate;
            if (!value(path)) return std::nullopt;
            if (path.empty() || std::any_of(path.begin(), path.end(), [](char ch) {
                    // Without the cast, bytes from 0x80 up would be negative where char is signed,
                    // and names with UTF-8 letters would be refused as control characters.
                    return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
                })) {
                error = a + " needs a file name without control characters";
                return std::nullopt;
            }
        } else if (a == "--review") {
            if (!value(o.review)) return std::nullopt;
        } else {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    if (!o.review.empty()) {
        if (!Only(given, {"--review", "--time", "--threads"}, "with --review", error)) return std::nullopt;
        const game::ReviewLimits game;
        // The defaults of a review come from the game's own limits, not from Options. The values
        // in o cannot show whether the user set them, so given is asked.
        if (std::find(given.begin(), given.end(), "--time") == given.end())
            o.seconds = std::chrono::duration<double>(game.perPosition).count();
        if (std::find(given.begin(), given.end(), "--threads") == given.end()) o.threads = game.threads;
        return o;
    }
    if (!o.check.empty()) {
        if (!Only(given, {"--check"}, "with --check", error)) return std::nullopt;
        return o;
    }
    if (o.prove && o.upper) {
        if (!Only(given, {"--prove", "--upper", "--size", "--threads", "--memory", "--results", "--certificate", "--time"},
                  "with --prove --upper", error))
            return std::nullopt;
        // The king's square takes no wall, so a 7 x 7 field allows at most 48.
        if (o.upper > size * size - 1) {
            error = "upper " + std::to_string(o.upper) + " is more than the " + std::to_string(size * size - 1) +
                    " free squares of the " + std::to_string(size) + " x " + std::to_string(size) + " field";
            return std::nullopt;
        }
        // The default seconds of an analysis must not carry over to a proof. A typed --time is
        // above 0, so 0 can only mean that none was given.
        if (std::find(given.begin(), given.end(), "--time") == given.end()) o.seconds = 0;
        o.position = engine::StartPosition(size);
        return o;
    }
    if (o.prove) {
        if (!Only(given, {"--prove", "--size", "--threads", "--memory", "--results", "--certificate", "--king-strategy"},
                  "with --prove",
                  error))
            return std::nullopt;
        o.position = engine::StartPosition(size);
        return o;
    }
    if (!Only(given, {"--size", "--king", "--walls", "--turn", "--time", "--threads"}, "without --prove", error))
        return std::nullopt;
    engine::Position p = engine::StartPosition(size);
    // The king is placed before the walls are read, because each wall is compared with his final
    // square.
    if (king) {
        if (!OnField(size, *king)) {
            error = "king square " + Name(*king) + " is off the " + std::to_string(size) + " x " +
                    std::to_string(size) + " field";
            return std::nullopt;
        }
        p.king = *king;
    }
    std::istringstream list(walls);
    std::string item;
    // Splits at any whitespace, and an empty list simply adds no walls.
    while (list >> item) {
        engine::Square s;
        if (!ParseSquare(item, s)) {
            error = "wall square must be C,R: " + item;
            return std::nullopt;
        }
        if (!OnField(size, s)) {
            error = "wall square " + Name(s) + " is off the " + std::to_string(size) + " x " + std::to_string(size) +
                    " field";
            return std::nullopt;
        }
        if (s == p.king) {
            error = "wall square " + Name(s) + " is the king's square";
            return std::nullopt;
        }
        // Walls are added one at a time, so this finds a repeat of any earlier item in the list.
        if (p.HasWall(s)) {
            error = "wall square " + Name(s) + " given twice";
            return std::nullopt;
        }
        p.AddWall(s);
    }
    // Looks for one free square among the king's up to eight neighbours. His own square is left
    // out, since it holds no wall and would always count as an exit. A king on 1,1 has only 1,2,
    // 2,1 and 2,2 beside him, so walls on those three are refused.
    bool exit = false;
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            engine::Square n{p.king.column + dc, p.king.row + dr};
            if ((dc || dr) && OnField(size, n) && !p.HasWall(n)) exit = true;
        }
    if (!exit) {
        error = "the king on " + Name(p.king) + " is already walled in";
        return std::nullopt;
    }
    // Without --turn the builder moves first.
    p.builderToMove = !kingToMove;
    o.position = p;
    return o;
}

}  // namespace solve
