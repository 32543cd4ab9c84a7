// The characteristic plot pane of the component parameters dialog: the curve of the part being
// edited (a diode's If vs. Vf, a transistor's Ic vs. Vce ...) from a real run of a small test
// circuit around a copy of the part (app/characteristic_circuits.h). Every replot builds the test
// circuit again from the dialog's working copy and its model grid, runs it in a hidden circuit of
// its own and shows the finished analysis in a plot view; a test circuit that cannot be built or
// does not run shows its message in the pane instead, and the edited circuit is never touched.
//
// Each plot choice remembers the range texts of its last run. While the limits dialog is open (F9
// or "&Limits..." in the plot, gui/characteristic_limits_dialog.h), the ranges the user took there
// stay for every replot of the choice (an edit of the part plots again with them) until "&Default";
// a replot with the dialog closed, and a change to another plot choice, take the test circuit's own
// ranges. The open limits dialog follows the replots: it shows the new ranges, or the template of
// the new analysis when the replot ran another kind.
#pragma once
#include "app/characteristic_circuits.h"
#include "gui/analysis_view.h"

#include <QWidget>

#include <array>
#include <memory>

class CAttLimitsDlg;
class QAction;
class QLabel;
class QStackedLayout;

// Object names of the pane's parts, for tests and style sheets.
constexpr const char* kPlotPaneName = "characteristicPlot";
constexpr const char* kPlotMessageName = "plotMessage";
// "&Limits..." of the plot view.
constexpr int kCmdAttLimits = 16071;
// The plot choices that keep ranges of their own (the most a kind offers).
constexpr int kPlotChoiceSlots = 4;

class CAttPlotFrameDlg;

// The plot view of the pane: F9 and "&Limits..." of its menu (the right button around the graphs)
// open the limits dialog.
class CAttView : public CG2DView {
    Q_OBJECT
public:
    CAttView(CG2DDoc& document, CAttPlotFrameDlg& frame, QWidget* parent);
    QAction* LimitsAction() const { return limits_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CAttPlotFrameDlg& frame_;
    QAction* limits_ = nullptr;
};

class CAttPlotFrameDlg : public QWidget {
    Q_OBJECT
public:
    explicit CAttPlotFrameDlg(QWidget* parent = nullptr);
    ~CAttPlotFrameDlg() override;

    // Builds and runs the test circuit of the part for the plot choice and shows its curves, or the
    // message of what failed. Nothing while a replot runs (a run pumps the events). 0, or the
    // status of the failure.
    int Replot(const CCharacteristicPart& part, int choice);
    // Plots the part of the last replot again (the limits dialog's "&Plot" and "&Default").
    int Rerun();
    // The view of the last run's curves; null while the pane shows a message.
    CAttView* View() const { return view_; }
    // The finished analysis of the last run; null after a failure.
    CG2DDoc* Analysis() const { return run_.Analysis(); }
    // The hidden circuit of the last run; null before one.
    const CCTDoc* TestCircuit() const { return run_.Circuit(); }
    // The message the pane shows ("" while it shows curves).
    QString Message() const;
    // A replot runs.
    bool Busy() const { return busy_; }

    // ---- the plot's ranges and the limits dialog ----
    // The analysis of the last replot's test circuit (0 transient, 1 AC, 2 DC), -1 before one.
    int AnalysisKind() const { return kind_; }
    // The range text (netlist/limit_fields.h id) the plot ran with; "" when unknown.
    std::string RangeText(int field) const;
    // Ranges of the user's own for the plot choice shown: its replots run with them.
    void SetRangeTexts(const std::array<std::string, kLimitFieldMax>& texts);
    // The plot choice shown takes the test circuit's ranges again at its next replot.
    void DefaultChoice();
    // Opens the limits dialog of the plot's analysis (raised when open); nothing before a replot.
    void OnLimits();
    CAttLimitsDlg* LimitsDialog() const { return limits_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct CChoiceSlot {
        bool defaulted = true;
        int kind = -1;
        std::array<std::string, kLimitFieldMax> texts;
    };
    void ShowMessage(const QString& text);
    CChoiceSlot* Slot(int choice);
    const CChoiceSlot* Slot(int choice) const;
    // After a replot: the open limits dialog shows the new ranges, or is opened again on the
    // template of another analysis.
    void RefreshLimitsDlg();
    void CloseLimitsDlg();

    CCharacteristicRun run_;
    CAttView* view_ = nullptr;
    QLabel* message_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    bool busy_ = false;
    std::array<CChoiceSlot, kPlotChoiceSlots> slots_;
    CCharacteristicPart part_;   // the part of the last replot
    int choice_ = -1;
    int kind_ = -1;
    CAttLimitsDlg* limits_ = nullptr;
};
