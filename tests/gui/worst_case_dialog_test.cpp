// The Worst Case Analysis dialog in the window program, driven by events on the offscreen platform,
// on a schematic divider of two 1 % resistors (R1 = 1k, R2 = 3k, 10 V):
//  - Analysis > DC OP Worst Case... lists R1 and R2 with their tolerances; V(OUT) typed into the
//    outputs list, Calculate writes the report beside the circuit and shows it: its extreme values
//    are the divider's own (R1 up and R2 down, R1 down and R2 up), and it is the report the batch
//    line "/WC /DCOP" writes for the same circuit; Close keeps the output in the circuit's
//    "WorstCase" section, which its save writes;
//  - the same on the divider's transient window (Kind > Worst Case...): each run a transient, the
//    report "TWC", the set-up kept as the "Transient" one;
//  - Cancel, an output that does not evaluate, no output and a circuit without toleranced parts:
//    each its message, the circuit unchanged and its file byte for byte as it was; a circuit whose
//    run cannot start ends the dialog at once, its reason in the error window;
//  - the tolerance sets: "Edit Tolerances" adds and names a set, "Tolerance" refuses a Neg and a
//    Pos both non-zero and keeps -5% as 5%; "Formats" changes the report's numbers and Cancel puts
//    them back;
//  - the outputs list's menu; the dialog after Calculate against its golden picture;
//  - the status bar: the prompt of the control under the mouse, the run being made in its first
//    pane and, on a transient with Monte Carlo cases, "Case 2 of 3" in its second while the run
//    goes, both empty afterwards; no bar with the main window's "Status Bar" option off;
//  - "Edit Tolerances": the third set's name dragged above the first moves its set (and column)
//    first, as the circuit's "WCTolerance" section then writes it;
//  - on a text circuit: "Write to Excel" makes Calculate write the report's spreadsheet copy beside
//    it, and Close writes the outputs as the text's ".sens" statement, one undo taking it back.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "status_bar_text.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "text_window_helpers.h"
#include "../common/xlsx_reader.h"
#include "app/window_settings.h"
#include "circuit/circuit_doc.h"
#include "netlist/analysis_limit_kinds.h"
#include "plots/g2d_doc.h"
#include "plots/mc_doc.h"
#include "support/doc_change.h"
#include "gui/format_dialog.h"
#include "gui/goto_sheet.h"
#include "gui/list_ctrl.h"
#include "gui/main_frame_window.h"
#include "gui/optimize_dialog.h"
#include "gui/text_view.h"
#include "text/txt_doc.h"
#include "plots/performance_functions.h"
#include "gui/schematic_window.h"
#include "gui/worst_case_dialog.h"
#include "support/num_format.h"
#include "support/status_codes.h"
#include "mouse_steps.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <regex>

namespace worst_case_dialog_test {

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Unix(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The divider's output with R1 = a and R2 = b.
double Divider(double a, double b)
{
    return 10.0 * b / (a + b);
}

// The report without its date and time and its run time.
std::string Masked(std::string report)
{
    report = Unix(report);
    report = std::regex_replace(report, std::regex("^(DC OP Worst Case) [^\n]*"), "$1 <date> <time>");
    return std::regex_replace(report, std::regex("Run time=[^\n]*"), "Run time=<seconds>");
}

// The value of a row of the report's "Worst case value of" block.
double ValueRow(const std::string& report, const std::string& label)
{
    const size_t block = report.find("Worst case value of");
    const size_t at = block == std::string::npos ? block : report.find(label, block);
    if (at == std::string::npos)
        return NAN;
    return std::strtod(report.c_str() + at + label.size(), nullptr);
}

void Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void Type(QLineEdit* field, const std::string& text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromStdString(text));
}

// A row of the outputs list typed into as the user does: its first character opens the cell's
// editor, Return ends it.
void TypeOutput(CWorstCaseAnalysisDlg& dialog, int row, const std::string& text)
{
    QTableWidget* outputs = dialog.Outputs();
    outputs->setFocus();
    outputs->setCurrentCell(row, 0);
    QTest::keyClicks(outputs, QString::fromStdString(text.substr(0, 1)));
    // The editor of an earlier row may wait for its deletion, hidden.
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : outputs->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible())
            editor = open;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text from the event queue.
    QApplication::processEvents();
}

std::vector<std::string> Column(const QTableWidget& list, int column)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.rowCount(); ++i)
        texts.push_back(list.item(i, column) ? list.item(i, column)->text().toStdString() : "<none>");
    return texts;
}

// A check box clicked on its box (its widget may be wider than its text).
void ClickCheck(QCheckBox* check)
{
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isEnabled()) << check->objectName().toStdString();
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
}

class WorstCaseDialogTest : public CFrameFixture {
protected:
    WorstCaseDialogTest() : CFrameFixture("ondrix_worst_case_") {}

    void OpenCircuit(const char* fixture)
    {
        path_ = Fixture(fixture, "circuit.cir");
        opened_ = FileBytes(path_);
        frame_ = &Open({path_});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
    }
    // Analysis > DC OP Worst Case... with the dialog handed to the function; its result.
    void WorstCase(const std::function<void(CWorstCaseAnalysisDlg&)>& work)
    {
        ASSERT_TRUE(frame_->IsCommandEnabled(kCmdDcOpWorstCase));
        CModalAnswer<CWorstCaseAnalysisDlg> answer([&](CWorstCaseAnalysisDlg& dialog) {
            work(dialog);
            if (QApplication::activeModalWidget() == &dialog)
                Click(dialog.Button(kWcCancel));
        });
        frame_->CommandAction(kCmdDcOpWorstCase)->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(answer.Answered());
    }
    // The circuit as it was opened: unchanged, and its file byte for byte.
    void ExpectUnchanged()
    {
        EXPECT_FALSE(window_->CircuitDocument().changed);
        EXPECT_EQ(FileBytes(path_), opened_);
    }
    // The report of the batch line "/WC /DCOP" on the same circuit.
    std::string BatchReport()
    {
        const std::filesystem::path batch = dir_ / "batch";
        std::filesystem::create_directories(batch);
        std::filesystem::copy_file(std::filesystem::path(ONDRIX_TEST_DATA) / "wc_divider.cir", batch / "circuit.cir");
        std::ofstream(batch / "runs.bat") << "circuit.cir /WC /DCOP /Output=\"V(OUT)\" /EVA_LOW /Value=7.46 /ErrorTol=1\n";
        const std::string command = "cd '" + batch.string() + "' && '" + std::string(ONDRIX_EXECUTABLE) +
                                    "' '@runs.bat' '/ROOT:" + (dir_ / "root").string() + "' >out.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << FileBytes(batch / "out.txt");
        return FileBytes(batch / "circuit.OWC");
    }

    std::string path_;
    std::string opened_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
};

