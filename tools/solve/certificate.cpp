// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/solve/certificate.h"

#include <cstdio>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace solve {

namespace {

std::uint64_t Fnv(const std::string& s) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string Hex(std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// A plain walk over the strategy: every king reply must lead to a position
// the certificate answers, until the king is walled in within the budget.
class Checker {
public:
    Checker(const Certificate& c) : c_(c) {}

    bool Traps(std::uint64_t walls, int king, int budget, std::string& reason) {
        auto key = std::make_pair(walls, king);
        if (auto it = verified_.find(Key(walls, king)); it != verified_.end() && it->second <= budget) return true;
        if (budget <= 0) {
            reason = "the strategy runs out of walls";
            return false;
        }
        auto move = c_.moves.find(key);
        if (move == c_.moves.end()) {
            reason = "no wall given for the king on " + Name(king) + " with walls " + Hex(walls);
            return false;
        }
        int w = move->second;
        if (w < 0 || w >= c_.size * c_.size || w == king || ((walls >> w) & 1u)) {
            reason = "the wall given for the king on " + Name(king) + " is not on a free square";
            return false;
        }
        std::uint64_t after = walls | (std::uint64_t{1} << w);
        for (int step : Steps(after, king))
            if (!Traps(after, step, budget - 1, reason)) return false;
        verified_[Key(walls, king)] = budget;
        return true;
    }

private:
    static std::uint64_t Key(std::uint64_t walls, int king) { return walls * 131 + static_cast<std::uint64_t>(king); }

    std::vector<int> Steps(std::uint64_t walls, int king) const {
        std::vector<int> out;
        int r = king / c_.size, col = king % c_.size;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                int rr = r + dr, cc = col + dc;
                if ((!dr && !dc) || rr < 0 || cc < 0 || rr >= c_.size || cc >= c_.size) continue;
                int sq = rr * c_.size + cc;
                if (!((walls >> sq) & 1u)) out.push_back(sq);
            }
        return out;
    }

    std::string Name(int sq) const { return std::to_string(sq % c_.size + 1) + "," + std::to_string(sq / c_.size + 1); }

    const Certificate& c_;
    std::unordered_map<std::uint64_t, int> verified_;
};

}  // namespace

namespace {

bool ReadSquare(std::istream& in, int size, int& column, int& row) {
    std::string s;
    if (!(in >> s)) return false;
    return std::sscanf(s.c_str(), "%d,%d", &column, &row) == 2 && column >= 1 && row >= 1 && column <= size &&
           row <= size;
}

}  // namespace

std::string WriteCertificate(const Certificate& c) {
    std::ostringstream body;
    body << "kvarelo-certificate 1\n";
    body << "size " << c.size << "\n";
    body << "king " << c.kingColumn << "," << c.kingRow << "\n";
    body << "walls " << Hex(c.walls) << "\n";
    body << "value " << c.value << "\n";
    body << "moves " << c.moves.size() << "\n";
    for (const auto& [key, wall] : c.moves)
        body << Hex(key.first) << " " << key.second % c.size + 1 << "," << key.second / c.size + 1 << " "
             << wall % c.size + 1 << "," << wall / c.size + 1 << "\n";
    std::string text = body.str();
    return text + "checksum " + Hex(Fnv(text)) + "\n";
}

bool ParseHex(const std::string& s, std::uint64_t& out) {
    if (s.empty() || s.size() > 16) return false;
    out = 0;
    for (char ch : s) {
        int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
        if (d < 0) return false;
        out = out * 16 + static_cast<std::uint64_t>(d);
    }
    return true;
}

bool CheckCertificate(const std::string& text, std::string& reason, Certificate* parsed) {
    auto tail = text.rfind("checksum ");
    if (tail == std::string::npos || (tail != 0 && text[tail - 1] != '\n')) {
        reason = "no checksum line";
        return false;
    }
    std::string body = text.substr(0, tail);
    if (text.substr(tail) != "checksum " + Hex(Fnv(body)) + "\n") {
        reason = "checksum mismatch: the file is damaged";
        return false;
    }
    std::istringstream in(body);
    Certificate c;
    std::string word, hex;
    int version = 0;
    std::size_t count = 0;
    if (!(in >> word >> version) || word != "kvarelo-certificate" || version != 1) {
        reason = "not a certificate";
        return false;
    }
    if (!(in >> word >> c.size) || word != "size" || c.size < 3 || c.size > 8 || !(in >> word) || word != "king" ||
        !ReadSquare(in, c.size, c.kingColumn, c.kingRow) || !(in >> word >> hex) || word != "walls" ||
        !(in >> word >> c.value) || word != "value" || c.value < 1 || c.value > 64 || !(in >> word >> count) ||
        word != "moves") {
        reason = "malformed header";
        return false;
    }
    if (!ParseHex(hex, c.walls)) {
        reason = "malformed header";
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        int kc, kr, wc, wr;
        std::uint64_t walls = 0;
        if (!(in >> hex) || !ParseHex(hex, walls) || !ReadSquare(in, c.size, kc, kr) || !ReadSquare(in, c.size, wc, wr)) {
            reason = "malformed move line " + std::to_string(i + 1);
            return false;
        }
        c.moves[{walls, (kr - 1) * c.size + kc - 1}] = (wr - 1) * c.size + wc - 1;
    }
    if (in >> word) {
        reason = "text after the moves";
        return false;
    }
    const int king = (c.kingRow - 1) * c.size + c.kingColumn - 1;
    if ((c.walls >> king) & 1u) {
        reason = "the king stands on a wall";
        return false;
    }
    Checker checker(c);
    if (!checker.Traps(c.walls, king, c.value, reason)) return false;
    if (parsed) *parsed = c;
    return true;
}

}  // namespace solve
