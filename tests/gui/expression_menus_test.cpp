// The menus and pickers of the expression cells and the row clipboard of the plot-row grid, on Qt's
// offscreen platform: the right button in a Y Expression cell opens the variables menu, a node
// chosen there goes in at the caret and Run plots it; operators, functions and the pickers insert
// what they should; Copy and Paste Item duplicate a row and dragging a row's button moves it.
#include "box_answerer.h"
#include "limits_fixture.h"
#include "modal_answer.h"

#include "circuit/circuit_doc.h"
#include "gui/bitmap_button.h"
#include "gui/edit_controls.h"
#include "gui/expression_menus.h"
#include "gui/op_method_dialog.h"
#include "gui/pss_options_dialog.h"
#include "plots/op_method_edit.h"
#include "plots/plot_rows.h"
#include "plots/variables_menu.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace expression_menus_test {

using namespace limits_fixture;

class ExpressionMenusTest : public LimitsWindowTest {
protected:
    // The open edit of a grid cell (opened when it is not).
    static QLineEdit* Editor(CAnalysisLimitsDlg& limits, int row, int column)
    {
        QTableWidget& grid = limits.Grid();
        limits.SelectCell(row, column);
        if (!grid.indexWidget(grid.currentIndex()))
            grid.editItem(limits.Cell(row, column));
        return qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
    }
    // The right button in the edit opens the variables menu; chooses the entry of that text.
    static void ChooseFromCellMenu(QLineEdit& editor, const std::string& text)
    {
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* entry = Entry(popup, text);
            found = entry != nullptr;
            if (popup)
                popup->close();
            if (entry)
                entry->trigger();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), editor.mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(&editor, &event);
        QApplication::processEvents();
        EXPECT_TRUE(found) << text;
    }
    // A circuit of n resistors in a chain: analog nodes N1 to Nn.
    std::string Chain(int n)
    {
        std::string text = "Resistor chain\nV1 N1 0 1\n";
        for (int i = 1; i < n; ++i)
            text += "R" + std::to_string(i) + " N" + std::to_string(i) + " N" + std::to_string(i + 1) + " 1k\n";
        text += "R" + std::to_string(n) + " N" + std::to_string(n) + " 0 1k\n.TRAN 1u 10u\n.PRINT TRAN V(N1)\n.END\n";
        return Write("chain.cir", text);
    }
};

// The right button in the Y Expression cell opens the variables menu; V(OUT) chosen there goes in at
// the caret (before "*2"), and Run plots V(OUT)*2 = 2 (1 - exp(-t / 1 ms)) for R1 C1 = 1 ms.
TEST_F(ExpressionMenusTest, ANodeChosenFromTheMenuGoesInAtTheCaretAndRuns)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    TypeInCell(limits, 0, kGridYExpression, "*2", Qt::Key(0));
    QLineEdit* editor = Editor(limits, 0, kGridYExpression);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Home);
    ChooseFromCellMenu(*editor, "V(OUT)");
    ASSERT_EQ(limits.Grid().Editor(), editor) << "the cell is still being edited";
    EXPECT_EQ(editor->text().toStdString(), "V(OUT)*2");
    EXPECT_EQ(editor->cursorPosition(), 6) << "the caret after the inserted name";

    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_step.cir is complete.");
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(OUT)*2");
    ASSERT_EQ(doc.PlotArray()->size(), 1u);
    const std::vector<std::pair<double, double>> points = CurvePoints(doc, doc.PlotArray()->front());
    ASSERT_GT(points.size(), 50u);
    for (const auto& [t, v] : points)
        EXPECT_NEAR(v, 2.0 * (1.0 - std::exp(-t / 1e-3)), 2e-3) << "t=" << t;
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// What the menu offers for a transient: its analysis variables, both nodes, the constants, the
// device voltages of the three parts; no noise (AC only); Expand Lists only for a list expression.
TEST_F(ExpressionMenusTest, TheMenuListsWhatATransientExpressionCanName)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    QMenu* menu = limits.VariablesMenu(0);
    ASSERT_NE(menu, nullptr);
    QAction* variables = Entry(menu, "Variables");
    ASSERT_NE(variables, nullptr);
    QAction* analysis = Entry(variables->menu(), "&Analysis Variables");
    ASSERT_NE(analysis, nullptr);
    const std::vector<std::string> names = MenuTexts(analysis->menu());
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"T", "TIME", "TSTART", "TMAX", "F"}));
    EXPECT_EQ(MenuTexts(Entry(variables->menu(), "Node Voltage")->menu()),
              (std::vector<std::string>{"V(IN)", "V(OUT)"}));
    EXPECT_EQ(Entry(variables->menu(), "NOISE"), nullptr);
    EXPECT_EQ(MenuTexts(Entry(menu, "&Constants")->menu()),
              (std::vector<std::string>{"E", "J", "PI", "TRUE", "FALSE"}));
    QAction* voltages = Entry(variables->menu(), "Device Voltage");
    ASSERT_NE(voltages, nullptr);
    for (const char* name : {"V(R1)", "V(C1)", "V(V1)"})
        EXPECT_NE(Entry(voltages->menu(), name), nullptr) << name;
    EXPECT_NE(Entry(menu, "&Functions"), nullptr);
    EXPECT_NE(Entry(menu, "&Operators"), nullptr);
    EXPECT_FALSE(Entry(menu, "&Expand Lists")->isEnabled()) << "V(OUT) holds no list";
    EXPECT_FALSE(Entry(limits.VariablesMenu(-1), "&Expand Lists")->isEnabled()) << "from the header";
    TypeInCell(limits, 0, kGridYExpression, "V([IN,OUT])");
    EXPECT_TRUE(Entry(limits.VariablesMenu(0), "&Expand Lists")->isEnabled());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Operators go in with a blank on each side; a function wraps the whole cell, "?" for an empty
