/*
 * Lays out circuit pages on printer sheets, paints them, and lets the user preview and adjust the
 * result before printing. A printer's geometry and a page's scale give a sheet size, the sheet
 * size gives a list of sheet origins, and each sheet is painted through a temporary CCirView by
 * PaintPrinted, so print, preview and tile share one drawing path. A scale is 100 divided by the
 * percentage, so 50 % is 2.0, and a negative scale means automatic. The page sources must be asked
 * for PageCount before PaintPage, because counting builds the sheet lists that painting indexes.
 * The preview dialog writes scales straight into the document and keeps the old ones for Cancel.
 */
#include "gui/schematic_print.h"

#include "app/circuit_pictures.h"
#include "app/printer_settings.h"
#include "app/startup_switches.h"
#include "circuit/circuit_doc.h"
#include "app/shortcut_table.h"
#include "gui/circuit_prop_sheet.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/frame_shortcuts.h"
#include "gui/page_geometry.h"
#include "gui/page_pictures.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/txt_edit_wnd.h"
#include "support/doc_change.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace schematic_print_window {

constexpr int kPreviewTemplate = 12540;
constexpr int kMsgScaleRange = 14091;
// Stands in when there is no primary screen or it reports no positive density, so the layout
// arithmetic still gets a positive screen density.
constexpr double kDefaultScreenDpi = 96;
// A dragged sheet edge shows the drawing at 600 % at most.
constexpr double kMinSheetDragScale = 100.0 / kMaxPrintPercent;

// The right and bottom edge of the page's drawing.
void PageBounds(const CCTDoc& document, int section, int page, int* right, int* bottom)
{
    CDocRect extent;
    // Sheets of a whole page are laid out from (0, 0), so only the right and bottom edges matter.
    // The callers raise no edge themselves: a drawing whose right edge lies at -5 is reported as 0
    // here.
    GetPageExtent(document.circuit, section, page, CTextMeasure(), &extent);
    *right = std::max(extent.right, 0);
    *bottom = std::max(extent.bottom, 0);
}

// Reads the logical density, which follows the desktop's text scaling, not the physical size of
// the monitor.
double ScreenDpi(bool across)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kDefaultScreenDpi;
    const double dpi = across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? dpi : kDefaultScreenDpi;
}

// A printer for the geometry of the preview: the installed one, else the PDF file, with the
// remembered settings.
std::unique_ptr<QPrinter> PreviewPrinter()
{
    // Each call builds a new printer, so a changed default printer or changed settings show up at
    // the next call. Callers that need the geometry repeatedly keep it, as PageSheetSize does.
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    const QPrinterInfo installed = QPrinterInfo::defaultPrinter();
    if (installed.isNull())
        printer->setOutputFormat(QPrinter::PdfFormat);
    else
        printer->setPrinterName(installed.printerName());
    // Applied after the output is chosen, so that the remembered settings land on the printer or
    // PDF output that is really used.
    ApplyPrinterSettings(*printer);
    return printer;
}

// The drawing page a window's current tab shows; the first drawing page when it shows a text page.
CPrintedPage ShownPage(CCirFrame& frame)
{
    if (auto* view = qobject_cast<CCirView*>(frame.Pages().currentWidget()))
        return {view->Section(), view->PageIndex()};
    // The current tab is no drawing view, so the sections are searched in order and the first one
    // with a schematic page wins. A circuit without such a page yields {0, 0}, which the preview
    // dialog checks before it uses it.
    const CCircuit& circuit = frame.CircuitDocument().circuit;
    for (int s = 0; s < circuit.SectionCount(); ++s)
        if (const int page = circuit.FindSchematicPage(s); page >= 0)
            return {s, page};
    return {0, 0};
}

} // namespace schematic_print_window

using namespace schematic_print_window;

// The section and page must exist, since both are dereferenced unchecked. Only face, size and
// style come from the page's font; the remaining text settings stay as TextPageSettings supplies
// them. The result has no page count yet: its PageCount must run against a printer first.
std::unique_ptr<CTextPrintPages> TextPagePrint(CCTDoc& document, int section, int page)
{
    TextPageSettings colours;
    const CCirPage& entry = *document.circuit.GetSection(section)->Page(page);
    // The page's own font (Print Preview > Properties gives it one), else the text window's.
    const FontSpec own = CircuitTextPageFont(entry, TextSettingsFontSpec(colours));
    colours.face = GetFaceName(own.faceIndex);
    colours.size = own.height;
    colours.style = own.styleBits;
    const QFont font = TextSettingsFont(colours);
    const QString title = document.path.empty() ? QStringLiteral("Circuit")
                                                : QFileInfo(QString::fromStdString(document.path)).fileName();
    return std::make_unique<CTextPrintPages>(title, entry.Text(), font, &document, colours);
}

// Collects what the scale arithmetic needs: the printable area in printer dots, without the
// margins, and the densities of printer and screen. A width of 4800 dots at 600 dpi is 8 inches,
// which is 768 dots on a 96 dpi screen.
CPrintGeometry PrinterGeometryOf(const QPrinter& printer)
{
    CPrintGeometry geometry;
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    geometry.horzRes = area.width();
    geometry.vertRes = area.height();
    geometry.printerDpiX = geometry.printerDpiY = printer.resolution();
    geometry.screenDpiX = ScreenDpi(true);
    geometry.screenDpiY = ScreenDpi(false);
    return geometry;
}

// Passing -1 for both section and page lays out the pages that PagesToPrint picks for the whole
// circuit; any other value counts as naming a page. The sheets come out page by page, in the order
// of that list. The document is changed for a moment during the call but is left as it was.
std::vector<CSchematicSheet> LayoutSchematicSheets(CCTDoc& document, int section, int page,
                                                   const CPrintGeometry& geometry)
{
    std::vector<CSchematicSheet> sheets;
    const bool named = section != -1 || page != -1;
    const bool shared = PrintScaleShared(document);
    const CPageBounds bounds = [&document](int s, int p, int* right, int* bottom) {
        PageBounds(document, s, p, right, bottom);
    };
    for (const CPrintedPage& printed : PagesToPrint(document.circuit, section, page)) {
        CCirPage& entry = *document.circuit.GetSection(printed.section)->Page(printed.page);
        // A page named prints on one sheet; its own scale comes back afterwards.
        const std::vector<CKeptKey> saved = entry.keptKeys;
        // The scale lives among the page's kept keys, so it is overridden in the document itself
        // for the calculation below. That is why the whole key list was copied first.
        if (named)
            SetPagePrintScale(entry, kAutoPrintScale);
        // Must run while the override is in place, because the scale is looked up in the document.
        // The bounds callback lets the calculation ask for the extent of other pages as well,
        // which a shared scale may need.
        const double scale = SchematicPrintScale(document.circuit, shared, printed.section, printed.page,
                                                 geometry, bounds);
        // Puts back the complete key list, so neither the value nor the position of the scale key
        // changes. Nothing between the copy and this line may return early, or the page would keep
        // the automatic scale.
        entry.keptKeys = saved;
        const CSheetSize size = PrintSheetSize(geometry, scale);
        int right = 0, bottom = 0;
        PageBounds(document, printed.section, printed.page, &right, &bottom);
        const std::vector<CSheetOrigin> origins = PrintSheetOrigins(0, 0, right, bottom, size);
        // Sheets are numbered from 1 within their own page, and each one carries the page's total.
        // A page that needs three sheets gives 1 of 3, 2 of 3 and 3 of 3, and the next page starts
        // at 1 again.
        for (size_t i = 0; i < origins.size(); ++i)
            sheets.push_back({printed.section, printed.page, origins[i], size, static_cast<int>(i) + 1,
                              static_cast<int>(origins.size())});
    }
    return sheets;
}

