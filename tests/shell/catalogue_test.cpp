// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The product catalogue: its size on tall and small screens, enlarging and
// shrinking, the details and pictures of a product, broken product data,
// and the window that closes itself without its list.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "common/cp1250.h"
#include "shell/VXForms.h"
#include "tests/shell/window_fixture.h"

namespace {

using shell::TVXF_ProduktyVXForm;
using shelltest::WithWindow;
using testsupport::Kind30;

// The literals here are UTF-8, while the product files are written in code page 1250. Text bound
// for a product file goes through here; text expected in a widget does not.
std::string Cp1250(const std::string& utf8) { return vx::Utf8ToCp1250(utf8); }

// Encodes a picture of one colour in memory. JPEG is lossy even at quality 95, so the decoded
// colour may be slightly off, which PictureShown allows for.
std::string Jpeg(const QColor& colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG", 95));
    return bytes.toStdString();
}

// The index is also the number of the picture in product 0, so the result of PictureShown can be
// compared directly with CurrentPicture.
const QColor kPictureColours[] = {Qt::red, Qt::green, Qt::blue};

// Which of kPictureColours the picture shows; -1 for none of them.
int PictureShown(const QImage& picture) {
    // A null image has no centre pixel to ask for.
    if (picture.isNull()) return -1;
    const QColor c = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    for (int k = 0; k < 3; ++k) {
        const QColor& e = kPictureColours[k];
        // A channel may be off by up to 39. Two of these colours differ by 255 in two channels, so
        // at most one can match: (250, 3, 1) gives 0 for red, and (128, 128, 128) matches none.
        if (std::abs(c.red() - e.red()) < 40 && std::abs(c.green() - e.green()) < 40 &&
            std::abs(c.blue() - e.blue()) < 40)
            return k;
    }
    return -1;
}

// Ends every line with CR LF, the last one too: {"A", "B"} becomes "A\r\nB\r\n".
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += Cp1250(line) + "\r\n";
    return text;
}

// Builds the eight lines of INFO.TXT: the seven details in the order the window shows them, then
// the picture count. The count is passed as text so that a product can have one that is no number.
std::string Info(const char* name, const char* pictures) {
    return Lines({name, "1.0", "leden 2026", "hra pro jednoho", "myš", "Linux", "2 MB", pictures});
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

QStringList Utf8List(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* line : lines) out << QString::fromUtf8(line);
    return out;
}

// Writes a product tree under base and runs the window on it. The files must be written before the
// window opens, and a step given to Run has to close the window itself, since the run does not
// return before that.
class CatalogueTest : public shelltest::ShellWindowTest {
protected:
    void Write(const std::string& member, const std::string& content) {
        base.Write("VXAbout/Produkty/" + member, content);
    }

    // Product 0 with three pictures, 1 with one, 2 with a picture count
    // that is no number, 3 without its authors.
    void WriteCatalogue() {
        // The position in this list is the number of the product's folder: the third line, counted
        // from 0, belongs to folder 2.
        Write("SEZNAM.TXT", Lines({"Žabí skok", "Jednička", "Rozbitý", "Bez autorů"}));
        Write("0/INFO.TXT", Info("Žabí skok", "3"));
        Write("0/POPIS.TXT", Lines({"Skákání", "po kamenech."}));
        Write("0/AUTORI.TXT", Lines({"Jan Novák"}));
        for (int k = 0; k < 3; ++k) Write("0/" + std::to_string(k) + ".JPG", Jpeg(kPictureColours[k]));
        Write("1/INFO.TXT", Info("Jednička", "1"));
        Write("1/POPIS.TXT", Lines({"Jeden obrázek."}));
        Write("1/AUTORI.TXT", Lines({"Eva"}));
        // Blue and not the red of product 0's first picture, so a picture left over from product 0
        // cannot pass for this one.
        Write("1/0.JPG", Jpeg(kPictureColours[2]));
        // This product has no description or authors file. Its test expects just the report about
        // the information, so the loading has to stop at the bad count before it looks for them.
        Write("2/INFO.TXT", Info("Rozbitý", "tři"));
        Write("3/INFO.TXT", Info("Bez autorů", "0"));
        Write("3/POPIS.TXT", Lines({"Nikdo."}));
    }

