// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/statistics_form.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <algorithm>

#include "common/report.h"
#include "platform/ui/window_util.h"

namespace shell {

// Indexed by StatisticsColumn, so the titles must keep the order of that enum.
const char* const kStatisticsColumns[kStatisticsColumnCount] = {
    "Soupeř", "Výhry", "Prohry", "Remízy", "Nejlepší stavba", "Nejdelší král",
};

const char* const kResetStatisticsQuestion = "Opravdu vynulovat celou statistiku?";

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 81;
constexpr int kButtonHeight = 25;

// Indexed like the titles; nullptr means that the column gets no tooltip.
const char* const kColumnTips[kStatisticsColumnCount] = {
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "Nejméně zdí, jimiž hráč zazdil krále",
    "Nejvíc zdí, které soupeř potřeboval na hráče jako krále",
};

const char* const kTwoPeopleNote = "Dva hráči: výhry a prohry hráče 1.";

QString Utf8(const char* text) { return QString::fromUtf8(text); }
// The length is passed along because a string_view need not end with a zero byte.
QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QPushButton* Button(const char* caption, QWidget* parent) {
    auto* button = new QPushButton(Utf8(caption), parent);
    // kButtonWidth is only the least width; a longer caption widens the button.
    button->resize(std::max(kButtonWidth, button->sizeHint().width()), kButtonHeight);
    return button;
}

}  // namespace

QString StatisticsCell(const std::optional<std::int32_t>& value) {
    return value ? QString::number(*value) : QString();
}

