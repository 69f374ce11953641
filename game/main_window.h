// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The main window: the board picture with the king and ogre sprites, the
// status line and the menu bar. Clicks and keys go to the match; the match's
// effects come back here.

#include <QImage>
#include <QMainWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <random>

#include "common/app_settings.h"
#include "common/players.h"
#include "engine/engine.h"
#include "game/effects.h"
#include "game/match.h"
#include "game/round_end_scene.h"
#include "game/replay.h"
#include "game/replay_form.h"
#include "game/review.h"
#include "game/turn_loop.h"

class QAction;
class QEventLoop;
class QFrame;
class QLabel;
class QTimer;

namespace game {

class ReviewRunner;
class SearchWorker;
class Sprite;
class TNewGameForm;
class TGameStatusForm;

// The board picture: a 410 x 410 bitmap that all board drawing goes onto.
class BoardPicture : public QWidget {
    Q_OBJECT

public:
    explicit BoardPicture(QWidget* parent = nullptr);
    QImage& bitmap() { return bitmap_; }
    // Replaces the whole picture (the title picture, for one).
    void SetPicture(const QImage& picture);

signals:
    void pressed(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage bitmap_;
};

// What the menu opens beyond the match; each does nothing until it is set.
struct MainWindowCommands {
    std::function<void()> firstShow;      // opens the loading window over the main window
    std::function<void()> settings;       // Ctrl+M
    std::function<void()> about;          // F3
    std::function<void()> credits;        // F4
    std::function<void()> catalogue;      // F5
    std::function<void()> zantoText;      // F6
    std::function<void()> contactText;    // F7
    std::function<void()> licenceText;    // F8
    std::function<void()> thanksText;     // F9
    std::function<void()> webPage;        // F10
    // Plays a sound once, by its member name.
    std::function<void(std::string_view)> playSound;
    // Loads a bitmap picture by its member name; false when it could not.
    std::function<bool(std::string_view, QImage&)> loadBitmap;
    // Loads the board picture's whole picture (the title picture).
    std::function<bool(std::string_view, QImage&)> loadPicture;
    // Stores the players' choice when the new-game dialog closes with OK.
    std::function<void(const vx::PlayerChoice&)> savePlayers;
    // The file a match is saved to or opened from; empty when none was
    // chosen. The main window sets the platform's file dialogs.
    std::function<std::string()> chooseSaveFile;
    std::function<std::string()> chooseOpenFile;
    // "Statistika".
    std::function<void()> statistics;
};

class TForm1 : public QMainWindow, public GameEffects, public TurnHost {
    Q_OBJECT

public:
    explicit TForm1(const vx::AppSettings& settings, QWidget* parent = nullptr);
    ~TForm1() override;

    void SetMatchDialogs(TNewGameForm* newGame, TGameStatusForm* status);
    MainWindowCommands& commands() { return commands_; }
    Match& match() { return match_; }
    TurnLoop& turns() { return turns_; }

    // Menu handlers.
    void Novhra1Click();
    void EndGameMClick();
    void Konec1Click();
    void Monosti1Click();
    void Npovda2Click();
    void Oprogramu1Click();
    void CreditsMClick();
    void JinproduktyZANTOSoftware1Click();
    void OZANTOSoftware1Click();
    void Jakkontaktovatautory1Click();
    void Licennujednn1Click();
    void Podkovn1Click();
    void ZantoSoftwarenastiWWW1Click();
    // "Poradit tah": marks the best move for the person to move.
    void HintMClick();
    // "Vzít tah zpět" and "Znovu".
    void TakeBackMClick();
    void RedoMClick();
    // "Otevřít partii…", "Uložit partii…", "Záznam partie", "Statistika".
    void OpenMClick();
    void SaveMClick();
    void ReplayMClick();
    void StatsMClick();

    // A record shown in replay: the board shows its positions, the move
    // list stands beside the main window.
    // beside: the list only, next to a running match that keeps the board.
    void EnterReplay(const MatchRecord& record, bool beside = false);
    void LeaveReplay();
    bool InReplay() const { return replay_.has_value(); }
    const Replay* replay() const { return replay_ ? &*replay_ : nullptr; }
    TReplayForm* replayForm() const { return replayForm_; }
    // The review's time per position and threads.
    ReviewLimits reviewLimits;
    bool Reviewing() const;