    // Runs the catalogue on a screen of the given height with step on the open window.
    bool Run(int screenHeight, const std::function<void(TVXF_ProduktyVXForm&)>& step) {
        TVXF_ProduktyVXForm form;
        // Replaces the real screen height, so the choice between the two window sizes does not
        // depend on the machine running the test.
        form.ScreenHeight = [screenHeight] { return screenHeight; };
        bool result = false;
        WithWindow(
            [&](QWidget* window) {
                // A failed ASSERT leaves just this lambda: step is then skipped, and Run goes on.
                ASSERT_EQ(window, &form);
                step(form);
            },
            [&] { result = shell::RunProductCatalogue(form); });
        return result;
    }

    // Sets the row from code, without a mouse event. The tests rely on the window loading the
    // product on this change of row alone.
    static void Select(TVXF_ProduktyVXForm& f, int row) { f.prodSezn->setCurrentRow(row); }
};

// The top of the window centred on its screen with a client area clientHeight high.
int CentredTop(const QWidget& window, int clientHeight) {
    const QRect area = window.screen()->availableGeometry();
    // The height that the title bar and borders add to the client area. With an area from 0 to
    // 1080, a client height of 422 and a frame of 30, the top is (1080 - 422 - 30) / 2 = 314.
    const int frame = window.frameGeometry().height() - window.height();
    return area.y() + (area.height() - clientHeight - frame) / 2;
}

TEST_F(CatalogueTest, OpensEnlargedOnTheTallScreenAndLiftsItselfAfterwards) {
    WriteCatalogue();
    bool result = false;
    WithWindow(
        [](QWidget* window) {
            // ShowProductCatalogue creates the window itself, so the test has to find its type
            // from the widget it is handed.
            auto* f = qobject_cast<TVXF_ProduktyVXForm*>(window);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Freeware produkty společnosti ZANTO Software"));
            EXPECT_EQ(Items(f->prodSezn), Utf8List({"Žabí skok", "Jednička", "Rozbitý", "Bez autorů"}));
            // WindowHeight is 27 more than the client height of 532 checked next. The normal size
            // is 449, which is 110 less, and gives the client height of 422 used for centring.
            EXPECT_EQ(f->WindowHeight(), 559);
            EXPECT_EQ(f->size(), QSize(615, 532));
            EXPECT_EQ(f->Informace->height(), 199);
            EXPECT_EQ(f->AplPopis->height(), 175);
            EXPECT_FALSE(f->ZvetsitBtn->isEnabled());
            EXPECT_TRUE(f->ZmensitBtn->isEnabled());
            // The window is still moving while Timer2 runs. qWaitFor keeps processing events, so
            // the timer can fire; reading y() before it stops would give a position on the way.
            EXPECT_TRUE(QTest::qWaitFor([f] { return !f->Timer2->isActive(); }));
            // The window is centred at its normal client height of 422, not at 532. The shift for
            // enlarging and the lift after showing are then both taken off that top.
            EXPECT_EQ(f->y(), CentredTop(*f, 422) - shell::kZoomShift - shell::kShowLift);
            // No product is selected on opening, so there is neither a title nor a picture.
            EXPECT_TRUE(f->AplGB->title().isEmpty());
            EXPECT_FALSE(f->AplObr->isVisible());
            // Closes the window, so that ShowProductCatalogue can return.
            f->BitBtn3->click();
        },
        [&] { result = shell::ShowProductCatalogue(); });
    EXPECT_TRUE(result);
    EXPECT_TRUE(rec.events.empty());
}

struct ScreenCase {
    int height;
    bool enlarged;
};

// GoogleTest finds this overload by the argument's type and prints the height in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.height; }