// Paints one sheet from the painter's (0, 0) over an area of the given size. The view is a
// temporary one that lives only for this call, so windows showing the same page keep their own
// options and paint state.
void PaintSchematicSheet(QPainter& painter, CCTDoc& document, const CSchematicSheet& sheet, QSize area)
{
    CCirView view(document, sheet.section, sheet.page);
    // The title blocks and borders number the printed sheets.
    view.Options().sheetWidth = sheet.size.width;
    view.Options().sheetHeight = sheet.size.height;
    // A negative stored scale means Auto, where the whole page goes on one sheet.
    view.Options().oneSheet = PagePrintScale(*document.circuit.GetSection(sheet.section)->Page(sheet.page)) < 0;
    view.PaintState().leaveOutDisabled = PrinterSettings().ignoreDisabledItems;
    view.PaintPrinted(painter, area, sheet.size.width, sheet.size.height, QPoint(sheet.origin.x, sheet.origin.y),
                      PrinterSettings().grayScale, PrinterSettings().blackAndWhite);
    view.Detach();
}

// Paints a whole page into a small picture without asking a printer for its geometry: the sheet is
// made just large enough for the drawing, in the shape of the tile.
void PaintSchematicTile(QPainter& painter, CCTDoc& document, int section, int page, QSize area)
{
    // An empty area would give a zero height and spoil the division for the proportions below.
    if (area.isEmpty())
        return;
    int right = 0, bottom = 0;
    PageBounds(document, section, page, &right, &bottom);
    // The sheet covers the drawing from (0, 0) and has the tile's proportions.
    const double across = right + 1.0;
    // The bounds are coordinates of the last row and column, so one is added to get a size.
    const double down = bottom + 1.0;
    const double aspect = static_cast<double>(area.width()) / area.height();
    // The width must hold the drawing across and also be wide enough that the matching height
    // holds it down. For a 200 x 100 tile the aspect is 2: a drawing 100 wide and 200 high needs
    // max(100, 400) = 400, and the height becomes 200. Rounding up keeps the last column and row
    // on the sheet.
    const int width = static_cast<int>(std::ceil(std::max(across, down * aspect)));
    const int height = std::max(1, static_cast<int>(std::ceil(width / aspect)));
    CCirView view(document, section, page);
    view.Options().sheetWidth = width;
    view.Options().sheetHeight = height;
    view.Options().oneSheet = true;
    view.PaintState().leaveOutDisabled = PrinterSettings().ignoreDisabledItems;
    view.PaintPrinted(painter, area, width, height, QPoint(0, 0), PrinterSettings().grayScale,
                      PrinterSettings().blackAndWhite);
    view.Detach();
}

// Maps a sheet of sheetWidth by sheetHeight document units, starting at origin, onto area pixels
// and draws the page there. Printing, the preview and the tiles all come through here, so a change
// shows in all of them. Sizes that are empty or not positive draw nothing, which also keeps the
// divisions below away from zero.
void CCirView::PaintPrinted(QPainter& painter, QSize area, int sheetWidth, int sheetHeight, QPoint origin, bool grey,
                            bool blackAndWhite)
{
    if (!document_ || area.isEmpty() || sheetWidth <= 0 || sheetHeight <= 0)
        return;
    CDrawContext dc(&painter);
    // A printed sheet, or its picture in a preview: the paper stays white unless "Print
    // Background" asks for the page's background colour.
    dc.preview = true;
    const uint32_t background = PageColorsOf(*document_->circuit.GetSection(section_)->Page(page_)).background;
    // Set before anything is drawn, since the background fill below already maps its colour
    // through this context.
    if (grey || blackAndWhite)
        dc.SetDrawFlags(grey, blackAndWhite, false, background);
    // Fills the whole area, including the strip that stays beside the sheet when the proportions
    // of the two differ.
    if (UseColor(dc))
        dc.FillRect(QRect(QPoint(0, 0), area), dc.MapColor(background, false));
    CCirPaintContext ctx;
    ctx.Init(&dc, &document_->circuit, section_, page_);
    ctx.document = document_;
    ctx.paneRect = QRect(QPoint(0, 0), area);
    ctx.clipRect = ctx.paneRect;
    // There is no window behind this context; the mapping comes from the explicit extents set
    // below and not from a scroll position or zoom.
    ctx.hasView = false;
    // The mapping of the sheet onto the printable area: the direction that needs the smaller
    // magnification decides, so that the whole sheet fits.
    ctx.explicitExtents = true;
    // For a sheet of 800 x 600 on an area of 400 x 200 the ratios are 600 / 200 = 3 and 800 / 400
    // = 2. The height decides, the scale is 3, and the sheet takes about 267 of the 400 pixels
    // across. The casts keep the comparison from being done on truncated integers.
    if (static_cast<double>(sheetHeight) / area.height() > static_cast<double>(sheetWidth) / area.width()) {
        ctx.windowExtent = sheetHeight;
        ctx.viewportExtent = area.height();
    } else {
        ctx.windowExtent = sheetWidth;
        ctx.viewportExtent = area.width();
    }
    ctx.scale = static_cast<double>(ctx.windowExtent) / ctx.viewportExtent;
    // Moves the sheet's corner to the top left of the area. This is the only thing that differs
    // between the sheets of one page at the same scale.
    ctx.originX = origin.x();
    ctx.originY = origin.y();
    // Gives picture files a folder to be looked up in. A document that has no path yet has no such
    // folder, and the field keeps its initial value.
    if (!document_->path.empty())
        ctx.pictureFolder = QFileInfo(QString::fromStdString(document_->path)).absolutePath();
    // The printing look: every item as unselected, no box.
    state_.SetPaintFlags(7);
    circuit_paint(ctx, state_, options_);
    // Runs after the circuit is drawn, so the values lie on top of it, and only if the context has
    // found its page.
    if (ctx.page)
        DrawShownValues(ctx, *document_, PageColorsOf(*ctx.page));
    // Sets a fixed value and does not bring back whatever flags were set before the call.
    state_.SetPaintFlags(3);
}

