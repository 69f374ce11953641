// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/NastForm.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

#include "common/key_name.h"
#include "platform/keys.h"
#include "platform/ui/fonts.h"
#include "platform/ui/window_util.h"
#include "shell/VXForms.h"
#include "shell/settings.h"

namespace shell {

// The settings dialog works on a copy of the settings: ValuesForShow turns them into ConfigValues
// within the ranges of the controls, SetValues puts these into the widgets, and Values() reads
// them back. Key bindings are the exception, being edited in EditedKeys while their boxes show
// just names. OK writes the values into the settings and, with automatic saving on, stores them.
// Volume bars are heard at once while they move, so both OK and Cancel send the stored volumes to
// the sound again. RunSettingsCommand runs the dialog and then starts or stops the music if its
// setting changed.
const char* const kLoadDataNote[8] = {
    "Pokud je načítání dat povoleno,  budou ",
    "při spuštění aplikace načtena ",
    "nejpoužívanější data do paměti.",
    "To sice zpomalí spouštění hry,",
    "ale urychlí hru.vlastní. Toto nastavení",
    "použijte, pokud máte alspoň ",
    "16 MB fyzické paměti.",
    "",
};

// The constructor passes the count of these lines to Lines() as a number, so it has to change with
// the array.
const char* const kAutoSaveNote[2] = {
    "Automaticky ukládat nastavení při ",
    "ukončení aplikace",
};

namespace {

// Shared by BarPosition and VolumeBar, so that a value prepared for showing fits the bar.
constexpr int kVolumeMax = 100;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The pointer carries no length: count must not exceed the array's size.
QStringList Lines(const char* const* lines, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << Utf8(lines[i]);
    return out;
}

// A stored -5 becomes 0 and 250 becomes 100. SetValues writes the number into the label as well as
// into the bar, and without the clamp the two could disagree.
std::int32_t BarPosition(std::int32_t volume) { return std::clamp(volume, 0, kVolumeMax); }

// The box is 97 pixels wide or wider if its caption needs it, so long captions are not cut off.
QCheckBox* CheckBox(const char* caption, QWidget* parent, int x, int y) {
    auto* box = new QCheckBox(Utf8(caption), parent);
    box->move(x, y);
    box->resize(std::max(97, box->sizeHint().width()), 17);
    return box;
}

// No layout manager sizes the children here, so the label has to take the size of its caption
// itself.
QLabel* Label(const QString& caption, QWidget* parent, int x, int y) {
    auto* label = new QLabel(caption, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// An arrow moves the volume by 1, a click beside the slider by 10.
QScrollBar* VolumeBar(QWidget* parent, int y) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setGeometry(104, y, 121, 17);
    bar->setRange(0, kVolumeMax);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    return bar;
}

}  // namespace

// The list is positional: its order has to be that of the KeyDirection values, by which SetKeys
// and the key boxes index the same array.
KeyBindings KeysOf(const vx::AppSettings& s) {
    return {s.KeyUp, s.KeyLeftUp, s.KeyLeft, s.KeyLeftDown, s.KeyDown, s.KeyRightDown, s.KeyRight, s.KeyRightUp};
}

// The reverse of KeysOf: what one packs the other must unpack into the same fields.
void SetKeys(vx::AppSettings& s, const KeyBindings& keys) {
    s.KeyUp = keys[kKeyUp];
    s.KeyLeftUp = keys[kKeyLeftUp];
    s.KeyLeft = keys[kKeyLeft];
    s.KeyLeftDown = keys[kKeyLeftDown];
    s.KeyDown = keys[kKeyDown];
    s.KeyRightDown = keys[kKeyRightDown];
    s.KeyRight = keys[kKeyRight];
    s.KeyRightUp = keys[kKeyRightUp];
}

// The numbers are brought into the ranges of the controls here, because SetValues uses them as
// they come. The settings themselves are not changed.
ConfigValues ValuesForShow(const vx::AppSettings& s, int soundMode) {
    ConfigValues v;
    v.Animation = s.Animation;
    v.Music = s.Music;
    v.Sound = s.Sound;
    // The stored style counts when it is 1 or 2; otherwise the caller's soundMode is shown. With a
    // style of 0 and a soundMode of 2 the second radio button is chosen.
    v.SoundMode = (s.SoundStyle == 1 || s.SoundStyle == 2) ? s.SoundStyle : soundMode;
    v.KeyControl = s.KeyControl;
    v.Keys = KeysOf(s);
    v.Speech = s.Speech;
    v.MusicVolume = BarPosition(s.MusicVolume);
    v.SoundVolume = BarPosition(s.SoundVolume);
    v.SpeechVolume = BarPosition(s.SpeechVolume);
    v.LoadData = s.LoadData;
    v.AutoSaveConfig = s.AutoSaveConfig;
    v.ShowMatchState = s.ShowMatchState;
    v.MarkLastMove = s.MarkLastMove;
    v.ComputerPause = std::clamp(s.ComputerPause, vx::kComputerPauseMin, vx::kComputerPauseMax);
    return v;
}

// The defaults of a first start, as the controls show them.
ConfigValues ResetValues() { return ValuesForShow(vx::DefaultAppSettings(), 2); }

// Speech, the three volumes, LoadData and AutoSaveConfig are left out and keep what the settings
// held; TakeOverAll adds them. HelpBtnClick relies on this smaller set.
void TakeOverControls(vx::AppSettings& s, const ConfigValues& v) {
    s.Animation = v.Animation;
    s.Music = v.Music;
    s.Sound = v.Sound;
    // Mode 0 means that neither radio button is checked; the stored style then stays.
    if (v.SoundMode == 1 || v.SoundMode == 2) s.SoundStyle = v.SoundMode;
    s.KeyControl = v.KeyControl;
    SetKeys(s, v.Keys);
    s.ShowMatchState = v.ShowMatchState;
    s.MarkLastMove = v.MarkLastMove;
    s.ComputerPause = v.ComputerPause;
}

// A new field of ConfigValues has to be added here or in TakeOverControls, and also in
// ValuesForShow, Values() and SetValues, or its edit is lost on OK.
void TakeOverAll(vx::AppSettings& s, const ConfigValues& v) {
    TakeOverControls(s, v);
    s.Speech = v.Speech;
    s.MusicVolume = v.MusicVolume;
    s.SoundVolume = v.SoundVolume;
    s.SpeechVolume = v.SpeechVolume;
    s.LoadData = v.LoadData;
    s.AutoSaveConfig = v.AutoSaveConfig;
}

QString VolumeText(std::int32_t volume) { return QString::number(volume) + QLatin1Char('%'); }

// The range is checked before the cast to 16 bits, which would otherwise turn 65601 into 65 and
// show the name of a different key. A code out of range shows an empty box.
QString KeyBoxText(std::int32_t virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFFFF) return {};
    return QString::fromStdString(VX_GetKeyName(static_cast<std::uint16_t>(virtualKey)));
}

// The constructor builds the controls at fixed places and connects them, but does not show the
// settings yet: showEvent does that through FormShow. Each widget has a parent that deletes it, so
// the members are plain pointers.
TConfigForm::TConfigForm(vx::AppSettings& settings, SoundControl& sound, QWidget* parent)
    : QDialog(parent), settings_(settings), sound_(sound) {
    platform::ui::SetUpDialog(this, QStringLiteral("ConfigForm"), Utf8("Nastavení"), QSize(273, 327));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 8, 257, 281);

