// Analysis > Operating Point Methods...: which operating-point methods the runs of the analysis try,
// in which order. The methods left out stand in "Available"; ">" puts the selected one at the end
// of the order, "<" takes the selected one out, "^" and "V" (or a drag) move it; "Default" restores
// the order 0 to 4. "Test For Best" runs the analysis once with every method timed and orders
// them fastest first (failed ones last). The dialog edits the circuit's list of the analysis
// straight away; OK keeps it, Cancel puts back the list as it was when the dialog opened.
#pragma once
#include "circuit/circuit_doc.h"
#include "gui/dialog_base.h"

#include <functional>

class QListWidget;
class QPushButton;
class QTreeWidget;

// Control ids of the dialog (object names "opMethods" and the id).
constexpr int kOpMethodsUsed = 3376;
constexpr int kOpMethodsAvailable = 3377;
constexpr int kOpMethodsAdd = 3378;      // ">"
constexpr int kOpMethodsRemove = 3379;   // "<"
constexpr int kOpMethodsUp = 3373;       // "^"
constexpr int kOpMethodsDown = 3374;     // "V"
constexpr int kOpMethodsDefault = 1348;
constexpr int kOpMethodsTest = 3375;      // "Test For Best"

class CG2DDoc;

class COperatingPointMethodsDlg : public CDialog2 {
    Q_OBJECT
public:
    // run: runs the analysis of the document once (Test For Best); its status.
    COperatingPointMethodsDlg(CG2DDoc& doc, COPMethodList& list, std::function<int()> run, QWidget* parent);

    QListWidget* Available() const { return available_; }
    // One line per method in use: the name, the time of the last test ("Fail" when it failed),
    // the iterations.
    QTreeWidget* Used() const { return used_; }
    QPushButton* Button(int id) const;

    void OnCancel() override;

private:
    // Both lists from the list, the first line of each selected, the buttons enabled as they apply.
    void Fill();
    // The order read back from the used lines (after "^", "V" or a drag).
    void ReadOrder();
    void Move(int step);
    // Test For Best: the default order, timed in one run of the analysis, then ordered by time.
    void TestForBest();
    // The edits wait while a test runs.
    bool Testing() const;

    CG2DDoc& doc_;
    std::function<int()> run_;
    COPMethodList& list_;
    COPMethodList restore_;    // Cancel puts it back
    COPMethodList measured_;   // the times and iterations of the last test
    QListWidget* available_ = nullptr;
    QTreeWidget* used_ = nullptr;
    class QDialogButtonBox* buttons_ = nullptr;
};

// The command: the dialog on the list that the runs of the analysis document use (run: runs the
// analysis for Test For Best); nothing when the document has none.
void OnOperatingPointMethods(CG2DDoc& doc, std::function<int()> run, QWidget* parent);
