// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The settings dialog: animation, the match state, the mark of the last
// move and the computer's pause, music, effects and remarks with their
// volumes (previewed while a bar moves), the king's eight keys, the loading
// mode and automatic saving. It works on its controls and on EditedKeys;
// the settings change at OK or the save command, the registry only through
// the save command.

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

#include "common/app_settings.h"
#include "shell/sound_control.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QTextEdit;

namespace shell {

// The king picture, drawn with the dialog; an empty picture when the resource is missing.
inline constexpr const char* kKingResource = ":/ui/KING.PNG";

// The order of the key bindings in EditedKeys.
enum KeyDirection : int { kKeyUp, kKeyLeftUp, kKeyLeft, kKeyLeftDown, kKeyDown, kKeyRightDown, kKeyRight, kKeyRightUp };
inline constexpr int kKeyCount = 8;
using KeyBindings = std::array<std::int32_t, kKeyCount>;

KeyBindings KeysOf(const vx::AppSettings& settings);
void SetKeys(vx::AppSettings& settings, const KeyBindings& keys);

// What the dialog's controls hold.
struct ConfigValues {
    bool Animation = false;
    bool Music = false;
    bool Sound = false;
    int SoundMode = 2;  // the "Mód" button selected: 1 or 2
    bool KeyControl = false;
    KeyBindings Keys{};
    bool Speech = false;
    std::int32_t MusicVolume = 0;
    std::int32_t SoundVolume = 0;
    std::int32_t SpeechVolume = 0;
    bool LoadData = false;
    bool AutoSaveConfig = false;
    bool ShowMatchState = false;
    bool MarkLastMove = false;
    std::int32_t ComputerPause = 0;

    friend bool operator==(const ConfigValues&, const ConfigValues&) = default;
};

// The controls for settings when the dialog opens. A SoundStyle other than
// 1 or 2 leaves soundMode, the button selected before; volumes outside the
// bars' range and a pause outside the box's show as the nearest end.
ConfigValues ValuesForShow(const vx::AppSettings& settings, int soundMode);
// The controls after "&Původní".
ConfigValues ResetValues();
// What OK and the save command take over: Animation, Music, Sound,
// SoundStyle, KeyControl, the eight keys, ShowMatchState, MarkLastMove and
// ComputerPause.
void TakeOverControls(vx::AppSettings& settings, const ConfigValues& values);
// What OK takes over: all of the above, the remarks, the volumes, the
// loading mode and automatic saving.
void TakeOverAll(vx::AppSettings& settings, const ConfigValues& values);
// A volume label: "95%".
QString VolumeText(std::int32_t volume);
// The name a key box shows for a binding; empty for codes beyond 16 bits.
QString KeyBoxText(std::int32_t virtualKey);

class TConfigForm : public QDialog {
    Q_OBJECT

public:
    TConfigForm(vx::AppSettings& settings, SoundControl& sound, QWidget* parent = nullptr);

    vx::AppSettings& settings() { return settings_; }
    SoundControl& sound() { return sound_; }

    void FormShow();
    void OKBtnClick();
    void CancelBtnClick();
    void ResetBtnClick();
    // The save command.
    void HelpBtnClick();
    void MusicVolumeSBChange();
    void SoundVolumeSBChange();
    void SpeechVolumeSBChange();
    // A key pressed in the box of direction becomes its binding; 0 (a key
    // without a virtual-key code) changes nothing.
    void CaptureKey(KeyDirection direction, int virtualKey);

    ConfigValues Values() const;
    void SetValues(const ConfigValues& values);
    QLineEdit* KeyBox(KeyDirection direction) const { return keyBoxes_[direction]; }

    KeyBindings EditedKeys{};

    QTabWidget* PageControl1;
    QWidget* GrafikaPage;
    QWidget* ZvukPage;
    QWidget* OvladaniPage;
    QWidget* SystemPage;
    QCheckBox* AnimaceCHB;
    QCheckBox* ShowMatchStateCHB;
    QCheckBox* MarkLastMoveCHB;
    QLabel* ComputerPauseL;
    QSpinBox* ComputerPauseSE;
    QGroupBox* Zvuk;
    QCheckBox* MusicCHB;
    QCheckBox* SoundCHB;
    QCheckBox* SpeechCHB;
    QRadioButton* Sound1CHB;
    QRadioButton* Sound2CHB;
    QGroupBox* Hlasitost;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* MusicVolumeL;
    QLabel* SoundVolumeL;
    QLabel* SpeechVolumeL;
    QScrollBar* MusicVolumeSB;
    QScrollBar* SoundVolumeSB;
    QScrollBar* SpeechVolumeSB;
    QCheckBox* KeyControlCHB;
    QGroupBox* GroupBox2;
    QLabel* Image1;
    QLabel* Image2;
    QLineEdit* KLeftUpE;
    QLineEdit* KUpE;
    QLineEdit* KRightUpE;
    QLineEdit* KLeftE;
    QLineEdit* KrightE;
    QLineEdit* KleftDownE;
    QLineEdit* KDownE;
    QLineEdit* KRightDownE;
    QGroupBox* GroupBox1;
    QCheckBox* LoadDataCHB;
    QFrame* Bevel1;
    QTextEdit* Memo1;
    QGroupBox* GroupBox3;
    QCheckBox* AutoSaveConfigCHB;
    QTextEdit* Memo2;
    QPushButton* ResetBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyStoredVolumes();
    void ShowKey(KeyDirection direction);

    vx::AppSettings& settings_;
    SoundControl& sound_;
    std::array<QLineEdit*, kKeyCount> keyBoxes_{};
};

// The lines of the loading-mode note and of the automatic-saving note.
extern const char* const kLoadDataNote[8];
extern const char* const kAutoSaveNote[2];

// Menu "&Možnosti" (Ctrl+M): the dialog, modally; then the music stops or
// starts when the dialog switched it.
void RunSettingsCommand(TConfigForm& form);

}  // namespace shell