TEST_F(WorstCaseDialogTest, CalculatesTheDividersExtremesAsTheBatchLineDoesAndCloseKeepsTheOutput)
{
    OpenCircuit("wc_divider.cir");
    CBoxAnswerer boxes;
    std::string report;
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        // The Run key (F2) is named in the title and calculates.
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Worst Case Analysis (F2)");
        ASSERT_TRUE(dialog.Ready());
        EXPECT_EQ(Column(*dialog.Inputs(), 0), (std::vector<std::string>{"R1", "R2"}));
        EXPECT_EQ(Column(*dialog.Inputs(), 1), (std::vector<std::string>{"1.000K", "3.000K"}));
        EXPECT_EQ(Column(*dialog.Inputs(), 2), (std::vector<std::string>{"LOT=1%", "LOT=1%"}));
        // The fifteen sort columns, "RSS Variance Low" chosen.
        ASSERT_EQ(dialog.SortBy()->count(), 15);
        EXPECT_EQ(dialog.SortBy()->item(0)->text(), "Variable");
        EXPECT_EQ(dialog.SortBy()->item(14)->text(), "Sensitivity(%/%)");
        EXPECT_EQ(dialog.SortBy()->currentItem()->text(), "RSS Variance Low");
        // SENS, RSS, EVA and MCA on, the optimizer's EVA off; one empty output row.
        for (const int id : {kWcSens, kWcRss, kWcEva, kWcMca})
            EXPECT_TRUE(dialog.Check(id)->isChecked()) << id;
        EXPECT_FALSE(dialog.Check(kWcEvao)->isChecked());
        ASSERT_EQ(dialog.Outputs()->rowCount(), 1);
        TypeOutput(dialog, 0, "V(OUT)");
        // Typing into the last row adds the next empty one.
        ASSERT_EQ(dialog.Outputs()->rowCount(), 2);
        EXPECT_EQ(dialog.Outputs()->item(0, 0)->text(), "V(OUT)");
        QTest::keyClick(dialog.Outputs(), Qt::Key_F2);
        report = dialog.Report();
        EXPECT_EQ(dialog.ReportPath(), (dir_ / "circuit.OWC").string());
        EXPECT_EQ(Unix(FileBytes(dialog.ReportPath())), report);
        EXPECT_TRUE(dialog.Button(kWcCalculate)->isEnabled());
        Click(dialog.Button(kWcClose));
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    // The extremes: R1 at +1 % and R2 at -1 %, then the other way round.
    EXPECT_NEAR(ValueRow(report, "By Extreme Value Low"), Divider(1010, 2970), 5e-4) << report;
    EXPECT_NEAR(ValueRow(report, "By Extreme Value High"), Divider(990, 3030), 5e-4) << report;
    EXPECT_NE(report.find("Nominal value = 7.500\n"), std::string::npos) << report;
    EXPECT_EQ(Masked(report), Masked(BatchReport()));
    // The report is shown in a text window, and Tile Windows (on by default) puts it on the left
    // half of the client area and the circuit window on the right half, one pixel apart.
    QMdiSubWindow* shown = nullptr;
    for (QMdiSubWindow* sub : frame_->MdiArea().subWindowList())
        if (sub->windowTitle().contains("circuit.OWC"))
            shown = sub;
    ASSERT_NE(shown, nullptr);
    const QRect client = frame_->MdiArea().viewport()->rect();
    const int half = client.width() / 2;
    EXPECT_EQ(shown->geometry(), QRect(0, 0, half, client.height()));
    EXPECT_EQ(window_->geometry(), QRect(half + 1, 0, client.width() - half - 1, client.height()));
    // Close kept the set-up with the circuit: its save writes it.
    EXPECT_TRUE(window_->CircuitDocument().changed);
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = Unix(FileBytes(path_));
    EXPECT_NE(saved.find("[WorstCase]\nAnalysis=DC OP\nOutput=V(OUT)\nDo SENS=True\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("SortColumn=RSS Variance Low\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[WCTolerance]\nVar Width="), std::string::npos) << saved;
    // Opened again on the circuit, the dialog shows the output kept.
    frame_->MdiArea().setActiveSubWindow(window_);
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        ASSERT_EQ(dialog.Outputs()->rowCount(), 2);
        EXPECT_EQ(dialog.Outputs()->item(0, 0)->text(), "V(OUT)");
        Click(dialog.Button(kWcCancel));
    });
}

// The inputs list is a report list: its columns "Variable" (left), "Nominal" and "Tolerance" and one
// per tolerance set (right-aligned), lines between the columns and rows, and a click anywhere on a
// row, right of the columns too, selects the whole row. Selecting rows changes nothing: a Close
// after one that kept the set-up leaves the circuit unchanged and its saved file byte for byte.
TEST_F(WorstCaseDialogTest, TheInputsListIsAReportListWhoseSelectionChangesNothing)
{
    OpenCircuit("wc_three_sets.cir");
    CBoxAnswerer boxes;
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) { Click(dialog.Button(kWcClose)); });
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string kept = FileBytes(path_);
    ASSERT_NE(Unix(kept).find("[WCTolerance]\nVar Width="), std::string::npos);
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        CListCtrl2* inputs = dialog.Inputs();
        EXPECT_TRUE(inputs->m_bVertLines);
        EXPECT_TRUE(inputs->m_bHorzLines);
        ASSERT_EQ(inputs->columnCount(), 6);
        const struct {
            int column;
            const char* title;
            bool right;
        } headers[] = {{0, "Variable", false}, {1, "Nominal", true}, {2, "Tolerance", true},
                       {3, "Aging", true},     {4, "Heat", true},    {5, "Load", true}};
        for (const auto& header : headers) {
            SCOPED_TRACE(header.title);
            ASSERT_NE(inputs->horizontalHeaderItem(header.column), nullptr);
            EXPECT_EQ(inputs->horizontalHeaderItem(header.column)->text().toStdString(), header.title);
            const bool right = (inputs->horizontalHeaderItem(header.column)->textAlignment() & Qt::AlignRight) != 0;
            EXPECT_EQ(right, header.right);
            const QTableWidgetItem* cell = inputs->item(0, header.column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ((cell->textAlignment() & Qt::AlignRight) != 0, header.right);
            EXPECT_FALSE(cell->flags() & Qt::ItemIsEditable) << "read only";
        }
        EXPECT_EQ(Column(*inputs, 3), (std::vector<std::string>{"1%,0,0", "0,2%,0"}));
        // A click right of the last column selects its row, all of it; a click on a cell another.
        ASSERT_EQ(inputs->rowCount(), 2);
        dialog.resize(1100, dialog.height());
        QApplication::processEvents();
        int right = 0;
        for (int column = 0; column < inputs->columnCount(); ++column)
            right += inputs->columnWidth(column);
        const int y = inputs->visualItemRect(inputs->item(1, 0)).center().y();
        if (right + 10 < inputs->viewport()->width()) {
            QTest::mouseClick(inputs->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(right + 6, y));
            EXPECT_EQ(inputs->currentRow(), 1);
            EXPECT_EQ(inputs->selectedItems().size(), 6);
        } else {
            ADD_FAILURE() << "the list leaves no room right of its columns: " << right;
        }
        QTest::mouseClick(inputs->viewport(), Qt::LeftButton, Qt::NoModifier,
                          inputs->visualItemRect(inputs->item(0, 1)).center());
        EXPECT_EQ(inputs->currentRow(), 0);
        EXPECT_EQ(inputs->selectionModel()->selectedRows().size(), 1);
        Click(dialog.Button(kWcClose));
    });
    EXPECT_FALSE(window_->CircuitDocument().changed);
    ASSERT_EQ(window_->Save(), kStatusOk);
    EXPECT_EQ(FileBytes(path_), kept);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(WorstCaseDialogTest, WithoutTileWindowsTheReportOpensWhereTheWindowsPutIt)
{
    OpenCircuit("wc_divider.cir");
    const QRect before = window_->geometry();
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        ASSERT_TRUE(dialog.Ready());
        ASSERT_TRUE(dialog.Check(kWcTile)->isChecked());
        ClickCheck(dialog.Check(kWcTile));
        TypeOutput(dialog, 0, "V(OUT)");
        Click(dialog.Button(kWcCalculate));
        EXPECT_FALSE(dialog.Report().empty());
        Click(dialog.Button(kWcClose));
    });
    bool shown = false;
    for (QMdiSubWindow* sub : frame_->MdiArea().subWindowList())
        shown = shown || sub->windowTitle().contains("circuit.OWC");
    EXPECT_TRUE(shown);
    // The circuit window kept its place and size.
    EXPECT_EQ(window_->geometry(), before);
}

