// The property sheet of the analysis window on Qt's offscreen platform: a double click (or
// Properties, F10) opens it on working copies of the plots; the Plot page hides curves, moves them
// between graphs and picks the branches a curve draws; Apply, OK and Cancel write or restore the
// document, and what the window paints follows.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "app/workspace.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/g2d_plot_page.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/plot_sheet.h"
#include "plots/g2d_doc.h"
#include "plots/text_macros.h"
#include "support/status_codes.h"
#include "mouse_steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTabWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace plot_sheet_test {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PlotSheetTest : public CFrameFixture {
protected:
    PlotSheetTest() : CFrameFixture("ondrix_sheet_") {}

    // Runs the analysis of the fixture (0 transient, 2 DC) and answers its view at 800 x 600.
    CG2DView* RunFixture(const char* circuit, int kind)
    {
        CMainFrameWindow& frame = Open({Fixture(circuit)});
        EXPECT_EQ(frame.RunTopAnalysis(kind), kStatusOk) << frame.ErrorText().toStdString();
        if (!frame.AnalysisWindow())
            return nullptr;
        CG2DView& view = frame.AnalysisWindow()->View();
        view.resize(800, 600);
        return &view;
    }
    // Runs act on the sheet once it is open (it is closed afterwards if act left it open); the
    // flag tells whether it ran.
    static void WhenSheetOpens(QObject* context, const std::function<void(CG2DPropSheet&)>& act, bool* ran)
    {
        auto* timer = new QTimer(context);
        QObject::connect(timer, &QTimer::timeout, context, [timer, act, ran] {
            auto* sheet = qobject_cast<CG2DPropSheet*>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            timer->stop();
            timer->deleteLater();
            *ran = true;
            act(*sheet);
            if (sheet->isVisible())
                sheet->reject();
        });
        timer->start(10);
    }
    // Double-clicks the view; act runs on the sheet once it is open.
    static void DoubleClickWith(CG2DView& view, const std::function<void(CG2DPropSheet&)>& act)
    {
        bool ran = false;
        WhenSheetOpens(&view, act, &ran);
        DoubleClickAndRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        EXPECT_TRUE(ran);
    }
    static CG2DPlotPage& PlotPage(CG2DPropSheet& sheet)
    {
        CG2DPlotPage* page = sheet.PlotPage();
        EXPECT_NE(page, nullptr);
        sheet.SetActivePage(sheet.findChild<QTabWidget*>()->indexOf(page));
        return *page;
    }
    static void Ok(CG2DPropSheet& sheet)
    {
        QTest::mouseClick(sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    static void Cancel(CG2DPropSheet& sheet)
    {
        QTest::mouseClick(sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    }
    // The pixels of the image in the colour of a plot's curve.
    static int CurvePixels(const QImage& image, const CPlot& plot)
    {
        const uint32_t c = plot.style.lineColor;
        const QRgb rgb = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
        return count;
    }

    CBoxAnswerer answerer_{kIdOk, true};
};

// A double click opens the sheet named after the circuit; unchecking the curve and OK hides it.
TEST_F(PlotSheetTest, ADoubleClickOpensTheSheetAndAnUncheckedCurveIsHiddenByOk)
{
    CG2DView* view = RunFixture("rc_step.cir", 0);
    ASSERT_NE(view, nullptr);
    const CPlot& plot = view->Document().PlotArray()->front();
    ASSERT_GT(CurvePixels(view->RenderImage(), plot), 300);
    DoubleClickWith(*view, [&](CG2DPropSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Properties for " + (dir_ / "rc_step.cir").string());
        // The sheet shows the prompts of the page's controls while the main window shows its status
        // bar.
        CG2DPlotPage& page = PlotPage(sheet);
        ASSERT_NE(sheet.StatusBar(), nullptr);
        QStatusTipEvent tip(page.GroupList()->statusTip());
        QApplication::sendEvent(page.GroupList(), &tip);
        EXPECT_EQ(sheet.StatusBar()->currentMessage().toStdString(),
                  "The graph of the selected curve: the curves of a graph share its frame and scales.");
        ASSERT_EQ(page.CurveList()->count(), 1);
        EXPECT_EQ(page.CurveList()->item(0)->text().toStdString(), "V(OUT)");
        EXPECT_EQ(page.CurveList()->item(0)->checkState(), Qt::Checked);
        page.CurveList()->item(0)->setCheckState(Qt::Unchecked);
        // Only the working copy has changed.
        EXPECT_TRUE(sheet.SetB()[0].hidden);
        EXPECT_FALSE(plot.hidden);
        EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
        Ok(sheet);
        EXPECT_EQ(sheet.LastAction(), kActionOk);
    });
    EXPECT_TRUE(plot.hidden);
    EXPECT_EQ(CurvePixels(view->RenderImage(), plot), 0);
    // One undo step shows the curve again; redo hides it.
    CMainFrameWindow& frame = *app_.Frame();
    frame.UpdateCommandStates();
    EXPECT_EQ(frame.CommandAction(kCmdUndo)->text().toStdString(), "&Undo Properties\tCtrl+Z");
    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    EXPECT_FALSE(plot.hidden);
    EXPECT_GT(CurvePixels(view->RenderImage(), plot), 300);
    ASSERT_TRUE(frame.OnCommand(kCmdRedo));
    EXPECT_TRUE(plot.hidden);
    // The Analysis Limits row keeps the choice: the next run draws the curve hidden too.
    ASSERT_EQ(app_.Frame()->RunOpenAnalysis(), kStatusOk);
    ASSERT_EQ(view->Document().PlotArray()->size(), 1u);
    EXPECT_TRUE(view->Document().PlotArray()->front().hidden);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Apply draws the curve moved to group 2 in a graph of its own; Cancel afterwards puts back the
// state at opening, and with it the picture.
TEST_F(PlotSheetTest, ApplyMovesACurveToAnotherGraphAndCancelRestoresTheStateAtOpening)
{
    CG2DView* view = RunFixture("rc_two_curves.cir", 0);
    ASSERT_NE(view, nullptr);
    std::vector<CPlot>& plots = *view->Document().PlotArray();
    ASSERT_EQ(plots.size(), 2u);
    ASSERT_EQ(plots[0].plotGroup, plots[1].plotGroup);
    const QImage opening = view->RenderImage();
    EXPECT_EQ(plots[0].plotArea[0].top, plots[1].plotArea[0].top);
    DoubleClickWith(*view, [&](CG2DPropSheet& sheet) {
        CG2DPlotPage& page = PlotPage(sheet);
        page.CurveList()->setCurrentRow(1);
        EXPECT_EQ(sheet.SelectedCurve(), 1);
        page.GroupList()->setCurrentIndex(1);
        Q_EMIT page.GroupList()->activated(1);
        EXPECT_EQ(sheet.SetB()[1].plotGroup, 2);
        QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
        EXPECT_EQ(sheet.LastAction(), kActionApply);
        EXPECT_EQ(plots[1].plotGroup, 2);
        view->RenderImage();
        // Two graphs, one above the other.
        EXPECT_NE(plots[0].compactGroup, plots[1].compactGroup);
        EXPECT_LT(plots[0].plotArea[0].bottom, plots[1].plotArea[0].top);
        EXPECT_GT(plots[1].plotArea[0].bottom - plots[1].plotArea[0].top, 50);
        EXPECT_NE(view->RenderImage(), opening);
        // Set B holds the applied state; set A the state at opening.
        EXPECT_EQ(sheet.SetB()[1].plotGroup, 2);
        EXPECT_EQ(sheet.SetA()[1].plotGroup, 1);
        Cancel(sheet);
        EXPECT_EQ(sheet.LastAction(), kActionCancel);
    });
    EXPECT_EQ(plots[1].plotGroup, plots[0].plotGroup);
    EXPECT_EQ(view->RenderImage(), opening);
    // Nothing changed in the end: no undo step is left.
    EXPECT_EQ(view->Document().UndoRecord(), nullptr);
}

// A curve may not join a graph whose curves have another X expression: the group stays.
TEST_F(PlotSheetTest, AGroupWhoseCurvesDifferIsRefused)
{
    CG2DView* view = RunFixture("rc_two_curves.cir", 0);
    ASSERT_NE(view, nullptr);
    DoubleClickWith(*view, [&](CG2DPropSheet& sheet) {
        CG2DPlotPage& page = PlotPage(sheet);
        sheet.SetB()[0].plotGroup = 3;
        sheet.SetB()[0].linearY = false;
        page.CurveList()->setCurrentRow(1);
        page.GroupList()->setCurrentIndex(2);
        Q_EMIT page.GroupList()->activated(2);
        EXPECT_EQ(sheet.SetB()[1].plotGroup, 1);
        EXPECT_EQ(page.GroupList()->currentText().toStdString(), "1");
        Cancel(sheet);
    });
    EXPECT_EQ((*view->Document().PlotArray())[0].plotGroup, 1);
}

// A DC sweep with a second variable: the page offers "All" and one entry per value of it; choosing
// one value leaves only that branch's curve.
TEST_F(PlotSheetTest, TheBranchOfOneValueOfTheSecondVariableIsChosen)
{
    CG2DView* view = RunFixture("divider_sweep.cir", 2);
    ASSERT_NE(view, nullptr);
    CPlot& plot = view->Document().PlotArray()->front();
    ASSERT_EQ(plot.branchFirst.size(), 3u);
    const QImage all = view->RenderImage();
    // Where each branch's curve passes V1 = 4.5: V(OUT) = (4.5 + V2) / 2.
    auto at = [&](int branch) {
        return QPoint(plot.ValueToPixel(0, kPlotX, 4.5), plot.ValueToPixel(0, kPlotY, (4.5 + branch + 1) / 2));
    };
    DoubleClickWith(*view, [&](CG2DPropSheet& sheet) {
        EXPECT_EQ(sheet.PageKinds().end(),
                  std::find(sheet.PageKinds().begin(), sheet.PageKinds().end(), G2DSheetPage::kFourier));
        CG2DPlotPage& page = PlotPage(sheet);
        QComboBox* list = page.BranchPanel().List(kDimensionDcVariable2);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->itemText(0).toStdString(), "All");
        EXPECT_EQ(list->itemText(1).toStdString(), "1");
        EXPECT_EQ(list->itemText(3).toStdString(), "3");
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(page.BranchPanel().ItemCount(), 1);
        list->setCurrentIndex(2);
        EXPECT_EQ(sheet.SetB()[0].branchChoice.dcVariable2, 1);
        Ok(sheet);
    });
    EXPECT_EQ(plot.branchChoice.selected, (std::vector<int32_t>{1}));
    const QImage one = view->RenderImage();
    auto same = [&](QPoint p) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (all.pixel(p.x() + dx, p.y() + dy) != one.pixel(p.x() + dx, p.y() + dy))
                    return false;
        return true;
    };
    EXPECT_FALSE(same(at(0)));
    EXPECT_TRUE(same(at(1)));
    EXPECT_FALSE(same(at(2)));
    EXPECT_NE(one.pixel(at(1)) & 0xFFFFFF, 0xFFFFFFu);
}

// The title's "Auto" off: the user's text is the page's title, drawn with its macros expanded.
TEST_F(PlotSheetTest, ATitleOfTheUsersOwnReplacesTheAutomaticOne)
{
    CG2DView* view = RunFixture("rc_step.cir", 0);
    ASSERT_NE(view, nullptr);
    CG2DDoc& doc = view->Document();
    ASSERT_FALSE(doc.plotPages.empty());
    const std::string automatic = GetTitleText(doc, true, 0, false);
    DoubleClickWith(*view, [&](CG2DPropSheet& sheet) {
        CG2DPlotPage& page = PlotPage(sheet);
        EXPECT_TRUE(page.AutoTitle()->isChecked());
        EXPECT_TRUE(page.TitleEdit()->isReadOnly());
        EXPECT_EQ(page.TitleEdit()->text().toStdString(), automatic);
        page.AutoTitle()->setChecked(false);
        EXPECT_FALSE(page.TitleEdit()->isReadOnly());
        EXPECT_EQ(page.TitleEdit()->text().toStdString(), BuildDefaultTitle(doc, true, 0, false));
        page.TitleEdit()->setText("Step response of $NAMEEXT");
        Ok(sheet);
    });
    EXPECT_EQ(doc.plotPages[0].autoTitle, 0);
    EXPECT_EQ(GetTitleText(doc, true, 0, false), "Step response of rc_step.cir");
    // Cancel after turning it on again keeps the user's title.
    DoubleClickWith(*view, [&](CG2DPropSheet& sheet) {
        CG2DPlotPage& page = PlotPage(sheet);
        EXPECT_FALSE(page.AutoTitle()->isChecked());
        EXPECT_EQ(page.TitleEdit()->text().toStdString(), "Step response of $NAMEEXT");
        page.AutoTitle()->setChecked(true);
        QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
        EXPECT_EQ(doc.plotPages[0].autoTitle, 1);
        Cancel(sheet);
    });
    EXPECT_EQ(doc.plotPages[0].autoTitle, 0);
    EXPECT_EQ(doc.plotPages[0].title, "Step response of $NAMEEXT");
}

// A schematic whose transient window section holds a title of its own ("Title", "AutoTitle=No"):
// the window draws it over the plots with its macros expanded; the Plot page shows it to edit, the
// edited title is drawn, and Save changes the "Title" line alone (an unedited Save none).
TEST_F(PlotSheetTest, TheWindowTitleOfTheCircuitFileIsDrawnEditedAndSaved)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Fixture("schem_rc.cir");
    {
        // As the program writes the circuit (with the definitions of its components), the title in
        // its window section.
        int status = kStatusOk;
        std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path, &status));
        ASSERT_NE(circuit, nullptr);
        ASSERT_EQ(WriteCircuitFile(*circuit, path), kStatusOk);
        std::string text = ReadBytes(path);
        const size_t section = text.find("[Transient]\r\n");
        ASSERT_NE(section, std::string::npos);
        text.insert(section + 13, "Title=Filter of $NAMEEXT\r\nAutoTitle=No\r\n");
        std::ofstream(path, std::ios::binary) << text;
    }
    const std::string before = ReadBytes(path);
    CMainFrameWindow& frame = Open({path});
    ASSERT_EQ(frame.RunTopAnalysis(0), kStatusOk) << frame.ErrorText().toStdString();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    CG2DView& view = frame.AnalysisWindow()->View();
    view.resize(800, 600);
    const auto drawnText = [&] {
        const std::string svg = (dir_ / "title.svg").string();
        EXPECT_EQ(view.ExportPicture(svg), "");
        return ReadBytes(svg);
    };
    EXPECT_NE(drawnText().find("Filter of schem_rc.cir"), std::string::npos);
    ASSERT_TRUE(frame.OnCommand(kCmdFileSave));
    EXPECT_EQ(ReadBytes(path), before);

    DoubleClickWith(view, [&](CG2DPropSheet& sheet) {
        CG2DPlotPage& page = PlotPage(sheet);
        EXPECT_FALSE(page.AutoTitle()->isChecked());
        EXPECT_FALSE(page.TitleEdit()->isReadOnly());
        EXPECT_EQ(page.TitleEdit()->text().toStdString(), "Filter of $NAMEEXT");
        page.TitleEdit()->selectAll();
        QTest::keyClicks(page.TitleEdit(), "Step of $NAMEEXT");
        Ok(sheet);
    });
    const std::string drawn = drawnText();
    EXPECT_NE(drawn.find("Step of schem_rc.cir"), std::string::npos);
    EXPECT_EQ(drawn.find("Filter of"), std::string::npos);
    ASSERT_TRUE(frame.OnCommand(kCmdFileSave));
    std::string expected = before;
    expected.replace(expected.find("Title=Filter of"), 15, "Title=Step of");
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Properties (F10) opens the same sheet; an analysis that has not run has no curves, and its sheet
// no Plot page.
TEST_F(PlotSheetTest, AWindowWithoutCurvesHasNoPlotPage)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    frame.CommandAction(kCmdTransient)->trigger();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    frame.MdiArea().setActiveSubWindow(frame.AnalysisWindow());
    frame.UpdateCommandStates();
    QAction* properties = frame.CommandAction(kCmdProperties);
    EXPECT_EQ(properties->shortcut(), QKeySequence(Qt::Key_F10));
    ASSERT_TRUE(properties->isEnabled());
    bool ran = false;
    WhenSheetOpens(&frame, [&](CG2DPropSheet& sheet) {
        // The limits window edits the same document: it was closed first.
        EXPECT_EQ(frame.LimitsWindow(), nullptr);
        EXPECT_EQ(sheet.PlotCount(), 0);
        EXPECT_EQ(sheet.PlotPage(), nullptr);
        EXPECT_EQ(sheet.PageKinds(), (std::vector<G2DSheetPage>{G2DSheetPage::kFourier, G2DSheetPage::kHeader,
                                                                 G2DSheetPage::kNumericOutput, G2DSheetPage::kToolBar}));
    }, &ran);
    properties->trigger();
    EXPECT_TRUE(ran);
}

