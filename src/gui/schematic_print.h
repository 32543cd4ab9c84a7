// The print of a schematic circuit: each drawing page scaled by its print scale (Auto fits it to one
// sheet; a shared scale is the largest of all pages), cut into printer sheets row by row, each sheet
// painted by the page painter with the printing look (no selection marks, no box) and the print
// colours (Black and White or Gray Scale); the title blocks number the sheets; the marked text pages
// follow, printed as a text window prints. File > Print prints the pages marked for printing (the
// print dialog offers the range of printed pages), or opens the Print
// Preview when none is marked; without an installed printer the print goes into
// "<name>_Circuit.pdf" beside the circuit.
#pragma once
#include "circuit/schematic_print.h"
#include "gui/dialog_base.h"
#include "gui/print_job.h"
#include "gui/text_print.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CCTDoc;
class CCirFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

// The printer's printable area, its resolution and the screen's as the scale and sheets see them.
CPrintGeometry PrinterGeometryOf(const QPrinter& printer);

// One printer sheet of a schematic print.
struct CSchematicSheet {
    int section = 0;
    int page = 0;
    CSheetOrigin origin;    // the sheet's top-left corner on the page, document units
    CSheetSize size;        // the sheet in document units
    int number = 1;         // the sheet within its page, from 1
    int count = 1;          // the sheets of its page
};

// The sheets of every page of the print laid out for the printer's geometry: section and page -1
// take every marked drawing page at its scale; a page named prints on one sheet (Auto) for this
// print (with Share Scale on, at the largest of that and the other pages' scales), its stored scale
// left as it is.
std::vector<CSchematicSheet> LayoutSchematicSheets(CCTDoc& document, int section, int page,
                                                   const CPrintGeometry& geometry);

// Paints the sheet into the printable area (area.size() printer pixels standing for the sheet's
// document units) with the print colours of the printer settings.
void PaintSchematicSheet(QPainter& painter, CCTDoc& document, const CSchematicSheet& sheet, QSize area);

// A drawing page in a sheet tile of the Printer Preview: its whole drawing on one sheet of the tile's
// proportions, painted into area printer pixels with the print colours of the printer settings.
void PaintSchematicTile(QPainter& painter, CCTDoc& document, int section, int page, QSize area);

class CSchematicPrintPages : public CPrintPages {
public:
    CSchematicPrintPages(CCTDoc& document, int section = -1, int page = -1);
    QString Title() const override;
    // The sheets of every page of the print, in order.
    int PageCount(const QPrinter& printer) override;
    void PaintPage(QPainter& painter, const QRect& area, int page) override;
    const std::vector<CSchematicSheet>& Sheets() const { return sheets_; }
    // The text pages carry the printer title block; the drawing sheets their own title blocks.
    bool CarriesPrinterTitle(int page) const override;
    const CCTDoc* TitleDocument() const override { return &document_; }
    // The printed pages of the marked text pages after the sheets (after PageCount).
    int TextPageCount() const { return textPages_; }

private:
    CCTDoc& document_;
    int section_;
    int page_;
    std::vector<CSchematicSheet> sheets_;
    // The marked text pages of the print of every page, each printed as a text window prints, and
    // the printed pages each takes.
    std::vector<std::unique_ptr<CTextPrintPages>> texts_;
    std::vector<int> textCounts_;
    int textPages_ = 0;
};

// File > Print Selected region...: the box drawn last on the drawing page a view shows, printed at
// the view's zoom (as the window shows it) from the box's top-left corner, cut into sheets row by
// row as a page is (the title blocks numbering them).
class CCirView;
struct CDocRect;
std::vector<CSchematicSheet> LayoutRegionSheets(int section, int page, const CDocRect& box, double zoom,
                                                const CPrintGeometry& geometry);
class CRegionPrintPages : public CPrintPages {
public:
    CRegionPrintPages(CCTDoc& document, int section, int page, const CDocRect& box, double zoom);
    QString Title() const override;
    int PageCount(const QPrinter& printer) override;
    void PaintPage(QPainter& painter, const QRect& area, int page) override;
    // A region of a drawing page carries the circuit's own title blocks.
    bool CarriesPrinterTitle(int) const override { return false; }
    const CCTDoc* TitleDocument() const override { return &document_; }
    const std::vector<CSchematicSheet>& Sheets() const { return sheets_; }

private:
    CCTDoc& document_;
    int section_;
    int page_;
    int left_, top_, right_, bottom_;
    double zoom_;
    std::vector<CSchematicSheet> sheets_;
};
// Whether the view shows a drawing page with a box drawn on it.
bool CanPrintSelectedRegion(const CCirView& view);
// The print dialog, then the region into the printer, or "<circuit>_Circuit.pdf" without one.
// Whether it was printed; printedTo receives the printer or the file.
bool PrintSelectedRegion(CCirView& view, QWidget* parent, std::string* printedTo = nullptr);

// The print of a text or info page of the circuit, in the font and colours a text page shows.
std::unique_ptr<CTextPrintPages> TextPagePrint(CCTDoc& document, int section, int page);

