// The window of a 2D analysis: an MDI child frame (CG2DFrame) that owns the open analysis of its
// circuit, and its pane view (CG2DView), which observes the analysis document and paints it through
// the drawing context: the layout of the page, the frames and grids, the curves, the title. The
// same drawing serves the screen, images, PDF and SVG (RenderPlots).
#pragma once
#include "app/print_layout.h"
#include "gui/plot_curves.h"
#include "gui/plot_objects_draw.h"
#include "gui/plot_trackers.h"
#include "plots/analysis_doc.h"
#include "plots/curve_cache.h"
#include "plots/plot_view_scales.h"

#include <QImage>
#include <QRect>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct CClipItem;
class CAnalysisSession;
struct CAnalysisMenuBar;
class CDrawContext;
class CPlotObject;
struct CObjectPage;
struct CObjectView;
class CPlotTextMeasure;
struct CLogFont;
struct CPlotViewLayout;
class CG2DDoc;
class CPlotSplitter;
class CThumbnailWindow;
class CTxtFrame;
class CCircuitFrame;
class QPaintDevice;
class QPainter;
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
// The modes that place graphic objects: a text at a click, a shape dragged from corner to corner, a
// polygon clicked vertex by vertex.
constexpr int kAnalysisModeText = 17563;
constexpr int kAnalysisModeLine = 17568;
constexpr int kAnalysisModeRectangle = 17570;
constexpr int kAnalysisModeBraces = 17575;   // the last of Line, Ellipse, ... "{", "}", "{}"
constexpr int kAnalysisModePie = 17578;
constexpr int kAnalysisModePolygon = 17588;
// A click on a plot opens the Performance Tag dialog for a new tag there (gui/performance_tag_dialog.h).
constexpr int kAnalysisModePerformanceTag = 17591;
// The object kind a placing mode makes (0: the mode places none).
int ObjectKindOfMode(int mode);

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
    int ShownPage() const override { return page_; }
    // The pane's number changes when the panes of a split window move: its curves are laid out anew.
    void SetPane(int pane);
    // The pane shows the page (its page tab or a page command): unless both cursors follow plots
    // on that page, its first plot takes them; every pane view that shows the new page, the old one
    // or the left cursor's page draws again, and the page strip hears of it (PageShown).
    void ShowPage(int page);
    // The whole picture is painted again when the events run.
    void Invalidate();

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
    // Prints the view, scaled to a page (gui/analysis_print.h), on the default printer, or, when no
    // printer is set up, into the PDF file pdfPath (written beside its place, taking it only when
    // complete). printedTo receives the printer's name or the file. An empty text, or why it failed.
    std::string PrintPicture(const std::string& pdfPath, std::string* printedTo) const;
    // Paints the whole content with the painter at the size (a page of a print), its colours in
    // greys or in black and white when asked; laidOut: as an item of the print layout (the Printer
    // Preview's sheet or its printed page).
    void PaintWith(QPainter& painter, QSize size, bool grey = false, bool blackAndWhite = false, bool laidOut = false) const;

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
    // Auto Scale (F6; saves the undo step "Auto Scale") or Auto Scale Visible Region of the
    // current plot's group; whether the scales were computed.
    bool AutoScale(bool visibleOnly);
    // The Normalize commands on the current plot (plots/plot_view_scales.h); whether the values
    // changed. CanNormalize: the plot has data and is not digital, and (at the cursor) the view is
    // in Cursor mode or the plot is normalised at the cursor. NormalizedBy: the command that
    // normalised the current plot, 0 none.
    bool Normalize(int command);
    bool CanNormalize(int command) const;
    int NormalizedBy() const;
    // Envelope: a locked polygon object round every branch of the current plot; whether one was
    // made. Clear Accumulated Plots: the next run starts without the earlier runs' branches.
    bool Envelope();
    void ClearAccumulated();
    // The plot whose area holds the point (grown by two pixels), -1 none.
    int PlotAtPoint(QPoint point) const;
    // The text of a rectangular plot's read-out cell at its left or right cursor (kLeftCursor,
    // kRightCursor), as its label line shows it: the Y value in the cursor format with its suffix.
    std::string CursorReadout(int plot, int cursor) const;
    // A cursor function of the Cursor Functions menu (plots/plot_cursors.h): the view goes to Cursor
    // mode, the function becomes current and moves the cursor that moved last.
    bool ChooseCursorFunction(int function);
    // "Keep Cursors on Same Branch" on or off.
    void KeepCursorsOnSameBranch(bool on);
    // Moves a cursor of a plot to the next point of branch, from the point start of it, where the
    // curve has the value in the search mode (plots/goto_values.h: X or Y, on a chart the nearest
    // stored point); the cursor becomes the last moved. False when the curve never has it.
    bool MoveCursorToX(int plot, double value, int cursor, int mode, int start, int branch);

    // ---- Graphic objects (gui/plot_objects_draw.h paints them) ----
    // How the objects of the view's pane and page map to pixels, and the page they lie on.
    CObjectView ObjectView() const;
    CObjectPage ObjectPage() const;
    // Adds an object of the kind with its corners at the pixels through the plot (-1 absolute),
    // saving its undo step; a shape is drawn at once. Null when memory ran out.
    CPlotObject* AddObject(uint32_t flags, int kind, int plot, const QRect& pixels);
    // The Text mode's click: the "Analysis Text" sheet opens for a new text at the point, bound to
    // the plot; an accepted, non-empty text is added.
    void PlaceTextObject(QPoint point, int plot);
    // Opens the "Analysis Text" sheet on the object (addMode: a text not yet in the list); 1 OK,
    // 2 Cancel. The stability margin marks are not edited.
    int EditTextObject(CPlotObject& object, bool addMode);
    // Edits one object alone selected: a Text in the text sheet, a Performance Tag in its dialog,
    // the other kinds in the graphic object dialog.
    void EditObject(CPlotObject& object);
    // The graphic object dialog (gui/edit_element_dialog.cpp) on the object; 1 when the object was
    // changed (one undo step "Change Object"), else 0. Pictures, performance tags and title blocks say
    // in the status bar that their editors are not there yet.
    int EditGraphicObject(CPlotObject& object);
    // The object the Align commands take as reference: the last one Ctrl+clicked in Select mode;
    // null when none, or when it is no longer in the document's list.
    CPlotObject* AlignAnchor() const;
    // Whether a polygon is being drawn, and its end (closed, or deleted with fewer than two
    // points); whether a polygon drawing was ended.
    bool IsDrawingPolygon() const { return polygon_ != nullptr; }
    bool FinishPolygon();
    // Edit > Clear and Select All on the objects: the selected objects are deleted (undoable).
    int DeleteSelection();
    bool SelectAllObjects();
    // Whether an object of the view's page is selected.
    bool HasObjectSelection() const;
    // Edit > Cut, Copy and Paste of the objects through the program's object clipboard: the
    // selected objects of the page copied as they stand on the screen (and for Cut deleted,
    // undoable), or the clipboard's objects added to the page, selected, as one undo step "Paste":
    // at the document's paste point (the last mouse press, moved on by each paste so that repeated
    // pastes cascade), onto the plot under it in that plot's scales. The count.
    int CopyObjects(CObjectClipboard& clipboard);
    int CutObjects(CObjectClipboard& clipboard);
    int PasteObjects(const CObjectClipboard& clipboard);
    // Edit > Paste From Clipboard List...: the list's Text, RTF and Image entries offered, the chosen
    // one pasted (PasteClipItem).
    int OnPasteFromClipboardList();
    // The entry of the clipboard list at the index at the document's paste point (onto the plot
    // under it, else absolute), one undo step "Paste From Clipboard List": a Text entry's text or an
    // RTF entry's rich text with its plain text as a Text object, an Image entry's image as a Picture
    // at the image's size (AddPictureToPlot); an index outside the list pastes nothing.
    int PasteClipItem(int index);
    // An Image entry's image as an embedded Picture named after the entry's source file, its top
    // left corner at the paste point; bytes that are no picture are refused with a message.
    int AddPictureToPlot(const CClipItem& item);
    // The trackers of Cursor mode as the last painting drew them.
    const CViewTrackers& Trackers() const { return trackers_; }
    // Properties (and a double click): the property sheet of the window (gui/plot_sheet.h), run
    // modally; refused while a run is in progress or paused.
    void ShowProperties();
    // "Scales and Formats..." (the curve menu): the property sheet opened at its Scales and Formats
    // page; the page it is left on is where the sheet opens next time.
    void ShowScalesAndFormats();
    // A visible plot with at least one stored point.
    bool HasPlotData() const;
    // The curve whose label (under its graph, as last painted) holds the point, -1 none.
    int CurveLabelAt(QPoint point) const;
    // Dragging a curve by its label onto the Performance tab of the measurements bar of the
    // window's document makes the curve a column there (gui/curve_drag.cpp). The drag starts only
    // while that tab is the bar's current one; the curve's name follows the pointer, which shows
    // whether a drop would be taken. The curve dragged, -1 none.
    void BeginCurveDrag(int plot, QPoint global);
    void MoveCurveDrag(QPoint global);
    void EndCurveDrag(QPoint global);
    int DraggedCurve() const { return draggedCurve_; }

    // ---- Menus and run-time commands (gui/analysis_menus.cpp) ----
    // The analysis menus of the view's analysis kind take the place of the main menus (the window
    // became the active one); the main menus come back (another window did, or it closed).
    void BuildAnalysisMenus(CAnalysisMenuBar& menus) const;
    static void RestoreMainMenus(CAnalysisMenuBar& menus);
    // Numeric Output: the run's numeric-output file in a read-only text window; openWindow brings
    // the window that shows the file to the front, or opens one (null: the file could not be read).
    CTxtFrame* OnNumericOutput(const std::function<CTxtFrame*(const std::string&)>& openWindow);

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
    // "Trackers/Mouse" turned over: on, the tool tip with the values under the mouse follows every
    // move; off, it shows when the mouse rests.
    void ToggleMouseTracker();

    // ---- Curves drawn from the cache and while a run stores points ----
    // The pane's cached polylines (built by the first full paint after a change).
    const CCurveCache& CurveCache() const { return cache_; }
    // The picture the window shows: the last full paint with the run's new segments drawn over it
    // (up to the run's last point).
    const QImage& ShownImage();
    // Whether the last full paint was stopped by Esc.
    bool PlottingStopped() const { return plottingStopped_; }

