// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/turn_loop.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/computer_player.h"
#include "game/texts.h"
#include "platform/keys.h"

namespace game {

namespace {

using namespace std::chrono_literals;

// Passes the move between persons and computers. Update gives a search job to the computer whose
// turn it is; the answer comes to OnResult, waits out the rest of the pause and is played by
// PlayComputerMove, which then calls Update or runs a waiting command. turnId_ and hintId_ name
// the jobs still wanted, 0 meaning none, so late answers are ignored. inMove_ marks a computer
// move being played, during which commands are held in pending_. During a match, clicks and keys
// count as moves only while a person is to move.
constexpr std::chrono::milliseconds kMenuWindowRetry = 100ms;

// The middle of a square's picture, as a click there would give it.
int SquareMiddle(int columnOrRow) { return kSquarePitch * (columnOrRow - 1) + 1 + kSquarePitch / 2; }

}  // namespace

TurnLoop::TurnLoop(Match& match, GameEffects& effects, Thinker& thinker, TurnHost& host)
    : match_(match),
      effects_(effects),
      thinker_(thinker),
      host_(host),
      seed_(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())),
      alive_(std::make_shared<bool>(true)) {
    thinker_.SetResultHandler([this](std::uint64_t id, std::optional<engine::Square> move) { OnResult(id, move); });
    SyncPlayers();
}

TurnLoop::~TurnLoop() {
    *alive_ = false;
    // The handler holds this pointer, so it is removed before the search is cancelled.
    thinker_.SetResultHandler({});
    thinker_.Cancel();
}

void TurnLoop::SyncPlayers() {
    // Players are rebuilt only on the first call or when the match's player kinds have changed.
    if (players_[0] && match_.players() == kinds_) return;
    kinds_ = match_.players();
    players_[0] = MakePlayer(kinds_.Player1, timing, thinker_);
    players_[1] = MakePlayer(kinds_.Player2, timing, thinker_);
}

Player& TurnLoop::PlayerOf(int player) const { return *players_[player == 1 ? 0 : 1]; }

bool TurnLoop::PersonHasMove() const { return PlayerOf(match_.PlayerToMove()).TakesInput(); }

bool TurnLoop::PersonToMove() const { return match_.AwaitingMove() && !inMove_ && PersonHasMove(); }

bool TurnLoop::Demonstration() const {
    return vx::IsComputer(match_.players().Player1) && vx::IsComputer(match_.players().Player2);
}

// The builder of round r is player 2 in round 1 and player 1 in round 2;
// the king is the other.
bool TurnLoop::PersonMadeMove(const Move& move) const {
    int builder = match_.roundNumber() == 1 ? 2 : 1;
    int player = move.kind == Move::Kind::Wall ? builder : 3 - builder;
    return PlayerOf(player).TakesInput();
}

// Counts back to the person's latest move, that move included. If a person built a wall and the
// computer then moved the king, the result is 2; with no move by a person it is 0.
std::size_t TurnLoop::TakeBackCount() const {
    const RoundMoves& moves = match_.RoundHistory();
    for (std::size_t i = moves.size(); i-- > 0;)
        if (PersonMadeMove(moves[i])) return moves.size() - i;
    return 0;
}

std::size_t TurnLoop::RedoCount() const {
    const RoundMoves& undone = match_.Undone();
    if (undone.empty()) return 0;
    // Replays the next move, then the computer's replies that follow it.
    std::size_t count = 1;
    while (count < undone.size() && !PersonMadeMove(undone[undone.size() - 1 - count])) ++count;
    return count;
}

bool TurnLoop::CanTakeBack() const {
    // A computer move being played may also be taken back, as it can be cut, but not once the
    // match is busy.
    bool waiting = match_.AwaitingMove() || (inMove_ && !match_.Busy());
    return waiting && TakeBackCount() > 0;
}

bool TurnLoop::CanRedo() const {
    bool waiting = match_.AwaitingMove() || (inMove_ && !match_.Busy());
    return waiting && RedoCount() > 0;
}

bool TurnLoop::CanHint() const { return PersonToMove(); }

std::optional<engine::Square> TurnLoop::Hint() const {
    // A hint for another position is withheld here, so moves need not clear it.
    if (!hint_ || !PersonToMove() || !SamePosition(PositionOf(match_.rules()), hintPosition_)) return std::nullopt;
    return hint_;
}

