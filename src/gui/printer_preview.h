// The print layout of an analysis: the panes of its window (one item for a window that is not
// split) and the drawing pages of its schematic circuit placed on one sheet, or each on a page of
// its own. File > Print prints the layout, and the Printer Preview dialog shows the sheet with the
// printable area, lists the windows and pages, tiles the chosen ones and lets the mouse move an
// item, drag its edges (the size cursors show where a press grabs them) or (right button) bring it
// to the front. What the layout chooses and where each item stands is kept with the documents (the
// analysis's plot pages and the circuit's drawing pages), so the circuit file keeps it.
#pragma once
#include "app/print_layout.h"
#include "gui/dialog_base.h"
#include "gui/print_job.h"
#include "gui/print_title_block.h"

#include <memory>
#include <string>

class CCTDoc;
class CG2DFrame;
class CG2DView;
class QCheckBox;
class QListWidget;
class QPushButton;

// The view an item shows; null when its pane has gone or the item is a schematic page.
CG2DView* LayoutItemView(CG2DFrame& frame, const CPrintLayoutItem& item);
// The schematic circuit the window's analysis runs on, whose drawing pages the layout offers; null
// for a SPICE text or once the analysis has ended.
CCTDoc* LayoutCircuit(CG2DFrame& frame);
// The window's layout built for its panes and the drawing pages of its circuit marked for printing:
// a new item takes what its document keeps (a first one chosen alone is tiled); an item whose pane
// or page has gone is dropped.
void BuildPrintLayout(CG2DFrame& frame);
// The layout kept with the documents: each item's choice and place in its plot page or drawing page
// (for the analysis's kind), the options in the analysis. A drawing page's change marks the
// circuit changed.
void StorePrintLayout(CG2DFrame& frame);

class CLayoutPrintPages : public CPrintPages {
public:
    explicit CLayoutPrintPages(CG2DFrame& frame);
    QString Title() const override;
    // One sheet; with Individual Pages one page per selected item.
    int PageCount(const QPrinter& printer) override;
    void PaintPage(QPainter& painter, const QRect& area, int page) override;
    // The circuit of the analysis.
    const CCTDoc* TitleDocument() const override;
    // Draws the selected items (only the page-th with Individual Pages) into sheet, which stands
    // for a printable area of pageSize printer pixels.
    void DrawSheet(QPainter& painter, const QRect& sheet, QSize pageSize, int page) const;
    // An item's rectangle on the sheet (the whole sheet with Individual Pages), less a pixel a side.
    QRect ItemRect(const CPrintLayoutItem& item, const QRect& sheet) const;

private:
    CG2DFrame& frame_;
};

class CLayoutSheet;

// "Printer Preview": the window list (each pane and each drawing page a row), the sheet,
// "&Print...", "&Setup...", "&Tile", "&All ", "&Close", and "Auto Tile", "Black Border",
// "Individual Pages", "Print Background", "Black and White", "Gray Scale".
class CPrinterPreviewDlg : public CDialog2 {
    Q_OBJECT
public:
    CPrinterPreviewDlg(CG2DFrame& frame, const std::string& pdfPath, QWidget* parent);
    ~CPrinterPreviewDlg() override;
    QListWidget& WindowList() const { return *list_; }
    CLayoutSheet& Sheet() const { return *sheet_; }
    QCheckBox& AutoTile() const { return *autoTile_; }
    QCheckBox& IndividualPages() const { return *individualPages_; }
    QCheckBox& BlackBorder() const { return *blackBorder_; }
    QCheckBox& PrintBackground() const { return *printBackground_; }
    QCheckBox& BlackAndWhite() const { return *blackAndWhite_; }
    QCheckBox& GrayScale() const { return *grayScale_; }
    QPushButton& TileButton() const { return *tile_; }
    CPrintLayoutState& Layout() const;
    // The list shows the items in their order, the selected ones selected.
    void FillList();
    // "&Close" keeps the layout with the documents; Cancel (Esc) puts back the layout the dialog
    // opened with (or the one last printed).
    void OnOK() override;
    void OnCancel() override;

private:
    void OnListSelection();
    void OnOptions();

    CG2DFrame& frame_;
    std::string pdfPath_;
    CLayoutPrintPages pages_;
    QListWidget* list_;
    CLayoutSheet* sheet_;
    QCheckBox* autoTile_;
    QCheckBox* blackBorder_;
    QCheckBox* individualPages_;
    QCheckBox* printBackground_;
    QCheckBox* blackAndWhite_;
    QCheckBox* grayScale_;
    QPushButton* tile_;
    bool filling_ = false;
    CPrintLayoutState saved_;   // what Cancel puts back
};

// The sheet picture: the page of the printer at its proportions with the printable area dotted,
// the items drawn in it; the mouse places them (not with Auto Tile or Individual Pages).
class CLayoutSheet : public QWidget {
    Q_OBJECT
public:
    CLayoutSheet(CLayoutPrintPages& pages, CPrintLayoutState& layout, QWidget* parent);
    // The printable area in the widget, and the size in printer pixels of the part of it the
    // windows take (the printable area less the printer title block's band).
    QRect PrintableArea() const;
    QSize PageSize() const;
    // The part of the printable area in the widget the windows take.
    QRect SheetArea() const;
    // The printer title block on the printer's page.
    CPrinterTitleLayout TitleLayout() const;
    bool Placing() const { return !layout_.autoTile && !layout_.individualPages; }
    // What a press of the left button at the point grabs: the edges of the handle it is near
    // (kGrabLeft ...), 0 to move the item under it; -1 for nothing. *item receives the item.
    int GrabAt(QPoint at, int* item) const;

Q_SIGNALS:
    // The items' order changed (an item came to the front).
    void OrderChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CLayoutPrintPages& pages_;
    CPrintLayoutState& layout_;
    int dragged_ = -1;   // the item under the mouse, or none
    int edges_ = 0;      // the grabbed edges; 0 moves the item
    QPointF last_;
};