Q_SIGNALS:
    void PageShown(int page);

protected:
    // The tool tip of the plot under the mouse (plots/round_charts.h: PlotToolTipText).
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab step through the plots (keyPressEvent), not through the window's widgets.
    bool focusNextPrevChild(bool) override { return false; }
    // The tool tip of the plot under a point of the view (hidden over no plot).
    void ShowPlotToolTip(QPoint at, QPoint global);

private:
    // Paints the whole content onto the device at the size; whether the painting ended well.
    bool PaintOn(QPaintDevice& device, QSize size) const;
    // The full paint of the shown picture; Esc stops it unless a run goes.
    void PaintShownImage();
    // The new segment of every plot that got points since it was last drawn, into the shown picture;
    // when the picture is out of date it is marked so, and with repaint painted whole at once.
    void DrawNewSegment(bool repaint = true);
    // The new points of one branch of a plot, with the plot's clip and the branch pen
    // (CBranchDrawing); the part of the picture that changed.
    QRect DrawLiveSegment(CCurveValues& values, int plot, int branch, int firstPoint, CLiveColumn& column);
    // The cached polylines go (the plots moved, or the pane shows another page or size). During a
    // full paint, whose walks hold its records while the events run, they go when it is done, and
    // the picture is painted again.
    void DropCurveCache();
    // The painter of the run's segments goes before the picture is shown or painted again.
    void EndLiveDrawing();
    // The plots' transforms and areas in the pane, to tell whether the shown picture still fits.
    void TransformStamp(std::vector<double>& stamp) const;
    // Whether a run is in progress and not paused: mouse input is dropped then.
    bool InputBlocked() const;
    // The mode a press acts in: Select while Shift is held, Scale for Ctrl in Cursor mode, Select for
    // Ctrl in a placing mode.
    int EffectiveMode(Qt::KeyboardModifiers keys) const;
    // The group of the plot (-1: of the current plot), for the commands that act on one.
    int GroupOf(int plot) const;
    CScaleEnables Enables() const;
    // After a change of the scales of the plot's group (-1: the current plot's): the graphs of the
    // same X expression follow with "Keep X Scales the Same"; the pane paints anew.
    void AfterScaleChange(int plot = -1);
    // Where and how the pane is painted, for the frames, grids and axis numbers.
    struct CPlotPaint Paint(CDrawContext& context, const QRect& area) const;
    // The width of the Y value-label column: the widest Y numbers of the page's plots (each plot
    // keeps its graph's column width).
    int MeasureValueLabels(CDrawContext& context, const CPlotTextMeasure& measure) const;
    // The label of each curve under its graph, in the curve's colour; in Cursor mode with the
    // values at the two cursors.
    void DrawCurveLabels(CDrawContext& context, const CPlotViewLayout& layout) const;
    // The letter of a plot's cursor box: "L" or "R" when the left or the right cursor follows it,
    // "B" when both do, a blank otherwise.
    char CursorBoxLetter(int plot) const;
    // In Cursor mode the marks of the cursors: the left one dotted, the right one dashed.
    void DrawCursors(CDrawContext& context) const;
    // The cursor a button moves in Cursor mode (-1: none).
    static int CursorOfButton(Qt::MouseButton button);
    // The graphic objects of one pass (under or over the curves).
    void DrawObjects(CDrawContext& context, const QRect& area, int pass);
    // A left press in Select mode: the object under the point is selected and its move begins; a
    // press on nothing clears the selection. The object hit, or null.
    CPlotObject* SelectAtPoint(QPoint at, bool extend);
    // The press of a placing mode.
    void PlaceAtPoint(QPoint at, int plot, int mode);
    // Cursor mode's press: the curve nearest the point becomes the curve of the button's cursor
    // (plots/cursor_pick.h); whether a curve was found.
    bool PickCursorCurve(Qt::MouseButton button, QPoint point);
    // Alt+press: the cursor moves to the branch of the curve point nearest the point.
    bool PickCursorBranch(int cursor, QPoint point);
    // A double click edits the object under the point with Shift or Ctrl held or in Select mode;
    // whether it edited one.
    bool OnDoubleClick(Qt::KeyboardModifiers keys, QPoint point);

    CG2DDoc& doc_;
    int pane_ = 0;
    int page_ = 0;
    int64_t lastPaintMs_ = -1;   // steady-clock time of the last repaint during a run
    CCurveCache cache_;
    QImage backing_;             // what the window shows; paintEvent copies from it
    bool backingValid_ = false;  // false: the next paint draws it whole
    bool painting_ = false;      // a full paint of it is under way (events run while Esc is polled)
    bool cacheDropped_ = false;  // the cache went stale during the full paint under way
    bool staleAfterPaint_ = false;   // the picture did: the next paint draws it whole
    bool running_ = false;       // between the start and the end of a run
    bool plottingStopped_ = false;
    CPlotWalkMonitor* monitor_ = nullptr;   // of the full paint under way, else null
    CCurveTokens tokens_;        // the tokens of the curves, carried from the full paint to the run's points
    // Per plot and branch, the last point the picture shows and the column its line drew last.
    struct CLiveBranch {
        int drawn = -1;
        CLiveColumn column;
    };
    std::vector<std::vector<CLiveBranch>> live_;
    // Whether the window was uncovered when last asked during a run, and the points until it is
    // asked again.
    bool uncovered_ = false;
    int uncoveredCountdown_ = 0;
    int clockCountdown_ = 0;         // the run's points until the clock is read again
    std::vector<double> stamp_;      // TransformStamp() of the shown picture
    std::vector<double> stampNow_;   // and of the plots now
    QRect liveDirty_;            // what the run's points drew since the window was last told
    int64_t liveUpdateMs_ = 0;   // when it was last told
    int64_t liveDrawMs_ = 0;     // when the run's points were last drawn
    std::unique_ptr<QPainter> livePainter_;
    std::unique_ptr<CDrawContext> liveContext_;
    // A drag: the zoom box of Scale mode (left button) or a pan (right button).
    QRubberBand* box_ = nullptr;
    QPoint boxStart_;
    bool panning_ = false;
    int draggedCursor_ = -1;   // the cursor a button drags in Cursor mode
    QPoint panPrevious_;
    // Objects: the selected ones being moved from a point, a shape being dragged out (its kind and
    // plot), the polygon being drawn (the head of the list while it is).
    bool movingObjects_ = false;
    QPoint moveFrom_;
    CDecodedPictures pictures_;   // the decoded images of the pictures the view draws
    int placingKind_ = 0;
    int placingPlot_ = -1;
    CPlotObject* polygon_ = nullptr;
    CPlotObject* alignAnchor_ = nullptr;
    CPlotObject* draggedTagMiddle_ = nullptr;   // the tag whose dimension line a drag moves
    mutable CScratchTextMeasure textMeasure_;   // texts measured for hit tests
    CViewTrackers trackers_;
    // Where the last painting wrote each curve's label (plot, rectangle).
    mutable std::vector<std::pair<int, QRect>> labelRects_;
    // A curve's label pressed with the left button, and the curve being dragged with its name.
    int pressedLabel_ = -1;
    int draggedCurve_ = -1;
    QPointer<QWidget> dragImage_;
    Qt::CursorShape cursorBeforeDrag_ = Qt::ArrowCursor;
};

