#include "gui/analysis_view.h"
#include "gui/histogram_picture.h"
#include "gui/polar_grids.h"
#include "plots/round_charts.h"
#include "gui/mdi_placement.h"
#include "plots/performance_tags.h"
#include "plots/shown_values.h"

#include "app/analysis_pictures.h"
#include "app/batch_run.h"
#include "app/rainbow_colors.h"
#include "app/workspace.h"
#include "circuit/analysis_session.h"
#include "circuit/clip_fragment.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/object_commands.h"
#include "gui/page_pictures.h"
#include "gui/picture_file.h"
#include "gui/plot_commands.h"
#include "gui/plot_curves.h"
#include "gui/plot_grids.h"
#include "gui/analysis_text_sheet.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/performance_tag_dialog.h"
#include "gui/analysis_menus.h"
#include "gui/plot_objects_draw.h"
#include "gui/plot_splitter.h"
#include "gui/plot_title.h"
#include "gui/plot_trackers.h"
#include "gui/tag_modes.h"
#include "gui/text_view.h"
#include "gui/thumbnail_window.h"
#include "plots/cursor_pick.h"
#include "plots/cursor_readouts.h"
#include "plots/g2d_doc.h"
#include "plots/goto_values.h"
#include "plots/plot_commands.h"
#include "plots/plot_cursors.h"
#include "plots/plot_layout.h"
#include "plots/plot_object_edits.h"
#include "plots/stability_texts.h"
#include "plots/tag_create.h"
#include "plots/text_macros.h"
#include "platform/presenter.h"
#include "results/curve_lookup.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QMouseEvent>
#include <QRubberBand>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

constexpr int64_t kRunRepaintMs = 100;   // the least time between two repaints during a run
constexpr int kUncoveredPoints = 256;    // how many of a run's points trust the last look at the window
constexpr int64_t kLiveDrawMs = 10;      // the run's points drawn together at most this long after the first
constexpr int kPointsPerClockRead = 16;  // the run's points between two looks at the clock

int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The pictures of a batch line: a view of the analysis that is never shown draws them.
class CWindowAnalysisPictures : public CAnalysisPictureExporter {
public:
    std::string ExportAnalysisPicture(CG2DDoc& analysis, int page, const std::string& path) override
    {
        CG2DView view(analysis);
        view.SetPage(page);
        view.resize(kAnalysisPictureWidth, kAnalysisPictureHeight);
        return view.ExportPicture(path);
    }
    std::string PrintAnalysis(CG2DDoc& analysis, const std::string& pdfPath, std::string* printedTo) override
    {
        CG2DView view(analysis);
        view.resize(kAnalysisPictureWidth, kAnalysisPictureHeight);
        return view.PrintPicture(pdfPath, printedTo);
    }
    std::string ExportHistogramPicture(CMCDoc& histogram, CG2DDoc& analysis, const std::string& path) override
    {
        return WriteHistogramPicture(histogram, analysis, path);
    }
};

// Esc and the progress text of a full paint of the shown picture. While it lives the events run at
// every poll; the input they carry goes nowhere but Esc, which stops the paint. A window closed
// meanwhile stops the paint as Esc does and closes once the paint is done: closed at once it would
// go, with the picture and the cache the paint draws into, while the paint goes on.
class CViewWalkMonitor : public QObject, public CPlotWalkMonitor {
public:
    CViewWalkMonitor() { QCoreApplication::instance()->installEventFilter(this); }
    ~CViewWalkMonitor() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        if (shown_)
            GetPresenter().SetStatusText("");
        for (const QPointer<QObject>& closed : closed_)
            if (closed)
                QMetaObject::invokeMethod(closed, "close", Qt::QueuedConnection);
    }
    // The events run (and Esc is seen) only once the walk is a long one, past its second progress
    // text: a short paint lets no timer or other event run inside it.
    bool StopRequested() override
    {
        if (progressTexts_ < 2)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return escape_;
    }
    void ShowProgress(const std::string& text) override
    {
        shown_ = true;
        ++progressTexts_;
        GetPresenter().SetStatusText(text.c_str());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                escape_ = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        case QEvent::Close:
            // A close event left accepted closes its window even when no handler sees it.
            event->ignore();
            escape_ = true;
            if (std::find(closed_.begin(), closed_.end(), watched) == closed_.end())
                closed_.emplace_back(watched);
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    bool escape_ = false;
    bool shown_ = false;
    int progressTexts_ = 0;
    std::vector<QPointer<QObject>> closed_;   // the windows closed during the paint
};

// What the curves of a pane are drawn with.
CCurveDrawOptions CurveOptions(const CANDoc& doc)
{
    CCurveDrawOptions options;
    options.dataPoints = doc.viewOptions.dataPoints != 0;
    options.tokens = doc.viewOptions.tokens != 0;
    // Curves that ask for it colour each branch of a stepped run from the rainbow colours.
    options.rainbow = true;
    options.rainbowColors = RainbowColors();
    options.backgroundColor = kPlotBackground;
    options.windowColor = kPlotBackground;
    return options;
}

bool ShownInPane(const CPlot& plot, int pane, int page)
{
    const WinRect& area = plot.plotArea[pane];
    return !plot.hidden && plot.page == page && plot.lastPoint >= 0 && area.left < area.right &&
           area.top < area.bottom && !plot.RoundChart();
}

} // namespace

int RunWindowBatch(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName("Ondrix");
    CWindowAnalysisPictures pictures;
    CAnalysisPictureExporter* previous = SetAnalysisPictureExporter(&pictures);
    CCircuitPicturesInstalled circuitPictures;
    const int code = RunStartupBatch();
    SetAnalysisPictureExporter(previous);
    return code;
}

int RunScriptBatch(const std::string& scriptPath, std::string& reportPath)
{
    CWindowAnalysisPictures pictures;
    CAnalysisPictureExporter* previous = SetAnalysisPictureExporter(&pictures);
    CCircuitPicturesInstalled circuitPictures;
    CBatchRun batch;
    const int code = batch.Run(scriptPath);
    reportPath = batch.ReportPath();
    SetAnalysisPictureExporter(previous);
    return code;
}

// ---- View ----

CG2DView::CG2DView(CG2DDoc& document, QWidget* parent) : QWidget(parent), CANView(&document), doc_(document)
{
    setObjectName("analysisView");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(120, 90);
    doc_.Subscribe(*this);
}

CG2DView::~CG2DView()
{
    EndLiveDrawing();
    doc_.Unsubscribe(*this);
}

bool CG2DView::InputBlocked() const
{
    const CG2DFrame* frame = CG2DFrame::OfView(this);
    return frame && frame->Running() && !WorkspaceState().runPaused;
}

void CG2DView::OnDocChange(CDoc& doc, const CDocChange& change)
{
    // The texts that show values follow the runs and the cursors.
    if ((change.kind == CDocChangeKind::kRunEnded || change.kind == CDocChangeKind::kCursorsMoved ||
         change.kind == CDocChangeKind::kSettings) &&
        HasFormulaTexts(doc_))
        EvaluateTextFormulas(doc_);
    if (change.kind == CDocChangeKind::kRunEnded)
        UpdatePointTagBranches(doc_, ObjectView());
    switch (change.kind) {
    case CDocChangeKind::kRunStarted:
        // New data: the cached polylines go; until the run ends the curves are walked (into the
        // walks the cache keeps for the paint after the run).
        running_ = true;
        uncoveredCountdown_ = 0;
        clockCountdown_ = 0;
        DropCurveCache();
        lastPaintMs_ = -1;
        break;
    case CDocChangeKind::kRunEnded:
    case CDocChangeKind::kBranchEnded:
        // The end of a case is always shown: the picture the run's points drew shows it whole.
        if (change.kind == CDocChangeKind::kRunEnded)
            running_ = false;
        lastPaintMs_ = -1;
        if (backingValid_ && IsUncovered()) {
            liveUpdateMs_ = -kRunRepaintMs;   // shown with the next events
            DrawNewSegment();
            return;
        }
        break;
    case CDocChangeKind::kPointsAdded: {
        // With Print values the read-outs show the live values: the window paints whole.
        if (running_ && change.redraw)
            Repaint();
        // A run's points draw their new segments over the shown picture, those of a few
        // milliseconds at a time (and all of them before the window paints, before the picture is
        // read and at the end of a case): nothing shows in between. Whether the window is uncovered
        // changes only as the events run: it is asked again every few hundred points.
        if (--uncoveredCountdown_ <= 0) {
            uncovered_ = IsUncovered();
            uncoveredCountdown_ = kUncoveredPoints;
        }
        // The clock is read at every few points only: they come microseconds apart.
        if (running_ && backingValid_ && uncovered_) {
            if (--clockCountdown_ <= 0) {
                clockCountdown_ = kPointsPerClockRead;
                const int64_t now = SteadyMs();
                if (now - liveDrawMs_ >= kLiveDrawMs) {
                    liveDrawMs_ = now;
                    DrawNewSegment();
                }
            }
            return;
        }
        break;
    }
    case CDocChangeKind::kUndoStep:
    case CDocChangeKind::kSettings:
        // An undo step of the scales or a change of the settings is shown at once. While a run
        // blocks the input its settings change only by its own refreshes, which keep the walks of
        // its curves (the cache checks their scales and areas).
        if (change.kind == CDocChangeKind::kUndoStep || !InputBlocked())
            DropCurveCache();
        RepaintNow();
        return;
    case CDocChangeKind::kObjectsChanged:
        // An edit of the objects is shown at once.
        DropCurveCache();
        if (change.redraw) {
            RepaintNow();
            return;
        }
        break;
    default:
        break;
    }
    CANView::OnDocChange(doc, change);
}

