// The Monte Carlo histogram window on the divider of tests/gui/data/mc_divider.cir (the worst
// case's divider with its V(OUT) plotted: 10 V over R1 =
// 1K and R2 = 3K, each with a LOT tolerance of 1 %, OUT = 7.5 V nominal):
//  - Add Histogram over a transient run with Monte Carlo on, then a run: the window holds one value
//    per case, each the divider's output for the case's resistor values as the numeric output's
//    "Report When" blocks list them (10 R2 / (R1 + R2), within the ten digits of the report); the
//    statistics fields show the low, mean, high and population sigma of those hand values, the bars
//    count them per bin as a hand count over the settled bins does, and the cases whose output
//    lay above 7.5 V (the condition) are red in the case list;
//  - the Statistics command writes divider.TMC with the runs, the summary and one line per case,
//    and shows it;
//  - the property sheet: Color and Plot pages change the picture (golden image), Cancel after an
//    Apply leaves the histogram and its picture as they were; a cancelled Add Histogram leaves no
//    histogram;
//  - bad input: a run without Monte Carlo leaves the histogram empty and Statistics refuses with
//    its message; an expression that names nothing keeps the compiler's text and no value;
//  - the frame's fields: Up and Down go round the three fields of a group, a typed range is drawn,
//    a narrow window hides the case list;
//  - the Plot page's branch panel over a run at two temperatures: the histogram counts only the
//    cases of the chosen temperature (bins recounted by hand), a temperature the run no longer has
//    leaves it with no value; a chosen temperature is saved with the circuit and, the circuit
//    opened again, its histogram counts that temperature's cases alone, the panel showing it;
//  - Trackers/Mouse names the bar under the mouse in a tip only while it is checked; Font... changes
//    the drawn text (golden image), Cancel leaves it, and it waits for a drawn histogram;
//  - a new expression after the run is evaluated on every case;
//  - a case chosen in the list puts the analysis window's cursors on that case's curve and chooses
//    it in the other histograms of the analysis.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/analysis_view.h"
#include "gui/font_page.h"
#include "gui/histogram_sheet.h"
#include "gui/histogram_window.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/window_kind_pages.h"
#include "gui/colour_grid.h"
#include "netlist/analysis_limit_kinds.h"
#include "plots/g2d_doc.h"
#include "plots/mc_doc.h"
#include "plots/plot_cursors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCmdAddHistogram = 17366;
constexpr int kCmdHistogramStatistics = 17170;
constexpr int kCases = 20;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The toleranced values of each reported case (by its case number), from its block's
// "component for:" lines.
std::map<int, std::map<std::string, double>> ReportedValues(const std::string& report)
{
    std::map<int, std::map<std::string, double>> cases;
    const std::regex block(R"(Case=(\d+)[\s\S]*?occurred for the following parameters:\n((?:component for:[^\n]*\n)+))");
    for (std::sregex_iterator it(report.begin(), report.end(), block), end; it != end; ++it) {
        std::map<std::string, double>& values = cases[std::stoi((*it)[1])];
        const std::string lines = (*it)[2];
        const std::regex line(R"(component for:(\w+)=([^\n]+))");
        for (std::sregex_iterator l(lines.begin(), lines.end(), line); l != end; ++l)
            values[(*l)[1]] = std::stod((*l)[2]);
    }
    return cases;
}

// The values of the histogram counted by hand in the bins from low (bars + 1 slots, the last
// for the values on the upper end).
std::vector<int> HandBins(const CMCDoc& doc, double low, double width, int bars)
{
    std::vector<int> counts(static_cast<size_t>(bars) + 1, 0);
    for (int i = 1; i <= doc.count; ++i) {
        const double x = (doc.Value(i) - low) / width;
        if (x >= -0.01 && x <= bars + 0.01)
            ++counts[static_cast<size_t>(x < 1.0 ? 0 : std::min(static_cast<int>(x), bars))];
    }
    return counts;
}

void Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    button->click();
}

// A field's text typed as the user does.
void TypeText(QLineEdit* field, const std::string& text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromStdString(text));
}

