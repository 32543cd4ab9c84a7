// The scale texts and the Smith chart scale factor on the Scales and Formats page, on Qt's offscreen
// platform: a Y scale factor and scale units chosen for rc_step.cir's V(OUT) reach the drawn axis
// numbers and the axis title; the Smith chart scale factor is offered for Smith charts of an AC
// run only, refused with a beep at 0 and below, and written back into the plot row on OK.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/format_page.h"
#include "gui/limits_window.h"
#include "gui/plot_sheet.h"
#include "gui/qt_presenter.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

namespace scale_texts_gui_test {

template <typename Widget>
Widget* Control(QWidget& parent, int id)
{
    Widget* widget = parent.findChild<Widget*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

// The program's presenter, counting the beeps instead of sounding them, while it is installed.
class CBeepCounter : public CQtPresenter {
public:
    explicit CBeepCounter(CMainFrameWindow& frame) : CQtPresenter(frame), previous_(SetPresenter(this)) {}
    ~CBeepCounter() override { SetPresenter(previous_); }
    int Beep(int) override
    {
        ++beeps;
        return 1;
    }
    int beeps = 0;

private:
    CPresenter* previous_;
};

class ScaleTextsTest : public CFrameFixture {
protected:
    ScaleTextsTest() : CFrameFixture("ondrix_scale_texts_") {}
    static CG2DFormatPage* ShowPage(CG2DPropSheet& sheet)
    {
        sheet.show();
        auto* page = sheet.findChild<CG2DFormatPage*>();
        EXPECT_NE(page, nullptr);
        if (page)
            sheet.SetActivePage(sheet.findChild<QTabWidget*>()->indexOf(page));
        return page;
    }
    // The text the grid paints for a Y axis number.
    static std::string YNumber(const CPlot& plot, double value)
    {
        char text[80] = {};
        plot.FormatAxisValue(text, sizeof text, kFormatScaleNumbers, kPlotY, value, 0);
        return text;
    }
};

// "m" as the Y scale factor and "V" as its units: after OK the axis numbers of V(OUT) (0 .. 1 V)
// read in millivolts, 0.6 as 600 where it read 0.6, the title says "mV", and the numbers left of
// the plot are painted anew. Back to "Auto" the numbers read in volts again.
TEST_F(ScaleTextsTest, AYScaleFactorAndUnitsReachTheAxisNumbersAndTitle)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunTransientWindow(Open({Fixture("rc_step.cir")}));
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    const CPlot& plot = doc.PlotArray()->front();
    ASSERT_EQ(plot.yExpression, "V(OUT)");
    const QImage before = view->RenderImage();
    EXPECT_DOUBLE_EQ(std::stod(YNumber(plot, 0.6)), 0.6) << YNumber(plot, 0.6);
    const std::string titleBefore = plot.yTitle;

    CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
    CG2DFormatPage* page = ShowPage(sheet);
    ASSERT_NE(page, nullptr);
    auto* factor = Control<QComboBox>(*page, kFormatScaleFactorCombo + 1);
    auto* units = Control<QComboBox>(*page, kFormatScaleUnitsCombo + 1);
    // The offered choices: 11 factors and 37 units.
    ASSERT_EQ(factor->count(), 11);
    EXPECT_EQ(factor->itemText(4), "Meg");
    ASSERT_EQ(units->count(), 37);
    EXPECT_EQ(units->itemText(0), "Auto");
    EXPECT_EQ(units->itemText(3), QString::fromUtf8("\u00b0C"));
    EXPECT_EQ(units->itemText(36), "Watts");
    EXPECT_TRUE(units->isEditable());
    factor->setCurrentIndex(factor->findText("m"));
    units->setFocus();
    units->lineEdit()->selectAll();
    QTest::keyClicks(units->lineEdit(), "V");
    QTest::keyClick(units->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(sheet.SetB().front().yUnit.unit, "V");
    sheet.accept();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();

    EXPECT_EQ(plot.axisFormats.scaleFactor[kPlotY], "m");
    EXPECT_EQ(plot.yUnit.unit, "V");
    EXPECT_DOUBLE_EQ(std::stod(YNumber(plot, 0.6)), 600.0) << YNumber(plot, 0.6);
    EXPECT_EQ(YNumber(plot, 0.6).find('m'), std::string::npos) << YNumber(plot, 0.6);
    const QImage after = view->RenderImage();
    EXPECT_EQ(plot.yTitle, "V(OUT) (mV)") << titleBefore;
    const int margin = plot.plotArea[0].left - 2;
    ASSERT_GT(margin, 10);
    EXPECT_NE(before.copy(0, 0, margin, before.height()), after.copy(0, 0, margin, after.height()));
    // The X axis kept its own texts.
    EXPECT_EQ(plot.axisFormats.scaleFactor[kPlotX], "Auto");
    EXPECT_EQ(plot.xUnit.unit, "Auto");

    CG2DPropSheet again(*view, kSheetFromView, nullptr);
    page = ShowPage(again);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QComboBox>(*page, kFormatScaleFactorCombo + 1)->currentText(), "m");
    EXPECT_EQ(Control<QComboBox>(*page, kFormatScaleUnitsCombo + 1)->currentText(), "V");
    factor = Control<QComboBox>(*page, kFormatScaleFactorCombo + 1);
    factor->setCurrentIndex(factor->findText("Auto"));
    again.accept();
    EXPECT_DOUBLE_EQ(std::stod(YNumber(plot, 0.6)), 0.6) << YNumber(plot, 0.6);
    view->RenderImage();
    EXPECT_EQ(plot.yTitle, "V(OUT) (V)");
}

// A transient window offers no Smith chart scale factor, even for a plot drawn as a Smith chart.
TEST_F(ScaleTextsTest, TheSmithFactorIsNotOfferedOutsideAc)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunTransientWindow(Open({Fixture("rc_step.cir")}));
    ASSERT_NE(view, nullptr);
    view->Document().PlotArray()->front().chartType = kChartSmith;
    CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
    CG2DFormatPage* page = ShowPage(sheet);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Control<QLineEdit>(*page, kFormatSmithScaleEdit)->isEnabled());
    sheet.reject();
}

