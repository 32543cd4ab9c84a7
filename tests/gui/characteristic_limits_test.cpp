// The limits dialog of the component parameters dialog's characteristic plot, driven by events on
// the offscreen platform: F9 in the plot (and its "&Limits...") opens the template of the plot's
// analysis with the ranges it ran with; a range typed and "&Plot" plots again over it, an edit of
// the part keeps it while the dialog is open, "&Default" gives the test circuit's ranges back; a
// change of the plot choice to another analysis shows that analysis's template; a text that is no
// value is said under the fields and changes nothing; the dialog closes with the parameters
// dialog. And the Bode plot of a Laplace source marks every point it stored.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "gui/analysis_view.h"
#include "gui/characteristic_limits_dialog.h"
#include "gui/characteristic_plot.h"
#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <limits>

namespace component_params_test {

// The helpers of these tests (a namespace of their own: a unity build puts other tests' beside them).
namespace characteristic_limits {

// The smallest and largest X of the stored points of the first plot (every branch).
std::pair<double, double> XExtent(CAttPlotFrameDlg& pane)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    CG2DDoc* analysis = pane.Analysis();
    EXPECT_NE(analysis, nullptr) << pane.Message().toStdString();
    if (!analysis || analysis->waveforms.plots.empty())
        return {NAN, NAN};
    const CPlot& curve = analysis->waveforms.plots[0];
    CDocumentValues values(*analysis, nullptr);
    for (size_t b = 0; b < curve.branchFirst.size(); ++b)
        for (int i = curve.branchFirst[b]; i <= curve.branchLast[b]; ++i) {
            const double x = values.Value(curve.column[kPlotX], i);
            low = std::min(low, x);
            high = std::max(high, x);
        }
    return {low, high};
}

std::vector<std::string> FieldTexts(const CAttLimitsDlg& limits)
{
    std::vector<std::string> texts;
    for (int n = 0; n < kAttLimitsFieldMax && limits.Field(n); ++n)
        texts.push_back(limits.Field(n)->text().toStdString());
    return texts;
}

std::vector<std::string> FieldLabels(const CAttLimitsDlg& limits)
{
    std::vector<std::string> labels;
    for (const QLabel* label : limits.findChildren<QLabel*>())
        if (label->buddy())
            labels.push_back(label->text().toStdString());
    return labels;
}

void TypeField(CAttLimitsDlg& limits, int n, const QString& text)
{
    QLineEdit* field = limits.Field(n);
    ASSERT_NE(field, nullptr) << n;
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void Press(CAttLimitsDlg& limits, int id)
{
    auto* button = qobject_cast<QPushButton*>(limits.Control(id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The open limits dialogs of the program (those not yet deleted).
int OpenLimitsDialogs()
{
    int open = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<CAttLimitsDlg*>(window) && window->isVisible())
            ++open;
    return open;
}

} // namespace characteristic_limits

using namespace characteristic_limits;

class CharacteristicLimitsTest : public ComponentParamsTest {
protected:
    void OpenParts()
    {
        Write("buf4.lib", ".SUBCKT BUF4 IN OUT VCC VEE\nE1 OUT 0 IN 0 1\n.ENDS BUF4\n");
        before_ = ReadBytes(SavedCircuit("char_parts.cir"));
        OpenPage(dir_.string() + "/char_parts.cir");
    }
    void OpenSources()
    {
        before_ = ReadBytes(SavedCircuit("source_parts.cir"));
        OpenPage(dir_.string() + "/source_parts.cir");
    }
    static QComboBox* Choices(CGetParametersDlg& dialog)
    {
        return qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice));
    }
    // "Plot..." and F9 in the plot: the limits dialog.
    static CAttLimitsDlg* PlotAndF9(CGetParametersDlg& dialog)
    {
        ClickButton(dialog, kParamsPlot);
        CAttPlotFrameDlg* pane = dialog.PlotPane();
        EXPECT_NE(pane, nullptr);
        if (!pane || !pane->View()) {
            ADD_FAILURE() << (pane ? pane->Message().toStdString() : "no pane");
            return nullptr;
        }
        EXPECT_EQ(pane->LimitsDialog(), nullptr);
        pane->View()->setFocus();
        QTest::keyClick(pane->View(), Qt::Key_F9);
        QApplication::processEvents();
        EXPECT_NE(pane->LimitsDialog(), nullptr);
        if (pane->LimitsDialog()) {
            EXPECT_TRUE(pane->LimitsDialog()->isVisible());
        }
        return pane->LimitsDialog();
    }
    std::string before_;
};

// R1's Impedance vs. Frequency: F9 opens "AC Analysis Limits" (template 3201) with the plot's
// Frequency Range 1e11,1e3 and its other fields; 1e6,100 typed and "&Plot" plots from 100 Hz to
// 1 MHz; "&Default" gives 1e11,1e3 back, in the field and in the plot. "&Limits..." of the plot's
// menu (the right button around the graphs) raises the same dialog. Cancel closes the limits dialog with the parameters dialog and
// leaves the file as it was.
TEST_F(CharacteristicLimitsTest, TheLimitsOfAnImpedancePlotPlotAgainOverTheRangeTypedAndTheirDefault)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenParts();
    std::string title;
    int templateId = 0;
    std::vector<std::string> labels, shown, defaulted;
    std::pair<double, double> first, typed, back;
    bool sameDialog = false;
    std::vector<std::string> menuTexts;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "R1")), [&](CGetParametersDlg& dialog) {
        CAttLimitsDlg* limits = PlotAndF9(dialog);
        ASSERT_NE(limits, nullptr);
        CAttPlotFrameDlg& pane = *dialog.PlotPane();
        title = limits->windowTitle().toStdString();
        templateId = limits->TemplateId();
        labels = FieldLabels(*limits);
        shown = FieldTexts(*limits);
        first = XExtent(pane);
        TypeField(*limits, 0, "1e6,100");
        Press(*limits, kAttLimitsPlot);
        ASSERT_EQ(pane.LimitsDialog(), limits);
        typed = XExtent(pane);
        EXPECT_EQ(pane.Analysis()->limits.Text(0), "1e6,100");
        EXPECT_EQ(limits->Field(0)->text().toStdString(), "1e6,100");
        EXPECT_TRUE(limits->Message()->text().isEmpty());
        // The right button around the graphs opens the plot's menu; "&Limits..." of it raises the
        // dialog open. In a graph the right button keeps its own work (no menu).
        CAttView& view = *pane.View();
        QTimer::singleShot(0, &view, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                menuTexts.push_back(action->text().toStdString());
            menu->actions().front()->trigger();
            menu->close();
        });
        QContextMenuEvent around(QContextMenuEvent::Mouse, QPoint(2, 2), view.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&view, &around);
        sameDialog = pane.LimitsDialog() == limits;
        const QPoint inGraph = view.rect().center();
        EXPECT_GE(view.PlotAtPoint(inGraph), 0);
        bool popup = false;
        QTimer::singleShot(0, &view, [&] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                popup = true;
                menu->close();
            }
        });
        QContextMenuEvent inside(QContextMenuEvent::Mouse, inGraph, view.mapToGlobal(inGraph));
        QApplication::sendEvent(&view, &inside);
        QApplication::processEvents();
        EXPECT_FALSE(popup);
        Press(*limits, kAttLimitsDefault);
        defaulted = FieldTexts(*limits);
        back = XExtent(pane);
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(title, "AC Analysis Limits");
    EXPECT_EQ(templateId, kAttLimitsAcTemplate);
    EXPECT_EQ(labels, (std::vector<std::string>{"Frequency Range", "Number of Points", "Temperature", "Maximum Change %"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"1e11,1e3", "1000", "27", "5"}));
    EXPECT_NEAR(first.first, 1e3, 1e-6);
    EXPECT_NEAR(first.second, 1e11, 1e-1);
    EXPECT_NEAR(typed.first, 100.0, 1e-9);
    EXPECT_NEAR(typed.second, 1e6, 1e-3);
    EXPECT_EQ(menuTexts, (std::vector<std::string>{"&Limits..."}));
    EXPECT_TRUE(sameDialog);
    EXPECT_EQ(defaulted, shown);
    EXPECT_EQ(back, first);
    QApplication::processEvents();
    EXPECT_EQ(OpenLimitsDialogs(), 0);
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// D1's If vs. Vf: "DC Analysis Limits" (3202) with Variable 1 Range .9,.4,.001; .8,.5,.001 typed
// and "&Plot" sweeps 0.5 to 0.8 V; IS edited in the grid plots again over the range typed while the
// dialog is open; "&Default" sweeps 0.4 to 0.9 V again; with the dialog closed, an edit plots the
// test circuit's ranges.
TEST_F(CharacteristicLimitsTest, TheUsersRangeHoldsForTheEditsWhileTheDialogIsOpen)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenParts();
    std::string title;
    std::vector<std::string> labels, shown;
    std::pair<double, double> typed, edited, defaulted, closed;
    std::string editedField;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "D1")), [&](CGetParametersDlg& dialog) {
        CAttLimitsDlg* limits = PlotAndF9(dialog);
        ASSERT_NE(limits, nullptr);
        CAttPlotFrameDlg& pane = *dialog.PlotPane();
        title = limits->windowTitle().toStdString();
        labels = FieldLabels(*limits);
        shown = FieldTexts(*limits);
        TypeField(*limits, 0, ".8,.5,.001");
        Press(*limits, kAttLimitsPlot);
        typed = XExtent(pane);
        TypeParam(dialog, "IS", "1e-13");
        edited = XExtent(pane);
        ASSERT_EQ(pane.LimitsDialog(), limits);
        editedField = limits->Field(0)->text().toStdString();
        Press(*limits, kAttLimitsDefault);
        defaulted = XExtent(pane);
        TypeField(*limits, 0, ".8,.5,.001");
        Press(*limits, kAttLimitsPlot);
        Press(*limits, kAttLimitsClose);
        QApplication::processEvents();
        EXPECT_EQ(pane.LimitsDialog(), nullptr);
        TypeParam(dialog, "IS", "1e-14");
        closed = XExtent(pane);
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(title, "DC Analysis Limits");
    EXPECT_EQ(labels, (std::vector<std::string>{"Variable 1 Range", "Temperature", "Maximum Change %"}));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], ".9,.4,.001");
    EXPECT_NEAR(typed.first, 0.5, 1e-9);
    EXPECT_NEAR(typed.second, 0.8, 1e-9);
    EXPECT_EQ(edited, typed);
    EXPECT_EQ(editedField, ".8,.5,.001");
    EXPECT_NEAR(defaulted.first, 0.4, 1e-9);
    EXPECT_NEAR(defaulted.second, 0.9, 1e-9);
    EXPECT_EQ(closed, defaulted);
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A Variable 1 Range with a '-' typed for D1's If vs. Vf: the message box says the values must be
// positive, the '-' goes from the field and the plot sweeps 0.5 to 0.8 V.
TEST_F(CharacteristicLimitsTest, ADiodesForwardSweepTakesItsRangePositive)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenParts();
    std::string field;
    std::pair<double, double> extent;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "D1")), [&](CGetParametersDlg& dialog) {
        CAttLimitsDlg* limits = PlotAndF9(dialog);
        ASSERT_NE(limits, nullptr);
        TypeField(*limits, 0, "-.8,.5,-.001");
        Press(*limits, kAttLimitsPlot);
        ASSERT_EQ(dialog.PlotPane()->LimitsDialog(), limits);
        field = limits->Field(0)->text().toStdString();
        extent = XExtent(*dialog.PlotPane());
        ClickButton(dialog, kIdCancel);
    }));
    ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
    EXPECT_NE(boxes.Texts()[0].find("The values in the Variable 1 Range field must be positive."), std::string::npos)
        << boxes.AllTexts();
    EXPECT_EQ(field, ".8,.5,.001");
    EXPECT_NEAR(extent.first, 0.5, 1e-9);
    EXPECT_NEAR(extent.second, 0.8, 1e-9);
    EXPECT_EQ(FileNow(), before_);
}

