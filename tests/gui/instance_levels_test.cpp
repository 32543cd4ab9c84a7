// The levels of a circuit's instances in its schematic window, while the transient is open:
// - a subcircuit call's level (level_subckt.cir: X1 of DIVSUB, defined on the circuit's text page,
//   X2 of DIVLIB from divlib.lib beside it) shows one pane with the tabs Text (the text that
//   defines it, read-only, its .SUBCKT line at the top) and Info (the circuit's Info page);
// - a macro inside a macro (level_nest.cir: X1 of NESTMAC, which calls DIVMAC as X2) opens from
//   the level of the outer one, and Go Up a Level walks back one level at a time;
// - a macro's level shows the run values of its instance (level_div.cir: 8 V across DIVMAC's
//   1k + 1k + 2k: V(IN) 8, V(MID) 6, V(OUT) 4, 2 mA), each net named as the macro's drawing
//   names it, the series current once;
// - a macro's level has the splits of its own file, and a save there writes the circuit's;
// - Zoom-In, Zoom-Out and Auto Scale zoom a level's page;
// - a library that cannot be read any more says "Cannot access '%s'." and the window stays.
// None of it changes a file, nor the circuit.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "power_label_lines.h"
#include "app/view_modes.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/schematic_window.h"
#include "gui/shown_values.h"
#include "gui/text_view.h"
#include "plots/shown_values.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace component_params_test {
namespace {

class InstanceLevelsTest : public ComponentParamsTest {
protected:
    // The circuit of tests/gui/data and the files it calls, saved in the test's folder; the circuit
    // opened in its window. The bytes of every file as they were.
    void OpenCircuit(const std::string& name, const std::vector<std::string>& beside)
    {
        // (The circuit's own file comes first.)
        const std::string path = SavedCircuit(name);
        files_.emplace_back(path, ReadBytes(path));
        for (const std::string& called : beside) {
            const std::string file = called.ends_with(".cir") ? SavedCircuit(called) : Fixture(called);
            files_.emplace_back(file, ReadBytes(file));
        }
        OpenPage(path);
        circuitView_ = view_;
    }
    // The transient in its window; then the circuit's window in front with its run values shown.
    void RunTransient(bool values)
    {
        ASSERT_NE(RunTransientWindow(*frame_), nullptr) << boxes_.AllTexts();
        frame_->MdiArea().setActiveSubWindow(window_);
        QApplication::processEvents();
        frame_->UpdateCommandStates();
        for (const int id : {kCmdShowCurrent, kCmdNodeVoltages})
            if (values && !frame_->CommandAction(id)->isChecked()) {
                ASSERT_TRUE(frame_->CommandAction(id)->isEnabled()) << id;
                frame_->CommandAction(id)->trigger();
            }
        circuitBytes_ = FileNow();
    }
    // The page view the window's active pane shows; null when it shows none.
    CCirView* ShownView() const { return qobject_cast<CCirView*>(window_->Pages().currentWidget()); }
    // Info Mode on the part of the page shown (a part of the circuit, or of the macro's drawing at a
    // level).
    void InfoOn(const std::string& name)
    {
        frame_->MdiArea().setActiveSubWindow(window_);
        QApplication::processEvents();
        if (Doc().mode != kModeInfo)
            frame_->OnCommand(kModeInfo);
        ASSERT_EQ(Doc().mode, kModeInfo);
        view_ = ShownView();
        ASSERT_NE(view_, nullptr);
        CCirRecord* part = PartNamed(*view_->Document(), name);
        ASSERT_NE(part, nullptr) << name;
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, PointOn(*part));
        // The click's own event, then what the level's pages post when they are shown.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    bool GoUp()
    {
        frame_->UpdateCommandStates();
        if (!frame_->CommandAction(kCmdGoUpALevel)->isEnabled())
            return false;
        frame_->CommandAction(kCmdGoUpALevel)->trigger();
        QApplication::processEvents();
        return true;
    }
    std::string Title() const { return window_->windowTitle().toStdString(); }
    // Back at the circuit: its own page in the window, the circuit as it was.
    void ExpectAtCircuit(const std::string& title)
    {
        EXPECT_EQ(window_->ShownLevel(), kCircuitLevel);
        EXPECT_EQ(Title(), title + "[*]");
        ASSERT_NE(ShownView(), nullptr);
        EXPECT_EQ(ShownView()->Document(), &Doc());
        EXPECT_FALSE(ShownView()->IsLevelView());
        EXPECT_EQ(FileNow(), circuitBytes_);
    }
    void ExpectFilesUnchanged()
    {
        for (const auto& [path, bytes] : files_) {
            EXPECT_EQ(ReadBytes(path), bytes) << path;
        }
    }
    // The run values the page of the level shown paints.
    std::vector<CShownLabel> LevelLabels()
    {
        CCirView* view = ShownView();
        if (!view || !view->IsLevelView())
            return {};
        return ShownLabels(Doc(), view->Section(), view->PageIndex(), view->Level());
    }
    double Voltage(const std::vector<CShownLabel>& labels, const std::string& node)
    {
        for (const CShownLabel& label : labels)
            if (!label.part && label.node == node)
                return ShownValueNumber(label.text);
        ADD_FAILURE() << "no voltage label of " << node;
        return std::nan("");
    }
    // The texts of the current labels of a part of the level's drawing (by its PART).
    std::vector<std::string> Currents(const std::vector<CShownLabel>& labels, const std::string& part)
    {
        std::vector<std::string> found;
        for (const CShownLabel& label : labels)
            if (label.part && label.part->GetAttrValue(CirAttr(kAttrPart)) == part &&
                (ShownValuesOf(*label.part)[static_cast<size_t>(label.record)].flags & kShownCurrent))
                found.push_back(label.text);
        return found;
    }

