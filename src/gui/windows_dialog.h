// The Windows dialog (Windows > Windows...): the open document windows in a two-column list, name
// and folder, from the top window down: the circuit windows (text and schematic) by their files, the
// analysis window by its caption (no folder); Activate brings the chosen window to the front (a
// double click also ends the dialog), Save writes the chosen circuits to their files (an analysis
// window has none), Close Window(s) closes them (a changed one asks first). A circuit whose analysis
// is open, and the window of the current analysis, cannot be closed here.
// A click on a column header sorts by it (names and folders in natural order: digit runs by value);
// the first column keeps its share of the width when the dialog is resized, and a drag of the
// divider sets the share for the rest of the session (2 % to 98 %).
#pragma once
#include "gui/dialog_base.h"
#include <QPointer>

#include <map>
#include <utility>
#include <vector>

class CCircuitFrame;
class QMdiArea;
class QMdiSubWindow;
class QDialog;
class QPushButton;
class QTreeWidget;

// The layout of the list variants of the dialog (Slider Windows..., Histogram Windows...): a list
// of names (several rows may be chosen) with a column of buttons at its right, each its id and text
// (object names prefix + id), then "&Close", which ends the dialog, and "&Help...". The list; the
// buttons by id in buttons.
QTreeWidget* BuildWindowListLayout(QDialog& dialog, const char* prefix, int listId,
                                   const std::vector<std::pair<int, const char*>>& commands,
                                   std::map<int, QPushButton*>& buttons);

// What the dialog keeps for the session (the main frame holds it): the sort column (-1: the
// windows' order) and the first column's share of the width (0 until the dialog is first shown).
struct CWindowsDialogState {
    int sortColumn = -1;
    double columnRatio = 0.0;
};

class CWindowsDlg : public CDialog2 {
    Q_OBJECT
public:
    CWindowsDlg(QMdiArea& area, CWindowsDialogState& state, QWidget* parent = nullptr);

    QTreeWidget& List() const { return *list_; }
    // Fills the list again and updates the buttons.
    void FillList();
    // Enables the buttons for the rows selected now.
    void UpdateButtons();
    void Activate();
    void SaveSelected();
    void CloseSelected();
    // Sorts by the column (0 name, 1 folder), which stays the sort column for the session.
    void SortBy(int column);
    // The window of a row; null when it has gone.
    QMdiSubWindow* RowWindow(int row) const;
    // The circuit window of a row; null for an analysis window's row or a window that has gone.
    CCircuitFrame* RowCircuit(int row) const;

    // The first column's share (1/3 until a drag changes it), kept between 2 % and 98 %.
    double ColumnRatio() const { return state_.columnRatio; }
    void SetColumnRatio(double ratio);

protected:
    void OnInitDialog() override;
    // The columns are split again whenever the list changes its width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QMdiSubWindow*> SelectedWindows() const;
    void SplitColumns();
    void OnHeaderResized(int column, int width);

    QMdiArea& area_;
    CWindowsDialogState& state_;
    QTreeWidget* list_;
    QPushButton* activate_;
    QPushButton* save_;
    QPushButton* close_;
    QPushButton* closeDialog_ = nullptr;
    QPushButton* help_ = nullptr;
    std::vector<QPointer<QMdiSubWindow>> rows_;
    bool splitting_ = false;
};
