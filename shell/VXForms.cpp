// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/VXForms.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <charconv>
#include <fstream>
#include <string_view>

#include "archive/vxk_loaders.h"
#include "archive/vxkomp.h"
#include "common/cp1250.h"
#include "common/report.h"
#include "platform/paths.h"
#include "platform/ui/fonts.h"
#include "platform/ui/window_util.h"

namespace shell {

namespace {

// Loads texts and pictures, from disk or through the VXK_ archive calls, and shows them in a text
// viewer and a product catalogue. Text stays in CP1250 bytes while it is split and measured, and
// becomes QString just for display. The viewer loads first and opens its window only when there is
// something to show. The catalogue refills its list at each fresh show; choosing a row loads that
// product's details and first picture, and the step buttons move on from there. Its handlers share
// CurrentProduct, CurrentPicture and PictureCount, while Tag holds the zoom state.
QString FromCp1250(const std::string& bytes) { return QString::fromStdString(vx::Cp1250ToUtf8(bytes)); }

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The hourglass for its lifetime or until Restore().
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { Restore(); }
    // A copy would restore the cursor a second time for a single override.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void Restore() {
        // Qt keeps override cursors on a stack, so each set needs exactly one restore. The flag
        // lets the destructor run after an explicit Restore() without popping a cursor that
        // belongs to someone else.
        if (active_) QApplication::restoreOverrideCursor();
        active_ = false;
    }

private:
    bool active_ = true;
};

// Left leaves the switch and shares the final return, which also catches a value outside the
// enumeration.
Qt::Alignment ToQt(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Right: return Qt::AlignRight;
        case TextAlignment::Center: return Qt::AlignHCenter;
        case TextAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

// The text of a file up to its first zero byte, where the memo's text ends.
// A text of more than kMemoCapacity + 2 bytes cannot fit the memo, however
// its lines break, so reading stops one byte beyond that.
std::optional<std::string> ReadMemoText(const std::string& path) {
    // Binary mode keeps the line ends as they are in the file; splitting them is left to
    // SplitLines.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    constexpr std::size_t kEnough = kMemoCapacity + 3;
    std::string bytes;
    char buffer[16384];
    // The last, short block sets the stream's fail state but still delivers bytes, so the loop
    // tests gcount() and not the stream. With a limit above 16384, a file of 20000 bytes gives
    // 16384, then 3616, and the next read gives 0 and ends the loop.
    while (bytes.size() < kEnough && in.read(buffer, sizeof buffer).gcount() > 0) {
        const std::string_view piece(buffer, static_cast<std::size_t>(in.gcount()));
        const std::size_t zero = piece.find('\0');
        // Without a zero byte, zero is npos and substr takes the whole piece; otherwise the bytes
        // before the zero are kept and the loop ends.
        bytes.append(piece.substr(0, zero));
        if (zero != std::string_view::npos) break;
    }
    // Reaching the end of the file sets eof and fail but not bad, so this catches real read errors
    // only.
    if (in.bad()) return std::nullopt;
    // The last block can overshoot the limit by up to 16383 bytes. The cut keeps kEnough bytes,
    // which is still more than the capacity.
    if (bytes.size() > kEnough) bytes.resize(kEnough);
    return bytes;
}

// Tests for one member name and then opens another path: archived when the test finds the member,
// fallback when it does not. Either path goes through LoadViewerText, which looks on disk before
// it asks the archive.
void ShowTextOf(const std::string& testedMember, const std::string& archived, const std::string& fallback,
                const char* title) {
    VXF_ViewText(VXK_FileExists(testedMember) >= 0 ? archived : fallback, title, TextAlignment::Center);
}

}  // namespace

// --- Memos ------------------------------------------------------------------