TEST_F(WorstCaseDialogTest, OnTheTransientWindowEachRunIsTheTransientsAndCloseKeepsItsSetUp)
{
    OpenCircuit("wc_divider.cir");
    ASSERT_NE(RunAnalysisWindow(*frame_, kCmdTransient), nullptr);
    // The operating point's command waits outside analysis mode.
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdDcOpWorstCase));
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdWorstCase));
    CBoxAnswerer boxes;
    std::string report, reportPath;
    CModalAnswer<CWorstCaseAnalysisDlg> answer([&](CWorstCaseAnalysisDlg& dialog) {
        EXPECT_EQ(Column(*dialog.Inputs(), 0), (std::vector<std::string>{"R1", "R2"}));
        EXPECT_TRUE(dialog.Check(kWcUpdatePlot)->isEnabled());
        // The menu's Get... opens the analysis's Get Performance Function dialog on the row; its
        // Cancel leaves the row as it was.
        TypeOutput(dialog, 0, "V(OUT)");
        QMenu menu;
        dialog.FillOutputMenu(menu, 0);
        std::vector<std::string> items;
        for (const QAction* action : menu.actions())
            items.push_back(action->text().toStdString());
        ASSERT_GE(items.size(), 2u);
        EXPECT_EQ(items[0], "Delete V(OUT)");
        EXPECT_EQ(items[1], "Get...");
        CModalAnswer<CPerformanceSheet> get([&](CPerformanceSheet& sheet) {
            EXPECT_EQ(sheet.windowTitle().toStdString(), "Get Performance Function");
            sheet.reject();
        });
        dialog.RunOutputCommand(kWcMenuGet, 0);
        ASSERT_TRUE(get.Answered());
        EXPECT_EQ(dialog.Outputs()->item(0, 0)->text(), "V(OUT)");
        EXPECT_EQ(dialog.Outputs()->rowCount(), 2);
        Click(dialog.Button(kWcCalculate));
        report = dialog.Report();
        reportPath = dialog.ReportPath();
        Click(dialog.Button(kWcClose));
    });
    frame_->CommandAction(kCmdWorstCase)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    EXPECT_EQ(reportPath, (dir_ / "circuit.TWC").string());
    EXPECT_EQ(report.rfind("Transient Worst Case ", 0), 0u) << report;
    EXPECT_NEAR(ValueRow(report, "By Extreme Value Low"), Divider(1010, 2970), 5e-4) << report;
    EXPECT_NEAR(ValueRow(report, "By Extreme Value High"), Divider(990, 3030), 5e-4) << report;
    // The analysis is still open and runs as before.
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    EXPECT_TRUE(frame_->IsCommandEnabled(kCmdWorstCase));
    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = Unix(FileBytes(path_));
    EXPECT_NE(saved.find("[WorstCase]\nAnalysis=Transient\nOutput=V(OUT)\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Analysis=DC OP"), std::string::npos) << saved;
}

TEST_F(WorstCaseDialogTest, CancelAndRefusedCalculationsLeaveTheCircuitAsItWas)
{
    const struct {
        const char* fixture;
        const char* output;   // null: none typed
        const char* message;
    } cases[] = {
        {"wc_divider.cir", "V(OUT)", nullptr},
        {"wc_divider.cir", "V(NOSUCH)", "The output expression 'V(NOSUCH)' cannot be computed: Can't find label 'NOSUCH' in V(...)"},
        {"wc_divider.cir", nullptr, "Need to enter an output expression."},
        {"wc_plain_divider.cir", "V(OUT)",
         "Must have at least one component with initial LOT tolerances specified in order to run Worst Case Analysis."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + (c.output ? c.output : "(none)"));
        OpenCircuit(c.fixture);
        CBoxAnswerer boxes;
        WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
            // A circuit without toleranced parts opens with no inputs.
            EXPECT_EQ(dialog.Inputs()->rowCount(), std::string(c.fixture) == "wc_plain_divider.cir" ? 0 : 2);
            if (c.output)
                TypeOutput(dialog, 0, c.output);
            Click(dialog.Button(kWcCalculate));
            // The dialog stays usable.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.Button(kWcCalculate)->isEnabled());
            Click(dialog.Button(kWcCancel));
        });
        if (c.message) {
            ASSERT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
            EXPECT_EQ(boxes.Texts()[0], c.message);
        } else {
            EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
        }
        ExpectUnchanged();
        app_.ExitInstance();
    }
}

TEST_F(WorstCaseDialogTest, ACircuitWhoseRunCannotStartEndsTheDialogAtOnce)
{
    OpenCircuit("wc_bad_divider.cir");
    CBoxAnswerer boxes;
    EXPECT_FALSE(frame_->ErrorText().contains("NOSUCH"));
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdDcOpWorstCase));
    frame_->CommandAction(kCmdDcOpWorstCase)->trigger();
    QApplication::processEvents();
    // The dialog ended by itself; the run said why in the error window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(frame_->ErrorText().contains("NOSUCH")) << frame_->ErrorText().toStdString() << boxes.AllTexts();
    EXPECT_TRUE(frame_->IsCommandEnabled(kCmdDcOpWorstCase));
    ExpectUnchanged();
}