    // Sets TimerTick, stops Timer1.
    void Timer1Timer();
    // One step of the end-of-round scene.
    void FinalAnimTimerTimer();
    // Starts the end-of-round scene without waiting for it.
    void StartRoundEndScene();
    const RoundEndScene& scene() const { return scene_; }
    // Starts Timer1 and runs the event loop until its tick.
    void WaitForTick();

    // GameEffects
    void SetStatus(std::string_view text) override;
    void PlaySound(GameSound sound) override;
    void AnimateWallBuild(int cellX, int cellY) override;
    void AnimateKingMove(int d, int cellX, int cellY) override;
    bool MoveCut() const override { return moveCut_; }
    void DrawWall(int cellX, int cellY) override;
    void StopAnimationTimer() override;
    void DrawBoardBackground() override;
    void ShowKing(int left, int top) override;
    void HideKing() override;
    void ShowLogo() override;
    void RunRoundEndAnimation() override;
    void CutRoundEndAnimation() override;
    void HideOgre() override;
    void MatchChanged() override;
    void SetNewGameEnabled(bool enabled) override;
    void SetEndGameEnabled(bool enabled) override;
    bool ShowNewGameDialog() override;
    bool ShowStatusDialog() override;

    // TurnHost
    void After(std::chrono::milliseconds delay, std::function<void()> fn) override;
    bool MenuWindowOpen() const override;
    void CutMove() override;
    void TurnChanged() override;

    // The engine's options, taken at the computer's first search.
    void SetEngineOptions(const engine::EngineOptions& options);
    // The computer searches a move, waits to play one or plays it.
    bool ComputerThinking() const { return turns_.ComputerHasMove(); }
    // The computer's worker runs a search (its own, or the hint's).
    bool ComputerBusy() const;
    // The square the hint marks, while it is shown.
    std::optional<engine::Square> ShownHint() const;

    // Controls, named as the window's parts.
    BoardPicture* Image1;
    Sprite* Kral;
    Sprite* Ogre;
    QLabel* KdoPanel;
    QTimer* Timer1;
    QTimer* FinalAnimTimer;
    QAction* Novhra1;
    QAction* EndGameM;
    QAction* HintM;
    QAction* TakeBackM;
    QAction* RedoM;
    QAction* OpenM;
    QAction* SaveM;
    QAction* ReplayM;
    QAction* StatsM;
    QWidget* HintFrame;      // the hint's frame over the board
    QWidget* LastMoveFrame;  // the other side's last move
    QWidget* CursorFrame;    // the keyboard's wall cursor
    QLabel* MatchStateL;     // round and walls, beside the menus

    // The rules window; set by the program entry.
    QDialog* help = nullptr;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class SceneStage;

    void CreateMenus();
    // Loads a picture and draws it onto the board picture at (x, y).
    void DrawOnBoard(std::string_view name, int x, int y);
    void DrawOnSprite(Sprite* sprite, std::string_view name);
    // Loads a picture of the end-of-round scene into the scratch bitmap.
    void LoadScratch(const std::string& name);
    void StopWaitingForScene();
    static void Run(const std::function<void()>& command);
    void RefreshTurnItems();
    void ShowReplayStep();
    void PlayOnFromReplay();
    void ReviewReplay();
    // The match to save: the replay's, or the one played last.
    std::optional<MatchRecord> RecordToSave() const;
    void MarkSquare(QWidget* frame, std::optional<int> cell);
    // Hides the marks over the board while a move is shown.
    void HideMarks();

    bool TimerTick = false;
    const vx::AppSettings& settings_;
    MainWindowCommands commands_;
    Match match_;
    TNewGameForm* newGame_ = nullptr;
    TGameStatusForm* status_ = nullptr;
    bool shown_ = false;
    std::mt19937 random_;
    QImage scratch_;  // frames of the end-of-round scene
    std::unique_ptr<SceneStage> sceneStage_;
    RoundEndScene scene_;
    QEventLoop* sceneLoop_ = nullptr;
    SearchWorker* worker_;
    TurnLoop turns_;
    bool moveCut_ = false;
    QEventLoop* tickLoop_ = nullptr;
    Rules replayRules_;
    std::optional<Replay> replay_;
    bool replayLive_ = false;
    std::vector<std::optional<ReviewMark>> review_;
    TReplayForm* replayForm_;
    ReviewRunner* reviewer_;
    engine::EngineOptions engineOptions_;
};

}  // namespace game
