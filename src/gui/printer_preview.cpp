/*
 * Lets the user choose, place and print the panes of an analysis window together with the drawing
 * pages of its circuit. BuildPrintLayout merges the marks stored in the documents into the layout
 * state held by the frame; the list, the check boxes and the mouse in the sheet picture then edit
 * that one state, and StorePrintLayout writes it back. CLayoutPrintPages::DrawSheet paints both
 * the picture and the printed pages, so that the two agree. The dialog must build the layout
 * before it fills its controls, and it stores the result on Close and after a successful print.
 */
#include "gui/printer_preview.h"

#include "app/printer_settings.h"
#include "circuit/circuit_doc.h"
#include "circuit/schematic_print.h"
#include "gui/analysis_view.h"
#include "gui/plot_splitter.h"
#include "gui/print_title_block.h"
#include "gui/schematic_print.h"
#include "plots/g2d_doc.h"
#include "plots/pane_pages.h"
#include "support/doc_change.h"

#include <QFileInfo>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

namespace printer_preview {

constexpr int kPrinterPreviewTemplate = 12514;
constexpr int kHandleReach = 4;   // pixels from a handle that grab it

// The eight handles of a rectangle (corners and edge midpoints) and the edges each grabs.
struct CHandle {
    QPoint at;
    int edges;
};
// Corners come combined from two edge flags, which GrabAt returns as they are. The rectangle's
// last pixels serve as right and bottom edges, so the handles lie on the window itself.
std::vector<CHandle> Handles(const QRect& r)
{
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    return {{r.topLeft(), kGrabLeft | kGrabTop},
            {QPoint(cx, r.top()), kGrabTop},
            {r.topRight(), kGrabRight | kGrabTop},
            {QPoint(r.right(), cy), kGrabRight},
            {r.bottomRight(), kGrabRight | kGrabBottom},
            {QPoint(cx, r.bottom()), kGrabBottom},
            {r.bottomLeft(), kGrabLeft | kGrabBottom},
            {QPoint(r.left(), cy), kGrabLeft}};
}

// A printer with the remembered settings, for the page's geometry.
std::unique_ptr<QPrinter> GeometryPrinter()
{
    // PDF output yields the page's geometry without asking a real printer for it. A fresh printer
    // is made at each call, so a change in Print Setup shows at the next repaint.
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    ApplyPrinterSettings(*printer);
    return printer;
}

} // namespace printer_preview

using namespace printer_preview;

// Finds the live view behind a layout item, or null for a drawing page or a pane that is no longer
// there. Without a splitter the frame's single view answers to a negative pane number, the -1 that
// BuildPrintLayout gives it, so an item left over from a split window finds nothing.
CG2DView* LayoutItemView(CG2DFrame& frame, const CPrintLayoutItem& item)
{
    if (frame.Ended() || item.IsPage())
        return nullptr;
    if (CPlotSplitter* splitter = frame.Splitter())
        return splitter->PaneView(item.pane);
    return item.pane < 0 ? &frame.View() : nullptr;
}

// Gives the circuit whose drawing pages join the layout. Other kinds of circuit document have no
// such pages here and count as none.
CCTDoc* LayoutCircuit(CG2DFrame& frame)
{
    if (frame.Ended())
        return nullptr;
    CCTDoc* circuit = frame.View().Document().circuitDocument;
    return circuit && circuit->documentKind == kDocSchematic ? circuit : nullptr;
}

