// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The move list of a match beside the main window: the shown move marked,
// buttons to step through the match, to play on from the shown position and
// to review the moves. The stepping itself is game::Replay's; this window
// shows it and forwards.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "game/replay.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace game {

// What the review says of one move, as the list shows it.
struct ReviewMark {
    // The walls the builder still needs before and after the move: a number
    // when proven, "L..U" when only bounds are.
    std::string before, after;
    std::optional<int> lost;     // walls the move gave away; none when not settled
    std::optional<Move> better;  // the engine's move where it differs
};

class TReplayForm : public QDialog {
    Q_OBJECT

public:
    explicit TReplayForm(QWidget* parent = nullptr);

    // Shows the list of this replay, the shown step marked; the review's
    // figures beside the moves it has reached.
    void ShowReplay(const Replay& replay, const std::vector<std::optional<ReviewMark>>& review);
    // The review's progress: done of total positions; a negative done hides it.
    void ShowProgress(int done, int total);

    QListWidget* MoveList;
    QPushButton* FirstBtn;
    QPushButton* BackBtn;
    QPushButton* ForwardBtn;
    QPushButton* LastBtn;
    QPushButton* PlayOnBtn;
    QPushButton* ReviewBtn;
    QPushButton* CloseBtn;
    QProgressBar* Progress;
    QLabel* Summary;

signals:
    void first();
    void back();
    void forward();
    void last();
    void selected(int step);
    void playOn();
    void review();
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<int> rowSteps_;  // the step each row shows, -1 for a round's heading
    bool filling_ = false;
};

// What a row of the move list says: "3. zeď 4,5", then the walls the move
// gave away and the better move, once the review knows them.
std::string MoveRowText(std::size_t number, const Move& move, const std::optional<ReviewMark>& review);
// Handles the keys of a replay: Home, Left, Right and End. True when taken.
bool ReplayKey(int qtKey, Replay& replay);

}  // namespace game