// ---- the printed sheets on the page ----

CSheetSize CCirView::PageSheetSize()
{
    // Gives the size of a printed sheet in document units at the page's present scale. Without a
    // document the result is a default size, which SheetBorderHit turns away if it is not
    // positive.
    if (!document_)
        return {};
    const CPrinterSettings& settings = PrinterSettings();
    // Building a printer to ask for its geometry is too much work for every mouse move, so the
    // answer is kept and rebuilt when orientation or paper size differ from the ones it was made
    // with. DragSheetBorder depends on this copy being filled.
    if (!hasSheetGeometry_ || geometryOrientation_ != settings.orientation || geometryPaper_ != settings.paperSize) {
        sheetGeometry_ = PrinterGeometryOf(*PreviewPrinter());
        geometryOrientation_ = settings.orientation;
        geometryPaper_ = settings.paperSize;
        hasSheetGeometry_ = true;
    }
    // The scale is worked out at each call and not cached, so a drag that changes it moves the
    // border at the next paint.
    const double scale = SchematicPrintScale(document_->circuit, PrintScaleShared(*document_), section_, page_,
                                             sheetGeometry_, [this](int s, int p, int* right, int* bottom) {
                                                 PageBounds(*document_, s, p, right, bottom);
                                             });
    return PrintSheetSize(sheetGeometry_, scale);
}

// Answers 1 for the right edge of the first sheet, 2 for its bottom edge and 0 for neither. An
// edge can be grabbed only where it is a meaningful thing to move: borders or title blocks are
// switched on, the page is a drawing, and its scale is not automatic.
int CCirView::SheetBorderHit(QPoint docPoint)
{
    if (!document_ || (options_.border == 0 && !options_.titleBlocks))
        return 0;
    const CCirSection* section = document_->circuit.GetSection(section_);
    const CCirPage* page = section ? section->Page(page_) : nullptr;
    if (!page || page->IsTextPage() || PagePrintScale(*page) < 0)
        return 0;
    const CSheetSize sheet = PageSheetSize();
    if (sheet.width <= 0 || sheet.height <= 0)
        return 0;
    constexpr int kNear = 2;
    // The edge counts along its whole line, whatever the other coordinate is. With a sheet 800
    // wide, x from 798 to 802 hits. The right edge is tested first, so it wins at the corner.
    if (std::abs(docPoint.x() - sheet.width) <= kNear)
        return 1;
    if (std::abs(docPoint.y() - sheet.height) <= kNear)
        return 2;
    return 0;
}