// The order of the steps matters: the table is filled with its widest values, measured and sized,
// and only then are the note, the buttons and the window placed around it. The stored statistics
// are not read here but in FormShow, at each showing.
TStatisticsForm::TStatisticsForm(QWidget* parent) : QDialog(parent) {
    // The size follows from the table, below.
    platform::ui::SetUpDialog(this, QStringLiteral("StatisticsForm"), QStringLiteral("Statistika"), QSize(400, 200));

    Table = new QTableWidget(kStatisticsRowCount, kStatisticsColumnCount, this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->verticalHeader()->hide();
    // The table is for reading only: no cell can be edited or selected, and the keyboard focus
    // stays with the buttons.
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionMode(QAbstractItemView::NoSelection);
    Table->setFocusPolicy(Qt::NoFocus);
    // No scroll bars are needed, since the table is sized below to hold all its rows and columns.
    Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Table->horizontalHeader()->setSectionsClickable(false);
    Table->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < kStatisticsColumnCount; ++c) {
        auto* header = new QTableWidgetItem(Utf8(kStatisticsColumns[c]));
        if (kColumnTips[c]) header->setToolTip(Utf8(kColumnTips[c]));
        Table->setHorizontalHeaderItem(c, header);
    }
    for (int r = 0; r < kStatisticsRowCount; ++r) {
        for (int c = 0; c < kStatisticsColumnCount; ++c) {
            // A new QTableWidget has no items, and item() returns nullptr for such a cell. ShowRow
            // writes through item() without a check, so every cell must get its item here.
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(c == kOpponentColumn ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            Table->setItem(r, c, item);
        }
        Table->item(r, kOpponentColumn)
            ->setText(Utf8(r == kTwoPeopleRow ? kTwoPeopleName : kComputerLevels[r].name));
    }

    // The columns are as wide as their greatest values, so that every count
    // and record fits without the window changing its size.
    const OpponentStatistics widest{kMaxMatchCount, kMaxMatchCount, kMaxMatchCount, kMaxRoundWalls, kMaxRoundWalls};
    // Puts 99999 and 63 into the cells of every row, for the measuring that follows.
    for (int r = 0; r < kStatisticsRowCount; ++r) ShowRow(r, widest);
    Table->resizeColumnsToContents();
    Table->resizeRowsToContents();
    // Adds 16 pixels to each column, so that the texts do not touch the grid.
    for (int c = 0; c < kStatisticsColumnCount; ++c) Table->setColumnWidth(c, Table->columnWidth(c) + 2 * kMargin);
    // Fixed sections cannot be dragged by the user; the table's size is computed from these widths
    // and heights and would no longer match them.
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int frame = 2 * Table->frameWidth();
    // The hidden vertical header still knows the sum of the row heights. The horizontal header's
    // height comes from its size hint, as the table has not been laid out yet.
    Table->setGeometry(kMargin, kMargin, frame + Table->horizontalHeader()->length(),
                       frame + Table->horizontalHeader()->sizeHint().height() + Table->verticalHeader()->length());
    // An empty OpponentStatistics blanks the measuring values again; the column widths stay.
    for (int r = 0; r < kStatisticsRowCount; ++r) ShowRow(r, {});

    NoteL = new QLabel(Utf8(kTwoPeopleNote), this);
    NoteL->setObjectName(QStringLiteral("NoteL"));
    NoteL->adjustSize();

    ResetBtn = Button("&Vynulovat", this);
    ResetBtn->setObjectName(QStringLiteral("ResetBtn"));
    CloseBtn = Button("&Zavřít", this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    // Enter closes the window and does not start a reset.
    CloseBtn->setDefault(true);

    // Below the table: the note on the left, the buttons on the right.
    const int width = std::max(Table->width(), NoteL->width() + ResetBtn->width() + CloseBtn->width() + 2 * kMargin);
    // QRect::bottom() is top + height - 1, hence the added 1.
    const int top = Table->geometry().bottom() + 1 + kMargin;
    NoteL->move(kMargin, top + (kButtonHeight - NoteL->height()) / 2);
    // The right edge of the button meets the right edge of the content, which starts at kMargin
    // and is width wide.
    CloseBtn->move(kMargin + width - CloseBtn->width(), top);
    ResetBtn->move(CloseBtn->x() - kMargin - ResetBtn->width(), top);
    // Replaces the provisional 400 by 200 given to SetUpDialog.
    setFixedSize(width + 2 * kMargin, top + kButtonHeight + kMargin);

    connect(ResetBtn, &QPushButton::clicked, this, &TStatisticsForm::ResetBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TStatisticsForm::CloseBtnClick);
}

void TStatisticsForm::ShowRow(int row, const OpponentStatistics& stats) {
    // In column order from kWinsColumn on, since the loop looks up c - kWinsColumn: kBuildColumn
    // is 4, and 4 - 1 = 3 picks bestBuild. The opponent's name in column 0 is left alone.
    const std::optional<std::int32_t> OpponentStatistics::*const cells[] = {
        &OpponentStatistics::wins,      &OpponentStatistics::losses,      &OpponentStatistics::draws,
        &OpponentStatistics::bestBuild, &OpponentStatistics::longestKing,
    };
    for (int c = kWinsColumn; c < kStatisticsColumnCount; ++c)
        Table->item(row, c)->setText(StatisticsCell(stats.*cells[c - kWinsColumn]));
}

// Reads the registry anew at each call. Row r of the table and levels[r] are the same level, as
// both follow kComputerLevels.
void TStatisticsForm::FormShow() {
    const Statistics stats = LoadStatistics();
    for (int r = 0; r < kTwoPeopleRow; ++r) ShowRow(r, stats.levels[r]);
    ShowRow(kTwoPeopleRow, stats.twoPeople);
}

void TStatisticsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimized window is
    // restored; the window then keeps its place and content.
    if (event->spontaneous()) return;
    platform::ui::CenterOnScreen(this);
    FormShow();
    CloseBtn->setFocus();
}

void TStatisticsForm::ResetBtnClick() {
    if (!VX_Message(vx::kMessageQuestion, kResetStatisticsQuestion)) return;
    ResetStatistics();
    // Reads the rows back, so the table shows what the registry holds after the reset.
    FormShow();
}

void TStatisticsForm::CloseBtnClick() { accept(); }

// Returns once the dialog is closed. The same form can be run again, because showEvent reloads the
// statistics each time.
void RunStatisticsCommand(TStatisticsForm& form) { form.exec(); }

}  // namespace shell