// Whether the window prints as a schematic (it has its document).
bool SchematicWindowPrints(CCirFrame* frame);
// File > Print of a schematic window: with a page marked for printing, the print dialog (skipped in
// a batch run) and the marked pages; otherwise the Print Preview, so that pages can be chosen.
// Whether anything was printed.
bool PrintSchematicWindow(CCirFrame& frame, QWidget* parent);
// File > Print Preview of a schematic window on the page it shows.
void PreviewSchematicWindow(CCirFrame& frame, QWidget* parent);

class CSheetPreview;

// "Print Preview" of a schematic: the list of the circuit's pages (each checked when it prints;
// "section:page" with more than one section) with "Next" and "Prior", the sheets of the current
// page ("Next", "Prior" and "%d of %d" for a text page and in User mode), the "Schematic Scale" of
// a drawing page (Auto with its percentage, or User with a percentage of 1 to 600 and "&Apply"), "Share Scale", "Background",
// "Black and White", "Gray Scale", "Ignore Disabled Items" (the print leaves out disabled and hidden
// items), and the preview of the sheet on the paper with its printable
// area dotted. "Print..." prints the marked pages; "&Setup..." the page setup; "&OK" keeps the
// scales (the circuit is changed when one changed), "&Cancel" puts them back; "&Properties..." (its
// key the Properties command's) edits the current page's print look.
class CSchematicPreviewDlg : public CDialog2 {
    Q_OBJECT
public:
    CSchematicPreviewDlg(CCTDoc& document, int section, int page, const std::string& pdfPath, QWidget* parent);
    ~CSchematicPreviewDlg() override;

    CCTDoc& Document() const { return document_; }
    QListWidget& PageList() const { return *pageList_; }
    QRadioButton& AutoButton() const { return *auto_; }
    QRadioButton& UserButton() const { return *user_; }
    QLineEdit& ScaleEdit() const { return *scaleEdit_; }
    QLabel& AutoPercent() const { return *autoPercent_; }
    QLabel& SheetText() const { return *sheetText_; }
    QCheckBox& ShareScale() const { return *share_; }
    QCheckBox& BlackAndWhite() const { return *blackAndWhite_; }
    QCheckBox& GrayScale() const { return *grayScale_; }
    QCheckBox& IgnoreDisabled() const { return *ignoreDisabled_; }
    QPushButton& PropertiesButton() const { return *properties_; }
    CSheetPreview& Preview() const { return *preview_; }
    QPushButton& NextSheet() const { return *nextSheet_; }
    QPushButton& PriorSheet() const { return *priorSheet_; }
    QPushButton& PrintButton() const { return *print_; }

    // The current page (an index of the list) and sheet (from 0).
    int CurrentItem() const { return current_; }
    int CurrentSheet() const { return sheet_; }
    int SheetCount() const { return sheetCount_; }
    // The sheet the preview shows of a drawing page, laid out for the printer.
    CSchematicSheet ShownSheet();
    // Whether the current page is a text or info page, and its print for the printer (the sheet
    // count follows it).
    bool ShowsTextPage();
    std::unique_ptr<CTextPrintPages> ShownText(QPrinter& printer);

    void SelectItem(int item);
    void StepSheet(int step);
    // Reads the edit: 0, or 15055 after "Scale Range Must be in the range of 1 to 600." (in User
    // mode, with report) when the value is outside 1 .. 600; the scale then stays.
    int ReadScale(bool report);
    void OnOK() override;
    void OnCancel() override;
    void OnPrint();
    void OnSetup();
    // "&Properties...": a text or info page's font and the print titles in the text print sheet
    // (OK gives the page the font, one undo step "Font Change"); a drawing page's circuit property
    // sheet. The preview shows the result.
    void OnProperties();

private:
    void FillPageList();
    void UpdateButtons();
    void EnableGrayScale();
    void LoadScaleControls();
    void UpdateSheetControls();
    CCirPage& CurrentPage();
    void ApplyScaleToAllPages(double scale);

    CCTDoc& document_;
    std::string pdfPath_;
    std::vector<CPrintedPage> items_;
    std::vector<std::string> savedScales_;   // each page's "PrinterScale" key as the dialog found it
    bool savedShare_ = false;
    bool setupChanged_ = false;
    int current_ = 0;
    int sheet_ = 0;
    int sheetCount_ = 1;
    bool loading_ = false;
    QListWidget* pageList_;
    QPushButton* nextPage_;
    QPushButton* priorPage_;
    QPushButton* nextSheet_;
    QPushButton* priorSheet_;
    QLabel* sheetText_;
    QPushButton* print_;
    QRadioButton* auto_;
    QRadioButton* user_;
    QLabel* autoPercent_;
    QLineEdit* scaleEdit_;
    QPushButton* apply_;
    QToolButton* up_;
    QToolButton* down_;
    QCheckBox* background_;
    QCheckBox* blackAndWhite_;
    QCheckBox* grayScale_;
    QCheckBox* share_;
    QCheckBox* ignoreDisabled_;
    QPushButton* properties_;
    CSheetPreview* preview_;
};

// The preview area: the paper at the printer's proportions, its printable area dotted, and the
// dialog's current sheet painted into it as the printer prints it.
class CSheetPreview : public QWidget {
    Q_OBJECT
public:
    explicit CSheetPreview(CSchematicPreviewDlg& dialog, QWidget* parent);
    // The paper and its printable area in the widget.
    QRect PaperRect() const;
    QRect PrintableRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSchematicPreviewDlg& dialog_;
};
