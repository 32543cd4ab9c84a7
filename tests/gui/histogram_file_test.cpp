// The histograms kept with the circuit and their window list, on the divider of
// tests/gui/data/mc_divider.cir (OUT = 7.5 V nominal, R1 and R2 with 1 % tolerances):
//  - two histograms (one with its own colours, expression and fixed bins) saved with the circuit,
//    the analysis and the circuit closed, the file opened again: as its transient analysis opens
//    both windows are back with their expressions, colours and bins, a run fills them, and a second
//    save writes their sections byte for byte as the first;
//  - Histogram Windows... lists them by title: Close Window(s) closes a window and keeps the
//    histogram (saved with ShowWin=False, not reopened with the analysis), Show Window(s) opens it
//    again, Activate brings it to the front, Delete Window(s) takes it out of the list and the file;
//  - the Histograms menu ends with "Show <title>" of each histogram, checked while its window is
//    open, and an entry opens its window; a curve's menu begins with Add Histogram..., the Show
//    entries of the histograms of that curve and Histogram Windows....
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "circuit/circuit_doc.h"
#include "gui/histogram_sheet.h"
#include "gui/histogram_window.h"
#include "gui/histogram_windows_dialog.h"
#include "gui/main_frame_window.h"
#include "gui/plot_commands.h"
#include "plots/g2d_doc.h"
#include "plots/mc_doc.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace histogram_file_test {

constexpr int kCases = 12;

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The "[Monte Carlo]" sections of a circuit file, each with the sections that follow it up to the
// next section of another kind.
std::string HistogramSections(const std::string& text)
{
    std::string found;
    for (size_t at = text.find("[Monte Carlo]\r\n"); at != std::string::npos;
         at = text.find("[Monte Carlo]\r\n", at + 1))
        found += text.substr(at, text.find("\r\n[", at) + 2 - at);
    return found;
}

class HistogramFileTest : public CFrameFixture {
protected:
    HistogramFileTest() : CFrameFixture("histfile") {}

    // The divider's transient with Monte Carlo on for kCases cases.
    CG2DDoc& RunDivider()
    {
        CG2DView* view = RunAnalysisWindow(*frame_, kCmdTransient);
        EXPECT_NE(view, nullptr);
        CG2DDoc& analysis = view->Document();
        analysis.monteCarloRuns = std::to_string(kCases);
        analysis.monteCarloSeed = "3";
        analysis.optionBits = (analysis.optionBits & ~3u) | 1u;
        analysis.optionBits |= kOptionMonteCarlo;
        return analysis;
    }
    void Run()
    {
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->CommandAction(kCmdRun)->isEnabled());
        frame_->CommandAction(kCmdRun)->trigger();
        QApplication::processEvents();
    }
    CMCFrame* AddHistogram()
    {
        CModalAnswer<CMCGetSheet> sheet(
            [](CMCGetSheet& open) { open.ButtonBox()->button(QDialogButtonBox::Ok)->click(); });
        frame_->CommandAction(kCmdHistogramAdd)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(sheet.Answered());
        return frame_->Histograms().Frames().empty() ? nullptr : frame_->Histograms().Frames().back();
    }
    std::vector<CMCDoc*> Listed()
    {
        return CHistogramWindows::ListOf(frame_->AnalysisWindow()->View().Document());
    }
    // Opens Histogram Windows..., lets the function work in it, and closes it.
    void InWindowList(const std::function<void(CHistogramWindowsDlg&)>& work)
    {
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->CommandAction(kCmdHistogramWindowList)->isEnabled());
        CModalAnswer<CHistogramWindowsDlg> dialog([&](CHistogramWindowsDlg& open) {
            work(open);
            open.reject();
        });
        frame_->CommandAction(kCmdHistogramWindowList)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(dialog.Answered());
    }
    static void Select(CHistogramWindowsDlg& dialog, const std::string& title)
    {
        QTreeWidget& list = dialog.List();
        list.clearSelection();
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(0).toStdString() == title)
                list.topLevelItem(i)->setSelected(true);
    }
    static void Press(CHistogramWindowsDlg& dialog, int id)
    {
        QPushButton* button = dialog.Button(id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }

    CMainFrameWindow* frame_ = nullptr;
};