class CatalogueScreenTest : public CatalogueTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CatalogueScreenTest, OpensEnlargedFromSixHundredPixelsUp) {
    WriteCatalogue();
    const ScreenCase& c = GetParam();
    // Checks the rule on its own first, then the window built on it, so a failure shows which of
    // the two is wrong.
    EXPECT_EQ(shell::OpensEnlarged(c.height), c.enlarged);
    Run(c.height, [&](TVXF_ProduktyVXForm& f) {
        EXPECT_EQ(f.WindowHeight(), c.enlarged ? 559 : 449);
        EXPECT_EQ(f.ZvetsitBtn->isEnabled(), !c.enlarged);
        // The step begins before Timer2 has finished, so a running timer shows that the lift is
        // due; at the normal size it is not started.
        EXPECT_EQ(f.Timer2->isActive(), c.enlarged);
        f.BitBtn3->click();
    });
}

// 599 and 600 are the two sides of the limit: 600 itself already opens enlarged.
INSTANTIATE_TEST_SUITE_P(Heights, CatalogueScreenTest,
                         ::testing::Values(ScreenCase{480, false}, ScreenCase{599, false}, ScreenCase{600, true}),
                         [](const auto& p) { return std::to_string(p.param.height); });

TEST_F(CatalogueTest, EnlargesAndShrinksOnlyFromTheOtherSize) {
    WriteCatalogue();
    Run(480, [](TVXF_ProduktyVXForm& f) {
        // The later positions are measured from this top, so the test holds on a screen of any
        // size.
        const int top = f.y();
        EXPECT_EQ(top, CentredTop(f, 422));
        EXPECT_GE(f.ZmensitBtn->y(), f.height());  // below the client area

        f.ZvetsitBtn->click();
        EXPECT_EQ(f.WindowHeight(), 559);
        EXPECT_EQ(f.Informace->height(), 199);
        EXPECT_EQ(f.AplPopis->height(), 175);
        // Enlarging adds 110 to the height and moves the top up by half of it, 55, so the middle
        // of the window stays where it was.
        EXPECT_EQ(f.y(), top - 55);
        EXPECT_LE(f.ZmensitBtn->geometry().bottom(), f.height());  // in view now
        EXPECT_FALSE(f.ZvetsitBtn->isEnabled());
        EXPECT_TRUE(f.ZmensitBtn->isEnabled());
        // Tag holds the current size: 1 for enlarged, 0 for normal.
        EXPECT_EQ(f.Tag, 1);
        // The button is disabled by now and would ignore click(), so the handler is called
        // directly. Without its own check of the size it would move the window up by another 55.
        f.ZvetsitBtnClick();  // already enlarged
        EXPECT_EQ(f.WindowHeight(), 559);
        EXPECT_EQ(f.y(), top - 55);

        f.ZmensitBtn->click();
        EXPECT_EQ(f.WindowHeight(), 449);
        EXPECT_EQ(f.Informace->height(), 89);
        EXPECT_EQ(f.AplPopis->height(), 65);
        // Shrinking undoes the shift exactly, so switching to and fro does not make the window
        // wander.
        EXPECT_EQ(f.y(), top);
        EXPECT_TRUE(f.ZvetsitBtn->isEnabled());
        EXPECT_FALSE(f.ZmensitBtn->isEnabled());
        EXPECT_EQ(f.Tag, 0);
        f.ZmensitBtnClick();  // already normal
        EXPECT_EQ(f.y(), top);
        f.BitBtn3->click();
    });
}

