// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/match.h"

#include <charconv>
#include <algorithm>
#include <iterator>

#include "game/texts.h"

namespace game {

namespace {

// The number a label shows; 0 when it shows none.
std::int32_t LabelNumber(const std::string& text) {
    std::int32_t value = 0;
    const char* first = text.data();
    while (first != text.data() + text.size() && *first == ' ') ++first;
    // from_chars does not skip blanks, which is why the loop above does. With no digits, or a
    // number too large for 32 bits, it leaves value at 0. Text after the digits is ignored, so "
    // 7 x" gives 7.
    std::from_chars(first, text.data() + text.size(), value);
    return value;
}

}  // namespace

void GameStatusLogic::FormShow(const std::string& player1, const std::string& player2) {
    // Zero makes FormCloseQuery refuse to close until one of the two button handlers sets another
    // value.
    guard_ = 0;
    // A move locks input while it runs, and EndGame returns at once while input is locked.
    // Unlocking here lets the dialog's buttons end the match.
    match_.inputReady_ = true;

    winnerName = kWinnerUnknown;
    continueCaption = kContinueCaption;
    cancelEnabled = true;

    // RoundEnd raises the round number before the dialog shows, so 2 means round 1 has just ended
    // and 3 means both have. The names are set only at 1 and stay in their labels for later
    // showings.
    switch (match_.roundNumber_) {
        case 1:
            caption = kStatusCaptionInitial;
            player1Name = match_.DisplayName(1, player1);
            player2Name = match_.DisplayName(2, player2);
            round1Walls.clear();
            round2Walls.clear();
            break;
        case 2:
            round1Walls = std::to_string(match_.roundOutcome_);
            caption = kStatusCaptionAfterRound1;
            break;
        case 3: {
            caption = kStatusCaptionFinal;
            round2Walls = std::to_string(match_.roundOutcome_);
            continueCaption = kContinueCaptionFinal;
            cancelEnabled = false;
            // Round 1 counts player 2's walls, round 2 player 1's: fewer wins.
            std::int32_t a = LabelNumber(round1Walls);
            // roundOutcome_ holds only the latest count, so round 1's is read back from its label.
            // With a = 12 and b = 9, player 1 built with fewer walls and wins.
            std::int32_t b = match_.roundOutcome_;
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
    if (match_.roundNumber_ == 3) {
        match_.EndGame();
        match_.roundNumber_ = 0;
    } else {
        // The value 2 is no wall count here but the answer RoundEnd looks for, once the dialog has
        // closed, to start the next round.
        match_.roundOutcome_ = 2;
    }
    guard_ = 1;
}

void GameStatusLogic::CancelBtnClick() {
    match_.EndGame();
    match_.roundNumber_ = 0;
    guard_ = 2;
}

Match::Match(const vx::AppSettings& settings, GameEffects& effects)
    : settings_(settings),
      effects_(effects),
      rules_(settings, effects, [this](std::int32_t walls) { RoundEnd(walls); }),
      status_(*this) {
    rules_.SetMoveHandler([this](const Move& move) { Played(move); });
}

// Null before a match (0) and after round 2 (3), so callers must test the result.
RoundMoves* Match::RunningRound() {
    if (roundNumber_ < 1 || roundNumber_ > 2) return nullptr;
    return &history_[static_cast<std::size_t>(roundNumber_ - 1)];
}

// Unlike RunningRound, this also needs the king on the board. The static empty list keeps the
// returned reference valid when there is no round.
const RoundMoves& Match::RoundHistory() const {
    static const RoundMoves kNone;
    if (!InProgress() || roundNumber_ < 1 || roundNumber_ > 2) return kNone;
    return history_[static_cast<std::size_t>(roundNumber_ - 1)];
}

void Match::NewRound() {
    inputReady_ = true;
    if (RoundMoves* round = RunningRound()) round->clear();
    undone_.clear();
    rules_.NewRound();
    effects_.MatchChanged();
}

void Match::Played(const Move& move) {
    if (RoundMoves* round = RunningRound()) round->push_back(move);
    // A newly played move departs from the line that was taken back, so those moves can no longer
    // be replayed.
    undone_.clear();
    effects_.MatchChanged();
}

namespace {

// Counts a match dialog or round end as running for its scope.
class BusyScope {
public:
    // A count instead of a flag lets scopes nest, and the destructor lowers it on early returns
    // too.
    explicit BusyScope(int& count) : count_(count) { ++count_; }
    ~BusyScope() { --count_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& count_;
};

}  // namespace

void Match::Novhra1Click() {
    BusyScope busy(busy_);
    // Nothing of the previous match is reset until this dialog is accepted.
    if (!effects_.ShowNewGameDialog()) return;
    roundNumber_ = 1;
    history_ = {};
    undone_.clear();
    round1Walls_.reset();
    if (effects_.ShowStatusDialog()) {
        NewRound();
        effects_.SetEndGameEnabled(true);
    }
}

void Match::RoundEnd(std::int32_t wallCount) {
    BusyScope busy(busy_);
    // A computer's move reaches here with the two items enabled.
    effects_.SetNewGameEnabled(false);
    effects_.SetEndGameEnabled(false);
    // The field has two uses: the wall count for the status dialog to show, then that dialog's
    // answer. If round 1 ends with 12 walls, the dialog shows 12. Continue then changes it to 2
    // and NewRound runs below, while Cancel goes through EndGame, which sets 0.
    roundOutcome_ = wallCount;
    if (roundNumber_ == 1) round1Walls_ = wallCount;
    if (roundNumber_ == 2 && round1Walls_ && onMatchEnd_) onMatchEnd_(players_, *round1Walls_, wallCount);
    undone_.clear();
    effects_.SetStatus(kStatusCleared);
    effects_.RunRoundEndAnimation();
    // This must come before the dialog, whose FormShow picks its texts by the number of the round
    // ahead.
    ++roundNumber_;
    effects_.ShowStatusDialog();
    effects_.HideOgre();
    if (roundOutcome_ == 2) NewRound();
}

int Match::PlayerToMove() const {
    int builder = roundNumber_ == 1 ? 2 : 1;
    // 3 - builder gives the other player: in round 2 the builder is 1, so the king's side is 2.
    return rules_.phase() == WallPhase ? builder : 3 - builder;
}

std::string Match::DisplayName(int player, const std::string& typed) const {
    vx::PlayerKind kind = player == 1 ? players_.Player1 : players_.Player2;
    if (!typed.empty() || !vx::IsComputer(kind)) return typed;
    // The kind's numeric value is the index, so the names must stay in the order of the enum. A
    // kind beyond the table falls back to the typed text.
    auto index = static_cast<std::size_t>(kind);
    if (index >= std::size(kPlayerKindNames)) return typed;
    return std::string(kPlayerKindNames[index]);
}

bool Match::PlaySquare(int cell) {
    if (!AwaitingMove()) return false;
    inputReady_ = false;
    // PlaceWall takes the cell itself, MoveKing the distance from the king's cell: from 45 to 55
    // it is 10.
    bool played = rules_.phase() == WallPhase ? rules_.PlaceWall(cell) : rules_.MoveKing(cell - rules_.kingCell());
    EndInput();
    return played;
}

bool Match::TakeBack(std::size_t count) {
    RoundMoves* round = RunningRound();
    if (!AwaitingMove() || !round || count == 0 || count > round->size()) return false;
    for (std::size_t i = 0; i < count; ++i) {
        // Moves go over last first. Taking back two of A, B, C leaves undone_ as C, B, so the next
        // one to replay is at the end.
        undone_.push_back(round->back());
        round->pop_back();
    }
    rules_.Restore(*round);
    return true;
}

bool Match::Redo(std::size_t count) {
    RoundMoves* round = RunningRound();
    if (!AwaitingMove() || !round || count == 0 || count > undone_.size()) return false;
    // Working on a copy leaves the history as it was if the rules reject the longer list.
    RoundMoves replayed = *round;
    // Reads undone_ from its end: with C, B stored, B is appended first and then C, which restores
    // the playing order.
    for (std::size_t i = 0; i < count; ++i) replayed.push_back(undone_[undone_.size() - 1 - i]);
    // The moves of a redo were legal where they were taken back.
    if (!rules_.Restore(replayed)) {
        rules_.Restore(*round);
        return false;
    }
    *round = std::move(replayed);
    undone_.resize(undone_.size() - count);
    return true;
}

MatchRecord Match::Record(const std::string& player1, const std::string& player2) const {
    MatchRecord record;
    record.names = {player1, player2};
    record.kinds = {players_.Player1, players_.Player2};
    record.rounds = history_;
    // A round that is no longer on the board was given up: only what ended
    // or still runs belongs to the match.
    if (!round1Walls_) record.rounds[1].clear();
    return record;
}

void Match::ContinueFrom(const MatchRecord& record, int round, std::size_t moves, const std::string& player1,
                         const std::string& player2) {
    history_ = {};
    undone_.clear();
    round1Walls_.reset();
    // Any round other than 2 is treated as round 1.
    roundNumber_ = round == 2 ? 2 : 1;
    if (roundNumber_ == 2) {
        history_[0] = record.rounds[0];
        round1Walls_ = record.Result(1);
    }
    const RoundMoves& source = record.rounds[static_cast<std::size_t>(roundNumber_ - 1)];
    RoundMoves& played = history_[static_cast<std::size_t>(roundNumber_ - 1)];
    // A count beyond the recorded round takes all of its moves.
    played.assign(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(std::min(moves, source.size())));
    status_.caption.clear();
    status_.player1Name = DisplayName(1, player1);
    status_.player2Name = DisplayName(2, player2);
    // FormShow fills the names and this label only at earlier showings, which a match resumed in
    // round 2 never gets. Its final comparison reads this label, and a blank one would count as 0
    // walls.
    status_.round1Walls = round1Walls_ ? std::to_string(*round1Walls_) : std::string();
    status_.round2Walls.clear();
    roundOutcome_ = 0;
    inputReady_ = true;
    // If the rules cannot set up the position, the round's history is emptied.
    if (!rules_.Restore(played)) played.clear();
    effects_.SetEndGameEnabled(true);
}

void Match::ShowPosition() {
    if (RoundMoves* round = RunningRound(); round && InProgress()) rules_.Restore(*round);
}

void Match::EndGame() {
    // Ignores the command while a move is being handled or after the match has already ended.
    if (!inputReady_) return;
    effects_.SetEndGameEnabled(false);
    // Keeps RoundEnd from starting another round when the match is ended from its dialog.
    roundOutcome_ = 0;
    rules_.HideKing();
    inputReady_ = false;
    undone_.clear();
    effects_.SetStatus(kStatusCleared);
    effects_.ShowLogo();
}

void Match::BeginInput() {
    effects_.SetNewGameEnabled(false);
    effects_.SetEndGameEnabled(false);
    inputReady_ = false;
}

void Match::EndInput() {
    inputReady_ = true;
    effects_.SetNewGameEnabled(true);
    // Asked after the move, because the move may have ended the match and taken the king off the
    // board.
    effects_.SetEndGameEnabled(InProgress());
}

void Match::Image4MouseDown(int x, int y) {
    // EndInput unlocks input even when the move ended the match, so a click without a running
    // match locks it again.
    if (!InProgress()) inputReady_ = false;
    if (!inputReady_) return;
    BeginInput();
    if (rules_.phase() == WallPhase)
        rules_.WallPhaseClick(x, y);
    else
        rules_.KingPhaseClick(x, y);
    EndInput();
}

void Match::KralMouseDown() {
    if (!inputReady_) return;
    effects_.SetStatus(kStatusKingThere);
    if (settings_.Sound) effects_.PlaySound(GameSound::Error);
}

void Match::FormKeyDown(int virtualKey) {
    // Any key cuts the scene, even with key control switched off.
    effects_.CutRoundEndAnimation();
    if (!InProgress()) inputReady_ = false;
    if (!settings_.KeyControl || !inputReady_ || rules_.phase() == WallPhase) return;

    effects_.SetNewGameEnabled(false);
    effects_.SetEndGameEnabled(false);
    inputReady_ = false;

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
    // The loop does not stop at the first match, so a key bound to two directions makes both
    // clicks in table order.
    for (const Binding& b : bindings) {
        if (b.key != virtualKey) continue;
        const KingSprite& king = rules_.king();
        // The key becomes a click beside the sprite. With the king at left 205, top 205,
        // KeyLeftDown clicks at x 185, y 275.
        if (b.dx != 0) x = king.left + (b.dx < 0 ? -20 : 70);
        if (b.dy != 0) y = king.top + (b.dy < 0 ? -20 : 70);
        rules_.KingPhaseClick(x, y);
    }
    EndInput();
}

std::string MatchStateText(const Match& match) {
    if (!match.InProgress() || match.roundNumber() < 1 || match.roundNumber() > 2) return {};
    std::string text = std::to_string(match.roundNumber());
    text += kStateRound;
    text += kStateWalls;
    text += std::to_string(match.rules().wallCount());
    // Round 1's count is the number to beat, so it is added only while round 2 runs.
    if (match.roundNumber() == 2 && match.Round1Walls()) {
        text += kStateToBeat;
        text += std::to_string(*match.Round1Walls());
    }
    return text;
}

// RoundEnd may still be inside the end-of-round scene when the window closes.
void Match::FormClose() { effects_.CutRoundEndAnimation(); }

}  // namespace game