void StyleMemo(QTextEdit* memo, bool border) {
    // The colours are read from this untouched copy, from its Active group, and written to all
    // three groups. An inactive or disabled memo therefore looks the same as an active one.
    const QPalette window = memo->palette();
    QPalette p = window;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, window.color(QPalette::Active, QPalette::Window));
        p.setColor(group, QPalette::Text, window.color(QPalette::Active, QPalette::WindowText));
    }
    if (!border) {
        // Without a frame the menu colour is the face the memo lies on.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, QPalette::Base, Qt::transparent);
        // The text is painted on the viewport, so that must stop filling its own background as
        // well, or the parent would not show through.
        memo->viewport()->setAutoFillBackground(false);
    }
    memo->setPalette(p);
    memo->setAcceptRichText(false);
    memo->document()->setDocumentMargin(2);
    if (!border) {
        memo->setFrameShape(QFrame::NoFrame);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

// Replaces the whole text first and aligns it afterwards, because the alignment belongs to the
// paragraphs that setPlainText creates. Merging the format changes the alignment alone and leaves
// other paragraph settings as they are.
void SetMemoLines(QTextEdit* memo, const QStringList& lines, Qt::Alignment alignment) {
    memo->setPlainText(lines.join(QChar('\n')));
    QTextCursor cursor(memo->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(alignment);
    cursor.mergeBlockFormat(format);
    // The cursor used above is a separate one; this moves the memo's own cursor, so that a long
    // text opens at its top.
    memo->moveCursor(QTextCursor::Start);
}

// Returns one entry per paragraph, without the separators. A Qt document has at least one block,
// so an empty memo gives a list with one empty string, not an empty list.
QStringList MemoLines(const QTextEdit* memo) {
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// --- Text viewer --------------------------------------------------------------

bool FitsMemo(const std::vector<std::string>& lines) {
    // Measures the text as if joined with a two-byte break between lines: lines of 3 and 4 bytes
    // count as 3 + 2 + 4 = 9. No break is counted after the last line, and a total equal to the
    // capacity still fits.
    std::size_t total = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        total += lines[i].size() + (i > 0 ? 2 : 0);
        if (total > kMemoCapacity) return false;
    }
    return true;
}

// A file on disk takes precedence over an archive member of the same path. The caller opens the
// window by show; result carries the outcome of the archive load, and the disk branch leaves it at
// its initial value. Text that is too long is cleared before returning, so refused lines do not
// reach the caller.
ViewerText LoadViewerText(const std::string& path) {
    ViewerText text;
    if (platform::FileExists(path)) {
        const std::optional<std::string> bytes = ReadMemoText(platform::ResolvePath(path).value_or(path));
        if (!bytes) {
            VX_Message(vx::kMessageError, "VXF_ViewText: Soubor \"" + path + "\" nelze přečíst");
            return text;
        }
        text.lines = vxk::SplitLines(
            {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
        if (!FitsMemo(text.lines)) {
            VX_Message(vx::kMessageError, "VXF_ViewText: Soubor \"" + path + "\" je příliš velký");
            text.lines.clear();
            return text;
        }
        text.show = true;
        return text;
    }
    text.result = VXK_LoadString(path, text.lines);
    // The memo takes the archive's lines as the loader's list, so its refusal is the loader's.
    if (text.result && !FitsMemo(text.lines)) {
        VX_Message(vx::kMessageError, "VXK_LoadString: Soubor \"" + path + "\" je příliš velký");
        text.lines.clear();
        text.result = false;
    }
    text.show = text.result;
    return text;
}

TVXF_ViewTextForm::TVXF_ViewTextForm(QWidget* parent) : QDialog(parent) {
    platform::ui::SetUpDialog(this, QStringLiteral("VXF_ViewTextForm"), QStringLiteral("VXF_ViewText"), QSize(417, 391));

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 401, 345);
    StyleMemo(Memo1, true);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab does not stop at the memo, though a click still lets the user select text or scroll with
    // the keys. Together with the focus set in showEvent, this leaves Enter on the OK button when
    // the window opens.
    Memo1->setFocusPolicy(Qt::ClickFocus);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(336, 360, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TVXF_ViewTextForm::BitBtn1Click);
}

void TVXF_ViewTextForm::BitBtn1Click() { accept(); }

void TVXF_ViewTextForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    platform::ui::CenterOnScreen(this);
    BitBtn1->setFocus();
}

// The form is built before the load but is run only if show is set, so after a failed load the
// user sees no empty window. exec() blocks until the viewer is closed, and the return value is the
// loader's result, not the way the window was closed.
bool VXF_ViewText(const std::string& path, const std::string& title, TextAlignment alignment) {
    TVXF_ViewTextForm form;
    form.setWindowTitle(QString::fromStdString(title));
    form.Memo1->clear();
    const ViewerText text = LoadViewerText(path);
    if (text.show) {
        QStringList lines;
        for (const std::string& line : text.lines) lines << FromCp1250(line);
        SetMemoLines(form.Memo1, lines, ToQt(alignment));
        form.exec();
    }
    return text.result;
}

void OZANTOSoftware1Click() {
    ShowTextOf("ZANTO\\texts\\zanto.txt", "ZANTO\\Texts\\zanto.txt", "Texts\\zanto.txt", "Co je ZANTO Software ?");
}

void Jakkontaktovatautory1Click() {
    ShowTextOf("ZANTO\\texts\\adresa.txt", "ZANTO\\Texts\\adresa.txt", "Texts\\adresa.txt",
               "Jak kontaktovat ZANTO Software ?");
}

void Licennujednn1Click() { VXF_ViewText("Texts\\licence.txt", "Licenční ujednání", TextAlignment::Left); }

void Podkovn1Click() { VXF_ViewText("Texts\\podekovani.txt", "Poděkování", TextAlignment::Center); }

// --- Product catalogue --------------------------------------------------------

std::string ProductDir(std::int32_t product) { return "VXAbout\\Produkty\\" + std::to_string(product); }

// Both numbers count from zero: product 2 and picture 0 give VXAbout\Produkty\2\0.JPG.
std::string PictureMember(std::int32_t product, std::int32_t picture) {
    return ProductDir(product) + "\\" + std::to_string(picture) + ".JPG";
}

// Accepts spaces around the number and a leading plus, which from_chars itself would refuse, so "
// +12 " gives 12. Anything left over, as in "12a", gives no value, and so do a lone "+", blank
// text and a number beyond 32 bits. A negative number is accepted.
std::optional<std::int32_t> ParseDecimal(const std::string& text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return std::nullopt;
    std::size_t end = text.find_last_not_of(' ') + 1;
    if (text[begin] == '+') ++begin;
    std::int32_t value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    return value;
}

ProductInfo ReadProductInfo(const std::vector<std::string>& info) {
    static const char* const kLabels[7] = {
        "Jméno produktu:     ", "Verze produktu:     ", "Datum dokončení:    ", "Typ programu:       ",
        "HW Požadavky:       ", "SW Požadavky:       ", "Velikost programu:  ",
    };
    ProductInfo result;
    if (!info.empty()) result.name = FromCp1250(info[0]);
    for (std::size_t i = 0; i < 7; ++i) {
        if (i >= info.size()) return result;
        result.details << Utf8(kLabels[i]) + FromCp1250(info[i]);
    }
    result.details << QStringLiteral(" ");
    if (info.size() < 8) return result;
    const std::optional<std::int32_t> count = ParseDecimal(info[7]);
    if (!count) return result;
    result.pictureCount = *count;
    result.valid = true;
    return result;
}

// Limits the step at the end it moves towards: with 3 pictures, 2 + 1 is cut back to 2, and 0 - 1
// becomes 0. The sums are done in 64 bits so that extreme values cannot overflow. A forward step
// needs a count of at least 1, since a count of 0 would give -1.
std::int32_t StepPicture(std::int32_t current, std::int32_t count, std::int32_t step) {
    std::int64_t next = static_cast<std::int64_t>(current) + step;
    if (step > 0 && next > static_cast<std::int64_t>(count) - 1) next = static_cast<std::int64_t>(count) - 1;
    if (step < 0 && next < 0) next = 0;
    return static_cast<std::int32_t>(next);
}

// With 3 pictures, position 0 enables next alone, 1 enables both and 2 enables previous alone. The
// 64-bit subtraction keeps the lowest possible count from overflowing.
PictureButtons PictureButtonsAt(std::int32_t current, std::int32_t count) {
    return {current > 0, static_cast<std::int64_t>(current) < static_cast<std::int64_t>(count) - 1};
}

bool OpensEnlarged(int screenHeight) { return screenHeight >= kEnlargedScreenHeight; }

TVXF_ProduktyVXForm::TVXF_ProduktyVXForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VXF_ProduktyVXForm"));
    setWindowTitle(Utf8("Freeware produkty společnosti ZANTO Software"));
    setFont(platform::ui::DialogFont());
    platform::ui::SetFixedFrame(this, Qt::Dialog, platform::ui::CaptionButtons::kClose);
    setFixedSize(615, 422);

    GroupBox1 = new QGroupBox(QStringLiteral("Produky"), this);
    GroupBox1->setGeometry(8, 0, 177, 321);
    prodSezn = new QListWidget(GroupBox1);
    prodSezn->setObjectName(QStringLiteral("prodSezn"));
    prodSezn->setGeometry(8, 16, 161, 297);
    connect(prodSezn, &QListWidget::itemSelectionChanged, this, &TVXF_ProduktyVXForm::prodSeznClick);
    // A click that changes the selection raises both signals. The second call finds the row equal
    // to CurrentProduct and returns, so the product is loaded once.
    connect(prodSezn, &QListWidget::itemClicked, this, &TVXF_ProduktyVXForm::prodSeznClick);

    AplGB = new QGroupBox(QStringLiteral("Jmeno aplikace"), this);
    AplGB->setGeometry(192, 0, 417, 321);
    AplObr = new QLabel(AplGB);
    AplObr->setObjectName(QStringLiteral("AplObr"));
    AplObr->setGeometry(8, 16, 400, 300);
    AplObr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AplObr->hide();

    Informace = new QGroupBox(QStringLiteral("Informace"), this);
    Informace->setGeometry(8, 328, 521, kNormalSize.informace);
    AplPopis = new QListWidget(Informace);
    AplPopis->setObjectName(QStringLiteral("AplPopis"));
    AplPopis->setGeometry(8, 16, 505, kNormalSize.aplPopis);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    // The labels in ReadProductInfo are padded with spaces to 20 characters, so the values line up
    // only in a fixed-pitch font.
    courier.setFixedPitch(true);
    courier.setPixelSize(11);
    AplPopis->setFont(courier);
    // This holds because AddDetail gives each row the same size hint; rows of differing height
    // would be laid out wrongly.
    AplPopis->setUniformItemSizes(true);
    QPalette menu = AplPopis->palette();
    menu.setColor(QPalette::Base, palette().color(QPalette::Window));
    AplPopis->setPalette(menu);

    PredchObrBtn = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), QString(), this);
    PredchObrBtn->setObjectName(QStringLiteral("PredchObrBtn"));
    PredchObrBtn->setGeometry(536, 328, 33, 25);
    connect(PredchObrBtn, &QPushButton::clicked, this, &TVXF_ProduktyVXForm::PredchObrBtnClick);
    NaslObrBtn = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), this);
    NaslObrBtn->setObjectName(QStringLiteral("NaslObrBtn"));
    NaslObrBtn->setLayoutDirection(Qt::RightToLeft);  // the picture on the right
    NaslObrBtn->setGeometry(576, 328, 33, 25);
    connect(NaslObrBtn, &QPushButton::clicked, this, &TVXF_ProduktyVXForm::NaslObrBtnClick);

    BitBtn3 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setGeometry(536, 360, 75, 25);
    connect(BitBtn3, &QPushButton::clicked, this, &TVXF_ProduktyVXForm::BitBtn3Click);
    ZvetsitBtn = new QPushButton(Utf8("&Zvětšit"), this);
    ZvetsitBtn->setObjectName(QStringLiteral("ZvetsitBtn"));
    ZvetsitBtn->setGeometry(536, 392, 75, 25);
    connect(ZvetsitBtn, &QPushButton::clicked, this, &TVXF_ProduktyVXForm::ZvetsitBtnClick);
    ZmensitBtn = new QPushButton(Utf8("Z&menšit"), this);
    ZmensitBtn->setObjectName(QStringLiteral("ZmensitBtn"));
    // Its top at 424 lies below the client height of 422 set above, so the button comes into view
    // only once the window is taller.
    ZmensitBtn->setGeometry(536, 424, 75, 25);
    ZmensitBtn->setEnabled(false);
    connect(ZmensitBtn, &QPushButton::clicked, this, &TVXF_ProduktyVXForm::ZmensitBtnClick);

    Timer = new QTimer(this);
    Timer->setInterval(55);
    connect(Timer, &QTimer::timeout, this, &TVXF_ProduktyVXForm::TimerTimer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(10);
    connect(Timer2, &QTimer::timeout, this, &TVXF_ProduktyVXForm::Timer2Timer);

    // The screen is looked up when the function is called, so moving the window to another one
    // counts. Without any screen the height is 0.
    ScreenHeight = [this] {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->geometry().height() : 0;
    };
}

