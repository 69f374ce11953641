// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The information windows: the text viewer and where its text comes from,
// the menu's texts, the about window and the web link.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

#include "archive/vxk_system.h"
#include "common/apl_dir.h"
#include "common/cp1250.h"
#include "shell/Oprog.h"
#include "shell/VXForms.h"
#include "shell/VXNet.h"
#include "tests/shell/window_fixture.h"

namespace {

using shelltest::WithoutWindow;
using shelltest::WithWindow;
using testsupport::Kind30;

// What an open viewer shows.
struct Shown {
    QString title;
    QStringList lines;
    Qt::Alignment alignment;
};

// Reads the viewer and closes it with its button.
std::function<void(QWidget*)> ReadViewer(std::optional<Shown>& shown) {
    // The returned lambda keeps a reference to the caller's optional, so that variable has to
    // outlive the WithWindow call. A failed ASSERT here leaves just the lambda and keeps the
    // optional empty, which is why callers check it before dereferencing.
    return [&shown](QWidget* window) {
        auto* viewer = qobject_cast<shell::TVXF_ViewTextForm*>(window);
        ASSERT_NE(viewer, nullptr);
        // Everything is copied out before the click below closes the window. The alignment is that
        // of the first text block alone; ViewerAlignTest walks all the blocks.
        shown = Shown{viewer->windowTitle(), shell::MemoLines(viewer->Memo1),
                      viewer->Memo1->document()->begin().blockFormat().alignment()};
        viewer->BitBtn1->click();
    };
}

// Literals in this file are UTF-8, while the text files and archive members hold CP1250. Input
// with Czech letters goes through here, and expected text is compared as UTF-8.
std::string Cp1250(const char* utf8) { return vx::Utf8ToCp1250(utf8); }

class ViewerTest : public shelltest::ShellWindowTest {};

// One arrangement of the places a text can come from. The flags combine freely, so a case with two
// of them set shows which source wins.
struct SourceCase {
    const char* name;
    bool onDisk;       // a file in the current directory
    bool looseInBase;  // a loose file where the archive module looks
    bool inArchive;
    // The expected lines are joined with '|', so "z disku|řádek 2" stands for two lines.
    const char* shown;  // nullptr: no viewer
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class ViewerSourceTest : public ViewerTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(ViewerSourceTest, FileOnDiskComesBeforeTheArchives) {
    const SourceCase& c = GetParam();
    // The stored name differs in case and separator from the requested "Texts\\licence.txt", so
    // the lookup has to bridge both. The text ends in a line break, yet two lines are expected:
    // the final break adds no empty third line.
    if (c.onDisk) disk.Write("TEXTS/Licence.TXT", Cp1250("z disku\r\nřádek 2\r\n"));
    // Each source holds a different text, so the lines shown tell which one was read.
    if (c.looseInBase) base.Write("texts/licence.txt", Cp1250("volný soubor"));
    if (c.inArchive) OpenArchive("Kvr2.vxk", {{"TEXTS\\LICENCE.TXT", Cp1250("z archívu"), 1}});
    std::optional<Shown> shown;
    bool result = false;
    if (c.shown) {
        WithWindow(ReadViewer(shown),
                   [&] { result = shell::VXF_ViewText("Texts\\licence.txt", "Titulek", shell::TextAlignment::Left); });
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->lines, QString::fromUtf8(c.shown).split('|'));
        EXPECT_TRUE(rec.events.empty());
    } else {
        WithoutWindow([&] { result = shell::VXF_ViewText("Texts\\licence.txt", "Titulek", shell::TextAlignment::Left); });
        // With no file on disk the request falls through to the archive loader, which reports the
        // name in upper case. The failure gives exactly one message and a false result.
        EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"VXK_GetFileLocation: Nemohu najít soubor: \"TEXTS\\LICENCE.TXT\""}));
    }
    EXPECT_EQ(result, c.shown != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ViewerSourceTest,
    ::testing::Values(SourceCase{"DiskAndArchive", true, false, true, "z disku|řádek 2"},
                      SourceCase{"DiskAndLooseFile", true, true, false, "z disku|řádek 2"},
                      SourceCase{"ArchiveOnly", false, false, true, "z archívu"},
                      SourceCase{"LooseFileOfTheArchiveModule", false, true, false, "volný soubor"},
                      SourceCase{"Nowhere", false, false, false, nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ViewerTest, TextTooLargeForTheMemoShowsNoViewer) {
    const std::string line(1000, 'x');
    std::string big;
    for (int i = 0; i < 70; ++i) big += line + "\r\n";
    // Guards the sample itself: 70 lines of 1000 characters make 70000 before line breaks are
    // counted. If the memo's capacity grew past that, the test would stop here instead of failing
    // further down for an unclear reason.
    ASSERT_FALSE(shell::FitsMemo(std::vector<std::string>(70, line)));

    disk.Write("Texts/licence.txt", big);
    bool result = false;
    WithoutWindow([&] { result = shell::VXF_ViewText("Texts\\licence.txt", "L", shell::TextAlignment::Left); });
    EXPECT_TRUE(result);  // only the archive loader's failure counts
    EXPECT_EQ(rec.events, Kind30("VXF_ViewText: Soubor \"Texts\\licence.txt\" je příliš velký"));

    // The recorder accumulates, and the second comparison expects the archive's report alone.
    rec.Clear();
    // A different text is needed here: licence.txt is still on disk and would be found before an
    // archive member of that name.
    OpenArchive("Kvr2.vxk", {{"TEXTS\\PODEKOVANI.TXT", big, 1}});
    WithoutWindow([&] { result = shell::VXF_ViewText("Texts\\podekovani.txt", "P", shell::TextAlignment::Left); });
    // The same oversized text gives false when it comes from the archive, because there the loader
    // itself refuses it and reports under its own name.
    EXPECT_FALSE(result);
    EXPECT_EQ(rec.events, Kind30("VXK_LoadString: Soubor \"Texts\\podekovani.txt\" je příliš velký"));
}

// A text file on disk far beyond what the memo takes (here a sparse one of
// 2 GB) is refused without reading it whole. Runs in a process of its own
// whose address space is too small to hold the file.
TEST_F(ViewerTest, HugeFileOnDiskIsRefusedWithoutReadingItWhole) {
    // In this style the child process starts the test program afresh and runs this test again up
    // to EXPECT_EXIT, so the fixture and the file below are set up in the child too. The lowered
    // limit dies with the child and does not touch the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path file = disk.Write("Texts/licence.txt", std::string(70000, 'x'));
    // The file begins with 70000 real characters and is then stretched to 2147483648 bytes, the
    // added part being a hole. The wide type matters, since 2 << 30 does not fit in a 32-bit int.
    std::filesystem::resize_file(file, std::uintmax_t{2} << 30);
    // The child answers through its exit code: 0 for the expected refusal, 1 for a wrong outcome,
    // 2 when the memory size cannot be read and 3 when the limit cannot be set. _Exit ends it
    // without running destructors or exit handlers.
    const auto run = [&] {
        long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%ld", &pages) != 1) std::_Exit(2);
        std::fclose(statm);
        // The first number in statm is the total address space in pages. The limit is that size
        // plus 256 MB, so ordinary allocations still succeed. With 50000 pages of 4096 bytes it is
        // 204800000 + 268435456 = 473235456 bytes, far below the 2 GB that the whole file would
        // need.
        const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
        const rlimit limit{room, room};
        if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
        // The loader is called directly, so no window is involved under the tight limit.
        const shell::ViewerText text = shell::LoadViewerText("Texts\\licence.txt");
        const bool ok = text.result && !text.show && text.lines.empty() &&
                        rec.events == Kind30("VXF_ViewText: Soubor \"Texts\\licence.txt\" je příliš velký");
        std::_Exit(ok ? 0 : 1);
    };
    // The empty pattern accepts whatever the child prints; the exit code alone decides.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ViewerTest, FitsMemoCountsLineBreaksAsTwo) {
    // The second string takes whatever the first leaves, so the sum is exact for an odd capacity
    // too. If the capacity were 101, half would be 49 and the second string 50: 49 + 50 + 2 for
    // the break is 101 and fits, while one more character makes 102 and does not.
    const std::size_t half = (shell::kMemoCapacity - 2) / 2;
    EXPECT_TRUE(shell::FitsMemo({std::string(half, 'a'), std::string(shell::kMemoCapacity - 2 - half, 'b')}));
    EXPECT_FALSE(shell::FitsMemo({std::string(half, 'a'), std::string(shell::kMemoCapacity - 1 - half, 'b')}));
    EXPECT_TRUE(shell::FitsMemo({}));
}

struct AlignCase {
    const char* name;
    shell::TextAlignment alignment;
    Qt::Alignment expected;
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class ViewerAlignTest : public ViewerTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(ViewerAlignTest, EveryLineTakesTheAlignment) {
    // There is no break after the last line, so the memo should hold exactly three blocks.
    disk.Write("a.txt", "one\r\ntwo\r\nthree");
    WithWindow(
        [&](QWidget* window) {
            auto* viewer = qobject_cast<shell::TVXF_ViewTextForm*>(window);
            ASSERT_NE(viewer, nullptr);
            // The count proves that the loop visited all three lines; without it a document with
            // fewer blocks could pass unnoticed.
            int blocks = 0;
            for (QTextBlock b = viewer->Memo1->document()->begin(); b.isValid(); b = b.next(), ++blocks)
                EXPECT_EQ(b.blockFormat().alignment(), GetParam().expected) << b.text().toStdString();
            EXPECT_EQ(blocks, 3);
            viewer->BitBtn1->click();
        },
        [&] { shell::VXF_ViewText("a.txt", "A", GetParam().alignment); });
}

INSTANTIATE_TEST_SUITE_P(Alignments, ViewerAlignTest,
                         ::testing::Values(AlignCase{"Left", shell::TextAlignment::Left, Qt::AlignLeft},
                                           AlignCase{"Right", shell::TextAlignment::Right, Qt::AlignRight},
                                           AlignCase{"Centred", shell::TextAlignment::Center, Qt::AlignHCenter}),
                         [](const auto& p) { return std::string(p.param.name); });

// A menu command with the archive it finds and the viewer it should open. The alignment is checked
// on the first line.
struct CommandCase {
    const char* name;
    std::function<void()> command;
    std::vector<archtest::Member> archive;
    const char* title;
    Qt::Alignment alignment;
    const char* shown;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class MenuTextTest : public ViewerTest, public ::testing::WithParamInterface<CommandCase> {};

// Nothing is written to disk here, so the text has to come from the archive.
TEST_P(MenuTextTest, ShowsItsTextUnderItsTitle) {
    const CommandCase& c = GetParam();
    OpenArchive("texts.vxk", c.archive);
    std::optional<Shown> shown;
    WithWindow(ReadViewer(shown), c.command);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, QString::fromUtf8(c.title));
    EXPECT_EQ(shown->alignment, c.alignment);
    EXPECT_EQ(shown->lines, QStringList{QString::fromUtf8(c.shown)});
    // An empty record also covers the cases with just the program's own copy: falling back from
    // the absent ZANTO member must not report a missing file.
    EXPECT_TRUE(rec.events.empty());
}

// "sdilena" marks the member under the ZANTO folder and "vlastni" the one under Texts. Where an
// archive holds both, the ZANTO one is expected; where it lacks that one, the other is shown. The
// names vary in case, so matching must not depend on it.
INSTANTIATE_TEST_SUITE_P(
    Commands, MenuTextTest,
    ::testing::Values(
        CommandCase{"ZantoLowerCaseFolder", shell::OZANTOSoftware1Click,
                    {{"ZANTO\\texts\\zanto.txt", "sdilena", 1}, {"Texts\\zanto.txt", "vlastni", 1}},
                    "Co je ZANTO Software ?", Qt::AlignHCenter, "sdilena"},
        CommandCase{"ZantoUpperCase", shell::OZANTOSoftware1Click,
                    {{"ZANTO\\TEXTS\\ZANTO.TXT", "sdilena", 1}, {"TEXTS\\ZANTO.TXT", "vlastni", 1}},
                    "Co je ZANTO Software ?", Qt::AlignHCenter, "sdilena"},
        CommandCase{"ZantoOwnCopy", shell::OZANTOSoftware1Click, {{"Texts\\zanto.txt", "vlastni", 1}},
                    "Co je ZANTO Software ?", Qt::AlignHCenter, "vlastni"},
        CommandCase{"Contact", shell::Jakkontaktovatautory1Click,
                    {{"Zanto\\Texts\\Adresa.txt", "sdilena", 1}, {"Texts\\adresa.txt", "vlastni", 1}},
                    "Jak kontaktovat ZANTO Software ?", Qt::AlignHCenter, "sdilena"},
        CommandCase{"ContactOwnCopy", shell::Jakkontaktovatautory1Click, {{"Texts\\adresa.txt", "vlastni", 1}},
                    "Jak kontaktovat ZANTO Software ?", Qt::AlignHCenter, "vlastni"},
        CommandCase{"Licence", shell::Licennujednn1Click, {{"TEXTS\\LICENCE.TXT", "licence", 1}},
                    "Licenční ujednání", Qt::AlignLeft, "licence"},
        CommandCase{"Thanks", shell::Podkovn1Click, {{"TEXTS\\PODEKOVANI.TXT", Cp1250("díky"), 1}},
                    "Poděkování", Qt::AlignHCenter, "díky"}),
    [](const auto& p) { return std::string(p.param.name); });

// The window is built but not shown, so these values come from its constructor alone.
TEST(AboutWindow, LaidOutWithItsNoticeAndNote) {
    shell::TAbout about;
    EXPECT_EQ(about.objectName(), "About");
    EXPECT_EQ(about.windowTitle(), "O programu Kvarelo 2.10");
    EXPECT_EQ(about.size(), QSize(400, 140));
    EXPECT_EQ(about.Image1->pos(), QPoint(0, 0));
    EXPECT_EQ(about.Label2->pos(), QPoint(24, 120));
    EXPECT_EQ(about.Memo1->geometry(), QRect(192, 24, 193, 65));
    EXPECT_EQ(shell::MemoLines(about.Memo1).size(), 5);
    EXPECT_FALSE(about.Memo1->isEnabled());
    EXPECT_EQ(about.SpeedButton1->geometry(), QRect(328, 112, 65, 25));
    EXPECT_EQ(about.SpeedButton1->text(), "OK");
}

struct AboutCloseCase {
    const char* name;
    std::function<void(shell::TAbout&)> act;
    bool closes;
};

void PrintTo(const AboutCloseCase& c, std::ostream* os) { *os << c.name; }

class AboutCloseTest : public ::testing::TestWithParam<AboutCloseCase> {};

// The window belongs to the test and is passed to the menu command, so it still exists after
// closing and its state can be examined.
TEST_P(AboutCloseTest, ClosesByItsButtonEnterEscOrSpace) {
    shell::TAbout about;
    bool stillOpen = false;
    WithWindow(
        [&](QWidget* window) {
            ASSERT_EQ(window, &about);
            GetParam().act(about);
            // Clicks and simulated keys are delivered synchronously, so visibility can be read at
            // once. A window that stayed open is then closed with its button so that the command
            // can finish.
            stillOpen = about.isVisible();
            if (stillOpen) about.SpeedButton1->click();
        },
        [&] { shell::Oprogramu1Click(about); });
    EXPECT_EQ(stillOpen, !GetParam().closes);
}

// Keys are sent to the window itself, not to its button. The letter A is the counter-example,
// showing that closing is tied to particular keys.
INSTANTIATE_TEST_SUITE_P(
    Ways, AboutCloseTest,
    ::testing::Values(AboutCloseCase{"Button", [](shell::TAbout& a) { a.SpeedButton1->click(); }, true},
                      AboutCloseCase{"Enter", [](shell::TAbout& a) { QTest::keyClick(&a, Qt::Key_Return); }, true},
                      AboutCloseCase{"Esc", [](shell::TAbout& a) { QTest::keyClick(&a, Qt::Key_Escape); }, true},
                      AboutCloseCase{"Space", [](shell::TAbout& a) { QTest::keyClick(&a, Qt::Key_Space); }, true},
                      AboutCloseCase{"OtherKey", [](shell::TAbout& a) { QTest::keyClick(&a, Qt::Key_A); }, false}),
    [](const auto& p) { return std::string(p.param.name); });

// The web link with its opener replaced by a recorder.
class WebLinkTest : public shelltest::ShellWindowTest {
protected:
    // The base set-up runs first because the directory in base is used below. The addresses are
    // globals that outlive a test, and the tests here expect the built-in values right after
    // set-up.
    void SetUp() override {
        ShellWindowTest::SetUp();
        shell::VXNet_ModuleStart();
        // The recorder captures this fixture, so TearDown must put the previous opener back before
        // the fixture is destroyed. It reads the opens flag at call time, which lets a test change
        // the answer after set-up.
        previous_ = shell::SetWebPageOpener([this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return opens;
        });
        aplDir_ = vx::AplDir();
        // StartWithList writes Zanto.VXK into this same directory. The setting is process-wide, so
        // the old value is kept for TearDown.
        vx::SetAplDir(base.str());
    }
    void TearDown() override {
        vx::SetAplDir(aplDir_);
        shell::SetWebPageOpener(previous_);
        VXK_SetWebLinkListReader(nullptr);
        ShellWindowTest::TearDown();
    }

    // Zanto.VXK with the list, opened as at start-up.
    void StartWithList(const std::string& list) {
        // The archive must be in place before the open call, which is also what gets the list
        // read: tests check the addresses straight afterwards without calling ReadWebLinkList.
        archtest::Build({{"ZANTO\\LIBDATA\\VXNET\\VXURL.TXT", list, 1}}).WriteTo(base.path() / "Zanto.VXK");
        ASSERT_EQ(VXK_OpenZantoVXK(2), 0);
    }

    std::vector<std::string> opened;
    // What the recorder returns to the program; false plays a system that could not open the
    // address.
    bool opens = true;

private:
    shell::WebPageOpener previous_;
    std::string aplDir_;
};

TEST_F(WebLinkTest, OpensTheBuiltInAddressWithoutTheList) {
    EXPECT_EQ(shell::WebAddress, shell::kBuiltInWebAddress);
    EXPECT_EQ(shell::WebAddress2, shell::kBuiltInWebAddress2);
    EXPECT_EQ(shell::EmailAddress, shell::kBuiltInEmailAddress);
    shell::ZantoSoftwarenastiWWW1Click();
    EXPECT_EQ(opened, std::vector<std::string>{shell::kBuiltInWebAddress});
    EXPECT_TRUE(rec.events.empty());
}

// The order of lines is e-mail address, second web address, main web address. OpenWebPage uses the
// main one.
TEST_F(WebLinkTest, OpensTheThirdLineOfTheSystemArchivesList) {
    StartWithList("zanto@example.com\r\nhttp://example.com/dva\r\nhttp://example.com/web/\r\n");
    EXPECT_EQ(shell::EmailAddress, "zanto@example.com");
    EXPECT_EQ(shell::WebAddress2, "http://example.com/dva");
    EXPECT_EQ(shell::WebAddress, "http://example.com/web/");
    EXPECT_TRUE(shell::OpenWebPage());
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/web/"});
}

// The list has two lines and no final break. The first two values are replaced, and the absent
// third leaves the built-in address instead of clearing it.
TEST_F(WebLinkTest, ShortListKeepsTheBuiltInValuesItLacks) {
    StartWithList("jiny@example.com\r\nhttp://example.com/dva");
    EXPECT_EQ(shell::EmailAddress, "jiny@example.com");
    EXPECT_EQ(shell::WebAddress2, "http://example.com/dva");
    EXPECT_EQ(shell::WebAddress, shell::kBuiltInWebAddress);
}

// The loose file has a usable third line, so the unchanged address shows that it was not taken.
// Having no list is normal and leaves no report.
TEST_F(WebLinkTest, ListIsReadOnlyFromTheOpenSystemArchive) {
    base.Write("ZANTO/LIBDATA/VXNET/VXURL.TXT", "a\r\nb\r\nhttp://example.com/volny\r\n");
    shell::ReadWebLinkList();
    EXPECT_EQ(shell::WebAddress, shell::kBuiltInWebAddress);
    EXPECT_TRUE(rec.events.empty());
}

struct AddressCase {
    const char* address;
    bool opens;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << '"' << c.address << '"'; }

class WebAddressTest : public WebLinkTest, public ::testing::WithParamInterface<AddressCase> {};

// The return value is true for refused addresses as well, so the cases are told apart by what
// reached the opener and what was reported.
TEST_P(WebAddressTest, OnlyWebAndMailAddressesReachTheSystem) {
    const AddressCase& c = GetParam();
    // The two filler lines put the tested address on the third line, the one OpenWebPage uses.
    StartWithList(std::string("a\r\nb\r\n") + c.address + "\r\n");
    EXPECT_TRUE(shell::OpenWebPage());
    if (c.opens) {
        EXPECT_EQ(opened.size(), 1u);
        EXPECT_TRUE(rec.events.empty());
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(rec.events, Kind30(std::string("OpenWebPage: Adresa \"") + c.address + "\" není webová adresa"));
    }
}

INSTANTIATE_TEST_SUITE_P(Addresses, WebAddressTest,
                         ::testing::Values(AddressCase{"https://example.com/", true},
                                           AddressCase{"HTTP://EXAMPLE.COM/Kvarelo", true},
                                           AddressCase{"mailto:zanto@example.com", true},
                                           AddressCase{"http://", false}, AddressCase{"file:///etc/passwd", false},
                                           AddressCase{"javascript:alert(1)", false},
                                           AddressCase{"C:\\Windows\\notepad.exe", false},
                                           AddressCase{"ftp://example.com/", false},
                                           AddressCase{"example.com", false}, AddressCase{"", false}));

// Failure to open is reported with the address but does not change the result, which stays true.
TEST_F(WebLinkTest, ReportsAnAddressTheSystemCouldNotOpen) {
    opens = false;
    EXPECT_TRUE(shell::OpenWebPage());
    EXPECT_EQ(rec.events, Kind30(std::string("OpenWebPage: Nepodařilo se otevřít adresu \"") +
                                 shell::kBuiltInWebAddress + "\""));
}

}  // namespace