bool CG2DView::IsUncovered()
{
    return isVisible() && !visibleRegion().isEmpty();
}

void CG2DView::Repaint()
{
    const int64_t now = SteadyMs();
    if (lastPaintMs_ >= 0 && now - lastPaintMs_ < kRunRepaintMs)
        return;
    lastPaintMs_ = now;
    RepaintNow();
}

int CG2DView::CloseDocumentView()
{
    if (CG2DFrame* frame = CG2DFrame::OfView(this))
        frame->close();
    return 0;
}

void CG2DView::SetPane(int pane)
{
    if (pane == pane_)
        return;
    pane_ = pane;
    DropCurveCache();
    Invalidate();
}

void CG2DView::ShowPage(int page)
{
    const int previous = page_;
    page_ = page;
    DropCurveCache();
    for (int shown : ShowPageCursors(doc_, previous, page))
        InvalidatePaneViews(doc_, shown);
    Q_EMIT PageShown(page);
}

void CG2DView::Invalidate()
{
    backingValid_ = false;
    if (painting_)
        staleAfterPaint_ = true;
    update();
}

void CG2DView::DropCurveCache()
{
    if (!painting_) {
        cache_.ClearPixelCache();
        return;
    }
    cacheDropped_ = true;
    staleAfterPaint_ = true;
}

void CG2DView::RepaintNow()
{
    // Inside the full paint (from the events it lets run) the picture paints again once it is done.
    if (painting_)
        return Invalidate();
    lastPaintMs_ = SteadyMs();
    backingValid_ = false;
    // The full paint goes before the window's: a long one lets the events run, and the window's
    // paint lets no other paint of it run inside.
    if (isVisible())
        ShownImage();
    repaint();
}

CLogFont CG2DView::PlotFont()
{
    CLogFont font;
    font.height = -kPlotFontPixels;
    font.faceName = kPlotFontFace;
    return font;
}

void CG2DView::RedrawPlots(CDrawContext& context, const QRect& area)
{
    context.FillRect(area, kPlotBackground);
    std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots || plots->empty())
        return;
    // Where everything goes: the graphs of the page, their labels and the title.
    PrepareDocumentGroups(doc_);
    CPlotFontMeasure measure(context, PlotFont());
    CPlotLayoutRequest request;
    request.pane = pane_;
    request.page = page_;
    request.rect = WinRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    request.cursorMode = Mode() == kAnalysisModeCursor;
    request.valueLabelWidth = MeasureValueLabels(context, measure);
    // The window title of each page (the document's title with its text macros expanded).
    std::vector<std::string> titles;
    for (size_t page = 0; page < std::max<size_t>(1, doc_.plotPages.size()); ++page)
        titles.push_back(GetTitleText(doc_, true, static_cast<int>(page), false));
    request.title = titles[static_cast<size_t>(std::clamp(page_, 0, static_cast<int>(titles.size()) - 1))];
    CPlotViewLayout layout;
    LayoutPages(doc_, doc_.plotPages, request, titles, measure, layout);

    // Frames, grids and axis numbers; the curves of the page, the labels under each graph and the
    // title over them.
    const CPlotPaint paint = Paint(context, area);
    DrawGrids(doc_, paint, -1);
    for (size_t i = 0; i < plots->size(); ++i)
        if (!(*plots)[i].hidden && (*plots)[i].page == page_)
            DrawAxisLabels(doc_, paint, static_cast<int>(i));
    DrawObjects(context, area, kPassUnderCurves);
    if (IsStabilityAnalysis(doc_))
        DrawStabilityMarks(context, doc_, pane_, page_);
    const CCurveDrawOptions options = CurveOptions(doc_);
    CCurvePainter painter(context, pane_, options);
    CCurveSelection selection;
    selection.page = page_;
    // The screen and its images draw plain lines from the cache; while a run stores points, and
    // on pages and recorded pictures, every curve is walked (during a run into the walks its
    // drawing carries on). The shown picture keeps its tokens for the run's points.
    CCurveTokens tokens;
    CCurveCache* cache = context.technology != kTechDisplay ? nullptr : &cache_;
    if (!PlotDataPoints(doc_, nullptr, painter, selection, painting_ ? &tokens_ : &tokens, cache, monitor_, running_))
        plottingStopped_ = true;
    DrawCurveLabels(context, layout);
    DrawPlotTitle(context, layout.title, kPlotText, kPlotBackground, true);
    DrawObjects(context, area, kPassOverCurves);
    // The trackers go over everything else.
    if (Mode() == kAnalysisModeCursor) {
        DrawCursors(context);
        trackers_.DrawAll(context, doc_, pane_, page_, PlotFont());
    }
}

int CG2DView::CursorOfButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton ? kLeftCursor : button == Qt::RightButton ? kRightCursor : -1;
}

std::string CG2DView::CursorReadout(int plot, int cursor) const
{
    // The cell the label line shows for the cursor.
    const CReadoutCells cells = LabelReadoutCells(doc_, plot);
    const size_t cell = static_cast<size_t>(cursor == kLeftCursor ? 0 : 1);
    return cells.size() > cell ? cells[cell] : std::string();
}

void CG2DView::DrawCursors(CDrawContext& context) const
{
    std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots)
        return;
    for (size_t i = 0; i < plots->size(); ++i) {
        const CPlot& plot = (*plots)[i];
        if (plot.hidden || plot.page != page_)
            continue;
        CCursorMark marks[2];
        const int count = CursorMarks(doc_, pane_, static_cast<int>(i), false, marks);
        for (int m = 0; m < count; ++m) {
            const CCursorMark& mark = marks[m];
            const CPlot& owner = (*plots)[static_cast<size_t>(mark.plot)];
            const WinRect& area = owner.plotArea[pane_];
            QPen pen(QColor(0, 0, 0));
            pen.setStyle(mark.cursor == kLeftCursor ? Qt::DotLine : Qt::DashLine);
            const QPen previous = context.SelectPen(pen);
            if (owner.RoundChart())
                DrawRoundCursorMarks(context, owner, pane_, mark);
            else if (mark.vertical)
                context.DrawSegment(mark.pixel.x, area.top, mark.pixel.x, area.bottom, false, false);
            if (mark.horizontal && !owner.RoundChart())
                context.DrawSegment(area.left, mark.pixel.y, area.right, mark.pixel.y, false, false);
            if (mark.squareHalf > 0) {
                const int h = mark.squareHalf;
                const int left = mark.pixel.x - h - 1, top = mark.pixel.y - h - 1;
                const int right = mark.pixel.x + h + 2, bottom = mark.pixel.y + h + 2;
                context.DrawSegment(left, top, right, top, false, false);
                context.DrawSegment(right, top, right, bottom, false, false);
                context.DrawSegment(right, bottom, left, bottom, false, false);
                context.DrawSegment(left, bottom, left, top, false, false);
            }
            context.SelectPen(previous);
        }
    }
}

CPlotPaint CG2DView::Paint(CDrawContext& context, const QRect& area) const
{
    CPlotPaint paint;
    paint.dc = &context;
    paint.pane = pane_;
    paint.page = page_;
    paint.client = area;
    paint.textColor = kPlotText;
    paint.useColor = UseColor(context);
    return paint;
}