int TVXF_ProduktyVXForm::WindowHeight() const { return height() + kWindowFrameHeight; }

void TVXF_ProduktyVXForm::SetWindowHeight(int windowHeight) {
    // Catalogue sizes give the height of the whole window, while Qt sizes the area inside the
    // frame, so the frame is subtracted. Fixing the size again also moves the minimum and maximum,
    // which would otherwise hold the old height.
    setFixedSize(width(), windowHeight - kWindowFrameHeight);
}

// The three heights come from one CatalogueSize, so the group, the list inside it and the window
// stay matched.
void TVXF_ProduktyVXForm::ApplySize(const CatalogueSize& size) {
    Informace->resize(Informace->width(), size.informace);
    AplPopis->resize(AplPopis->width(), size.aplPopis);
    SetWindowHeight(size.window);
}

void TVXF_ProduktyVXForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // restored from the taskbar
    platform::ui::CenterOnScreen(this);
    FormShow();
}

void TVXF_ProduktyVXForm::FormShow() {
    AplObr->hide();
    prodSezn->clear();
    AplPopis->clear();
    PredchObrBtn->setEnabled(false);
    NaslObrBtn->setEnabled(false);
    AplGB->setTitle(QString());
    PictureCount = 0;
    // Forgets the last product, so that choosing the same row after reopening loads it again and
    // does not return early in prodSeznClick.
    CurrentProduct = kNoProduct;

    if (VXK_FileExists(kProductListMember) < 0) {
        VX_Message(vx::kMessageError, "VXF_Produkty: Vyžadovaný archív VXABOUT.VXK není dostuný");
        // This code runs inside showEvent, before exec() has entered its event loop, so closing is
        // left to the timer, which fires once that loop is running.
        Timer->start();
        return;
    }
    std::vector<std::string> products;
    if (!VXK_LoadString(kProductListMember, products)) {
        VX_Message(vx::kMessageError, "VXF_Produkty: Nepodařilo se načíst seznam produktů");
        Timer->start();
        return;
    }
    // The row number later serves as the product's directory number, so the list must keep the
    // order of the member and must not be sorted.
    for (const std::string& product : products) prodSezn->addItem(FromCp1250(product));
    // The zoom handlers return at once when the window already has the wanted size. Comparing Tag
    // before and after shows whether a resize took place, and only then is the delayed move
    // started. From Tag 0, a tall screen changes it to 1 and a low one leaves it.
    const int zoom = Tag;
    if (OpensEnlarged(ScreenHeight()))
        ZvetsitBtnClick();
    else
        ZmensitBtnClick();
    if (Tag != zoom) Timer2->start();
}