std::optional<Move> TurnLoop::LastMove() const {
    const RoundMoves& moves = match_.RoundHistory();
    if (moves.empty() || match_.Busy()) return std::nullopt;
    return moves.back();
}

std::optional<int> TurnLoop::Cursor() const {
    if (!cursor_ || !PersonToMove() || match_.rules().phase() != WallPhase) return std::nullopt;
    return cursor_;
}

void TurnLoop::Update() {
    if (closing_) return;
    SyncPlayers();
    // The turnId_ test keeps repeated calls from starting a second search for the same turn.
    if (turnId_ == 0 && !inMove_ && match_.AwaitingMove() && !PersonHasMove()) {
        ThinkJob job;
        job.id = turnId_ = ++lastJob_;
        job.position = turnPosition_ = PositionOf(match_.rules());
        // Each job moves the seed on; the unsigned arithmetic wraps on overflow.
        job.seed = seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
        effects_.SetStatus(job.position.builderToMove ? kStatusComputerWall : kStatusComputerKing);
        turnStart_ = std::chrono::steady_clock::now();
        // The turn's search takes over the thinker, so the answer to an open hint is no longer
        // wanted.
        hintId_ = 0;
        PlayerOf(match_.PlayerToMove()).BeginTurn(job);
    }
    host_.TurnChanged();
}

// Clearing the ids matters as much as cancelling: an answer already on its way then matches
// nothing.
void TurnLoop::CancelTurn() {
    turnId_ = 0;
    hintId_ = 0;
    hint_.reset();
    thinker_.Cancel();
}

void TurnLoop::OnResult(std::uint64_t id, std::optional<engine::Square> move) {
    // Without this test an id of 0 would match an idle hintId_.
    if (id == 0) return;
    if (id == hintId_) {
        hintId_ = 0;
        if (move && PersonToMove() && SamePosition(PositionOf(match_.rules()), hintPosition_)) hint_ = move;
        host_.TurnChanged();
        return;
    }
    if (id != turnId_) return;  // cancelled, or a turn that was given up
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - turnStart_);
    // No move becomes -1, which PlayComputerMove finds illegal and replaces.
    int cell = move ? CellOf(*move) : -1;
    std::weak_ptr<bool> alive = alive_;
    auto pause = timing.pause.value_or(std::chrono::milliseconds(match_.settings().ComputerPause));
    // Thinking time counts towards the pause: with a pause of 800 ms and 300 ms of search, 500 ms
    // remain; a longer search leaves 0.
    host_.After(std::max(pause - waited, 0ms), [this, alive, id, cell] {
        if (!alive.expired()) PlayComputerMove(id, cell);
    });
}

void TurnLoop::PlayComputerMove(std::uint64_t id, int cell) {
    // Tested again because the turn may have been cancelled during the wait.
    if (id != turnId_) return;
    // A window opened from the menu holds the move back until it closes.
    if (host_.MenuWindowOpen()) {
        std::weak_ptr<bool> alive = alive_;
        host_.After(kMenuWindowRetry, [this, alive, id, cell] {
            if (!alive.expired()) PlayComputerMove(id, cell);
        });
        return;
    }
    // Released before the move is played, so that the closing Update can start the next turn.
    turnId_ = 0;
    // A move for a position that is no longer on the board is not played.
    if (!match_.AwaitingMove() || PersonHasMove() ||
        !SamePosition(PositionOf(match_.rules()), turnPosition_)) {
        Update();
        return;
    }
    if (!match_.rules().IsLegal(cell)) {
        std::vector<int> legal = match_.rules().LegalCells();
        if (legal.empty()) return;
        // Falls back to the lowest legal cell, so the computer still moves without a usable
        // answer.
        cell = legal.front();
    }
    // Commands that arrive while PlaySquare runs see this flag and are deferred.
    inMove_ = true;
    host_.TurnChanged();
    bool played = match_.PlaySquare(cell);
    inMove_ = false;
    // Taken after inMove_ is cleared, so the command run below is not deferred again.
    Command command = std::exchange(pending_, Command::None);
    if (closing_) return;
    if (!played && command != Command::None) match_.ShowPosition();  // the cut move leaves nothing behind
    if (command != Command::None)
        Run(command);
    else
        Update();
}