int CG2DView::MeasureValueLabels(CDrawContext& context, const CPlotTextMeasure& measure) const
{
    std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots)
        return 0;
    const CPlotPaint paint = Paint(context, QRect(0, 0, width(), height()));
    // Each plot's widest Y number, 3 pixels added (logic lanes: two digits), at most a quarter of
    // the view on the screen. In Cursor mode a graph of logic lanes holds in its column each lane's
    // name after its cursor box and the lane's two state cells under "Left" and "Right".
    const bool cursorMode = Mode() == kAnalysisModeCursor;
    const int box = measure.TextWidth("R") + 4;
    std::vector<int> own(plots->size(), 0);
    for (size_t i = 0; i < plots->size(); ++i) {
        CPlot& plot = (*plots)[i];
        if (plot.hidden || plot.page != page_)
            continue;
        int digits = plot.digital ? 2 * measure.TextWidth("0")
                                  : MeasureAxisLabels(doc_, paint, static_cast<int>(i), kPlotY);
        if (cursorMode && !plot.RoundChart() && GroupDigitalState(*plots, static_cast<int>(i)) == 1) {
            const int name = measure.TextWidth(plot.yTitle.empty() ? plot.yExpression : plot.yTitle);
            const int cells = 2 * measure.TextWidth("RightX");
            digits = std::max(name + measure.TextWidth("Left") + measure.TextWidth("Right") +
                                  measure.TextWidth("XXXX") + box,
                              box + name + cells + 6);
        }
        own[i] = std::min(digits + 3, std::max(1, width() / 4));
    }
    // The widest plot of a graph sets the column of every plot of it; a graph of several Y axes
    // has a column for each, with the width of "X" between them.
    int widest = 0;
    for (size_t i = 0; i < plots->size(); ++i) {
        CPlot& plot = (*plots)[i];
        if (plot.hidden || plot.page != page_)
            continue;
        int group = 0;
        int columns = 1;
        for (size_t j = 0; j < plots->size(); ++j)
            if (!(*plots)[j].hidden && (*plots)[j].page == page_ && (*plots)[j].plotGroup == plot.plotGroup) {
                group = std::max(group, own[j]);
                columns = std::max(columns, AxisIndexInGroup(*plots, static_cast<int>(j)));
            }
        // A graph of logic lanes has one column: the lanes have no Y axis of their own.
        if (GroupDigitalState(*plots, static_cast<int>(i)) == 1)
            columns = 1;
        if (columns > 1)
            group += measure.TextWidth("X");
        plot.valueLabelWidth = group;
        widest = std::max(widest, group * columns);
    }
    return widest;
}

namespace {

// One row of read-out cells from left, each cell wide: values right-aligned (the free part of the
// cell erased on the screen), "#" for a value wider than its cell.
void DrawReadoutRow(CDrawContext& context, int left, int cell, int top, int lineHeight, const CReadoutCells& cells,
                    bool erase)
{
    for (size_t n = 0; n < cells.size(); ++n) {
        QString text = QString::fromStdString(cells[n]);
        if (context.GetTextWidth(text) > cell - 2)
            text = "#";
        const QRect box(left + static_cast<int>(n) * cell, top, cell - 2, lineHeight);
        if (erase)
            context.FillRect(box, kPlotBackground);
        context.DrawText(text, box, kTextRight | kTextSingleLine | kTextNoClip);
    }
}

// The heading rows above a graph's read-outs from headerTop, over the cells of its first plot (the
// plot's index in plots). A round chart's first row names each cursor over its first cell,
// left-aligned; "G" of a Smith chart stands for the Greek capital gamma. The second row of a graph
// of logic lanes stands on the next line in the left margin, right-aligned in the lanes' state
// columns ("RightX" wide, ending where the lanes' cells end).
void DrawReadoutHeading(CDrawContext& context, const std::vector<CPlot>& plots, int index, int pane, int headerTop,
                        int lineHeight)
{
    const CPlot& first = plots[static_cast<size_t>(index)];
    const int cell = ReadoutCellWidth(first, pane);
    if (cell <= 2)
        return;
    const int left = first.plotArea[pane].left + cell + 1;
    const std::vector<CReadoutCells> rows = ReadoutHeadingRows(plots, index);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int top = headerTop + static_cast<int>(r) * lineHeight;
        if (first.RoundChart() && r == 0) {
            for (size_t n = 0; n < rows[r].size(); ++n) {
                const QString text = QString::fromStdString(rows[r][n]);
                if (!text.isEmpty())
                    context.DrawText(text, QRect(left + static_cast<int>(n) * cell, top, context.GetTextWidth(text) + 2,
                                                 lineHeight),
                                     kTextLeft | kTextSingleLine | kTextNoClip);
            }
            continue;
        }
        if (!first.RoundChart() && r == 1) {
            const int laneCell = context.GetTextWidth("RightX");
            DrawReadoutRow(context, first.valueLabelWidth - 2 * laneCell + 1, laneCell, top, lineHeight, rows[r], false);
            continue;
        }
        CReadoutCells cells = rows[r];
        for (std::string& entry : cells)
            if (first.chartType == kChartSmith && entry == "G")
                entry = "\xCE\x93";
        DrawReadoutRow(context, left, cell, top, lineHeight, cells, false);
    }
}

} // namespace

char CG2DView::CursorBoxLetter(int plot) const
{
    const bool left = doc_.cursorState.cursorPlot[kLeftCursor] == plot;
    const bool right = doc_.cursorState.cursorPlot[kRightCursor] == plot;
    return left && right ? 'B' : left ? 'L' : right ? 'R' : ' ';
}

void CG2DView::DrawCurveLabels(CDrawContext& context, const CPlotViewLayout& layout) const
{
    std::vector<CPlot>* plots = doc_.PlotArray();
    labelRects_.clear();
    if (!plots)
        return;
    const bool cursorMode = Mode() == kAnalysisModeCursor;
    for (const CPlot& plot : *plots) {
        if (plot.hidden || plot.page != page_ || plot.compactGroup < 1)
            continue;
        const int index = static_cast<int>(&plot - plots->data());
        const WinPoint& at = plot.paneLayout[pane_].label;
        const QString title = QString::fromStdString(plot.yTitle.empty() ? plot.yExpression : plot.yTitle);
        const uint32_t textColor = context.MapColor(static_cast<uint32_t>(plot.style.textColor), true);
        if (!cursorMode) {
            QString text = title;
            if (running_ && doc_.printValues)
                text += QString::fromStdString("   " + LiveReadout(doc_, plot));
            context.SetTextColor(textColor);
            const QRect place(at.x, at.y, context.GetTextWidth(text) + 2, layout.lineHeight);
            context.DrawText(text, place, kTextLeft | kTextSingleLine | kTextNoClip);
            labelRects_.emplace_back(index, place);
            continue;
        }
        // Cursor mode: the heading over the graph's first plot, the cursor box, the title up to the
        // first cell, then the cells. A digital lane's cells are as wide as "RightX" and start two
        // cells left of its Y-label column's end.
        const WinRect& area = plot.plotArea[pane_];
        const bool lane = plot.digital && !plot.RoundChart();
        const int cell = lane ? context.GetTextWidth("RightX") : ReadoutCellWidth(plot, pane_);
        if (cell <= 2)
            continue;
        const int left = lane ? plot.valueLabelWidth - 2 * cell + 1 : area.left + cell + 1;
        context.SetTextColor(kPlotText);
        if (plot.groupPosition == 0)
            DrawReadoutHeading(context, *plots, index, pane_, area.bottom + 1 + layout.lineHeight, layout.lineHeight);
        const WinRect& box = plot.paneLayout[pane_].cursorBox;
        if (box.right > box.left) {
            const int inset = layout.lineHeight / 8;
            const QRect fill(box.left - 1, box.top + inset, box.right - box.left + 2,
                             box.bottom - box.top - 2 * inset);
            context.FillRect(fill, textColor);
            context.SetTextColor(kPlotBackground);
            context.DrawText(QString(QChar(CursorBoxLetter(index))), fill, kTextCenter | kTextSingleLine);
        }
        context.SetTextColor(textColor);
        const int titleRight = lane ? area.left : left;
        const QRect place(at.x, at.y, std::max(0, std::min(context.GetTextWidth(title) + 2, titleRight - at.x)),
                          layout.lineHeight);
        context.DrawText(title, place, kTextLeft | kTextSingleLine);
        labelRects_.emplace_back(index, place);
        DrawReadoutRow(context, left, cell, at.y, layout.lineHeight, LabelReadoutCells(doc_, index), true);
    }
    // The X title of each graph that shows its own, once for the graph.
    std::vector<int> titled;
    for (const CPlot& plot : *plots) {
        if (plot.hidden || plot.page != page_ || plot.compactGroup < 1 || !plot.showsXTitle || plot.RoundChart() ||
            std::find(titled.begin(), titled.end(), plot.compactGroup) != titled.end())
            continue;
        titled.push_back(plot.compactGroup);
        const WinPoint& at = plot.paneLayout[pane_].xTitle;
        const QString text = QString::fromStdString(plot.xTitle);
        context.SetTextColor(kPlotText);
        if (!cursorMode) {
            context.DrawText(text, QRect(at.x, at.y, context.GetTextWidth(text) + 2, layout.lineHeight),
                             kTextLeft | kTextSingleLine | kTextNoClip);
            continue;
        }
        // In Cursor mode the X line carries the cursors' X read-outs, the title clipped before them.
        const int cell = ReadoutCellWidth(plot, pane_);
        if (cell <= 2)
            continue;
        const int left = plot.plotArea[pane_].left + cell + 1;
        context.DrawText(text, QRect(at.x, at.y, std::max(0, std::min(context.GetTextWidth(text) + 2, left - at.x)),
                                     layout.lineHeight),
                         kTextLeft | kTextSingleLine);
        DrawReadoutRow(context, left, cell, at.y, layout.lineHeight, XReadoutCells(plot), true);
    }
}