// cell and one ",?" for each further argument; SUM takes the row's X expression as its second.
TEST_F(ExpressionMenusTest, OperatorsAndFunctionsFromTheMenu)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    struct Case {
        const char* cell;
        const char* entry;
        const char* result;
    };
    const Case cases[] = {
        {"V(OUT)", "+", "V(OUT) + "},
        {"", "POW", "POW(?,?)"},
        {"  V(OUT) ", "ABS", "ABS(V(OUT))"},
        {"V(OUT)", "SUM", "SUM(V(OUT),T)"},
        {"V(OUT)", "ATAN2", "ATAN2(V(OUT),?)"},
    };
    for (const Case& test : cases) {
        TypeInCell(limits, 0, kGridYExpression, test.cell, Qt::Key(0));
        QLineEdit* editor = Editor(limits, 0, kGridYExpression);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_End);
        QMenu* menu = limits.VariablesMenu(0);
        QMenu* part = Entry(menu, test.entry[0] == '+' ? "&Operators" : "&Functions")->menu();
        QAction* entry = Entry(part, test.entry);
        ASSERT_NE(entry, nullptr) << test.entry;
        Q_EMIT menu->triggered(entry);
        ASSERT_NE(limits.Grid().Editor(), nullptr);
        EXPECT_EQ(limits.Grid().Editor()->text().toStdString(), test.result) << test.entry;
        QTest::keyClick(limits.Grid().Editor(), Qt::Key_Escape);
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// 26 analog nodes: one "Node Voltage..." entry opens the node picker, whose node goes into the cell;
// 25 nodes make a submenu of them.
TEST_F(ExpressionMenusTest, ManyNodesOpenTheNodePicker)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Chain(26));
    QAction* variables = Entry(limits.VariablesMenu(0), "Variables");
    ASSERT_NE(variables, nullptr);
    EXPECT_EQ(Entry(variables->menu(), "Node Voltage"), nullptr);
    QAction* picker = Entry(variables->menu(), "Node Voltage...");
    ASSERT_NE(picker, nullptr);
    QLineEdit* editor = Editor(limits, 0, kGridYExpression);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    std::vector<std::string> listed;
    std::string title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CLimitNodesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle().toStdString();
        for (int i = 0; i < dialog->Nodes()->count(); ++i)
            listed.push_back(dialog->Nodes()->item(i)->text().toStdString());
        dialog->Nodes()->setCurrentRow(12);
        dialog->accept();
    });
    QMenu* menu = limits.VariablesMenu(0);
    Q_EMIT menu->triggered(Entry(menu, "Node Voltage..."));
    EXPECT_EQ(title, "Node Voltage");
    ASSERT_EQ(listed.size(), 26u);
    EXPECT_EQ(listed.front(), "V(N1)");
    ASSERT_NE(limits.Grid().Editor(), nullptr);
    EXPECT_EQ(limits.Grid().Editor()->text().toStdString(), listed[12]) << "in place of the selected text";
    QTest::keyClick(limits.Grid().Editor(), Qt::Key_Tab);
    EXPECT_EQ(limits.Document().plotRows[0].yExpression, listed[12]);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(ExpressionMenusTest, TwentyFiveNodesMakeASubmenu)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Chain(25));
    QAction* variables = Entry(limits.VariablesMenu(0), "Variables");
    ASSERT_NE(variables, nullptr);
    QAction* nodes = Entry(variables->menu(), "Node Voltage");
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->menu()->actions().size(), 25);
    EXPECT_EQ(Entry(variables->menu(), "Node Voltage..."), nullptr);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The device-variable picker lists the types with entries, their parts and the part's entries; it