void TVXF_ProduktyVXForm::TimerTimer() {
    // A QTimer repeats until stopped, so stopping it first makes this fire once per start. The
    // special result lets RunProductCatalogue tell this closing from one by the user.
    Timer->stop();
    done(kCatalogueClosedItself);
}

void TVXF_ProduktyVXForm::Timer2Timer() {
    Timer2->stop();
    move(pos() - QPoint(0, kShowLift));
}

void TVXF_ProduktyVXForm::AddDetail(const QString& line) {
    // Passing the list as parent appends the row and makes the list its owner, so
    // AplPopis->clear() also deletes it.
    auto* item = new QListWidgetItem(line, AplPopis);
    item->setSizeHint(QSize(0, 14));
}

// CurrentProduct and CurrentPicture must be set first, as the member's path is built from both.
void TVXF_ProduktyVXForm::LoadPicture() {
    if (VXK_LoadAnyBitmap(PictureMember(CurrentProduct, CurrentPicture), AplObrBitmap))
        AplObr->setPixmap(QPixmap::fromImage(AplObrBitmap));
}

void TVXF_ProduktyVXForm::prodSeznClick() {
    const QList<QListWidgetItem*> chosen = prodSezn->selectedItems();
    const int selected = chosen.isEmpty() ? -1 : prodSezn->row(chosen.first());
    // An empty selection leaves the displayed product alone, as does a repeated signal for the
    // same row.
    if (selected < 0 || selected == CurrentProduct) return;

    WaitCursor wait;
    AplObr->hide();
    PredchObrBtn->setEnabled(false);
    NaslObrBtn->setEnabled(false);
    AplGB->setTitle(QString());
    AplPopis->clear();
    PictureCount = 0;
    TempListBox.clear();
    // Set before anything is loaded, so the second signal of the same click does not repeat a load
    // that failed.
    CurrentProduct = selected;
    const std::string dir = ProductDir(CurrentProduct);

    if (!VXK_LoadString(dir + "\\INFO.TXT", TempListBox)) return;
    // The result holds its own QStrings, so TempListBox can be reused for the next members.
    const ProductInfo info = ReadProductInfo(TempListBox);
    if (info.name) AplGB->setTitle(*info.name);
    for (const QString& line : info.details) AddDetail(line);
    if (!info.valid) {
        // The message waits for the user, so the normal cursor must be back before it opens; the
        // destructor then has nothing left to do.
        wait.Restore();
        VX_Message(vx::kMessageError, "Chybné informace o produktu\"");
        return;
    }
    PictureCount = info.pictureCount;
    if (PictureCount > 0) {
        CurrentPicture = 0;
        LoadPicture();
        AplObr->show();
        // At picture 0 there is nothing before it, so only the forward button can be useful, and
        // with a single picture both stay off.
        if (PictureCount > 1) NaslObrBtn->setEnabled(true);
    }

    // The sections are read in order and a failed load ends the fill, keeping the rows already
    // added. The authors are therefore not tried when the description cannot be loaded.
    if (!VXK_LoadString(dir + "\\POPIS.TXT", TempListBox)) return;
    AddDetail(QStringLiteral("Popis programu:"));
    for (const std::string& line : TempListBox) AddDetail(FromCp1250(line));
    AddDetail(QStringLiteral(" "));

    if (!VXK_LoadString(dir + "\\AUTORI.TXT", TempListBox)) return;
    AddDetail(Utf8("Autoři programu:"));
    for (const std::string& line : TempListBox) AddDetail(FromCp1250(line));
    AplPopis->setCurrentRow(0);
}