    // Grafika
    GrafikaPage = new QWidget;
    PageControl1->addTab(GrafikaPage, QStringLiteral("Grafika"));
    AnimaceCHB = CheckBox("Animovat", GrafikaPage, 16, 16);
    // The settings added later, below it.
    ShowMatchStateCHB = CheckBox("Ukazovat stav partie", GrafikaPage, 16, 40);
    MarkLastMoveCHB = CheckBox("Označovat poslední tah soupeře", GrafikaPage, 16, 64);
    ComputerPauseL = Label(Utf8("Pauza počítače před tahem:"), GrafikaPage, 16, 96);
    ComputerPauseSE = new QSpinBox(GrafikaPage);
    ComputerPauseSE->setObjectName(QStringLiteral("ComputerPauseSE"));
    ComputerPauseSE->setGeometry(160, 92, 73, 21);
    // The same limits as in ValuesForShow; a spin box would silently clamp a value beyond them.
    ComputerPauseSE->setRange(vx::kComputerPauseMin, vx::kComputerPauseMax);
    ComputerPauseSE->setSingleStep(100);
    ComputerPauseSE->setSuffix(QStringLiteral(" ms"));
    ComputerPauseL->setBuddy(ComputerPauseSE);

    // Zvuk
    ZvukPage = new QWidget;
    PageControl1->addTab(ZvukPage, QStringLiteral("Zvuk"));
    Zvuk = new QGroupBox(Utf8("Možnosti"), ZvukPage);
    Zvuk->setGeometry(8, 8, 233, 121);
    MusicCHB = CheckBox("Hudba", Zvuk, 16, 24);
    SoundCHB = CheckBox("Zvukové efekty", Zvuk, 16, 48);
    SpeechCHB = CheckBox("Hlášky", Zvuk, 16, 72);
    Sound1CHB = new QRadioButton(Utf8("Mód 1"), Zvuk);
    Sound1CHB->setGeometry(48, 96, 65, 17);
    Sound2CHB = new QRadioButton(Utf8("Mód 2"), Zvuk);
    Sound2CHB->setGeometry(120, 96, 65, 17);
    // One mode is chosen from the start, so the first FormShow has a mode to fall back on:
    // Values() then reports 2. The two buttons exclude each other because they share a parent.
    Sound2CHB->setChecked(true);

