// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings dialog: what it shows, what OK, the save command, reset and
// the ways of closing it take over, save and play.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <string>
#include <vector>

#include "common/app_settings.h"
#include "shell/NastForm.h"
#include "shell/VXForms.h"
#include "shell/settings.h"
#include "tests/support/modal_script.h"
#include "tests/support/temp_dirs.h"
#include "tests/support/window_state.h"

namespace {

using shell::TConfigForm;
using Calls = std::vector<std::string>;

// Records what the dialog asks of the sound buffers.
class RecordingSound final : public shell::SoundControl {
public:
    // A volume is logged as its name and value, such as "music 40", so a test can compare the
    // whole sequence of calls, order included, with a list of strings.
    bool SetMusicVolume(std::int32_t volume) override { return Add("music", volume); }
    bool SetEffectsVolume(std::int32_t volume) override { return Add("effects", volume); }
    bool SetSpeechVolume(std::int32_t volume) override { return Add("speech", volume); }
    void StopMusic() override { calls.push_back("stop"); }
    void PlayMusic() override { calls.push_back("play"); }

    // In the order of arrival. Tests clear it to tell the calls of one phase from those of the
    // next.
    Calls calls;

private:
    // Reports success every time, so the dialog is tested as if the sound accepted each volume.
    bool Add(const char* what, std::int32_t volume) {
        calls.push_back(std::string(what) + " " + std::to_string(volume));
        return true;
    }
};

// Settings that differ from the defaults in every field.
vx::AppSettings Custom() {
    vx::AppSettings s;
    s.Music = s.Sound = s.Animation = s.KeyControl = s.Speech = s.LoadData = s.AutoSaveConfig = false;
    // Belongs to Sound1CHB; the button selected as the form is laid out stands for 2.
    s.SoundStyle = 1;
    // Key codes of the cursor block. The key boxes show them by name, for instance 0x26 as "Up"
    // and 0x21 as "Page Up".
    s.KeyUp = 0x26;
    s.KeyLeftUp = 0x24;
    s.KeyLeft = 0x25;
    s.KeyLeftDown = 0x23;
    s.KeyDown = 0x28;
    s.KeyRightDown = 0x22;
    s.KeyRight = 0x27;
    s.KeyRightUp = 0x21;
    s.MusicVolume = 30;
    s.SoundVolume = 40;
    s.SpeechVolume = 50;
    s.ShowMatchState = s.MarkLastMove = false;
    s.ComputerPause = 1700;
    return s;
}

// Music, effects, speech: the order in which OK and Cancel set the volumes. The comparisons depend
// on it.
const Calls kDefaultVolumes{"music 95", "effects 100", "speech 100"};
const Calls kCustomVolumes{"music 30", "effects 40", "speech 50"};

// a is a copy, so the constants above can be joined without being changed.
Calls Join(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keeps one dialog for a whole test, along with the settings in memory and the stored ones. Run
// opens that same dialog each time, so the state of its controls carries over from one opening to
// the next, and some tests build on that.
class ConfigFormTest : public ::testing::Test {
protected:
    // Stores the defaults first, so what is stored and what is in use agree before a test changes
    // either.
    ConfigFormTest() { shell::SaveSettings(settings); }

    // Settings as stored and in use.
    void Start(const vx::AppSettings& s) {
        settings = s;
        shell::SaveSettings(settings);
    }

    // Runs the settings command with step on the open dialog (step closes
    // it). shown holds the sound calls of opening, the result those made
    // from the step on.
    Calls Run(const std::function<void(TConfigForm&)>& step) {
        testsupport::ModalScript script;
        // The step has to be registered before the command runs, because the command does not
        // return until the dialog is closed.
        script.Then([&](QWidget* window) {
            ASSERT_EQ(window, &form);
            // Splits the log at this point: what came before belongs to opening, and what follows
            // to the step and to closing.
            shown = sound.calls;
            sound.calls.clear();
            step(form);
        });
        sound.calls.clear();
        shell::RunSettingsCommand(form);
        // If the dialog never opened, the step did not run and its checks would pass unseen; this
        // makes the test fail instead.
        EXPECT_TRUE(script.Done()) << "the dialog did not come up";
        return sound.calls;
    }

    // Loads into a fresh object, so a difference between the stored settings and those in memory
    // can be seen.
    static vx::AppSettings Stored() {
        vx::AppSettings s;
        shell::LoadSettings(s);
        return s;
    }

    // Declared first, so it is built before the other members and destroyed after them, and it is
    // already in place when the constructor body saves for the first time.
    testsupport::ScopedXdgHome home;
    vx::AppSettings settings = vx::DefaultAppSettings();
    RecordingSound sound;
    // Built from settings and sound, so both have to be declared above it.
    TConfigForm form{settings, sound};
    Calls shown;
};

// Gives the text the dialog itself would use for a key code, so the tests need not spell out each
// name.
QString Name(int virtualKey) { return shell::KeyBoxText(virtualKey); }

TEST_F(ConfigFormTest, OpensWithTheSettingsAndPreviewsOnlyTheBarsThatMove) {
    vx::AppSettings s = Custom();
    s.AutoSaveConfig = true;  // shown whatever LoadData holds
    s.SoundVolume = 150;      // beyond the bar: shown at its end
    Start(s);
    Run([](TConfigForm& f) {
        EXPECT_FALSE(f.AnimaceCHB->isChecked());
        EXPECT_FALSE(f.MusicCHB->isChecked());
        EXPECT_FALSE(f.SoundCHB->isChecked());
        EXPECT_TRUE(f.Sound1CHB->isChecked());
        EXPECT_FALSE(f.KeyControlCHB->isChecked());
        EXPECT_FALSE(f.SpeechCHB->isChecked());
        EXPECT_FALSE(f.LoadDataCHB->isChecked());
        EXPECT_TRUE(f.AutoSaveConfigCHB->isChecked());
        // The order is up, left up, left, left down, down, right down, right, right up:
        // counter-clockwise from the top, not the tab order of the boxes.
        EXPECT_EQ(f.EditedKeys, (shell::KeyBindings{0x26, 0x24, 0x25, 0x23, 0x28, 0x22, 0x27, 0x21}));
        const std::vector<std::pair<QLineEdit*, const char*>> boxes{
            {f.KUpE, "Up"},     {f.KLeftUpE, "Home"},      {f.KLeftE, "Left"},   {f.KleftDownE, "End"},
            {f.KDownE, "Down"}, {f.KRightDownE, "Page Down"}, {f.KrightE, "Right"}, {f.KRightUpE, "Page Up"}};
        for (auto [box, name] : boxes) EXPECT_EQ(box->text(), name) << box->objectName().toStdString();
        EXPECT_EQ(f.MusicVolumeSB->value(), 30);
        EXPECT_EQ(f.SoundVolumeSB->value(), 100);
        EXPECT_EQ(f.SpeechVolumeSB->value(), 50);
        EXPECT_EQ(f.MusicVolumeL->text(), "30%");
        EXPECT_EQ(f.SoundVolumeL->text(), "100%");
        EXPECT_EQ(f.SpeechVolumeL->text(), "50%");
        EXPECT_FALSE(f.ShowMatchStateCHB->isChecked());
        EXPECT_FALSE(f.MarkLastMoveCHB->isChecked());
        EXPECT_EQ(f.ComputerPauseSE->text(), "1700 ms");
        f.CancelBtn->click();
    });
    // The effects volume is previewed as 100, not 150: the value comes from the bar after it was
    // limited.
    EXPECT_EQ(shown, (Calls{"music 30", "effects 100", "speech 50"}));

    // The bars stand where the settings put them: opening again moves none.
    Run([](TConfigForm& f) { f.CancelBtn->click(); });
    EXPECT_TRUE(shown.empty());
}

class ConfigOkTest : public ConfigFormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ConfigOkTest, TakesOverEveryControlAndSavesOnlyWithAutomaticSaving) {
    const bool autoSave = GetParam();
    // A copy from before the dialog. The expected settings are built from it, so a field that OK
    // changes by mistake is caught too.
    const vx::AppSettings before = settings;
    const Calls calls = Run([&](TConfigForm& f) {
        f.AnimaceCHB->setChecked(false);
        f.SoundCHB->setChecked(false);
        f.Sound1CHB->setChecked(true);
        f.SpeechCHB->setChecked(false);
        // Moves two of the three bars. The effects bar stays at 100, so it gives no preview, yet
        // OK still applies its volume.
        f.MusicVolumeSB->setValue(40);
        f.SpeechVolumeSB->setValue(70);
        f.KeyControlCHB->setChecked(false);
        f.PageControl1->setCurrentWidget(f.OvladaniPage);
        QTest::keyClick(f.KDownE, Qt::Key_S);
        f.LoadDataCHB->setChecked(false);
        f.AutoSaveConfigCHB->setChecked(autoSave);
        f.ShowMatchStateCHB->setChecked(false);
        f.MarkLastMoveCHB->setChecked(false);
        f.ComputerPauseSE->setValue(2500);
        f.OKBtn->click();
    });
    vx::AppSettings expected = before;
    expected.ShowMatchState = expected.MarkLastMove = false;
    expected.ComputerPause = 2500;
    expected.Animation = expected.Sound = expected.Speech = expected.KeyControl = expected.LoadData = false;
    expected.SoundStyle = 1;
    expected.MusicVolume = 40;
    expected.SpeechVolume = 70;
    // A letter key is stored as the code of its capital letter.
    expected.KeyDown = 'S';
    expected.AutoSaveConfig = autoSave;
    EXPECT_EQ(settings, expected);
    // Without automatic saving the stored settings stay entirely as they were, the switch for
    // automatic saving included; the change holds just for the settings in use.
    EXPECT_EQ(Stored(), autoSave ? expected : before);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The previews, then the volumes OK applies; the music stays on.
    EXPECT_EQ(calls, (Calls{"music 40", "speech 70", "music 40", "effects 100", "speech 70"}));
}

INSTANTIATE_TEST_SUITE_P(AutomaticSaving, ConfigOkTest, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "On" : "Off"); });

