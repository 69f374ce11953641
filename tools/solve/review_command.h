// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// kvr_solve --review.

#include <string>

#include "game/review.h"
#include "tools/solve/options.h"

namespace solve {

// One line a move: "R N wall|king C,R BEFORE AFTER LOST", a value as "V"
// when proven and "L..U" when only bounds are, LOST as "?" when unknown.
std::string ReviewLine(const game::MoveReview& move);

// Reviews the moves of the record in options.review, printing each line as
// it is known: 0, or 2 when the record cannot be read.
int ReviewCommand(const Options& options);

}  // namespace solve