namespace printer_preview {

// The plot page a pane shows, which keeps its place in the layout; null when it has none.
CPlotPage* PanePlotPage(CG2DFrame& frame, const CPrintLayoutItem& item)
{
    CG2DView* view = LayoutItemView(frame, item);
    if (!view)
        return nullptr;
    std::vector<CPlotPage>& pages = view->Document().plotPages;
    const int page = view->Page();
    return page >= 0 && page < static_cast<int>(pages.size()) ? &pages[static_cast<size_t>(page)] : nullptr;
}

// Together with MarkOfItem this converts between a layout item and the mark a document stores. The
// initialisers go by position, so the order on, left, top, right, bottom has to match on both
// sides.
CPrintLayoutItem ItemOfMark(CPrintLayoutItem item, const CPrintPreviewMark& mark)
{
    item.selected = mark.on;
    item.placement = {mark.left, mark.top, mark.right, mark.bottom};
    return item;
}

CPrintPreviewMark MarkOfItem(const CPrintLayoutItem& item)
{
    return {item.selected, item.placement.left, item.placement.top, item.placement.right, item.placement.bottom};
}

} // namespace printer_preview

// Collects the windows that exist now, each with the choice and place its document remembers, and
// hands them to the layout. It can run again on a layout in use: the order of the items and the
// frame's options then stay.
void BuildPrintLayout(CG2DFrame& frame)
{
    if (frame.Ended())
        return;
    CPrintLayoutState& layout = frame.PrintLayout();
    const CG2DDoc& analysis = frame.View().Document();
    // The options are read from the analysis just while the layout is still empty; later the
    // frame's own state is the newer one.
    if (layout.items.empty()) {
        layout.autoTile = analysis.printAutoTile;
        layout.blackBorder = analysis.printBlackBorder;
        layout.individualPages = analysis.printIndividualPages;
    }
    std::vector<CPrintLayoutItem> windows;
    const auto addPane = [&](int pane) {
        CPrintLayoutItem item;
        item.pane = pane;
        const CPlotPage* page = PanePlotPage(frame, item);
        // A pane without a plot page has no stored mark and starts from the item's defaults.
        windows.push_back(page ? ItemOfMark(item, page->printPreview) : item);
    };
    if (CPlotSplitter* splitter = frame.Splitter()) {
        // Slots without a view are passed over, and the item keeps the slot number itself, so pane
        // numbers may have holes.
        for (int pane = 0; pane < kPaneSlots; ++pane)
            if (splitter->PaneView(pane))
                addPane(pane);
    } else {
        addPane(-1);
    }
    if (CCTDoc* circuit = LayoutCircuit(frame))
        for (const CPrintedPage& printed : PagesToPrint(circuit->circuit, -1, -1)) {
            // A placeholder section offers nothing to print in the layout.
            if (circuit->circuit.GetSection(printed.section)->Type() == kSectionPlaceholder)
                continue;
            CPrintLayoutItem item;
            item.section = printed.section;
            item.page = printed.page;
            const CCirPage& page = *circuit->circuit.GetSection(printed.section)->Page(printed.page);
            // The mark is looked up by the kind of analysis, so the same drawing page can have one
            // place in one kind of analysis and another in the next.
            windows.push_back(ItemOfMark(item, PagePrintPreview(page, analysis.analysisKind)));
        }
    // A drawing page's choice and place are its own (they moved with it when pages before it went);
    // the layout keeps only the order of the items.
    for (CPrintLayoutItem& item : layout.items)
        if (item.IsPage())
            for (const CPrintLayoutItem& window : windows)
                if (window.SameWindow(item)) {
                    item.selected = window.selected;
                    item.placement = window.placement;
                }
    // Build gets the full list of present windows and its answer decides whether the layout has to
    // be tiled afresh.
    if (layout.Build(windows))
        layout.Tile();
}