// reopens with the last type, part and entry chosen.
TEST_F(ExpressionMenusTest, TheFunctionsPickerReopensWithTheLastChoice)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    constexpr int kCurrents = 16;
    CLimitFunctionChoices choices;
    std::string chosenType;
    {
        CLimitFunctionsDlg picker(doc, kCurrents, "Device Current", choices, &limits);
        EXPECT_EQ(picker.windowTitle().toStdString(), "Device Current");
        ASSERT_GE(picker.Types()->count(), 3) << "resistor, capacitor, voltage source";
        picker.Types()->setCurrentRow(1);
        chosenType = picker.Types()->currentItem()->text().toStdString();
        ASSERT_GE(picker.Components()->count(), 1);
        ASSERT_GE(picker.Variables()->count(), 1);
        const std::string part = picker.Components()->currentItem()->text().toStdString();
        const std::string entry = picker.Variables()->currentItem()->text().toStdString();
        picker.accept();
        EXPECT_EQ(picker.Result(), entry.substr(0, entry.find('\t')));
        EXPECT_NE(picker.Result().find(part), std::string::npos) << picker.Result();
    }
    EXPECT_EQ(choices.type, chosenType);
    CLimitFunctionsDlg again(doc, kCurrents, "Device Current", choices, &limits);
    EXPECT_EQ(again.Types()->currentItem()->text().toStdString(), chosenType);
    EXPECT_EQ(again.Components()->currentItem()->text().toStdString(), choices.component);
    EXPECT_EQ(again.Variables()->currentItem()->text().toStdString(), choices.variable);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Copy Item of the first row and Paste Item on the second duplicate it (the second keeps its own
// alias id); the run plots both curves. With one row Cut, Delete and Copy are greyed.
TEST_F(ExpressionMenusTest, CopyAndPasteOfARowDuplicatesItAndBothPlot)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    for (const char* greyed : {"Cut Item", "Delete Item", "Copy Item", "Paste Item"})
        EXPECT_FALSE(Entry(limits.RowMenu(0), greyed)->isEnabled()) << greyed;
    Entry(limits.RowMenu(0), "Insert Item")->trigger();
    ASSERT_EQ(UserRowCount(doc), 2);
    EXPECT_FALSE(Entry(limits.RowMenu(1), "Paste Item")->isEnabled()) << "nothing copied yet";
    TypeInCell(limits, 0, kGridYExpression, "V(OUT)*2");
    TypeInCell(limits, 1, kGridYExpression, "V(IN)");
    TypeInCell(limits, 1, kGridPlotGroup, "2");
    const int32_t secondAlias = doc.plotRows[1].aliasId;
    ASSERT_NE(secondAlias, doc.plotRows[0].aliasId);
    Entry(limits.RowMenu(0), "Copy Item")->trigger();
    ASSERT_TRUE(Entry(limits.RowMenu(1), "Paste Item")->isEnabled());
    Entry(limits.RowMenu(1), "Paste Item")->trigger();
    EXPECT_EQ(doc.plotRows[1].yExpression, "V(OUT)*2");
    EXPECT_EQ(doc.plotRows[1].plotGroup, "1");
    EXPECT_EQ(doc.plotRows[1].aliasId, secondAlias);
    EXPECT_EQ(limits.Cell(1, kGridYExpression)->text().toStdString(), "V(OUT)*2");

    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_step.cir is complete.");
    ASSERT_EQ(doc.PlotArray()->size(), 2u);
    for (const CPlot& plot : *doc.PlotArray()) {
        EXPECT_EQ(plot.yExpression, "V(OUT)*2");
        const std::vector<std::pair<double, double>> points = CurvePoints(doc, plot);
        ASSERT_GT(points.size(), 50u);
        for (const auto& [t, v] : points)
            EXPECT_NEAR(v, 2.0 * (1.0 - std::exp(-t / 1e-3)), 2e-3) << "t=" << t;
    }

    // Cut Item: the row goes to the clipboard and out of the grid; Paste puts it over another row.
    TypeInCell(limits, 1, kGridYExpression, "V(IN)");
    Entry(limits.RowMenu(1), "Insert Item")->trigger();
    ASSERT_EQ(UserRowCount(doc), 3);
    Entry(limits.RowMenu(1), "Cut Item")->trigger();
    ASSERT_EQ(UserRowCount(doc), 2);
    EXPECT_EQ(doc.plotRows[1].yExpression, "V(IN)") << "the row inserted after the cut one";
    Entry(limits.RowMenu(0), "Paste Item")->trigger();
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(IN)");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Dragging the first row's "..." onto the third line moves the row there, with a new alias id; a
// floating "..." follows meanwhile. With one row the drag does nothing.
TEST_F(ExpressionMenusTest, DraggingARowButtonMovesTheRow)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    QTableWidget& grid = limits.Grid();
    QWidget* viewport = grid.viewport();
    // From a row's button to a line's button (or, column given, another cell of that line: no click).
    auto drag = [&](int from, int to, int column = -1) {
        const QPoint start = grid.visualRect(grid.model()->index(from, limits.StatusCellCount())).center();
        const QPoint end =
            grid.visualRect(grid.model()->index(to, column < 0 ? limits.StatusCellCount() : column)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(end), viewport->mapToGlobal(QPointF(end)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        const CBmpButton* button = viewport->findChild<CBmpButton*>("limitsDragButton");
        const bool floating = button != nullptr;
        if (button) {
            // The floating button shows the dragged row's picture, and the viewport keeps the mouse.
            EXPECT_EQ(button->BitmapId(), 634);
            EXPECT_FALSE(button->NormalBitmap().isNull());
            EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
        return floating;
    };
    EXPECT_FALSE(drag(0, 0, limits.FirstCellColumn())) << "one row: nothing to drag";
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(OUT)");
    Entry(limits.RowMenu(0), "Insert Item")->trigger();
    Entry(limits.RowMenu(1), "Insert Item")->trigger();
    TypeInCell(limits, 0, kGridYExpression, "V(IN)");
    TypeInCell(limits, 1, kGridYExpression, "V(OUT)");
    TypeInCell(limits, 2, kGridYExpression, "V(OUT)*2");
    EXPECT_TRUE(drag(0, 2));
    EXPECT_EQ(viewport->findChild<CBmpButton*>("limitsDragButton"), nullptr) << "gone with the release";
    ASSERT_EQ(UserRowCount(doc), 3);
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(OUT)");
    EXPECT_EQ(doc.plotRows[1].yExpression, "V(OUT)*2");
    EXPECT_EQ(doc.plotRows[2].yExpression, "V(IN)");
    EXPECT_EQ(limits.Cell(2, kGridYExpression)->text().toStdString(), "V(IN)");
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(doc.plotRows[static_cast<size_t>(i)].aliasId);
    std::sort(ids.begin(), ids.end());
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end()) << "the alias ids stay distinct";
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The methods of the used list, in order.
std::vector<std::string> UsedMethods(const COperatingPointMethodsDlg& dialog)
{
    std::vector<std::string> names;
    for (int i = 0; i < dialog.Used()->topLevelItemCount(); ++i)
        names.push_back(dialog.Used()->topLevelItem(i)->text(0).toStdString());
    return names;
}

// Analysis > Operating Point Methods...: "<" takes Pseudo Transient out, "^" moves Junction Gmin
// Stepping before Diagonal; OK keeps the order in the list the run uses, Cancel puts back the
// list as it was (after "Default" and taking every method out).
TEST_F(ExpressionMenusTest, TheOperatingPointMethodsDialogSetsTheRunsOrder)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    QAction* command = frame_->CommandAction(kCmdOperatingPointMethods);
    ASSERT_NE(command, nullptr);
    frame_->UpdateCommandStates();
    EXPECT_TRUE(command->isEnabled());
    COPMethodList* list = OPMethodListOf(doc);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list, doc.circuitDocument->GetOPMethodList(0, 0, false)) << "the transient list";

    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<COperatingPointMethodsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Operating Point Methods");
        EXPECT_EQ(UsedMethods(*dialog),
                  (std::vector<std::string>{"Standard Newton-Raphson", "Source Stepping", "Diagonal Gmin Stepping",
                                            "Junction Gmin Stepping", "Pseudo Transient"}));
        EXPECT_EQ(dialog->Used()->topLevelItem(0)->text(1).toStdString(), "0") << "never tested: 0 s";
        EXPECT_EQ(dialog->Available()->count(), 0);
        EXPECT_FALSE(dialog->Button(kOpMethodsAdd)->isEnabled());
        // The arrows are pictures; the disabled ">" shows the image made for that state.
        for (const auto& [id, bitmap] : {std::pair{kOpMethodsAdd, 625}, std::pair{kOpMethodsRemove, 624},
                                         std::pair{kOpMethodsUp, 622}, std::pair{kOpMethodsDown, 623}}) {
            const auto* arrow = qobject_cast<const CBmpButton*>(dialog->Button(id));
            ASSERT_NE(arrow, nullptr) << id;
            EXPECT_EQ(arrow->BitmapId(), bitmap);
            EXPECT_TRUE(arrow->text().isEmpty());
            const QImage shown = arrow->icon().pixmap(arrow->iconSize()).toImage();
            const QImage& wanted = arrow->isEnabled() ? arrow->NormalBitmap() : arrow->DisabledBitmap();
            EXPECT_EQ(shown, wanted.convertToFormat(shown.format())) << id;
        }
        dialog->Used()->setCurrentItem(dialog->Used()->topLevelItem(4));
        QTest::mouseClick(dialog->Button(kOpMethodsRemove), Qt::LeftButton);
        EXPECT_EQ(dialog->Available()->count(), 1);
        EXPECT_EQ(dialog->Available()->item(0)->text().toStdString(), "Pseudo Transient");
        EXPECT_TRUE(dialog->Button(kOpMethodsAdd)->isEnabled());
        dialog->Used()->setCurrentItem(dialog->Used()->topLevelItem(3));
        QTest::mouseClick(dialog->Button(kOpMethodsUp), Qt::LeftButton);
        EXPECT_EQ(UsedMethods(*dialog), (std::vector<std::string>{"Standard Newton-Raphson", "Source Stepping",
                                                                  "Junction Gmin Stepping", "Diagonal Gmin Stepping"}));
        dialog->accept();
    });
    command->trigger();
    ASSERT_TRUE(shown);
    const std::vector<int> kept = {0, 1, 3, 2, -1};
    EXPECT_EQ(std::vector<int>(list->codes, list->codes + 5), kept);

    // The run takes its methods from that list.
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_step.cir is complete.");
    CThread* run = doc.circuitDocument->GetThread();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(doc.MethodList(*run), list);
    EXPECT_EQ(std::vector<int>(list->codes, list->codes + 5), kept);

    // Cancel: whatever was done in the dialog is undone.
    shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<COperatingPointMethodsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        QTest::mouseClick(dialog->Button(kOpMethodsDefault), Qt::LeftButton);
        EXPECT_EQ(UsedMethods(*dialog).size(), 5u);
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(dialog->Button(kOpMethodsRemove), Qt::LeftButton);
        EXPECT_EQ(dialog->Used()->topLevelItemCount(), 0);
        EXPECT_EQ(dialog->Available()->count(), 5);
        EXPECT_TRUE(dialog->Button(kOpMethodsAdd)->isEnabled());
        for (int id : {kOpMethodsRemove, kOpMethodsUp, kOpMethodsDown})
            EXPECT_FALSE(dialog->Button(id)->isEnabled()) << id;
        EXPECT_EQ(list->codes[0], -1) << "the dialog edits the list itself";
        dialog->reject();
    });
    command->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(std::vector<int>(list->codes, list->codes + 5), kept);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// "PSS..." of the transient limits: a Maximum Error that does not evaluate, and a Maximum
