// The window of a 2D analysis: an MDI child frame (CG2DFrame) that owns the open analysis of its
// circuit, and its pane view (CG2DView), which observes the analysis document and paints it through
// the drawing context: the layout of the page, the frames and grids, the curves, the title. The
// same drawing serves the screen, images, PDF and SVG (RenderPlots).
#pragma once
#include "plots/analysis_doc.h"
#include "plots/plot_view_scales.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class CAnalysisSession;
class CDrawContext;
class CPlotTextMeasure;
struct CLogFont;
struct CPlotViewLayout;
class CG2DDoc;
class CTxtFrame;
class QImage;
class QPaintDevice;
class QRubberBand;

// The look of the plots until the drawing styles of the documents are read: a white background,
// black texts, the plot font.
constexpr uint32_t kPlotBackground = 0xFFFFFF;
constexpr uint32_t kPlotText = 0x000000;
constexpr const char* kPlotFontFace = "DejaVu Sans";
constexpr int kPlotFontPixels = 12;

// Mouse modes of an analysis window (the document's mode word holds one).
constexpr int kAnalysisModeSelect = 17561;
constexpr int kAnalysisModeScale = 17576;
constexpr int kAnalysisModeCursor = 17577;

class CG2DView : public QWidget, public CANView {
    Q_OBJECT
public:
    CG2DView(CG2DDoc& document, QWidget* parent = nullptr);
    ~CG2DView() override;

    CG2DDoc& Document() const { return doc_; }
    // The pane this view shows (0 unless the frame is split) and its page.
    int PaneIndex() const { return pane_; }
    int Page() const { return page_; }
    void SetPage(int page) { page_ = page; }

    // The whole content of the view into the context over the rectangle: background, frames and
    // grids, axis numbers, curves, labels, title and (Cursor mode) cursors, in that order.
    void RedrawPlots(CDrawContext& context, const QRect& area);
    // The plot font of the view's labels and numbers.
    static CLogFont PlotFont();
    // The picture of the view at a size (the window's own size when empty).
    QImage RenderImage(QSize size = QSize()) const;
    // Writes the picture of the view, at its size, to a file whose extension names the kind: ".png",
    // ".svg" or ".pdf" (any case). The file is written beside its place and takes it only when
    // complete. An empty text, or why it failed.
    std::string ExportPicture(const std::string& path) const;

    // ---- Modes and scale commands ----
    // The document's mouse mode (Select, Scale or Cursor).
    int Mode() const;
    // Select, Scale or Cursor; Scale and Cursor only while the document has a visible plot with
    // points. Whether the mode was taken.
    bool SetMode(int mode);
    // The plot the keyboard and menu commands act on (-1 none): the last one clicked, else the
    // first visible plot of the page.
    int CurrentPlot() const;
    // Zoom In / Zoom Out, the shifts by a tenth (kCmdShift...), the scale box between two points
    // of the view, one pan step, Restore Limit Scales: each saves its undo step first (Restore
    // saves none) and repaints; whether any scale moved.
    bool Zoom(bool zoomIn);
    bool Shift(int command);
    bool ScaleBox(QPoint from, QPoint to);
    bool Pan(QPoint previous, QPoint now);
    bool RestoreScales();
    // The plot whose area holds the point (grown by two pixels), -1 none.
    int PlotAtPoint(QPoint point) const;
    // The read-out of a plot's cursor (kLeftCursor, kRightCursor): its Y value in the plot's
    // cursor-value format, with the scale's suffix letter.
    std::string CursorReadout(int plot, int cursor) const;
    // Properties (and a double click): the property sheet of the window (gui/plot_sheet.h), run
    // modally; refused while a run is in progress or paused.
    void ShowProperties();