TEST_F(WorstCaseDialogTest, ToleranceSetsAndFormatsAreEditedInTheirDialogs)
{
    OpenCircuit("wc_divider.cir");
    CBoxAnswerer boxes;
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        // "Edit Tolerances": a set added and named; a second added and deleted again.
        CModalAnswer<CWCToleranceDlg> sets([&](CWCToleranceDlg& edit) {
            EXPECT_EQ(edit.windowTitle().toStdString(), "Edit Tolerances");
            EXPECT_EQ(edit.Names()->count(), 0);
            EXPECT_FALSE(edit.Button(kWcSetDelete)->isEnabled());
            Click(edit.Button(kWcSetNew));
            QTest::keyClicks(edit.NameEdit(), "Aging");
            EXPECT_EQ(edit.Names()->item(0)->text(), "Aging");
            Click(edit.Button(kWcSetNew));
            EXPECT_EQ(edit.Names()->currentRow(), 1);
            Click(edit.Button(kWcSetDelete));
            EXPECT_EQ(edit.Names()->count(), 1);
            EXPECT_EQ(edit.NameEdit()->text(), "Aging");
            edit.accept();
        });
        Click(dialog.Button(kWcTolerance));
        ASSERT_TRUE(sets.Answered());
        ASSERT_EQ(dialog.Inputs()->columnCount(), 4);
        EXPECT_EQ(dialog.Inputs()->horizontalHeaderItem(3)->text(), "Aging");
        EXPECT_EQ(Column(*dialog.Inputs(), 3), (std::vector<std::string>{"0,0,0", "0,0,0"}));
        // "Tolerance" on R1's entry: Neg and Pos both non-zero refused, then -5% kept as 5%.
        CModalAnswer<CWCToleranceEditDlg> entry([&](CWCToleranceEditDlg& edit) {
            EXPECT_EQ(edit.windowTitle().toStdString(), "Tolerance");
            Type(edit.Edit(kWcEntryNeg), "-5%");
            Type(edit.Edit(kWcEntryPos), "1%");
            edit.accept();
            EXPECT_TRUE(edit.isVisible());
            EXPECT_EQ(edit.Edit(kWcEntryNeg)->text(), "5%");
            Type(edit.Edit(kWcEntryPos), "0");
            Type(edit.Edit(kWcEntryRnd), " 2% ");
            edit.accept();
            EXPECT_FALSE(edit.isVisible());
        });
        CListCtrl2* inputs = dialog.Inputs();
        const QPoint cell = inputs->visualItemRect(inputs->item(0, 3)).center();
        QTest::mouseClick(inputs->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        DoubleClickAndRelease(inputs->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        ASSERT_TRUE(entry.Answered());
        EXPECT_EQ(Column(*dialog.Inputs(), 3), (std::vector<std::string>{"5%,0,2%", "0,0,0"}));
        // "Formats": the outputs in nine digits scientific, then Default; Cancel puts them back.
        CModalAnswer<CWCFormatDlg> formats([&](CWCFormatDlg& edit) {
            EXPECT_EQ(edit.windowTitle().toStdString(), "Formats");
            EXPECT_EQ(edit.Description(11554)->text(), "3 Digit Engineering");
            EXPECT_EQ(edit.Description(11556)->text(), "2 Digit Decimal");
            CModalAnswer<CFormatDlg> format([&](CFormatDlg& one) {
                Click(one.Group().StyleButton(kFormatScientificButton));
                one.Group().Digits().setValue(9);
                one.accept();
            });
            Click(edit.Button(11554));
            ASSERT_TRUE(format.Answered());
            EXPECT_EQ(edit.Description(11554)->text(), "9 Digit Scientific");
            Click(edit.Button(kWcFormatsDefault));
            EXPECT_EQ(edit.Description(11554)->text(), "3 Digit Engineering");
            edit.reject();
        });
        Click(dialog.Button(kWcFormat));
        ASSERT_TRUE(formats.Answered());
        Click(dialog.Button(kWcClose));
    });
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Either Neg or Pos must be left blank or 0."}));
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = Unix(FileBytes(path_));
    EXPECT_NE(saved.find("Tol Name=Aging\nCol Width=76\nInput Name=R1\nNeg=5%\nPos=0\nRnd=2%\nInput Name=R2\n"),
              std::string::npos)
        << saved.substr(saved.find("[WorstCase]"));
    EXPECT_NE(saved.find("FMT_OUTPUT=3\n"), std::string::npos) << saved.substr(saved.find("[WorstCase]"));
}

// The mouse entering a control, as the window system reports it (the offscreen platform's pointer
// finds the main window under a modal dialog).
void Hover(QWidget* control)
{
    const QPointF centre = QRectF(control->rect()).center();
    QEnterEvent enter(centre, control->mapTo(control->window(), centre), control->mapToGlobal(centre));
    QApplication::sendEvent(control, &enter);
}

// What the dialog's status bar shows whenever the analysis tells its windows of a run or a case.
class CStatusPaneRecorder : public CDocObserver {
public:
    explicit CStatusPaneRecorder(const CWorstCaseAnalysisDlg*& dialog) : dialog_(dialog) {}
    void OnDocChange(CDoc&, const CDocChange& change) override
    {
        if (!dialog_ || !dialog_->StatusBar())
            return;
        if (change.kind != CDocChangeKind::kRunStarted && change.kind != CDocChangeKind::kBranchEnded)
            return;
        for (int pane : {0, 1}) {
            const std::string text = StatusPaneText(*dialog_->StatusBar(), pane).toStdString();
            if (!text.empty() && (panes[pane].empty() || panes[pane].back() != text))
                panes[pane].push_back(text);
        }
    }
    std::vector<std::string> panes[2];

private:
    const CWorstCaseAnalysisDlg*& dialog_;
};

TEST_F(WorstCaseDialogTest, TheStatusBarShowsThePromptsTheRunsAndTheMonteCarloCases)
{
    ASSERT_NE(WindowSettings().statusBar, 0);
    OpenCircuit("wc_divider.cir");
    ASSERT_NE(RunAnalysisWindow(*frame_, kCmdTransient), nullptr);
    // The transient's runs make three Monte Carlo cases each.
    CG2DDoc* analysis = window_->CircuitDocument().AnalysisDoc(0);
    ASSERT_NE(analysis, nullptr);
    analysis->optionBits |= kOptionMonteCarlo;
    analysis->monteCarloRuns = "3";
    const CWorstCaseAnalysisDlg* shown = nullptr;
    CStatusPaneRecorder recorder(shown);
    analysis->Subscribe(recorder);
    CBoxAnswerer boxes;
    std::string after[2];
    CModalAnswer<CWorstCaseAnalysisDlg> answer([&](CWorstCaseAnalysisDlg& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        CStatusBar2* bar = dialog.StatusBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->PaneCount(), 2);
        // The second pane holds the widest case text.
        const QLabel* second = bar->findChild<QLabel*>("statusPane1");
        ASSERT_NE(second, nullptr);
        EXPECT_GE(second->width(), QFontMetrics(second->font()).horizontalAdvance("Case 10000 of 10000"));
        // The prompts of the controls under the mouse.
        Hover(dialog.Button(kWcCalculate));
        EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), "Runs the worst case calculation and shows its report.");
        Hover(dialog.Check(kWcEva));
        EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), "Computes the extreme values of the outputs.");
        Hover(dialog.Button(kWcClose));
        EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), "Close this dialog.");
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(dialog.Button(kWcClose), &leave);
        EXPECT_EQ(StatusPaneText(*bar, 0).toStdString(), "");
        TypeOutput(dialog, 0, "V(OUT)");
        shown = &dialog;
        Click(dialog.Button(kWcCalculate));
        shown = nullptr;
        EXPECT_FALSE(dialog.Report().empty());
        after[0] = StatusPaneText(*bar, 0).toStdString();
        after[1] = StatusPaneText(*bar, 1).toStdString();
        Click(dialog.Button(kWcCancel));
    });
    frame_->CommandAction(kCmdWorstCase)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answer.Answered());
    analysis->Unsubscribe(recorder);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    // Each run in the first pane while it went, in the order the calculation makes them.
    const std::vector<std::string>& runs = recorder.panes[0];
    const std::vector<std::string> expected = {"Get Nominal Value",
                                               "Run SENS for R1",
                                               "Run SENS for R2",
                                               "Calculate Random Change for RSS for V(OUT) R1",
                                               "Calculate Random Change for RSS for V(OUT) R2",
                                               "Run MCA Low",
                                               "Run EVA Low",
                                               "Run EVA High"};
    EXPECT_EQ(runs, expected);
    // The cases of every run in the second: 1, 2 and 3 of 3, over and over.
    const std::vector<std::string>& cases = recorder.panes[1];
    ASSERT_GE(cases.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(cases.begin(), cases.begin() + 3),
              (std::vector<std::string>{"Case 1 of 3", "Case 2 of 3", "Case 3 of 3"}));
    for (const std::string& text : cases)
        EXPECT_TRUE(std::regex_match(text, std::regex("Case [123] of 3"))) << text;
    // Both empty once the calculation ended.
    EXPECT_EQ(after[0], "");
    EXPECT_EQ(after[1], "");
}