// Begins a drag if the point lies on a sheet edge; a result of false tells the caller that the
// click is free for other uses. The calls go in the order start, drag, end, with sheetDrag_
// holding the edge between them.
bool CCirView::StartSheetBorderDrag(QPoint docPoint)
{
    sheetDrag_ = SheetBorderHit(docPoint);
    if (!sheetDrag_)
        return false;
    // Remembers the stored form of the scale, which EndSheetBorderDrag compares to find out
    // whether the drag changed anything. A hit has already proved that document, section and page
    // exist.
    sheetDragScale_ = PrintScaleKeyLine(*document_->circuit.GetSection(section_)->Page(page_));
    viewport()->setCursor(sheetDrag_ == 1 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    return true;
}

// Turns the mouse position into a print scale and stores it in the page at once, so the drawing
// follows the mouse. The document is not marked as changed here; EndSheetBorderDrag does that once
// for the whole drag.
void CCirView::DragSheetBorder(QPoint docPoint)
{
    CCirSection* section = document_ ? document_->circuit.GetSection(section_) : nullptr;
    CCirPage* page = section ? section->Page(page_) : nullptr;
    if (!page || !hasSheetGeometry_)
        return;
    // The sheet ends where the mouse is: the scale that makes it that wide (or high) on the printer.
    const int edge = std::max(0, sheetDrag_ == 1 ? docPoint.x() : docPoint.y());
    const double dots = sheetDrag_ == 1 ? sheetGeometry_.horzRes : sheetGeometry_.vertRes;
    const double printerDpi = sheetDrag_ == 1 ? sheetGeometry_.printerDpiX : sheetGeometry_.printerDpiY;
    const double screenDpi = sheetDrag_ == 1 ? sheetGeometry_.screenDpiX : sheetGeometry_.screenDpiY;
    if (dots <= 0 || screenDpi <= 0)
        return;
    // Solves the sheet size for the scale. With 4800 dots at 600 dpi and a 96 dpi screen a sheet
    // at 100 % is 768 units wide; dragging the edge to 1535 gives 1536 * 600 / (96 * 4800) = 2,
    // which is 50 %. Near zero the result would shrink towards an endless magnification, so the
    // lower limit holds it.
    const double scale = std::max((edge + 1) * printerDpi / (screenDpi * dots), kMinSheetDragScale);
    // Mouse moves that end in the same scale cause no repaint.
    if (scale != PagePrintScale(*page)) {
        SetPagePrintScale(*page, scale);
        viewport()->update();
    }
}

void CCirView::EndSheetBorderDrag()
{
    sheetDrag_ = 0;
    viewport()->unsetCursor();
    CCirSection* section = document_ ? document_->circuit.GetSection(section_) : nullptr;
    CCirPage* page = section ? section->Page(page_) : nullptr;
    // An edge put back where it started leaves the stored scale equal, and the document is then
    // not marked.
    if (!page || PrintScaleKeyLine(*page) == sheetDragScale_)
        return;
    document_->MarkChanged();
    document_->Notify(CDocChange::Run(CDocChangeKind::kSettings));
}

// ---- the print ----

CSchematicPrintPages::CSchematicPrintPages(CCTDoc& document, int section, int page)
    : document_(document), section_(section), page_(page)
{
}

QString CSchematicPrintPages::Title() const
{
    return document_.path.empty() ? QStringLiteral("Circuit")
                                  : QFileInfo(QString::fromStdString(document_.path)).fileName();
}

// Builds the complete page list for this printer: first the schematic sheets, then the text pages.
// CarriesPrinterTitle and PaintPage read these lists, so this must run before them and again if
// the printer or its paper changes. The old lists are thrown away each time.
int CSchematicPrintPages::PageCount(const QPrinter& printer)
{
    sheets_ = LayoutSchematicSheets(document_, section_, page_, PrinterGeometryOf(printer));
    texts_.clear();
    textCounts_.clear();
    textPages_ = 0;
    for (const CPrintedPage& printed : TextPagesToPrint(document_.circuit, section_, page_)) {
        texts_.push_back(TextPagePrint(document_, printed.section, printed.page));
        // textCounts_ runs parallel to texts_. The count also lays the text out for this printer,
        // which has to happen before that text can paint a page.
        textCounts_.push_back(texts_.back()->PageCount(printer));
        textPages_ += textCounts_.back();
    }
    return static_cast<int>(sheets_.size()) + textPages_;
}

// The page number counts from 0, and every number past the schematic sheets belongs to a text
// page.
bool CSchematicPrintPages::CarriesPrinterTitle(int page) const
{
    return page >= static_cast<int>(sheets_.size());
}

// Takes a page number counted from 0 across both lists. A number below zero or beyond the last
// text page paints nothing.
void CSchematicPrintPages::PaintPage(QPainter& painter, const QRect& area, int page)
{
    if (page < 0)
        return;
    if (page < static_cast<int>(sheets_.size())) {
        const CSchematicSheet& sheet = sheets_[static_cast<size_t>(page)];
        // Logged once for each schematic page, at its first sheet, and not for each sheet.
        if (sheet.number == 1)
            VerboseLog("PrintSchematic Banding=%d\n", 0);
        VerboseLog("call AbortProc\n");
        VerboseLog("call circuit_paint\n");
        // Only the size of the area is used, so the painter's (0, 0) must already be the corner of
        // the printable area.
        PaintSchematicSheet(painter, document_, sheet, area.size());
        VerboseLog("dir circuit_paint\n");
        // Follows the last schematic sheet, even if text pages are still to come.
        if (page + 1 == static_cast<int>(sheets_.size()))
            VerboseLog("call printWindowClose\n");
        return;
    }
    page -= static_cast<int>(sheets_.size());
    // Walks the texts and takes off the pages of each one passed. With 3 sheets and texts of 2 and
    // 4 pages, page 6 becomes 3, then 1 after the first text, and is painted as page 1 of the
    // second.
    for (size_t i = 0; i < texts_.size(); ++i) {
        if (page < textCounts_[i]) {
            texts_[i]->PaintPage(painter, area, page);
            return;
        }
        page -= textCounts_[i];
    }
}

// Prints without a dialog. An empty result means success, anything else is the message to show,
// and printedTo is written only on success.
std::string CWindowCircuitPictures::PrintCircuit(CCTDoc& circuit, const std::string& pdfPath, std::string* printedTo)
{
    CSchematicPrintPages pages(circuit);
    CPrintJob job(pages.Title(), pdfPath);
    // The job comes first because the number of pages depends on its printer.
    const int count = pages.PageCount(job.Printer());
    if (count == 0)
        return "no schematic page to print";
    const std::string failure = PrintPageRange(pages, job, nullptr, 1, count, count);
    if (failure.empty())
        *printedTo = job.Target();
    return failure;
}

// ---- the selected region ----

std::vector<CSchematicSheet> LayoutRegionSheets(int section, int page, const CDocRect& box, double zoom,
                                                const CPrintGeometry& geometry)
{
    // The view's zoom is used directly as the print scale, with no automatic fitting. The sheets
    // start at the corner of the box and not at (0, 0) as they do for a whole page, so a large
    // region spreads over several sheets.
    const CSheetSize size = PrintSheetSize(geometry, zoom);
    const std::vector<CSheetOrigin> origins = PrintSheetOrigins(box.left, box.top, box.right, box.bottom, size);
    std::vector<CSchematicSheet> sheets;
    for (size_t i = 0; i < origins.size(); ++i)
        sheets.push_back({section, page, origins[i], size, static_cast<int>(i) + 1, static_cast<int>(origins.size())});
    return sheets;
}

// Copies the edges of the box, so the selection in the view may change without affecting the job.
// The box has to be normalized by the caller.
CRegionPrintPages::CRegionPrintPages(CCTDoc& document, int section, int page, const CDocRect& box, double zoom)
    : document_(document), section_(section), page_(page), left_(box.left), top_(box.top), right_(box.right),
      bottom_(box.bottom), zoom_(zoom)
{
}

QString CRegionPrintPages::Title() const
{
    return document_.path.empty() ? QStringLiteral("Circuit")
                                  : QFileInfo(QString::fromStdString(document_.path)).fileName();
}

// Fills the list that PaintPage indexes, and so has to be called before it.
int CRegionPrintPages::PageCount(const QPrinter& printer)
{
    sheets_ = LayoutRegionSheets(section_, page_, CDocRect{left_, top_, right_, bottom_}, zoom_,
                                 PrinterGeometryOf(printer));
    return static_cast<int>(sheets_.size());
}

void CRegionPrintPages::PaintPage(QPainter& painter, const QRect& area, int page)
{
    if (page >= 0 && page < static_cast<int>(sheets_.size()))
        PaintSchematicSheet(painter, document_, sheets_[static_cast<size_t>(page)], area.size());
}

bool CanPrintSelectedRegion(const CCirView& view)
{
    CDocRect box;
    // The box may have been dragged from any corner, so it is normalized before the test;
    // otherwise one drawn from right to left could be taken for empty.
    return view.Document() && view.LastBox(&box) && !box.Normalized().IsEmpty();
}

bool PrintSelectedRegion(CCirView& view, QWidget* parent, std::string* printedTo)
{
    CDocRect box;
    // The box is fetched a second time because the check keeps its own copy. On this early return
    // printedTo is left untouched.
    if (!CanPrintSelectedRegion(view) || !view.LastBox(&box))
        return false;
    CRegionPrintPages pages(*view.Document(), view.Section(), view.PageIndex(), box.Normalized(), view.Zoom());
    return PrintPages(pages, CircuitPrintFile(view.Document()->path), parent, false, printedTo);
}

bool SchematicWindowPrints(CCirFrame* frame)
{
    return frame && frame->HasDocument();
}

bool PrintSchematicWindow(CCirFrame& frame, QWidget* parent)
{
    CCTDoc& document = frame.CircuitDocument();
    // With no page marked there is nothing to print yet, so the user gets the preview to choose
    // from. A batch run has nobody to answer a dialog and goes straight on to printing.
    if (!AnyPageMarkedForPrint(document.circuit) && BatchMode == kBatchModeNone) {
        PreviewSchematicWindow(frame, parent);
        // Means that this call printed nothing itself; the preview has its own Print button.
        return false;
    }
    CSchematicPrintPages pages(document);
    return PrintPages(pages, CircuitPrintFile(document.path), parent, false);
}

void PreviewSchematicWindow(CCirFrame& frame, QWidget* parent)
{
    const CPrintedPage shown = ShownPage(frame);
    CSchematicPreviewDlg dialog(frame.CircuitDocument(), shown.section, shown.page,
                                CircuitPrintFile(frame.CircuitDocument().path), parent);
    // The dialog ends with 0 when OK finds nothing changed, and the repaint is then skipped.
    // Otherwise all views of the window are redrawn, since a shared scale can alter the sheet
    // borders on each page.
    if (dialog.DoModal() != 0)
        for (CCirView* view : frame.findChildren<CCirView*>())
            view->viewport()->update();
}

// ---- the preview ----

CSchematicPreviewDlg::CSchematicPreviewDlg(CCTDoc& document, int section, int page, const std::string& pdfPath,
                                           QWidget* parent)
    : CDialog2(kPreviewTemplate, nullptr, parent), document_(document), pdfPath_(pdfPath)
{
    setWindowTitle("Print Preview");
    setObjectName("schematicPrintPreview");
    // Kept for comparison in OnOK and for restoring in OnCancel, so it must be read before any
    // control can change it.
    savedShare_ = PrintScaleShared(document_);
    // The page shown first takes part in the print.
    if (CCirSection* entry = document_.circuit.GetSection(section); entry && entry->Page(page))
        entry->Page(page)->print = true;
    // Collects the existing pages, drawings and texts alike. The index in items_ is also the row
    // in the page list and the index in savedScales_, so the three must stay in the same order and
    // of the same length.
    for (int s = 0; s < document_.circuit.SectionCount(); ++s) {
        const CCirSection& entry = *document_.circuit.GetSection(s);
        for (int p = 0; p < entry.PageCount(); ++p)
            if (entry.Page(p)->exists) {
                if (s == section && p == page)
                    current_ = static_cast<int>(items_.size());
                items_.push_back({s, p});
                savedScales_.push_back(PrintScaleKeyLine(*entry.Page(p)));
            }
    }

    auto* pageGroup = new QGroupBox("Page", this);
    pageList_ = new QListWidget(pageGroup);
    pageList_->setObjectName("pageList");
    nextPage_ = new QPushButton("Next", pageGroup);
    priorPage_ = new QPushButton("Prior", pageGroup);
    auto* pageLayout = new QGridLayout(pageGroup);
    pageLayout->addWidget(pageList_, 0, 0, 1, 2);
    pageLayout->addWidget(nextPage_, 1, 0);
    pageLayout->addWidget(priorPage_, 1, 1);

    auto* sheetGroup = new QGroupBox("Sheet", this);
    nextSheet_ = new QPushButton("Next", sheetGroup);
    priorSheet_ = new QPushButton("Prior", sheetGroup);
    sheetText_ = new QLabel(sheetGroup);
    sheetText_->setObjectName("sheetText");
    sheetText_->setAlignment(Qt::AlignCenter);
    auto* sheetLayout = new QGridLayout(sheetGroup);
    sheetLayout->addWidget(nextSheet_, 0, 0);
    sheetLayout->addWidget(priorSheet_, 0, 1);
    sheetLayout->addWidget(sheetText_, 1, 0, 1, 2);

    auto* scaleGroup = new QGroupBox("Schematic Scale", this);
    auto_ = new QRadioButton("Auto", scaleGroup);
    user_ = new QRadioButton("User", scaleGroup);
    autoPercent_ = new QLabel(scaleGroup);
    autoPercent_->setObjectName("autoPercent");
    scaleEdit_ = new QLineEdit(scaleGroup);
    scaleEdit_->setObjectName("scaleEdit");
    // Three digits are enough for the largest percentage, 600.
    scaleEdit_->setMaxLength(3);
    auto* up = up_ = new QToolButton(scaleGroup);
    up->setArrowType(Qt::UpArrow);
    up->setObjectName("scaleUp");
    auto* down = down_ = new QToolButton(scaleGroup);
    down->setArrowType(Qt::DownArrow);
    down->setObjectName("scaleDown");
    apply_ = new QPushButton("&Apply", scaleGroup);
    auto* scaleLayout = new QGridLayout(scaleGroup);
    scaleLayout->addWidget(auto_, 0, 0);
    scaleLayout->addWidget(autoPercent_, 0, 1, 1, 3);
    scaleLayout->addWidget(user_, 1, 0);
    scaleLayout->addWidget(scaleEdit_, 1, 1);
    scaleLayout->addWidget(up, 1, 2);
    scaleLayout->addWidget(down, 1, 3);
    scaleLayout->addWidget(apply_, 2, 0, 1, 4);

    background_ = new QCheckBox("Background", this);
    blackAndWhite_ = new QCheckBox("Black and White", this);
    grayScale_ = new QCheckBox("Gray Scale", this);
    share_ = new QCheckBox("Share Scale", this);
    ignoreDisabled_ = new QCheckBox("Ignore Disabled Items", this);
    // The check boxes take their state before the signals are connected, so setting them here does
    // not write the settings back.
    ignoreDisabled_->setChecked(PrinterSettings().ignoreDisabledItems);
    background_->setChecked(PrinterSettings().printBackground != 0);
    blackAndWhite_->setChecked(PrinterSettings().blackAndWhite);
    grayScale_->setChecked(PrinterSettings().grayScale);

    auto* ok = new QPushButton("&OK", this);
    auto* cancel = new QPushButton("&Cancel", this);
    print_ = new QPushButton("Print...", this);
    auto* setup = new QPushButton("&Setup...", this);
    auto* help = new QPushButton("&Help...", this);
    properties_ = new QPushButton("&Properties...", this);
    // In a Qt dialog an auto-default button is clicked by Enter. Enter in the scale edit should
    // only finish the edit, so the property is turned off for all of them.
    for (QPushButton* button :
         {ok, cancel, print_, setup, help, properties_, nextPage_, priorPage_, nextSheet_, priorSheet_, apply_})
        button->setAutoDefault(false);

    preview_ = new CSheetPreview(*this, this);
    preview_->setObjectName("sheetPreview");

    auto* controls = new QVBoxLayout;
    auto* buttons = new QGridLayout;
    buttons->addWidget(ok, 0, 0);
    buttons->addWidget(cancel, 0, 1);
    buttons->addWidget(print_, 1, 0);
    buttons->addWidget(setup, 1, 1);
    buttons->addWidget(properties_, 2, 0);
    buttons->addWidget(help, 2, 1);
    controls->addLayout(buttons);
    controls->addWidget(pageGroup, 1);
    controls->addWidget(sheetGroup);
    controls->addWidget(scaleGroup);
    for (QCheckBox* box : {background_, blackAndWhite_, grayScale_, share_, ignoreDisabled_})
        controls->addWidget(box);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(preview_, 1);

    // The list comes first, since the later steps work on the current page. LoadScaleControls also
    // lays out the sheet through UpdateSheetControls, which needs all the controls above to exist.
    FillPageList();
    LoadScaleControls();
    UpdateButtons();
    EnableGrayScale();

    QObject::connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    QObject::connect(print_, &QPushButton::clicked, this, [this] { OnPrint(); });
    QObject::connect(setup, &QPushButton::clicked, this, [this] { OnSetup(); });
    QObject::connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    QObject::connect(properties_, &QPushButton::clicked, this, [this] { OnProperties(); });
    // The dialog's key for Properties... is the Properties command's.
    if (const int row = FindCommandRow(kCmdProperties); row >= 0) {
        const QKeySequence key = KeySequenceOf(Shortcuts().key1[static_cast<size_t>(KeysRow(static_cast<size_t>(row)))]);
        if (!key.isEmpty()) {
            auto* shortcut = new QShortcut(key, this);
            QObject::connect(shortcut, &QShortcut::activated, this, [this] { OnProperties(); });
        }
    }
    QObject::connect(nextPage_, &QPushButton::clicked, this, [this] { SelectItem(current_ + 1); });
    QObject::connect(priorPage_, &QPushButton::clicked, this, [this] { SelectItem(current_ - 1); });
    QObject::connect(nextSheet_, &QPushButton::clicked, this, [this] { StepSheet(1); });
    QObject::connect(priorSheet_, &QPushButton::clicked, this, [this] { StepSheet(-1); });
    // Qt reports row -1 when the list has no current row, and it also reports rows that the code
    // sets itself; both are left out here.
    QObject::connect(pageList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!loading_ && row >= 0)
            SelectItem(row);
    });
    // The tick goes into the page immediately and decides whether Print is available. The signal
    // also fires while the list is being filled, which loading_ keeps away from the document.
    QObject::connect(pageList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (loading_)
            return;
        const CPrintedPage& printed = items_[static_cast<size_t>(pageList_->row(item))];
        document_.circuit.GetSection(printed.section)->Page(printed.page)->print = item->checkState() == Qt::Checked;
        UpdateButtons();
    });
    // The edit's focus loss, the arrows, Auto, User and Apply read the edit.
    QObject::connect(scaleEdit_, &QLineEdit::editingFinished, this, [this] {
        if (!loading_)
            ReadScale(true);
    });
    // Reads the percentage even in Auto mode, moves it by one and applies it. "50" gives scale 2,
    // back to 50, and then 51; text that can't be read counts as 100. Rounding matters because 100
    // / (100 / 33.0) need not come out as exactly 33. Setting the text from code does not emit
    // editingFinished, hence the call of ReadScale.
    const auto step = [this](int by) {
        double scale = 1;
        const std::string text = scaleEdit_->text().trimmed().toStdString();
        int value = PrintScaleOfPercent(text, false, &scale) ? static_cast<int>(std::lround(100 / scale)) : 100;
        value = std::clamp(value + by, kMinPrintPercent, kMaxPrintPercent);
        scaleEdit_->setText(QString::number(value));
        ReadScale(true);
    };
    QObject::connect(up, &QToolButton::clicked, this, [step] { step(1); });
    QObject::connect(down, &QToolButton::clicked, this, [step] { step(-1); });
    // Uses clicked and not toggled, so that LoadScaleControls can set the buttons without applying
    // a scale. The sheet controls are updated here as well because ReadScale leaves early when the
    // edit can't be read.
    QObject::connect(auto_, &QRadioButton::clicked, this, [this] {
        ReadScale(true);
        UpdateSheetControls();
    });
    QObject::connect(user_, &QRadioButton::clicked, this, [this] {
        ReadScale(true);
        UpdateSheetControls();
    });
    QObject::connect(apply_, &QPushButton::clicked, this, [this] { ReadScale(true); });
    // Switching the sharing on spreads the scale of the current page over all drawing pages.
    // Switching it off leaves those scales as they are.
    QObject::connect(share_, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_)
            return;
        SetPrintScaleShared(document_, on);
        if (on)
            ApplyScaleToAllPages(PagePrintScale(CurrentPage()));
        preview_->update();
    });
    QObject::connect(background_, &QCheckBox::toggled, this, [this](bool on) {
        PrinterSettings().printBackground = on ? 1 : 0;
        preview_->update();
    });
    // This box and Gray Scale exclude each other. Unchecking the other one runs its handler, which
    // clears its setting; since a handler acts on the other box only when turned on, the two can't
    // call each other endlessly.
    QObject::connect(blackAndWhite_, &QCheckBox::toggled, this, [this](bool on) {
        PrinterSettings().blackAndWhite = on;
        if (on)
            grayScale_->setChecked(false);
        preview_->update();
    });
    QObject::connect(ignoreDisabled_, &QCheckBox::toggled, this, [this](bool on) {
        PrinterSettings().ignoreDisabledItems = on;
        preview_->update();
    });
    QObject::connect(grayScale_, &QCheckBox::toggled, this, [this](bool on) {
        PrinterSettings().grayScale = on;
        if (on)
            blackAndWhite_->setChecked(false);
        preview_->update();
    });

    // At least the screen's work area less a tenth on each side.
    QSize size(900, 650);
    // A 1920 x 1080 work area gives 1536 x 864. On one of 1000 x 700 the result would be 800 x
    // 560, so the base size of 900 x 650 stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.expandedTo(screen->availableGeometry().size() * 0.8);
    resize(size);
}