    CBoxAnswerer boxes_{kIdOk, true};
    std::vector<std::pair<std::string, std::string>> files_;
    std::string circuitBytes_;
    CCirView* circuitView_ = nullptr;
};

// The text of a level's tab; "" when the tab is no text.
std::string TabText(QTabWidget& tabs, int index)
{
    auto* text = qobject_cast<QPlainTextEdit*>(tabs.widget(index));
    return text ? text->toPlainText().toStdString() : "";
}

// The line (from 1) at the top of a text tab.
int TopLine(QTabWidget& tabs, int index)
{
    auto* text = qobject_cast<QPlainTextEdit*>(tabs.widget(index));
    return text ? text->cursorForPosition(QPoint(2, 2)).blockNumber() + 1 : -1;
}

TEST_F(InstanceLevelsTest, ASubcircuitsLevelShowsTheTextThatDefinesItAtItsLine)
{
    OpenCircuit("level_subckt.cir", {"divlib.lib"});
    RunTransient(false);
    const struct {
        const char* part;
        const char* title;
        const char* subckt;      // the line of the caret
        int line;
        int top;                 // the line at the top of the Text tab (as far as it scrolls)
        const char* defines;     // a line of the definition, further on
    } cases[] = {
        {"X1", "level_subckt.cir [DIVSUB] (level_subckt.cir)", ".SUBCKT DIVSUB IN OUT VCC VEE", 3, 1, "R3 OUT VEE 2k"},
        {"X2", "level_subckt.cir [DIVLIB] (divlib.lib)", ".SUBCKT DIVLIB IN OUT VCC VEE", 61, 61, "R2 OUT VEE 1k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        InfoOn(c.part);
        EXPECT_GT(window_->ShownLevel(), kCircuitLevel);
        EXPECT_EQ(Title(), c.title);
        // One pane, without splits: Text and Info, read-only.
        for (int pane = 0; pane < kCirPanes; ++pane) {
            EXPECT_EQ(window_->PaneTabs(pane) != nullptr, pane == kMainCirPane) << pane;
        }
        EXPECT_EQ(window_->SplitX(), 0);
        EXPECT_EQ(window_->SplitY(), 0);
        QTabWidget& tabs = window_->Pages();
        ASSERT_EQ(tabs.count(), 2);
        EXPECT_EQ(tabs.tabText(0).toStdString(), "Text");
        EXPECT_EQ(tabs.tabText(1).toStdString(), "Info");
        EXPECT_EQ(tabs.currentIndex(), 0);
        auto* text = qobject_cast<QPlainTextEdit*>(tabs.widget(0));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->textCursor().blockNumber() + 1, c.line);
        EXPECT_EQ(text->document()->findBlockByNumber(c.line - 1).text().toStdString(), c.subckt);
        EXPECT_EQ(TopLine(tabs, 0), c.top);
        EXPECT_TRUE(text->viewport()->rect().contains(text->cursorRect()));
        EXPECT_NE(TabText(tabs, 0).find(c.defines), std::string::npos) << TabText(tabs, 0);
        // The text can be chosen, not changed.
        QTest::keyClicks(text, "zz");
        EXPECT_EQ(TabText(tabs, 0).find("zz"), std::string::npos);
        EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(tabs.widget(1))->isReadOnly());
        // No command edits it and no pane command splits it; Info at its level opens nothing.
        frame_->UpdateCommandStates();
        for (int id : {kCmdSelectAll, kCmdSplitVertical, kCmdSplitHorizontal, kCmdMoveText}) {
            EXPECT_FALSE(frame_->CommandAction(id)->isEnabled()) << id;
        }
        ASSERT_TRUE(GoUp());
        ExpectAtCircuit("level_subckt.cir");
        view_ = circuitView_;
    }
    EXPECT_EQ(boxes_.AllTexts(), "");
    ExpectFilesUnchanged();
}

