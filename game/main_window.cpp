// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/main_window.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <utility>

#include "game/GameStF.h"
#include "game/computer_player.h"
#include "game/review_runner.h"
#include "game/search_worker.h"
#include "game/media_names.h"
#include "game/newgameF.h"
#include "game/sprite.h"
#include "game/texts.h"
#include "common/report.h"
#include "platform/atomic_file.h"
#include "platform/keys.h"
#include "platform/ui/fonts.h"
#include "platform/ui/window_util.h"

namespace game {

namespace {

// Shows the match on the screen and turns clicks, keys and menu items into calls on the turn
// logic. The constructor wires the board picture, two sprites, timers, marks and the replay
// window; the match then calls back into the effect methods to draw, animate and play sounds.
// Animations and the end-of-round scene hold their caller in nested event loops, so input still
// arrives meanwhile and can cut them short through shared flags and loop pointers. A replay takes
// over the same board unless it runs beside a live match.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr int kClientWidth = 414;
constexpr int kClientHeight = 444;
// Milliseconds that each of a wall's two building frames stays up. Timer1 is put back to this
// value after a king's walk.
constexpr int kWallFrameInterval = 200;
// A full walk waits eleven times, so it takes about 11 * 55 = 605 ms.
constexpr int kWalkFrameInterval = 55;

QFrame* Bevel(QWidget* parent, int x, int y, int w, int h) {
    auto* bevel = new QFrame(parent);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(1);
    bevel->setGeometry(x, y, w, h);
    return bevel;
}

// Used for its width: the label is sized to this text once and then emptied.
constexpr std::string_view kLongestMatchState = "2. kolo · zdí: 63 · překonat: 63";

// Makes a hidden, empty frame that lets clicks through to what lies under it. The object name goes
// into the style sheet's selector, so the border applies to the frame of that name.
QWidget* SquareMark(QWidget* parent, const QString& name, const QString& border) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->setStyleSheet(QStringLiteral("#%1 { border: %2; background: transparent; }").arg(name, border));
    frame->hide();
    return frame;
}

// Presses a dialog's default button after a time, unless a key or a mouse
// button is pressed in it first.
class AutoContinue : public QObject {
public:
    // The timer starts here, so the object has to be made just before the dialog runs. The filter
    // sits on the dialog and on every child it has at this moment, because a key or click is
    // delivered to the child widget first.
    AutoContinue(QDialog& dialog, std::chrono::milliseconds after) : dialog_(dialog) {
        timer_.setSingleShot(true);
        timer_.setInterval(after);
        QObject::connect(&timer_, &QTimer::timeout, &dialog_, [this] {
            // The first button found is the fallback when none is marked as default. A dialog that
            // is no longer visible is left alone.
            if (auto* button = dialog_.findChild<QPushButton*>(); button && dialog_.isVisible()) {
                for (QPushButton* b : dialog_.findChildren<QPushButton*>())
                    if (b->isDefault()) button = b;
                button->click();
            }
        });
        dialog_.installEventFilter(this);
        for (QWidget* child : dialog_.findChildren<QWidget*>()) child->installEventFilter(this);
        timer_.start();
    }
    ~AutoContinue() override {
        for (QWidget* child : dialog_.findChildren<QWidget*>()) child->removeEventFilter(this);
        dialog_.removeEventFilter(this);
    }

protected:
    // Only watches: returning false lets the event go on to its widget. The timer is not started
    // again, so a single key or click turns the automatic press off for good.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) timer_.stop();
        return false;
    }

private:
    QDialog& dialog_;
    // A member, so no timeout can reach the constructor's lambda once this object is gone.
    QTimer timer_;
};

// One direction of the king's walk. d is the change of the cell index (column * 10 + row), so -11
// means one column left and one row up. dx and dy are the signs of the pixel steps, prefix selects
// the pictures and box is the sprite's height while walking.
struct Walk {
    int d;
    const char* prefix;
    int dx, dy;
    int box;
};

constexpr Walk kWalks[] = {
    {-11, "kln", -1, -1, 50}, {-10, "kl", -1, 0, 50}, {-9, "kld", -1, +1, 50}, {-1, "kn", 0, -1, 60},
    {+1, "kd", 0, +1, 50},    {+9, "kpn", +1, -1, 50}, {+10, "kp", +1, 0, 50}, {+11, "kpd", +1, +1, 50},
};

}  // namespace

// The scene's pictures go through the scratch bitmap: a picture that does not
// load leaves the last one there.
class TForm1::SceneStage : public RoundEndStage {
public:
    explicit SceneStage(TForm1& form) : form_(form) {}