TEST_F(ConfigFormTest, ARestoredDialogKeepsItsUnconfirmedEdits) {
    Run([](TConfigForm& f) {
        f.AnimaceCHB->setChecked(false);
        f.MusicVolumeSB->setValue(40);
        // Restoring shows the window again. If the controls were filled from the settings at that
        // point, the animation would be checked again and the volume back at 95.
        testsupport::MinimiseAndRestore(&f);
        EXPECT_FALSE(f.AnimaceCHB->isChecked());
        EXPECT_EQ(f.MusicVolumeSB->value(), 40);
        f.OKBtn->click();
    });
    EXPECT_FALSE(settings.Animation);
    EXPECT_EQ(settings.MusicVolume, 40);
}

TEST_F(ConfigFormTest, ResetThenCancelChangesNothing) {
    Start(Custom());
    const Calls calls = Run([](TConfigForm& f) {
        f.ResetBtn->click();
        EXPECT_TRUE(f.isVisible());
        // The reset changes the controls alone; the settings in use still hold the custom values
        // until OK.
        EXPECT_EQ(f.Values(), shell::ResetValues());
        EXPECT_EQ(f.KUpE->text(), Name(104));
        EXPECT_EQ(f.KRightUpE->text(), Name(105));
        EXPECT_EQ(f.MusicVolumeL->text(), "95%");
        EXPECT_TRUE(f.ShowMatchStateCHB->isChecked());
        EXPECT_TRUE(f.MarkLastMoveCHB->isChecked());
        EXPECT_EQ(f.ComputerPauseSE->text(), "500 ms");
        f.CancelBtn->click();
    });
    // Neither the settings in use nor the stored ones were touched by the reset.
    EXPECT_EQ(settings, Custom());
    EXPECT_EQ(Stored(), Custom());
    // The reset's preview, undone; the music stays off.
    EXPECT_EQ(calls, Join(kDefaultVolumes, kCustomVolumes));
}

