// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/replay_form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/window_util.h"

namespace game {

namespace {

// Shows a replay as a list of rows with buttons below, rebuilding the list on each ShowReplay
// call. The dialog keeps no replay: buttons, keys and row choices leave as signals, and the owner
// changes the replay and calls ShowReplay again. Row numbers are turned into step numbers through
// rowSteps_, while filling_ keeps a rebuild from looking like a choice by the user. ReplayKey is
// separate and moves the replay it is given.
QString U(const std::string& s) { return QString::fromStdString(s); }

// A cell holds column * 10 + row, so 45 becomes "4,5".
std::string SquareText(int cell) { return std::to_string(cell / 10) + "," + std::to_string(cell % 10); }

QPushButton* Button(QWidget* parent, const QString& text, int x, int y, int w) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(x, y, w, 25);
    // Buttons in a QDialog are auto-default, so without this Enter could press one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// A wall on 45 as move 3, with 7 walls needed before and after, one lost and 44 better, reads "3.
// zeď 4,5   7→7  −1 (lépe 4,4)". Without a review the text ends after the square.
std::string MoveRowText(std::size_t number, const Move& move, const std::optional<ReviewMark>& review) {
    std::string text = std::to_string(number) + ". " + (move.kind == Move::Kind::Wall ? "zeď " : "král ") +
                       SquareText(move.cell);
    if (!review) return text;
    text += "   " + review->before + "→" + review->after;
    if (review->lost) {
        // A move that loses nothing gets a tick and no alternative, even when the engine chose
        // another move, since both are equally good.
        text += *review->lost == 0 ? "  ✓" : "  −" + std::to_string(*review->lost);
        if (*review->lost > 0 && review->better) text += " (lépe " + SquareText(review->better->cell) + ")";
    } else {
        // The loss is not settled, so the engine's move is offered as a suggestion and not called
        // better.
        text += "  ?";
        if (review->better) text += " (návrh " + SquareText(review->better->cell) + ")";
    }
    return text;
}

// True means the key belongs to the replay, even at an end where the step stays the same; on false
// the caller can pass the key on.
bool ReplayKey(int qtKey, Replay& replay) {
    switch (qtKey) {
        case Qt::Key_Home: replay.First(); return true;
        case Qt::Key_Left: replay.Back(); return true;
        case Qt::Key_Right: replay.Forward(); return true;
        case Qt::Key_End: replay.Last(); return true;
        default: return false;
    }
}

TReplayForm::TReplayForm(QWidget* parent) : QDialog(parent) {
    platform::ui::SetUpDialog(this, QStringLiteral("ReplayForm"), QStringLiteral("Záznam partie"), QSize(304, 444));
    setModal(false);

    MoveList = new QListWidget(this);
    MoveList->setGeometry(8, 8, 288, 306);
    // The list takes no keyboard focus, so it does not use Home and End for itself; rows can still
    // be chosen with the mouse.
    MoveList->setFocusPolicy(Qt::NoFocus);
    connect(MoveList, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current row. The size check guards against a row
        // without an entry in rowSteps_.
        if (filling_ || row < 0 || row >= static_cast<int>(rowSteps_.size()) || rowSteps_[row] < 0) return;
        emit selected(rowSteps_[row]);
    });

    Summary = new QLabel(this);
    Summary->setGeometry(8, 318, 288, 18);

    FirstBtn = Button(this, QStringLiteral("|◀"), 8, 340, 69);
    BackBtn = Button(this, QStringLiteral("◀"), 81, 340, 69);
    ForwardBtn = Button(this, QStringLiteral("▶"), 154, 340, 69);
    LastBtn = Button(this, QStringLiteral("▶|"), 227, 340, 69);
    FirstBtn->setToolTip(QStringLiteral("Na začátek (Home)"));
    BackBtn->setToolTip(QStringLiteral("O tah zpět (←)"));
    ForwardBtn->setToolTip(QStringLiteral("O tah vpřed (→)"));
    LastBtn->setToolTip(QStringLiteral("Na konec (End)"));
    PlayOnBtn = Button(this, QStringLiteral("Hrát odsud"), 8, 372, 142);
    ReviewBtn = Button(this, QStringLiteral("Rozbor"), 154, 372, 142);
    Progress = new QProgressBar(this);
    Progress->setGeometry(8, 408, 142, 25);
    // Stays hidden until ShowProgress gets a done of 0 or more.
    Progress->hide();
    CloseBtn = Button(this, QStringLiteral("Zavřít"), 154, 408, 142);