    ScenePoint KingPosition() const override { return {form_.Kral->x(), form_.Kral->y()}; }
    ScenePoint OgrePosition() const override { return {form_.Ogre->x(), form_.Ogre->y()}; }
    void DrawOnOgre(std::string_view picture) override { DrawFromScratch(form_.Ogre, picture); }
    void DrawOnKing(std::string_view picture) override { DrawFromScratch(form_.Kral, picture); }
    void DrawOnBoard(std::string_view picture, int x, int y) override { form_.DrawOnBoard(picture, x, y); }
    void MoveOgre(int left, int top) override { form_.Ogre->move(left, top); }
    void ShowOgre() override {
        form_.Ogre->show();
        form_.Ogre->raise();
    }
    void HideOgre() override { form_.Ogre->hide(); }
    void PlaySound(std::string_view name) override {
        if (form_.commands_.playSound) form_.commands_.playSound(name);
    }
    void SetTimerInterval(int milliseconds) override { form_.FinalAnimTimer->setInterval(milliseconds); }
    void StartTimer() override { form_.FinalAnimTimer->start(); }
    void StopTimer() override { form_.FinalAnimTimer->stop(); }

private:
    void DrawFromScratch(Sprite* sprite, std::string_view picture) {
        form_.LoadScratch(std::string(picture));
        sprite->Draw(form_.scratch_);
    }

    TForm1& form_;
};

// The bitmap is the lasting image of the board: walls are painted into it and paintEvent just
// copies it out, so a repaint needs nothing from the match.
BoardPicture::BoardPicture(QWidget* parent) : QWidget(parent) {
    bitmap_ = QImage(kBoardPictureSize, kBoardPictureSize, QImage::Format_RGB32);
    bitmap_.fill(palette().color(QPalette::Window));
    resize(kBoardPictureSize, kBoardPictureSize);
}

void BoardPicture::SetPicture(const QImage& picture) {
    bitmap_ = picture.convertToFormat(QImage::Format_RGB32);
    update();
}

void BoardPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, bitmap_);
}

// The point is in pixels of the board picture, not of the window; the picture lies kBoardOrigin
// away from the client area's corner.
void BoardPicture::mousePressEvent(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    emit pressed(p.x(), p.y());
}