    Hlasitost = new QGroupBox(QStringLiteral("Hlasitost"), ZvukPage);
    Hlasitost->setGeometry(8, 136, 233, 105);
    Label1 = Label(QStringLiteral("Hudby:"), Hlasitost, 16, 24);
    Label2 = Label(Utf8("Efektů:"), Hlasitost, 16, 48);
    Label3 = Label(Utf8("Hlášek:"), Hlasitost, 16, 72);
    MusicVolumeL = Label(VolumeText(0), Hlasitost, 64, 24);
    SoundVolumeL = Label(VolumeText(0), Hlasitost, 64, 48);
    SpeechVolumeL = Label(VolumeText(0), Hlasitost, 64, 72);
    // Label() fitted them to "0%"; at 36 pixels there is more room for "100%", and they end at
    // 100, just before the bars at 104.
    for (QLabel* label : {MusicVolumeL, SoundVolumeL, SpeechVolumeL}) label->resize(36, label->height());
    MusicVolumeSB = VolumeBar(Hlasitost, 24);
    SoundVolumeSB = VolumeBar(Hlasitost, 48);
    SpeechVolumeSB = VolumeBar(Hlasitost, 72);
    // Connected after the ranges are set, so building the bars sends no volume to the sound.
    connect(MusicVolumeSB, &QScrollBar::valueChanged, this, &TConfigForm::MusicVolumeSBChange);
    connect(SoundVolumeSB, &QScrollBar::valueChanged, this, &TConfigForm::SoundVolumeSBChange);
    connect(SpeechVolumeSB, &QScrollBar::valueChanged, this, &TConfigForm::SpeechVolumeSBChange);