// True tells the caller to return at once. The command is stored and the move cut short, a later
// command replacing an earlier one; while the match is busy the command is dropped instead.
bool TurnLoop::Deferred(Command command) {
    if (!inMove_) return false;
    // The round end after the computer's last wall runs to its dialog.
    if (match_.Busy()) return true;
    pending_ = command;
    host_.CutMove();
    return true;
}

void TurnLoop::Run(Command command) {
    switch (command) {
        case Command::NewGame: NewGame(); break;
        case Command::EndGame: EndGame(); break;
        case Command::TakeBack: TakeBack(); break;
        case Command::Redo: Redo(); break;
        case Command::None: Update(); break;
    }
}

void TurnLoop::NewGame() {
    if (Deferred(Command::NewGame)) return;
    // Cancelled first, so that no answer for the old position reaches the new game.
    CancelTurn();
    cursor_.reset();
    match_.Novhra1Click();
    Update();
}

void TurnLoop::EndGame() {
    if (Deferred(Command::EndGame)) return;
    match_.EndGameMClick();
    CancelTurn();
    cursor_.reset();
    Update();
}

void TurnLoop::TakeBack() {
    if (Deferred(Command::TakeBack)) return;
    // Judged after the deferral, on the history as it stands once the cut move has returned.
    if (!CanTakeBack()) return;
    CancelTurn();
    match_.TakeBack(TakeBackCount());
    Update();
}

void TurnLoop::Redo() {
    if (Deferred(Command::Redo)) return;
    if (!CanRedo()) return;
    CancelTurn();
    match_.Redo(RedoCount());
    Update();
}

void TurnLoop::AskHint() {
    if (!PersonToMove()) return;
    ThinkJob job;
    // Asking again replaces the id, so only the latest hint is accepted.
    job.id = hintId_ = ++lastJob_;
    job.position = hintPosition_ = PositionOf(match_.rules());
    job.level = engine::Level::Master;
    job.seed = seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
    job.timeLimit = timing.hint;
    hint_.reset();
    thinker_.Start(job);
    host_.TurnChanged();
}

void TurnLoop::BoardClicked(int x, int y) {
    // With no match in progress the click still goes through to the match.
    if (match_.InProgress() && !PersonToMove()) return;
    cursor_.reset();
    match_.Image4MouseDown(x, y);
    Update();
}

void TurnLoop::KingClicked() {
    if (match_.InProgress() && !PersonToMove()) return;
    match_.KralMouseDown();
    host_.TurnChanged();
}

bool TurnLoop::MoveCursor(int virtualKey) {
    const Rules& rules = match_.rules();
    int dc = 0, dr = 0;
    switch (virtualKey) {
        case platform::VK_LEFT: dc = -1; break;
        case platform::VK_RIGHT: dc = +1; break;
        case platform::VK_UP: dr = -1; break;
        case platform::VK_DOWN: dr = +1; break;
        default: return false;
    }
    // The first arrow key starts from the king's square.
    int cell = cursor_.value_or(rules.kingCell());
    // Clamping keeps the cursor off the border: from cell 81, right stays at 81.
    int column = std::clamp(cell / 10 + dc, 1, 8);
    int row = std::clamp(cell % 10 + dr, 1, 8);
    cursor_ = column * 10 + row;
    return true;
}

void TurnLoop::KeyPressed(int virtualKey) {
    if (match_.InProgress() && !PersonToMove()) {
        effects_.CutRoundEndAnimation();  // any key cuts the scene short
        return;
    }
    // Noted before FormKeyDown, which may change the state, so the key is judged by the turn it
    // was pressed in.
    const bool wallTurn = PersonToMove() && match_.rules().phase() == WallPhase;
    match_.FormKeyDown(virtualKey);
    if (wallTurn) {
        if (MoveCursor(virtualKey)) {
            host_.TurnChanged();
            return;
        }
        if (cursor_ && (virtualKey == platform::VK_RETURN || virtualKey == platform::VK_SPACE)) {
            // Sent as a click on the middle of the square, so it follows the same path as the
            // mouse.
            match_.Image4MouseDown(SquareMiddle(*cursor_ / 10), SquareMiddle(*cursor_ % 10));
        }
    }
    Update();
}

void TurnLoop::Closing() {
    // Set first, so that neither Update nor a computer move returning from its cut starts anything
    // new.
    closing_ = true;
    pending_ = Command::None;
    CancelTurn();
    if (inMove_) host_.CutMove();
    match_.FormClose();
}

}  // namespace game