TEST_F(CatalogueTest, StepsThroughTheProductsPictures) {
    WriteCatalogue();
    Run(480, [](TVXF_ProduktyVXForm& f) {
        struct Step {
            const char* action;
            std::function<void()> act;
            int picture;
            bool previous, next;
        };
        // picture is both the expected CurrentPicture and the expected colour. The two "again"
        // steps call the handler directly, because a disabled button ignores click(); at picture 2
        // of 0 to 2 the next one must stay at 2, and at 0 the previous one must stay at 0.
        const std::vector<Step> steps{
            {"select", [&] { Select(f, 0); }, 0, false, true},
            {"next", [&] { f.NaslObrBtn->click(); }, 1, true, true},
            {"next", [&] { f.NaslObrBtn->click(); }, 2, true, false},
            {"next again", [&] { f.NaslObrBtnClick(); }, 2, true, false},
            {"previous", [&] { f.PredchObrBtn->click(); }, 1, true, true},
            {"previous", [&] { f.PredchObrBtn->click(); }, 0, false, true},
            {"previous again", [&] { f.PredchObrBtnClick(); }, 0, false, true},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.action);
            s.act();
            EXPECT_EQ(f.CurrentPicture, s.picture);
            // Looks at what the label really shows, so a number that moved on without its picture
            // being loaded fails here.
            EXPECT_EQ(PictureShown(f.AplObr->pixmap().toImage()), s.picture);
            EXPECT_TRUE(f.AplObr->isVisible());
            EXPECT_EQ(f.PredchObrBtn->isEnabled(), s.previous);
            EXPECT_EQ(f.NaslObrBtn->isEnabled(), s.next);
        }

        Select(f, 1);  // one picture: no stepping
        EXPECT_EQ(f.PictureCount, 1);
        // The number 2 is the colour blue; the picture itself is 0.JPG, the product's first.
        EXPECT_EQ(PictureShown(f.AplObrBitmap), 2);
        EXPECT_TRUE(f.AplObr->isVisible());
        EXPECT_FALSE(f.PredchObrBtn->isEnabled());
        EXPECT_FALSE(f.NaslObrBtn->isEnabled());
        f.BitBtn3->click();
    });
    // Stepping past either end is silently ignored, not reported.
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(CatalogueTest, DetailsLineUpInTheFixedPitchList) {
    WriteCatalogue();
    Run(480, [](TVXF_ProduktyVXForm& f) {
        Select(f, 0);
        EXPECT_EQ(f.AplGB->title(), QString::fromUtf8("Žabí skok"));
        // Fourteen items: seven details, a blank, the heading and two lines of the description, a
        // blank, the heading and one author.
        EXPECT_EQ(Items(f.AplPopis), Utf8List({
                                         "Jméno produktu:     Žabí skok",
                                         "Verze produktu:     1.0",
                                         "Datum dokončení:    leden 2026",
                                         "Typ programu:       hra pro jednoho",
                                         "HW Požadavky:       myš",
                                         "SW Požadavky:       Linux",
                                         "Velikost programu:  2 MB",
                                         " ",
                                         "Popis programu:",
                                         "Skákání",
                                         "po kamenech.",
                                         " ",
                                         "Autoři programu:",
                                         "Jan Novák",
                                     }));
        // Covers just the seven details, which have a label filled up with spaces to 20
        // characters. "Verze produktu:" has 15, so five spaces follow and the value starts at
        // index 20.
        for (int i = 0; i < 7; ++i) {
            const QString item = f.AplPopis->item(i)->text();
            EXPECT_EQ(item.at(19), QChar(' ')) << item.toStdString();  // values begin at column 20
            EXPECT_NE(item.at(20), QChar(' ')) << item.toStdString();
        }
        // The first row becomes current once everything has loaded. A load broken off at an absent
        // file leaves no current row.
        EXPECT_EQ(f.AplPopis->currentRow(), 0);
        // Spaces line the values up only where all characters are equally wide.
        EXPECT_TRUE(f.AplPopis->font().fixedPitch());
        f.BitBtn3->click();
    });
}