// On the divider's transient window MCA makes the output's histogram (kept by the circuit once the
// dialog closed) and fills it with one value per Monte Carlo case of its run; its rows are the
// histogram's mean and sigma, the bounds mean -/+ 2.58 sigma, the spread the divider's (both 1 %
// resistors uniform: 18.75 mV sqrt(2/3), within 20 % for 100 cases).
TEST_F(WorstCaseDialogTest, McaOnTheTransientWindowFillsTheOutputsHistogram)
{
    OpenCircuit("wc_divider.cir");
    ASSERT_NE(RunAnalysisWindow(*frame_, kCmdTransient), nullptr);
    CCTDoc& circuit = window_->CircuitDocument();
    CG2DDoc* analysis = circuit.AnalysisDoc(0);
    ASSERT_NE(analysis, nullptr);
    analysis->monteCarloRuns = "100";
    analysis->monteCarloSeed = "7";
    analysis->optionBits = (analysis->optionBits & ~3u) | 2u;
    CBoxAnswerer boxes;
    std::string report;
    CModalAnswer<CWorstCaseAnalysisDlg> answer([&](CWorstCaseAnalysisDlg& dialog) {
        for (const int id : {kWcSens, kWcRss, kWcEva})
            if (dialog.Check(id)->isChecked()) {
                ClickCheck(dialog.Check(id));
            }
        ASSERT_TRUE(dialog.Check(kWcMca)->isChecked());
        TypeOutput(dialog, 0, "V(OUT)");
        Click(dialog.Button(kWcCalculate));
        report = dialog.Report();
        Click(dialog.Button(kWcClose));
    });
    frame_->CommandAction(kCmdWorstCase)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    const CMCDoc* histogram = circuit.FindHistogram(0, "V(OUT)");
    ASSERT_NE(histogram, nullptr);
    EXPECT_TRUE(histogram->worstCase);
    double low = 0, high = 0, mean = 0, sigma = 0;
    int count = 0;
    histogram->GetStatistics(low, &mean, high, &sigma, count);
    EXPECT_EQ(count, 100);
    EXPECT_NEAR(mean, Divider(1000, 3000), 4.0 * 0.0153 / 10.0);
    EXPECT_NEAR(sigma, 0.01875 * std::sqrt(2.0 / 3.0), 0.2 * 0.0153);
    EXPECT_EQ(report.find("not found"), std::string::npos) << report;
    EXPECT_NEAR(ValueRow(report, "By Monte Carlo Analysis Low"), mean - 2.58 * sigma, 5e-4) << report;
    EXPECT_NEAR(ValueRow(report, "By Monte Carlo Analysis High"), mean + 2.58 * sigma, 5e-4) << report;
    // The analysis's Monte Carlo options are as they were.
    EXPECT_EQ(analysis->optionBits & kOptionMonteCarlo, 0u);
}

TEST_F(WorstCaseDialogTest, WithTheStatusBarOptionOffTheDialogHasNoBar)
{
    OpenCircuit("wc_divider.cir");
    const int kept = WindowSettings().statusBar;
    WindowSettings().statusBar = 0;
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        EXPECT_EQ(dialog.StatusBar(), nullptr);
        EXPECT_EQ(dialog.findChild<QStatusBar*>(), nullptr);
        // The calculation runs as well without it.
        TypeOutput(dialog, 0, "V(OUT)");
        Click(dialog.Button(kWcCalculate));
        EXPECT_NE(dialog.Report().find("Nominal value = 7.500\n"), std::string::npos) << dialog.Report();
        Click(dialog.Button(kWcCancel));
    });
    WindowSettings().statusBar = kept;
}