// Iterations of 0, are refused with their messages, the dialog stays open and the document keeps
// its values; Default shows the defaults without closing; OK stores what the dialog shows.
TEST_F(ExpressionMenusTest, ThePSSDialogRefusesABadValueAndKeepsTheOldOnes)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    doc.pssTexts[0] = "2";
    doc.pssTexts[1] = "7";
    doc.pssTexts[2] = "10u";
    doc.pssShowPlots = 0;
    doc.pssValid = 1;
    std::vector<std::string> refusals;
    bool stayedOpen = true;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPSSDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Periodic Steady State");
        EXPECT_EQ(dialog->Field(kPssPeriods)->text().toStdString(), "2");
        EXPECT_EQ(dialog->Field(kPssIterations)->text().toStdString(), "7");
        EXPECT_EQ(dialog->Field(kPssError)->text().toStdString(), "10u");
        EXPECT_FALSE(dialog->ShowPlots()->isChecked());
        const struct {
            int field;
            const char* text;
        } bad[] = {{kPssError, "1u*"}, {kPssIterations, "0"}};
        for (const auto& test : bad) {
            const size_t before = answerer.Texts().size();
            dialog->Field(kPssIterations)->setText("7");
            dialog->Field(kPssError)->setText("10u");
            dialog->Field(test.field)->setText(test.text);
            dialog->accept();
            stayedOpen = stayedOpen && dialog->isVisible();
            EXPECT_EQ(answerer.Texts().size(), before + 1) << test.text;
            if (answerer.Texts().size() > before)
                refusals.push_back(answerer.Texts().back());
            EXPECT_EQ(dialog->Field(test.field)->selectedText().toStdString(), test.text) << "the refused field";
            EXPECT_EQ(doc.pssTexts[2], "10u");
            EXPECT_EQ(doc.pssTexts[1], "7");
        }
        QTest::mouseClick(dialog->DefaultButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->Field(kPssPeriods)->text().toStdString(), "1");
        EXPECT_EQ(dialog->Field(kPssIterations)->text().toStdString(), "5");
        EXPECT_EQ(dialog->Field(kPssError)->text().toStdString(), "1u");
        EXPECT_TRUE(dialog->ShowPlots()->isChecked());
        EXPECT_EQ(doc.pssTexts[0], "2") << "the document waits for OK";
        dialog->reject();
    });
    QTest::mouseClick(limits.Button(kLimitsPss), Qt::LeftButton);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[1], "The periodic steady state needs at least one iteration: Maximum Iterations is 0, so no run "
                           "would give its waveforms.");
    EXPECT_EQ(refusals[0], "Operand expected in '1u*'.");
    EXPECT_EQ(doc.pssTexts[0], "2");
    EXPECT_EQ(doc.pssTexts[1], "7");
    EXPECT_EQ(doc.pssTexts[2], "10u");
    EXPECT_EQ(doc.pssShowPlots, 0);
    EXPECT_EQ(doc.pssValid, 1) << "Cancel";

    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPSSDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Field(kPssIterations)->setText("12");
        dialog->ShowPlots()->setChecked(true);
        dialog->accept();
    });
    QTest::mouseClick(limits.Button(kLimitsPss), Qt::LeftButton);
    EXPECT_EQ(doc.pssTexts[1], "12");
    EXPECT_EQ(doc.pssShowPlots, 1);
    EXPECT_EQ(doc.pssValid, 0);
    EXPECT_EQ(answerer.Texts().size(), 2u) << answerer.AllTexts();
}