TEST_F(ConfigFormTest, ResetThenOkStoresTheDefaults) {
    Start(Custom());
    const Calls calls = Run([](TConfigForm& f) {
        f.ResetBtn->click();
        f.OKBtn->click();
    });
    EXPECT_EQ(settings, vx::DefaultAppSettings());
    // The custom settings have automatic saving off. The reset switches it on and OK goes by the
    // new value, so the defaults are stored.
    EXPECT_EQ(Stored(), vx::DefaultAppSettings());
    // Reset switched the music on: it starts once the dialog has closed.
    EXPECT_EQ(calls, Join(Join(kDefaultVolumes, kDefaultVolumes), {"play"}));
}

// after lists the volumes set on closing. The test has already turned the music down to 0, so an
// empty list means that the preview stays in force.
struct CloseCase {
    const char* name;
    std::function<void(TConfigForm&)> close;
    int result;
    Calls after;  // sound calls of closing
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ConfigCloseTest : public ConfigFormTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ConfigCloseTest, UndoesThePreviewOnlyThroughTheCancelHandler) {
    const CloseCase& c = GetParam();
    const Calls calls = Run([&](TConfigForm& f) {
        // Unchecking the box has no effect on the music while the dialog is open; the one call
        // expected below comes from the bar.
        f.MusicCHB->setChecked(false);
        f.MusicVolumeSB->setValue(0);
        EXPECT_EQ(sound.calls, (Calls{"music 0"}));  // silent at once
        EXPECT_EQ(f.MusicVolumeL->text(), "0%");
        // Leaves just the calls made by closing for the comparison with after.
        sound.calls.clear();
        c.close(f);
    });
    EXPECT_EQ(form.result(), c.result);
    EXPECT_EQ(calls, c.after);  // and the music keeps playing
    EXPECT_EQ(settings, vx::DefaultAppSettings());
    EXPECT_EQ(Stored(), vx::DefaultAppSettings());
}

