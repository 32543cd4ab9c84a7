// The characteristic plot pane of the component parameters dialog: the curve of the part being
// edited (a diode's If vs. Vf, a transistor's Ic vs. Vce ...) from a real run of a small test
// circuit around a copy of the part (app/characteristic_circuits.h). Every replot builds the test
// circuit again from the dialog's working copy and its model grid, runs it in a hidden circuit of
// its own and shows the finished analysis in a plot view; a test circuit that cannot be built or
// does not run shows its message in the pane instead, and the edited circuit is never touched.
#pragma once
#include "app/characteristic_circuits.h"

#include <QWidget>

#include <memory>

class CG2DView;
class QLabel;
class QStackedLayout;

// Object names of the pane's parts, for tests and style sheets.
constexpr const char* kPlotPaneName = "characteristicPlot";
constexpr const char* kPlotMessageName = "plotMessage";

class CAttPlotFrameDlg : public QWidget {
    Q_OBJECT
public:
    explicit CAttPlotFrameDlg(QWidget* parent = nullptr);
    ~CAttPlotFrameDlg() override;

    // Builds and runs the test circuit of the part for the plot choice and shows its curves, or the
    // message of what failed. Nothing while a replot runs (a run pumps the events). 0, or the
    // status of the failure.
    int Replot(const CCharacteristicPart& part, int choice);
    // The view of the last run's curves; null while the pane shows a message.
    CG2DView* View() const { return view_; }
    // The finished analysis of the last run; null after a failure.
    CG2DDoc* Analysis() const { return run_.Analysis(); }
    // The hidden circuit of the last run; null before one.
    const CCTDoc* TestCircuit() const { return run_.Circuit(); }
    // The message the pane shows ("" while it shows curves).
    QString Message() const;

private:
    void ShowMessage(const QString& text);

    CCharacteristicRun run_;
    CG2DView* view_ = nullptr;
    QLabel* message_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    bool busy_ = false;
};