// The match, the turns and the replay rules are handed *this before the widgets exist, so no
// drawing method may be called until the body has created them.
TForm1::TForm1(const vx::AppSettings& settings, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      match_(settings, *this),
      random_(static_cast<std::mt19937::result_type>(
          std::chrono::system_clock::now().time_since_epoch().count())),
      scratch_(Sprite::kWidth, Sprite::kSurfaceHeight, QImage::Format_RGB32),
      sceneStage_(std::make_unique<SceneStage>(*this)),
      scene_(*sceneStage_, settings),
      worker_(new SearchWorker(this)),
      turns_(match_, *this, *worker_, *this),
      replayRules_(settings, *this, {}),
      replayForm_(new TReplayForm(this)),
      reviewer_(new ReviewRunner(this)) {
    // Reviews use these options until SetEngineOptions replaces them.
    engineOptions_.cacheDir = engine::DefaultCacheDir();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kvarelo 2.10"));
    setFont(platform::ui::DialogFont());
    platform::ui::SetFixedFrame(this, Qt::Window, platform::ui::CaptionButtons::kMinimiseAndClose);
    setFocusPolicy(Qt::StrongFocus);

    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    // Keys are handled by the form's own keyPressEvent, so the client area must not take the
    // focus.
    client->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(client);

    Image1 = new BoardPicture(client);
    Image1->move(kBoardOrigin, kBoardOrigin);
    connect(Image1, &BoardPicture::pressed, this, [this](int x, int y) { turns_.BoardClicked(x, y); });
    // Four strips, 2 pixels thick, frame the picture: 2 + 410 + 2 = 414 pixels each way.
    Bevel(client, 0, 0, 2, 414);
    Bevel(client, 0, 0, 414, 2);
    Bevel(client, 412, 0, 2, 414);
    Bevel(client, 0, 412, 414, 2);

    // Both sprites are created after the board picture, so they are stacked above it.
    Kral = new Sprite(client);
    Kral->hide();
    // Clicks on the king come from the sprite and not from the board picture, so they need their
    // own connection.
    connect(Kral, &Sprite::pressed, this, [this] { turns_.KingClicked(); });
    Ogre = new Sprite(client);
    Ogre->hide();

    KdoPanel = new QLabel(Q(kStatusLoading), client);
    KdoPanel->setGeometry(0, 414, 414, 30);
    KdoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    KdoPanel->setAlignment(Qt::AlignCenter);

    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(kWallFrameInterval);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    FinalAnimTimer = new QTimer(this);
    FinalAnimTimer->setTimerType(Qt::PreciseTimer);
    FinalAnimTimer->setInterval(RoundEndScene::kFrameInterval);
    connect(FinalAnimTimer, &QTimer::timeout, this, &TForm1::FinalAnimTimerTimer);

    // Marks over the board: the hint in yellow, the last move in blue, the
    // keyboard's cursor dashed in white. None takes the mouse.
    HintFrame = SquareMark(client, QStringLiteral("HintFrame"), QStringLiteral("3px solid #ffd000"));
    LastMoveFrame = SquareMark(client, QStringLiteral("LastMoveFrame"), QStringLiteral("3px solid #2f7dff"));
    CursorFrame = SquareMark(client, QStringLiteral("CursorFrame"), QStringLiteral("2px dashed #ffffff"));

    // The comma keeps ShowReplayStep under the same if, so without a replay nothing moves and
    // nothing is drawn. The next three connections work the same way.
    connect(replayForm_, &TReplayForm::first, this, [this] { if (replay_) replay_->First(), ShowReplayStep(); });
    connect(replayForm_, &TReplayForm::back, this, [this] { if (replay_) replay_->Back(), ShowReplayStep(); });
    connect(replayForm_, &TReplayForm::forward, this, [this] { if (replay_) replay_->Forward(), ShowReplayStep(); });
    connect(replayForm_, &TReplayForm::last, this, [this] { if (replay_) replay_->Last(), ShowReplayStep(); });
    connect(replayForm_, &TReplayForm::selected, this, [this](int step) {
        if (!replay_) return;
        replay_->Select(static_cast<std::size_t>(step));
        ShowReplayStep();
    });
    connect(replayForm_, &TReplayForm::playOn, this, &TForm1::PlayOnFromReplay);
    connect(replayForm_, &TReplayForm::review, this, &TForm1::ReviewReplay);
    connect(reviewer_, &ReviewRunner::progress, replayForm_, &TReplayForm::ShowProgress);
    connect(reviewer_, &ReviewRunner::reviewed, this, [this](const MoveReview& move) {
        if (!replay_) return;
        // Moves are numbered from 1 within their round, while review_ is one list over both
        // rounds. Move 3 of round 2, after a first round of 20 moves, goes to index 2 + 20 = 22.
        // The list grows to reach the index, and skipped places hold default marks.
        std::size_t index = static_cast<std::size_t>(move.number - 1);
        if (move.round == 2) index += replay_->record().rounds[0].size();
        if (review_.size() <= index) review_.resize(index + 1);
        // Exact bounds read as one number, such as 12; otherwise both ends are shown, such as
        // 12..15.
        auto value = [](const ValueBounds& b) {
            return b.Exact() ? std::to_string(b.lower) : std::to_string(b.lower) + ".." + std::to_string(b.upper);
        };
        review_[index] = ReviewMark{value(move.before), value(move.after), move.lost, move.best};
        replayForm_->ShowReplay(*replay_, review_);
    });
    // The flag is ignored: the progress display and the button's text are reset however the review
    // ended.
    connect(reviewer_, &ReviewRunner::finished, this, [this](bool) {
        replayForm_->ShowProgress(-1, 0);
        replayForm_->ReviewBtn->setText(QStringLiteral("Rozbor"));
    });
    // Without a replay there is nothing to leave, so a close that comes after LeaveReplay is
    // ignored.
    connect(replayForm_, &TReplayForm::closed, this, [this] {
        if (replay_) LeaveReplay();
    });

    const QString recordFilter = Q("Záznam partie (*.kvr);;Všechny soubory (*)");
    // An empty path stands for a cancelled dialog; SaveMClick and OpenMClick return on it.
    commands_.chooseSaveFile = [this, recordFilter] {
        const QString suggested =
            QDir::home().filePath(QStringLiteral("kvarelo-%1.kvr").arg(QDate::currentDate().toString(Qt::ISODate)));
        return QFileDialog::getSaveFileName(this, Q("Uložit partii"), suggested, recordFilter).toStdString();
    };
    commands_.chooseOpenFile = [this, recordFilter] {
        return QFileDialog::getOpenFileName(this, Q("Otevřít partii"), QDir::homePath(), recordFilter).toStdString();
    };

    CreateMenus();
    // The size is fixed after the menus are made, because the menu bar adds to the window's
    // height.
    adjustSize();
    setFixedSize(sizeHint());
}

TForm1::~TForm1() = default;

// Items that need a match or a move start disabled. RefreshTurnItems decides on hint, take back,
// redo, open, save and replay from then on, while the match flow switches the new-game and
// end-game items through SetNewGameEnabled and SetEndGameEnabled.
void TForm1::CreateMenus() {
    QMenu* hra = menuBar()->addMenu(QStringLiteral("&Hra"));
    Novhra1 = hra->addAction(Q("&Nová hra"), QKeySequence(Qt::Key_F2), this, &TForm1::Novhra1Click);
    EndGameM = hra->addAction(Q("Ukončit hru"), this, &TForm1::EndGameMClick);
    EndGameM->setEnabled(false);
    HintM = hra->addAction(QStringLiteral("Poradit tah"), QKeySequence(Qt::Key_F12), this, &TForm1::HintMClick);
    HintM->setEnabled(false);
    TakeBackM = hra->addAction(Q("Vzít tah zpět"), QKeySequence(Qt::CTRL | Qt::Key_Z), this, &TForm1::TakeBackMClick);
    TakeBackM->setEnabled(false);
    RedoM = hra->addAction(QStringLiteral("Znovu"), QKeySequence(Qt::CTRL | Qt::Key_Y), this, &TForm1::RedoMClick);
    RedoM->setEnabled(false);
    hra->addSeparator();
    OpenM = hra->addAction(Q("Otevřít partii…"), QKeySequence(Qt::CTRL | Qt::Key_O), this, &TForm1::OpenMClick);
    SaveM = hra->addAction(Q("Uložit partii…"), QKeySequence(Qt::CTRL | Qt::Key_S), this, &TForm1::SaveMClick);
    SaveM->setEnabled(false);
    ReplayM = hra->addAction(Q("Záznam partie"), QKeySequence(Qt::CTRL | Qt::Key_R), this, &TForm1::ReplayMClick);
    ReplayM->setEnabled(false);
    StatsM = hra->addAction(QStringLiteral("Statistika"), this, &TForm1::StatsMClick);
    hra->addSeparator();
    hra->addAction(QStringLiteral("&Konec"), this, &TForm1::Konec1Click);

    QMenu* nastaveni = menuBar()->addMenu(Q("&Nastavení"));
    nastaveni->addAction(Q("&Možnosti"), QKeySequence(Qt::CTRL | Qt::Key_M), this, &TForm1::Monosti1Click);

    QMenu* info = menuBar()->addMenu(QStringLiteral("&Informace"));
    info->addAction(QStringLiteral("&Pravidla hry"), QKeySequence(Qt::Key_F1), this, &TForm1::Npovda2Click);
    info->addAction(QStringLiteral("&O programu"), QKeySequence(Qt::Key_F3), this, &TForm1::Oprogramu1Click);
    info->addAction(QStringLiteral("O Autorech"), QKeySequence(Qt::Key_F4), this, &TForm1::CreditsMClick);
    info->addSeparator();
    info->addAction(QStringLiteral("Jiné produkty VX"), QKeySequence(Qt::Key_F5), this,
                    &TForm1::JinproduktyZANTOSoftware1Click);
    info->addAction(QStringLiteral("Co je ZANTO Software"), QKeySequence(Qt::Key_F6), this,
                    &TForm1::OZANTOSoftware1Click);
    info->addAction(QStringLiteral("Jak kontaktovat autory"), QKeySequence(Qt::Key_F7), this,
                    &TForm1::Jakkontaktovatautory1Click);
    info->addAction(Q("Licenční ujednání"), QKeySequence(Qt::Key_F8), this, &TForm1::Licennujednn1Click);
    info->addAction(Q("Poděkování"), QKeySequence(Qt::Key_F9), this, &TForm1::Podkovn1Click);
    info->addSeparator();
    info->addAction(Q("Zanto Software na síti WWW"), QKeySequence(Qt::Key_F10), this,
                    &TForm1::ZantoSoftwarenastiWWW1Click);

    // The match in sight, at the free end of the menu bar.
    MatchStateL = new QLabel(menuBar());
    MatchStateL->setObjectName(QStringLiteral("MatchStateL"));
    MatchStateL->setContentsMargins(0, 0, 6, 0);
    MatchStateL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // As wide as the longest state from the start: the menu bar places its
    // corner once and does not follow the text.
    MatchStateL->setText(Q(kLongestMatchState));
    MatchStateL->setFixedWidth(MatchStateL->sizeHint().width());
    MatchStateL->clear();
    MatchStateL->hide();
    menuBar()->setCornerWidget(MatchStateL, Qt::TopRightCorner);
}

// With a null dialog, ShowNewGameDialog and ShowStatusDialog return false as if it had been
// cancelled. Without the new-game dialog a saved match also gets empty names and a replay cannot
// be played on.
void TForm1::SetMatchDialogs(TNewGameForm* newGame, TGameStatusForm* status) {
    newGame_ = newGame;
    status_ = status;
}

// A command that is not set makes its menu item do nothing.
void TForm1::Run(const std::function<void()>& command) {
    if (command) command();
}

void TForm1::Novhra1Click() {
    // With no match running, an open replay owns the board, so it is left before the new game is
    // set up.
    LeaveReplay();
    turns_.NewGame();
}
void TForm1::EndGameMClick() { turns_.EndGame(); }
void TForm1::Konec1Click() { close(); }
void TForm1::Monosti1Click() { Run(commands_.settings); }
void TForm1::Npovda2Click() {
    if (help) help->exec();
}
void TForm1::Oprogramu1Click() { Run(commands_.about); }
void TForm1::CreditsMClick() { Run(commands_.credits); }
void TForm1::JinproduktyZANTOSoftware1Click() { Run(commands_.catalogue); }
void TForm1::OZANTOSoftware1Click() { Run(commands_.zantoText); }
void TForm1::Jakkontaktovatautory1Click() { Run(commands_.contactText); }
void TForm1::Licennujednn1Click() { Run(commands_.licenceText); }
void TForm1::Podkovn1Click() { Run(commands_.thanksText); }
void TForm1::ZantoSoftwarenastiWWW1Click() { Run(commands_.webPage); }

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Centring and focus belong to the first showing; later ones keep the window where the user
    // put it.
    if (shown_) return;
    shown_ = true;
    platform::ui::CenterOnScreen(this);
    setFocus();
}

