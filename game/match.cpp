// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/match.h"

#include <charconv>

#include "game/texts.h"

namespace game {

namespace {

// The number a label shows; 0 when it shows none.
std::int32_t LabelNumber(const std::string& text) {
    std::int32_t value = 0;
    const char* first = text.data();
    while (first != text.data() + text.size() && *first == ' ') ++first;
    std::from_chars(first, text.data() + text.size(), value);
    return value;
}

}  // namespace

void GameStatusLogic::FormShow(const std::string& player1, const std::string& player2) {
    guard_ = 0;
    match_.InputReady = true;

    winnerName = kWinnerUnknown;
    continueCaption = kContinueCaption;
    cancelEnabled = true;

    switch (match_.RoundNumber) {
        case 1:
            caption = kStatusCaptionInitial;
            player1Name = player1;
            player2Name = player2;
            round1Walls.clear();
            round2Walls.clear();
            break;
        case 2:
            round1Walls = std::to_string(match_.RoundOutcome);
            caption = kStatusCaptionAfterRound1;
            break;
        case 3: {
            caption = kStatusCaptionFinal;
            round2Walls = std::to_string(match_.RoundOutcome);
            continueCaption = kContinueCaptionFinal;
            cancelEnabled = false;
            // Round 1 counts player 2's walls, round 2 player 1's: fewer wins.
            std::int32_t a = LabelNumber(round1Walls);
            std::int32_t b = match_.RoundOutcome;
            if (a == b)
                winnerName = kWinnerDraw;
            else if (a > b)
                winnerName = player1Name;
            else
                winnerName = player2Name;
            break;
        }
        default:
            break;
    }
}

void GameStatusLogic::ContinueBtnClick() {
    if (match_.RoundNumber == 3) {
        match_.EndGame();
        match_.RoundNumber = 0;
    } else {
        match_.RoundOutcome = 2;
    }
    guard_ = 1;
}

void GameStatusLogic::CancelBtnClick() {
    match_.EndGame();
    match_.RoundNumber = 0;
    guard_ = 2;
}

Match::Match(const vx::AppSettings& settings, GameEffects& effects)
    : settings_(settings),
      effects_(effects),
      rules_(settings, effects, [this](std::int32_t walls) { RoundEnd(walls); }),
      status_(*this) {}

void Match::NewRound() {
    InputReady = true;
    rules_.NewRound();
}

namespace {

// Counts a match dialog or round end as running for its scope.
class Busy {
public:
    explicit Busy(int& count) : count_(count) { ++count_; }
    ~Busy() { --count_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int& count_;
};

}  // namespace

void Match::Novhra1Click() {
    Busy busy(busy_);
    if (!effects_.ShowNewGameDialog()) return;
    RoundNumber = 1;
    if (effects_.ShowStatusDialog()) {
        NewRound();
        effects_.SetEndGameEnabled(true);
    }
}

void Match::RoundEnd(std::int32_t wallCount) {
    Busy busy(busy_);
    RoundOutcome = wallCount;
    effects_.SetStatus(kStatusCleared);
    effects_.RunRoundEndAnimation();
    ++RoundNumber;
    effects_.ShowStatusDialog();
    effects_.HideOgre();
    if (RoundOutcome == 2) NewRound();
}

int Match::PlayerToMove() const {
    int builder = RoundNumber == 1 ? 2 : 1;
    return rules_.phase() == WallPhase ? builder : 3 - builder;
}

vx::PlayerKind Match::KindToMove() const {
    return PlayerToMove() == 1 ? players_.Player1 : players_.Player2;
}

bool Match::PlaySquare(int cell) {
    if (!AwaitingMove()) return false;
    BeginInput();
    bool played = rules_.phase() == WallPhase ? rules_.PlaceWall(cell) : rules_.MoveKing(cell - rules_.kingCell());
    EndInput();
    return played;
}

void Match::EndGame() {
    if (!InputReady) return;
    effects_.SetEndGameEnabled(false);
    RoundOutcome = 0;
    rules_.HideKing();
    InputReady = false;
    effects_.SetStatus(kStatusCleared);
    effects_.ShowLogo();
}

void Match::BeginInput() {
    effects_.SetNewGameEnabled(false);
    effects_.SetEndGameEnabled(false);
    InputReady = false;
}

void Match::EndInput() {
    InputReady = true;
    effects_.SetNewGameEnabled(true);
    effects_.SetEndGameEnabled(InProgress());
}

void Match::Image4MouseDown(int x, int y) {
    if (!InProgress()) InputReady = false;
    if (!InputReady || ComputerToMove()) return;
    BeginInput();
    if (rules_.phase() == WallPhase)
        rules_.WallPhaseClick(x, y);
    else
        rules_.KingPhaseClick(x, y);
    EndInput();
}

void Match::KralMouseDown() {
    if (!InputReady || ComputerToMove()) return;
    effects_.SetStatus(kStatusKingThere);
    if (settings_.Sound) effects_.PlaySound(GameSound::Error);
}

void Match::FormKeyDown(int virtualKey) {
    effects_.CutRoundEndAnimation();
    if (!InProgress()) InputReady = false;
    if (!settings_.KeyControl || !InputReady || rules_.phase() == WallPhase || ComputerToMove()) return;

    effects_.SetNewGameEnabled(false);
    effects_.SetEndGameEnabled(false);
    InputReady = false;

    // Each binding sets the coordinates it names from where the sprite
    // stands now; the others keep what an earlier binding gave them.
    int x = rules_.king().left;
    int y = rules_.king().top;
    struct Binding {
        std::int32_t key;
        int dx;  // 0 unchanged, -1 Left - 20, +1 Left + 70
        int dy;
    };
    const Binding bindings[] = {
        {settings_.KeyUp, 0, -1},       {settings_.KeyLeftUp, -1, -1},
        {settings_.KeyLeft, -1, 0},     {settings_.KeyLeftDown, -1, +1},
        {settings_.KeyDown, 0, +1},     {settings_.KeyRightDown, +1, +1},
        {settings_.KeyRight, +1, 0},    {settings_.KeyRightUp, +1, -1},
    };
    for (const Binding& b : bindings) {
        if (b.key != virtualKey) continue;
        const KingSprite& king = rules_.king();
        if (b.dx != 0) x = king.left + (b.dx < 0 ? -20 : 70);
        if (b.dy != 0) y = king.top + (b.dy < 0 ? -20 : 70);
        rules_.KingPhaseClick(x, y);
    }
    EndInput();
}

void Match::FormClose() { effects_.CutRoundEndAnimation(); }

}  // namespace game
