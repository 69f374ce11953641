// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The credits window: the credits picture with the authors' names, and the
// king running across it with the ogre on its heels until it is closed.

#include <QDialog>
#include <QImage>
#include <functional>
#include <string_view>

class QFrame;
class QTimer;

namespace platform::ui {
class ShadowLabel;
}

namespace game {

class BoardPicture;
class Sprite;

class TCreditsForm : public QDialog {
    Q_OBJECT

public:
    using PictureLoader = std::function<bool(std::string_view, QImage&)>;

    // mainWindow is hidden while the credits are open.
    TCreditsForm(QWidget* mainWindow, PictureLoader loader, QWidget* parent = nullptr);

    void CTimerTimer();
    void ImageMouseMove();
    void RxLabel1MouseMove();
    void RxLabel1Click();

    QFrame* Panel1;
    BoardPicture* Image;
    platform::ui::ShadowLabel* RxLabel1;  // "OK"
    Sprite* Kral;
    Sprite* Ogre;
    QTimer* CTimer;

    std::int32_t CreditsState = 0;
    std::int32_t CreditsFrame = 0;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DrawFrame(Sprite* sprite, const std::string& name);

    QWidget* mainWindow_;
    PictureLoader loader_;
    QImage scratch_;
};

}  // namespace game