void TForm1::setVisible(bool visible) {
    // showEvent sets shown_ inside the base call, so testing it before and after that call picks
    // out the very first showing.
    const bool first = visible && !shown_;
    QMainWindow::setVisible(visible);
    // The loading window opens over the main window as soon as that is on
    // the screen, before a single event can reach the main window.
    if (first && shown_) Run(commands_.firstShow);
}

void TForm1::closeEvent(QCloseEvent* event) {
    turns_.Closing();
    QMainWindow::closeEvent(event);
    // Ends the program even when another window, such as the replay, is still open.
    if (event->isAccepted()) QApplication::quit();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // A replay that owns the board gets the key first, and what ReplayKey does not take goes on to
    // the turns as a virtual-key code. With a replay beside a running match, keys go straight to
    // the match.
    if (replay_ && !replayLive_ && ReplayKey(event->key(), *replay_)) {
        ShowReplayStep();
        event->accept();
        return;
    }
    int vk = platform::VirtualKeyFromQt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier),
                                        event->nativeScanCode());
    turns_.KeyPressed(vk);
    event->accept();
}

void TForm1::Timer1Timer() {
    TimerTick = true;
    // Stopping here makes the repeating timer fire once per WaitForTick.
    Timer1->stop();
}

// Holds the caller for one Timer1 interval while events are still served, so repaints and clicks
// work during an animation. Returns early when CutMove sets moveCut_, which the caller has to test
// afterwards.
void TForm1::WaitForTick() {
    TimerTick = false;
    Timer1->start();
    QEventLoop loop;
    connect(Timer1, &QTimer::timeout, &loop, &QEventLoop::quit);
    // An event served by this loop may start another wait. The previous pointer is kept and put
    // back at the end, so CutMove reaches the wait that is running now.
    QEventLoop* outer = std::exchange(tickLoop_, &loop);
    // The loop blocks until an event comes; it ends early when the program
    // quits or the move is cut short.
    while (!TimerTick && !moveCut_) {
        // When the program quits, exec() may first return 0 and the wait goes round again; the
        // next exec() then returns -1 at once and the break leaves.
        if (loop.exec() != 0) break;
    }
    tickLoop_ = outer;
}