// Expand...: the expand editor shows the cell's text under its column's name; OK writes it back on
// one line. From the Y Expression header's variables menu it fills the column of every row. The
// zoom buttons change the text size by 1.2.
TEST_F(ExpressionMenusTest, TheExpandEditorEditsACellOrAColumn)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    EXPECT_FALSE(limits.Button(kLimitsExpand)->isEnabled()) << "no cell has the focus";
    Entry(limits.RowMenu(0), "Insert Item")->trigger();
    limits.SelectCell(1, kGridPlotGroup);
    EXPECT_FALSE(limits.Button(kLimitsExpand)->isEnabled()) << "not for a P cell";
    limits.SelectCell(1, kGridYExpression);
    ASSERT_TRUE(limits.Button(kLimitsExpand)->isEnabled());
    std::string title;
    std::string shown;
    double sizes[3] = {};
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<CLimitExpandDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        title = editor->windowTitle().toStdString();
        shown = editor->Edit()->toPlainText().toStdString();
        sizes[0] = editor->FontHeight();
        QTest::mouseClick(editor->Button(kZoomEditLarger), Qt::LeftButton);
        sizes[1] = editor->FontHeight();
        QTest::mouseClick(editor->Button(kZoomEditSmaller), Qt::LeftButton);
        sizes[2] = editor->FontHeight();
        editor->Edit()->setPlainText("V(OUT)\n*3");
        editor->accept();
    });
    QTest::mouseClick(limits.Button(kLimitsExpand), Qt::LeftButton);
    EXPECT_EQ(title, "Y Expression");
    EXPECT_EQ(shown, "V(OUT)");
    EXPECT_NEAR(sizes[1], sizes[0] * 1.2, 1e-9);
    EXPECT_NEAR(sizes[2], sizes[0], 1e-9);
    EXPECT_EQ(doc.plotRows[1].yExpression, "V(OUT) *3");
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(OUT)");
    EXPECT_EQ(limits.Cell(1, kGridYExpression)->text().toStdString(), "V(OUT) *3");

    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<CLimitExpandDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Edit()->toPlainText().toStdString(), "") << "a column has no one text";
        editor->Edit()->setPlainText("V(IN)");
        editor->accept();
    });
    QMenu* header = limits.VariablesMenu(-1);
    Q_EMIT header->triggered(Entry(header, "&Expand..."));
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(IN)");
    EXPECT_EQ(doc.plotRows[1].yExpression, "V(IN)");

    // Cancel leaves the cell as it was.
    limits.SelectCell(0, kGridXExpression);
    QTimer::singleShot(0, [&] {
        if (auto* editor = qobject_cast<CLimitExpandDlg*>(QApplication::activeModalWidget())) {
            editor->Edit()->setPlainText("TIME");
            editor->reject();
        }
    });
    QTest::mouseClick(limits.Button(kLimitsExpand), Qt::LeftButton);
    EXPECT_EQ(doc.plotRows[0].xExpression, "T");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Expand Lists: the list expression of a Y Expression cell becomes one row per expression, the