// The library's text as the open document of its file holds it (a text window on divlib.lib whose
// text differs from its file's) is the one the level shows.
TEST_F(InstanceLevelsTest, ALibraryOpenInAWindowShowsItsTextThere)
{
    OpenCircuit("level_subckt.cir", {"divlib.lib"});
    RunTransient(false);
    const std::string library = (dir_ / "divlib.lib").string();
    CTxtFrame* text = frame_->OpenFile(library);
    ASSERT_NE(text, nullptr);
    QApplication::processEvents();
    CTxtDoc* document = &text->Document();
    ASSERT_NE(document->PageText(0), nullptr);
    const std::string original = *document->PageText(0);
    document->SetPageText(0, "* edited in its window\r\n" + original);
    InfoOn("X2");
    QTabWidget& tabs = window_->Pages();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(TabText(tabs, 0).rfind("* edited in its window\n", 0), 0u) << TabText(tabs, 0);
    ASSERT_TRUE(GoUp());
    ExpectAtCircuit("level_subckt.cir");
    // Closed without its edit.
    document->SetPageText(0, original);
    text->close();
    QApplication::processEvents();
    ExpectFilesUnchanged();
}

// A library that went after the run: its level says so and the window stays at the circuit.
TEST_F(InstanceLevelsTest, ALibraryThatCannotBeReadAnyMoreIsReported)
{
    OpenCircuit("level_subckt.cir", {"divlib.lib"});
    RunTransient(false);
    const std::string library = (dir_ / "divlib.lib").string();
    ASSERT_TRUE(std::filesystem::remove(library));
    files_.erase(std::remove_if(files_.begin(), files_.end(), [&](const auto& file) { return file.first == library; }),
                 files_.end());
    InfoOn("X2");
    EXPECT_EQ(boxes_.AllTexts(), "Cannot access '" + library + "'.\n");
    ExpectAtCircuit("level_subckt.cir");
    // The other call's text is the circuit's own: it still opens.
    boxes_.texts.clear();
    InfoOn("X1");
    EXPECT_EQ(Title(), "level_subckt.cir [DIVSUB] (level_subckt.cir)");
    EXPECT_EQ(boxes_.AllTexts(), "");
    ExpectFilesUnchanged();
}

