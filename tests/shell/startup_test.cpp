// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>

#include "archive/vxkomp.h"
#include "common/apl_dir.h"
#include "common/app_settings.h"
#include "shell/loadform.h"
#include "shell/settings.h"
#include "sound/vxsound_layer.h"
#include "tests/support/report_recorder.h"
#include "tests/support/temp_dirs.h"
#include "tests/support/window_state.h"

namespace fs = std::filesystem;

namespace {

// The fixture copies these into a temporary directory, so tests may delete or overwrite them
// without touching the originals.
const char* const kArchives[] = {"Kvr2.vxk", "Kvr2SFX.vxk", "Zanto.VXK", "VXAbout.VXK"};

// Stands in for the main window and records the calls. A test reads closed to see whether the
// start-up gave up, and the two images to see what was handed over.
struct Host : shell::StartupHost {
    void CloseMainWindow() override { closed = true; }
    void ClearStatusLine() override { statusCleared = true; }
    void SetTitlePicture(const QImage& p) override { title = p; }
    void SetCreditsPicture(const QImage& p) override { credits = p; }
    bool closed = false;
    bool statusCleared = false;
    QImage title, credits;
};

// The start-up sequence in a fresh application directory holding copies of
// the game's archives, with the sound library on the silent output.
class StartupTest : public ::testing::Test {
protected:
    // The order is required: the archives and the application directory come first, then the two
    // modules, and the form last, since its sequence uses them. The form is optional so that it
    // can be created this late and destroyed before the modules end.
    StartupTest() : cwd(apl.path()) {
        for (const char* name : kArchives) fs::copy_file(fs::path(KVR_DATA_DIR) / name, apl.path() / name);
        vx::SetAplDir(apl.str());
        VXK_ModuleStart();
        Vxs_ModuleStart();
        form.emplace(settings, sounds, host);
        // The steps are collected through the signal, so a test can check both their order and the
        // last one reached before a failure.
        QObject::connect(&*form, &shell::TLoadingForm::stepShown,
                         [this](const QString& status, int picture) { steps.push_back({status.toStdString(), picture}); });
    }
    ~StartupTest() override {
        // The form goes first, while both modules are still running. Whether the sound layer is up
        // depends on how far the test came, so it is shut down just when it was initialised.
        form.reset();
        if (Vxs_IsInitialized()) Vxs_deinit();
        Vxs_ModuleEnd();
        VXK_ModuleEnd();
    }

    // Replaces an archive of the application directory by a repacked copy.
    bool Run() { return form->RunSequence(); }
    std::vector<std::string> ReportTexts() const { return rec.Texts(); }

    testsupport::ScopedXdgHome home;
    testsupport::TempDir apl;
    testsupport::ScopedCurrentDir cwd;
    testsupport::ReportRecorder rec;
    vx::AppSettings settings;
    shell::SoundBuffers sounds;
    Host host;
    std::optional<shell::TLoadingForm> form;
    std::vector<std::pair<std::string, int>> steps;
};

TEST_F(StartupTest, RunsEveryStepInOrderAndEndsReadyToPlay) {
    ASSERT_TRUE(Run());
    // The message guards against an empty list because back() would be undefined there; on failure
    // it shows the last report.
    EXPECT_TRUE(rec.events.empty()) << (rec.events.empty() ? "" : rec.events.back().text);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Zjišťují se nastavení aplikace ...", 0}, {"Inicializuje se DirectX ...", 1},
        {"Načítají se sdílená data ...", 2},      {"Načítají se grafická data aplikace ...", 3},
        {"Načítají se zvuková data aplikace ...", 4}, {"Vytvářejí se SoundBuffery ...", 5},
        {"Dokončuje se inicializace ...", 6}};
    EXPECT_EQ(steps, expected);
    for (QLabel* si : form->SI) EXPECT_FALSE(si->isHidden());
    EXPECT_TRUE(form->StatusLabel->isHidden());

    EXPECT_EQ(settings, vx::DefaultAppSettings());
    EXPECT_EQ(vx::AplDir(), apl.str());
    // The buffers are numbered 1 to 14 in the order of the table.
    std::int32_t expectedNumber = 1;
    for (const auto& row : shell::SoundBuffers::kRows) EXPECT_EQ(sounds.BufferOf(row), expectedNumber++) << row.file;

    EXPECT_EQ(form->archives.AboutArchive, 1);
    EXPECT_EQ(form->archives.GfxArchive, 2);
    // Querying the closed archive may itself add a report, so the recorder is cleared before the
    // check on the graphics archive.
    EXPECT_EQ(VXK_CheckArchive(form->archives.SfxArchive, "test"), -1);  // closed again
    rec.Clear();
    EXPECT_EQ(VXK_CheckArchive(form->archives.GfxArchive, "test"), 0);
    EXPECT_TRUE(host.statusCleared);
    EXPECT_EQ(host.title.size(), QSize(410, 410));
    EXPECT_EQ(host.credits.size(), QSize(410, 410));
    EXPECT_FALSE(host.closed);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(StartupTest, OnlyTheProgramsShowStartsTheTimer) {
    form->show();
    EXPECT_TRUE(form->LoadTimer->isActive());
    form->LoadTimer->stop();  // as its tick does
    // Restoring a window brings another show event, which must not start the loading a second
    // time. The timer is stopped first, so an active one afterwards could only come from that
    // event.
    testsupport::MinimiseAndRestore(&*form);
    EXPECT_FALSE(form->LoadTimer->isActive());
    form->hide();
}

TEST_F(StartupTest, NeitherEscNorTheCloseCommandEndsTheLoadingWindow) {
    form->setModal(true);
    form->show();
    // Without this the timer could start the sequence while events are processed, and the window
    // would close for a different reason than the one tested.
    form->LoadTimer->stop();
    QTest::keyClick(&*form, Qt::Key_Escape);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // 0 means that the dialog was not finished by the key or the close request. Completing the
    // sequence below is what accepts and hides it.
    EXPECT_EQ(form->result(), 0);
    EXPECT_TRUE(Run());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(StartupTest, TemporaryFilesOfAnInterruptedSaveGoAtTheStart) {
    const fs::path folder = home.config() / "ZANTO Software";
    fs::create_directories(folder);
    const fs::path stale = folder / ".user.reg.Ab12Cd34", fresh = folder / ".user.reg.Ef56Gh78";
    for (const fs::path& path : {stale, fresh}) std::ofstream(path) << "ZANTO REGISTRY 1\n";
    // Both the access and the modification time are set far in the past. The two files differ in
    // nothing but name and age, so the age decides which one is removed.
    timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
    ASSERT_TRUE(Run());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));  // another instance may still be writing it
}