// In an AC window the Smith chart scale factor is enabled for a Smith chart only; 0 (and -5) beep
// and keep the factor; 50 is taken and, on OK, reaches the plot (evaluated) and its plot row.
TEST_F(ScaleTextsTest, TheSmithFactorOfAnAcSmithChart)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_ac.cir")});
    CG2DView* view = RunAnalysisWindow(frame, kCmdAc);
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    ASSERT_EQ(doc.analysisKind, 1);
    CPlot& plot = doc.PlotArray()->front();
    ASSERT_FALSE(doc.plotRowLinks.empty());
    const int link = doc.plotRowLinks.front();
    ASSERT_GE(link, 0);
    {
        CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
        CG2DFormatPage* page = ShowPage(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(Control<QLineEdit>(*page, kFormatSmithScaleEdit)->isEnabled());   // rectangular
        sheet.reject();
    }
    plot.chartType = kChartSmith;
    CBeepCounter counter(frame);
    CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
    CG2DFormatPage* page = ShowPage(sheet);
    ASSERT_NE(page, nullptr);
    auto* smith = Control<QLineEdit>(*page, kFormatSmithScaleEdit);
    ASSERT_TRUE(smith->isEnabled());
    EXPECT_EQ(smith->text(), "1");
    int beeps = 0;
    for (const char* refused : {"0", "-5"}) {
        SCOPED_TRACE(refused);
        smith->setFocus();
        smith->selectAll();
        QTest::keyClicks(smith, refused);
        QTest::keyClick(smith, Qt::Key_Return);
        EXPECT_EQ(counter.beeps, ++beeps);
        EXPECT_EQ(sheet.SetB().front().smithScaleText, "1");
        EXPECT_EQ(smith->text(), "1");
    }
    smith->setFocus();
    smith->selectAll();
    QTest::keyClicks(smith, "50");
    QTest::keyClick(smith, Qt::Key_Return);
    EXPECT_EQ(counter.beeps, beeps);
    EXPECT_EQ(sheet.SetB().front().smithScaleText, "50");
    sheet.accept();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    EXPECT_EQ(plot.smithScaleText, "50");
    EXPECT_DOUBLE_EQ(plot.smithScale, 50.0);
    EXPECT_EQ(doc.plotRows[static_cast<size_t>(link)].smithScaleFactor, "50");
}

} // namespace scale_texts_gui_test
