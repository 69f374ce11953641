// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Certificates of a builder strategy: for every position the strategy can
// reach, the wall to place. The checker is independent of the engine's search.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace solve {

struct Certificate {
    int size = 0;
    int kingColumn = 0, kingRow = 0;  // the start square
    std::uint64_t walls = 0;          // start walls, bit (row - 1) * size + (column - 1)
    int value = 0;                    // the builder traps within this many walls
    // (walls, king bit) -> wall bit
    std::map<std::pair<std::uint64_t, int>, int> moves;
};

std::string WriteCertificate(const Certificate& c);
// Parses and verifies; on failure returns false with the reason.
bool CheckCertificate(const std::string& text, std::string& reason, Certificate* parsed = nullptr);

}  // namespace solve
