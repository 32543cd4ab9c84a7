// The Monte Carlo histogram window: an MDI child over a histogram document (plots/mc_doc.h) of an
// analysis. The view draws the histogram through the drawing context: the bars of the values per
// bin with their three-dimensional faces, the percentage (or the count) on each bar, the bin edges
// under the X axis, the Y grid, the title, and in printouts and pictures the statistics block. Around
// it the frame holds the case list (one entry per value, its data the branch; a case for which the
// "Report When" condition held is red), the statistics (Low, Mean, High, Sigma, "Percent displayed",
// "Number of Runs") and the X and Y groups of the axis settings (Grid Spacing, Range Low, Range
// High, Auto; Bar Count). The frame observes the analysis: a run's start empties the histogram, the
// end of each case and of the run gather the new cases; the view observes the histogram and
// repaints from its changes. A double click opens the property sheet (gui/histogram_sheet.h). A case
// chosen in the list puts the analysis window's cursors on the points where the expression found
// that case's value, and chooses the same case in the other histograms of the analysis.
#pragma once
#include "plots/mc_case_source.h"
#include "plots/mc_doc.h"
#include "support/doc_change.h"

#include <QMdiSubWindow>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDrawContext;
class CG2DDoc;
class CMCFrame;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;

// Control ids of the frame (object names of its controls).
constexpr int kMCCaseList = 13902;
constexpr int kMCLowValue = 13907;       // 13907 to 13910: Low, Mean, High, Sigma
constexpr int kMCPercentLine = 13911;
constexpr int kMCRunsLine = 13923;
constexpr int kMCXGrid = 13915;          // 13915 to 13917: X grid spacing, range low, range high
constexpr int kMCXAuto = 13918;
constexpr int kMCYGrid = 13919;          // 13919 to 13921: the Y ones
constexpr int kMCYAuto = 13922;
constexpr int kMCBarCount = 13925;

class CMCView : public QWidget, public CDocObserver {
    Q_OBJECT
public:
    CMCView(CMCDoc& doc, CMCFrame& frame, QWidget* parent);
    ~CMCView() override;
    CMCDoc& Document() const { return doc_; }

    // Draws the histogram into the area of the context. screen: the window (the frame's fields
    // get the statistics); otherwise a printout or picture, which draws the statistics block when
    // the document asks for it. border: the graph area gets a black outline.
    void DrawHistogram(CDrawContext& context, const QRect& area, bool border, bool screen);
    // The text of the bar under a point of the view ("Y=%g XLow=%s XHigh=%s"); empty on no bar.
    std::string GetBarText(QPoint point) const;
    // The bar's text into the main frame's status pane when there is one; true when it did.
    bool ShowStatusUnderCursor(QPoint point);
    // What the last pass drew: the bars (front faces) and the count of each bin.
    const std::vector<QRect>& BarRects() const { return bars_; }
    const std::vector<int>& BinCounts() const { return counts_; }
    int BarCount() const { return barCount_; }
    // The picture of the histogram as printouts and pictures have it.
    QImage Picture(QSize size);
    // Whether the last pass on screen drew the histogram (its statistics with it).
    bool HasPlot() const { return plotted_; }
    // Trackers/Mouse: the tip that names the bar under the mouse, on or off.
    void ToggleMouseTracker();
    // Font...: the font dialog on the histogram's font; whether it was changed.
    bool OnChangeFont();

    void OnDocChange(CDoc& doc, const CDocChange& change) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The tip at the mouse: the bar under it while the mouse tracker is on, else none.
    void ShowBarToolTip(QPoint at, QPoint global);
    // The statistics block of printouts and pictures below the graph.
    void DrawStatisticsBlock(CDrawContext& context, const QRect& graph, const std::array<std::string, 4>& values,
                             const std::string& percent, const std::string& runs);

    CMCDoc& doc_;
    CMCFrame& frame_;
    // The drawing state of the last pass.
    double xOrigin_ = 0.0;
    double pixelsPerUnit_ = 0.0;
    double xLow_ = 0.0;
    double binWidth_ = 0.0;
    int barCount_ = 0;
    int depth_ = 0;
    std::vector<int> counts_;
    std::vector<QRect> bars_;
    bool drawn_ = false;     // the bars of the last pass stand where bars_ says
    bool plotted_ = false;   // the last screen pass drew the histogram
};

class CMCFrame : public QMdiSubWindow, public CDocObserver {
    Q_OBJECT
public:
    // The window of a histogram of the analysis; gone is told when the window goes.
    CMCFrame(CMCDoc& doc, CG2DDoc& analysis, std::function<void(CMCFrame*)> gone, QWidget* parent = nullptr);
    ~CMCFrame() override;