bool CG2DView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    ShowPlotToolTip(help->pos(), help->globalPos());
    return true;
}

void CG2DView::ShowPlotToolTip(QPoint at, QPoint global)
{
    const int plot = PlotAtPoint(at);
    const std::vector<CPlot>* plots = doc_.PlotArray();
    std::string text;
    if (plot >= 0 && plots && !InputBlocked())
        text = PlotToolTipText((*plots)[static_cast<size_t>(plot)], pane_, WinPoint{at.x(), at.y()});
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(global, QString::fromStdString(text), this);
}

void CG2DView::ToggleMouseTracker()
{
    int32_t& tracker = doc_.viewOptions.trackerMouse;
    tracker = tracker ? 0 : 1;
    // The tip restarts: it follows the mouse from the next move on, or waits for it to rest.
    QToolTip::hideText();
}

void CG2DView::paintEvent(QPaintEvent* event)
{
    // A paint that comes while the events run during a full paint leaves the window as it is; the
    // full paint shows it when done.
    if (painting_)
        return;
    const qreal ratio = devicePixelRatioF();
    const QImage& shown = ShownImage();
    EndLiveDrawing();
    QPainter painter(this);
    painter.drawImage(event->rect(), shown, QRectF(QPointF(event->rect().topLeft()) * ratio,
                                                      QSizeF(event->rect().size()) * ratio));
}

void CG2DView::PaintShownImage()
{
    EndLiveDrawing();
    const qreal ratio = devicePixelRatioF();
    if (backing_.size() != size() * ratio || backing_.devicePixelRatio() != ratio) {
        backing_ = QImage(size() * ratio, QImage::Format_RGB32);
        backing_.setDevicePixelRatio(ratio);
    }
    backing_.fill(Qt::white);
    // Esc stops a long paint, unless a run goes (the run reads the keys itself).
    std::unique_ptr<CViewWalkMonitor> monitor;
    if (!running_ && isVisible())
        monitor = std::make_unique<CViewWalkMonitor>();
    monitor_ = monitor.get();
    plottingStopped_ = false;
    painting_ = true;
    {
        QPainter painter(&backing_);
        CDrawContext context(&painter);
        RedrawPlots(context, rect());
    }
    painting_ = false;
    monitor_ = nullptr;
    monitor.reset();
    // What went out of date while the paint let the events run is painted again.
    backingValid_ = !staleAfterPaint_;
    staleAfterPaint_ = false;
    if (cacheDropped_)
        cache_.ClearPixelCache();
    cacheDropped_ = false;
    // The picture shows every stored point now.
    live_.clear();
    if (const std::vector<CPlot>* plots = doc_.PlotArray()) {
        live_.resize(plots->size());
        for (size_t i = 0; i < plots->size(); ++i)
            for (int b = 0; b < PlotBranchCount((*plots)[i]); ++b) {
                int first = 0;
                int last = -1;
                BranchPointRange((*plots)[i], b, &first, &last);
                live_[i].push_back(CLiveBranch{last, CLiveColumn()});
            }
    }
    TransformStamp(stamp_);
}

void CG2DView::TransformStamp(std::vector<double>& stamp) const
{
    stamp.clear();
    if (const std::vector<CPlot>* plots = doc_.PlotArray())
        for (const CPlot& plot : *plots) {
            const WinRect& area = plot.plotArea[pane_];
            stamp.insert(stamp.end(), {plot.paneOffset[pane_ * 2], plot.paneOffset[pane_ * 2 + 1],
                                       plot.paneScale[pane_ * 2], plot.paneScale[pane_ * 2 + 1],
                                       static_cast<double>(area.left), static_cast<double>(area.top),
                                       static_cast<double>(area.right), static_cast<double>(area.bottom)});
        }
}

const QImage& CG2DView::ShownImage()
{
    if (running_ && backingValid_)
        DrawNewSegment(false);
    const qreal ratio = devicePixelRatioF();
    if (!backingValid_ || backing_.size() != size() * ratio || backing_.devicePixelRatio() != ratio)
        PaintShownImage();
    return backing_;
}

void CG2DView::EndLiveDrawing()
{
    liveContext_.reset();
    livePainter_.reset();
}

void CG2DView::DrawNewSegment(bool repaint)
{
    std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots || doc_.drawingSuspended)
        return;
    // The picture is out of date when the plots moved since it was painted (new scales, another
    // size, an emptied store): it is painted whole again.
    const auto stale = [&] {
        backingValid_ = false;
        if (repaint)
            RepaintNow();
    };
    TransformStamp(stampNow_);
    if (live_.size() != plots->size() || stampNow_ != stamp_)
        return stale();
    CDocumentValues values(doc_, nullptr);
    QRect dirty;
    for (size_t i = 0; i < plots->size(); ++i) {
        const CPlot& plot = (*plots)[i];
        if (!ShownInPane(plot, pane_, page_))
            continue;
        std::vector<CLiveBranch>& branches = live_[i];
        const int count = PlotBranchCount(plot);
        if (static_cast<int>(branches.size()) < count)
            branches.resize(static_cast<size_t>(count));
        for (int b = 0; b < count; ++b) {
            CLiveBranch& branch = branches[static_cast<size_t>(b)];
            int first = 0;
            int last = -1;
            BranchPointRange(plot, b, &first, &last);
            if (last < branch.drawn)
                return stale();
            const int from = std::max(first, branch.drawn + 1);
            if (from > last)
                continue;
            dirty |= DrawLiveSegment(values, static_cast<int>(i), b, from, branch.column);
            branch.drawn = last;
        }
    }
    // The window shows the changed columns with the next events, at most every 100 ms while the
    // run goes on (the end of a case shows them at once).
    liveDirty_ |= dirty;
    const int64_t now = liveDirty_.isEmpty() ? 0 : SteadyMs();
    if (!liveDirty_.isEmpty() && now - liveUpdateMs_ >= kRunRepaintMs) {
        update(liveDirty_);
        liveDirty_ = QRect();
        liveUpdateMs_ = now;
    }
}

QRect CG2DView::DrawLiveSegment(CCurveValues& values, int plotIndex, int branch, int firstPoint, CLiveColumn& column)
{
    std::vector<CPlot>& plots = *doc_.PlotArray();
    const CPlot& plot = plots[static_cast<size_t>(plotIndex)];
    const CCurveDrawOptions options = CurveOptions(doc_);
    const bool tokensOn = options.tokens && !plot.digital;
    CDrawContext idle;
    const CCurvePainter probe(idle, pane_, options);
    // The points of a plain line go on into its walk, which the paint after the run makes the
    // cached polyline of (a branch that starts now starts its walk).
    CLineWalk* feed = nullptr;
    if (!plot.extraColumn && PlainLine(plot, probe, tokensOn)) {
        int first = 0;
        int last = -1;
        BranchPointRange(plot, branch, &first, &last);
        CCurveCacheRecord& record = cache_.Record(plot, plotIndex, pane_, branch, first, last);
        if (!record.stored && !record.walk.Open() && firstPoint == first)
            record.walk.Begin(first);
        if (record.walk.Open())
            feed = &record.walk;
    }
    // Most points of a long run land on the pixel of the point before, or on the rows their line
    // has drawn in its column already: nothing to draw.
    if (!NewPointsPaint(values, probe, plot, branch, firstPoint, plot.lastPoint, tokensOn, column, feed))
        return QRect();
    if (!livePainter_) {
        livePainter_ = std::make_unique<QPainter>(&backing_);
        liveContext_ = std::make_unique<CDrawContext>(livePainter_.get());
        CPlotFontMeasure font(*liveContext_, PlotFont());
    }
    CCurvePainter painter(*liveContext_, pane_, options);
    CBranchDrawing drawing(painter, plot, branch);
    return DrawCurvePoints(values, painter, plots, plotIndex, branch, firstPoint, plot.lastPoint, &tokens_, nullptr,
                           feed);
}

bool CG2DView::PaintOn(QPaintDevice& device, QSize size) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    PaintWith(painter, size);
    return painter.end();
}

void CG2DView::PaintWith(QPainter& painter, QSize size, bool grey, bool blackAndWhite, bool laidOut) const
{
    CDrawContext context(&painter);
    context.preview = laidOut;
    // A black graph background turns the black-and-white mapping round when it is printed.
    if (grey || blackAndWhite)
        context.SetDrawFlags(grey, blackAndWhite, false, doc_.plotStyles.background);
    const_cast<CG2DView*>(this)->RedrawPlots(context, QRect(QPoint(0, 0), size));
}

QImage CG2DView::RenderImage(QSize size) const
{
    if (size.isEmpty())
        size = this->size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    PaintOn(image, size);
    return image;
}

std::string CG2DView::ExportPicture(const std::string& path) const
{
    return WritePictureFile(path, size(), logicalDpiX(), [this](QPainter& painter, QSize area) { PaintWith(painter, area); });
}