TEST_F(WorstCaseDialogTest, DraggingTheThirdSetAboveTheFirstMovesItsColumnFirst)
{
    OpenCircuit("wc_three_sets.cir");
    CBoxAnswerer boxes;
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        ASSERT_EQ(dialog.Inputs()->columnCount(), 6);
        CModalAnswer<CWCToleranceDlg> sets([&](CWCToleranceDlg& edit) {
            CWCToleranceColumnListBox* names = edit.Names();
            ASSERT_EQ(names->count(), 3);
            // Pressed on "Load" and dropped on "Aging".
            const QPoint third = names->visualItemRect(names->item(2)).center();
            const QPoint first = names->visualItemRect(names->item(0)).topLeft() + QPoint(2, 1);
            QTest::mousePress(names->viewport(), Qt::LeftButton, Qt::NoModifier, third);
            EXPECT_EQ(names->DragIndex(), 2);
            QMimeData data;
            data.setData(kDragListFormat, names->CopyItemToGlobal(2));
            // A drag inside the list moves, Ctrl or not; a name from elsewhere is refused.
            EXPECT_EQ(names->GetDropEffect(&data, Qt::ControlModifier), Qt::MoveAction);
            EXPECT_TRUE(names->OnDrop(&data, Qt::MoveAction, first));
            QTest::mouseRelease(names->viewport(), Qt::LeftButton, Qt::NoModifier, first);
            EXPECT_EQ(names->GetDropEffect(&data, Qt::NoModifier), Qt::IgnoreAction);
            ASSERT_EQ(names->count(), 3);
            EXPECT_EQ(names->item(0)->text(), "Load");
            EXPECT_EQ(names->item(1)->text(), "Aging");
            EXPECT_EQ(names->item(2)->text(), "Heat");
            EXPECT_EQ(names->currentRow(), 0);
            EXPECT_EQ(edit.NameEdit()->text(), "Load");
            // "Aging" dropped on "Heat", just below its own place, stays where it was: once its old
            // place is gone it stands one index above the drop's.
            QTest::mousePress(names->viewport(), Qt::LeftButton, Qt::NoModifier,
                              names->visualItemRect(names->item(1)).center());
            data.setData(kDragListFormat, names->CopyItemToGlobal(1));
            EXPECT_TRUE(names->OnDrop(&data, Qt::MoveAction, names->visualItemRect(names->item(2)).topLeft() + QPoint(2, 1)));
            EXPECT_EQ(names->item(0)->text(), "Load");
            EXPECT_EQ(names->item(1)->text(), "Aging");
            EXPECT_EQ(names->item(2)->text(), "Heat");
            ASSERT_EQ(edit.Sets().columns.size(), 3u);
            EXPECT_EQ(edit.Sets().columns[0].name, "Load");
            EXPECT_EQ(edit.Sets().columns[1].name, "Aging");
            EXPECT_EQ(edit.Sets().columns[2].name, "Heat");
            edit.accept();
        });
        Click(dialog.Button(kWcTolerance));
        ASSERT_TRUE(sets.Answered());
        // The inputs list's set columns follow, with their entries.
        EXPECT_EQ(dialog.Inputs()->horizontalHeaderItem(3)->text(), "Load");
        EXPECT_EQ(dialog.Inputs()->horizontalHeaderItem(4)->text(), "Aging");
        EXPECT_EQ(dialog.Inputs()->horizontalHeaderItem(5)->text(), "Heat");
        EXPECT_EQ(Column(*dialog.Inputs(), 3), (std::vector<std::string>{"4%,0,0", "0,0,5%"}));
        EXPECT_EQ(Column(*dialog.Inputs(), 4), (std::vector<std::string>{"1%,0,0", "0,2%,0"}));
        Click(dialog.Button(kWcClose));
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    ASSERT_EQ(window_->Save(), kStatusOk);
    const std::string saved = Unix(FileBytes(path_));
    const size_t section = saved.find("[WCTolerance]\n");
    ASSERT_NE(section, std::string::npos) << saved;
    EXPECT_NE(saved.find("Tol Name=Load\nCol Width=78\nInput Name=R1\nNeg=4%\nInput Name=R2\nRnd=5%\n"
                         "Tol Name=Aging\nCol Width=76\nInput Name=R1\nNeg=1%\nInput Name=R2\nPos=2%\n"
                         "Tol Name=Heat\nCol Width=77\nInput Name=R1\nRnd=3%\n",
                         section),
              std::string::npos)
        << saved.substr(section);
}

TEST_F(WorstCaseDialogTest, OutputsMenuDeletesARowAndTheDialogLooksAsItShould)
{
    OpenCircuit("wc_divider.cir");
    CBoxAnswerer boxes;
    QImage picture;
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        TypeOutput(dialog, 0, "V(IN)");
        TypeOutput(dialog, 1, "V(OUT)");
        ASSERT_EQ(dialog.Outputs()->rowCount(), 3);
        // The last, empty row has no Delete.
        QMenu last;
        dialog.FillOutputMenu(last, 2);
        for (const QAction* action : last.actions())
            EXPECT_FALSE(action->text().startsWith("Delete")) << action->text().toStdString();
        QMenu first;
        dialog.FillOutputMenu(first, 0);
        ASSERT_FALSE(first.actions().isEmpty());
        EXPECT_EQ(first.actions()[0]->text(), "Delete V(IN)");
        dialog.RunOutputCommand(first.actions()[0]->data().toInt(), 0);
        ASSERT_EQ(dialog.Outputs()->rowCount(), 2);
        EXPECT_EQ(dialog.Outputs()->item(0, 0)->text(), "V(OUT)");
        // EVA and EVA (Optimizer) exclude each other.
        ClickCheck(dialog.Check(kWcEvao));
        EXPECT_FALSE(dialog.Check(kWcEva)->isChecked());
        EXPECT_TRUE(dialog.Check(kWcEvaTable)->isEnabled());
        ClickCheck(dialog.Check(kWcEva));
        EXPECT_FALSE(dialog.Check(kWcEvao)->isChecked());
        // The boxes that depend on a method follow it at once: MCA's detail, RSS's estimate.
        ClickCheck(dialog.Check(kWcMca));
        EXPECT_FALSE(dialog.Check(kWcMcDetail)->isEnabled());
        ClickCheck(dialog.Check(kWcMca));
        EXPECT_TRUE(dialog.Check(kWcMcDetail)->isEnabled());
        ClickCheck(dialog.Check(kWcRss));
        EXPECT_FALSE(dialog.Check(kWcEstimate)->isEnabled());
        EXPECT_FALSE(dialog.Check(kWcRssTable)->isEnabled());
        ClickCheck(dialog.Check(kWcRss));
        EXPECT_TRUE(dialog.Check(kWcEstimate)->isEnabled());
        Click(dialog.Button(kWcCalculate));
        dialog.resize(760, 520);
        QApplication::processEvents();
        picture = dialog.grab().toImage();
        Click(dialog.Button(kWcCancel));
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    golden::ExpectMatchesGolden(picture, "worst_case_dialog.png", "worst_case_dialog", {24, 1, 0.002});
}

// The Optimize dialogs shown while it lives: how many, each one's title, its run status and set-up
// as it went, and how many are gone again.
class COptimizeDialogWatch : public QObject {
public:
    COptimizeDialogWatch() { qApp->installEventFilter(this); }
    ~COptimizeDialogWatch() override { qApp->removeEventFilter(this); }
    COptimizeDialogWatch(const COptimizeDialogWatch&) = delete;
    COptimizeDialogWatch& operator=(const COptimizeDialogWatch&) = delete;

    int shown = 0, gone = 0;
    bool stopFirst = false;   // Stop is pressed in the first dialog once its run goes
    std::vector<std::string> titles;
    std::vector<int> statuses;
    std::vector<COptimizeData> setUps;   // each one's set-up as it closed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<COptimizeDlg*>(watched);
        if (dialog && event->type() == QEvent::Show) {
            ++shown;
            titles.push_back(dialog->windowTitle().toStdString());
            if (stopFirst && shown == 1) {
                auto* poll = new QTimer(dialog);
                connect(poll, &QTimer::timeout, dialog, [dialog, poll] {
                    if (dialog->Running()) {
                        poll->stop();
                        Click(dialog->Button(kOptStop));
                    }
                });
                poll->start(1);
            }
            connect(dialog, &QObject::destroyed, this, [this] { ++gone; });
        } else if (dialog && event->type() == QEvent::Hide) {
            statuses.push_back(dialog->RunStatus());
            setUps.push_back(dialog->Data());
        }
        return false;
    }
};