// Paints into the board's lasting bitmap, so the picture stays until something is drawn over it. A
// picture that does not load leaves the board as it was.
void TForm1::DrawOnBoard(std::string_view name, int x, int y) {
    QImage picture;
    if (commands_.loadBitmap && !commands_.loadBitmap(name, picture)) return;
    if (picture.isNull()) return;
    QPainter painter(&Image1->bitmap());
    painter.drawImage(x, y, picture);
    painter.end();
    Image1->update();
}

// A picture that does not load leaves the sprite with the one it has.
void TForm1::DrawOnSprite(Sprite* sprite, std::string_view name) {
    QImage picture;
    if (commands_.loadBitmap && commands_.loadBitmap(name, picture) && !picture.isNull()) sprite->Draw(picture);
}

void TForm1::SetStatus(std::string_view text) { KdoPanel->setText(Q(text)); }

void TForm1::PlaySound(GameSound sound) {
    if (commands_.playSound) commands_.playSound(SoundFileName(sound));
}


// Returns with the finished wall drawn, or without it after a cut. moveCut_ is cleared at the
// start so that an earlier cut does not stop this move. With animation off, the finished wall is
// drawn at once.
void TForm1::AnimateWallBuild(int cellX, int cellY) {
    moveCut_ = false;
    HideMarks();
    if (settings_.Animation) {
        DrawOnBoard(media::kWallFrames[0], cellX, cellY);
        WaitForTick();
        if (!moveCut_) {
            DrawOnBoard(media::kWallFrames[1], cellX, cellY);
            WaitForTick();
        }
        // A cut ends the wait while the timer is still running, so it is stopped here for both
        // outcomes.
        Timer1->stop();
        if (moveCut_) return;  // the position is shown again as it stands
    }
    DrawOnBoard(media::kWallFrames[2], cellX, cellY);
}

void TForm1::DrawWall(int cellX, int cellY) { DrawOnBoard(media::kWallFrames[2], cellX, cellY); }

void TForm1::AnimateKingMove(int d, int cellX, int cellY) {
    moveCut_ = false;
    HideMarks();
    int r = std::uniform_int_distribution<int>(0, 3)(random_);
    // r runs from 0 to 3 and remarks are numbered from 1, so one of remarks 1 to 4 is played.
    if (settings_.Speech && commands_.playSound) commands_.playSound(media::KingRemark(settings_.SoundStyle, r + 1));
    const Walk* walk = nullptr;
    for (const Walk& w : kWalks)
        if (w.d == d) walk = &w;
    // A d that is not one of the eight steps has no walk; the king is then simply placed on its
    // target.
    if (settings_.Animation && walk) {
        Kral->SetBoxHeight(walk->box);  // 60 pixels while walking up
        int f = 1;
        // Eleven frames, s = 0 to 50. The first ten move the king 5 pixels each, 50 in all, and
        // the last one stands still. The pitch is 51, so the missing pixel comes from the final
        // move to the target. The picture number f runs 1, 2, 3, 4 and starts again.
        for (int s = 0; s <= 50 && !moveCut_; s += 5) {
            DrawOnSprite(Kral, media::KingWalk(walk->prefix, f));
            f = f % 4 + 1;
            if (s != 50) Kral->move(Kral->x() + 5 * walk->dx, Kral->y() + 5 * walk->dy);
            Timer1->setInterval(kWalkFrameInterval);
            if (s != 50) WaitForTick();
        }
        if (!moveCut_) WaitForTick();
        // Box height, picture and interval are put back after a cut too; otherwise the next wall
        // would be built at the walking pace.
        Kral->SetBoxHeight(Sprite::kBoxHeight);
        DrawOnSprite(Kral, media::kKingAtRest);
        Timer1->stop();
        Timer1->setInterval(kWallFrameInterval);
        if (moveCut_) return;  // the position is shown again as it stands
    }
    // The exact resting place, whatever the walk added up to. In column 3 the square starts at
    // 103, so the sprite goes to 105, the same as SpriteLeft(3).
    Kral->move(cellX + 2, cellY + 2);
}