void CG2DView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    DropCurveCache();
    Invalidate();
}

// ---- Modes and scale commands ----

int ObjectKindOfMode(int mode)
{
    static constexpr int kKinds[] = {kObjLine, kObjEllipse, kObjRectangle, kObjDiamond,
                                     kObjArc,  kObjLeftBrace, kObjRightBrace, kObjBothBraces};
    if (mode >= kAnalysisModeLine && mode <= kAnalysisModeBraces)
        return kKinds[mode - kAnalysisModeLine];
    switch (mode) {
    case kAnalysisModeText: return kObjText;
    case kAnalysisModePie: return kObjPie;
    case kAnalysisModePolygon: return kObjPolygon;
    case kAnalysisModePerformanceTag: return kObjPerformanceTag;
    default: return TagKindOfMode(mode);
    }
}

int CG2DView::Mode() const
{
    return doc_.mode == kAnalysisModeScale || doc_.mode == kAnalysisModeCursor || ObjectKindOfMode(doc_.mode)
               ? doc_.mode
               : kAnalysisModeSelect;
}

bool CG2DView::HasPlotData() const
{
    const std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots)
        return false;
    for (const CPlot& plot : *plots)
        if (!plot.hidden && plot.lastPoint >= 0)
            return true;
    return false;
}

bool CG2DView::SetMode(int mode)
{
    const bool placing = ObjectKindOfMode(mode) != 0;
    if (mode != kAnalysisModeSelect && mode != kAnalysisModeScale && mode != kAnalysisModeCursor && !placing)
        return false;
    if ((mode == kAnalysisModeScale || mode == kAnalysisModeCursor) && !HasPlotData())
        return false;
    FinishPolygon();
    doc_.previousMode = doc_.mode;
    doc_.mode = mode;
    doc_.cursorState.mouseMode = mode;
    setCursor(mode == kAnalysisModeScale || placing ? Qt::CrossCursor : Qt::ArrowCursor);
    RepaintNow();
    return true;
}

int CG2DView::EffectiveMode(Qt::KeyboardModifiers keys) const
{
    if (keys & Qt::ShiftModifier)
        return kAnalysisModeSelect;
    if ((keys & Qt::ControlModifier) && Mode() == kAnalysisModeCursor)
        return kAnalysisModeScale;
    // Ctrl in a placing mode selects and moves what was placed without leaving the mode.
    if ((keys & Qt::ControlModifier) && ObjectKindOfMode(Mode()))
        return kAnalysisModeSelect;
    return Mode();
}

int CG2DView::CurrentPlot() const
{
    const std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots)
        return -1;
    const int count = static_cast<int>(plots->size());
    const int current = doc_.cursorState.currentPlot;
    if (current >= 0 && current < count && !(*plots)[static_cast<size_t>(current)].hidden &&
        (*plots)[static_cast<size_t>(current)].page == page_)
        return current;
    for (int i = 0; i < count; ++i)
        if (!(*plots)[static_cast<size_t>(i)].hidden && (*plots)[static_cast<size_t>(i)].page == page_)
            return i;
    return -1;
}

int CG2DView::GroupOf(int plot) const
{
    if (plot < 0)
        plot = CurrentPlot();
    const std::vector<CPlot>* plots = doc_.PlotArray();
    return plots && plot >= 0 ? (*plots)[static_cast<size_t>(plot)].plotGroup : -1;
}

int CG2DView::PlotAtPoint(QPoint point) const
{
    const std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots)
        return -1;
    for (size_t i = 0; i < plots->size(); ++i)
        if (!(*plots)[i].hidden && (*plots)[i].page == page_ &&
            doc_.PointInPlot(pane_, static_cast<int>(i), WinPoint{point.x(), point.y()}, 2))
            return static_cast<int>(i);
    return -1;
}

CScaleEnables CG2DView::Enables() const
{
    return doc_.scaleEnables;
}

void CG2DView::AfterScaleChange(int plot)
{
    // With "Keep X Scales the Same" the graphs of the same X expression follow the changed one.
    if (doc_.keepXScalesSame)
        KeepXScalesSame(doc_, plot >= 0 ? plot : CurrentPlot());
    DropCurveCache();
    RepaintNow();
}

bool CG2DView::Zoom(bool zoomIn)
{
    if (CurrentPlot() < 0)
        return false;
    SaveScaleUndo(doc_, zoomIn ? "Zoom In" : "Zoom Out");
    const bool moved = ZoomPlots(doc_, page_, GroupOf(-1), zoomIn, Enables()) > 0;
    AfterScaleChange();
    return moved;
}

bool CG2DView::AutoScale(bool visibleOnly)
{
    if (CurrentPlot() < 0)
        return false;
    if (!visibleOnly)
        SaveScaleUndo(doc_, "Auto Scale");
    const bool scaled = AutoScalePlots(doc_, page_, GroupOf(-1), visibleOnly, Enables());
    AfterScaleChange();
    return scaled;
}

bool CG2DView::CanNormalize(int command) const
{
    const int plot = CurrentPlot();
    if (plot < 0 || !HasPlotData())
        return false;
    const CPlot& p = (*doc_.PlotArray())[static_cast<size_t>(plot)];
    if (p.digital)
        return false;
    return command != kCmdNormalizeAtCursor || Mode() == kAnalysisModeCursor || p.normalCommand == command;
}

int CG2DView::NormalizedBy() const
{
    const int plot = CurrentPlot();
    if (plot < 0)
        return 0;
    const CPlot& p = (*doc_.PlotArray())[static_cast<size_t>(plot)];
    return p.normalDivisor != 0.0 ? p.normalCommand : 0;
}

bool CG2DView::Normalize(int command)
{
    if (!CanNormalize(command))
        return false;
    const bool changed = NormalizeCommand(doc_, CurrentPlot(), command);
    AfterScaleChange();
    return changed;
}

bool CG2DView::Shift(int command)
{
    if (CurrentPlot() < 0)
        return false;
    const bool moved = ShiftPlotScales(doc_, page_, GroupOf(-1), command, Enables()) > 0;
    if (moved)
        AfterScaleChange();
    return moved;
}

bool CG2DView::ScaleBox(QPoint from, QPoint to)
{
    const int plot = PlotAtPoint(from);
    if (plot < 0)
        return false;
    // The box ends inside the plot it began in.
    const WinRect& area = (*doc_.PlotArray())[static_cast<size_t>(plot)].plotArea[pane_];
    to.setX(std::clamp(to.x(), area.left, area.right));
    to.setY(std::clamp(to.y(), area.top, area.bottom));
    SaveScaleUndo(doc_, "Scale");
    const bool moved = ScaleToBox(doc_, pane_, page_, GroupOf(plot), WinPoint{from.x(), from.y()},
                                  WinPoint{to.x(), to.y()}, Enables()) > 0;
    if (moved)
        AfterScaleChange(plot);
    else
        doc_.CancelUndoStep(false);
    return moved;
}

bool CG2DView::Pan(QPoint previous, QPoint now)
{
    const int plot = PlotAtPoint(previous);
    if (plot < 0)
        return false;
    const bool moved = PanPlots(doc_, pane_, page_, GroupOf(plot), WinPoint{previous.x(), previous.y()},
                                WinPoint{now.x(), now.y()}, Enables()) > 0;
    if (moved)
        AfterScaleChange(plot);
    return moved;
}

bool CG2DView::RestoreScales()
{
    // Every plot takes its own limit scales: none passes its X scale on.
    const bool changed = RestoreLimitScales(doc_) > 0;
    if (changed) {
        DropCurveCache();
        RepaintNow();
    }
    return changed;
}

// ---- Graphic objects ----

CObjectView CG2DView::ObjectView() const
{
    CObjectView view;
    view.plots = doc_.PlotArray();
    view.pane = pane_;
    view.drawing = WinRect{0, 0, width(), height()};
    view.lineHeight = kPlotFontPixels;
    view.windowKind = 5;
    view.measure = &textMeasure_;
    view.document = &doc_;
    return view;
}

CObjectPage CG2DView::ObjectPage() const
{
    CObjectPage page;
    page.index = page_;
    if (page_ > 0 && static_cast<size_t>(page_) < doc_.plotPages.size())
        page.name = doc_.plotPages[static_cast<size_t>(page_)].name;
    return page;
}

void CG2DView::DrawObjects(CDrawContext& context, const QRect& area, int pass)
{
    CContextTextMeasure measure(context);
    CObjectPaint paint;
    paint.dc = &context;
    paint.view = ObjectView();
    paint.view.drawing = WinRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    paint.view.measure = &measure;
    paint.page = ObjectPage();
    paint.runInProgress = InputBlocked();
    paint.screen = context.technology == kTechDisplay;
    paint.dragging = movingObjects_;
    paint.windowBackground = kPlotBackground;
    paint.plotBackground = kPlotBackground;
    paint.pictures = &pictures_;
    if (pass == kPassOverCurves) {
        // A performance tag marked for it is evaluated before it is drawn.
        for (CPlotObject& object : doc_.objects)
            if (object.kind == kObjPerformanceTag && object.reevaluate)
                EvaluatePerformanceTag(doc_, object);
        DrawDataPointLabels(doc_, paint);
    }
    DrawAllObjects(doc_, paint, pass);
}