// The button and Escape reach the Cancel handler, which sets the volumes back to 95, 100 and 100.
// The close box does not pass through it, so nothing is set back, although the result is Rejected
// all the same.
INSTANTIATE_TEST_SUITE_P(
    Ways, ConfigCloseTest,
    ::testing::Values(CloseCase{"CancelButton", [](TConfigForm& f) { f.CancelBtn->click(); }, QDialog::Rejected,
                                kDefaultVolumes},
                      CloseCase{"Escape", [](TConfigForm& f) { testsupport::PressKey(&f, Qt::Key_Escape); },
                                QDialog::Rejected, kDefaultVolumes},
                      CloseCase{"CloseBox", [](TConfigForm& f) { f.close(); }, QDialog::Rejected, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// before is the music switch on opening, checked is the box when the dialog closes, and ok chooses
// OK or Cancel.
struct MusicCase {
    const char* name;
    bool before;
    bool checked;
    bool ok;
    Calls music;  // what the music gets afterwards
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class ConfigMusicTest : public ConfigFormTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(ConfigMusicTest, StopsOrStartsTheMusicWhenTheDialogSwitchedIt) {
    const MusicCase& c = GetParam();
    // Set in memory only, not stored: the dialog is filled from the settings in use.
    settings.Music = c.before;
    const Calls calls = Run([&](TConfigForm& f) {
        f.MusicCHB->setChecked(c.checked);
        (c.ok ? f.OKBtn : f.CancelBtn)->click();
    });
    // Filters out the volume calls, so a row needs to list just the stop or start it expects.
    Calls music;
    for (const std::string& call : calls)
        if (call == "stop" || call == "play") music.push_back(call);
    EXPECT_EQ(music, c.music);
    // Without this, back() would be called on an empty vector in the three rows that expect no
    // call.
    if (!music.empty()) {
        EXPECT_EQ(calls.back(), music.back());  // after the volumes
    }
}

// A call is due when OK changes the switch: on to off stops the music, off to on starts it. An
// unchanged switch gives none, and neither does Cancel, which drops the change.
INSTANTIATE_TEST_SUITE_P(Switch, ConfigMusicTest,
                         ::testing::Values(MusicCase{"OffAtOk", true, false, true, {"stop"}},
                                           MusicCase{"OnAtOk", false, true, true, {"play"}},
                                           MusicCase{"UnchangedAtOk", true, true, true, {}},
                                           MusicCase{"OffThenCancel", true, false, false, {}},
                                           MusicCase{"OnThenCancel", false, true, false, {}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConfigFormTest, SaveCommandKeepsTheDialogOpenAndWritesOnlyWhatItTakesOver) {
    // The save button lies to the right of the client area. It can still be triggered with
    // click(), which does not need the button to be in view.
    EXPECT_GE(form.HelpBtn->x(), form.width());  // not seen
    const Calls calls = Run([&](TConfigForm& f) {
        f.AnimaceCHB->setChecked(false);
        f.MusicCHB->setChecked(false);
        f.Sound1CHB->setChecked(true);
        QTest::keyClick(f.KLeftE, Qt::Key_A);
        f.SpeechCHB->setChecked(false);
        f.MusicVolumeSB->setValue(10);
        f.LoadDataCHB->setChecked(false);
        f.AutoSaveConfigCHB->setChecked(false);
        f.MarkLastMoveCHB->setChecked(false);
        f.ComputerPauseSE->setValue(0);
        f.HelpBtn->click();
        EXPECT_TRUE(f.isVisible());
        // Speech, the music volume, loading of data and automatic saving were edited above too,
        // but they keep their defaults here because the save command does not take them over.
        vx::AppSettings expected = vx::DefaultAppSettings();
        expected.Animation = expected.Music = false;
        expected.SoundStyle = 1;
        expected.KeyLeft = 'A';
        expected.MarkLastMove = false;
        expected.ComputerPause = 0;
        // Stored although the box for automatic saving is unchecked: the command writes in any
        // case.
        EXPECT_EQ(Stored(), expected);
        EXPECT_EQ(settings, expected);
        f.CancelBtn->click();
    });
    // Cancel keeps what the save command took over, the music switch among it.
    EXPECT_FALSE(settings.Music);
    // The first call is the preview of 10. Cancel then sets the three volumes back from the
    // settings, where the music is still 95. The stop comes last, because the save command had
    // switched the music off since the dialog was opened.
    EXPECT_EQ(calls, (Calls{"music 10", "music 95", "effects 100", "speech 100", "stop"}));
}

TEST_F(ConfigFormTest, TwoDirectionsMayShareAKey) {
    Start(Custom());
    Run([](TConfigForm& f) {
        f.PageControl1->setCurrentWidget(f.OvladaniPage);
        // The keypad modifier makes this the 8 of the numeric keypad, code 104. The 8 of the main
        // row would give '8', which is 56.
        QTest::keyClick(f.KUpE, Qt::Key_8, Qt::KeypadModifier);
        QTest::keyClick(f.KLeftUpE, Qt::Key_8, Qt::KeypadModifier);
        EXPECT_EQ(f.KUpE->text(), Name(104));
        EXPECT_EQ(f.KLeftUpE->text(), Name(104));
        EXPECT_EQ(f.KUpE->text(), "Num 8");
        f.OKBtn->click();
    });
    EXPECT_EQ(settings.KeyUp, 104);
    EXPECT_EQ(settings.KeyLeftUp, 104);
    // The direction that was not edited keeps its key, so a shared key changes nothing else.
    EXPECT_EQ(settings.KeyLeft, 0x25);
}

TEST_F(ConfigFormTest, ACapturedKeyStillDoesItsUsualWork) {
    Run([](TConfigForm& f) {
        f.PageControl1->setCurrentWidget(f.OvladaniPage);
        f.KUpE->setFocus();
        // The box takes Tab as its key, code 0x09, but does not swallow it, so the focus still
        // moves to the next box.
        QTest::keyClick(f.KUpE, Qt::Key_Tab);
        EXPECT_EQ(f.KUpE->text(), Name(0x09));
        EXPECT_EQ(QApplication::focusWidget(), f.KRightUpE);  // Tab moved on
        // Nothing else closes this dialog. If the box kept Enter to itself after capturing it, the
        // run would not end.
        QTest::keyClick(f.KRightUpE, Qt::Key_Return);          // and Enter is OK
    });
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settings.KeyUp, 0x09);
    EXPECT_EQ(settings.KeyRightUp, 0x0D);
}

TEST_F(ConfigFormTest, SoundStyleThatNoButtonShowsKeepsTheButtonSelectedBefore) {
    // No radio button stands for 7, so filling in the settings leaves the selection as it is.
    settings.SoundStyle = 7;
    Run([](TConfigForm& f) {
        EXPECT_TRUE(f.Sound2CHB->isChecked());  // as laid out
        f.OKBtn->click();
    });
    // OK reads the style from the selected button, so the 7 is replaced by 2.
    EXPECT_EQ(settings.SoundStyle, 2);

    // An opening with 1 selects Sound1CHB, and Cancel leaves that selection in the form. As the
    // next run uses the same form, the 7 now finds that button selected.
    settings.SoundStyle = 1;
    Run([](TConfigForm& f) { f.CancelBtn->click(); });
    settings.SoundStyle = 7;
    Run([](TConfigForm& f) {
        EXPECT_TRUE(f.Sound1CHB->isChecked());  // from the last use
        f.OKBtn->click();
    });
    EXPECT_EQ(settings.SoundStyle, 1);
}

// shown is the text of the pause box on opening, already limited to its range; takenOver is the
// pause after one press of key and OK.
struct AddedCase {
    const char* name;
    bool showMatchState, markLastMove;
    std::int32_t stored;   // ComputerPause
    const char* shown;     // the pause box
    Qt::Key key;           // pressed in the pause box
    std::int32_t takenOver;
};

void PrintTo(const AddedCase& c, std::ostream* os) { *os << c.name; }

class ConfigAddedTest : public ConfigFormTest, public ::testing::WithParamInterface<AddedCase> {};

TEST_P(ConfigAddedTest, ShowsTheAddedSettingsAndOkTakesThemOverAsEdited) {
    const AddedCase& c = GetParam();
    vx::AppSettings s = vx::DefaultAppSettings();
    s.ShowMatchState = c.showMatchState;
    s.MarkLastMove = c.markLastMove;
    s.ComputerPause = c.stored;
    Start(s);
    Run([&](TConfigForm& f) {
        EXPECT_EQ(f.ShowMatchStateCHB->isChecked(), c.showMatchState);
        EXPECT_EQ(f.MarkLastMoveCHB->isChecked(), c.markLastMove);
        EXPECT_EQ(f.ComputerPauseSE->text().toStdString(), c.shown);
        // One press shows that the step starts from the limited value and not from the stored one.
        QTest::keyClick(f.ComputerPauseSE, c.key);
        f.OKBtn->click();
    });
    // Just the pause may differ from what was set at the start; the two check boxes have to come
    // through unchanged.
    vx::AppSettings expected = s;
    expected.ComputerPause = c.takenOver;
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(Stored(), expected);  // automatic saving is on
}

// An arrow key moves by 100 and Page Up by ten steps, so 1234 becomes 2234 without being rounded.
// At the ends the value stays: 0 after Down, 5000 after Up. A stored 9000 opens as 5000 and goes
// down to 4900; -300 opens as 0 and goes up to 100.
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigAddedTest,
    ::testing::Values(AddedCase{"Defaults", true, true, 500, "500 ms", Qt::Key_Up, 600},
                      AddedCase{"OnlyTheState", true, false, 0, "0 ms", Qt::Key_Down, 0},
                      AddedCase{"OnlyTheMark", false, true, 5000, "5000 ms", Qt::Key_Up, 5000},
                      AddedCase{"OffTheStep", false, false, 1234, "1234 ms", Qt::Key_PageUp, 2234},
                      AddedCase{"AboveTheRange", true, true, 9000, "5000 ms", Qt::Key_Down, 4900},
                      AddedCase{"BelowTheRange", true, true, -300, "0 ms", Qt::Key_Up, 100}),
    [](const auto& p) { return std::string(p.param.name); });

// Works on a form that is never shown; key events sent straight to a box are enough to change its
// binding.
TEST(ConfigFormLayout, EachKeyBoxBindsItsOwnDirection) {
    vx::AppSettings settings = vx::DefaultAppSettings();
    RecordingSound sound;
    TConfigForm form(settings, sound);
    // place is x, y, width and height within the parent. The rows of boxes are 44 apart and the
    // columns 64.
    struct Box {
        QLineEdit* box;
        QRect place;
        shell::KeyDirection direction;
    };
    // In tab order, around the king like the numeric keypad.
    const std::vector<Box> boxes{
        {form.KLeftUpE, {16, 24, 57, 21}, shell::kKeyLeftUp},    {form.KUpE, {80, 24, 57, 21}, shell::kKeyUp},
        {form.KRightUpE, {144, 24, 57, 21}, shell::kKeyRightUp}, {form.KLeftE, {16, 68, 57, 21}, shell::kKeyLeft},
        {form.KrightE, {144, 68, 57, 21}, shell::kKeyRight},     {form.KleftDownE, {16, 112, 57, 21}, shell::kKeyLeftDown},
        {form.KDownE, {80, 112, 57, 21}, shell::kKeyDown},       {form.KRightDownE, {144, 112, 57, 21}, shell::kKeyRightDown},
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        SCOPED_TRACE(b.box->objectName().toStdString());
        EXPECT_EQ(b.box->geometry(), b.place);
        EXPECT_EQ(b.box, form.KeyBox(b.direction));
        // The last box has no following one in the table, so its successor is not checked.
        if (i + 1 < boxes.size()) {
            EXPECT_EQ(b.box->nextInFocusChain(), boxes[i + 1].box);
        }
        const shell::KeyBindings before = form.EditedKeys;
        // Gives each box a different key: the first gets 1, code 49, and the eighth gets 8, code
        // 56.
        QTest::keyClick(b.box, static_cast<Qt::Key>(Qt::Key_1 + i));
        shell::KeyBindings expected = before;
        expected[b.direction] = static_cast<std::int32_t>('1' + i);
        // Compares all the directions at once, so a box that also changed a neighbour's key would
        // fail.
        EXPECT_EQ(form.EditedKeys, expected);
        EXPECT_EQ(b.box->text(), Name(static_cast<int>('1' + i)));
    }
}

TEST(ConfigFormLayout, PagesButtonsAndNotesReadAsLaidOut) {
    vx::AppSettings settings = vx::DefaultAppSettings();
    RecordingSound sound;
    TConfigForm form(settings, sound);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Nastavení"));
    EXPECT_EQ(form.size(), QSize(273, 327));
    QStringList pages;
    for (int i = 0; i < form.PageControl1->count(); ++i) pages << form.PageControl1->tabText(i);
    EXPECT_EQ(pages, QString::fromUtf8("Grafika|Zvuk|Ovládání|Systém").split('|'));
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    // The first three buttons end at 265 at most, within the width of 273. The save button starts
    // at 288 and so lies outside.
    const std::vector<std::pair<QPushButton*, QRect>> buttons{{form.ResetBtn, {8, 296, 81, 25}},
                                                              {form.OKBtn, {96, 296, 81, 25}},
                                                              {form.CancelBtn, {184, 296, 81, 25}},
                                                              {form.HelpBtn, {288, 288, 89, 25}}};
    QStringList captions;
    for (auto [button, place] : buttons) {
        EXPECT_EQ(button->geometry(), place) << button->text().toStdString();
        captions << button->text();
    }
    EXPECT_EQ(captions, QString::fromUtf8("&Původní|&OK|&Zrušit|&Uložit").split('|'));
    // The default button is the one that Enter presses, on which the test with the captured keys
    // depends.
    EXPECT_TRUE(form.OKBtn->isDefault());
    // The bars mark the line ends. The last one is followed by nothing, so the expected list ends
    // with an empty line.
    EXPECT_EQ(shell::MemoLines(form.Memo1),
              QString::fromUtf8("Pokud je načítání dat povoleno,  budou |při spuštění aplikace načtena |"
                                "nejpoužívanější data do paměti.|To sice zpomalí spouštění hry,|"
                                "ale urychlí hru.vlastní. Toto nastavení|použijte, pokud máte alspoň |"
                                "16 MB fyzické paměti.|")
                  .split('|'));
    EXPECT_FALSE(form.Memo1->isEnabled());
    EXPECT_EQ(shell::MemoLines(form.Memo2),
              QString::fromUtf8("Automaticky ukládat nastavení při |ukončení aplikace").split('|'));
    // The box has no caption of its own; the wording is in Memo2.
    EXPECT_TRUE(form.AutoSaveConfigCHB->text().isEmpty());
}

TEST(ConfigFormLayout, TheAddedControlsSitBelowAnimovatAndShowWhole) {
    vx::AppSettings settings = vx::DefaultAppSettings();
    settings.ComputerPause = 5000;  // the widest value
    RecordingSound sound;
    TConfigForm form(settings, sound);
    // Shown so that the tab page has its final size before the positions are checked against it.
    form.show();
    // The controls below are measured on this page, so it has to be the one in front.
    ASSERT_EQ(form.PageControl1->currentWidget(), form.GrafikaPage);
    EXPECT_EQ(form.AnimaceCHB->pos(), QPoint(16, 16));
    struct Control {
        QWidget* widget;
        const char* text;
    };
    const std::vector<Control> added{{form.ShowMatchStateCHB, "Ukazovat stav partie"},
                                     {form.MarkLastMoveCHB, "Označovat poslední tah soupeře"},
                                     {form.ComputerPauseL, "Pauza počítače před tahem:"},
                                     {form.ComputerPauseSE, "5000 ms"}};
    // In the page's own coordinates, the same as those of its direct children. The check of the
    // parent below is what makes the two comparable.
    const QRect page = form.GrafikaPage->rect();
    for (std::size_t i = 0; i < added.size(); ++i) {
        const Control& c = added[i];
        SCOPED_TRACE(c.text);
        QString text;
        // The three classes share no function for their text, so the right one is found by
        // casting. A widget of another type would leave text empty and fail the comparison.
        if (auto* box = qobject_cast<QCheckBox*>(c.widget)) text = box->text();
        if (auto* label = qobject_cast<QLabel*>(c.widget)) text = label->text();
        if (auto* spin = qobject_cast<QSpinBox*>(c.widget)) text = spin->text();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(c.widget->parentWidget(), form.GrafikaPage);
        EXPECT_TRUE(page.contains(c.widget->geometry())) << c.widget->geometry().right() << " " << page.right();
        // A width below the size hint would cut off the text. The pause was set to 5000 so that
        // its box is measured with four digits.
        EXPECT_GE(c.widget->width(), c.widget->sizeHint().width());
        EXPECT_GT(c.widget->y(), form.AnimaceCHB->geometry().bottom());
        // Compares with the controls before it, so each pair is checked once: six pairs for four
        // controls.
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(c.widget->geometry().intersects(added[j].widget->geometry()));
    }
    EXPECT_EQ(form.ComputerPauseL->buddy(), form.ComputerPauseSE);
    EXPECT_EQ(form.ComputerPauseSE->minimum(), 0);
    EXPECT_EQ(form.ComputerPauseSE->maximum(), 5000);
    EXPECT_EQ(form.ComputerPauseSE->singleStep(), 100);
    EXPECT_EQ(form.ComputerPauseSE->suffix(), " ms");
}

}  // namespace