CSchematicPreviewDlg::~CSchematicPreviewDlg() = default;

// Makes one row for each entry of items_, in the same order. loading_ is set throughout, because
// adding, ticking and selecting rows emit signals whose handlers would write to the document or
// select a page.
void CSchematicPreviewDlg::FillPageList()
{
    loading_ = true;
    pageList_->clear();
    const bool named = document_.circuit.SectionCount() > 1;
    for (const CPrintedPage& printed : items_) {
        const CCirSection& section = *document_.circuit.GetSection(printed.section);
        const CCirPage& page = *section.Page(printed.page);
        // The section name is added only if there is more than one section to tell apart.
        const QString text = named ? QString::fromStdString(section.name + ":" + page.name)
                                   : QString::fromStdString(page.name);
        auto* item = new QListWidgetItem(text, pageList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(page.print ? Qt::Checked : Qt::Unchecked);
    }
    pageList_->setCurrentRow(current_);
    loading_ = false;
}

void CSchematicPreviewDlg::UpdateButtons()
{
    const int count = static_cast<int>(items_.size());
    nextPage_->setEnabled(current_ < count - 1);
    priorPage_->setEnabled(current_ > 0);
    print_->setEnabled(AnyPageMarkedForPrint(document_.circuit));
}

// Must not be called with an empty items_; callers test that first.
CCirPage& CSchematicPreviewDlg::CurrentPage()
{
    const CPrintedPage& printed = items_[static_cast<size_t>(current_)];
    return *document_.circuit.GetSection(printed.section)->Page(printed.page);
}

// Shows the scale of the current page in the controls without applying it, with loading_ holding
// the handlers back. Text pages have no drawing scale, so the controls are disabled for them and
// keep their old contents.
void CSchematicPreviewDlg::LoadScaleControls()
{
    loading_ = true;
    const bool drawing = !items_.empty() && !CurrentPage().IsTextPage();
    for (QWidget* control : std::initializer_list<QWidget*>{auto_, user_, scaleEdit_, apply_, share_, up_, down_})
        control->setEnabled(drawing);
    autoPercent_->setEnabled(drawing);
    if (drawing) {
        double scale = PagePrintScale(CurrentPage());
        auto_->setChecked(scale < 0);
        user_->setChecked(scale >= 0);
        scaleEdit_->setText(QString::number(PrintPercentOfScale(scale)));
    }
    share_->setChecked(PrintScaleShared(document_));
    loading_ = false;
    UpdateSheetControls();
}

// The one way to change the page, used by the list and by Next and Prior. An index outside the
// list is ignored, so the buttons can simply pass current_ plus or minus one.
void CSchematicPreviewDlg::SelectItem(int item)
{
    if (item < 0 || item >= static_cast<int>(items_.size()))
        return;
    current_ = item;
    sheet_ = 0;
    // Next and Prior have to move the selection in the list too. Without loading_ that would come
    // back here through currentRowChanged.
    if (pageList_->currentRow() != item) {
        loading_ = true;
        pageList_->setCurrentRow(item);
        loading_ = false;
    }
    LoadScaleControls();
    UpdateButtons();
    preview_->update();
}

void CSchematicPreviewDlg::ApplyScaleToAllPages(double scale)
{
    for (CCirSection& section : document_.circuit.sections)
        for (CCirPage& page : section.pages)
            if (page.exists && !page.IsTextPage())
                SetPagePrintScale(page, scale);
}

// Takes the scale from the controls into the page, and into all drawing pages if it is shared. The
// document changes at once, and OnCancel takes it back. The failure status also comes back for a
// text page, or when report is false and no message was shown.
int CSchematicPreviewDlg::ReadScale(bool report)
{
    if (items_.empty() || CurrentPage().IsTextPage())
        return kStatusAlreadyReported;
    double scale = 1;
    if (!PrintScaleOfPercent(scaleEdit_->text().trimmed().toStdString(), auto_->isChecked(), &scale)) {
        // In Auto mode the number in the edit does not count, so it brings up no message.
        if (user_->isChecked() && report)
            WaitDialog(nullptr, 0, "E", kMsgScaleRange);
        return kStatusAlreadyReported;
    }
    SetPagePrintScale(CurrentPage(), scale);
    if (PrintScaleShared(document_))
        ApplyScaleToAllPages(scale);
    // Another scale can change the number of sheets, so the view starts over at the first.
    sheet_ = 0;
    UpdateSheetControls();
    preview_->update();
    return kStatusOk;
}

bool CSchematicPreviewDlg::ShowsTextPage()
{
    return !items_.empty() && CurrentPage().IsTextPage();
}

// Lays out the current text page for this printer and brings sheetCount_ and sheet_ into line with
// it. The count is at least 1, so the label and the clamp work for a text without pages too. The
// current item must be a text page.
std::unique_ptr<CTextPrintPages> CSchematicPreviewDlg::ShownText(QPrinter& printer)
{
    const CPrintedPage& printed = items_[static_cast<size_t>(current_)];
    std::unique_ptr<CTextPrintPages> pages = TextPagePrint(document_, printed.section, printed.page);
    sheetCount_ = std::max(1, pages->PageCount(printer));
    sheet_ = std::clamp(sheet_, 0, sheetCount_ - 1);
    return pages;
}

// Returns the sheet to show and, as a side effect, updates sheetCount_ and clamps sheet_, which
// can point past the end after the paper or scale has changed. With no drawing page to show, the
// default sheet goes back and the counts stay as they were.
CSchematicSheet CSchematicPreviewDlg::ShownSheet()
{
    CSchematicSheet shown;
    if (items_.empty() || ShowsTextPage())
        return shown;
    const CPrintedPage& printed = items_[static_cast<size_t>(current_)];
    const std::unique_ptr<QPrinter> printer = PreviewPrinter();
    const CPrintGeometry geometry = PrinterGeometryOf(*printer);
    // The page's sheets as the print of every page lays them out, this page among them whether or
    // not it is marked.
    CCirPage& page = CurrentPage();
    const bool marked = page.print;
    // Laying out just this page by naming it would force it to the automatic scale. So all marked
    // pages are laid out, with this one marked for the moment, and its sheets are picked out; the
    // mark goes back right after.
    page.print = true;
    std::vector<CSchematicSheet> sheets;
    for (const CSchematicSheet& sheet : LayoutSchematicSheets(document_, -1, -1, geometry))
        if (sheet.section == printed.section && sheet.page == printed.page)
            sheets.push_back(sheet);
    page.print = marked;
    if (sheets.empty())
        return shown;
    sheetCount_ = static_cast<int>(sheets.size());
    sheet_ = std::clamp(sheet_, 0, sheetCount_ - 1);
    return sheets[static_cast<size_t>(sheet_)];
}

// Runs the layout for its effect on sheet_ and sheetCount_ and drops the result. The label and
// buttons below must be set after that, or they would show the counts of the previous page or
// scale.
void CSchematicPreviewDlg::UpdateSheetControls()
{
    if (ShowsTextPage()) {
        const std::unique_ptr<QPrinter> printer = PreviewPrinter();
        ShownText(*printer);
    } else {
        ShownSheet();
    }
    // The sheets turn for a text page and in User mode.
    const bool user = ShowsTextPage() || user_->isChecked();
    nextSheet_->setEnabled(user);
    priorSheet_->setEnabled(user);
    sheetText_->setText(user ? QString("%1 of %2").arg(sheet_ + 1).arg(sheetCount_) : QString());
    // Shows the percentage that Auto comes to for this page and printer. The cast cuts the
    // fraction off: a scale of 1.5 is shown as 66.
    if (auto_->isChecked() && !items_.empty() && !ShowsTextPage()) {
        const std::unique_ptr<QPrinter> printer = PreviewPrinter();
        const CPrintedPage& printed = items_[static_cast<size_t>(current_)];
        const double scale = SchematicPrintScale(document_.circuit, PrintScaleShared(document_), printed.section,
                                                 printed.page, PrinterGeometryOf(*printer),
                                                 [this](int s, int p, int* right, int* bottom) {
                                                     PageBounds(document_, s, p, right, bottom);
                                                 });
        autoPercent_->setText(QString::number(static_cast<int>(100 / scale)));
    } else {
        autoPercent_->clear();
    }
}

void CSchematicPreviewDlg::StepSheet(int step)
{
    // Stops at both ends: with 3 sheets, a step forward from the last one, index 2, stays at 2.
    sheet_ = std::clamp(sheet_ + step, 0, std::max(0, sheetCount_ - 1));
    UpdateSheetControls();
    preview_->update();
}

void CSchematicPreviewDlg::OnPrint()
{
    // Prints with the marks, scales and settings as they stand now, before OK has confirmed them.
    // The dialog stays open.
    CSchematicPrintPages pages(document_);
    PrintPages(pages, pdfPath_, this, false);
}

void CSchematicPreviewDlg::EnableGrayScale()
{
    // A printer that prints in two colours has no greys.
    grayScale_->setEnabled(PreviewPrinter()->colorMode() != QPrinter::GrayScale);
}

void CSchematicPreviewDlg::OnSetup()
{
    // Once set, the flag stays, so that OK reports a change even if no scale was altered. The
    // controls and preview are refreshed in either case.
    if (OnPrintSetup(this))
        setupChanged_ = true;
    EnableGrayScale();
    UpdateSheetControls();
    preview_->update();
}

void CSchematicPreviewDlg::OnProperties()
{
    if (items_.empty())
        return;
    // A copy, so the section and page remain the same while a modal dialog runs.
    const CPrintedPage printed = items_[static_cast<size_t>(current_)];
    if (ShowsTextPage()) {
        const CCirPage& page = CurrentPage();
        const FontSpec before = CircuitTextPageFont(page, TextSettingsFontSpec(TextPageSettings()));
        CTextPrintSheet sheet(this, before, kPreviewFontOptions);
        // A font that differs only in colour counts as unchanged here, and the page is left alone.
        if (sheet.DoModal() == QDialog::Accepted && FontSpecDiffersIgnoringColor(sheet.Font(), before))
            ChangeCircuitTextPageFont(document_, printed.section, printed.page, sheet.Font());
    } else {
        ShowCircuitProperties(document_, printed.section, printed.page, this);
    }
    UpdateSheetControls();
    preview_->update();
}

// The scales are already in the document, so what remains is to find out whether they differ from
// the saved ones and to report that. Print marks are not compared. A changed printer setup alters
// the dialog's result but does not mark the document.
void CSchematicPreviewDlg::OnOK()
{
    bool changed = PrintScaleShared(document_) != savedShare_;
    for (size_t i = 0; i < items_.size(); ++i) {
        const CPrintedPage& printed = items_[i];
        const CCirPage& page = *document_.circuit.GetSection(printed.section)->Page(printed.page);
        changed = changed || PrintScaleKeyLine(page) != savedScales_[i];
    }
    if (changed) {
        document_.MarkChanged();
        document_.Notify(CDocChange::Run(CDocChangeKind::kSettings));
    }
    EndDialog(changed || setupChanged_ ? QDialog::Accepted : 0);
}

// Puts back the scale of each page and the sharing. Print marks and the check boxes for the
// printer settings have taken effect directly and are not undone here.
void CSchematicPreviewDlg::OnCancel()
{
    for (size_t i = 0; i < items_.size(); ++i) {
        const CPrintedPage& printed = items_[i];
        // Only the scales go back: what Properties... changed on the page stays (its own undo step).
        RestorePrintScaleKeyLine(*document_.circuit.GetSection(printed.section)->Page(printed.page), savedScales_[i]);
    }
    if (PrintScaleShared(document_) != savedShare_)
        SetPrintScaleShared(document_, savedShare_);
    CDialog2::OnCancel();
}

// ---- the preview area ----

CSheetPreview::CSheetPreview(CSchematicPreviewDlg& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog)
{
    setMinimumSize(200, 150);
}

QRect CSheetPreview::PaperRect() const
{
    const std::unique_ptr<QPrinter> printer = PreviewPrinter();
    const QRectF full = printer->pageLayout().fullRectPixels(printer->resolution());
    const QRect room = rect().adjusted(10, 10, -10, -10);
    if (full.isEmpty() || room.isEmpty())
        return room;
    // The smaller ratio keeps the whole paper visible. Paper of 800 x 1000 in a room of 400 x 400
    // gets min(0.5, 0.4) = 0.4, so it becomes 320 x 400 and is centred 40 pixels from the room's
    // left side.
    const double fit = std::min(room.width() / full.width(), room.height() / full.height());
    const QSize size(static_cast<int>(full.width() * fit), static_cast<int>(full.height() * fit));
    return QRect(room.left() + (room.width() - size.width()) / 2, room.top() + (room.height() - size.height()) / 2,
                 size.width(), size.height());
}

QRect CSheetPreview::PrintableRect() const
{
    const std::unique_ptr<QPrinter> printer = PreviewPrinter();
    const QRectF full = printer->pageLayout().fullRectPixels(printer->resolution());
    const QRectF paint = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect paper = PaperRect();
    if (full.isEmpty())
        return paper;
    // One factor serves both directions because PaperRect keeps the proportions. With paper 800
    // dots wide shown at 320 it is 0.4, and a left margin of 50 dots becomes 20 pixels.
    const double k = paper.width() / full.width();
    return QRect(paper.left() + static_cast<int>(paint.left() * k), paper.top() + static_cast<int>(paint.top() * k),
                 static_cast<int>(paint.width() * k), static_cast<int>(paint.height() * k));
}

// Lays the shown page out anew at each paint through ShownText or ShownSheet, so it needs no
// notice of what changed; the handlers just call update().
void CSheetPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect paper = PaperRect();
    painter.fillRect(paper, Qt::white);
    painter.setPen(Qt::black);
    // A one-pixel outline drawn by Qt reaches one pixel beyond the rectangle's width and height,
    // so it is made smaller to stay on the paper.
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    const QRect printable = PrintableRect();
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(printable.adjusted(0, 0, -1, -1));
    if (dialog_.ShowsTextPage()) {
        // The text printing's page at the printer's size, scaled into the printable area.
        const std::unique_ptr<QPrinter> printer = PreviewPrinter();
        // Has to come before the page is painted, because it clamps the sheet index to the pages
        // this printer gives.
        const std::unique_ptr<CTextPrintPages> pages = dialog_.ShownText(*printer);
        const QRect area(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
        if (area.isEmpty())
            return;
        painter.save();
        painter.translate(printable.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), printable.size()));
        // The two directions have their own factors, since the printable rectangle was rounded to
        // whole pixels.
        painter.scale(static_cast<double>(printable.width()) / area.width(),
                      static_cast<double>(printable.height()) / area.height());
        const int count = pages->PageCount(*printer);
        PaintPrintedPage(*pages, painter, area, dialog_.CurrentSheet(), count, printer->resolution());
        painter.restore();
        return;
    }
    const CSchematicSheet sheet = dialog_.ShownSheet();
    // Nothing could be laid out, for example because the document has no page; the empty paper
    // stays visible.
    if (sheet.size.width <= 0)
        return;
    painter.save();
    // The sheet is painted from (0, 0), so the origin is moved to the printable corner first, and
    // the clip then keeps parts of the drawing beyond the sheet off the margins.
    painter.translate(printable.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), printable.size()));
    PaintSchematicSheet(painter, dialog_.Document(), sheet, printable.size());
    painter.restore();
}