// first in the row itself; the run plots each.
TEST_F(ExpressionMenusTest, ExpandListsMakesARowOfEachExpression)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    TypeInCell(limits, 0, kGridYExpression, "V([IN,OUT])");
    QMenu* menu = limits.VariablesMenu(0);
    QAction* lists = Entry(menu, "&Expand Lists");
    ASSERT_TRUE(lists && lists->isEnabled());
    Q_EMIT menu->triggered(lists);
    ASSERT_EQ(UserRowCount(doc), 2);
    EXPECT_EQ(doc.plotRows[0].yExpression, "V(IN)");
    EXPECT_EQ(doc.plotRows[1].yExpression, "V(OUT)");
    EXPECT_EQ(limits.Grid().rowCount(), 2);
    ClickRun(limits);
    ASSERT_EQ(doc.PlotArray()->size(), 2u);
    const std::vector<std::pair<double, double>> out = CurvePoints(doc, (*doc.PlotArray())[1]);
    ASSERT_GT(out.size(), 50u);
    EXPECT_NEAR(out.back().second, 1.0 - std::exp(-5.0), 2e-3);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Test For Best: the analysis runs once with every method timed; the list comes back ordered by
// time (a failed method last), each line with its time and iterations, and the timing ends.
TEST_F(ExpressionMenusTest, TestForBestOrdersTheMethodsByTheirTimes)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    COPMethodList* list = OPMethodListOf(doc);
    ASSERT_NE(list, nullptr);
    *list = COPMethodList{{2, 0, -1, -1, -1}, {}, {}};
    std::vector<std::string> lines;
    bool timed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<COperatingPointMethodsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->Button(kOpMethodsTest), Qt::LeftButton);
        timed = doc.operatingPointTiming != 0;
        EXPECT_TRUE(dialog->Used()->isEnabled());
        for (int i = 0; i < dialog->Used()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* line = dialog->Used()->topLevelItem(i);
            lines.push_back((line->text(0) + "|" + line->text(1) + "|" + line->text(2)).toStdString());
        }
        dialog->accept();
    });
    frame_->CommandAction(kCmdOperatingPointMethods)->trigger();
    EXPECT_FALSE(timed) << "the timing ends with the test";
    ASSERT_EQ(lines.size(), 5u) << "every method was tried";
    std::vector<int> codes(list->codes, list->codes + 5);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 4}));
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_NE(list->times[slot], static_cast<uint32_t>(-2)) << "an RC circuit: every method succeeds";
        if (slot > 0) {
            EXPECT_LE(list->times[slot - 1], list->times[slot]) << "fastest first";
        }
        EXPECT_EQ(lines[static_cast<size_t>(slot)],
                  OPMethodText(list->codes[slot]) + "|" + QString::number(list->times[slot] * 0.001).toStdString() +
                      "|" + std::to_string(list->iterations[slot]));
    }
    const int newton = static_cast<int>(std::find(list->codes, list->codes + 5, 0) - list->codes);
    EXPECT_GE(list->iterations[newton], 1) << "Newton iterated";
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// A Maximum Error that does not evaluate stops a periodic-steady-state run before it starts: its
// message, then the options dialog opens by itself; the value mended there is kept.
TEST_F(ExpressionMenusTest, ABadPSSSettingOpensTheDialogBeforeTheRun)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    limits.Option(kLimitsPeriodicSteadyState)->setChecked(true);
    ASSERT_TRUE(doc.doPssOption);
    doc.pssTexts[2] = "1u*";
    int opened = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<CPSSDlg*>(QApplication::activeModalWidget())) {
            ++opened;
            EXPECT_EQ(dialog->Field(kPssError)->text().toStdString(), "1u*");
            dialog->Field(kPssError)->setText("2u");
            dialog->accept();
        }
    });
    watch.start();
    ClickRun(limits);
    watch.stop();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
    EXPECT_EQ(answerer.Texts()[0], "Operand expected in '1u*'.");
    EXPECT_EQ(doc.pssTexts[2], "2u");
    EXPECT_TRUE(doc.PlotArray()->empty()) << "no run";
}