    // Ovládání
    OvladaniPage = new QWidget;
    PageControl1->addTab(OvladaniPage, Utf8("Ovládání"));
    KeyControlCHB = CheckBox("Ovládat krále klávesnicí", OvladaniPage, 16, 16);
    GroupBox2 = new QGroupBox(Utf8("Ovládání"), OvladaniPage);
    GroupBox2->setGeometry(16, 44, 217, 149);
    Image1 = new QLabel(GroupBox2);
    Image1->setGeometry(84, 56, 49, 50);
    // The picture is scaled for the label's pixel ratio as it is at construction.
    platform::ui::SetCrispPicture(Image1, QImage(QString::fromLatin1(kKingResource)));
    Image2 = new QLabel(GroupBox2);
    Image2->setGeometry(84, 56, 49, 50);
    for (QLabel* image : {Image1, Image2}) {
        image->setAttribute(Qt::WA_TranslucentBackground);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // box points to the member that is to receive the widget, so one loop can fill both the named
    // members and keyBoxes_.
    struct BoxPlace {
        QLineEdit** box;
        const char* name;
        KeyDirection direction;
        int x, y;
    };
    // In tab order: around the king like the numeric keypad.
    const BoxPlace places[kKeyCount] = {
        {&KLeftUpE, "KLeftUpE", kKeyLeftUp, 16, 24},      {&KUpE, "KUpE", kKeyUp, 80, 24},
        {&KRightUpE, "KRightUpE", kKeyRightUp, 144, 24},  {&KLeftE, "KLeftE", kKeyLeft, 16, 68},
        {&KrightE, "KrightE", kKeyRight, 144, 68},        {&KleftDownE, "KleftDownE", kKeyLeftDown, 16, 112},
        {&KDownE, "KDownE", kKeyDown, 80, 112},           {&KRightDownE, "KRightDownE", kKeyRightDown, 144, 112},
    };
    // The stand-in for the dialog font runs wider than the one the boxes were
    // laid out for: narrowed a little, the longest key names still fit.
    QFont keyFont = font();
    // Set on the key boxes alone; the rest of the dialog keeps its font.
    keyFont.setStretch(QFont::SemiCondensed);
    // The boxes are created in table order, which gives the tab order, while keyBoxes_ is filled
    // by direction; the two orders differ.
    for (const BoxPlace& place : places) {
        auto* box = new QLineEdit(GroupBox2);
        box->setObjectName(QString::fromLatin1(place.name));
        box->setGeometry(place.x, place.y, 57, 21);
        box->setFont(keyFont);
        // Negative margins give the text one more pixel on either side.
        box->setTextMargins(-1, 0, -1, 0);
        // Read-only, the box does not take typed characters as text; its key presses are caught by
        // eventFilter, which puts the key's name there.
        box->setReadOnly(true);
        box->installEventFilter(this);
        *place.box = box;
        keyBoxes_[place.direction] = box;
    }

    // Systém
    SystemPage = new QWidget;
    PageControl1->addTab(SystemPage, Utf8("Systém"));
    GroupBox1 = new QGroupBox(Utf8("Načítání dat při staru"), SystemPage);
    GroupBox1->setGeometry(8, 8, 233, 161);
    LoadDataCHB = CheckBox("Při startu načítat data", GroupBox1, 16, 24);
    Bevel1 = new QFrame(GroupBox1);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel1->setGeometry(8, 48, 217, 2);
    Memo1 = new QTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 56, 209, 97);
    StyleMemo(Memo1, false);
    SetMemoLines(Memo1, Lines(kLoadDataNote, 8), Qt::AlignHCenter);
    Memo1->setReadOnly(true);
    // Disabled, the note takes no focus and is passed over by Tab.
    Memo1->setEnabled(false);
    GroupBox3 = new QGroupBox(Utf8("Ukládání nastavení"), SystemPage);
    GroupBox3->setGeometry(8, 176, 233, 65);
    // The box has no caption of its own: its text takes two lines, which a check box does not
    // wrap, and stands in Memo2 beside it.
    AutoSaveConfigCHB = new QCheckBox(GroupBox3);
    AutoSaveConfigCHB->setGeometry(16, 24, 25, 17);
    Memo2 = new QTextEdit(GroupBox3);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(34, 24, 185, 33);
    StyleMemo(Memo2, false);
    SetMemoLines(Memo2, Lines(kAutoSaveNote, 2), Qt::AlignLeft);
    Memo2->setReadOnly(true);