// Writes the options to the analysis and each item's mark to the plot page or drawing page it
// shows. Items whose window has gone are skipped without an error.
void StorePrintLayout(CG2DFrame& frame)
{
    if (frame.Ended())
        return;
    const CPrintLayoutState& layout = frame.PrintLayout();
    CG2DDoc& analysis = frame.View().Document();
    analysis.printAutoTile = layout.autoTile;
    analysis.printBlackBorder = layout.blackBorder;
    analysis.printIndividualPages = layout.individualPages;
    CCTDoc* circuit = LayoutCircuit(frame);
    bool pagesChanged = false;
    for (const CPrintLayoutItem& item : layout.items) {
        if (!item.IsPage()) {
            if (CPlotPage* page = PanePlotPage(frame, item))
                page->printPreview = MarkOfItem(item);
            continue;
        }
        if (!circuit)
            continue;
        // Section and page are looked up afresh, since the layout may still name a page that was
        // deleted after it was built.
        CCirSection* section = circuit->circuit.GetSection(item.section);
        CCirPage* page = section ? section->Page(item.page) : nullptr;
        if (!page)
            continue;
        const CPrintPreviewMark mark = MarkOfItem(item);
        // An unchanged mark is left alone, so that merely opening and closing the preview does not
        // mark the circuit as changed.
        if (PagePrintPreview(*page, analysis.analysisKind) == mark)
            continue;
        SetPagePrintPreview(*page, analysis.analysisKind, mark);
        pagesChanged = true;
    }
    // One notice is sent after the loop, however many pages changed. The circuit cannot be null
    // here, because the flag is set only past the check for it.
    if (pagesChanged) {
        circuit->MarkChanged();
        circuit->Notify(CDocChange::Run(CDocChangeKind::kSettings));
    }
}

// ---- the pages ----

CLayoutPrintPages::CLayoutPrintPages(CG2DFrame& frame) : frame_(frame) {}

QString CLayoutPrintPages::Title() const
{
    return frame_.windowTitle().isEmpty() ? QStringLiteral("Analysis") : frame_.windowTitle();
}

// Tiling comes before the pages are painted, so that a print uses the same places as the picture.
// With three windows selected the answer is 3 for Individual Pages and 1 otherwise; with none
// selected it is 0.
int CLayoutPrintPages::PageCount(const QPrinter&)
{
    const CPrintLayoutState& layout = frame_.PrintLayout();
    if (layout.autoTile && !layout.individualPages)
        frame_.PrintLayout().Tile();
    return layout.individualPages ? layout.SelectedCount() : (layout.SelectedCount() > 0 ? 1 : 0);
}

// Turns a placement's fractions into pixels of the sheet. On a sheet 800 wide starting at 0, a
// window from 0 to 0.5 covers pixels 0 to 399 and, less the one-pixel inset, 1 to 398; its
// neighbour from 0.5 to 1 covers 401 to 798. Both ends round the same way, so neighbours neither
// overlap nor drift apart.
QRect CLayoutPrintPages::ItemRect(const CPrintLayoutItem& item, const QRect& sheet) const
{
    const CLayoutPlacement place = frame_.PrintLayout().individualPages ? kWholeSheet : item.placement;
    const auto x = [&](double f) { return sheet.left() + static_cast<int>(std::lround(f * sheet.width())); };
    const auto y = [&](double f) { return sheet.top() + static_cast<int>(std::lround(f * sheet.height())); };
    return QRect(QPoint(x(place.left), y(place.top)), QPoint(x(place.right) - 1, y(place.bottom) - 1)).adjusted(1, 1, -1, -1);
}