void TForm1::StopAnimationTimer() { Timer1->stop(); }

void TForm1::DrawBoardBackground() {
    HideMarks();
    DrawOnBoard(media::kBoard, 0, 0);
}

void TForm1::ShowKing(int left, int top) {
    DrawOnSprite(Kral, media::kKingAtRest);
    Kral->SetBoxHeight(Sprite::kBoxHeight);
    Kral->move(left, top);
    Kral->show();
    Kral->raise();
}

void TForm1::HideKing() {
    Kral->hide();
    HideMarks();
    RefreshTurnItems();
}

void TForm1::ShowLogo() {
    QImage logo;
    if (commands_.loadPicture && commands_.loadPicture(media::kLogo, logo) && !logo.isNull())
        Image1->SetPicture(logo);
}

void TForm1::StartRoundEndScene() { scene_.Start(); }

// Starts the scene and holds the caller until it is over. FinalAnimTimerTimer wakes the loop after
// the tick that ends the scene, and CutRoundEndAnimation wakes it on a cut; both go through
// StopWaitingForScene.
void TForm1::RunRoundEndAnimation() {
    StartRoundEndScene();
    QEventLoop loop;
    sceneLoop_ = &loop;
    // Blocks in the event loop; ends early when the program quits.
    while (scene_.Running()) {
        if (loop.exec() != 0) break;
    }
    sceneLoop_ = nullptr;
}

void TForm1::StopWaitingForScene() {
    // The waiting loop tests Running() again when it wakes, so the scene is cut before the loop is
    // told to quit. Without a waiting loop just the scene is cut.
    scene_.Cut();
    if (sceneLoop_) sceneLoop_->quit();
}

void TForm1::CutRoundEndAnimation() { StopWaitingForScene(); }

void TForm1::LoadScratch(const std::string& name) {
    QImage picture;
    if (commands_.loadBitmap && commands_.loadBitmap(name, picture) && !picture.isNull()) scratch_ = picture;
}

void TForm1::FinalAnimTimerTimer() {
    const bool wasRunning = scene_.Running();
    scene_.Tick();
    // Just the tick that ends the scene wakes the waiter; a later one finds wasRunning false.
    if (wasRunning && !scene_.Running()) StopWaitingForScene();
}

void TForm1::HideOgre() { Ogre->hide(); }

void TForm1::SetNewGameEnabled(bool enabled) {
    Novhra1->setEnabled(enabled);
    RefreshTurnItems();
}

void TForm1::SetEndGameEnabled(bool enabled) {
    EndGameM->setEnabled(enabled);
    RefreshTurnItems();
}

// True once the chosen players are set in the match and handed on for saving. A missing or
// cancelled dialog changes neither.
bool TForm1::ShowNewGameDialog() {
    if (!newGame_ || newGame_->exec() != QDialog::Accepted) return false;
    vx::PlayerChoice players = newGame_->Choice();
    match_.SetPlayers(players);
    if (commands_.savePlayers) commands_.savePlayers(players);
    return true;
}
bool TForm1::ShowStatusDialog() {
    if (!status_) return false;
    // A match of two computers goes on by itself unless the person acts.
    std::unique_ptr<AutoContinue> autoContinue;
    if (turns_.Demonstration())
        autoContinue = std::make_unique<AutoContinue>(*status_, turns_.timing.demonstrationDialog);
    // autoContinue lives until this method returns, so its timer and filters cover this one
    // showing of a dialog that is used again.
    return status_->exec() == QDialog::Accepted;
}

// The options go to two places: the worker, which thinks for the match, and engineOptions_, which
// ReviewReplay passes to the reviewer.
void TForm1::SetEngineOptions(const engine::EngineOptions& options) {
    engineOptions_ = options;
    worker_->SetEngineOptions(options);
}

bool TForm1::Reviewing() const { return reviewer_->Running(); }

void TForm1::ReviewReplay() {
    if (!replay_) return;
    // The same button starts and stops a review: a click while one is running just cancels it.
    if (reviewer_->Running()) {
        reviewer_->Cancel();
        return;
    }
    // Earlier marks are dropped; the handler for reviewed moves fills the list again one by one.
    review_.clear();
    replayForm_->ReviewBtn->setText(QStringLiteral("Zastavit rozbor"));
    replayForm_->ShowProgress(0, 1);
    reviewer_->Start(replay_->record(), engineOptions_, reviewLimits);
}