    // Buttons
    ResetBtn = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), Utf8("&Původní"), this);
    ResetBtn->setGeometry(8, 296, 81, 25);
    OKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), this);
    OKBtn->setGeometry(96, 296, 81, 25);
    // Enter presses this button unless another push button has the focus.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), Utf8("&Zrušit"), this);
    CancelBtn->setGeometry(184, 296, 81, 25);
    // Beyond the right edge: the save command runs from OK.
    HelpBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), Utf8("&Uložit"), this);
    HelpBtn->setGeometry(288, 288, 89, 25);
    ResetBtn->setAccessibleDescription(Utf8("Nastavní všechny parametry na výchozí hodnoty"));
    HelpBtn->setAccessibleDescription(Utf8("Uloží aktulaní nastavení jako výchozí"));
    connect(ResetBtn, &QPushButton::clicked, this, &TConfigForm::ResetBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TConfigForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TConfigForm::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TConfigForm::HelpBtnClick);
}

// Reads the controls without changing anything, so it can be called at any time after
// construction. FormShow uses it too, for the current sound mode.
ConfigValues TConfigForm::Values() const {
    ConfigValues v;
    v.Animation = AnimaceCHB->isChecked();
    v.Music = MusicCHB->isChecked();
    v.Sound = SoundCHB->isChecked();
    v.SoundMode = Sound1CHB->isChecked() ? 1 : Sound2CHB->isChecked() ? 2 : 0;
    v.KeyControl = KeyControlCHB->isChecked();
    // Taken from the codes, since the boxes hold names that are not translated back.
    v.Keys = EditedKeys;
    v.Speech = SpeechCHB->isChecked();
    v.MusicVolume = MusicVolumeSB->value();
    v.SoundVolume = SoundVolumeSB->value();
    v.SpeechVolume = SpeechVolumeSB->value();
    v.LoadData = LoadDataCHB->isChecked();
    v.AutoSaveConfig = AutoSaveConfigCHB->isChecked();
    v.ShowMatchState = ShowMatchStateCHB->isChecked();
    v.MarkLastMove = MarkLastMoveCHB->isChecked();
    v.ComputerPause = ComputerPauseSE->value();
    return v;
}

// Used for showing the settings and for the defaults alike. It does not touch settings_, but a bar
// that changes its position calls its handler and so the sound.
void TConfigForm::SetValues(const ConfigValues& v) {
    AnimaceCHB->setChecked(v.Animation);
    MusicCHB->setChecked(v.Music);
    SoundCHB->setChecked(v.Sound);
    // Checking one button unchecks the other; mode 0 leaves the choice as it is.
    if (v.SoundMode == 1) Sound1CHB->setChecked(true);
    if (v.SoundMode == 2) Sound2CHB->setChecked(true);
    KeyControlCHB->setChecked(v.KeyControl);
    EditedKeys = v.Keys;
    // EditedKeys must be assigned first, because ShowKey takes the codes from it.
    for (int d = 0; d < kKeyCount; ++d) ShowKey(static_cast<KeyDirection>(d));
    SpeechCHB->setChecked(v.Speech);
    // Written here as well as in the bar handlers: setValue reports nothing when the bar already
    // stands at the value, and the label would keep its old text.
    MusicVolumeL->setText(VolumeText(v.MusicVolume));
    SoundVolumeL->setText(VolumeText(v.SoundVolume));
    SpeechVolumeL->setText(VolumeText(v.SpeechVolume));
    // A bar that moves previews its volume.
    MusicVolumeSB->setValue(v.MusicVolume);
    SoundVolumeSB->setValue(v.SoundVolume);
    SpeechVolumeSB->setValue(v.SpeechVolume);
    LoadDataCHB->setChecked(v.LoadData);
    AutoSaveConfigCHB->setChecked(v.AutoSaveConfig);
    ShowMatchStateCHB->setChecked(v.ShowMatchState);
    MarkLastMoveCHB->setChecked(v.MarkLastMove);
    ComputerPauseSE->setValue(v.ComputerPause);
}

void TConfigForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // restored: keep the unconfirmed edits
    platform::ui::CenterOnScreen(this);
    FormShow();
}

// The current mode is read before SetValues changes the controls. Edits left from an earlier
// showing are replaced by the settings.
void TConfigForm::FormShow() { SetValues(ValuesForShow(settings_, Values().SoundMode)); }

