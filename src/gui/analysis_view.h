// The window of a 2D analysis: an MDI child frame (CG2DFrame) that owns the open analysis of its
// circuit, and its pane view (CG2DView), which observes the analysis document and paints it through
// the drawing context: the layout of the page, the frames and grids, the curves, the title. The
// same drawing serves the screen, images, PDF and SVG (RenderPlots).
#pragma once
#include "plots/analysis_doc.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class CAnalysisSession;
class CDrawContext;
class CG2DDoc;
class CTxtFrame;
class QImage;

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

    // The whole content of the view, or of one plot (-1: all), into the context over the
    // rectangle: background, frames and grids, labels, curves and title, in that order.
    void RedrawPlots(CDrawContext& context, const QRect& area, int plot = -1);
    // The picture of the view at a size (the window's own size when empty).
    QImage RenderImage(QSize size = QSize()) const;
    // Writes the picture of the view, at its size, to a file whose extension names the kind: ".png",
    // ".svg" or ".pdf" (any case). The file is written beside its place and takes it only when
    // complete. An empty text, or why it failed.
    std::string ExportPicture(const std::string& path) const;

    // ---- CANView ----
    void OnDocChange(CDoc& doc, const CDocChange& change) override;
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
    void wheelEvent(QWheelEvent* event) override;

private:
    // Whether a run is in progress and not paused: mouse input is dropped then.
    bool InputBlocked() const;

    CG2DDoc& doc_;
    int pane_ = 0;
    int page_ = 0;
    int64_t lastPaintMs_ = -1;   // steady-clock time of the last repaint during a run
};

// The frame of a 2D analysis window. It owns the analysis its circuit has open: closing the window
// ends the analysis and hands the circuit back to editing; a close asked for during a run stops the
// run (Esc) and closes the window once the run has ended.
class CG2DFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // Takes the started session; circuitWindow is the circuit's own window (may go first: the
    // frame then closes).
    CG2DFrame(std::unique_ptr<CAnalysisSession> session, CTxtFrame* circuitWindow, const QString& title);
    ~CG2DFrame() override;

    CG2DView& View() const { return *view_; }
    // The analysis ended with its circuit; the window goes with the events.
    bool Ended() const { return view_ == nullptr; }
    CAnalysisSession& Session() const { return *session_; }
    CTxtFrame* CircuitWindow() const { return circuitWindow_; }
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
