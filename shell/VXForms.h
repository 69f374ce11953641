// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The text viewer for the information texts and the catalogue of the
// maker's other products, with the memo helpers the shell's windows share.

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;
class QTimer;

namespace shell {

// --- Memos ------------------------------------------------------------------

// A memo in the menu colour whose text keeps the window text colour when it
// is disabled; without a frame and scroll bars, on the face it lies on,
// when borderless.
void StyleMemo(QTextEdit* memo, bool border);
// Replaces the memo's text by lines, each aligned as given.
void SetMemoLines(QTextEdit* memo, const QStringList& lines, Qt::Alignment alignment);
// The memo's lines.
QStringList MemoLines(const QTextEdit* memo);

// --- Text viewer --------------------------------------------------------------

enum class TextAlignment { Left = 0, Right = 1, Center = 2 };

// The most characters a memo takes, a line break counting as two.
inline constexpr std::size_t kMemoCapacity = 65535;
bool FitsMemo(const std::vector<std::string>& lines);

// What VXF_ViewText found for a path.
struct ViewerText {
    bool result = true;              // false when the archive loader failed
    bool show = false;               // the viewer is to be shown
    std::vector<std::string> lines;  // Windows-1250
};

// The lines of path: from a file on disk (relative to the current
// directory) when there is one, otherwise from the archives. Failures have
// been reported.
ViewerText LoadViewerText(const std::string& path);

class TVXF_ViewTextForm : public QDialog {
    Q_OBJECT

public:
    explicit TVXF_ViewTextForm(QWidget* parent = nullptr);

    void BitBtn1Click();

    QTextEdit* Memo1;
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the text of path in a new viewer titled title (UTF-8), modally.
// False when the archive loader failed, true otherwise.
bool VXF_ViewText(const std::string& path, const std::string& title, TextAlignment alignment);

// Menu commands of the information texts (F6 to F9).
void OZANTOSoftware1Click();
void Jakkontaktovatautory1Click();
void Licennujednn1Click();
void Podkovn1Click();

// --- Product catalogue --------------------------------------------------------

inline constexpr const char* kProductListMember = "VXAbout\\Produkty\\SEZNAM.TXT";
inline constexpr std::int32_t kNoProduct = -60;
// The modal result of a catalogue that closed itself.
inline constexpr int kCatalogueClosedItself = -50;

// "VXAbout\Produkty\" + product.
std::string ProductDir(std::int32_t product);
// ProductDir(product) + "\" + picture + ".JPG".
std::string PictureMember(std::int32_t product, std::int32_t picture);

// What INFO.TXT (Windows-1250 lines) puts into the catalogue.
struct ProductInfo {
    std::optional<QString> name;  // line 0, the caption of the details
    QStringList details;          // the labelled lines, as far as the file went
    std::int32_t pictureCount = 0;
    bool valid = false;           // eight lines, and the picture count a number
};
ProductInfo ReadProductInfo(const std::vector<std::string>& info);
// A decimal int32, spaces around it allowed.
std::optional<std::int32_t> ParseDecimal(const std::string& text);

// Picture steps stay within 0 .. count - 1.
std::int32_t StepPicture(std::int32_t current, std::int32_t count, std::int32_t step);
struct PictureButtons {
    bool previous = false;
    bool next = false;
};
PictureButtons PictureButtonsAt(std::int32_t current, std::int32_t count);

// Heights of the details box, the details list and the window (with its
// caption and borders) at normal size and enlarged.
struct CatalogueSize {
    int informace;
    int aplPopis;
    int window;
};
inline constexpr CatalogueSize kNormalSize{89, 65, 449};
inline constexpr CatalogueSize kEnlargedSize{199, 175, 559};
// The window's caption and borders: 449 is the window of the 422 pixels high client area.
inline constexpr int kWindowFrameHeight = 27;
// Enlarging moves the window up by this, shrinking down.
inline constexpr int kZoomShift = 55;
// Timer2 lifts an enlarged window by this.
inline constexpr int kShowLift = 15;
// Screens at least this high show the catalogue enlarged.
inline constexpr int kEnlargedScreenHeight = 600;
bool OpensEnlarged(int screenHeight);

class TVXF_ProduktyVXForm : public QDialog {
    Q_OBJECT

public:
    explicit TVXF_ProduktyVXForm(QWidget* parent = nullptr);

    void FormShow();
    void TimerTimer();
    void Timer2Timer();
    void prodSeznClick();
    void NaslObrBtnClick();
    void PredchObrBtnClick();
    void ZvetsitBtnClick();
    void ZmensitBtnClick();
    void BitBtn3Click();

    // The window's height with caption and borders.
    int WindowHeight() const;
    void SetWindowHeight(int height);

    QGroupBox* GroupBox1;
    QListWidget* prodSezn;
    QGroupBox* AplGB;
    QLabel* AplObr;
    QGroupBox* Informace;
    QListWidget* AplPopis;
    QPushButton* PredchObrBtn;
    QPushButton* NaslObrBtn;
    QPushButton* BitBtn3;
    QPushButton* ZvetsitBtn;
    QPushButton* ZmensitBtn;
    QTimer* Timer;
    QTimer* Timer2;

    // The bitmap AplObr shows.
    QImage AplObrBitmap;
    // Scratch lines of one member file.
    std::vector<std::string> TempListBox;

    std::int32_t CurrentProduct = kNoProduct;
    std::int32_t PictureCount = 0;
    std::int32_t CurrentPicture = 0;
    // ZoomState: 0 normal, 1 enlarged.
    int Tag = 0;

    // The screen's height in pixels; the window's screen unless replaced.
    std::function<int()> ScreenHeight;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddDetail(const QString& line);
    void LoadPicture();
    // Steps to the next (+1) or previous (-1) picture and shows it.
    void ShowPictureAfterStep(std::int32_t step);
    void ApplySize(const CatalogueSize& size);
};

// Prepares form at normal size, shows it modally and answers false when it
// closed itself because the product list was missing.
bool RunProductCatalogue(TVXF_ProduktyVXForm& form);
// RunProductCatalogue on a new catalogue window.
bool ShowProductCatalogue();
// Menu "Jiné produkty VX" (F5).
void JinproduktyZANTOSoftware1Click();

}  // namespace shell