CPlotObject* CG2DView::AddObject(uint32_t flags, int kind, int plot, const QRect& pixels)
{
    const WinRect corners{pixels.left(), pixels.top(), pixels.right(), pixels.bottom()};
    CPlotObject* object = AddPlotObject(doc_, ObjectView(), ObjectPage(), flags, kind, plot, corners);
    if (object && kind != kObjText && kind != kObjPolygon)
        NotifyObjectsEdited(doc_);
    return object;
}

int CG2DView::AddPictureToPlot(const CClipItem& item)
{
    CImageRef image = MakeStoredImage(item.text, item.sourceName.empty() ? "clipboard" : item.sourceName);
    const QImage& decoded = pictures_.Decoded(image);
    if (decoded.isNull()) {
        MessagePrintf(nullptr, 0, "%%EThe image \"%s\" of the clipboard list is no picture this program can show: "
                      "nothing was pasted.", item.name.c_str());
        return kStatusAlreadyReported;
    }
    if (const int status = doc_.SaveUndo(kPasteFromListAction))
        return status;
    const QPoint point(doc_.pastePoint.x, doc_.pastePoint.y);
    const QRect pixels(point, point + QPoint(decoded.width(), decoded.height()));
    // The picture is one step with its undo state.
    ++doc_.undoLock;
    CPlotObject* picture = AddObject(0, kObjPicture, PlotAtPoint(point), pixels);
    --doc_.undoLock;
    if (!picture) {
        doc_.CancelUndoStep(false);
        return kStatusOutOfMemory;
    }
    picture->picture = std::move(image);
    picture->pictureEmbedded = true;
    picture->pictureFile = item.sourceName;
    NotifyObjectsEdited(doc_);
    return kStatusOk;
}

void CG2DView::PlaceTextObject(QPoint point, int plot)
{
    const CObjectView view = ObjectView();
    CPlotObject working;
    working.SetDefaults();
    working.kind = kObjText;
    working.font = DefaultObjectFont();
    working.plotIndex = working.plotIndex2 = plot;
    working.x1 = PixelToCoord(view, plot, point.x(), kPlotX);
    working.y1 = PixelToCoord(view, plot, point.y(), kPlotY);
    if (EditTextObject(working, true) != kSheetOk || working.text.empty())
        return;
    CPlotObject* text = AddObject(0, kObjText, working.plotIndex, QRect(point, point));
    if (!text)
        return;
    text->font = working.font;
    text->text = std::move(working.text);
    text->anchorH = working.anchorH;
    text->anchorV = working.anchorV;
    text->SetAngle(working.angle);
    text->rtfText = working.rtfText;
    text->style.width = working.style.width;
    text->style.border = working.style.border;
    text->style.fill = working.style.fill;
    text->flags |= working.flags;
    text->plotIndex = working.plotIndex;
    text->x1 = working.x1;
    text->y1 = working.y1;
    text->plotId = working.plotId;
    text->plotId2 = working.plotId2;
    text->formula = working.formula;
    text->delimiters = working.delimiters;
    EvaluateTextFormula(doc_, *text);
    NotifyObjectsEdited(doc_);
}

int CG2DView::EditTextObject(CPlotObject& object, bool addMode)
{
    // The stability margin marks are the run's, not the user's.
    if (object.origin >= kOriginOpenGM && object.origin <= kOriginNyquistPM)
        return kSheetCancel;
    CAnalysisTextSheet sheet(*this, object, addMode);
    return sheet.Run();
}

void CG2DView::EditObject(CPlotObject& object)
{
    ::SelectAllObjects(doc_, nullptr, false);
    object.style.state |= kObjSelected;
    RepaintNow();
    if (object.kind == kObjPerformanceTag) {
        EditPerformanceTag(*this, object);
        return;
    }
    if (object.kind != kObjText) {
        EditGraphicObject(object);
        return;
    }
    if (object.origin != kOriginDistLabelWaveform && EditTextObject(object, false) == kSheetOk)
        doc_.NotifyChanged();
}

CPlotObject* CG2DView::AlignAnchor() const
{
    for (CPlotObject& object : doc_.objects)
        if (&object == alignAnchor_)
            return alignAnchor_;
    return nullptr;
}

bool CG2DView::FinishPolygon()
{
    CPlotObject* polygon = polygon_;
    polygon_ = nullptr;
    // The polygon being drawn is the head of the list (an undo step may have taken it away).
    if (!polygon || doc_.objects.empty() || &doc_.objects.front() != polygon)
        return false;
    if (!ClosePolygon(*polygon)) {
        doc_.objects.pop_front();
        doc_.CancelUndoStep(false);
        RepaintNow();
    } else {
        NotifyObjectsEdited(doc_);
    }
    return true;
}

int CG2DView::DeleteSelection()
{
    FinishPolygon();
    return DeleteSelectedObjects(doc_, "Clear");
}

bool CG2DView::HasObjectSelection() const
{
    const CObjectPage page = ObjectPage();
    return std::any_of(doc_.objects.begin(), doc_.objects.end(), [&](const CPlotObject& object) {
        return object.Selected() && ObjectOnPage(object, page);
    });
}

int CG2DView::CopyObjects(CObjectClipboard& clipboard)
{
    FinishPolygon();
    return CopySelectedObjects(doc_, ObjectView(), ObjectPage(), clipboard);
}

int CG2DView::CutObjects(CObjectClipboard& clipboard)
{
    FinishPolygon();
    return CutSelectedObjects(doc_, ObjectView(), ObjectPage(), clipboard);
}

int CG2DView::PasteObjects(const CObjectClipboard& clipboard)
{
    FinishPolygon();
    // Onto the plot under the paste point (else the current plot), then the point moves on.
    const WinPoint at = doc_.pastePoint;
    int plot = PlotAtPoint(QPoint(at.x, at.y));
    if (plot < 0)
        plot = CurrentPlot();
    const int pasted = PasteObjectsAt(doc_, ObjectView(), ObjectPage(), clipboard, plot, at);
    if (pasted > 0)
        doc_.pastePoint = AdvancePastePoint(at, clipboard.width, clipboard.height, width(), height());
    return pasted;
}

int CG2DView::OnPasteFromClipboardList()
{
    return PasteClipItem(ChooseClipItemForPlot(this));
}

int CG2DView::PasteClipItem(int index)
{
    FinishPolygon();
    const std::vector<CClipItem>& entries = ClipboardList();
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return kStatusOk;
    const CClipItem& item = entries[static_cast<size_t>(index)];
    if (item.kind == kClipImage)
        return AddPictureToPlot(item);
    if ((item.kind & kClipTextKinds) == 0)
        return kStatusOk;
    // An empty text could be neither seen nor picked.
    const std::string plain = ClipItemPlainText(item);
    if (plain.empty())
        return kStatusOk;
    if (const int status = doc_.SaveUndo(kPasteFromListAction))
        return status;
    const WinPoint at = doc_.pastePoint;
    const QPoint point(at.x, at.y);
    // The text is one step with its undo state.
    ++doc_.undoLock;
    CPlotObject* text = AddObject(0, kObjText, PlotAtPoint(point), QRect(point, point));
    --doc_.undoLock;
    if (!text) {
        doc_.CancelUndoStep(false);
        return kStatusOutOfMemory;
    }
    text->font = DefaultObjectFont();
    text->text = plain;
    if (item.kind == kClipRtf)
        text->rtfText = item.text;
    EvaluateTextFormula(doc_, *text);
    NotifyObjectsEdited(doc_);
    return kStatusOk;
}

bool CG2DView::SelectAllObjects()
{
    const CObjectPage page = ObjectPage();
    const bool changed = ::SelectAllObjects(doc_, &page, true);
    if (changed)
        RepaintNow();
    return changed;
}

CPlotObject* CG2DView::SelectAtPoint(QPoint at, bool extend)
{
    CPlotObject* hit = ObjectAtPoint(doc_, ObjectView(), ObjectPage(), WinPoint{at.x(), at.y()});
    bool changed = false;
    if ((!hit || !hit->Selected()) && !extend)
        changed = ::SelectAllObjects(doc_, nullptr, false);
    if (hit && !hit->Selected()) {
        hit->style.state |= kObjSelected;
        changed = true;
    }
    if (hit) {
        movingObjects_ = true;
        moveFrom_ = at;
    }
    if (changed)
        RepaintNow();
    return hit;
}