// The AC Noise Output field: the right button offers the analog node names, the one chosen takes
// the place of the selected text; with 26 nodes the node picker "Nodes" opens with the bare names.
TEST_F(ExpressionMenusTest, TheNoiseOutputFieldOffersTheNodes)
{
    CBoxAnswerer answerer(kIdOk, true);
    {
        CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"), kCmdAc);
        QLineEdit* field = limits.RangeField(5);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        std::vector<std::string> offered;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            offered = MenuTexts(popup);
            QAction* out = Entry(popup, "OUT");
            popup->close();
            if (out)
                out->trigger();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(field, &event);
        QApplication::processEvents();
        EXPECT_EQ(offered, (std::vector<std::string>{"IN", "OUT"}));
        EXPECT_EQ(field->text().toStdString(), "OUT");
        EXPECT_EQ(limits.Document().limits.Text(5), "OUT");
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(ExpressionMenusTest, ManyNodesOpenTheNoiseOutputPicker)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Chain(26), kCmdAc);
    EXPECT_EQ(limits.NoiseOutputMenu(), nullptr) << "26 nodes: the picker";
    std::string title;
    size_t listed = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CLimitNodesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle().toStdString();
        listed = static_cast<size_t>(dialog->Nodes()->count());
        dialog->Nodes()->setCurrentRow(25);
        dialog->accept();
    });
    QLineEdit* field = limits.RangeField(5);
    field->selectAll();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &event);
    EXPECT_EQ(title, "Nodes");
    EXPECT_EQ(listed, 26u);
    EXPECT_EQ(field->text().toStdString(), "N26");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// An AC row's chart type decides which of its cells apply: a polar chart greys X Expression and