// A macro's level takes the splits its own file keeps; the circuit's come back with the circuit,
// and a save at the level writes the circuit's.
TEST_F(InstanceLevelsTest, AMacrosLevelHasTheSplitsOfItsOwnFile)
{
    const std::string macro = Fixture("divmac.cir");
    std::ofstream(macro, std::ios::binary | std::ios::app) << "\r\n[Schematic]\r\nSplitter.xs=300\r\n";
    OpenCircuit("level_div.cir", {});
    files_.emplace_back(macro, ReadBytes(macro));
    RunTransient(false);
    ASSERT_EQ(window_->SplitX(), 0);
    InfoOn("X1");
    ASSERT_EQ(Title(), "level_div.cir [DIVMAC] (divmac.cir)");
    EXPECT_EQ(window_->SplitX(), 300);
    EXPECT_EQ(window_->SplitY(), 0);
    // The bottom-left pane beside the main one shows the macro's drawing too.
    ASSERT_NE(window_->PaneTabs(2), nullptr);
    EXPECT_EQ(window_->PaneRect(2).right(), 300 - 2);
    EXPECT_NE(qobject_cast<CCirView*>(window_->PaneTabs(2)->currentWidget()), nullptr);
    // The panes are only looked at: no pane command.
    frame_->UpdateCommandStates();
    for (int id : {kCmdRemoveSplitters, kCmdSpaceSplittersEvenly, kCmdSplitHorizontal}) {
        EXPECT_FALSE(frame_->CommandAction(id)->isEnabled()) << id;
    }
    ASSERT_EQ(window_->Save(), kStatusOk);
    EXPECT_EQ(ReadBytes(files_.front().first), circuitBytes_);
    ASSERT_TRUE(GoUp());
    EXPECT_EQ(window_->SplitX(), 0);
    EXPECT_EQ(window_->PaneTabs(2), nullptr);
    ExpectAtCircuit("level_div.cir");
    files_.front().second = circuitBytes_;
    ExpectFilesUnchanged();
}

TEST_F(InstanceLevelsTest, ALevelInsideALevelOpensFromItAndGoUpWalksBackOneLevelAtATime)
{
    OpenCircuit("level_nest.cir", {"divmac.cir", "nestmac.cir"});
    RunTransient(true);
    InfoOn("X1");
    const int outer = window_->ShownLevel();
    EXPECT_GT(outer, kCircuitLevel);
    EXPECT_EQ(Title(), "level_nest.cir [NESTMAC] (nestmac.cir)");
    ASSERT_NE(ShownView(), nullptr);
    EXPECT_NE(PartNamed(*ShownView()->Document(), "RS"), nullptr);
    // X1's own values: 12 V across 2k + 1k + 1k + 2k.
    EXPECT_NEAR(Voltage(LevelLabels(), "A"), 8.0, 1e-3);
    EXPECT_NEAR(Voltage(LevelLabels(), "IN"), 12.0, 1e-3);

    InfoOn("X2");
    const int inner = window_->ShownLevel();
    EXPECT_GT(inner, outer);
    EXPECT_EQ(Title(), "level_nest.cir [DIVMAC] (divmac.cir)");
    ASSERT_NE(ShownView(), nullptr);
    EXPECT_TRUE(ShownView()->IsLevelView());
    EXPECT_NE(PartNamed(*ShownView()->Document(), "R3"), nullptr);
    // X2's: its IN is X1's A.
    EXPECT_NEAR(Voltage(LevelLabels(), "IN"), 8.0, 1e-3);
    EXPECT_NEAR(Voltage(LevelLabels(), "MID"), 6.0, 1e-3);
    EXPECT_NEAR(Voltage(LevelLabels(), "OUT"), 4.0, 1e-3);

    // Info on a part of the level that opens nothing says what Info Mode does, and stays.
    InfoOn("R1");
    EXPECT_EQ(window_->ShownLevel(), inner);
    EXPECT_NE(frame_->StatusText().toStdString().find("macro or subcircuit part"), std::string::npos)
        << frame_->StatusText().toStdString();

    // Up: the outer macro's level, as it was; up again: the circuit.
    ASSERT_TRUE(GoUp());
    EXPECT_EQ(window_->ShownLevel(), outer);
    EXPECT_EQ(Title(), "level_nest.cir [NESTMAC] (nestmac.cir)");
    EXPECT_NEAR(Voltage(LevelLabels(), "A"), 8.0, 1e-3);
    ASSERT_TRUE(GoUp());
    ExpectAtCircuit("level_nest.cir");
    EXPECT_FALSE(GoUp());
    EXPECT_EQ(boxes_.AllTexts(), "");
    ExpectFilesUnchanged();
}