void CG2DView::PlaceAtPoint(QPoint at, int plot, int mode)
{
    const int kind = ObjectKindOfMode(mode);
    if (kind == kObjText) {
        PlaceTextObject(at, plot);
        return;
    }
    if (kind == kObjPerformanceTag) {
        PlacePerformanceTag(*this, at, plot);
        return;
    }
    if (kind == kObjPolygon) {
        if (!polygon_ || doc_.objects.empty() || &doc_.objects.front() != polygon_)
            polygon_ = AddObject(0, kObjPolygon, plot, QRect(at, at));
        if (polygon_ && AddPolygonVertex(ObjectView(), *polygon_, WinPoint{at.x(), at.y()}) == 0)
            RepaintNow();
        return;
    }
    // Tags start only on a plot; shapes are dragged out from corner to corner.
    if (TagKindOfMode(mode) && plot < 0)
        return;
    placingKind_ = kind;
    placingPlot_ = plot;
    if (!box_)
        box_ = new QRubberBand(QRubberBand::Rectangle, this);
    boxStart_ = at;
    box_->setGeometry(QRect(at, QSize()));
    box_->show();
}

bool CG2DView::Envelope()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool made = AddEnvelope(doc_, CurrentPlot());
    QApplication::restoreOverrideCursor();
    if (made)
        update();
    return made;
}

void CG2DView::ClearAccumulated()
{
    doc_.accumulatedRuns = 0;
    update();
}

// ---- Mouse and keys ----

void CG2DView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (InputBlocked())
        return;
    setFocus();
    const QPoint at = event->position().toPoint();
    doc_.pastePoint = WinPoint{at.x(), at.y()};
    pressedLabel_ = event->button() == Qt::LeftButton ? CurveLabelAt(at) : -1;
    const int plot = PlotAtPoint(at);
    const int cursor = CursorOfButton(event->button());
    // Alt: the button's cursor goes to the branch under the mouse, then the press goes on as without.
    if ((event->modifiers() & Qt::AltModifier) && plot >= 0 && cursor >= 0)
        PickCursorBranch(cursor, at);
    if (plot >= 0 && plot != CurrentPlot())
        AttachCursorsToPlot(doc_, plot);
    const int mode = EffectiveMode(event->modifiers());
    if (mode == kAnalysisModeCursor && plot >= 0 && cursor >= 0) {
        draggedCursor_ = cursor;
        if (!PickCursorCurve(event->button(), at))
            doc_.cursorState.cursorPlot[cursor] = plot;
        DragCursorTo(doc_, pane_, doc_.cursorState.cursorPlot[cursor], cursor, WinPoint{at.x(), at.y()});
        return;
    }
    if (event->button() == Qt::LeftButton && mode == kAnalysisModeSelect) {
        if ((draggedTagMiddle_ = TagMiddleAt(*this, at)))
            return;
        // Ctrl+click adds the object to the selection and makes it the align anchor.
        const bool anchor = event->modifiers() & Qt::ControlModifier;
        CPlotObject* hit = SelectAtPoint(at, anchor || (event->modifiers() & Qt::ShiftModifier));
        if (anchor && hit)
            alignAnchor_ = hit;
        return;
    }
    if (event->button() == Qt::LeftButton && ObjectKindOfMode(mode)) {
        PlaceAtPoint(at, plot, mode);
        return;
    }
    if (event->button() == Qt::RightButton && plot >= 0 && HasPlotData()) {
        SaveScaleUndo(doc_, "Panning");
        panning_ = true;
        panPrevious_ = at;
        return;
    }
    // A right click on a curve's label opens its curve menu (not while a run goes, paused or not).
    if (event->button() == Qt::RightButton && plot < 0 && !running_) {
        if (const int label = CurveLabelAt(at); label >= 0)
            OpenCurveMenu(*this, label, mapToGlobal(at));
        return;
    }
    if (event->button() == Qt::LeftButton && EffectiveMode(event->modifiers()) == kAnalysisModeScale && plot >= 0) {
        if (!box_)
            box_ = new QRubberBand(QRubberBand::Rectangle, this);
        boxStart_ = at;
        box_->setGeometry(QRect(at, QSize()));
        box_->show();
    }
}

void CG2DView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (InputBlocked())
        return;
    const QPoint at = event->position().toPoint();
    if (draggedCurve_ >= 0) {
        MoveCurveDrag(event->globalPosition().toPoint());
    } else if (pressedLabel_ >= 0 && (event->buttons() & Qt::LeftButton) && draggedCursor_ < 0 && !movingObjects_ &&
               !placingKind_ && !(box_ && box_->isVisible())) {
        const int plot = pressedLabel_;
        pressedLabel_ = -1;
        BeginCurveDrag(plot, event->globalPosition().toPoint());
    } else if (draggedCursor_ >= 0) {
        const int plot = doc_.cursorState.cursorPlot[draggedCursor_];
        DragCursorTo(doc_, pane_, plot, draggedCursor_, WinPoint{at.x(), at.y()});
    } else if (panning_) {
        Pan(panPrevious_, at);
        panPrevious_ = at;
    } else if (box_ && box_->isVisible()) {
        const bool square = placingKind_ && (event->modifiers() & Qt::ShiftModifier);
        box_->setGeometry(
            QRect(boxStart_, square ? ShiftConstrainedPoint(placingKind_, boxStart_, at) : at).normalized());
    } else if (doc_.viewOptions.trackerMouse) {
        // The mouse tracker: the tip follows every move.
        ShowPlotToolTip(at, event->globalPosition().toPoint());
    }
}

void CG2DView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (InputBlocked())
        return;
    const QPoint at = event->position().toPoint();
    pressedLabel_ = -1;
    if (draggedCurve_ >= 0 && event->button() == Qt::LeftButton) {
        EndCurveDrag(event->globalPosition().toPoint());
        return;
    }
    if (draggedCursor_ >= 0 && CursorOfButton(event->button()) == draggedCursor_) {
        draggedCursor_ = -1;
        return;
    }
    if (panning_ && event->button() == Qt::RightButton) {
        panning_ = false;
        return;
    }
    if (draggedTagMiddle_ && event->button() == Qt::LeftButton) {
        CPlotObject* tag = draggedTagMiddle_;
        draggedTagMiddle_ = nullptr;
        EndTagMiddleDrag(*this, *tag, at);
        return;
    }
    if (movingObjects_ && event->button() == Qt::LeftButton) {
        movingObjects_ = false;
        const QPoint by = at - moveFrom_;
        MoveSelectedObjects(doc_, ObjectView(), by.x(), by.y());
        return;
    }
    if (placingKind_ && event->button() == Qt::LeftButton) {
        const int kind = placingKind_;
        placingKind_ = 0;
        if (box_)
            box_->hide();
        // Shift held at the end squares a shape or tag and turns a line to a multiple of 45 degrees.
        const QPoint end = event->modifiers() & Qt::ShiftModifier ? ShiftConstrainedPoint(kind, boxStart_, at) : at;
        if (kind == kObjHorizontalTag || kind == kObjVerticalTag || kind == kObjPointTag) {
            PlaceTag(*this, kind, placingPlot_, boxStart_, end);
            return;
        }
        // A click without a drag makes nothing; a line keeps the direction it was drawn in.
        if (end != boxStart_)
            AddObject(0, kind, placingPlot_, QRect(boxStart_, end));
        return;
    }
    if (box_ && box_->isVisible() && event->button() == Qt::LeftButton) {
        box_->hide();
        ScaleBox(boxStart_, at);
    }
}