// With the limits dialog open, a change of the plot choice to another analysis puts that
// analysis's template in its place, filled from the new plot; the dialog closes with the parameters
// dialog.
struct CChoiceSwitch {
    bool sources;
    const char* part;
    int from;
    int to;
    const char* fromTitle;
    const char* toTitle;
    int toTemplate;
    const char* toField;
    std::vector<std::string> toLabels;
};

class CharacteristicLimitsSwitchTest : public CharacteristicLimitsTest {
protected:
    void Check(const CChoiceSwitch& c)
    {
        CBoxAnswerer boxes(kIdOk, true);
        if (c.sources) {
            OpenSources();
        } else {
            OpenParts();
        }
        std::string fromTitle, toTitle, toField;
        std::vector<std::string> toLabels;
        int toTemplate = 0;
        bool replaced = false;
        ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), c.part)), [&](CGetParametersDlg& dialog) {
            QComboBox* box = Choices(dialog);
            box->setCurrentIndex(c.from);
            CAttLimitsDlg* limits = PlotAndF9(dialog);
            ASSERT_NE(limits, nullptr);
            fromTitle = limits->windowTitle().toStdString();
            box->setFocus();
            for (int i = c.from; i != c.to; i += c.to > c.from ? 1 : -1) {
                QTest::keyClick(box, c.to > c.from ? Qt::Key_Down : Qt::Key_Up);
            }
            QApplication::processEvents();
            EXPECT_EQ(box->currentIndex(), c.to);
            CAttLimitsDlg* now = dialog.PlotPane()->LimitsDialog();
            ASSERT_NE(now, nullptr);
            replaced = now != limits;
            EXPECT_TRUE(now->isVisible());
            toTitle = now->windowTitle().toStdString();
            toTemplate = now->TemplateId();
            toField = now->Field(0)->text().toStdString();
            toLabels = FieldLabels(*now);
            EXPECT_EQ(OpenLimitsDialogs(), 1);
            ClickButton(dialog, kIdCancel);
        }));
        EXPECT_TRUE(replaced);
        EXPECT_EQ(fromTitle, c.fromTitle);
        EXPECT_EQ(toTitle, c.toTitle);
        EXPECT_EQ(toTemplate, c.toTemplate);
        EXPECT_EQ(toField, c.toField);
        EXPECT_EQ(toLabels, c.toLabels);
        QApplication::processEvents();
        EXPECT_EQ(OpenLimitsDialogs(), 0);
        EXPECT_EQ(FileNow(), before_);
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    }
};