    connect(FirstBtn, &QPushButton::clicked, this, &TReplayForm::first);
    connect(BackBtn, &QPushButton::clicked, this, &TReplayForm::back);
    connect(ForwardBtn, &QPushButton::clicked, this, &TReplayForm::forward);
    connect(LastBtn, &QPushButton::clicked, this, &TReplayForm::last);
    connect(PlayOnBtn, &QPushButton::clicked, this, &TReplayForm::playOn);
    connect(ReviewBtn, &QPushButton::clicked, this, &TReplayForm::review);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Tied to finished and not to the button, so Escape and the window frame report closed too.
    connect(this, &QDialog::finished, this, &TReplayForm::closed);
}

void TReplayForm::ShowReplay(const Replay& replay, const std::vector<std::optional<ReviewMark>>& review) {
    // Set before clear(), because both clearing and setCurrentRow emit currentRowChanged, which
    // would send a selection back to the owner during the rebuild.
    filling_ = true;
    MoveList->clear();
    rowSteps_.clear();
    const auto& steps = replay.Steps();
    int currentRow = -1;
    std::size_t moveIndex = 0;  // over both rounds, as the review counts
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Replay::Step& step = steps[i];
        // A step without moves is a round's start and becomes its heading, so choosing the heading
        // shows the empty start of that round.
        if (step.moves == 0) {
            std::string heading = std::to_string(step.round) + ". kolo";
            if (auto result = replay.record().Result(step.round)) heading += " – zdí: " + std::to_string(*result);
            MoveList->addItem(U(heading));
            rowSteps_.push_back(static_cast<int>(i));  // the round's start
        } else {
            const Move& move = replay.record().rounds[static_cast<std::size_t>(step.round - 1)][step.moves - 1];
            // The review may be shorter than the match while it still runs; moves past its end get
            // no figures. Headings do not advance moveIndex: after a round 1 of 30 moves, round
            // 2's first move takes review[30].
            std::optional<ReviewMark> mark = moveIndex < review.size() ? review[moveIndex] : std::nullopt;
            MoveList->addItem(U("   " + MoveRowText(step.moves, move, mark)));
            rowSteps_.push_back(static_cast<int>(i));
            ++moveIndex;
        }
        if (i == replay.Current()) currentRow = MoveList->count() - 1;
    }
    // Rebuilding lost the current row, so it is set again and scrolled into view.
    MoveList->setCurrentRow(currentRow);
    if (auto* item = MoveList->item(currentRow)) MoveList->scrollToItem(item);
    filling_ = false;

    const Replay::Step& shown = replay.Shown();
    // The total is that of the shown round alone, as in "2. kolo, tah 5 z 28".
    const std::size_t total = replay.record().rounds[static_cast<std::size_t>(shown.round - 1)].size();
    Summary->setText(U(std::to_string(shown.round) + ". kolo, tah " + std::to_string(shown.moves) + " z " +
                       std::to_string(total)));
    FirstBtn->setEnabled(!replay.AtFirst());
    BackBtn->setEnabled(!replay.AtFirst());
    ForwardBtn->setEnabled(!replay.AtLast());
    LastBtn->setEnabled(!replay.AtLast());
    PlayOnBtn->setEnabled(replay.CanPlayOn());
}

void TReplayForm::ShowProgress(int done, int total) {
    Progress->setVisible(done >= 0);
    if (done < 0) return;
    // The range comes first, as QProgressBar ignores a value outside its current range.
    Progress->setRange(0, total);
    Progress->setValue(done);
}

// The four keys do the same as the four step buttons and go no further; others reach QDialog,
// which closes on Escape.
void TReplayForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Home: emit first(); return;
        case Qt::Key_Left: emit back(); return;
        case Qt::Key_Right: emit forward(); return;
        case Qt::Key_End: emit last(); return;
        default: QDialog::keyPressEvent(event);
    }
}


}  // namespace game