// Paints the selected windows into sheet, in the order of the list, so that a later one covers an
// earlier one where they overlap. pageSize is the size of the real page in printer pixels, which
// may differ from the sheet's when the picture is drawn.
void CLayoutPrintPages::DrawSheet(QPainter& painter, const QRect& sheet, QSize pageSize, int page) const
{
    const CPrintLayoutState& layout = frame_.PrintLayout();
    int selected = -1;
    for (const CPrintLayoutItem& item : layout.items) {
        if (!item.selected)
            continue;
        // The number counts selected items, whether or not they can still be drawn. A window that
        // has gone thus leaves its page blank instead of moving the ones after it.
        ++selected;
        if (layout.individualPages && selected != page)
            continue;
        CG2DView* view = LayoutItemView(frame_, item);
        CCTDoc* circuit = item.IsPage() ? LayoutCircuit(frame_) : nullptr;
        const CCirSection* section = circuit ? circuit->circuit.GetSection(item.section) : nullptr;
        // From here on page tells whether the drawing page exists and hides the page number of the
        // parameter, which has been used up above.
        const bool page = section && section->Page(item.page);
        const QRect rect = ItemRect(item, sheet);
        if ((!view && !page) || rect.width() < 2 || rect.height() < 2)
            continue;
        // The window is drawn at its size on the printed page, then scaled to the rectangle.
        const CLayoutPlacement place = layout.individualPages ? kWholeSheet : item.placement;
        // A window taking half the width of an 800 pixel page is laid out 400 wide; if its
        // rectangle in the picture is 200 wide, it is scaled by 0.5. Text and line sizes therefore
        // keep their proportion to the page. The minimum of 2 keeps the divisors below above zero.
        const QSize printed(std::max(2, static_cast<int>((place.right - place.left) * pageSize.width())),
                            std::max(2, static_cast<int>((place.bottom - place.top) * pageSize.height())));
        painter.save();
        // The clip is set before the painter moves, as rect is given in the sheet's coordinates.
        painter.setClipRect(rect);
        painter.translate(rect.topLeft());
        if (view) {
            painter.scale(static_cast<double>(rect.width()) / printed.width(), static_cast<double>(rect.height()) / printed.height());
            view->PaintWith(painter, printed, PrinterSettings().grayScale, PrinterSettings().blackAndWhite, true);
        } else {
            // A drawing page maps its sheet onto the rectangle itself, as the schematic's preview
            // does: on white paper, which "Print Background" fills with the page's background.
            painter.fillRect(QRect(QPoint(0, 0), rect.size()), Qt::white);
            PaintSchematicTile(painter, *circuit, item.section, item.page, rect.size());
        }
        painter.restore();
        if (layout.blackBorder) {
            painter.save();
            painter.setPen(QPen(Qt::black, 0));
            painter.setBrush(Qt::NoBrush);
            // drawn after the restore, the border is neither clipped nor scaled. Its right and
            // bottom lines fall on the pixel that ItemRect's inset left free.
            painter.drawRect(rect);
            painter.restore();
        }
    }
}

// Unlike LayoutCircuit this takes a circuit document of whatever kind, since the title block needs
// only its file and dates.
const CCTDoc* CLayoutPrintPages::TitleDocument() const
{
    return frame_.View().Document().circuitDocument;
}

void CLayoutPrintPages::PaintPage(QPainter& painter, const QRect& area, int page)
{
    // The sheet and the page are the same size here, so the windows are painted at nearly their
    // own scale.
    DrawSheet(painter, area, area.size(), page);
}

// ---- the sheet picture ----

CLayoutSheet::CLayoutSheet(CLayoutPrintPages& pages, CPrintLayoutState& layout, QWidget* parent)
    : QWidget(parent), pages_(pages), layout_(layout)
{
    setObjectName("sheet");
    setMinimumSize(300, 220);
    // Tracking delivers moves without a pressed button, which the size cursors over the handles
    // depend on.
    setMouseTracking(true);
}

// The page in printer pixels less the title block's band: the size the windows are laid out for
// before they are shrunk into the picture.
QSize CLayoutSheet::PageSize() const
{
    return PrintContentArea(*GeometryPrinter()).size();
}