// The form is the context of the timer, so a call still pending when the form is destroyed is
// dropped.
void TForm1::After(std::chrono::milliseconds delay, std::function<void()> fn) {
    QTimer::singleShot(delay, this, std::move(fn));
}

// True for any modal window of the program, the new-game and status dialogs included, however it
// was opened.
bool TForm1::MenuWindowOpen() const { return QApplication::activeModalWidget() != nullptr; }

// Raises the flag and wakes the wait; the animation method then sees moveCut_ and returns without
// showing the finished move. If nothing is being animated, the flag is cleared when the next
// animation starts.
void TForm1::CutMove() {
    moveCut_ = true;
    if (tickLoop_) tickLoop_->quit();
}

void TForm1::MarkSquare(QWidget* frame, std::optional<int> cell) {
    if (!cell) {
        frame->hide();
        return;
    }
    // Cell 45 is column 4, row 5: x = 2 + 51 * 3 + 1 = 156 and y = 2 + 51 * 4 + 1 = 207, with a
    // frame of 50 x 50 pixels.
    frame->setGeometry(kBoardOrigin + kSquarePitch * (*cell / 10 - 1) + 1,
                       kBoardOrigin + kSquarePitch * (*cell % 10 - 1) + 1, kSquarePitch - 1, kSquarePitch - 1);
    frame->show();
    frame->raise();
}

void TForm1::HideMarks() {
    HintFrame->hide();
    LastMoveFrame->hide();
    CursorFrame->hide();
}

void TForm1::RefreshTurnItems() {
    HintM->setEnabled(turns_.CanHint());
    TakeBackM->setEnabled(turns_.CanTakeBack());
    RedoM->setEnabled(turns_.CanRedo());
    const bool idle = !match_.InProgress() && !match_.Busy();
    const bool played = !match_.History()[0].empty();
    OpenM->setEnabled(idle);
    // An open replay can be saved at any time; a match needs at least one move in round 1 and must
    // not be busy.
    SaveM->setEnabled(replay_ || (played && !match_.Busy()));
    // Beside a running match the list holds the rounds that have ended.
    const bool roundEnded = match_.InProgress() && match_.Round1Walls().has_value() && !match_.Busy();
    // Off while a replay is open. Otherwise there are two ways in: a played match that is over, or
    // a running one whose first round has its wall count.
    ReplayM->setEnabled(!replay_ && ((idle && played) || roundEnded));
}

void TForm1::TurnChanged() {
    RefreshTurnItems();
    if (replay_ && !replayLive_) return;  // the replay marks its own moves
    // A running match that takes no input is in the middle of a move, so the last-move mark is
    // held back until input is ready again.
    const bool moving = !match_.inputReady() && match_.InProgress();
    std::optional<Move> last = turns_.LastMove();
    MarkSquare(LastMoveFrame, settings_.MarkLastMove && last && !moving ? std::optional<int>(last->cell) : std::nullopt);
    std::optional<engine::Square> hint = turns_.Hint();
    MarkSquare(HintFrame, hint ? std::optional<int>(CellOf(*hint)) : std::nullopt);
    MarkSquare(CursorFrame, turns_.Cursor());
    // MarkSquare raises each frame it shows, so the king is lifted above them again. The cursor
    // then goes over the king, or it would be hidden on the king's own square.
    Kral->raise();
    if (!CursorFrame->isHidden()) CursorFrame->raise();
    MatchChanged();
}

// The text is empty when the setting is off, and an empty text hides the label.
void TForm1::MatchChanged() {
    const std::string state = settings_.ShowMatchState ? MatchStateText(match_) : std::string();
    MatchStateL->setText(Q(state));
    MatchStateL->setVisible(!state.empty());
}

// An open replay comes before the match and its record is returned unchanged. The match's record
// gets the dialog's names and today's date; without a move in round 1 there is nothing to save.
std::optional<MatchRecord> TForm1::RecordToSave() const {
    if (replay_) return replay_->record();
    if (match_.History()[0].empty()) return std::nullopt;
    MatchRecord record = match_.Record(newGame_ ? newGame_->Player1() : std::string(),
                                       newGame_ ? newGame_->Player2() : std::string());
    record.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    return record;
}

void TForm1::SaveMClick() {
    std::optional<MatchRecord> record = RecordToSave();
    if (!record) return;
    const std::string path = commands_.chooseSaveFile();
    if (path.empty()) return;
    platform::AtomicFile file(path);
    // The first step that fails stops the rest, so Commit is reached just when everything has been
    // written.
    if (!file.Open() || !file.Write(WriteRecord(*record)) || !file.Commit())
        VX_Message(vx::kMessageError, "Partii se nepodařilo uložit do souboru " + path);
}