void TVXF_ProduktyVXForm::NaslObrBtnClick() { ShowPictureAfterStep(+1); }

void TVXF_ProduktyVXForm::PredchObrBtnClick() { ShowPictureAfterStep(-1); }

// Both buttons go off before the load and are then set from the new position. With 3 pictures,
// stepping forward from 1 gives 2, which leaves next off and previous on.
void TVXF_ProduktyVXForm::ShowPictureAfterStep(std::int32_t step) {
    CurrentPicture = StepPicture(CurrentPicture, PictureCount, step);
    PredchObrBtn->setEnabled(false);
    NaslObrBtn->setEnabled(false);
    {
        // The inner block ends the hourglass as soon as the load is done, before the buttons are
        // set.
        WaitCursor wait;
        LoadPicture();
    }
    const PictureButtons buttons = PictureButtonsAt(CurrentPicture, PictureCount);
    NaslObrBtn->setEnabled(buttons.next);
    PredchObrBtn->setEnabled(buttons.previous);
}

void TVXF_ProduktyVXForm::ZvetsitBtnClick() {
    // Tag is 0 at normal size and 1 when enlarged. Without this check a repeated call would shift
    // the window again, and FormShow calls these handlers whatever the current size.
    if (Tag != 0) return;
    ApplySize(kEnlargedSize);
    move(pos() - QPoint(0, kZoomShift));
    ZvetsitBtn->setEnabled(false);
    ZmensitBtn->setEnabled(true);
    Tag = 1;
}