CPrinterTitleLayout CLayoutSheet::TitleLayout() const
{
    const std::unique_ptr<QPrinter> printer = GeometryPrinter();
    const QRect page(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    return CPrinterTitleLayout(PrinterSettings().titleBlock, page, printer->resolution());
}

// Maps the part of the page left by the title block into the picture. With a page of 800 by 1000
// at 96 dots per inch, the built-in block at the bottom leaves 866 rows; in a printable area of
// 400 by 500 the sheet is then 433 high. Painting, hit tests and drags all take this rectangle, so
// that they agree on where a window lies.
QRect CLayoutSheet::SheetArea() const
{
    const CPrinterTitleLayout title = TitleLayout();
    const QRect area = PrintableArea();
    // Content and block together span the printable page again; with no block shown its empty
    // rectangle adds nothing.
    const QRect page = title.ContentArea().united(title.BlockRect());
    const double sx = static_cast<double>(area.width()) / std::max(1, page.width());
    const double sy = static_cast<double>(area.height()) / std::max(1, page.height());
    const QRect content = title.ContentArea();
    return QRectF(area.left() + content.left() * sx, area.top() + content.top() * sy, content.width() * sx,
                  content.height() * sy)
        .toRect();
}

QRect CLayoutSheet::PrintableArea() const
{
    // The page at its proportions, as large as the picture allows, centred; the printable area
    // is the page less its margins, scaled alike.
    const std::unique_ptr<QPrinter> printer = GeometryPrinter();
    const QRect full = printer->pageLayout().fullRectPixels(printer->resolution());
    const QRect paint = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect client = rect().adjusted(1, 1, -1, -1);
    // The smaller factor makes the whole page fit: a page of 800 by 1000 in a client area of 600
    // by 500 is scaled by 0.5 to 400 by 500 and stands 100 pixels from the left.
    const double scale = std::min(static_cast<double>(client.width()) / full.width(),
                                  static_cast<double>(client.height()) / full.height());
    const QPointF origin(client.left() + (client.width() - full.width() * scale) / 2,
                         client.top() + (client.height() - full.height() * scale) / 2);
    return QRectF(origin + QPointF(paint.left() * scale, paint.top() * scale), QSizeF(paint.width() * scale, paint.height() * scale))
        .toRect();
}

void CLayoutSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect area = PrintableArea();
    // The paper is white whatever the desktop's colours.
    painter.fillRect(area.adjusted(-2, -2, 2, 2), Qt::white);
    painter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
    painter.drawRect(area);
    // Auto Tile takes effect here, so a change of selection or options needs just an update() to
    // place the windows anew.
    if (layout_.autoTile && !layout_.individualPages)
        layout_.Tile();
    const QRect sheet = SheetArea();
    // Page 0 means the whole sheet, or with Individual Pages the first selected window.
    pages_.DrawSheet(painter, sheet, PageSize(), 0);
    // The printer title block as the first printed page carries it.
    const CPrinterTitleLayout title = TitleLayout();
    if (title.Shown()) {
        const QRect page = title.ContentArea().united(title.BlockRect());
        painter.save();
        // The title layout is in printer pixels from (0, 0), so the painter is moved and scaled
        // onto the printable area for it, and restored before the handles are drawn in widget
        // pixels.
        painter.translate(area.topLeft());
        painter.scale(static_cast<double>(area.width()) / std::max(1, page.width()),
                      static_cast<double>(area.height()) / std::max(1, page.height()));
        title.Paint(painter, pages_.TitleDocument(), CTitlePage{pages_.Title().toStdString(), 0, 1});
        painter.restore();
    }
    // Frames and handles appear under the same condition that GrabAt tests, so what is shown can
    // be grabbed.
    if (!Placing())
        return;
    painter.setPen(QPen(palette().highlight().color(), 0));
    for (const CPrintLayoutItem& item : layout_.items) {
        if (!item.selected)
            continue;
        const QRect r = pages_.ItemRect(item, sheet);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        painter.setBrush(palette().highlight());
        for (const CHandle& handle : Handles(r))
            painter.drawRect(QRect(handle.at - QPoint(2, 2), QSize(5, 5)));
    }
}