// While a run goes, neither Properties nor the view open the sheet.
TEST_F(PlotSheetTest, TheSheetIsRefusedWhileARunIsInProgress)
{
    CMainFrameWindow& frame = Open({Fixture("long_plot_run.cir")});
    bool opened = false;
    bool checked = false;
    QTimer::singleShot(300, &frame, [&] {
        CG2DFrame* window = frame.AnalysisWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->Running());
        checked = true;
        EXPECT_FALSE(frame.IsCommandEnabled(kCmdProperties));
        WhenSheetOpens(&frame, [](CG2DPropSheet&) {}, &opened);
        window->View().ShowProperties();
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusStoppedByUser);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(opened);
}

// The Properties... button of the Analysis Limits window opens the sheet after closing itself.
TEST_F(PlotSheetTest, TheLimitsWindowsPropertiesOpensTheSheet)
{
    CG2DView* view = RunFixture("rc_step.cir", 0);
    ASSERT_NE(view, nullptr);
    CMainFrameWindow& frame = *app_.Frame();
    frame.OpenLimits();
    ASSERT_NE(frame.LimitsWindow(), nullptr);
    bool ran = false;
    WhenSheetOpens(view, [&](CG2DPropSheet& sheet) {
        EXPECT_EQ(frame.LimitsWindow(), nullptr);
        EXPECT_NE(sheet.PlotPage(), nullptr);
    }, &ran);
    frame.LimitsWindow()->Button(kLimitsProperties)->click();
    for (int i = 0; i < 20 && !ran; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(ran);
}

// A page that refuses its values keeps the sheet open with the last action as it was; Cancel then
// puts back the state at opening.
TEST_F(PlotSheetTest, APageThatRefusesItsValuesKeepsTheSheetOpen)
{
    class CRefusingPage : public CPropertyPage2 {
    public:
        CRefusingPage() : CPropertyPage2(100, "Refusing") {}
        void OnOK() override { GetParentSheet()->SetVeto(); }
    };
    CG2DView* view = RunFixture("rc_step.cir", 0);
    ASSERT_NE(view, nullptr);
    CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
    auto* refusing = new CRefusingPage;
    sheet.AddPage(refusing);
    sheet.show();
    CG2DPlotPage& page = PlotPage(sheet);
    page.CurveList()->item(0)->setCheckState(Qt::Unchecked);
    sheet.SetActivePage(sheet.findChild<QTabWidget*>()->indexOf(refusing));
    Ok(sheet);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.LastAction(), kActionNone);
    Cancel(sheet);
    EXPECT_EQ(sheet.LastAction(), kActionCancel);
    EXPECT_FALSE(view->Document().PlotArray()->front().hidden);
}