// Q1's "Beta vs. Frequency" (AC) to "Ic vs. Vce" (DC).
TEST_F(CharacteristicLimitsSwitchTest, FromAnAcToADcChoice)
{
    Check({false, "Q1", 3, 0, "AC Analysis Limits", "DC Analysis Limits", kAttLimitsDcTemplate, "5v,0,1",
           {"Variable 1 Range", "Temperature", "Maximum Change %"}});
}

// EL's "Bode" (AC) to "Step Response" (transient).
TEST_F(CharacteristicLimitsSwitchTest, FromAnAcToATransientChoice)
{
    Check({true, "EL", 0, 1, "AC Analysis Limits", "Transient Analysis Limits", kAttLimitsTransientTemplate, "1u",
           {"Time Range", "Maximum Time Step", "Temperature"}});
}

// A text that cannot be taken is said under the fields, its field focused: the plot keeps its
// run and its ranges, and the other fields keep what they show. Texts that can are plotted.
TEST_F(CharacteristicLimitsTest, ARangeThatIsNoValueIsSaidAndChangesNothing)
{
    const struct {
        int field;
        const char* text;
        const char* message;
    } cases[] = {
        {0, "1e6,abc", "Frequency Range: 'abc' is not a value."},
        {0, "1e6,max(1,2", "Frequency Range: 'max(1,2' is not a value."},
        {0, "1e6,,100", "Frequency Range: '' is not a value."},
        {0, "", "Frequency Range needs a value."},
        {1, "10.5", "Number of Points: '10.5' is not a number of points."},
        {1, "0", "Number of Points: '0' is not a number of points."},
        {1, "10,20", "Number of Points: '10,20' is not a number of points."},
        {2, "hot", "Temperature: 'hot' is not a value."},
    };
    CBoxAnswerer boxes(kIdOk, true);
    OpenParts();
    std::string runMessage, keptText;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "R1")), [&](CGetParametersDlg& dialog) {
        CAttLimitsDlg* limits = PlotAndF9(dialog);
        ASSERT_NE(limits, nullptr);
        CAttPlotFrameDlg& pane = *dialog.PlotPane();
        const std::vector<std::string> shown = FieldTexts(*limits);
        const std::pair<double, double> extent = XExtent(pane);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            const CG2DDoc* analysis = pane.Analysis();
            TypeField(*limits, c.field, c.text);
            Press(*limits, kAttLimitsPlot);
            EXPECT_TRUE(limits->Message()->isVisible());
            EXPECT_EQ(limits->Message()->text().toStdString().rfind(c.message, 0), 0u) << limits->Message()->text().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), limits->Field(c.field));
            EXPECT_EQ(pane.Analysis(), analysis) << "no replot";
            EXPECT_EQ(pane.Analysis()->limits.Text(0), "1e11,1e3");
            EXPECT_EQ(pane.Analysis()->limits.Text(1), "1000");
            EXPECT_EQ(XExtent(pane), extent);
            limits->Field(c.field)->setText(QString::fromStdString(shown[static_cast<size_t>(c.field)]));
        }
        // Good texts after them plot and clear the message; the commas of a function's arguments
        // are no list's.
        TypeField(*limits, 1, "200");
        TypeField(*limits, 0, "max(1e6,2e5),100");
        Press(*limits, kAttLimitsPlot);
        EXPECT_FALSE(limits->Message()->isVisible());
        EXPECT_EQ(pane.Analysis()->limits.Text(1), "200");
        EXPECT_EQ(pane.Analysis()->limits.Text(0), "max(1e6,2e5),100");
        const std::pair<double, double> taken = XExtent(pane);
        EXPECT_NEAR(taken.first, 100.0, 1e-9);
        EXPECT_NEAR(taken.second, 1e6, 1e-3);
        // A range the run refuses: the pane says what the run reported, the dialog keeps the text
        // to be mended, and "&Default" plots the test circuit's range again.
        TypeField(*limits, 0, "-1e6,100");
        Press(*limits, kAttLimitsPlot);
        EXPECT_EQ(pane.View(), nullptr);
        runMessage = pane.Message().toStdString();
        keptText = limits->Field(0)->text().toStdString();
        Press(*limits, kAttLimitsDefault);
        EXPECT_NE(pane.View(), nullptr) << pane.Message().toStdString();
        EXPECT_EQ(limits->Field(0)->text().toStdString(), "1e11,1e3");
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(runMessage.rfind("The high limit must be < 1e30.  The high must be greater than the low.", 0), 0u) << runMessage;
    EXPECT_EQ(keptText, "-1e6,100");
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Records the enabled changes of a button with whether the plot was busy then.
class CEnabledChanges : public QObject {
public:
    CEnabledChanges(QPushButton& button, CAttPlotFrameDlg& pane) : button_(button), pane_(pane)
    {
        button.installEventFilter(this);
    }
    ~CEnabledChanges() override { button_.removeEventFilter(this); }
    // (enabled, busy) at each change.
    std::vector<std::pair<bool, bool>> changes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &button_ && event->type() == QEvent::EnabledChange)
            changes.emplace_back(button_.isEnabled(), pane_.Busy());
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton& button_;
    CAttPlotFrameDlg& pane_;
};