void CG2DView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (InputBlocked())
        return;
    if (FinishPolygon())
        return;
    // An object under the point is edited; elsewhere the window's properties open.
    if (OnDoubleClick(event->modifiers(), event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        ShowProperties();
}

bool CG2DView::OnDoubleClick(Qt::KeyboardModifiers keys, QPoint point)
{
    if (!(keys & (Qt::ShiftModifier | Qt::ControlModifier)) && Mode() != kAnalysisModeSelect)
        return false;
    movingObjects_ = false;
    CPlotObject* object = ObjectAtPoint(doc_, ObjectView(), ObjectPage(), WinPoint{point.x(), point.y()});
    if (!object)
        return false;
    EditObject(*object);
    return true;
}

bool CG2DView::PickCursorCurve(Qt::MouseButton button, QPoint point)
{
    const int cursor = CursorOfButton(button);
    const int plot = PlotAtPoint(point);
    return cursor >= 0 && plot >= 0 && ::PickCursorCurve(doc_, pane_, plot, cursor, WinPoint{point.x(), point.y()});
}

bool CG2DView::PickCursorBranch(int cursor, QPoint point)
{
    const int plot = PlotAtPoint(point);
    if (plot < 0 || !HasPlotData() || !::PickCursorBranch(doc_, pane_, plot, cursor, WinPoint{point.x(), point.y()}))
        return false;
    RepaintNow();
    return true;
}

void CG2DView::wheelEvent(QWheelEvent* event)
{
    if (InputBlocked() || !(event->modifiers() & Qt::ControlModifier) || !HasPlotData()) {
        event->ignore();
        return;
    }
    event->accept();
    const int plot = PlotAtPoint(event->position().toPoint());
    if (plot >= 0 && plot != CurrentPlot())
        AttachCursorsToPlot(doc_, plot);
    if (event->angleDelta().y() != 0)
        Zoom(event->angleDelta().y() > 0);
}

bool CG2DView::ChooseCursorFunction(int function)
{
    if (Mode() != kAnalysisModeCursor && !SetMode(kAnalysisModeCursor))
        return false;
    ::ChooseCursorFunction(doc_, function);
    RepaintNow();
    return true;
}

void CG2DView::KeepCursorsOnSameBranch(bool on)
{
    SetKeepCursorsOnSameBranch(doc_, on);
    RepaintNow();
}

bool CG2DView::MoveCursorToX(int plot, double value, int cursor, int mode, int start, int branch)
{
    if (!MoveCursorToValue(doc_, plot, value, cursor, mode, start, branch))
        return false;
    doc_.cursorState.lastMoved = cursor;
    return true;
}

void CG2DView::keyPressEvent(QKeyEvent* event)
{
    if (InputBlocked()) {
        event->accept();
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape: SetMode(kAnalysisModeSelect); break;
    case Qt::Key_Delete: DeleteSelection(); break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The next or the previous plot of the page takes both cursors.
        if (StepCurrentPlot(doc_, page_, event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier)))
            RepaintNow();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!RunObjectCommand(*this, kCmdEditObject))
            return QWidget::keyPressEvent(event);
        break;
    // F6, F7, F8, Ctrl+Home, Alt+Home and Alt+End are keys of the command table: the frame runs
    // their commands (gui/frame_shortcuts.h), wherever the user moved them.
    case Qt::Key_Plus:
        if (!ctrl)
            return QWidget::keyPressEvent(event);
        Zoom(true);
        break;
    case Qt::Key_Minus:
        if (!ctrl)
            return QWidget::keyPressEvent(event);
        Zoom(false);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!ctrl) {
            // In Cursor mode the arrows move the left cursor, with Shift the right one.
            if (Mode() != kAnalysisModeCursor)
                return QWidget::keyPressEvent(event);
            const int key = event->key();
            const int step = key == Qt::Key_Left    ? kCursorKeyPrevious
                             : key == Qt::Key_Right ? kCursorKeyNext
                             : key == Qt::Key_Up    ? kCursorKeyNextBranch
                                                    : kCursorKeyPreviousBranch;
            CursorKeyCommand(doc_, step + ((event->modifiers() & Qt::ShiftModifier) ? 4 : 0));
            break;
        }
        const int key = event->key();
        Shift(key == Qt::Key_Left ? kCmdShiftLeft : key == Qt::Key_Right ? kCmdShiftRight
                                                  : key == Qt::Key_Up    ? kCmdShiftUp
                                                                         : kCmdShiftDown);
        break;
    }
    default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

// ---- Frame ----

CG2DFrame::CG2DFrame(std::unique_ptr<CAnalysisSession> session, CCircuitFrame* circuitWindow, const QString& title)
    : session_(std::move(session)), circuitWindow_(circuitWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("analysisFrame");
    setWindowTitle(title);
    // The window draws every plot row, also the rows that do not print.
    session_->Analysis()->plotsUnprintedRows = 1;
    // The Limits window edits the analysis from here on; leaving the analysis writes a text
    // circuit's statements back only when they changed.
    session_->NoteLimitsText();
    OnCreateClient();
    resize(640, 480);
    // A polygon being drawn ends when another window becomes the active one (while the views live).
    connect(this, &QMdiSubWindow::windowStateChanged, widget(), [this](Qt::WindowStates before, Qt::WindowStates now) {
        if ((before & Qt::WindowActive) && !(now & Qt::WindowActive) && !Ended())
            View().FinishPolygon();
    });
}

void CG2DFrame::KeepOpeningPlacement()
{
    openedAt_ = PlacementOfWindow(*this);
}

void CG2DFrame::OnCreateClient()
{
    CG2DDoc& document = *session_->Analysis();
    if (IsSplitWindow(document)) {
        splitter_ = new CPlotSplitter(document, this);
        setWidget(splitter_);
        // The thumbnail of a pane goes before the pane's view.
        connect(splitter_, &CPlotSplitter::PaneClosing, this, [this](CG2DView* view) {
            if (view == thumbnailSource_)
                delete thumbnail_.data();
        });
    } else {
        view_ = new CG2DView(document, this);
        setWidget(view_);
    }
}

CG2DView& CG2DFrame::View() const
{
    return splitter_ ? splitter_->CurrentView() : *view_;
}

CG2DFrame* CG2DFrame::OfView(const QWidget* view)
{
    for (QWidget* widget = view ? view->parentWidget() : nullptr; widget; widget = widget->parentWidget())
        if (auto* frame = qobject_cast<CG2DFrame*>(widget))
            return frame;
    return nullptr;
}

CCircuitFrame* CG2DFrame::CircuitWindow() const
{
    return circuitWindow_.data();
}

CG2DFrame::~CG2DFrame()
{
    EndAnalysis(false);
}

void CG2DFrame::EndAnalysis(bool toEditing)
{
    if (Ended())
        return;
    Q_EMIT Ending();
    // The thumbnail and the views stop observing before the analysis they show ends.
    delete thumbnail_.data();
    setWidget(nullptr);
    delete view_;
    view_ = nullptr;
    delete splitter_;
    splitter_ = nullptr;
    session_->Analysis()->plotsUnprintedRows = 0;
    if (toEditing)
        session_->ReturnToEditing();
    else
        session_->Close();
}

void CG2DFrame::ToggleThumbnail()
{
    if (CThumbnailWindow* open = Thumbnail()) {
        open->close();
        return;
    }
    if (Ended())
        return;
    thumbnailSource_ = &View();
    thumbnail_ = new CThumbnailWindow(View(), thumbnailPlace_, window());
    thumbnail_->show();
}

CThumbnailWindow* CG2DFrame::Thumbnail() const
{
    return thumbnail_.data();
}

void CG2DFrame::EndWithCircuit()
{
    EndAnalysis(false);
    hide();
    deleteLater();
}

void CG2DFrame::WriteChangedLimits()
{
    if (!Ended() && !running_)
        session_->WriteChangedLimits();
}

int CG2DFrame::Run()
{
    // The panes keep their pages by name while the run builds the pages again.
    if (splitter_)
        splitter_->SavePanePages();
    running_ = true;
    // The schematic shows the values of this run, or none when it fails.
    CCTDoc* circuit = View().Document().circuitDocument;
    if (circuit)
        ClearShownValues(*circuit);
    // Key mode's threshold from its text, which may name the circuit's symbols.
    if (CThread* run = circuit ? circuit->GetThread() : nullptr;
        run && (PrepareAnimateThreshold(View().Document(), *run) != kStatusOk ||
                CompileBreakpoints(View().Document(), *run) != kStatusOk)) {
        FreeBreakpoints(View().Document());
        running_ = false;
        return kStatusAlreadyReported;
    }
    const int status = session_->Rerun();
    FreeBreakpoints(View().Document());
    running_ = false;
    // The end of a transient leaves its last values on the schematic, and so does a run whose waits
    // showed the values of its points (none of a point before its last stays).
    if (circuit && status == kStatusOk && circuit->documentKind == kDocSchematic &&
        (View().Document().analysisKind == kAnalysisTransient || circuit->shownRun.exist))
        BuildShownValues(*circuit);
    if (circuit)
        circuit->Notify(RunValuesChange());
    // The caption names the conditions of the runs now shown.
    UpdateCaption();
    if (splitter_)
        splitter_->RestorePanePages();
    // The window takes the mouse mode its Scope options name for the end of a run.
    if (const int mode = View().Document().viewOptions.endMode; mode >= 0)
        View().SetMode(mode);
    UpdatePaneWindows(View().Document());
    if (closeAfterRun_)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return status;
}

void CG2DFrame::UpdateCaption()
{
    setWindowTitle(QString::fromStdString(WindowCaption(View().Document())));
}

void CG2DFrame::closeEvent(QCloseEvent* event)
{
    if (running_) {
        // The run stops first (as Esc stops it); the window closes once the run has ended.
        closeAfterRun_ = true;
        QCoreApplication::postEvent(window(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        event->ignore();
        return;
    }
    // The document keeps the panes' grid and pages for the next window, and where the window stood
    // when the user moved it.
    if (splitter_)
        splitter_->SavePanePages();
    if (!Ended()) {
        CG2DDoc& document = *session_->Analysis();
        const WinPlacement now = PlacementOfWindow(*this);
        if (!SamePlacement(now, openedAt_))
            (document.probeMode != 0 ? document.windowPlaces.probe : document.windowPlaces.window) = now;
    }
    Q_EMIT Closed();
    // The user leaves the analysis for editing: the limits that changed go into a text circuit's
    // text.
    EndAnalysis(true);
    QMdiSubWindow::closeEvent(event);
}