TEST_F(HistogramFileTest, TwoHistogramsComeBackWithTheCircuitAndAreSavedByteForByte)
{
    const std::string path = Fixture("mc_divider.cir");
    frame_ = &Open({path});
    HidePanel(*frame_);
    CBoxAnswerer boxes(kIdNo, true);
    RunDivider();
    CMCFrame* first = AddHistogram();
    CMCFrame* second = AddHistogram();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    CMCDoc& own = second->Document();
    own.expression = "Low_Y(V(OUT),1)";
    own.colors[kMCBarFrontColor].color = 0x00FF00;
    own.colors[kMCGridColor].color = 0x0000FF;
    own.autoAxis[0] = false;
    own.gridText[0] = "0.01";
    own.lowText[0] = "7.44";
    own.highText[0] = "7.56";
    Run();
    ASSERT_EQ(first->Document().count, kCases);
    ASSERT_EQ(own.count, kCases);
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    const std::string saved = FileBytes(path);
    const std::string sections = HistogramSections(saved);
    EXPECT_NE(sections.find("PMExpression=High_Y(V(OUT),1)\r\n"), std::string::npos) << saved << boxes.AllTexts();
    EXPECT_NE(sections.find("Fore Color=#00FF00\r\n"), std::string::npos) << sections;
    EXPECT_NE(sections.find("Grid Color=#FF0000\r\n"), std::string::npos) << sections;
    EXPECT_NE(sections.find("GridSpacingX=\"0.01\"\r\nRangeLowX=\"7.44\"\r\nRangeHighX=\"7.56\"\r\nAutoX=False\r\n"),
              std::string::npos)
        << sections;
    EXPECT_LT(sections.find("High_Y"), sections.find("Low_Y"));

    // Closed with its analysis and its window, and opened again.
    frame_->CommandAction(kCmdExitAnalysis)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(frame_->Histograms().Frames().empty());
    ASSERT_TRUE(frame_->OnCommand(kCmdFileClose));
    QApplication::processEvents();
    ASSERT_NE(frame_->OpenCircuitFile(path), nullptr);
    HidePanel(*frame_);
    RunDivider();
    const std::vector<CMCFrame*> back = frame_->Histograms().Frames();
    ASSERT_EQ(back.size(), 2u);
    const CMCDoc& one = back[0]->Document();
    const CMCDoc& two = back[1]->Document();
    EXPECT_EQ(one.expression, "High_Y(V(OUT),1)");
    EXPECT_EQ(two.expression, "Low_Y(V(OUT),1)");
    EXPECT_EQ(two.Color(kMCBarFrontColor), 0x00FF00u);
    EXPECT_EQ(two.Color(kMCGridColor), 0x0000FFu);
    EXPECT_TRUE(one.autoAxis[0]);
    EXPECT_FALSE(two.autoAxis[0]);
    EXPECT_EQ(two.gridText[0], "0.01");
    EXPECT_EQ(two.lowText[0], "7.44");
    EXPECT_EQ(two.highText[0], "7.56");
    EXPECT_EQ(back[1]->AxisField(0, 1)->text().toStdString(), "7.44");
    EXPECT_EQ(one.parent, static_cast<CANDoc*>(&frame_->AnalysisWindow()->View().Document()));
    Run();
    EXPECT_EQ(one.count, kCases);
    EXPECT_EQ(two.count, kCases);
    // Twelve cases in bins 0.01 wide from 7.44: each value counted once.
    back[1]->View().repaint();
    QApplication::processEvents();
    int counted = 0;
    for (int bin : back[1]->View().BinCounts())
        counted += bin;
    EXPECT_EQ(back[1]->View().BarCount(), 12);
    EXPECT_EQ(counted, kCases);
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    EXPECT_EQ(HistogramSections(FileBytes(path)), sections);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(HistogramFileTest, TheWindowListShowsClosesActivatesAndDeletesThem)
{
    const std::string path = Fixture("mc_divider.cir");
    frame_ = &Open({path});
    HidePanel(*frame_);
    CBoxAnswerer boxes(kIdNo, true);
    RunDivider();
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdHistogramWindowList)->isEnabled());
    CMCFrame* first = AddHistogram();
    CMCFrame* second = AddHistogram();
    ASSERT_TRUE(first && second);
    second->Document().expression = "Low_Y(V(OUT),1)";
    second->UpdateCaption();
    Run();
    CMCDoc* low = &second->Document();
    const std::string lowTitle = low->WindowCaption();
    const std::string highTitle = first->Document().WindowCaption();
    EXPECT_EQ(lowTitle, "Monte Carlo: Low_Y(V(OUT),1)");

    // Close Window(s): the window goes, the histogram stays listed.
    InWindowList([&](CHistogramWindowsDlg& dialog) {
        ASSERT_EQ(dialog.List().topLevelItemCount(), 2);
        // By title: High before Low.
        EXPECT_EQ(dialog.List().topLevelItem(0)->text(0).toStdString(), highTitle);
        EXPECT_FALSE(dialog.Button(kHistogramWindowsShow)->isEnabled());
        Select(dialog, lowTitle);
        Press(dialog, kHistogramWindowsClose);
        EXPECT_EQ(dialog.List().topLevelItemCount(), 2);
    });
    EXPECT_EQ(frame_->Histograms().FrameOf(*low), nullptr);
    ASSERT_EQ(Listed().size(), 2u);
    EXPECT_FALSE(low->shown);
    // Saved with its window closed.
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    EXPECT_NE(HistogramSections(FileBytes(path)).find("ShowWin=False\r\n"), std::string::npos);

    // Show Window(s) opens it again, gathered; Activate brings the other to the front.
    InWindowList([&](CHistogramWindowsDlg& dialog) {
        Select(dialog, lowTitle);
        EXPECT_FALSE(dialog.Button(kHistogramWindowsActivate)->isEnabled());
        Press(dialog, kHistogramWindowsShow);
        Select(dialog, highTitle);
        Press(dialog, kHistogramWindowsActivate);
    });
    CMCFrame* again = frame_->Histograms().FrameOf(*low);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(low->count, kCases);
    EXPECT_TRUE(low->shown);
    QMdiArea* area = frame_->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->activeSubWindow(), first);

    // The Histograms menu lists both, checked while open; an entry shows its window.
    QMenu menu;
    FillHistogramMenu(menu, frame_->Histograms(), &frame_->AnalysisWindow()->View().Document(), *area, false);
    std::vector<std::string> texts;
    for (QAction* action : menu.actions())
        if (action->objectName() == "histogramItem" && !action->isSeparator()) {
            texts.push_back(action->text().toStdString());
            EXPECT_TRUE(action->isChecked());
        }
    EXPECT_EQ(texts, (std::vector<std::string>{"Show " + highTitle, "Show " + lowTitle}));
    frame_->Histograms().Hide(*low);
    FillHistogramMenu(menu, frame_->Histograms(), &frame_->AnalysisWindow()->View().Document(), *area, false);
    QAction* lowEntry = nullptr;
    for (QAction* action : menu.actions())
        if (action->data().toInt() == kCmdShowHistogramFirst + 1)
            lowEntry = action;
    ASSERT_NE(lowEntry, nullptr);
    EXPECT_FALSE(lowEntry->isChecked());
    lowEntry->trigger();
    EXPECT_NE(frame_->Histograms().FrameOf(*low), nullptr);

    // The curve menu of V(OUT): Add Histogram..., the histograms of that curve, the list command.
    QMenu* curveMenu = OpenCurveMenu(frame_->AnalysisWindow()->View(), 0, QPoint(10, 10));
    ASSERT_NE(curveMenu, nullptr);
    std::vector<std::string> curveTexts;
    for (QAction* action : curveMenu->actions())
        if (!action->isSeparator())
            curveTexts.push_back(action->text().toStdString());
    curveMenu->close();
    QApplication::processEvents();
    ASSERT_GE(curveTexts.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(curveTexts.begin(), curveTexts.begin() + 4),
              (std::vector<std::string>{"&Add Histogram...", "Show " + highTitle, "Show " + lowTitle,
                                        "Histogram &Windows..."}));

    // Delete Window(s): gone from the list, the window with it, and from the file.
    InWindowList([&](CHistogramWindowsDlg& dialog) {
        Select(dialog, lowTitle);
        Press(dialog, kHistogramWindowsDelete);
        EXPECT_EQ(dialog.List().topLevelItemCount(), 1);
    });
    ASSERT_EQ(Listed().size(), 1u);
    EXPECT_EQ(frame_->Histograms().Frames().size(), 1u);
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    const std::string sections = HistogramSections(FileBytes(path));
    EXPECT_EQ(sections.find("Low_Y"), std::string::npos) << sections;
    EXPECT_NE(sections.find("High_Y"), std::string::npos) << sections;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace histogram_file_test