// The branch panel on 6 columns and 2 visible rows: 14 stepped quantities need one scroll step; the
// rows outside the window are hidden; the lists show and read back the choice.
TEST(BranchPanelTest, TheRowsScrollAndTheListsShowTheChoice)
{
    CG2DDoc doc;
    for (int k = 0; k < 14; ++k) {
        CBoundStep step;
        step.entry = k;
        step.label = "R" + std::to_string(k + 1);
        step.values = {1, 2, 3};
        step.texts = {"1", "2", "3"};
        doc.shownSteps.push_back(step);
    }
    CBranchSelDlg panel;
    panel.BuildRows(doc, 6, 2, true, true);
    panel.show();
    ASSERT_EQ(panel.ItemCount(), 14);
    EXPECT_EQ(panel.LargestScroll(), 1);
    auto shown = [&](int k) { return panel.List(kDimensionStepped + k)->isVisible(); };
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(shown(k), k < 12) << k;
    panel.ScrollTo(5);   // held to the largest position
    EXPECT_EQ(panel.ScrollPosition(), 1);
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(shown(k), k >= 6) << k;

    CBranchChoice choice;
    choice.parameters[3] = 2;
    choice.parameters[4] = 9;   // no such value: the first value
    panel.Fill(choice);
    EXPECT_EQ(panel.List(kDimensionStepped + 3)->currentText().toStdString(), "3");
    EXPECT_EQ(panel.List(kDimensionStepped + 4)->currentText().toStdString(), "1");
    EXPECT_EQ(panel.List(kDimensionStepped + 5)->currentText().toStdString(), "All");
    CBranchChoice read = choice;
    EXPECT_TRUE(panel.ReadBack(read));   // the missing value became the first one
    EXPECT_EQ(read.parameters[4], 0);
    EXPECT_FALSE(panel.ReadBack(read));
    int changed = -1;
    QObject::connect(&panel, &CBranchSelDlg::ChoiceChanged, [&](int code) { changed = code; });
    panel.List(kDimensionStepped + 5)->setCurrentIndex(2);
    EXPECT_EQ(changed, kDimensionStepped + 5);
    EXPECT_TRUE(panel.ReadBack(read));
    EXPECT_EQ(read.parameters[5], 1);
}

// Mode 2 starts on the first page with curve 0 selected, whatever was shown last; mode 1 starts
// on the remembered page with the document's current plot.
TEST_F(PlotSheetTest, ModeTwoOpensOnTheFirstPageWithTheFirstCurve)
{
    CG2DView* view = RunFixture("rc_two_curves.cir", 0);
    ASSERT_NE(view, nullptr);
    view->Document().cursorState.currentPlot = 1;
    {
        int start = 0;
        CG2DPropSheet sheet(*view, kSheetFromView, &start);
        EXPECT_EQ(sheet.SelectedCurve(), 1);
    }
    int start = 5;
    CG2DPropSheet sheet(*view, kSheetFirstPage, &start);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(sheet.SelectedCurve(), 0);
    sheet.show();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.PlotPage()->CurveList()->currentRow(), 0);
    sheet.reject();
}

} // namespace plot_sheet_test
