// The measurements bar of a 2D analysis window: a tabbed sizing bar of the main frame whose
// "Performance" tab shows the performance functions of the document's measurement set
// (plots/measurements_data.h) on its waveforms, a row per function and a column per waveform, and
// whose ".Measure" tab shows the .MEASURE results, a row per shown measure, both for the case the
// window shows. Its tool bar along the left edge writes the tables ("Excel", "Text"), sets the
// number format and result files ("Options"), chooses the functions and waveforms ("Settings") and
// fits the bar to the current table ("Autosize"). A click on a cell opens its menu (edit the
// cell's arguments, copy the value, disable or enable the cell; on the Function column edit the
// row's arguments or delete the function); a double click on a value edits its arguments. A curve
// dragged from the analysis window onto the Performance tab becomes a column.
#pragma once
#include "gui/docking_bar.h"
#include "gui/list_ctrl.h"

#include <QPoint>

#include <functional>
#include <string>

class CG2DDoc;
class CMeasurementsBar;
class CMeasurementsData;
class QMainWindow;
class QToolBar;

// Control and command ids of the bar.
constexpr int kMeasurementsCommand = 24210;
constexpr int kMeasurementsBarId = 24211;
constexpr int kMeasurementsPerformanceGrid = 24212;
constexpr int kMeasurementsMeasureGrid = 24213;
constexpr int kMeasurementsSettings = 24213;
constexpr int kMeasurementsOptions = 24214;
constexpr int kMeasurementsAutosize = 24215;
constexpr int kMeasurementsExcel = 24216;
constexpr int kMeasurementsText = 24217;
constexpr int kMeasurementsDeleteFunction = 24220;
constexpr int kMeasurementsEditFunctionParams = 24221;
constexpr int kMeasurementsToggleItem = 24222;
constexpr int kMeasurementsEditItemParams = 24224;
constexpr int kMeasurementsCopyValue = 24225;

// One table of the bar: a report list whose presses never change the selection; a press on a
// cell opens the cell's menu.
class CWPGrid : public CListCtrl2 {
    Q_OBJECT
public:
    CWPGrid(CMeasurementsBar& bar, int tab, QWidget* parent);
    int Tab() const { return tab_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    CMeasurementsBar& bar_;
    int tab_;
};

class CMeasurementsBar : public CSizingTabCtrlBar {
    Q_OBJECT
public:
    // What the bar asks of the program: the circuit changed (a cell, a row or the bar's size),
    // a written text file to be shown, and the performance-function sheet run on a call (true
    // after OK, the document's last performance function then holds the choice).
    struct Hooks {
        std::function<void()> changed;
        std::function<void(const std::string&)> showText;
        std::function<bool(const std::string&)> editCall;
    };
    CMeasurementsBar(QMainWindow* frame, CG2DDoc& document, Hooks hooks);
    ~CMeasurementsBar() override;

    CG2DDoc& Document() const { return document_; }
    CMeasurementsData& Set() const;
    CWPGrid* Grid(int tab) const { return tab == 0 ? performance_ : measure_; }
    QToolBar* ToolBar() const { return toolBar_; }

    // Docks or floats the bar by the set's placement and sizes, filling the defaults when the set
    // has no function or no waveform, and shows it.
    void CreateBar();
    // Both grids built again from the set: their columns and rows, values empty.
    void RebuildGrids();
    // The current tab's values computed for the case the window shows; with markOther the other
    // tab is computed when it is next shown.
    void Refresh(bool markOther);
    void UpdateCell(int row, int column, int tab);
    // The arguments of the Performance cell (row, waveform column) edited in the performance-
    // function sheet; after OK the cell takes the sheet's Boolean and arguments and is computed.
    bool EditCell(int row, int column);
    // The plot dropped at a column position of the Performance tab (the column count appends).
    void InsertCurveColumn(int position, int plot);
    // Whether a curve dropped now would be taken: the Performance tab is the current one.
    bool TakesCurves() const { return isVisible() && CurrentTab() == 0; }
    // The column widths and the tab into the set; the placement, sizes and visibility.
    void SaveColumnWidths();
    void SavePlacement();
    int GetMinHeight() const;

    void OnAutosize();
    void OnText();
    void OnExcel();
    void OnOptions();
    void OnSettings();
    void OnHelp();
    void OnDeleteFunction();
    void OnEditFunctionParams();
    void OnEditItemParams();
    void OnToggleItem();
    void OnCopyValue();

    // A press on a cell: it is remembered and its menu opens at the point.
    void CellPressed(int tab, int row, int column, QPoint global);
    // A double click on a cell: a Performance value is edited.
    void CellDoubleClicked(int tab, int row, int column);
    // Stops a running refresh at its next cell.
    void Stop() { stop_ = true; }

private:
    void BuildToolBar();
    void TabShown(int tab);
    void Changed();
    // Whether the cell of the Performance grid shows an error for the shown case.
    bool CellInError(int tab, int row, int column) const;

    CG2DDoc& document_;
    Hooks hooks_;
    CWPGrid* performance_ = nullptr;
    CWPGrid* measure_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    bool stale_[2] = {true, true};
    bool busy_ = false;
    bool stop_ = false;
    int clickedRow_ = -1;
    int clickedColumn_ = -1;
    int clickedTab_ = -1;
};
