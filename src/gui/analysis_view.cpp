#include "gui/analysis_view.h"

#include "app/analysis_pictures.h"
#include "app/batch_run.h"
#include "app/workspace.h"
#include "circuit/analysis_session.h"
#include "gui/draw_context.h"
#include "gui/plot_curves.h"
#include "gui/plot_grids.h"
#include "gui/plot_title.h"
#include "gui/text_view.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "plots/plot_layout.h"
#include "plots/text_macros.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QRubberBand>
#include <QSvgGenerator>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

constexpr int64_t kRunRepaintMs = 100;   // the least time between two repaints during a run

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
};

} // namespace

int RunWindowBatch(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName("Ondrix");
    CWindowAnalysisPictures pictures;
    CAnalysisPictureExporter* previous = SetAnalysisPictureExporter(&pictures);
    const int code = RunStartupBatch();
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
    doc_.Unsubscribe(*this);
}

bool CG2DView::InputBlocked() const
{
    const auto* frame = qobject_cast<const CG2DFrame*>(parentWidget());
    return frame && frame->Running() && !WorkspaceState().runPaused;
}

void CG2DView::OnDocChange(CDoc& doc, const CDocChange& change)
{
    // The end of a run and of a case is always shown; points are shown as often as the run's pace
    // allows.
    if (change.kind == CDocChangeKind::kRunEnded || change.kind == CDocChangeKind::kBranchEnded ||
        change.kind == CDocChangeKind::kRunStarted)
        lastPaintMs_ = -1;
    // An undo step of the scales or a change of the settings is shown at once.
    if (change.kind == CDocChangeKind::kUndoStep || change.kind == CDocChangeKind::kSettings) {
        RepaintNow();
        return;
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
    repaint();
}

int CG2DView::CloseDocumentView()
{
    if (auto* frame = qobject_cast<CG2DFrame*>(parentWidget()))
        frame->close();
    return 0;
}

void CG2DView::RepaintNow()
{
    lastPaintMs_ = SteadyMs();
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
    CCurveDrawOptions options;
    options.backgroundColor = kPlotBackground;
    options.windowColor = kPlotBackground;
    CCurvePainter painter(context, pane_, options);
    CCurveSelection selection;
    selection.page = page_;
    CCurveTokens tokens;
    PlotDataPoints(doc_, nullptr, painter, selection, &tokens);
    DrawCurveLabels(context, layout);
    DrawPlotTitle(context, layout.title, kPlotText, kPlotBackground, true);
    if (Mode() == kAnalysisModeCursor)
        DrawCursors(context);
}

int CG2DView::CursorOfButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton ? kLeftCursor : button == Qt::RightButton ? kRightCursor : -1;
}

std::string CG2DView::CursorReadout(int plot, int cursor) const
{
    const std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots || plot < 0 || static_cast<size_t>(plot) >= plots->size())
        return {};
    const CPlot& p = (*plots)[static_cast<size_t>(plot)];
    char text[64] = {};
    p.FormatAxisValue(text, sizeof text, kFormatCursorValues, kPlotY, p.cursors.Y(cursor), kAxisValueWithSuffix);
    return text;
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
            if (mark.vertical)
                context.DrawSegment(mark.pixel.x, area.top, mark.pixel.x, area.bottom, false, false);
            if (mark.horizontal)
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
    return paint;
}

int CG2DView::MeasureValueLabels(CDrawContext& context, const CPlotTextMeasure& measure) const
{
    std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots)
        return 0;
    const CPlotPaint paint = Paint(context, QRect(0, 0, width(), height()));
    // Each plot's widest Y number, 3 pixels added (logic lanes: two digits), at most a quarter of
    // the view on the screen.
    std::vector<int> own(plots->size(), 0);
    for (size_t i = 0; i < plots->size(); ++i) {
        CPlot& plot = (*plots)[i];
        if (plot.hidden || plot.page != page_)
            continue;
        const int digits = plot.digital ? 2 * measure.TextWidth("0")
                                        : MeasureAxisLabels(doc_, paint, static_cast<int>(i), kPlotY);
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
        if (columns > 1)
            group += measure.TextWidth("X");
        plot.valueLabelWidth = group;
        widest = std::max(widest, group * columns);
    }
    return widest;
}