// "&Plot" cannot be pressed while the replot it started runs (the run lets events through): it is
// disabled when the replot begins and enabled again when the run has ended, both while the plot is
// busy.
TEST_F(CharacteristicLimitsTest, PlotIsDisabledWhileTheReplotRuns)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenParts();
    std::vector<std::pair<bool, bool>> changes;
    bool after = false;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "D1")), [&](CGetParametersDlg& dialog) {
        CAttLimitsDlg* limits = PlotAndF9(dialog);
        ASSERT_NE(limits, nullptr);
        CAttPlotFrameDlg& pane = *dialog.PlotPane();
        {
            CEnabledChanges watch(*limits->PlotButton(), pane);
            Press(*limits, kAttLimitsPlot);
            changes = watch.changes;
        }
        after = limits->PlotButton()->isEnabled() && !pane.Busy();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(changes, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
    EXPECT_TRUE(after);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// EL's Bode plot (LFVofV 1/(1+s*1u), NUMBER_OF_DATAPOINTS typed as 64) has Data Points on: every
// pixel that the markers add to the picture lies on the marker of a stored point, and every stored
// point inside the plot area has its marker. The step response has none. A golden picture.
TEST_F(CharacteristicLimitsTest, TheBodePlotOfALaplaceSourceMarksEveryStoredPoint)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    QImage marked, plain;
    std::vector<QPoint> points, others;   // the pixels of the magnitude's points, of the phase's
    int stored = 0;
    int32_t bodeOption = 0, stepOption = 1;
    WinRect area{};
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "EL")), [&](CGetParametersDlg& dialog) {
        ClickButton(dialog, kParamsPlot);
        SelectRow(dialog, "NUMBER_OF_DATAPOINTS=");
        TypeValue(dialog, "64");
        SelectRow(dialog, "PART=");
        QApplication::processEvents();
        CAttPlotFrameDlg& pane = *dialog.PlotPane();
        ASSERT_NE(pane.View(), nullptr) << pane.Message().toStdString();
        CG2DDoc& bode = *pane.Analysis();
        bodeOption = bode.viewOptions.dataPoints;
        marked = pane.View()->RenderImage(QSize(480, 300));
        area = bode.waveforms.plots[0].plotArea[0];
        CDocumentValues values(bode, nullptr);
        for (size_t plot = 0; plot < bode.waveforms.plots.size(); ++plot) {
            const CPlot& curve = bode.waveforms.plots[plot];
            for (int i = curve.branchFirst[0]; i <= curve.branchLast[0]; ++i) {
                stored += plot == 0 ? 1 : 0;
                (plot == 0 ? points : others)
                    .emplace_back(curve.ValueToPixel(0, kPlotX, values.Value(curve.column[kPlotX], i)),
                                  curve.ValueToPixel(0, kPlotY, values.Value(curve.column[kPlotY], i)));
            }
        }
        bode.viewOptions.dataPoints = 0;
        plain = pane.View()->RenderImage(QSize(480, 300));
        bode.viewOptions.dataPoints = bodeOption;
        auto* box = Choices(dialog);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_NE(pane.Analysis(), nullptr) << pane.Message().toStdString();
        stepOption = pane.Analysis()->viewOptions.dataPoints;
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(bodeOption, 1);
    EXPECT_EQ(stepOption, 0);
    EXPECT_GE(stored, 64);
    EXPECT_LE(stored, 2000);
    // A marker's box reaches some 3 pixels around its point (5 with the growth of its box); the
    // markers of both plots, magnitude and phase.
    const auto nearPoint = [&](int x, int y) {
        for (const std::vector<QPoint>* list : {&points, &others})
            for (const QPoint& p : *list)
                if (std::abs(x - p.x()) <= 6 && std::abs(y - p.y()) <= 6) {
                    return true;
                }
        return false;
    };
    int added = 0, stray = 0;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y)) {
                ++added;
                if (!nearPoint(x, y)) {
                    ++stray;
                }
            }
    EXPECT_GT(added, 0);
    EXPECT_EQ(stray, 0);
    int inside = 0, withMarker = 0;
    for (const QPoint& p : points) {
        if (p.x() < area.left || p.x() > area.right || p.y() < area.top || p.y() > area.bottom)
            continue;
        ++inside;
        bool changed = false;
        for (int dy = -4; dy <= 5 && !changed; ++dy)
            for (int dx = -4; dx <= 5 && !changed; ++dx) {
                const int x = p.x() + dx, y = p.y() + dy;
                changed = x >= 0 && y >= 0 && x < marked.width() && y < marked.height() && marked.pixel(x, y) != plain.pixel(x, y);
            }
        withMarker += changed ? 1 : 0;
    }
    EXPECT_GT(inside, 8);
    EXPECT_EQ(withMarker, inside);
    golden::ExpectMatchesGolden(marked, "params_plot_EL_points.png", "params_plot_EL_points", {24, 1, 0.002});
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