// Returns the edge flags of the handle at a point, 0 inside a window and -1 where there is
// nothing; *item receives the window's index or -1. All handles are tried before the insides,
// because a handle reaches 4 pixels out of its window and may lie over another one.
int CLayoutSheet::GrabAt(QPoint at, int* item) const
{
    *item = -1;
    if (!Placing())
        return -1;
    const QRect area = SheetArea();
    for (size_t i = 0; i < layout_.items.size(); ++i) {
        if (!layout_.items[i].selected)
            continue;
        for (const CHandle& handle : Handles(pages_.ItemRect(layout_.items[i], area)))
            if (std::abs(handle.at.x() - at.x()) <= kHandleReach && std::abs(handle.at.y() - at.y()) <= kHandleReach) {
                *item = static_cast<int>(i);
                return handle.edges;
            }
    }
    // The loop runs on to the last match, which is the window painted on top.
    for (size_t i = 0; i < layout_.items.size(); ++i)
        if (layout_.items[i].selected && pages_.ItemRect(layout_.items[i], area).contains(at))
            *item = static_cast<int>(i);
    return *item < 0 ? -1 : 0;
}

void CLayoutSheet::mousePressEvent(QMouseEvent* event)
{
    dragged_ = -1;
    edges_ = 0;
    const int edges = GrabAt(event->position().toPoint(), &dragged_);
    if (dragged_ < 0)
        return;
    edges_ = std::max(edges, 0);
    // A right click brings the window to the front. That changes the indexes in the list, so the
    // drag is dropped at once, and the signal makes the dialog rebuild its rows to match.
    if (event->button() == Qt::RightButton) {
        layout_.BringToFront(static_cast<size_t>(dragged_));
        dragged_ = -1;
        edges_ = 0;
        Q_EMIT OrderChanged();
        update();
        return;
    }
    last_ = event->position();
}

// Without a drag this just sets the cursor; with one it changes the grabbed window's placement in
// the layout directly and repaints.
void CLayoutSheet::mouseMoveEvent(QMouseEvent* event)
{
    if (dragged_ < 0 || !(event->buttons() & Qt::LeftButton)) {
        // Before a press: the size cursors over the handles say which edges a press grabs.
        int item = -1;
        const int edges = GrabAt(event->position().toPoint(), &item);
        Qt::CursorShape shape = Qt::ArrowCursor;
        // Opposite corners share a diagonal cursor. Inside a window (0) and outside (-1) match
        // none of the cases and keep the arrow.
        if (edges == (kGrabLeft | kGrabTop) || edges == (kGrabRight | kGrabBottom))
            shape = Qt::SizeFDiagCursor;
        else if (edges == (kGrabRight | kGrabTop) || edges == (kGrabLeft | kGrabBottom))
            shape = Qt::SizeBDiagCursor;
        else if (edges == kGrabLeft || edges == kGrabRight)
            shape = Qt::SizeHorCursor;
        else if (edges == kGrabTop || edges == kGrabBottom)
            shape = Qt::SizeVerCursor;
        setCursor(shape);
        return;
    }
    const QRectF area = SheetArea();
    CLayoutPlacement& place = layout_.items[static_cast<size_t>(dragged_)].placement;
    const QPointF at = event->position();
    // An edge goes to the pointer's position as a fraction of the sheet, whereas a whole window
    // moves by the step since the last event: 40 pixels on a sheet 800 wide are 0.05. That is why
    // last_ has to advance with each move.
    if (edges_)
        place = DragLayoutEdges(place, edges_, (at.x() - area.left()) / area.width(), (at.y() - area.top()) / area.height());
    else
        place = MoveLayoutItem(place, (at.x() - last_.x()) / area.width(), (at.y() - last_.y()) / area.height());
    last_ = at;
    update();
}

void CLayoutSheet::mouseReleaseEvent(QMouseEvent*)
{
    dragged_ = -1;
    update();
}

// ---- the dialog ----