void CG2DView::DrawCurveLabels(CDrawContext& context, const CPlotViewLayout& layout) const
{
    const std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots)
        return;
    for (const CPlot& plot : *plots) {
        if (plot.hidden || plot.page != page_ || plot.compactGroup < 1)
            continue;
        const WinPoint& at = plot.paneLayout[pane_].label;
        QString text = QString::fromStdString(plot.yTitle.empty() ? plot.yExpression : plot.yTitle);
        if (Mode() == kAnalysisModeCursor) {
            const int index = static_cast<int>(&plot - plots->data());
            text += QString::fromStdString("   " + CursorReadout(index, kLeftCursor) + "   " +
                                           CursorReadout(index, kRightCursor));
        }
        context.SetTextColor(context.MapColor(static_cast<uint32_t>(plot.style.textColor), true));
        context.DrawText(text, QRect(at.x, at.y, context.GetTextWidth(text) + 2, layout.lineHeight),
                         kTextLeft | kTextSingleLine | kTextNoClip);
    }
    // The X title of each graph that shows its own, once for the graph.
    std::vector<int> titled;
    for (const CPlot& plot : *plots) {
        if (plot.hidden || plot.page != page_ || plot.compactGroup < 1 || !plot.showsXTitle ||
            std::find(titled.begin(), titled.end(), plot.compactGroup) != titled.end())
            continue;
        titled.push_back(plot.compactGroup);
        const WinPoint& at = plot.paneLayout[pane_].xTitle;
        const QString text = QString::fromStdString(plot.xTitle);
        context.SetTextColor(kPlotText);
        context.DrawText(text, QRect(at.x, at.y, context.GetTextWidth(text) + 2, layout.lineHeight),
                         kTextLeft | kTextSingleLine | kTextNoClip);
    }
}

void CG2DView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDrawContext context(&painter);
    RedrawPlots(context, rect());
}

bool CG2DView::PaintOn(QPaintDevice& device, QSize size) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    CDrawContext context(&painter);
    const_cast<CG2DView*>(this)->RedrawPlots(context, QRect(QPoint(0, 0), size));
    return painter.end();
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
    const QString target = QString::fromStdString(path);
    const QString kind = QFileInfo(target).suffix().toLower();
    if (kind != "png" && kind != "svg" && kind != "pdf")
        return "'" + path + "' is not a PNG, SVG or PDF file name.";
    const QString temporary = target + ".part";
    const QSize size = this->size();
    bool written = false;
    if (kind == "png") {
        written = RenderImage(size).save(temporary, "PNG");
    } else if (kind == "svg") {
        QSvgGenerator generator;
        generator.setFileName(temporary);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(logicalDpiX());
        written = PaintOn(generator, size);
    } else {
        QPdfWriter writer(temporary);
        const int dpi = logicalDpiX();
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi), QPageSize::Point,
                                     "plot", QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        written = PaintOn(writer, size);
    }
    // The finished file takes the old one's place in one step.
    std::error_code error;
    if (written && QFileInfo(temporary).size() > 0) {
        std::filesystem::rename(temporary.toStdString(), path, error);
        if (!error)
            return {};
    }
    QFile::remove(temporary);
    return "Cannot access '" + path + "'.";
}

void CG2DView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

// ---- Modes and scale commands ----

int CG2DView::Mode() const
{
    return doc_.mode == kAnalysisModeScale || doc_.mode == kAnalysisModeCursor ? doc_.mode : kAnalysisModeSelect;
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
    if (mode != kAnalysisModeSelect && mode != kAnalysisModeScale && mode != kAnalysisModeCursor)
        return false;
    if (mode != kAnalysisModeSelect && !HasPlotData())
        return false;
    doc_.previousMode = doc_.mode;
    doc_.mode = mode;
    doc_.cursorState.mouseMode = mode;
    setCursor(mode == kAnalysisModeScale ? Qt::CrossCursor : Qt::ArrowCursor);
    RepaintNow();
    return true;
}