TEST_F(CatalogueTest, BrokenInformationIsReportedAndWhatWasFilledStays) {
    WriteCatalogue();
    Run(480, [&](TVXF_ProduktyVXForm& f) {
        Select(f, 2);
        EXPECT_EQ(rec.events, Kind30("Chybné informace o produktu\""));
        EXPECT_EQ(f.AplGB->title(), QString::fromUtf8("Rozbitý"));
        // The seven details and the blank line after them. They are filled in before the count is
        // found to be bad, and they stay.
        EXPECT_EQ(f.AplPopis->count(), 8);
        EXPECT_EQ(f.PictureCount, 0);
        EXPECT_FALSE(f.AplObr->isVisible());

        // Without this the report about product 2 would still be there and the next check would
        // fail.
        rec.Clear();
        Select(f, 0);  // the list stays usable
        EXPECT_TRUE(rec.events.empty());
        // The new details replace the old ones; if they were appended there would be 8 + 14 = 22.
        EXPECT_EQ(f.AplPopis->count(), 14);
        f.BitBtn3->click();
    });
}

TEST_F(CatalogueTest, MissingDetailFileEndsTheDetailsThere) {
    WriteCatalogue();
    Run(480, [&](TVXF_ProduktyVXForm& f) {
        Select(f, 3);
        // The report gives the path in capitals with backslashes, although the test wrote the
        // files in mixed case with slashes.
        EXPECT_EQ(rec.Texts(),
                  std::vector<std::string>{"VXK_GetFileLocation: Nemohu najít soubor: \"VXABOUT\\PRODUKTY\\3\\AUTORI.TXT\""});
        // The blank line before the authors is already in the list, but their heading is not: the
        // file is looked for between the two.
        EXPECT_EQ(Items(f.AplPopis).mid(7), Utf8List({" ", "Popis programu:", "Nikdo.", " "}));
        EXPECT_EQ(f.AplPopis->currentRow(), -1);
        EXPECT_FALSE(f.AplObr->isVisible());  // no pictures
        f.BitBtn3->click();
    });
}

TEST_F(CatalogueTest, ClickingTheSelectedProductAgainReloadsNothing) {
    WriteCatalogue();
    Run(480, [&](TVXF_ProduktyVXForm& f) {
        Select(f, 0);
        const QStringList details = Items(f.AplPopis);
        // Moves away from the first picture, so a reload would show by going back to 0.
        f.NaslObrBtn->click();
        // With the folder gone, a reload would also have to report an absent file and would lose
        // the details.
        std::filesystem::remove_all(base.path() / "VXAbout" / "Produkty" / "0");
        QListWidgetItem* item = f.prodSezn->item(0);
        // The viewport, not the list widget around it, receives the mouse events of an item view.
        // The row is already current, so the click changes no selection.
        QTest::mouseClick(f.prodSezn->viewport(), Qt::LeftButton, {}, f.prodSezn->visualItemRect(item).center());
        // Calls the handler directly as well, so the check does not depend on how the click is
        // connected.
        f.prodSeznClick();
        EXPECT_TRUE(rec.events.empty());
        EXPECT_EQ(Items(f.AplPopis), details);
        EXPECT_EQ(f.CurrentPicture, 1);
        f.BitBtn3->click();
    });
}