// The same in a field of the window, ended by Return.
void Type(QLineEdit* field, const std::string& text)
{
    TypeText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

class HistogramWindowTest : public CFrameFixture {
protected:
    HistogramWindowTest() : CFrameFixture("histwin") {}

    // The divider's transient in its window, with Monte Carlo on for kCases cases (uniform draws,
    // seed 7) when monteCarlo, and the "Report When" condition.
    CG2DDoc& OpenDivider(bool monteCarlo, const std::string& reportWhen = "", const char* file = "mc_divider.cir")
    {
        frame_ = &Open({Fixture(file)});
        return DividerTransient(monteCarlo, reportWhen);
    }
    // The same on the divider the frame has open.
    CG2DDoc& DividerTransient(bool monteCarlo, const std::string& reportWhen = "")
    {
        HidePanel(*frame_);
        CG2DView* view = RunAnalysisWindow(*frame_, kCmdTransient);
        EXPECT_NE(view, nullptr);
        CG2DDoc& analysis = view->Document();
        analysis.monteCarloRuns = std::to_string(kCases);
        analysis.monteCarloSeed = "7";
        analysis.monteCarloReportWhen = reportWhen;
        analysis.optionBits = (analysis.optionBits & ~3u) | 1u;
        if (monteCarlo)
            analysis.optionBits |= kOptionMonteCarlo;
        else
            analysis.optionBits &= ~kOptionMonteCarlo;
        return analysis;
    }
    // Add Histogram with the sheet answered by the function (OK when it returns true).
    CMCFrame* AddHistogram(const std::function<bool(CMCGetSheet&)>& answer)
    {
        CModalAnswer<CMCGetSheet> sheet([&](CMCGetSheet& open) {
            if (answer(open))
                Click(open.ButtonBox()->button(QDialogButtonBox::Ok));
            else
                Click(open.ButtonBox()->button(QDialogButtonBox::Cancel));
        });
        frame_->CommandAction(kCmdAddHistogram)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(sheet.Answered());
        return frame_->Histograms().Frames().empty() ? nullptr : frame_->Histograms().Frames().back();
    }
    // The divider's histogram of the expression Add Histogram offers, after a Monte Carlo run.
    CMCFrame* HistogramAfterRun()
    {
        OpenDivider(true);
        CMCFrame* window = AddHistogram([](CMCGetSheet&) { return true; });
        if (window)
            Run();
        return window;
    }
    void Run()
    {
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->CommandAction(kCmdRun)->isEnabled());
        frame_->CommandAction(kCmdRun)->trigger();
        QApplication::processEvents();
    }
    // The transient's temperature list, in the Limits window's field (which the run reads).
    void SetTemperatures(CG2DDoc& analysis, const std::string& list)
    {
        analysis.temperatureMethod = 1;
        analysis.limits.SetText(kTranTemperature, list);
        ASSERT_NE(frame_->LimitsWindow(), nullptr);
        QLineEdit* field = frame_->LimitsWindow()->RangeField(kTranTemperature);
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromStdString(list));
    }
    // The Plot page's temperature list as the sheet opens (no entries: it has none) and whether the
    // page has a case list; the entry is chosen and the sheet closed by the button.
    struct CTemperatureList {
        std::vector<std::string> entries;
        int current = -1;
        bool caseList = false;
        bool confirmed = false;
    };
    CTemperatureList ChooseTemperature(CMCFrame& window, int entry, QDialogButtonBox::StandardButton button)
    {
        CTemperatureList list;
        CModalAnswer<CMCGetSheet> answer([&](CMCGetSheet& sheet) {
            if (QComboBox* temperature = sheet.PlotPage()->BranchPanel().List(kDimensionTemperature)) {
                for (int i = 0; i < temperature->count(); ++i)
                    list.entries.push_back(temperature->itemText(i).toStdString());
                list.current = temperature->currentIndex();
                temperature->setCurrentIndex(entry);
            }
            list.caseList = sheet.PlotPage()->BranchPanel().List(kDimensionCase) != nullptr;
            Click(sheet.ButtonBox()->button(button));
        });
        list.confirmed = window.OnProperties(0);
        EXPECT_TRUE(answer.Answered());
        return list;
    }
    std::string OutputPath(const char* extension) const
    {
        return (dir_ / (std::string("mc_divider.") + extension)).string();
    }
    // The values of every reported case of the run, from each case's own numeric output
    // (<circuit>.TNO<case>), by case number.
    std::map<int, std::map<std::string, double>> ReportedCases(const std::string& circuit) const
    {
        std::map<int, std::map<std::string, double>> cases;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            std::smatch number;
            const std::string name = entry.path().filename().string();
            if (!std::regex_match(name, number, std::regex(circuit + R"(\.TNO(\d+))")))
                continue;
            const std::string text = ReadAll(entry.path().string());
            for (const auto& [block, values] : ReportedValues(text)) {
                EXPECT_EQ(block, std::stoi(number[1])) << text;
                cases[block] = values;
            }
        }
        return cases;
    }

    CMainFrameWindow* frame_ = nullptr;
};