    CMCDoc& Document() const { return doc_; }
    CG2DDoc& Analysis() const { return analysis_; }
    CMCView& View() const { return *view_; }
    QListWidget* CaseList() const { return list_; }
    QLabel* StatisticValue(int index) const { return values_[static_cast<size_t>(index)]; }
    QLabel* PercentLine() const { return percent_; }
    QLabel* RunsLine() const { return runs_; }
    // The axis fields: axis 0 X, 1 Y; field 0 grid spacing, 1 range low, 2 range high.
    QLineEdit* AxisField(int axis, int field) const { return fields_[static_cast<size_t>(axis * 3 + field)]; }
    QCheckBox* AutoBox(int axis) const { return autos_[static_cast<size_t>(axis)]; }
    QLineEdit* BarCountField() const { return barCount_; }

    // Gathers the cases of the analysis (the new ones during a run) and shows them; the status of
    // the gathering.
    int Gather();
    // The document's axis texts, bar count text and Auto flags into the fields.
    void ShowAxisTexts();
    // The case list from the document's values (entries appended while it grows).
    void UpdateCaseList();
    // The statistics texts the drawing settled.
    void ShowStatistics(const std::array<std::string, 4>& values, const std::string& percent, const std::string& runs);
    // The fields enabled as the Auto boxes say.
    void EnableAxisFields();
    // The property sheet on a page (0 Plot, 1 Color, 2 Font, -1 the one shown last); true when it
    // was closed with OK.
    bool OnProperties(int page);
    // The window's statistics file, written and shown through open; 0 or a shown refusal.
    int OnStatistics(const std::function<void(const std::string&)>& open);
    void UpdateCaption();
    // The window's own commands: Trackers/Mouse and Font....
    static bool HandlesCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    void RunCommand(int id);
    // The page the window's property sheet showed last.
    int& SheetPage() { return sheetPage_; }

    void OnDocChange(CDoc& doc, const CDocChange& change) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControls();
    void OnCaseSelected();
    // A field's text went into the document (its focus left, or Enter).
    void OnFieldDone(int axis, int field);
    void OnBarCountDone();
    void OnAuto(int axis);

    CMCDoc& doc_;
    CG2DDoc& analysis_;
    CG2DCaseSource source_;
    std::function<void(CMCFrame*)> gone_;
    QWidget* client_ = nullptr;
    CMCView* view_ = nullptr;
    QListWidget* list_ = nullptr;
    std::array<QLabel*, 4> labels_{};
    std::array<QLabel*, 4> values_{};
    QLabel* percent_ = nullptr;
    QLabel* runs_ = nullptr;
    std::array<QGroupBox*, 2> groups_{};
    std::array<QLabel*, 6> axisLabels_{};
    std::array<QLineEdit*, 6> fields_{};
    std::array<QCheckBox*, 2> autos_{};
    QLabel* barCountLabel_ = nullptr;
    QLineEdit* barCount_ = nullptr;
    bool showing_ = false;   // the fields are being filled: their changes are not edits
    int sheetPage_ = 0;
};

// The histogram windows of the main frame: Add Histogram makes one over the open analysis, the
// windows close with their analysis.
class CHistogramWindows {
public:
    ~CHistogramWindows();
    // Add Histogram: a histogram of the analysis's current plot in a new window, whose property
    // sheet opens on its Plot page; Cancel closes it again. The new window, or null.
    CMCFrame* OnAddHistogram(CG2DDoc& analysis, QMdiArea& area);
    // The window of a histogram over the document in the area (for histograms the circuit file or
    // the worst case made).
    CMCFrame* Open(CMCDoc& doc, CG2DDoc& analysis, QMdiArea& area);
    // Closes every window of the analysis (before the analysis goes); the histograms stay with the
    // circuit until the analysis closes, which keeps them in the circuit file.
    void CloseAll(const CG2DDoc& analysis);
    const std::vector<CMCFrame*>& Frames() const { return frames_; }

    // ---- the circuit's list of histograms (Histogram Windows..., the Show entries) ----
    // The histograms of the analysis's kind that a window can show (not the worst case's own).
    static std::vector<CMCDoc*> ListOf(const CG2DDoc& analysis);
    // The window of a histogram; null when it has none.
    CMCFrame* FrameOf(const CMCDoc& doc) const;
    // Opens the windows of the analysis's histograms that were open when the circuit was saved.
    void OpenShown(CG2DDoc& analysis, QMdiArea& area);
    // The histogram's window to the front, opened (and gathered) when it has none.
    CMCFrame* Show(CMCDoc& doc, CG2DDoc& analysis, QMdiArea& area);
    // Closes the histogram's window; the histogram stays in the list, its window closed.
    void Hide(CMCDoc& doc);
    // Takes the histogram out of the list with its window.
    void Delete(CMCDoc& doc);

private:
    // Deletes the window; the histogram stays with the circuit.
    void CloseKeeping(CMCFrame* frame);

    std::vector<CMCFrame*> frames_;
    CMCFrame* keeping_ = nullptr;   // the window going without its histogram
};