// Runs for the user's moves and for setValue alike. The new volume is heard at once, but settings_
// keeps the old one until OK.
void TConfigForm::MusicVolumeSBChange() {
    sound_.SetMusicVolume(MusicVolumeSB->value());
    MusicVolumeL->setText(VolumeText(MusicVolumeSB->value()));
}

void TConfigForm::SoundVolumeSBChange() {
    sound_.SetEffectsVolume(SoundVolumeSB->value());
    SoundVolumeL->setText(VolumeText(SoundVolumeSB->value()));
}

void TConfigForm::SpeechVolumeSBChange() {
    sound_.SetSpeechVolume(SpeechVolumeSB->value());
    SpeechVolumeL->setText(VolumeText(SpeechVolumeSB->value()));
}

// A code of 0 stands for no key and leaves the binding as it was. The new code stays in EditedKeys
// until OK or the save command takes it over.
void TConfigForm::CaptureKey(KeyDirection direction, int virtualKey) {
    if (virtualKey == 0) return;
    EditedKeys[direction] = static_cast<std::uint16_t>(virtualKey);
    ShowKey(direction);
}

void TConfigForm::ShowKey(KeyDirection direction) {
    QLineEdit* box = keyBoxes_[direction];
    box->setText(KeyBoxText(EditedKeys[direction]));
    box->setCursorPosition(0);  // a name too long for the box shows its start
}

bool TConfigForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // The position of the box in keyBoxes_ is its direction, so the index found can be cast
        // back. Key presses of other watched objects match no box and pass through.
        const auto found = std::find(keyBoxes_.begin(), keyBoxes_.end(), watched);
        if (found != keyBoxes_.end()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The keypad flag goes along because key() gives the same code for a digit on the
            // keypad and in the main row.
            CaptureKey(static_cast<KeyDirection>(found - keyBoxes_.begin()),
                       platform::VirtualKeyFromQt(key->key(), key->modifiers().testFlag(Qt::KeypadModifier),
                                                  key->nativeScanCode()));
        }
    }
    // The key goes on as usual: Tab moves on, Enter and Esc close the dialog.
    return QDialog::eventFilter(watched, event);
}

void TConfigForm::keyPressEvent(QKeyEvent* event) {
    // Esc is the cancel button's, so that its handler runs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would call reject() itself on Esc and leave the previewed volumes in force; the
        // click goes through CancelBtnClick, which restores them first.
        CancelBtn->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// What it does depends on the moment: after TakeOverAll it confirms the new volumes, while in
// CancelBtnClick settings_ still holds the earlier ones and the preview is undone.
void TConfigForm::ApplyStoredVolumes() {
    sound_.SetMusicVolume(settings_.MusicVolume);
    sound_.SetEffectsVolume(settings_.SoundVolume);
    sound_.SetSpeechVolume(settings_.SpeechVolume);
}

// The values are taken over first, so a box for automatic saving ticked just now already counts,
// and the save writes the new volumes too.
void TConfigForm::OKBtnClick() {
    TakeOverAll(settings_, Values());
    if (settings_.AutoSaveConfig) HelpBtnClick();
    ApplyStoredVolumes();
    accept();
}

// Called from OK, it takes over the same values a second time, without effect. Run by itself, it
// saves the volumes and the other fields that TakeOverControls omits as settings_ last held them.
void TConfigForm::HelpBtnClick() {
    TakeOverControls(settings_, Values());
    SaveSettings(settings_);
}

// The defaults go into the controls and not into settings_, so Cancel still discards them. Bars
// that move make the default volumes heard.
void TConfigForm::ResetBtnClick() { SetValues(ResetValues()); }

void TConfigForm::CancelBtnClick() {
    ApplyStoredVolumes();
    reject();
}

// exec() returns when the dialog has closed, so the setting is read once before and once after.
// Music that was on and is still on is not restarted; after a plain cancel the two values are
// equal and nothing happens.
void RunSettingsCommand(TConfigForm& form) {
    const bool music = form.settings().Music;
    form.exec();
    const bool now = form.settings().Music;
    if (now == music) return;
    if (now)
        form.sound().PlayMusic();
    else
        form.sound().StopMusic();
}

}  // namespace shell
