// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The start-up sequence with its loading window, and the table of the
// game's sound buffers.

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/app_settings.h"
#include "shell/sound_control.h"

class QLabel;
class QTimer;

namespace platform::ui {
class ShadowLabel;
}

namespace shell {

// The fourteen buffers, each holding the number the sound layer handed out
// for its file, or the failed creation's negative code.
struct SoundBuffers : SoundControl {
    std::int32_t MusicBuffer = -1;
    std::int32_t DeathBuffer = -1;
    std::int32_t ErrorBuffer = -1;
    std::int32_t OgreBumBuffer = -1;
    std::int32_t OgreShwBuffer = -1;
    std::int32_t ZedBuffer = -1;
    std::array<std::int32_t, 4> KralBuffers{-1, -1, -1, -1};
    std::array<std::int32_t, 4> KralBBuffers{-1, -1, -1, -1};

    // The file of each buffer, in the order of creation.
    struct Row {
        const char* file;
        std::int32_t SoundBuffers::*buffer;
        int index;  // into KralBuffers or KralBBuffers, -1 otherwise
    };
    static const std::array<Row, 14> kRows;

    std::int32_t& BufferOf(const Row& row);
    // The buffer of a member name (letter case ignored), or nullptr.
    const std::int32_t* Find(std::string_view file) const;

    bool SetMusicVolume(std::int32_t volume) override;
    bool SetEffectsVolume(std::int32_t volume) override;
    bool SetSpeechVolume(std::int32_t volume) override;
    void StopMusic() override;
    void PlayMusic() override;
    // Plays the buffer of a member name once.
    void Play(std::string_view file) const;
};

// What the start-up sequence does to the other windows.
class StartupHost {
public:
    virtual ~StartupHost() = default;
    // Closing the main window ends the program.
    virtual void CloseMainWindow() = 0;
    virtual void ClearStatusLine() = 0;
    virtual void SetTitlePicture(const QImage& picture) = 0;
    virtual void SetCreditsPicture(const QImage& picture) = 0;
    // What the sound library is initialised for.
    virtual void* WindowHandle() { return nullptr; }
};

// Archive numbers held for the whole run.
struct StartupArchives {
    std::int32_t AboutArchive = -1;
    std::int32_t GfxArchive = -1;
    std::int32_t SfxArchive = -1;
};

class TLoadingForm : public QDialog {
    Q_OBJECT

public:
    TLoadingForm(vx::AppSettings& settings, SoundBuffers& sounds, StartupHost& host, QWidget* parent = nullptr);

    void LoadTimerTimer();
    // Asks the main window to close and closes this window; no later step runs.
    void AbortStartup();
    // Steps 1 to 12; false when the start-up was given up.
    bool RunSequence();
    void reject() override;

    QLabel* Image1;
    platform::ui::ShadowLabel* KLabel21;
    QLabel* StatusLabel;
    std::array<QLabel*, 6> SI{};
    QTimer* LoadTimer;

    StartupArchives archives;
    bool aborted = false;

signals:
    // A step began: its status text and the number of its picture (0 none).
    void stepShown(const QString& status, int picture);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A new status text and step picture (0 for none), then a repaint.
    void Step(const char* status, int picture);
    bool AcceptDataArchive(std::int32_t archive, std::uint16_t userParam, const char* message);

    vx::AppSettings& settings_;
    SoundBuffers& sounds_;
    StartupHost& host_;
};

}  // namespace shell