void TVXF_ProduktyVXForm::ZmensitBtnClick() {
    if (Tag != 1) return;
    ApplySize(kNormalSize);
    // Moves by the same amount as enlarging but the other way, so enlarging and shrinking bring
    // the window back to its place.
    move(pos() + QPoint(0, kZoomShift));
    ZvetsitBtn->setEnabled(true);
    ZmensitBtn->setEnabled(false);
    Tag = 0;
}

void TVXF_ProduktyVXForm::BitBtn3Click() { done(QDialog::Accepted); }

// Puts the sizes, the buttons and Tag back to normal directly, without the shift that
// ZmensitBtnClick would add. This must come before exec(), because FormShow decides from Tag
// whether to resize. Only the timer's own closing gives false; OK, Esc and the close button all
// give true.
bool RunProductCatalogue(TVXF_ProduktyVXForm& form) {
    form.Informace->resize(form.Informace->width(), kNormalSize.informace);
    form.AplPopis->resize(form.AplPopis->width(), kNormalSize.aplPopis);
    form.Tag = 0;
    form.ZvetsitBtn->setEnabled(true);
    form.ZmensitBtn->setEnabled(false);
    form.SetWindowHeight(kNormalSize.window);
    return form.exec() != kCatalogueClosedItself;
}

bool ShowProductCatalogue() {
    TVXF_ProduktyVXForm form;
    return RunProductCatalogue(form);
}

void JinproduktyZANTOSoftware1Click() { ShowProductCatalogue(); }

}  // namespace shell