    // ---- CANView ----
    void OnDocChange(CDoc& doc, const CDocChange& change) override;
    // A shown analysis window records the undo steps of its scale changes.
    bool ShowsDocument() const override { return true; }
    bool IsUncovered() override;
    // Repaints at once, at most once every 100 ms while a run goes (the run's end always repaints).
    void Repaint() override;
    int CloseDocumentView() override;
    // Repaints now, whatever the time since the last repaint.
    void RepaintNow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Paints the whole content onto the device at the size; whether the painting ended well.
    bool PaintOn(QPaintDevice& device, QSize size) const;
    // Whether a run is in progress and not paused: mouse input is dropped then.
    bool InputBlocked() const;
    bool HasPlotData() const;
    // The mode a press acts in: Select while Shift is held, Scale for Ctrl in Cursor mode.
    int EffectiveMode(Qt::KeyboardModifiers keys) const;
    // The group of the plot (-1: of the current plot), for the commands that act on one.
    int GroupOf(int plot) const;
    CScaleEnables Enables() const;
    void AfterScaleChange();
    // Where and how the pane is painted, for the frames, grids and axis numbers.
    struct CPlotPaint Paint(CDrawContext& context, const QRect& area) const;
    // The width of the Y value-label column: the widest Y numbers of the page's plots (each plot
    // keeps its graph's column width).
    int MeasureValueLabels(CDrawContext& context, const CPlotTextMeasure& measure) const;
    // The label of each curve under its graph, in the curve's colour; in Cursor mode with the
    // values at the two cursors.
    void DrawCurveLabels(CDrawContext& context, const CPlotViewLayout& layout) const;
    // In Cursor mode the marks of the cursors: the left one dotted, the right one dashed.
    void DrawCursors(CDrawContext& context) const;
    // The cursor a button moves in Cursor mode (-1: none).
    static int CursorOfButton(Qt::MouseButton button);

    CG2DDoc& doc_;
    int pane_ = 0;
    int page_ = 0;
    int64_t lastPaintMs_ = -1;   // steady-clock time of the last repaint during a run
    // A drag: the zoom box of Scale mode (left button) or a pan (right button).
    QRubberBand* box_ = nullptr;
    QPoint boxStart_;
    bool panning_ = false;
    int draggedCursor_ = -1;   // the cursor a button drags in Cursor mode
    QPoint panPrevious_;
};

// The size of a batch line's analysis picture (the analysis window's first size).
constexpr int kAnalysisPictureWidth = 800;
constexpr int kAnalysisPictureHeight = 600;

// Runs the batch of the command line in the window program: on Qt's offscreen platform (unless the
// environment names another), with the analysis pictures of its lines drawn by the windows' code.
// The batch's exit code.
int RunWindowBatch(int argc, char** argv);

// The frame of a 2D analysis window. It owns the analysis its circuit has open: closing the window
// ends the analysis and hands the circuit back to editing; a close asked for during a run stops the
// run (Esc) and closes the window once the run has ended.
class CG2DFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // Takes the started session; circuitWindow is the circuit's own window (may go first: the
    // frame then closes). title is the caption until a run ends; the caption then names the
    // conditions of the runs shown (WindowCaption, plots/text_macros.h).
    CG2DFrame(std::unique_ptr<CAnalysisSession> session, CTxtFrame* circuitWindow, const QString& title);
    ~CG2DFrame() override;

    CG2DView& View() const { return *view_; }
    // The analysis ended with its circuit; the window goes with the events.
    bool Ended() const { return view_ == nullptr; }
    CAnalysisSession& Session() const { return *session_; }
    CTxtFrame* CircuitWindow() const;
    // Runs the analysis (again after a run that failed); the window stays open with its curves
    // whatever the status.
    int Run();
    // Ends the analysis now (the circuit's window is going) and lets the window go with the events.
    void EndWithCircuit();
    bool Running() const { return running_; }

Q_SIGNALS:
    void Closed();
    // The analysis is about to end: what edits its document lets it go now.
    void Ending();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The view stops observing, then the analysis ends (once).
    void EndAnalysis();

    std::unique_ptr<CAnalysisSession> session_;
    QPointer<CTxtFrame> circuitWindow_;
    CG2DView* view_ = nullptr;
    bool running_ = false;
    bool closeAfterRun_ = false;
};