void TForm1::OpenMClick() {
    if (match_.InProgress() || match_.Busy()) return;
    const std::string path = commands_.chooseOpenFile();
    if (path.empty()) return;
    // The result holds either an error or a record. An error is shown with the path and leaves the
    // board as it was.
    auto result = ReadRecordFile(path);
    if (auto* error = std::get_if<RecordError>(&result)) {
        VX_Message(vx::kMessageError, path + ": " + error->czech);
        return;
    }
    EnterReplay(std::get<MatchRecord>(result));
}

void TForm1::ReplayMClick() {
    if (replay_ || match_.Busy()) return;
    if (!match_.InProgress()) {
        if (std::optional<MatchRecord> record = RecordToSave()) EnterReplay(*record);
        return;
    }
    // During round 2: round 1's moves, to look through and review while the match goes on.
    std::optional<MatchRecord> record = RecordToSave();
    if (!record || !match_.Round1Walls()) return;
    // Round 2 is still being played, so its moves are removed from this copy; the match keeps its
    // own.
    record->rounds[1].clear();
    EnterReplay(*record, true);
}

void TForm1::StatsMClick() { Run(commands_.statistics); }

void TForm1::EnterReplay(const MatchRecord& record, bool beside) {
    // Review results are placed by their index in the current record, so a running review is
    // cancelled and its marks are dropped when another record comes in.
    reviewer_->Cancel();
    replayLive_ = beside;
    replay_.emplace(record);
    replay_->Last();
    review_.clear();
    // Beside the main window, on the side where the screen has room.
    const QRect frame = frameGeometry();
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    // With the window's right edge at 700 the replay goes to 708. If it would pass the screen's
    // right edge there, it goes 8 pixels to the left of the window instead, but not beyond the
    // screen's left edge.
    int x = frame.right() + 8;
    if (!screen.isNull() && x + replayForm_->frameGeometry().width() > screen.right())
        x = std::max(screen.left(), frame.left() - replayForm_->frameGeometry().width() - 8);
    replayForm_->move(x, frame.top());
    replayForm_->show();
    ShowReplayStep();
    RefreshTurnItems();
}

void TForm1::ShowReplayStep() {
    if (!replay_) return;
    if (replayLive_) {  // the board belongs to the running match
        replayForm_->ShowReplay(*replay_, review_);
        // Set after each ShowReplay, because PlayOnFromReplay refuses a replay beside a running
        // match.
        replayForm_->PlayOnBtn->setEnabled(false);
        return;
    }
    // replayRules_ is a second set of rules built on this window, so stepping through a replay
    // leaves the state of match_ alone.
    replayRules_.Restore(replay_->ShownMoves());
    HideMarks();
    // The mark comes after the moves are restored, since drawing the board background hides all
    // marks.
    const Move* last = replay_->LastShownMove();
    MarkSquare(LastMoveFrame, settings_.MarkLastMove && last ? std::optional<int>(last->cell) : std::nullopt);
    Kral->raise();
    replayForm_->ShowReplay(*replay_, review_);
}

void TForm1::LeaveReplay() {
    // Does nothing without a replay, so callers such as Novhra1Click need not ask first.
    if (!replay_) return;
    reviewer_->Cancel();
    // Emptied before the window is hidden, so a closed signal arriving from then on finds no
    // replay to leave.
    replay_.reset();
    review_.clear();
    replayForm_->hide();
    // The flag is read and cleared in one step. The logo comes back just when the replay owned the
    // board and no match is running; beside a live match the board is not touched.
    if (!std::exchange(replayLive_, false) && !match_.InProgress()) {
        HideKing();
        SetStatus(kStatusCleared);
        ShowLogo();
    }
    TurnChanged();
}

void TForm1::PlayOnFromReplay() {
    if (!replay_ || replayLive_ || !replay_->CanPlayOn() || !newGame_) return;
    // Record and step are copied, because replay_ is reset below before ContinueFrom uses them.
    const MatchRecord record = replay_->record();
    const Replay::Step step = replay_->PlayOnStep();
    newGame_->Player1Name->setText(QString::fromStdString(record.names[0]));
    newGame_->Player2Name->setText(QString::fromStdString(record.names[1]));
    // A player whose kind the record does not give is offered as a person; the dialog can still
    // change it.
    newGame_->SetChoice({record.kinds[0].value_or(vx::PlayerKind::Human), record.kinds[1].value_or(vx::PlayerKind::Human)});
    // A cancelled dialog leaves the replay open at the step it showed.
    if (!ShowNewGameDialog()) return;
    reviewer_->Cancel();
    replay_.reset();
    review_.clear();
    replayForm_->hide();
    // Names are read from the dialog again, as they may have been edited there.
    match_.ContinueFrom(record, step.round, step.moves, newGame_->Player1(), newGame_->Player2());
    turns_.Update();
}

void TForm1::HintMClick() { turns_.AskHint(); }
void TForm1::TakeBackMClick() { turns_.TakeBack(); }
void TForm1::RedoMClick() { turns_.Redo(); }

bool TForm1::ComputerBusy() const { return worker_->Busy(); }

std::optional<engine::Square> TForm1::ShownHint() const { return turns_.Hint(); }

}  // namespace game