// X Range, a Smith chart Y Range too; the X scale of a polar row does not toggle.
TEST_F(ExpressionMenusTest, TheChartTypeGreysTheCellsItHasNoUseFor)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"), kCmdAc);
    CG2DDoc& doc = limits.Document();
    constexpr int kChartCell = 5;
    constexpr int kXScaleCell = 1;
    const auto enabled = [&](int column) { return (limits.Cell(0, column)->flags() & Qt::ItemIsEnabled) != 0; };
    struct Case {
        int chart;
        bool x;
        bool yRange;
    };
    const Case cases[] = {{1, false, true}, {2, false, false}, {0, true, true}};
    for (const Case& test : cases) {
        ClickStatus(limits, 0, kChartCell);
        ASSERT_EQ(doc.plotRows[0].chartType, test.chart);
        EXPECT_EQ(enabled(kGridXExpression), test.x) << test.chart;
        EXPECT_EQ(enabled(kGridXRange), test.x) << test.chart;
        EXPECT_EQ(enabled(kGridYRange), test.yRange) << test.chart;
        EXPECT_TRUE(enabled(kGridYExpression)) << test.chart;
        EXPECT_TRUE(enabled(kGridPage)) << test.chart;
        if (test.chart == 1) {
            const uint16_t flags = doc.plotRows[0].flags;
            ClickStatus(limits, 0, kXScaleCell);
            EXPECT_EQ(doc.plotRows[0].flags, flags) << "a polar row keeps its scales";
        }
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The focus decides what Expand and Delete act on: a cell enables them (not Expand in a P cell), a
// range field taking the focus greys both, the grid taking it back enables them again.
TEST_F(ExpressionMenusTest, ARangeFieldWithTheFocusGreysExpandAndDelete)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    limits.show();
    QApplication::setActiveWindow(&limits);
    Entry(limits.RowMenu(0), "Insert Item")->trigger();
    limits.SelectCell(1, kGridXRange);
    EXPECT_TRUE(limits.Button(kLimitsExpand)->isEnabled());
    EXPECT_TRUE(limits.Button(kLimitsDelete)->isEnabled());
    limits.RangeField(0)->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(limits.RangeField(0)->hasFocus());
    EXPECT_FALSE(limits.Button(kLimitsExpand)->isEnabled());
    EXPECT_FALSE(limits.Button(kLimitsDelete)->isEnabled());
    limits.Grid().setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(limits.Button(kLimitsExpand)->isEnabled());
    EXPECT_TRUE(limits.Button(kLimitsDelete)->isEnabled());
    QTest::mouseClick(limits.Button(kLimitsDelete), Qt::LeftButton);
    EXPECT_EQ(UserRowCount(limits.Document()), 1) << "the focused row went";
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Resizing the window: the width gained or lost goes to or comes from the Y Expression column,
// the other columns keep theirs while they fit; none of them gets below 50 pixels.
TEST_F(ExpressionMenusTest, ResizingTheWindowWidensTheYExpressionColumn)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    CG2DDoc& doc = limits.Document();
    QTableWidget& grid = limits.Grid();
    const int first = limits.FirstCellColumn();
    limits.resize(900, 420);
    QApplication::processEvents();
    const int before = grid.columnWidth(first + kGridYExpression);
    const int xBefore = grid.columnWidth(first + kGridXExpression);
    limits.resize(1000, 420);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(first + kGridYExpression), before + 100);
    EXPECT_EQ(grid.columnWidth(first + kGridXExpression), xBefore);
    EXPECT_EQ(doc.columnWidths[kGridYExpression], before + 100) << "the document keeps the widths";
    limits.resize(300, 420);
    QApplication::processEvents();
    for (int column : {kGridPage, kGridXExpression, kGridYExpression, kGridXRange, kGridYRange})
        EXPECT_GE(grid.columnWidth(first + column), 50) << column;
    const int narrowed = grid.columnWidth(first + kGridYExpression);
    EXPECT_LT(narrowed, before);
    if (narrowed > 50) {
        EXPECT_EQ(grid.columnWidth(first + kGridXExpression), xBefore) << "the widest gives its width first";
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The expand editor of a Y Expression cell: its expression box's context menu begins with the
// variables menu of the analysis, then the edit items; a node chosen there goes in at the caret, a
// function wraps the whole text, and OK writes the text into the cell.
TEST_F(ExpressionMenusTest, TheExpandEditorsBoxOffersTheVariables)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    TypeInCell(limits, 0, kGridYExpression, "*2");
    std::vector<std::string> heads;
    std::string afterNode, afterFunction;
    CModalAnswer<CLimitExpandDlg> expand([&](CLimitExpandDlg& dialog) {
        CExprEdit& box = *dialog.Edit();
        QTextCursor caret = box.textCursor();
        caret.setPosition(0);
        box.setTextCursor(caret);
        const auto choose = [&box](const std::string& text) {
            bool found = false;
            QTimer::singleShot(0, [&] {
                QMenu* menu = box.ContextMenu();
                QAction* entry = Entry(menu, text);
                found = entry != nullptr;
                if (menu)
                    menu->close();
                if (entry)
                    Q_EMIT menu->triggered(entry);   // as the menu does for an item of its submenus
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), box.viewport()->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(box.viewport(), &event);
            QApplication::processEvents();
            EXPECT_TRUE(found) << text;
        };
        choose("V(OUT)");
        afterNode = box.toPlainText().toStdString();
        for (QAction* action : box.ContextMenu()->actions())
            heads.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        choose("ABS");
        afterFunction = box.toPlainText().toStdString();
        for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
            if (button->text() == "&OK")
                button->click();
    });
    limits.Expand(0, kGridYExpression);
    ASSERT_TRUE(expand.Answered());
    EXPECT_EQ(afterNode, "V(OUT)*2");
    EXPECT_EQ(afterFunction, "ABS(V(OUT)*2)");
    ASSERT_GT(heads.size(), 3u);
    EXPECT_EQ(heads.front(), "Variables");
    // The edit items follow the variables menu after a separator.
    const auto undo = std::find(heads.begin(), heads.end(), "&Undo\tCtrl+Z");
    ASSERT_NE(undo, heads.end());
    EXPECT_EQ(*(undo - 1), "-");
    EXPECT_EQ(limits.Document().plotRows[0].yExpression, "ABS(V(OUT)*2)");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The expand editor's box offers "Buffers..." after the variables menu; the waveform buffer is not
// kept, so the item says so and the text stays as it was.
TEST_F(ExpressionMenusTest, TheExpandEditorsBuffersItemSaysTheBufferIsNotKept)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    std::vector<std::string> heads;
    std::string after;
    bool found = false;
    CModalAnswer<CLimitExpandDlg> expand([&](CLimitExpandDlg& dialog) {
        CExprEdit& box = *dialog.Edit();
        QTimer::singleShot(0, [&] {
            QMenu* menu = box.ContextMenu();
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                heads.push_back(action->isSeparator() ? "-" : action->text().toStdString());
            QAction* buffers = Entry(menu, "Buffers...");
            found = buffers != nullptr;
            menu->close();
            if (buffers)
                buffers->trigger();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), box.viewport()->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(box.viewport(), &event);
        QApplication::processEvents();
        after = box.toPlainText().toStdString();
        dialog.reject();
    });
    const std::string before = limits.Document().plotRows[0].yExpression;
    limits.Expand(0, kGridYExpression);
    ASSERT_TRUE(expand.Answered());
    ASSERT_TRUE(found);
    EXPECT_EQ(after, before);
    EXPECT_EQ(limits.Document().plotRows[0].yExpression, before);
    // Right after the variables menu's own items, before the separator of the edit items.
    const auto buffers = std::find(heads.begin(), heads.end(), "Buffers...");
    ASSERT_NE(buffers, heads.end());
    ASSERT_NE(buffers + 1, heads.end());
    EXPECT_EQ(*(buffers + 1), "-");
    EXPECT_EQ(*(buffers + 2), "&Undo\tCtrl+Z");
    ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
    EXPECT_EQ(answerer.Texts()[0], "The waveform buffer is not kept by this program yet: no buffered waveform can be chosen.");
}

// Ctrl+U and Ctrl+L in the window's range fields and in the edit of a grid cell: the selection in
// upper or lower case, selected again.
TEST_F(ExpressionMenusTest, TheCaseKeysInTheRangeFieldsAndTheCells)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"));
    // The key on the selection (from, length) of the text: the text and the selection afterwards.
    const auto press = [](QLineEdit& edit, const char* text, int from, int length, Qt::Key key,
                          const char* changed, const char* selected) {
        edit.setFocus();
        edit.setText(text);
        edit.setSelection(from, length);
        QTest::keyClick(&edit, key, Qt::ControlModifier);
        EXPECT_EQ(edit.text().toStdString(), changed);
        EXPECT_EQ(edit.selectedText().toStdString(), selected);
    };
    QLineEdit* field = limits.RangeField(0);
    ASSERT_NE(field, nullptr);
    const QString range = field->text();
    press(*field, "1m,0,10u", 0, 2, Qt::Key_U, "1M,0,10u", "1M");
    press(*field, "1M,0,10u", 5, 3, Qt::Key_U, "1M,0,10U", "10U");
    field->setText(range);

    QLineEdit* editor = Editor(limits, 0, kGridYExpression);
    ASSERT_NE(editor, nullptr);
    press(*editor, "V(OUT)", 2, 3, Qt::Key_L, "V(out)", "out");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace expression_menus_test
