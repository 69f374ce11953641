// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/CreditsF.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "game/main_window.h"
#include "game/media_names.h"
#include "game/sprite.h"
#include "platform/ui/fonts.h"
#include "platform/ui/shadow_label.h"
#include "platform/ui/window_util.h"

namespace game {

namespace {

using platform::ui::ShadowLabel;

// The board picture of the credits, telling of mouse moves over it.
class CreditsPicture : public BoardPicture {
public:
    // The only instance is built with a callback that captures the form, and the picture is a
    // child of the form's panel, so it is destroyed with the form and the captured pointer stays
    // good.
    CreditsPicture(QWidget* parent, std::function<void()> onMove) : BoardPicture(parent), onMove_(std::move(onMove)) {
        // Qt reports moves only while a button is held unless tracking is on, so without this
        // plain hovering would not clear the OK highlight.
        setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        onMove_();
        BoardPicture::mouseMoveEvent(event);
    }

private:
    std::function<void()> onMove_;
};

ShadowLabel* Caption(QWidget* parent, const char* text, int x, int y, int pixels, QColor color, QColor shadow,
                     bool underline = true) {
    auto* label = new ShadowLabel(QString::fromUtf8(text), parent);
    QFont font = platform::ui::ArialFont(pixels, true);
    font.setUnderline(underline);
    label->setFont(font);
    label->setColor(color);
    label->setShadowColor(shadow);
    label->setShadowSize(2);
    label->setShadowPosition(ShadowLabel::ShadowPosition::UpperRight);
    label->move(x, y - 2);  // room for the shadow above the caption
    // The mouse passes through to what lies underneath, so moving over a caption on the picture
    // still reaches ImageMouseMove.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Top edge shared by both runners; the animation changes only their x.
constexpr int kRunTop = 309;

}  // namespace

// Siblings created later lie on top, so the order here is also the stacking order: picture,
// captions, the two runners, then OK. The places given to the runners here last only until
// showEvent moves them out of sight.
TCreditsForm::TCreditsForm(QWidget* mainWindow, PictureLoader loader, QWidget* parent)
    : QDialog(parent), mainWindow_(mainWindow), loader_(std::move(loader)) {
    setObjectName(QStringLiteral("CreditsForm"));
    setWindowTitle(QString::fromUtf8("Autoři hry Kvarelo"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(414, 414);
    setFont(platform::ui::DialogFont());

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(0, 0, 414, 414);

    Image = new CreditsPicture(Panel1, [this] { ImageMouseMove(); });
    Image->move(2, 2);

    const QColor yellow(255, 255, 0), olive(128, 128, 0), lime(0, 255, 0), green(0, 128, 0), aqua(0, 255, 255);
    Caption(Panel1, "Kvarelo 2", 120, 56, 29, yellow, olive);
    Caption(Panel1, "Naprogramovali:", 56, 160, 19, lime, green);
    Caption(Panel1, "tým ZANTO", 208, 160, 19, lime, green);
    Caption(Panel1, "Software", 208, 184, 19, lime, green);
    Caption(Panel1, "Hudbu vytvořil:", 72, 208, 19, lime, green);
    Caption(Panel1, "ZANTO Sound", 208, 208, 19, lime, green);
    Caption(Panel1, "Tento program byl vytvořen spol. ZANTO Software", 60, 240, 13, aqua, green);

    Kral = new Sprite(Panel1);
    Kral->move(54, kRunTop);
    Kral->setAttribute(Qt::WA_TransparentForMouseEvents);
    Ogre = new Sprite(Panel1);
    Ogre->move(126, kRunTop);
    Ogre->resize(99, Sprite::kBoxHeight);
    Ogre->setAttribute(Qt::WA_TransparentForMouseEvents);

    RxLabel1 = new ShadowLabel(QStringLiteral("OK"), Panel1);
    QFont okFont = platform::ui::ArialFont(32, false);
    RxLabel1->setFont(okFont);
    RxLabel1->setColor(Qt::blue);
    RxLabel1->setShadowColor(Qt::black);
    RxLabel1->setShadowSize(0);
    RxLabel1->setAutoSize(false);
    RxLabel1->setGeometry(360, 368, 48, 37);
    RxLabel1->setCursor(Qt::PointingHandCursor);
    connect(RxLabel1, &ShadowLabel::clicked, this, &TCreditsForm::RxLabel1Click);
    connect(RxLabel1, &ShadowLabel::mouseMoved, this, &TCreditsForm::RxLabel1MouseMove);

    CTimer = new QTimer(this);
    // One tick moves the runners 10 pixels, so this sets a speed of about 100 pixels a second.
    // Qt's default coarse timer may drift by some 5 percent, hence the precise type below.
    CTimer->setInterval(100);
    CTimer->setTimerType(Qt::PreciseTimer);
    connect(CTimer, &QTimer::timeout, this, &TCreditsForm::CTimerTimer);
}

// Starts the run afresh on each real showing. CreditsFrame needs no reset, as state 0 sets it to 1
// on the first tick.
void TCreditsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // restored from the taskbar
    platform::ui::CenterOnScreen(this);
    if (mainWindow_) mainWindow_->hide();
    CreditsState = 0;
    CTimer->start();
    // The window is 414 wide, so 415 is just past its right edge; nothing of an earlier run is
    // seen before the first tick.
    Kral->move(415, kRunTop);
    Ogre->move(485, kRunTop);
}

// If the loader is empty, fails or gives a null image, scratch_ keeps the last picture loaded for
// either runner, and that is drawn again.
void TCreditsForm::DrawFrame(Sprite* sprite, const std::string& name) {
    QImage picture;
    if (loader_ && loader_(name, picture) && !picture.isNull()) scratch_ = picture;
    sprite->Draw(scratch_);
}

// State 0 places the pair on the right, state 1 runs them left, state 2 runs them right, and 1 and
// 2 then alternate until the timer stops.
void TCreditsForm::CTimerTimer() {
    // Steps run 1, 2, 3, 4, 1; both runners share the count and so stay in step.
    if (++CreditsFrame > 4) CreditsFrame = 1;
    switch (CreditsState) {
        case 0:
            CreditsFrame = 1;
            DrawFrame(Kral, media::CreditsKing("kl", 1));
            DrawFrame(Ogre, media::CreditsOgre("ol", 1));
            Kral->move(415, kRunTop);
            Ogre->move(485, kRunTop);
            CreditsState = 1;
            break;
        case 1: {
            DrawFrame(Kral, media::CreditsKing("kl", CreditsFrame));
            DrawFrame(Ogre, media::CreditsOgre("ol", CreditsFrame));
            Kral->move(Kral->x() - 10, kRunTop);
            Ogre->move(Ogre->x() - 10, kRunTop);
            // From 415 the king first passes -150 at -155, after 57 steps. The ogre is then at
            // -85, 70 to his right; taking off 140 puts it at -225, 70 to his left, so it is still
            // behind him when they turn.
            if (Kral->x() < -150) {
                CreditsState = 2;
                Ogre->move(Ogre->x() - 140, kRunTop);
            }
            break;
        }
        case 2: {
            DrawFrame(Kral, media::CreditsKing("kp", CreditsFrame));
            DrawFrame(Ogre, media::CreditsOgre("op", CreditsFrame));
            Kral->move(Kral->x() + 10, kRunTop);
            Ogre->move(Ogre->x() + 10, kRunTop);
            // The mirror turn: from -155 the king reaches 445 after 60 steps with the ogre at 375,
            // and adding 140 makes it 515, again 70 behind.
            if (Kral->x() > 435) {
                CreditsState = 1;
                Ogre->move(Ogre->x() + 140, kRunTop);
            }
            break;
        }
        default:
            break;
    }
}

void TCreditsForm::ImageMouseMove() { RxLabel1->setShadowSize(0); }
// The highlight stays until the mouse moves over the picture, as no leave event is handled.
void TCreditsForm::RxLabel1MouseMove() { RxLabel1->setShadowSize(1); }
void TCreditsForm::RxLabel1Click() { done(QDialog::Accepted); }

// Every way of closing reports Accepted, whatever result was passed in. The main window is shown
// before the base hides this one, so the screen is not left without either.
void TCreditsForm::done(int) {
    CTimer->stop();
    if (mainWindow_) mainWindow_->show();
    QDialog::done(QDialog::Accepted);
}

// QDialog's own key handling is bypassed, so IsCloseKey alone decides which keys close the window.
void TCreditsForm::keyPressEvent(QKeyEvent* event) {
    if (platform::ui::IsCloseKey(event->key()))
        done(QDialog::Accepted);
    else
        event->ignore();
}

// QDialog's handler rejects a visible dialog, which comes back through done(); stopping the timer
// and showing the main window twice does no harm.
void TCreditsForm::closeEvent(QCloseEvent* event) {
    CTimer->stop();
    if (mainWindow_) mainWindow_->show();
    QDialog::closeEvent(event);
}

}  // namespace game
