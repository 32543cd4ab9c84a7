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
// - a library that cannot be read any more says "Cannot access '%s'." and the window stays;
// - Help Mode on a part opens the help page of its kind, on a grid text with a dot command that
//   command's entry, at the circuit and at a macro's level; File Link Mode hands the part's link (the
//   "DefaulFileLink" address with its text, or its definition's own file) to the desktop's opener,
//   which the test replaces, at both too; a link template without "%s", an empty one, a linked
//   file that is nowhere and a link the desktop cannot open each say so and open nothing;
// - a transient that waits at its points (Key mode) shows the values of each point on the level of
//   its instance (level_div.cir with a 8 V, 1 kHz sine: V(IN) = 8 sin(2 pi 1k t), V(MID) = 3/4
//   and V(OUT) = 1/2 of it, 2 mA x sin through R1), changing as it goes on (golden
//   macro_level_paused.png, looked at).
// None of it changes a file, nor the circuit.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "power_label_lines.h"
#include "app/option_items.h"
#include "app/view_modes.h"
#include "components/comp_def.h"
#include "gui/help_window.h"
#include "gui/limits_window.h"
#include "plots/animation_pause.h"
#include "plots/g2d_doc.h"
#include "support/workspace_state.h"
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
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace component_params_test {
namespace {

// A shown value with its scale suffix (f, p, n, u, m, k, meg, g).
double ScaledNumber(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const std::string suffix = end ? std::string(end) : std::string();
    const struct {
        const char* suffix;
        double scale;
    } scales[] = {{"meg", 1e6}, {"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"k", 1e3}, {"g", 1e9}};
    for (const auto& scale : scales)
        if (strncasecmp(suffix.c_str(), scale.suffix, std::strlen(scale.suffix)) == 0)
            return value * scale.scale;
    return value;
}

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
    // A circuit of tests/gui/data with its text changed (the change made in its bytes), opened as
    // OpenCircuit opens one under its new name.
    void OpenChangedCircuit(const std::string& from, const std::string& name, const std::string& find,
                            const std::string& replace, const std::vector<std::string>& beside)
    {
        std::string text = ReadBytes(Fixture(from));
        const size_t at = text.find(find);
        ASSERT_NE(at, std::string::npos) << find;
        text.replace(at, find.size(), replace);
        std::ofstream((dir_ / name).string(), std::ios::binary) << text;
        const std::string path = (dir_ / name).string();
        files_.emplace_back(path, text);
        for (const std::string& called : beside) {
            const std::string file = SavedCircuit(called);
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
    void InfoOn(const std::string& name) { ClickInMode(kModeInfo, name); }
    // The mode chosen by its command (enabled at the level shown), then a click on the part.
    void ClickInMode(int mode, const std::string& name)
    {
        frame_->MdiArea().setActiveSubWindow(window_);
        QApplication::processEvents();
        if (Doc().mode != mode) {
            frame_->UpdateCommandStates();
            ASSERT_TRUE(frame_->CommandAction(mode)->isEnabled()) << mode;
            frame_->CommandAction(mode)->trigger();
        }
        ASSERT_EQ(Doc().mode, mode);
        view_ = ShownView();
        ASSERT_NE(view_, nullptr);
        CCirRecord* part = PartNamed(*view_->Document(), name);
        ASSERT_NE(part, nullptr) << name;
        ClickAt(PointOn(*part));
    }
    void ClickAt(QPoint point)
    {
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, point);
        // The click's own event, then what the level's pages post when they are shown.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The address the help window shows ("" while it is not open).
    std::string HelpShown() const
    {
        return frame_->HelpWindow() ? frame_->HelpWindow()->Browser().source().toString().toStdString() : "";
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
    // The voltage with its scale suffix.
    double ScaledVoltage(const std::vector<CShownLabel>& labels, const std::string& node)
    {
        for (const CShownLabel& label : labels)
            if (!label.part && label.node == node)
                return ScaledNumber(label.text);
        ADD_FAILURE() << "no voltage label of " << node;
        return std::nan("");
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

// Help Mode: a part opens the page of its kind, a grid text with a dot command of schematics its
// entry, at the circuit and at a macro's level; a dot command that schematics do not take and a
// plain text open nothing and show the mode's prompt.
TEST_F(InstanceLevelsTest, HelpModeOpensTheHelpPageOfAPartsKindAtTheCircuitAndAtALevel)
{
    // level_div.cir with two grid texts right of X1: a .DEFINE and a .TRAN.
    OpenChangedCircuit("level_div.cir", "level_help.cir", "[Section]",
                       "[Grid Text]\r\nText=\".DEFINE RLOAD 1k\"\r\nPx=320,80\r\nGridSnap=True\r\n\r\n"
                       "[Grid Text]\r\nText=\".TRAN 1u 1m\"\r\nPx=320,160\r\nGridSnap=True\r\n\r\n[Section]",
                       {"divmac.cir"});
    circuitBytes_ = FileNow();
    ClickInMode(kModeHelp, "X1");
    EXPECT_EQ(HelpShown(), "qrc:/help/components.html#macro");
    ClickInMode(kModeHelp, "V1");
    EXPECT_EQ(HelpShown(), "qrc:/help/components.html#sources");
    ClickAt(PointOnText(".DEFINE RLOAD 1k"));
    EXPECT_EQ(HelpShown(), "qrc:/help/dot_commands.html#define");
    frame_->HelpWindow()->Browser().setSource(QUrl("qrc:/help/index.html"));
    ClickAt(PointOnText(".TRAN 1u 1m"));
    EXPECT_EQ(HelpShown(), "qrc:/help/index.html");
    EXPECT_EQ(frame_->StatusText().toStdString(), "Click on a component to see its parameter syntax.");

    // At X1's level (the analysis open): Help is one of the modes there; R1 opens the passive parts'.
    RunTransient(false);
    InfoOn("X1");
    ASSERT_EQ(Title(), "level_help.cir [DIVMAC] (divmac.cir)");
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kModeSelect)->isEnabled());
    EXPECT_FALSE(frame_->CommandAction(kModeWire)->isEnabled());
    ClickInMode(kModeHelp, "R1");
    EXPECT_EQ(HelpShown(), "qrc:/help/components.html#passive");
    EXPECT_GT(window_->ShownLevel(), kCircuitLevel);
    frame_->HelpWindow()->close();
    ASSERT_TRUE(GoUp());
    ExpectAtCircuit("level_help.cir");
    EXPECT_EQ(boxes_.AllTexts(), "");
    ExpectFilesUnchanged();
}

// File Link Mode: the part's link goes to the desktop's opener, at the circuit and at a macro's
// level: X1's the template's address with its macro's name, R1's of the macro's drawing with its
// kind's name (it names no model), a definition's own file as that file.
TEST_F(InstanceLevelsTest, FileLinkModeOpensThePartsLinkAtTheCircuitAndAtALevel)
{
    OpenCircuit("level_div.cir", {"divmac.cir"});
    std::vector<QUrl> opened;
    frame_->SetShellOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const COptionItem* item = FindOptionItem("DefaulFileLink");
    ASSERT_NE(item, nullptr);
    const std::string saved = OptionText(*item);
    SetOptionText(*item, "https://search.example/?q=%s+data sheet");
    ClickInMode(kModeFileLink, "X1");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toEncoded().toStdString(), "https://search.example/?q=DIVMAC%2Bdata%20sheet");

    RunTransient(false);
    InfoOn("X1");
    ASSERT_EQ(Title(), "level_div.cir [DIVMAC] (divmac.cir)");
    ClickInMode(kModeFileLink, "R1");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].toEncoded().toStdString(), "https://search.example/?q=Resistor%2Bdata%20sheet");
    // R3 of the drawing with a definition that links a file beside the circuit.
    CCirRecord* r3 = PartNamed(*ShownView()->Document(), "R3");
    ASSERT_NE(r3, nullptr);
    ASSERT_NE(r3->compDef, nullptr);
    const std::string sheet = (dir_ / "r3 sheet.pdf").string();
    std::ofstream(sheet) << "%PDF";
    CCompDef linked = *r3->compDef;
    linked.link = " r3 sheet.pdf ";
    const CCompDef* library = r3->compDef;
    r3->compDef = &linked;
    ClickInMode(kModeFileLink, "R3");
    r3->compDef = library;
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_TRUE(opened[2].isLocalFile()) << opened[2].toString().toStdString();
    EXPECT_EQ(opened[2].toLocalFile().toStdString(), sheet);
    ASSERT_TRUE(GoUp());
    ExpectAtCircuit("level_div.cir");
    SetOptionText(*item, saved);
    EXPECT_EQ(boxes_.AllTexts(), "");
    ExpectFilesUnchanged();
}

// What File Link cannot open says why and opens nothing: a template without its "%s", an empty
// template, a definition's file that is nowhere, a grid text that names no file, a link the desktop
// cannot open (the template's address then).
TEST_F(InstanceLevelsTest, AFileLinkThatCannotBeOpenedSaysWhy)
{
    OpenCircuit("level_div.cir", {"divmac.cir"});
    circuitBytes_ = FileNow();
    bool opens = true;
    std::vector<QUrl> opened;
    frame_->SetShellOpener([&](const QUrl& url) {
        opened.push_back(url);
        return opens;
    });
    const COptionItem* item = FindOptionItem("DefaulFileLink");
    ASSERT_NE(item, nullptr);
    const std::string saved = OptionText(*item);
    CCirRecord* x1 = PartNamed(Doc(), "X1");
    ASSERT_NE(x1, nullptr);
    ASSERT_NE(x1->compDef, nullptr);
    CCompDef linked = *x1->compDef;
    const CCompDef* library = x1->compDef;
    const struct {
        const char* name;
        const char* templ;
        const char* own;     // the definition's own link (null: the library's)
        bool opens;
        const char* said;
        size_t opened;       // what the opener was given
    } cases[] = {
        {"no %s", "https://search.example/sheets", nullptr, true,
         "The File Link template 'https://search.example/sheets' has no %s where the part's name goes "
         "(Preferences, \"File Link Default\").",
         0},
        {"empty", "", nullptr, true,
         "The part X1 has no linked file: its component gives none and the File Link template (Preferences, "
         "\"File Link Default\") is empty.",
         0},
        {"a file nowhere", "https://search.example/?q=%s", "missing.pdf", true,
         "The linked file 'missing.pdf' cannot be found.", 0},
        {"not opened", "https://search.example/?q=%s", nullptr, false,
         "The link 'https://search.example/?q=DIVMAC' cannot be opened.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetOptionText(*item, c.templ);
        linked.link = c.own ? c.own : "";
        x1->compDef = c.own ? &linked : library;
        opens = c.opens;
        opened.clear();
        boxes_.texts.clear();
        ClickInMode(kModeFileLink, "X1");
        x1->compDef = library;
        EXPECT_EQ(boxes_.AllTexts(), std::string(c.said) + "\n");
        EXPECT_EQ(opened.size(), c.opened);
    }
    // The grid text "OUT" beside X1 names no file there.
    opened.clear();
    boxes_.texts.clear();
    ClickAt(PointOnText("OUT"));
    EXPECT_EQ(boxes_.AllTexts(), "The linked file 'OUT' cannot be found.\n");
    EXPECT_TRUE(opened.empty());
    SetOptionText(*item, saved);
    EXPECT_EQ(FileNow(), circuitBytes_);
    ExpectFilesUnchanged();
}

// A transient that waits at its points in Key mode shows on its instance's level the values of the
// point it waits at, and they change as the run goes on; at its end the level shows the last point.
TEST_F(InstanceLevelsTest, APausedTransientShowsTheLevelsValuesOfItsPoint)
{
    // level_div.cir with a 1 kHz sine of 8 V for its DC source.
    OpenChangedCircuit("level_div.cir", "level_sine.cir", "V=DC 8", "V=SIN(0 8 1k)", {"divmac.cir"});
    RunTransient(true);
    InfoOn("X1");
    ASSERT_EQ(Title(), "level_sine.cir [DIVMAC] (divmac.cir)");
    const int level = window_->ShownLevel();
    CG2DDoc& doc = frame_->AnalysisWindow()->View().Document();
    doc.animate.waitMode = kAnimateKey;
    doc.animate.waitAfter = "0.25m";

    struct Point {
        double t, in, mid, out;
        std::vector<std::string> r1;
    };
    std::vector<Point> points;
    QImage paused;
    bool sameLevel = true;
    QTimer resume;
    QObject::connect(&resume, &QTimer::timeout, [&] {
        if (!WorkspaceState().runPaused)
            return;
        sameLevel = sameLevel && window_->ShownLevel() == level && ShownView() && ShownView()->IsLevelView();
        const std::vector<CShownLabel> labels = LevelLabels();
        points.push_back({CurrentX(doc, *Doc().GetThread()), ScaledVoltage(labels, "IN"), ScaledVoltage(labels, "MID"),
                          ScaledVoltage(labels, "OUT"), Currents(labels, "R1")});
        if (points.size() == 1)
            paused = ShownView()->RenderImage(QSize(480, 200), 1.0, QPoint(0, 0));
        // Three points are enough: then the run goes through.
        if (points.size() == 3)
            doc.animate.waitMode = kAnimateNone;
        frame_->CommandAction(kCmdResume)->trigger();
    });
    resume.start(5);
    frame_->LimitsWindow()->Button(kLimitsRun)->click();
    QApplication::processEvents();
    resume.stop();
    doc.animate.waitMode = kAnimateNone;
    EXPECT_TRUE(sameLevel);
    ASSERT_EQ(points.size(), 3u);
    const double kPi = 3.14159265358979323846;
    for (size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE(k);
        const Point& p = points[k];
        const double in = 8.0 * std::sin(2.0 * kPi * 1e3 * p.t);
        EXPECT_GE(p.t, 0.25e-3);
        // The labels show four digits.
        EXPECT_NEAR(p.in, in, 2e-3 * std::abs(in) + 1e-3);
        EXPECT_NEAR(p.mid, 0.75 * in, 2e-3 * std::abs(in) + 1e-3);
        EXPECT_NEAR(p.out, 0.5 * in, 2e-3 * std::abs(in) + 1e-3);
        ASSERT_EQ(p.r1.size(), 1u);
        // 1k + 1k + 2k: the current's magnitude.
        EXPECT_NEAR(ScaledNumber(p.r1[0]), std::abs(in) / 4e3, 2e-3 * std::abs(in) / 4e3 + 1e-6);
        if (k > 0) {
            EXPECT_GT(p.t, points[k - 1].t);
            EXPECT_NE(p.in, points[k - 1].in);
        }
    }
    golden::ExpectMatchesGolden(paused, "macro_level_paused.png", "macro_level_paused", {0, 0, 0.0});
    // At the end: the last point's values (1 ms: a whole period, 0 V).
    EXPECT_EQ(window_->ShownLevel(), level);
    EXPECT_NEAR(ScaledVoltage(LevelLabels(), "IN"), 0.0, 1e-2);
    EXPECT_EQ(WorkspaceState().runPaused, 0);
    ASSERT_TRUE(GoUp());
    ExpectAtCircuit("level_sine.cir");
    EXPECT_EQ(boxes_.AllTexts(), "");
    ExpectFilesUnchanged();
}

} // namespace
} // namespace component_params_test