TEST_F(HistogramWindowTest, AMonteCarloRunFillsTheWindowWithTheCasesHandValues)
{
    CG2DDoc& analysis = OpenDivider(true, "V(OUT)>7.5");
    CBoxAnswerer boxes;
    CMCFrame* window = AddHistogram([](CMCGetSheet& sheet) {
        // The current plot's curve, highest in each case.
        EXPECT_EQ(sheet.PlotPage()->WhatToPlot()->text().toStdString(), "High_Y(V(OUT),1)");
        return true;
    });
    ASSERT_NE(window, nullptr);
    window->resize(760, 460);
    Run();
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    const CMCDoc& doc = window->Document();
    ASSERT_EQ(doc.count, kCases);
    // Every case above 7.5 V is reported with its resistors; the others by their own hand values
    // are below. Reading "Report When" "1" in a second run would list them all; here the
    // condition both colours the list and gives the resistors of the cases it names.
    // Each case the condition named has its numeric output of its own (mc_divider.TNO7), whose
    // block lists its resistors.
    std::map<int, double> reported;
    for (auto& [number, values] : ReportedCases("mc_divider"))
        if (values.count("R1") && values.count("R2"))
            reported[number] = 10.0 * values["R2"] / (values["R1"] + values["R2"]);
    ASSERT_FALSE(reported.empty());
    int above = 0;
    for (int i = 1; i <= doc.count; ++i) {
        const int branch = doc.CaseOf(i);
        const int number = analysis.waveforms.branchRecords[static_cast<size_t>(branch)].monteCarloCase;
        const bool isReported = reported.count(number) != 0;
        EXPECT_EQ(isReported, doc.Value(i) > 7.5) << "case " << number;
        if (isReported) {
            EXPECT_NEAR(doc.Value(i), reported.at(number), 1e-7) << "case " << number;
            ++above;
        }
        // The list shows the value, red for a reported case.
        QListWidgetItem* item = window->CaseList()->item(i - 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text().toStdString(), doc.FormatValue(0, doc.Value(i)));
        EXPECT_EQ(item->foreground().color() == QColor(255, 0, 0), isReported) << "case " << number;
    }
    EXPECT_EQ(above, static_cast<int>(reported.size()));
    // The statistics against a hand computation over the values.
    double sum = 0.0, low = 1e9, high = -1e9;
    for (int i = 1; i <= doc.count; ++i) {
        sum += doc.Value(i);
        low = std::min(low, doc.Value(i));
        high = std::max(high, doc.Value(i));
    }
    const double mean = sum / doc.count;
    double squares = 0.0;
    for (int i = 1; i <= doc.count; ++i)
        squares += (doc.Value(i) - mean) * (doc.Value(i) - mean);
    const double sigma = std::sqrt(squares / doc.count);
    // A uniform 1 % spread of both resistors moves OUT by at most 2 x 18.75 mV.
    EXPECT_LT(high - low, 2 * 2 * 0.01875);
    EXPECT_NEAR(mean, 7.5, 0.02);
    window->View().repaint();
    QApplication::processEvents();
    EXPECT_EQ(window->StatisticValue(0)->text().toStdString(), doc.FormatValue(0, low));
    EXPECT_EQ(window->StatisticValue(1)->text().toStdString(), doc.FormatValue(0, mean));
    EXPECT_EQ(window->StatisticValue(2)->text().toStdString(), doc.FormatValue(0, high));
    EXPECT_EQ(window->StatisticValue(3)->text().toStdString(), doc.FormatValue(0, sigma));
    EXPECT_EQ(window->RunsLine()->text().toStdString(), "Number of Runs 20");
    // The bars: each bin counts the values of its range (slot n, the upper end, is not drawn).
    const int bars = window->View().BarCount();
    ASSERT_GT(bars, 1);
    const double width = doc.gridSpacing[0];
    const std::vector<int> hand = HandBins(doc, doc.rangeLow[0], width, bars);
    EXPECT_EQ(window->View().BinCounts(), hand);
    double shown = 0.0;
    for (int k = 0; k < bars; ++k)
        shown += hand[static_cast<size_t>(k)] * 100.0 / doc.count;
    char percent[64];
    std::snprintf(percent, sizeof percent, "Percent displayed %6.2f", shown);
    EXPECT_EQ(window->PercentLine()->text().toStdString(), percent);
    // The bar under the mouse names its share and its edges.
    int tallest = 0;
    for (int k = 1; k < bars; ++k)
        if (hand[static_cast<size_t>(k)] > hand[static_cast<size_t>(tallest)])
            tallest = k;
    const QRect bar = window->View().BarRects()[static_cast<size_t>(tallest)];
    char tip[128];
    std::snprintf(tip, sizeof tip, "Y=%g XLow=%s XHigh=%s", hand[static_cast<size_t>(tallest)] * 100.0 / doc.count,
                  doc.FormatValue(0, doc.rangeLow[0] + tallest * width).c_str(),
                  doc.FormatValue(0, doc.rangeLow[0] + (tallest + 1) * width).c_str());
    EXPECT_EQ(window->View().GetBarText(bar.center()), tip);
    EXPECT_TRUE(window->View().ShowStatusUnderCursor(bar.center()));
    EXPECT_EQ(frame_->StatusText().toStdString(), tip);
}

TEST_F(HistogramWindowTest, StatisticsWritesTheFileOfTheCases)
{
    CBoxAnswerer boxes;
    CMCFrame* window = HistogramAfterRun();
    ASSERT_NE(window, nullptr);
    const CMCDoc& doc = window->Document();
    ASSERT_EQ(doc.count, kCases);
    frame_->MdiArea().setActiveSubWindow(window);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdHistogramStatistics)->isEnabled());
    frame_->CommandAction(kCmdHistogramStatistics)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    const std::string text = ReadAll(OutputPath("TMC"));
    double low = 0, mean = 0, high = 0, sigma = 0;
    int count = 0;
    doc.GetStatistics(low, &mean, high, &sigma, count);
    EXPECT_NE(text.find("20 Runs\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Summary\n High_Y(V(OUT),1)\n Low=" + doc.FormatValue(0, low) + " Mean=" +
                        doc.FormatValue(0, mean) + " High=" + doc.FormatValue(0, high) +
                        " Standard Deviation=" + doc.FormatValue(0, sigma) + "\n"),
              std::string::npos)
        << text;
    const size_t individual = text.find("Individual run statistics\n");
    ASSERT_NE(individual, std::string::npos) << text;
    // One line per case: its number left-aligned in two columns, the value, the case's label.
    std::istringstream lines(text.substr(text.find('\n', individual) + 1));
    std::string line;
    int i = 0;
    while (std::getline(lines, line) && !line.empty()) {
        ++i;
        char number[16];
        std::snprintf(number, sizeof number, " %-2d ", i);
        EXPECT_EQ(line.rfind(std::string(number) + doc.FormatValue(0, doc.Value(i)) + " ", 0), 0u) << line;
        EXPECT_NE(line.find("Case=" + std::to_string(i)), std::string::npos) << line;
    }
    EXPECT_EQ(i, kCases);
    // The file is shown in a text window.
    bool shown = false;
    for (QMdiSubWindow* sub : frame_->MdiArea().subWindowList())
        shown = shown || sub->windowTitle().contains("TMC", Qt::CaseInsensitive);
    EXPECT_TRUE(shown);
}