int CG2DView::EffectiveMode(Qt::KeyboardModifiers keys) const
{
    if (keys & Qt::ShiftModifier)
        return kAnalysisModeSelect;
    if ((keys & Qt::ControlModifier) && Mode() == kAnalysisModeCursor)
        return kAnalysisModeScale;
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

void CG2DView::AfterScaleChange()
{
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
        AfterScaleChange();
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
        AfterScaleChange();
    return moved;
}

bool CG2DView::RestoreScales()
{
    const bool changed = RestoreLimitScales(doc_) > 0;
    if (changed)
        AfterScaleChange();
    return changed;
}

// ---- Mouse and keys ----

void CG2DView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (InputBlocked())
        return;
    setFocus();
    const QPoint at = event->position().toPoint();
    const int plot = PlotAtPoint(at);
    if (plot >= 0 && plot != CurrentPlot())
        AttachCursorsToPlot(doc_, plot);
    const int mode = EffectiveMode(event->modifiers());
    if (mode == kAnalysisModeCursor && plot >= 0 && CursorOfButton(event->button()) >= 0) {
        draggedCursor_ = CursorOfButton(event->button());
        doc_.cursorState.cursorPlot[draggedCursor_] = plot;
        DragCursorTo(doc_, pane_, plot, draggedCursor_, WinPoint{at.x(), at.y()});
        return;
    }
    if (event->button() == Qt::RightButton && plot >= 0 && HasPlotData()) {
        SaveScaleUndo(doc_, "Panning");
        panning_ = true;
        panPrevious_ = at;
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
    if (draggedCursor_ >= 0) {
        const int plot = doc_.cursorState.cursorPlot[draggedCursor_];
        DragCursorTo(doc_, pane_, plot, draggedCursor_, WinPoint{at.x(), at.y()});
    } else if (panning_) {
        Pan(panPrevious_, at);
        panPrevious_ = at;
    } else if (box_ && box_->isVisible()) {
        box_->setGeometry(QRect(boxStart_, at).normalized());
    }
}

void CG2DView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (InputBlocked())
        return;
    const QPoint at = event->position().toPoint();
    if (draggedCursor_ >= 0 && CursorOfButton(event->button()) == draggedCursor_) {
        draggedCursor_ = -1;
        return;
    }
    if (panning_ && event->button() == Qt::RightButton) {
        panning_ = false;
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
    if (!InputBlocked() && event->button() == Qt::LeftButton)
        ShowProperties();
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

void CG2DView::keyPressEvent(QKeyEvent* event)
{
    if (InputBlocked()) {
        event->accept();
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape: SetMode(kAnalysisModeSelect); break;
    case Qt::Key_F7: SetMode(kAnalysisModeScale); break;
    case Qt::Key_F8: SetMode(kAnalysisModeCursor); break;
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
    case Qt::Key_Home:
        if (!ctrl)
            return QWidget::keyPressEvent(event);
        RestoreScales();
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

CG2DFrame::CG2DFrame(std::unique_ptr<CAnalysisSession> session, CTxtFrame* circuitWindow, const QString& title)
    : session_(std::move(session)), circuitWindow_(circuitWindow)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("analysisFrame");
    setWindowTitle(title);
    view_ = new CG2DView(*session_->Analysis(), this);
    setWidget(view_);
    resize(640, 480);
}

CTxtFrame* CG2DFrame::CircuitWindow() const
{
    return circuitWindow_.data();
}

CG2DFrame::~CG2DFrame()
{
    EndAnalysis();
}

void CG2DFrame::EndAnalysis()
{
    if (!view_)
        return;
    Q_EMIT Ending();
    // The view stops observing before the analysis it shows ends.
    setWidget(nullptr);
    delete view_;
    view_ = nullptr;
    session_->Close();
}

void CG2DFrame::EndWithCircuit()
{
    EndAnalysis();
    hide();
    deleteLater();
}

int CG2DFrame::Run()
{
    running_ = true;
    const int status = session_->Rerun();
    running_ = false;
    // The caption names the conditions of the runs now shown.
    setWindowTitle(QString::fromStdString(WindowCaption(view_->Document())));
    view_->RepaintNow();
    if (closeAfterRun_)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return status;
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
    Q_EMIT Closed();
    QMdiSubWindow::closeEvent(event);
}