// The lowest and highest value of f over every corner of the box of values x (1 -+ tolerance).
std::pair<double, double> CornerSearch(const std::function<double(const std::vector<double>&)>& f,
                                       const std::vector<double>& x, double tolerance)
{
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (unsigned corner = 0; corner < (1u << x.size()); ++corner) {
        std::vector<double> values = x;
        for (size_t k = 0; k < x.size(); ++k)
            values[k] *= (corner >> k & 1u) ? 1 + tolerance : 1 - tolerance;
        const double y = f(values);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    return {low, high};
}

// The part of the report that is about the output: from its "Output Function" line to the next.
std::string OutputBlock(const std::string& report, const std::string& output)
{
    const size_t at = report.find("Output Function = " + output + "\n");
    if (at == std::string::npos)
        return "";
    const size_t next = report.find("Output Function = ", at + 1);
    return report.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

// A report number with its scale suffix ("1.100K").
double ReportNumber(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    switch (*end) {
    case 'K': return value * 1e3;
    case 'M': return value * 1e6;
    case 'm': return value * 1e-3;
    case 'u': return value * 1e-6;
    default: return end == text.c_str() ? NAN : value;
    }
}

// The "EVA Parameter Values" Low and High of the variable in the output's "Optimized EVA Table"
// (the table's columns: name, value, tolerance, the EVA tolerances' Min% and Max%, the parameter
// values' Low and High, then the sensitivities).
std::pair<double, double> EvaParameterValues(const std::string& block, const std::string& name)
{
    const size_t table = block.find("Optimized EVA Table\n");
    const size_t row = table == std::string::npos ? table : block.find("\n" + name + " ", table);
    if (row == std::string::npos)
        return {NAN, NAN};
    std::istringstream line(block.substr(row + 1, block.find('\n', row + 1) - row - 1));
    std::vector<std::string> cells((std::istream_iterator<std::string>(line)), std::istream_iterator<std::string>());
    if (cells.size() < 7)
        return {NAN, NAN};
    return {ReportNumber(cells[5]), ReportNumber(cells[6])};
}

// EVA (Optimizer) on a divider of two 1k 10 % resistors, R3 across the source with no tolerance:
// each of its optimizations is a run of the Optimize dialog, opened on the set-up as a worst-case
// step, that runs at once and closes itself (two per output: the low end, then the high end).
// Against the exhaustive search of the box's corners: the output times the drop across R1 peaks
// inside the box, where EVA's two ends both put it (25), and the optimizer's low end, a corner
// (24.75), replaces EVA's; the divider's output is monotonic, its corners EVA's ends, which stay.
// R3, whose EVA ends are equal, is left out of the optimization. The circuit is as it was.
TEST_F(WorstCaseDialogTest, EvaOptimizerRunsEachStepInTheOptimizeDialogAgainstTheCorners)
{
    OpenCircuit("wc_split_divider.cir");
    CBoxAnswerer boxes;
    COptimizeDialogWatch watch;
    std::string report;
    const std::string split = "V(OUT)*(V(IN)-V(OUT))";
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        ASSERT_TRUE(dialog.Ready());
        EXPECT_EQ(Column(*dialog.Inputs(), 0), (std::vector<std::string>{"R1", "R2", "R3"}));
        ClickCheck(dialog.Check(kWcEvao));
        EXPECT_FALSE(dialog.Check(kWcEva)->isChecked());
        TypeOutput(dialog, 0, split);
        TypeOutput(dialog, 1, "V(OUT)");
        Click(dialog.Button(kWcCalculate));
        report = dialog.Report();
        Click(dialog.Button(kWcCancel));
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    // Four optimizations, each in an Optimize dialog of the Dynamic DC run that ran well and went.
    EXPECT_EQ(watch.shown, 4);
    EXPECT_EQ(watch.gone, 4);
    EXPECT_EQ(watch.statuses, (std::vector<int>{0, 0, 0, 0}));
    for (const std::string& title : watch.titles) {
        EXPECT_EQ(title, "Dynamic DC Optimize");
    }
    const auto product = [](const std::vector<double>& r) {
        const double out = Divider(r[0], r[1]);
        return out * (10 - out);
    };
    const auto [productLow, productHigh] = CornerSearch(product, {1000, 1000}, 0.1);
    const auto [dividerLow, dividerHigh] = CornerSearch([](const std::vector<double>& r) { return Divider(r[0], r[1]); },
                                                        {1000, 1000}, 0.1);
    ASSERT_NEAR(productLow, 24.75, 1e-12);
    ASSERT_NEAR(productHigh, 25.0, 1e-12);   // both resistors at one end: r = 1/2, the peak
    const std::string first = OutputBlock(report, split), second = OutputBlock(report, "V(OUT)");
    ASSERT_NE(first.find("Optimized EVA Table\n"), std::string::npos) << report;
    ASSERT_NE(second.find("Optimized EVA Table\n"), std::string::npos) << report;
    // The product: the optimizer's low end is the lowest corner, strictly below EVA's 25; the
    // high end stays EVA's, the peak.
    EXPECT_NEAR(ValueRow(first, "By Extreme Value Low"), productLow, 5e-3) << first;
    EXPECT_NEAR(ValueRow(first, "By Extreme Value High"), 25.0, 5e-3) << first;
    const auto [r1, r1High] = EvaParameterValues(first, "R1");
    const auto [r2, r2High] = EvaParameterValues(first, "R2");
    EXPECT_NEAR(std::min(r1, r2), 900, 0.5) << first;
    EXPECT_NEAR(std::max(r1, r2), 1100, 0.5) << first;
    EXPECT_NEAR(r1High, r2High, 0.5) << first;
    // The divider: EVA's ends are the corners, which no search goes beyond.
    EXPECT_NEAR(ValueRow(second, "By Extreme Value Low"), dividerLow, 5e-4) << second;
    EXPECT_NEAR(ValueRow(second, "By Extreme Value High"), dividerHigh, 5e-4) << second;
    EXPECT_NEAR(EvaParameterValues(second, "R1").first, 1100, 1e-9) << second;
    EXPECT_NEAR(EvaParameterValues(second, "R1").second, 900, 1e-9) << second;
    EXPECT_NEAR(EvaParameterValues(second, "R2").first, 900, 1e-9) << second;
    EXPECT_NEAR(EvaParameterValues(second, "R2").second, 1100, 1e-9) << second;
    // The set-up of the last step: one row per variable, R3 disabled; Hooke-Jeeves alone from the
    // circuit's values, one goal, the divider's output maximized.
    ASSERT_EQ(watch.setUps.size(), 4u);
    const COptimizeData& setUp = watch.setUps.back();
    EXPECT_EQ(watch.setUps[2].goals[0].kind, kGoalMinimizes);
    ASSERT_GE(setUp.params.size(), 4u);
    EXPECT_EQ(setUp.params[0].name, "R1");
    EXPECT_EQ(setUp.params[2].name, "R3");
    EXPECT_EQ(setUp.params[0].enabled, 1);
    EXPECT_EQ(setUp.params[1].enabled, 1);
    EXPECT_EQ(setUp.params[2].enabled, 0);
    EXPECT_NEAR(std::strtod(setUp.params[0].low.c_str(), nullptr), 900, 1e-9);
    EXPECT_NEAR(std::strtod(setUp.params[0].high.c_str(), nullptr), 1100, 1e-9);
    EXPECT_EQ(setUp.useInitialValue, 0);
    ASSERT_EQ(setUp.settings.methods.size(), 1u);
    EXPECT_EQ(setUp.settings.methods[0].id, kOptHooke);
    EXPECT_EQ(setUp.settings.hookeTolText, "1u");
    EXPECT_EQ(setUp.settings.hookePercentTolText, "1u");
    EXPECT_EQ(setUp.goals[0].expression, "V(OUT)");
    EXPECT_EQ(setUp.goals[0].kind, kGoalMaximizes);
    // Cancel: nothing kept, no "Optimize" section either.
    ExpectUnchanged();
    for (const CKeptSection& section : window_->CircuitDocument().circuitFile.keptSections) {
        EXPECT_NE(section.name, "Optimize");
    }
}

// Stop in the first optimization's dialog ends the whole calculation: no further Optimize dialog
// opens, EVA's ends stay in the report, no message, and the circuit is as it was.
TEST_F(WorstCaseDialogTest, StopInAnOptimizationEndsTheWholeCalculation)
{
    OpenCircuit("wc_split_divider.cir");
    CBoxAnswerer boxes;
    COptimizeDialogWatch watch;
    watch.stopFirst = true;
    std::string report;
    const std::string split = "V(OUT)*(V(IN)-V(OUT))";
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        ASSERT_TRUE(dialog.Ready());
        ClickCheck(dialog.Check(kWcEvao));
        TypeOutput(dialog, 0, split);
        TypeOutput(dialog, 1, "V(OUT)");
        Click(dialog.Button(kWcCalculate));
        report = dialog.Report();
        Click(dialog.Button(kWcCancel));
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(watch.gone, 1);
    EXPECT_EQ(watch.statuses, (std::vector<int>{kStatusStoppedByUser}));
    // EVA's ends: 25 at both ends of the product, the corners of the divider.
    const std::string first = OutputBlock(report, split), second = OutputBlock(report, "V(OUT)");
    EXPECT_NEAR(ValueRow(first, "By Extreme Value Low"), 25.0, 5e-3) << report;
    EXPECT_NEAR(ValueRow(first, "By Extreme Value High"), 25.0, 5e-3) << report;
    EXPECT_NEAR(ValueRow(second, "By Extreme Value Low"), Divider(1100, 900), 5e-4) << report;
    ExpectUnchanged();
}

// On the divider's transient window (Kind > Worst Case...) each optimization of EVA (Optimizer) is
// the Optimize dialog of that analysis, each point a transient: the split's low end is the box's
// lowest corner, and the analysis keeps its plot rows.
TEST_F(WorstCaseDialogTest, EvaOptimizerOnTheTransientWindowOptimizesItsRuns)
{
    OpenCircuit("wc_split_divider.cir");
    CG2DView* view = RunAnalysisWindow(*frame_, kCmdTransient);
    ASSERT_NE(view, nullptr);
    const size_t rows = view->Document().plotRows.size();
    CBoxAnswerer boxes;
    COptimizeDialogWatch watch;
    std::string report;
    CModalAnswer<CWorstCaseAnalysisDlg> answer([&](CWorstCaseAnalysisDlg& dialog) {
        ClickCheck(dialog.Check(kWcEvao));
        TypeOutput(dialog, 0, "V(OUT)*(V(IN)-V(OUT))");
        Click(dialog.Button(kWcCalculate));
        report = dialog.Report();
        Click(dialog.Button(kWcCancel));
    });
    frame_->CommandAction(kCmdWorstCase)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    EXPECT_EQ(watch.shown, 2);
    EXPECT_EQ(watch.gone, 2);
    EXPECT_EQ(watch.statuses, (std::vector<int>{0, 0}));
    for (const std::string& title : watch.titles) {
        EXPECT_EQ(title, "Optimize");
    }
    EXPECT_EQ(report.rfind("Transient Worst Case ", 0), 0u) << report;
    EXPECT_NE(report.find("Optimized EVA Table\n"), std::string::npos) << report;
    EXPECT_NEAR(ValueRow(report, "By Extreme Value Low"), 24.75, 5e-3) << report;
    EXPECT_NEAR(ValueRow(report, "By Extreme Value High"), 25.0, 5e-3) << report;
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    EXPECT_EQ(frame_->AnalysisWindow()->View().Document().plotRows.size(), rows);
}

class WorstCaseTextCircuitTest : public WorstCaseDialogTest {
protected:
    void OpenText(const std::string& text)
    {
        path_ = (dir_ / "wc.cir").string();
        std::ofstream(path_) << text;
        frame_ = &Open({path_});
        text_ = frame_->TopTextFrame();
        ASSERT_NE(text_, nullptr);
        frame_->MdiArea().setActiveSubWindow(text_);
        QApplication::processEvents();
    }

    CTxtFrame* text_ = nullptr;
};

TEST_F(WorstCaseTextCircuitTest, CalculateWritesTheCopyAndCloseWritesTheSensStatementAsOneUndoStep)
{
    CBoxAnswerer boxes;
    OpenText("Worst case\nV1 IN 0 10\nR1 IN OUT 1K LOT=1%\nR2 OUT 0 3K LOT=5%\n.sens V(IN)\n.END\n");
    const std::string before = PlainText(text_->View()).toStdString();
    WorstCase([&](CWorstCaseAnalysisDlg& dialog) {
        ASSERT_TRUE(dialog.Ready());
        TypeOutput(dialog, 0, "V(OUT)");
        TypeOutput(dialog, 1, "I(V1)");
        ClickCheck(dialog.Check(kWcExcel));
        Click(dialog.Button(kWcCalculate));
        EXPECT_EQ(dialog.ReportPath(), (dir_ / "wc.OWC").string());
        Click(dialog.Button(kWcClose));
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    // The copy beside the report: the analysis's sheet, the title, the first output's extremes.
    const std::vector<XlsxSheetRead> sheets = ReadXlsx((dir_ / "wc.OWC.xlsx").string());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, "DC OP");
    EXPECT_EQ(sheets[0].At("A1").text, "DC OP Worst Case");
    // The first "Worst case value of" block is V(OUT)'s (the percent block before it has the same
    // labels).
    int values = 1;
    while (values < 200 && sheets[0].At("A" + std::to_string(values)).text != "Worst case value of V(OUT)")
        ++values;
    double evaLow = NAN;
    for (int row = values; row < values + 10 && std::isnan(evaLow); ++row) {
        const XlsxCellRead& value = sheets[0].At("B" + std::to_string(row));
        if (sheets[0].At("A" + std::to_string(row)).text == "By Extreme Value Low" && value.isNumber) {
            evaLow = value.number;
        }
    }
    EXPECT_NEAR(evaLow, Divider(1010, 2850), 1e-6);
    // Close: the outputs replace the old .sens statement, in its place.
    EXPECT_EQ(PlainText(text_->View()).toStdString(),
              "Worst case\nV1 IN 0 10\nR1 IN OUT 1K LOT=1%\nR2 OUT 0 3K LOT=5%\n.sens V(OUT) I(V1)\n.END\n");
    ASSERT_NE(text_->Document().UndoRecord(), nullptr);
    EXPECT_STREQ(text_->Document().UndoRecord()->Name(), ".Sens Update");
    // The report's window came on top: undo in the circuit's.
    frame_->MdiArea().setActiveSubWindow(text_);
    QApplication::processEvents();
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    QApplication::processEvents();
    EXPECT_EQ(PlainText(text_->View()).toStdString(), before);
}

} // namespace worst_case_dialog_test