TEST_F(HistogramWindowTest, ThePagesChangeThePictureAndCancelLeavesItAsItWas)
{
    CBoxAnswerer boxes;
    CMCFrame* window = HistogramAfterRun();
    ASSERT_NE(window, nullptr);
    CMCDoc& doc = window->Document();
    ASSERT_EQ(doc.count, kCases);
    const QSize size(480, 320);
    const QImage before = window->View().Picture(size);
    const uint32_t front = doc.Color(kMCBarFrontColor);
    const std::string grid = doc.gridText[0];
    // Apply, then Cancel: nothing stays.
    CModalAnswer<CMCGetSheet> cancelled([&](CMCGetSheet& sheet) {
        CMCPlotPage* plot = sheet.PlotPage();
        Click(plot->BarTopQuantity());
        TypeText(plot->WhatToPlot(), "Low_Y(V(OUT),1)");
        sheet.SetActivePage(1);
        auto* colors = qobject_cast<CMCColorPage*>(sheet.GetPage(1));
        ASSERT_NE(colors, nullptr);
        colors->SelectEntry(kMCBarFrontColor);
        colors->Grid()->Cell(5)->click();
        Click(sheet.ApplyButton());
        EXPECT_NE(doc.Color(kMCBarFrontColor), front);
        EXPECT_TRUE(doc.barTopQuantity);
        EXPECT_EQ(doc.expression, "Low_Y(V(OUT),1)");
        Click(sheet.ButtonBox()->button(QDialogButtonBox::Cancel));
    });
    window->OnProperties(0);
    ASSERT_TRUE(cancelled.Answered());
    EXPECT_FALSE(doc.barTopQuantity);
    EXPECT_EQ(doc.expression, "High_Y(V(OUT),1)");
    EXPECT_EQ(doc.Color(kMCBarFrontColor), front);
    EXPECT_EQ(doc.gridText[0], grid);
    EXPECT_EQ(doc.count, kCases);
    EXPECT_EQ(window->View().Picture(size), before);
    // OK: bars of other colours counting the cases (the golden image).
    uint32_t chosen[2] = {0, 0};
    CModalAnswer<CMCGetSheet> confirmed([&](CMCGetSheet& sheet) {
        Click(sheet.PlotPage()->BarTopQuantity());
        sheet.SetActivePage(1);
        auto* colors = qobject_cast<CMCColorPage*>(sheet.GetPage(1));
        ASSERT_NE(colors, nullptr);
        colors->SelectEntry(kMCBarFrontColor);
        chosen[0] = colors->Grid()->Cell(5)->ShownColor();
        colors->Grid()->Cell(5)->click();
        colors->SelectEntry(kMCGraphBackColor);
        chosen[1] = colors->Grid()->Cell(3)->ShownColor();
        colors->Grid()->Cell(3)->click();
        Click(sheet.ButtonBox()->button(QDialogButtonBox::Ok));
    });
    EXPECT_TRUE(window->OnProperties(0));
    EXPECT_TRUE(doc.barTopQuantity);
    EXPECT_EQ(doc.Color(kMCBarFrontColor), chosen[0]);
    EXPECT_EQ(doc.Color(kMCGraphBackColor), chosen[1]);
    const QImage after = window->View().Picture(size);
    EXPECT_NE(after, before);
    golden::ExpectMatchesGolden(after, "histogram_pages.png", "histogram_pages", {8, 1, 0.01});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(HistogramWindowTest, ACancelledAddLeavesNoHistogram)
{
    CG2DDoc& analysis = OpenDivider(true);
    EXPECT_EQ(AddHistogram([](CMCGetSheet&) { return false; }), nullptr);
    EXPECT_TRUE(frame_->Histograms().Frames().empty());
    EXPECT_TRUE(analysis.circuitDocument->histograms[0].empty()) << analysis.circuitDocument->histograms[0].size();
    // One made and closed by the user goes with its window.
    CMCFrame* window = AddHistogram([](CMCGetSheet&) { return true; });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(analysis.circuitDocument->histograms[0].size(), 1u);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame_->Histograms().Frames().empty());
    EXPECT_TRUE(analysis.circuitDocument->histograms[0].empty());
}

TEST_F(HistogramWindowTest, WithoutCasesOrWithAFailingExpressionItSaysWhy)
{
    CG2DDoc& analysis = OpenDivider(false);
    CBoxAnswerer boxes;
    CMCFrame* window = AddHistogram([](CMCGetSheet&) { return true; });
    ASSERT_NE(window, nullptr);
    Run();
    EXPECT_EQ(window->Document().count, 0);
    EXPECT_EQ(window->CaseList()->count(), 0);
    frame_->MdiArea().setActiveSubWindow(window);
    frame_->UpdateCommandStates();
    frame_->CommandAction(kCmdHistogramStatistics)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
    EXPECT_NE(boxes.Texts()[0].find("The histogram of 'High_Y(V(OUT),1)' has no values"), std::string::npos)
        << boxes.AllTexts();
    EXPECT_FALSE(std::filesystem::exists(OutputPath("TMC")));
    // An expression that names no curve: the compiler's reason, no values.
    analysis.optionBits |= kOptionMonteCarlo;
    CModalAnswer<CMCGetSheet> sheet([&](CMCGetSheet& open) {
        TypeText(open.PlotPage()->WhatToPlot(), "NOWHERE*2");
        Click(open.ButtonBox()->button(QDialogButtonBox::Ok));
    });
    window->OnProperties(0);
    Run();
    EXPECT_EQ(window->Document().count, 0);
    EXPECT_FALSE(window->Document().errorText.empty());
    EXPECT_NE(window->Document().errorText.find("NOWHERE"), std::string::npos) << window->Document().errorText;
}