// The size of a batch line's analysis picture (the analysis window's first size).
constexpr int kAnalysisPictureWidth = 800;
constexpr int kAnalysisPictureHeight = 600;

// Runs the batch of the command line in the window program: on Qt's offscreen platform (unless the
// environment names another), with the analysis pictures of its lines drawn by the windows' code.
// The batch's exit code.
int RunWindowBatch(int argc, char** argv);
// Runs a batch file from the window program (the Run Script command), pictures of its lines drawn
// by the windows; the exit code, and the report's path in reportPath.
int RunScriptBatch(const std::string& scriptPath, std::string& reportPath);

// The frame of a 2D analysis window. It owns the analysis its circuit has open: closing the window
// ends the analysis and hands the circuit back to editing; a close asked for during a run stops the
// run (Esc) and closes the window once the run has ended.
class CG2DFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // Takes the started session; circuitWindow is the circuit's own window (may go first: the
    // frame then closes). title is the caption until a run ends; the caption then names the
    // conditions of the runs shown (WindowCaption, plots/text_macros.h).
    CG2DFrame(std::unique_ptr<CAnalysisSession> session, CCircuitFrame* circuitWindow, const QString& title);
    ~CG2DFrame() override;

    // The view of the current pane (the only one when the window is not split).
    CG2DView& View() const;
    // The panes of a split window; null when the window is not split.
    CPlotSplitter* Splitter() const { return splitter_; }
    // The frame a view lies in, null when none.
    static CG2DFrame* OfView(const QWidget* view);
    // The analysis ended with its circuit; the window goes with the events.
    bool Ended() const { return view_ == nullptr && splitter_ == nullptr; }
    CAnalysisSession& Session() const { return *session_; }
    CCircuitFrame* CircuitWindow() const;
    // Runs the analysis (again after a run that failed); the window stays open with its curves
    // whatever the status.
    int Run();
    // The caption from the document: its title (the circuit's name, the runs' conditions) and the
    // analysis; again after the circuit was saved under a new name.
    void UpdateCaption();
    // Ends the analysis now (the circuit's window is going) and lets the window go with the events.
    void EndWithCircuit();
    // A text circuit's text takes the statements of the limits edited here before its window offers
    // it for saving (the analysis stays open); nothing during a run or once the analysis ended.
    void WriteChangedLimits();
    bool Running() const { return running_; }
    // Opens the thumbnail window of the view, or closes it when it is open.
    void ToggleThumbnail();
    CThumbnailWindow* Thumbnail() const;
    // Where the window's panes go on a printed sheet (gui/printer_preview.h).
    CPrintLayoutState& PrintLayout() { return printLayout_; }
    // Notes where the window stands as it opens: closing it keeps its place in the document (the
    // analysis window's, or the probe window's for a probe) only when the user moved or sized it.
    void KeepOpeningPlacement();

Q_SIGNALS:
    void Closed();
    // The analysis is about to end: what edits its document lets it go now.
    void Ending();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's client: the panes of a split window (the document's choice), else one view.
    void OnCreateClient();
    // The view stops observing, then the analysis ends (once): as the user leaves it for editing
    // (toEditing: a text circuit's changed limits go into its text) or with its circuit or the
    // program (the text stays as it is).
    void EndAnalysis(bool toEditing);

    std::unique_ptr<CAnalysisSession> session_;
    QPointer<CCircuitFrame> circuitWindow_;
    CG2DView* view_ = nullptr;          // the single view of a window that is not split
    CPlotSplitter* splitter_ = nullptr;  // the panes of a split window
    CPrintLayoutState printLayout_;
    bool running_ = false;
    bool closeAfterRun_ = false;
    QPointer<CThumbnailWindow> thumbnail_;
    CG2DView* thumbnailSource_ = nullptr;   // the pane view the thumbnail shows
    QRect thumbnailPlace_;   // where the thumbnail window stood when it closed
    WinPlacement openedAt_;  // where the window stood as it opened
};