CPrinterPreviewDlg::CPrinterPreviewDlg(CG2DFrame& frame, const std::string& pdfPath, QWidget* parent)
    : CDialog2(kPrinterPreviewTemplate, nullptr, parent), frame_(frame), pdfPath_(pdfPath), pages_(frame)
{
    setWindowTitle("Printer Preview");
    setObjectName("printerPreview");
    setSizeGripEnabled(true);
    BuildPrintLayout(frame_);
    // The copy is taken after the merge with the documents, so that Cancel returns to the layout
    // as the dialog showed it first.
    saved_ = Layout();
    list_ = new QListWidget(this);
    list_->setObjectName("windowList");
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    sheet_ = new CLayoutSheet(pages_, Layout(), this);
    autoTile_ = new QCheckBox("Auto Tile", this);
    blackBorder_ = new QCheckBox("Black Border", this);
    individualPages_ = new QCheckBox("Individual Pages", this);
    printBackground_ = new QCheckBox("Print Background", this);
    blackAndWhite_ = new QCheckBox("Black and White", this);
    grayScale_ = new QCheckBox("Gray Scale", this);
    auto* print = new QPushButton("&Print...", this);
    auto* setup = new QPushButton("&Setup...", this);
    tile_ = new QPushButton("&Tile", this);
    auto* all = new QPushButton("&All ", this);
    auto* close = new QPushButton("&Close", this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {print, setup, tile_, all, close}) {
        // Keeps the buttons from turning into the dialog's default button, which Enter would
        // press.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* options = new QVBoxLayout;
    for (QCheckBox* box : {autoTile_, blackBorder_, individualPages_, printBackground_, blackAndWhite_, grayScale_})
        options->addWidget(box);
    options->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(options);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sheet_, 1);
    resize(800, 700);

    // The boxes get their states before their signals are connected. Otherwise opening the dialog
    // would run the handlers, and a set Print Background would mark the circuit as changed.
    autoTile_->setChecked(Layout().autoTile);
    blackBorder_->setChecked(Layout().blackBorder);
    individualPages_->setChecked(Layout().individualPages);
    printBackground_->setChecked(PrinterSettings().printBackground != 0);
    blackAndWhite_->setChecked(PrinterSettings().blackAndWhite);
    grayScale_->setChecked(PrinterSettings().grayScale);
    FillList();
    // Called by hand, since nothing is connected yet: it enables or disables Auto Tile and Tile to
    // suit the options.
    OnOptions();
    QObject::connect(list_, &QListWidget::itemSelectionChanged, this, [this] { OnListSelection(); });
    QObject::connect(sheet_, &CLayoutSheet::OrderChanged, this, [this] { FillList(); });
    for (QCheckBox* box : {autoTile_, blackBorder_, individualPages_})
        QObject::connect(box, &QCheckBox::toggled, this, [this] { OnOptions(); });
    // The preference is the program's; the circuit is changed with it, as with Black Border.
    QObject::connect(printBackground_, &QCheckBox::toggled, this, [this](bool on) {
        PrinterSettings().printBackground = on ? 1 : 0;
        if (CCTDoc* circuit = LayoutCircuit(frame_))
            circuit->MarkChanged();
        sheet_->update();
    });
    // Checking one of the two colour choices clears the other.
    QObject::connect(blackAndWhite_, &QCheckBox::toggled, this, [this](bool on) {
        PrinterSettings().blackAndWhite = on;
        // Clearing the other box runs its handler with off, which stores that setting too and goes
        // no further. Both boxes may be off together.
        if (on)
            grayScale_->setChecked(false);
        sheet_->update();
    });
    QObject::connect(grayScale_, &QCheckBox::toggled, this, [this](bool on) {
        PrinterSettings().grayScale = on;
        if (on)
            blackAndWhite_->setChecked(false);
        sheet_->update();
    });
    QObject::connect(print, &QPushButton::clicked, this, [this] {
        if (PrintPages(pages_, pdfPath_, this, false)) {
            // What was printed stays with the documents.
            StorePrintLayout(frame_);
            // A later Cancel then goes back to the layout that was printed, in step with what the
            // documents now hold.
            saved_ = Layout();
        }
        sheet_->update();
    });
    QObject::connect(setup, &QPushButton::clicked, this, [this] {
        // The answer is not looked at, because the settings are remembered either way and the
        // paper may have changed.
        OnPrintSetup(this);
        sheet_->update();
    });
    QObject::connect(tile_, &QPushButton::clicked, this, [this] {
        Layout().Tile();
        sheet_->update();
    });
    QObject::connect(all, &QPushButton::clicked, this, [this] {
        // The items are changed first and the rows rebuilt from them, so the list and the layout
        // agree without the selection handler.
        for (CPrintLayoutItem& item : Layout().items)
            item.selected = true;
        FillList();
        sheet_->update();
    });
    QObject::connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
}