TEST_F(HistogramWindowTest, TheFieldsGoRoundTheirGroupAndATypedRangeIsDrawn)
{
    CBoxAnswerer boxes;
    CMCFrame* window = HistogramAfterRun();
    ASSERT_NE(window, nullptr);
    CMCDoc& doc = window->Document();
    Click(window->AutoBox(0));
    ASSERT_FALSE(doc.autoAxis[0]);
    ASSERT_TRUE(window->AxisField(0, 0)->isEnabled());
    EXPECT_FALSE(window->BarCountField()->isEnabled());
    // Up in the first field goes to the third; Down in the third to the first.
    QApplication::setActiveWindow(frame_);
    frame_->MdiArea().setActiveSubWindow(window);
    window->AxisField(0, 0)->setFocus();
    QTest::keyClick(window->AxisField(0, 0), Qt::Key_Up);
    EXPECT_TRUE(window->AxisField(0, 2)->hasFocus());
    QTest::keyClick(window->AxisField(0, 2), Qt::Key_Down);
    EXPECT_TRUE(window->AxisField(0, 0)->hasFocus());
    // A range of four bins of 20 mV from 7.44 V.
    Type(window->AxisField(0, 0), "0.02");
    Type(window->AxisField(0, 1), "7.44");
    Type(window->AxisField(0, 2), "7.52");
    window->View().repaint();
    EXPECT_EQ(window->View().BarCount(), 4);
    const std::vector<int> hand = HandBins(doc, 7.44, 0.02, 4);
    EXPECT_GT(std::accumulate(hand.begin(), hand.end(), 0), 0);
    EXPECT_EQ(window->View().BinCounts(), hand);
    // A narrow window hides the case list; a wide one shows it again.
    window->resize(240, 400);
    QApplication::processEvents();
    EXPECT_FALSE(window->CaseList()->isVisible());
    window->resize(760, 460);
    QApplication::processEvents();
    EXPECT_TRUE(window->CaseList()->isVisible());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The branch panel over a run at 27, 77 and 127 degrees: the three temperatures' cases at first,
// then only those of 127 degrees, each the value the first gathering had for its branch; the bins
// count them as a hand count does. Cancel leaves the choice, and a run at 27 and 77 degrees only
// leaves the histogram empty: no case, no statistics, no Font....
const std::vector<std::string> kThreeTemperatures = {"All", "27", "77", "127"};

TEST_F(HistogramWindowTest, TheCaseChoiceCountsOnlyTheCasesOfTheChosenTemperature)
{
    CBoxAnswerer boxes;
    CG2DDoc& analysis = OpenDivider(true);
    SetTemperatures(analysis, "27, 77, 127");
    CMCFrame* window = AddHistogram([](CMCGetSheet&) { return true; });
    ASSERT_NE(window, nullptr);
    window->resize(760, 460);
    Run();
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    CMCDoc& doc = window->Document();
    ASSERT_EQ(doc.count, 3 * kCases);
    const auto& records = analysis.waveforms.branchRecords;
    std::map<int, double> byBranch;
    for (int i = 1; i <= doc.count; ++i)
        byBranch[doc.CaseOf(i)] = doc.Value(i);
    // The sheet's temperature list (All, 27, 77, 127; no case list) set to an entry, then closed
    // by the button.
    auto choose = [&](int entry, QDialogButtonBox::StandardButton button) {
        const CTemperatureList list = ChooseTemperature(*window, entry, button);
        EXPECT_EQ(list.entries, kThreeTemperatures);
        EXPECT_FALSE(list.caseList);
        return list.confirmed;
    };
    // 127 degrees only.
    ASSERT_TRUE(choose(3, QDialogButtonBox::Ok));
    EXPECT_EQ(doc.caseChoice.temperature, 2);
    ASSERT_EQ(doc.count, kCases);
    for (int i = 1; i <= doc.count; ++i) {
        const int branch = doc.CaseOf(i);
        EXPECT_EQ(records[static_cast<size_t>(branch)].temperatureIndex, 2) << "branch " << branch;
        EXPECT_EQ(doc.Value(i), byBranch.at(branch)) << "branch " << branch;
    }
    EXPECT_EQ(window->CaseList()->count(), kCases);
    window->View().repaint();
    EXPECT_EQ(window->RunsLine()->text().toStdString(), "Number of Runs 20");
    const int bars = window->View().BarCount();
    ASSERT_GT(bars, 1);
    EXPECT_EQ(window->View().BinCounts(), HandBins(doc, doc.rangeLow[0], doc.gridSpacing[0], bars));
    // Cancel after choosing "All" keeps 127 degrees.
    EXPECT_FALSE(choose(0, QDialogButtonBox::Cancel));
    EXPECT_EQ(doc.caseChoice.temperature, 2);
    EXPECT_EQ(doc.count, kCases);
    // A run at 27 and 77 degrees has no case at the third temperature.
    SetTemperatures(analysis, "27, 77");
    Run();
    EXPECT_EQ(doc.count, 0);
    EXPECT_EQ(window->CaseList()->count(), 0);
    window->View().repaint();
    EXPECT_TRUE(window->StatisticValue(0)->text().isEmpty());
    frame_->MdiArea().setActiveSubWindow(window);
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdChangeFont)->isEnabled());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The choice of 127 degrees saved with the circuit ("TempCase=2") and read back with it: the
// histogram the analysis opens with counts the cases of 127 degrees alone, and its panel shows it.
TEST_F(HistogramWindowTest, ASavedCaseChoiceComesBackWithTheCircuit)
{
    CBoxAnswerer boxes(kIdNo, true);
    SetTemperatures(OpenDivider(true), "27, 77, 127");
    CMCFrame* window = AddHistogram([](CMCGetSheet&) { return true; });
    ASSERT_NE(window, nullptr);
    Run();
    ASSERT_EQ(window->Document().count, 3 * kCases);
    const CTemperatureList first = ChooseTemperature(*window, 3, QDialogButtonBox::Ok);
    EXPECT_EQ(first.current, 0);
    ASSERT_EQ(window->Document().caseChoice.temperature, 2);
    ASSERT_EQ(window->Document().count, kCases);
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    const std::string saved = ReadAll(OutputPath("cir"));
    EXPECT_NE(saved.find("\nTempCase=2\n"), std::string::npos) << saved;

    frame_->CommandAction(kCmdExitAnalysis)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(frame_->OnCommand(kCmdFileClose));
    QApplication::processEvents();
    ASSERT_NE(frame_->OpenCircuitFile(OutputPath("cir")), nullptr);
    CG2DDoc& analysis = DividerTransient(true);
    const std::vector<CMCFrame*> back = frame_->Histograms().Frames();
    ASSERT_EQ(back.size(), 1u);
    const CMCDoc& doc = back[0]->Document();
    EXPECT_EQ(doc.caseChoice.temperature, 2);
    SetTemperatures(analysis, "27, 77, 127");
    Run();
    ASSERT_EQ(doc.count, kCases);
    for (int i = 1; i <= doc.count; ++i)
        EXPECT_EQ(analysis.waveforms.branchRecords[static_cast<size_t>(doc.CaseOf(i))].temperatureIndex, 2) << i;
    EXPECT_EQ(back[0]->CaseList()->count(), kCases);
    const CTemperatureList shown = ChooseTemperature(*back[0], 0, QDialogButtonBox::Cancel);
    EXPECT_EQ(shown.entries, kThreeTemperatures);
    EXPECT_EQ(shown.current, 3);
    EXPECT_FALSE(shown.confirmed);
    EXPECT_EQ(doc.caseChoice.temperature, 2);
    EXPECT_EQ(doc.count, kCases);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A new expression after the run: OK evaluates every case again (each value doubles with
// "2*High_Y(...)"), and Cancel after an Apply brings the first values back.
TEST_F(HistogramWindowTest, ANewExpressionIsEvaluatedOnEveryCaseOfTheRun)
{
    CBoxAnswerer boxes;
    CMCFrame* window = HistogramAfterRun();
    ASSERT_NE(window, nullptr);
    CMCDoc& doc = window->Document();
    ASSERT_EQ(doc.count, kCases);
    std::vector<double> first;
    for (int i = 1; i <= doc.count; ++i)
        first.push_back(doc.Value(i));
    CModalAnswer<CMCGetSheet> cancelled([&](CMCGetSheet& sheet) {
        TypeText(sheet.PlotPage()->WhatToPlot(), "2*High_Y(V(OUT),1)");
        Click(sheet.ApplyButton());
        EXPECT_EQ(doc.count, kCases);
        if (doc.count == kCases) {
            EXPECT_NEAR(doc.Value(1), 2 * first[0], 1e-12);
        }
        Click(sheet.ButtonBox()->button(QDialogButtonBox::Cancel));
    });
    EXPECT_FALSE(window->OnProperties(0));
    ASSERT_TRUE(cancelled.Answered());
    ASSERT_EQ(doc.count, kCases);
    for (int i = 1; i <= doc.count; ++i)
        EXPECT_EQ(doc.Value(i), first[static_cast<size_t>(i - 1)]) << i;
    CModalAnswer<CMCGetSheet> confirmed([&](CMCGetSheet& sheet) {
        TypeText(sheet.PlotPage()->WhatToPlot(), "2*High_Y(V(OUT),1)");
        Click(sheet.ButtonBox()->button(QDialogButtonBox::Ok));
    });
    EXPECT_TRUE(window->OnProperties(0));
    ASSERT_EQ(doc.count, kCases);
    for (int i = 1; i <= doc.count; ++i)
        EXPECT_NEAR(doc.Value(i), 2 * first[static_cast<size_t>(i - 1)], 1e-12) << i;
    EXPECT_EQ(window->CaseList()->item(0)->text().toStdString(), doc.FormatValue(0, doc.Value(1)));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Trackers/Mouse: unchecked, a move over a bar shows no tip; checked, every move names the bar
// under the mouse ("Y=... XLow=... XHigh=..."); unchecked again, the tip is gone.
TEST_F(HistogramWindowTest, TrackersMouseNamesTheBarUnderTheMouseInATip)
{
    CBoxAnswerer boxes;
    CMCFrame* window = HistogramAfterRun();
    ASSERT_NE(window, nullptr);
    window->resize(760, 460);
    frame_->MdiArea().setActiveSubWindow(window);
    CMCView& view = window->View();
    view.repaint();
    ASSERT_GT(view.BarCount(), 1);
    int tallest = 0;
    for (int k = 1; k < view.BarCount(); ++k)
        if (view.BinCounts()[static_cast<size_t>(k)] > view.BinCounts()[static_cast<size_t>(tallest)])
            tallest = k;
    const QPoint bar = view.BarRects()[static_cast<size_t>(tallest)].center();
    const std::string named = view.GetBarText(bar);
    ASSERT_FALSE(named.empty());
    auto checked = [&] {
        frame_->UpdateCommandStates();
        return frame_->CommandAction(kCmdTrackerMouse)->isChecked();
    };
    QToolTip::hideText();
    EXPECT_FALSE(checked());
    QTest::mouseMove(&view, bar);
    EXPECT_TRUE(QToolTip::text().isEmpty()) << QToolTip::text().toStdString();
    ASSERT_TRUE(frame_->CommandAction(kCmdTrackerMouse)->isEnabled());
    frame_->CommandAction(kCmdTrackerMouse)->trigger();
    EXPECT_TRUE(checked());
    EXPECT_TRUE(window->Document().trackerMouse);
    QTest::mouseMove(&view, bar + QPoint(1, 0));
    EXPECT_EQ(QToolTip::text().toStdString(), view.GetBarText(bar + QPoint(1, 0)));
    EXPECT_EQ(QToolTip::text().toStdString(), named);
    frame_->CommandAction(kCmdTrackerMouse)->trigger();
    EXPECT_FALSE(checked());
    // The tip no longer follows: a move to another bar leaves it as it was (or gone).
    const QPoint other = view.BarRects()[static_cast<size_t>(tallest == 0 ? 1 : 0)].center();
    ASSERT_NE(view.GetBarText(other), named);
    QTest::mouseMove(&view, other);
    const std::string after = QToolTip::text().toStdString();
    EXPECT_TRUE(after.empty() || after == named) << after;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Font...: disabled until the histogram is drawn; a cancelled dialog leaves the font and the
// picture; a bold italic 12-point font draws the title, the labels and the statistics in it (golden image).
TEST_F(HistogramWindowTest, FontChangesTheDrawnText)
{
    CBoxAnswerer boxes;
    OpenDivider(true);
    CMCFrame* window = AddHistogram([](CMCGetSheet&) { return true; });
    ASSERT_NE(window, nullptr);
    window->resize(760, 460);
    frame_->MdiArea().setActiveSubWindow(window);
    window->View().repaint();
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdChangeFont)->isEnabled());
    Run();
    frame_->MdiArea().setActiveSubWindow(window);
    window->View().repaint();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdChangeFont)->isEnabled());
    CMCDoc& doc = window->Document();
    const QSize size(640, 480);
    const QImage before = window->View().Picture(size);
    const FontSpec font = doc.font;
    {
        CModalAnswer<CFontProp> answer([](CFontProp& dialog) {
            dialog.FontPage()->SizeCombo()->setEditText("16");
            dialog.FontPage()->OnSizeChange();
            dialog.reject();
        });
        frame_->CommandAction(kCmdChangeFont)->trigger();
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_FALSE(FontSpecDiffers(doc.font, font));
    EXPECT_EQ(window->View().Picture(size), before);
    {
        CModalAnswer<CFontProp> answer([](CFontProp& dialog) {
            CFontPage& page = *dialog.FontPage();
            page.FaceCombo()->setEditText(kPlotFontFace);
            page.OnFaceKillFocus();
            page.StyleCombo()->setCurrentIndex(page.StyleCombo()->findData(kFontStyleBoldItalic));
            page.OnStyleSelChange();
            page.SizeCombo()->setEditText("12");
            page.OnSizeChange();
            dialog.accept();
        });
        frame_->CommandAction(kCmdChangeFont)->trigger();
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_EQ(doc.font.styleBits & (kFontBold | kFontItalic), kFontBold | kFontItalic);
    EXPECT_TRUE(FontSpecDiffers(doc.font, font));
    const QImage after = window->View().Picture(size);
    EXPECT_NE(after, before);
    golden::ExpectMatchesGolden(after, "histogram_font.png", "histogram_font", {8, 1, 0.01});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A case chosen in the list: the analysis window's left and right cursors stand on that case's
// branch at the X where the expression found its value, and the other histogram of the analysis
// chooses the same case; another case moves them on.
TEST_F(HistogramWindowTest, ACaseChosenInTheListMovesTheAnalysisCursors)
{
    CBoxAnswerer boxes;
    CG2DDoc& analysis = OpenDivider(true);
    CMCFrame* first = AddHistogram([](CMCGetSheet&) { return true; });
    CMCFrame* second = AddHistogram([](CMCGetSheet& sheet) {
        TypeText(sheet.PlotPage()->WhatToPlot(), "Low_Y(V(OUT),1)");
        return true;
    });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Run();
    const CMCDoc& doc = first->Document();
    ASSERT_EQ(doc.count, kCases);
    ASSERT_EQ(second->Document().count, kCases);
    const int plot = analysis.cursorState.currentPlot;
    ASSERT_GE(plot, 0);
    const CPlotCursors& cursors = analysis.waveforms.plots[static_cast<size_t>(plot)].cursors;
    for (const int row : {4, 11}) {
        SCOPED_TRACE(row);
        first->CaseList()->setCurrentRow(row);
        const int branch = doc.CaseOf(row + 1);
        EXPECT_EQ(cursors.branch[kLeftCursor], branch);
        EXPECT_EQ(cursors.branch[kRightCursor], branch);
        EXPECT_NEAR(cursors.leftX, doc.firstCursor[static_cast<size_t>(row + 1)], 1e-12);
        EXPECT_NEAR(cursors.rightX, doc.secondCursor[static_cast<size_t>(row + 1)], 1e-12);
        // On the case's curve: its value there.
        EXPECT_NEAR(cursors.leftY, doc.Value(row + 1), 1e-9);
        QListWidgetItem* other = second->CaseList()->currentItem();
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->data(Qt::UserRole).toInt(), branch);
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A histogram of a plain curve: each case's value is V(OUT) at the case's last point. The RC
// divider of tests/gui/data/mc_rc_divider.cir (a 10 V step over R1 = 1K with a LOT of 1 % and
// R2 = 3K, C1 = 1n across R2: OUT starts at 0 V and settles with a time constant of 0.75us) at
// T = 20us gives, by hand from each case's R1 as its "Report When" block lists it,
//     OUT = 10 R2 / (R1 + R2) (1 - exp(-T / (C1 R1 R2 / (R1 + R2)))),
// which differs from case to case by up to 37.5 mV.
TEST_F(HistogramWindowTest, APlainCurveGivesEachCaseItsValueAtTheCasesEnd)
{
    CBoxAnswerer boxes;
    CG2DDoc& analysis = OpenDivider(true, "1", "mc_rc_divider.cir");
    CMCFrame* window = AddHistogram([](CMCGetSheet& sheet) {
        TypeText(sheet.PlotPage()->WhatToPlot(), "V(OUT)");
        return true;
    });
    ASSERT_NE(window, nullptr);
    Run();
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    const CMCDoc& doc = window->Document();
    ASSERT_EQ(doc.count, kCases);
    EXPECT_TRUE(doc.errorText.empty()) << doc.errorText;
    // Gathered again after the run (OK evaluates every case), from the stored curves alone.
    CModalAnswer<CMCGetSheet> again([&](CMCGetSheet& sheet) { Click(sheet.ButtonBox()->button(QDialogButtonBox::Ok)); });
    EXPECT_TRUE(window->OnProperties(0));
    ASSERT_TRUE(again.Answered());
    ASSERT_EQ(doc.count, kCases);
    const std::map<int, std::map<std::string, double>> reported = ReportedCases("mc_rc_divider");
    ASSERT_EQ(reported.size(), static_cast<size_t>(kCases));
    const double t = 20e-6, r2 = 3000.0, c1 = 1e-9;
    const CPlot& curve = analysis.waveforms.plots.front();
    double low = 1e9, high = -1e9;
    for (int i = 1; i <= doc.count; ++i) {
        const int branch = doc.CaseOf(i);
        const int number = analysis.waveforms.branchRecords[static_cast<size_t>(branch)].monteCarloCase;
        ASSERT_EQ(reported.count(number), 1u) << "case " << number;
        const double r1 = reported.at(number).at("R1");
        const double hand = 10.0 * r2 / (r1 + r2) * (1.0 - std::exp(-t / (c1 * r1 * r2 / (r1 + r2))));
        EXPECT_NEAR(doc.Value(i), hand, 1e-6) << "case " << number << " R1=" << r1;
        // Not the case's first point, where OUT is still 0 V.
        EXPECT_LT(*analysis.waveforms.GetValue(nullptr, curve.column[kPlotY],
                                               curve.branchFirst[static_cast<size_t>(branch)]),
                  0.1)
            << "case " << number;
        // The case's cursors stand at the point read, the case's end.
        EXPECT_NEAR(doc.firstCursor[static_cast<size_t>(i)], t, 1e-12) << "case " << number;
        low = std::min(low, doc.Value(i));
        high = std::max(high, doc.Value(i));
    }
    // The cases differ: a value read at one point of one case for all of them would not.
    EXPECT_GT(high - low, 1e-3);
    std::vector<double> first;
    for (int i = 1; i <= doc.count; ++i)
        first.push_back(doc.Value(i));
    // Arithmetic on the plotted curve is read at the same point; a voltage that no plot holds
    // exists only while the run computes, and is refused with the reason.
    struct {
        const char* text;
        const char* refused;
    } const more[] = {{"2*V(OUT)+1", ""}, {"V(IN)", "Can't use 'V(IN)' variable in 'V(IN)'."}};
    for (const auto& expression : more) {
        SCOPED_TRACE(expression.text);
        CModalAnswer<CMCGetSheet> sheet([&](CMCGetSheet& open) {
            TypeText(open.PlotPage()->WhatToPlot(), expression.text);
            Click(open.ButtonBox()->button(QDialogButtonBox::Ok));
        });
        window->OnProperties(0);
        ASSERT_TRUE(sheet.Answered());
        EXPECT_EQ(doc.errorText, expression.refused);
        if (*expression.refused) {
            EXPECT_EQ(doc.count, 0);
            continue;
        }
        ASSERT_EQ(doc.count, kCases);
        for (int i = 1; i <= doc.count; ++i)
            EXPECT_NEAR(doc.Value(i), 2 * first[static_cast<size_t>(i - 1)] + 1, 1e-12) << i;
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace
