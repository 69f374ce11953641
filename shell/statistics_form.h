// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The statistics window: a row for each computer level, weakest first, and
// one for two people, with their wins, losses, draws and best rounds; its
// reset button asks first.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

#include "shell/statistics.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace shell {

// The table's columns.
enum StatisticsColumn : int { kOpponentColumn, kWinsColumn, kLossesColumn, kDrawsColumn, kBuildColumn, kKingColumn };
inline constexpr int kStatisticsColumnCount = 6;
// The levels' rows, then the row of two people.
inline constexpr int kTwoPeopleRow = static_cast<int>(kComputerLevelCount);
inline constexpr int kStatisticsRowCount = kTwoPeopleRow + 1;

extern const char* const kStatisticsColumns[kStatisticsColumnCount];
extern const char* const kResetStatisticsQuestion;

// A cell's text: the number, or empty when nothing is recorded.
QString StatisticsCell(const std::optional<std::int32_t>& value);

class TStatisticsForm : public QDialog {
    Q_OBJECT

public:
    explicit TStatisticsForm(QWidget* parent = nullptr);

    // Shows what is stored.
    void FormShow();
    // Asks, then empties the statistics.
    void ResetBtnClick();
    void CloseBtnClick();

    QTableWidget* Table;
    QLabel* NoteL;
    QPushButton* ResetBtn;
    QPushButton* CloseBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowRow(int row, const OpponentStatistics& stats);
};

// Menu "Statistika": the window, modally.
void RunStatisticsCommand(TStatisticsForm& form);

}  // namespace shell