TEST_F(StartupTest, AMissingSoundArchiveEndsTheStartUpAfterTheGraphics) {
    fs::remove(apl.path() / "Kvr2SFX.vxk");
    EXPECT_FALSE(Run());
    // The complete list is compared, so a further report after the failed open would fail the test
    // too.
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{"VXK_OpenArchive: Soubor \"" + apl.str() +
                                                     "/Kvr2SFX.vxk\" neexistuje"});
    // The step is announced before its work is done, so the last one recorded is the one that
    // failed. The graphics archive from step 3 is still open, while no sound buffer was created.
    EXPECT_EQ(steps.back().second, 4);
    EXPECT_GE(form->archives.GfxArchive, 0);
    EXPECT_TRUE(host.closed);
    EXPECT_TRUE(form->aborted);
    EXPECT_EQ(sounds.MusicBuffer, -1);
}

TEST_F(StartupTest, AMissingGraphicsArchiveEndsItAtItsStep) {
    fs::remove(apl.path() / "Kvr2.vxk");
    EXPECT_FALSE(Run());
    // Reporting step 3 as the last shows that the sequence stopped there and did not go on to the
    // sound data.
    EXPECT_EQ(steps.back().second, 3);
    EXPECT_TRUE(host.closed);
}

TEST_F(StartupTest, ForeignDataArchivesAreRefusedByApplicationAndUserParameter) {
    // The sound archive in the place of the graphics archive: the game's
    // application identifier, so it is accepted; then a Zanto archive,
    // which is not the game's in either field.
    fs::copy_file(apl.path() / "Zanto.VXK", apl.path() / "Kvr2.vxk", fs::copy_options::overwrite_existing);
    EXPECT_FALSE(Run());
    EXPECT_EQ(rec.events, testsupport::Kind30("Soubor Kvr2.VXK není originální datový soubor aplikace Kvarelo"));
    EXPECT_TRUE(host.closed);
}

TEST_F(StartupTest, AnArchiveWithTheGameApplicationIsAccepted) {
    fs::copy_file(apl.path() / "Kvr2SFX.vxk", apl.path() / "Kvr2.vxk", fs::copy_options::overwrite_existing);
    // A missing picture is not fatal, unlike a missing archive: the sequence still returns true
    // and the host receives a null image.
    EXPECT_TRUE(Run());
    EXPECT_FALSE(host.closed);
    // The pictures are missing from it: each reported, the start-up completes.
    EXPECT_EQ(host.title.isNull(), true);
}

TEST_F(StartupTest, ASoundLayerThatDoesNotStartEndsTheStartUp) {
    // Takes the one permitted initialisation in advance, so the attempt made by the sequence in
    // step 1 is the second and fails. Clearing the recorder then leaves just the report of that
    // attempt.
    ASSERT_TRUE(Vxs_init());  // a second initialisation fails
    rec.Clear();
    EXPECT_FALSE(Run());
    EXPECT_EQ(rec.events, testsupport::Kind30("VxsDll_InitDsound: Inicializace knihovny VXSound.dll již byla provedena"));
    EXPECT_EQ(steps.back().second, 1);
    EXPECT_TRUE(host.closed);
}

TEST_F(StartupTest, LoadDataChoosesTheOpenMode) {
    for (bool loadData : {true, false}) {
        // The mode goes through the hive because the sequence loads the settings itself; a value
        // set in the settings member would be overwritten.
        shell::SaveSettings([&] {
            vx::AppSettings s = vx::DefaultAppSettings();
            s.LoadData = loadData;
            return s;
        }());
        ASSERT_TRUE(Run());
        // File mode keeps the graphics archive open on disk; the sound archive is closed either way.
        bool held = false;
        // The entries of this directory are links from the open descriptors of the process to
        // their files, which shows what is held without asking the archive module.
        for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            // The error_code form keeps a descriptor that cannot be resolved from throwing; its
            // target is then empty and matches neither name.
            fs::path target = fs::read_symlink(fd.path(), ec);
            if (!ec && target.filename() == "Kvr2.vxk") held = true;
            EXPECT_NE(target.filename(), "Kvr2SFX.vxk");
        }
        // With LoadData on, the archive is held in memory and its file is closed; with it off, the
        // descriptor has to remain.
        EXPECT_EQ(held, !loadData);
        // Start over for the other mode.
        form.reset();
        // Repeats the teardown of the fixture in the same order, form before modules, because a
        // second initialisation of the sound layer would fail. The new form is not connected to
        // the step recorder, which this test does not use.
        Vxs_deinit();
        VXK_ModuleEnd();
        VXK_ModuleStart();
        Vxs_ModuleStart();
        form.emplace(settings, sounds, host);
    }
}

}  // namespace