TEST_F(InstanceLevelsTest, AMacrosLevelShowsTheRunValuesOfItsInstance)
{
    OpenCircuit("level_div.cir", {"divmac.cir"});
    RunTransient(true);
    InfoOn("X1");
    EXPECT_EQ(Title(), "level_div.cir [DIVMAC] (divmac.cir)");
    const std::vector<CShownLabel> labels = LevelLabels();
    // 8 V across 1k + 1k + 2k: 2 mA, shown once for R1 and R2 in series.
    EXPECT_NEAR(Voltage(labels, "IN"), 8.0, 1e-3);
    EXPECT_NEAR(Voltage(labels, "MID"), 6.0, 1e-3);
    EXPECT_NEAR(Voltage(labels, "OUT"), 4.0, 1e-3);
    EXPECT_EQ(Currents(labels, "R1"), std::vector<std::string>{"2m"});
    EXPECT_TRUE(Currents(labels, "R2").empty());
    EXPECT_EQ(Currents(labels, "R3"), std::vector<std::string>{"2m"});
    // The macro's own document shows none of them (it ran nothing), the circuit's page none of the
    // level's.
    EXPECT_TRUE(ShownLabels(*ShownView()->Document(), ShownView()->Section(), ShownView()->PageIndex()).empty());

    // What the page paints.
    CCirView* level = ShownView();
    ASSERT_NE(level, nullptr);
    const QImage painted = level->RenderImage(QSize(480, 200), 1.0, QPoint(0, 0));
    golden::ExpectMatchesGolden(painted, "macro_level_run_values.png", "macro_level_run_values", {0, 0, 0.0});

    ASSERT_TRUE(GoUp());
    ExpectAtCircuit("level_div.cir");
    EXPECT_EQ(boxes_.AllTexts(), "");
    ExpectFilesUnchanged();
}

// A macro drawn in a section of the circuit's own (level_sections.cir: level_div.cir with
// divmac.cir's parts in its macro section DIVMAC): its level shows that section's page, and the title
// names the section, the circuit having two.
TEST_F(InstanceLevelsTest, AMacroSectionsLevelNamesItsSectionInTheTitle)
{
    OpenCircuit("level_sections.cir", {});
    RunTransient(true);
    InfoOn("X1");
    EXPECT_GT(window_->ShownLevel(), kCircuitLevel);
    EXPECT_EQ(Title(), "level_sections.cir [DIVMAC] (level_sections.cir:DIVMAC)");
    QTabWidget& tabs = window_->Pages();
    ASSERT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.tabText(0).toStdString(), "DIVMAC");
    CCirView* level = ShownView();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsLevelView());
    EXPECT_EQ(level->Document(), &Doc());
    EXPECT_EQ(level->Section(), 1);
    EXPECT_NEAR(Voltage(LevelLabels(), "MID"), 6.0, 1e-3);
    ASSERT_TRUE(GoUp());
    ExpectAtCircuit("level_sections.cir");
    EXPECT_EQ(boxes_.AllTexts(), "");
    ExpectFilesUnchanged();
}

TEST_F(InstanceLevelsTest, ZoomAndAutoScaleZoomALevelsPage)
{
    OpenCircuit("level_div.cir", {"divmac.cir"});
    RunTransient(false);
    InfoOn("X1");
    CCirView* level = ShownView();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->IsLevelView());
    level->SetZoom(1);
    const double before = level->Zoom();
    const struct {
        int id;
        bool smaller;   // fewer document units per pixel: zoomed in
    } steps[] = {{kCmdZoomIn, true}, {kCmdZoomOut, false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.id);
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->CommandAction(step.id)->isEnabled());
        frame_->CommandAction(step.id)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(level->Zoom() < before, step.smaller) << level->Zoom();
        EXPECT_EQ(level->Zoom() > before, !step.smaller) << level->Zoom();
        level->SetZoom(before);
    }
    // Auto Scale from far out: the drawing fills the page; again: back.
    level->SetZoom(8);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdSchematicAutoScale)->isEnabled());
    frame_->CommandAction(kCmdSchematicAutoScale)->trigger();
    QApplication::processEvents();
    EXPECT_LT(level->Zoom(), 8.0);
    frame_->CommandAction(kCmdSchematicAutoScale)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(level->Zoom(), 8.0);
    // The circuit's page keeps its zoom.
    ASSERT_TRUE(GoUp());
    ASSERT_NE(ShownView(), nullptr);
    EXPECT_EQ(ShownView()->Zoom(), 1.0);
    ExpectAtCircuit("level_div.cir");
    ExpectFilesUnchanged();
}

} // namespace
} // namespace component_params_test