struct ListCase {
    const char* name;
    // Takes the base class because CatalogueListTest is declared further down; a row that needs
    // more has to cast.
    std::function<void(CatalogueTest&)> prepare;
    const char* report;  // the last report
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class CatalogueListTest : public CatalogueTest, public ::testing::WithParamInterface<ListCase> {
public:
    void Broken() {
        archtest::Archive archive = archtest::Build({{"VXAbout\\Produkty\\SEZNAM.TXT", "A\r\nB\r\n", 0}});
        // Flips one bit of the stored checksum. The list is then found in the archive, but its
        // content does not match, which gives a different report from an absent archive.
        archive.entries[0].Crc ^= 1;
        OpenArchive("VXAbout.VXK", archive);
    }
};

TEST_P(CatalogueListTest, WindowWithoutItsListClosesItself) {
    const ListCase& c = GetParam();
    // The object is a CatalogueListTest here, which makes the downcast in the Unreadable row
    // valid.
    c.prepare(*this);
    // Starts as true, so the false expected below has to come from the call.
    bool result = true;
    WithWindow(
        [](QWidget* window) {
            auto* f = qobject_cast<TVXF_ProduktyVXForm*>(window);
            ASSERT_NE(f, nullptr);
            // The step clicks nothing: this timer has to close the window, otherwise the run would
            // not end.
            EXPECT_TRUE(f->Timer->isActive());
            EXPECT_EQ(f->WindowHeight(), 449);
        },
        [&] { result = shell::ShowProductCatalogue(); });
    EXPECT_FALSE(result);
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.Texts().back(), c.report);
    // The report's text is the last event, and its beep comes just before it.
    EXPECT_TRUE(rec.events[rec.events.size() - 2].beep);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CatalogueListTest,
    ::testing::Values(ListCase{"Missing", [](CatalogueTest&) {},
                               "VXF_Produkty: Vyžadovaný archív VXABOUT.VXK není dostuný"},
                      ListCase{"Unreadable", [](CatalogueTest& test) { static_cast<CatalogueListTest&>(test).Broken(); },
                               "VXF_Produkty: Nepodařilo se načíst seznam produktů"}),
    [](const auto& p) { return std::string(p.param.name); });

// info holds the lines of an INFO.TXT; details is the expected number of list items, which counts
// the blank line after the seventh detail.
struct InfoCase {
    const char* name;
    std::vector<std::string> info;
    bool valid;
    int details;
    int pictures;
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

class ProductInfoTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(ProductInfoTest, FillsAsFarAsTheFileGoes) {
    const InfoCase& c = GetParam();
    const shell::ProductInfo info = shell::ReadProductInfo(c.info);
    EXPECT_EQ(info.valid, c.valid);
    EXPECT_EQ(info.details.size(), c.details);
    EXPECT_EQ(info.pictureCount, c.pictures);
    // The first line is enough for a name, even when the information as a whole is not valid.
    EXPECT_EQ(info.name.has_value(), !c.info.empty());
    // At most seven items carry a value; the eighth is the blank line. ThreeLines stops after
    // three. mid(20) cuts off the label, leaving the line as it stood in the file.
    for (int i = 0; i < std::min<int>(7, static_cast<int>(info.details.size())); ++i)
        EXPECT_EQ(info.details[i].mid(20), QString::fromStdString(c.info[static_cast<std::size_t>(i)]));
}

// The seven details without a count, so each row can add its own eighth line.
const std::vector<std::string> kSeven{"N", "1", "D", "T", "H", "S", "V"};

// lines is a copy, so kSeven stays unchanged for the other rows.
std::vector<std::string> With(std::vector<std::string> lines, std::initializer_list<std::string> more) {
    lines.insert(lines.end(), more);
    return lines;
}

// A count may have spaces around it, so " 12 " gives 12, and "-1" is taken as it is. A count that
// is absent, empty, no number or too large for an int makes the information invalid and leaves 0,
// but the details already read are kept. Lines after the eighth are ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, ProductInfoTest,
    ::testing::Values(InfoCase{"Complete", With(kSeven, {"3"}), true, 8, 3},
                      InfoCase{"CountWithSpaces", With(kSeven, {" 12 "}), true, 8, 12},
                      InfoCase{"MoreLinesThanEight", With(kSeven, {"2", "extra"}), true, 8, 2},
                      InfoCase{"NegativeCount", With(kSeven, {"-1"}), true, 8, -1},
                      InfoCase{"CountNoNumber", With(kSeven, {"tri"}), false, 8, 0},
                      InfoCase{"CountTooLarge", With(kSeven, {"99999999999"}), false, 8, 0},
                      InfoCase{"CountEmpty", With(kSeven, {""}), false, 8, 0},
                      InfoCase{"SevenLines", kSeven, false, 8, 0},
                      InfoCase{"ThreeLines", {"N", "1", "D"}, false, 3, 0},
                      InfoCase{"Empty", {}, false, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