void CPrinterPreviewDlg::OnOK()
{
    StorePrintLayout(frame_);
    CDialog2::OnOK();
}

// Puts back the layout and leaves the documents as they are. The colour and background settings
// were written by their boxes at once and are not undone here.
void CPrinterPreviewDlg::OnCancel()
{
    Layout() = saved_;
    CDialog2::OnCancel();
}

CPrinterPreviewDlg::~CPrinterPreviewDlg() = default;

// This is the frame's own state and no copy: edits in the dialog act on it immediately, and just
// saved_ holds an earlier one.
CPrintLayoutState& CPrinterPreviewDlg::Layout() const
{
    return frame_.PrintLayout();
}

// Rebuilds the rows in the order of the layout's items. The row number serves as the item's index
// in OnListSelection, so the list has to be refilled whenever that order changes.
void CPrinterPreviewDlg::FillList()
{
    // Clearing and selecting rows can set off the selection signal; the flag stops OnListSelection
    // from writing a half-filled list back into the items.
    filling_ = true;
    list_->clear();
    const QString path = frame_.windowTitle();
    CCTDoc* circuit = LayoutCircuit(frame_);
    for (const CPrintLayoutItem& item : Layout().items) {
        QString name = path;
        if (item.IsPage() && circuit) {
            // The circuit's file name, the section (with more than one) and the page.
            const CCirSection* section = circuit->circuit.GetSection(item.section);
            name = QFileInfo(QString::fromStdString(circuit->path)).fileName() + ":";
            if (circuit->circuit.SectionCount() > 1 && section)
                name += QString::fromStdString(section->name);
            name += QString::fromUtf8(section ? section->GetPageName(item.page) : "");
        } else if (CPlotSplitter* splitter = frame_.Splitter(); splitter && item.pane >= 0) {
            // In a split window the current tab's text is added, as the panes would otherwise
            // share the window's title.
            if (QTabBar* tabs = splitter->PageTabs(item.pane); tabs && tabs->currentIndex() >= 0)
                name += ":" + tabs->tabText(tabs->currentIndex());
        }
        auto* row = new QListWidgetItem(name, list_);
        row->setSelected(item.selected);
    }
    filling_ = false;
}

void CPrinterPreviewDlg::OnListSelection()
{
    if (filling_)
        return;
    // Both counts bound the loop, so a list and a layout of different lengths cannot lead to an
    // index outside either.
    for (int row = 0; row < list_->count() && row < static_cast<int>(Layout().items.size()); ++row)
        Layout().items[static_cast<size_t>(row)].selected = list_->item(row)->isSelected();
    sheet_->update();
}

// Takes over all three boxes whichever was toggled, then enables the controls that still have an
// effect: Tile is of use only when the places are set by hand on a shared sheet.
void CPrinterPreviewDlg::OnOptions()
{
    Layout().autoTile = autoTile_->isChecked();
    Layout().blackBorder = blackBorder_->isChecked();
    Layout().individualPages = individualPages_->isChecked();
    // Individual Pages prints each at full size: nothing to tile.
    tile_->setEnabled(!Layout().individualPages && !Layout().autoTile);
    autoTile_->setEnabled(!Layout().individualPages);
    sheet_->update();
}
