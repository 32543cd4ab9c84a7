// File > Load Monte Carlo File on Qt's offscreen platform, driven by QTest events. The fixture is a
// run's own output: the divider of two 1 k, 1 % resistors of tests/app/data/monte_carlo run through
// the program for 12 Gaussian cases whose "Report When" condition holds for every case; the report
// blocks of two of its cases make the file the dialog reads:
//  - the dialog lists the file's two cases in natural order; both selected, OK writes circuit1.CIR
//    and circuit2.CIR beside the circuit, opens them, and each runs through the program to the
//    V(OUT) its case gave within the ten digits its values are listed with; the dialog and its
//    list match their golden image;
//  - Cancel with both selected writes nothing, and the next opening shows the same path and cases;
//  - a text circuit open in its window with an unsaved edit: its case becomes a text made of the
//    window's text, opened in a text window, that reruns to the case's V(OUT);
//  - failures, each with its message and nothing written: a file that reports no case (OK stays
//    disabled), a case whose value line is damaged, a file that does not exist.
#include "box_answerer.h"
#include "golden_compare.h"
#include "app/window_settings.h"
#include "gui/command_table.h"
#include "gui/load_monte_carlo_dialog.h"
#include "gui/main_frame_window.h"
#include "gui/page_geometry.h"
#include "gui/text_view.h"
#include "circuit/grid_text_edits.h"
#include "../app/measure_sections.h"
#include "../app/shell_command.h"
#include "../common/temp_dir.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kMarker = "occurred for the following parameters";

std::string Unix(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string Divider()
{
    return Unix(ReadBytes(std::string(ONDRIX_TEST_DATA) + "/../../app/data/monte_carlo/divider.cir"));
}

// The measured V(OUT) of a numeric output; NaN when it has none.
double MeasuredVout(const std::string& output)
{
    const auto sections = measuresections::MeasureSections(output);
    if (sections.empty() || !sections.front().count("VOUT"))
        return std::nan("");
    return std::stod(sections.front().at("VOUT"));
}

// The report block of a case's numeric output: from its "Case=" header box to the end.
std::string CaseBlock(const std::string& output, int index)
{
    const size_t at = output.find("Case=" + std::to_string(index));
    const size_t line = at == std::string::npos ? at : output.rfind('\n', at);
    return at == std::string::npos ? "" : output.substr(line + 1);
}

class LoadMonteCarloDialogTest : public ::testing::Test {
protected:
    LoadMonteCarloDialogTest()
    {
        LoadMonteCarloPath().clear();
        // No component library here: the component panel, which would load one, stays hidden.
        savedPanelShow_ = WindowSettings().panels.show;
        WindowSettings().panels.show = 0;
    }
    ~LoadMonteCarloDialogTest() override
    {
        WindowSettings().panels.show = savedPanelShow_;
        LoadMonteCarloPath().clear();
    }

    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
    int RunBatch(const std::string& line)
    {
        WriteBytes(dir / "runs.bat", line + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }

    // The run of 12 cases; the V(OUT) of every case, and the file of the blocks of cases 3 and 11.
    void MakeRunFile()
    {
        WriteBytes(dir / "circuit.cir", Divider() + "\n[Monte Carlo Options]\nAnalysis=Transient\nStatus=On\n"
                                                    "Distribution=Normal\nNumber of Runs=12\nSeed=29\nPerformance=1\n");
        ASSERT_EQ(RunBatch("circuit.cir /T"), 0) << Text("runs.DOC");
        for (int index = 1; index <= 12; ++index)
            outputs.push_back(MeasuredVout(Text("circuit.TNO" + std::to_string(index))));
        const std::string third = CaseBlock(Text("circuit.TNO3"), 3);
        const std::string eleventh = CaseBlock(Text("circuit.TNO11"), 11);
        ASSERT_NE(third.find(kMarker), std::string::npos) << Text("circuit.TNO3");
        ASSERT_NE(eleventh.find(kMarker), std::string::npos) << Text("circuit.TNO11");
        WriteBytes(dir / "circuit.TNO", "Measurement Values\n\n" + eleventh + "\n" + third);
    }

    // Opens the dialog from the File menu and hands it to drive while it is modal.
    void WithDialog(CMainFrameWindow& frame, const std::function<void(CLoadMonteCarloFileDlg&)>& drive)
    {
        bool driven = false;
        QTimer::singleShot(0, &frame, [&] {
            auto* dialog = qobject_cast<CLoadMonteCarloFileDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            driven = true;
            drive(*dialog);
            if (dialog->isVisible())
                QTest::mouseClick(dialog->Control<QPushButton>(kLoadMonteCarloCancel), Qt::LeftButton);
        });
        QAction* action = frame.CommandAction(kCmdLoadMonteCarloFile);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), "Load &Monte Carlo File...");
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(driven);
    }

    // Types the path into the field and leaves it, which reads the file.
    static void ChooseFile(CLoadMonteCarloFileDlg& dialog, const std::string& path)
    {
        QApplication::setActiveWindow(&dialog);
        QLineEdit* field = dialog.Control<QLineEdit>(kLoadMonteCarloPath);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(path));
        QTest::keyClick(field, Qt::Key_Tab);
    }

    static std::vector<std::string> Texts(const QListWidget* list)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    }

    static void ClickItem(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    static void Click(CLoadMonteCarloFileDlg& dialog, int id)
    {
        QTest::mouseClick(dialog.Control<QPushButton>(id), Qt::LeftButton);
    }

    TempDir dir;
    std::vector<double> outputs;
    int savedPanelShow_ = 1;
};

TEST_F(LoadMonteCarloDialogTest, TwoSelectedCasesBecomeCircuitsThatRerunToTheirValues)
{
    MakeRunFile();
    CMainFrameWindow frame;
    WithDialog(frame, [&](CLoadMonteCarloFileDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Load Monte Carlo File");
        EXPECT_TRUE(dialog.Control<QLineEdit>(kLoadMonteCarloPath)->text().isEmpty());
        EXPECT_FALSE(dialog.Control<QPushButton>(kLoadMonteCarloSelectAll)->isEnabled());
        ChooseFile(dialog, dir / "circuit.TNO");
        auto* list = dialog.Control<QListWidget>(kLoadMonteCarloCases);
        EXPECT_EQ(Texts(list), (std::vector<std::string>{"Case=3", "Case=11"}));
        EXPECT_FALSE(dialog.Control<QPushButton>(kLoadMonteCarloOk)->isEnabled());
        ClickItem(list, 0);
        ClickItem(list, 1);
        EXPECT_EQ(list->selectedItems().size(), 2);
        ASSERT_TRUE(dialog.Control<QPushButton>(kLoadMonteCarloOk)->isEnabled());
        dialog.Control<QLineEdit>(kLoadMonteCarloPath)->setText("circuit.TNO");   // the same on every machine
        QApplication::processEvents();
        golden::ExpectMatchesGolden(dialog.grab().toImage(), "load_monte_carlo_dialog.png", "load_monte_carlo_dialog",
                                    {8, 1, 0.002});
        dialog.Control<QLineEdit>(kLoadMonteCarloPath)->setText(QString::fromStdString(dir / "circuit.TNO"));
        Click(dialog, kLoadMonteCarloOk);
        EXPECT_FALSE(dialog.isVisible());
    });
    // The file's order: case 11 first.
    ASSERT_TRUE(Exists("circuit1.CIR"));
    ASSERT_TRUE(Exists("circuit2.CIR"));
    EXPECT_FALSE(Exists("circuit3.CIR"));
    EXPECT_NE(Text("circuit1.CIR").find("Text=\"Case=11\""), std::string::npos) << Text("circuit1.CIR");
    EXPECT_NE(Text("circuit2.CIR").find("Text=\"Case=3\""), std::string::npos) << Text("circuit2.CIR");
    // Both opened in windows.
    int shown = 0;
    for (QMdiSubWindow* window : frame.findChild<QMdiArea*>()->subWindowList())
        shown += window->windowTitle().contains("circuit1.CIR") || window->windowTitle().contains("circuit2.CIR");
    EXPECT_EQ(shown, 2);

    // Each reruns on its own to its case's output.
    for (const auto& [name, index] : {std::pair<std::string, int>{"circuit1", 11}, {"circuit2", 3}}) {
        ASSERT_EQ(RunBatch(name + ".CIR /T"), 0) << Text("runs.DOC");
        const double rerun = MeasuredVout(Text(name + ".TNO"));
        EXPECT_NEAR(rerun, outputs[static_cast<size_t>(index - 1)], 1e-8 * 0.5) << name;
        EXPECT_NE(rerun, 0.5) << name;
    }
}

// A SPICE text circuit open in its window with an unsaved edit (R2 at 2 k): the case file of its
// run lists its case, OK writes the case as a text circuit made of the window's text, with the
// case's value in R1's line, opens it in a text window, and it reruns to the case's V(OUT) with the
// edited R2.
TEST_F(LoadMonteCarloDialogTest, ACaseOfAnOpenTextCircuitIsATextOfItsWindowsText)
{
    const std::string text = "divider\nV1 IN 0 DC 1\nR1 IN OUT 1K LOT=1%\nR2 OUT 0 1K\n.TRAN 1U 10U\n"
                             ".MEASURE TRAN vout FIND V(OUT) AT=5U\n.MC 4 TRAN V(OUT) YMAX SEED=3 ;$OXE 1\n.END\n";
    WriteBytes(dir / "circuit.cir", text);
    ASSERT_EQ(RunBatch("circuit.cir /T"), 0) << Text("runs.DOC");
    const std::string output = Text("circuit.TNO2");
    const size_t value = output.find("component for:R1=");
    ASSERT_NE(value, std::string::npos) << output;
    const std::string r1 = output.substr(value + 17, output.find('\n', value) - value - 17);
    const double resistance = std::stod(r1);
    ASSERT_NE(resistance, 1000.0);
    WriteBytes(dir / "circuit.TNO", CaseBlock(output, 2));

    CMainFrameWindow frame;
    // The window program measures the case notes as its schematic view measures texts.
    EXPECT_EQ(SchematicTextLineHeight(), CTextMeasure().LineHeight());
    EXPECT_EQ(SchematicTextLineHeight(), 13);
    CTxtFrame* shown = frame.OpenFile(dir / "circuit.cir");
    ASSERT_NE(shown, nullptr);
    std::string edited = shown->Document().GetText();
    const std::string r2 = "R2 OUT 0 1K";
    ASSERT_NE(edited.find(r2), std::string::npos) << edited;
    edited.replace(edited.find(r2), r2.size(), "R2 OUT 0 2K");
    shown->Document().ReplaceText(edited, "Typing");
    WithDialog(frame, [&](CLoadMonteCarloFileDlg& dialog) {
        ChooseFile(dialog, dir / "circuit.TNO");
        auto* list = dialog.Control<QListWidget>(kLoadMonteCarloCases);
        ASSERT_EQ(Texts(list), (std::vector<std::string>{"Case=2"}));
        ClickItem(list, 0);
        Click(dialog, kLoadMonteCarloOk);
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(Exists("circuit1.CIR"));
    const std::string written = Text("circuit1.CIR");
    EXPECT_NE(written.find("\nR1 IN OUT " + r1 + "\nR2 OUT 0 2K\n"), std::string::npos) << written;
    EXPECT_EQ(written.find(".MC"), std::string::npos) << written;
    EXPECT_EQ(Unix(Text("circuit.cir")), text);
    EXPECT_FALSE(Exists("T$$$$$$T.CIR"));
    int opened = 0;
    for (QMdiSubWindow* window : frame.findChild<QMdiArea*>()->subWindowList())
        opened += window->windowTitle().contains("circuit1.CIR") && qobject_cast<CTxtFrame*>(window) != nullptr;
    EXPECT_EQ(opened, 1);

    ASSERT_EQ(RunBatch("circuit1.CIR /T"), 0) << Text("runs.DOC");
    const double expected = 2000.0 / (resistance + 2000.0);
    EXPECT_NEAR(MeasuredVout(Text("circuit1.TNO")), expected, 1e-8 * expected) << Text("circuit1.TNO");
}

TEST_F(LoadMonteCarloDialogTest, CancelWritesNothingAndThePathIsKept)
{
    MakeRunFile();
    CMainFrameWindow frame;
    WithDialog(frame, [&](CLoadMonteCarloFileDlg& dialog) {
        ChooseFile(dialog, dir / "circuit.TNO");
        Click(dialog, kLoadMonteCarloSelectAll);
        EXPECT_EQ(dialog.Control<QListWidget>(kLoadMonteCarloCases)->selectedItems().size(), 2);
        Click(dialog, kLoadMonteCarloClearAll);
        EXPECT_FALSE(dialog.Control<QPushButton>(kLoadMonteCarloOk)->isEnabled());
        Click(dialog, kLoadMonteCarloSelectAll);
        Click(dialog, kLoadMonteCarloCancel);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_FALSE(Exists("circuit1.CIR"));
    WithDialog(frame, [&](CLoadMonteCarloFileDlg& dialog) {
        EXPECT_EQ(dialog.Control<QLineEdit>(kLoadMonteCarloPath)->text().toStdString(), dir / "circuit.TNO");
        EXPECT_EQ(Texts(dialog.Control<QListWidget>(kLoadMonteCarloCases)), (std::vector<std::string>{"Case=3", "Case=11"}));
    });
    EXPECT_FALSE(Exists("circuit1.CIR"));
}

TEST_F(LoadMonteCarloDialogTest, BadFilesGetTheirMessagesAndWriteNothing)
{
    WriteBytes(dir / "circuit.cir", Divider());
    const std::string block = "*** Case=2 ***\nV(OUT)>0 " + std::string(kMarker) + ":\n";
    struct Row {
        const char* what;
        std::string contents;    // of circuit.TNO; none: no file
        bool listed;             // a case is listed, selected and OK pressed
        std::string message;
    };
    const Row rows[] = {
        {"a file that reports no case", "Measurement Values\nVOUT 0.5\n", false,
         "No Monte Carlo 'Report When' cases were found in the file."},
        {"a damaged value line", block + "component for:R1 1.0E03\n", true,
         "The Monte Carlo case 'Case=2' holds the damaged line 'component for:R1 1.0E03': a varied value is written "
         "\"component for:\", the part's name, '=' and a number."},
        {"a value that is no number", block + "component for:R1=one\n", true,
         "The Monte Carlo case 'Case=2' holds the damaged line 'component for:R1=one': a varied value is written "
         "\"component for:\", the part's name, '=' and a number."},
        {"a file that does not exist", "", false, "No such file or directory '" + (dir / "circuit.TNO") + "'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove(dir / "circuit.TNO");
        if (!row.contents.empty())
            WriteBytes(dir / "circuit.TNO", row.contents);
        CMainFrameWindow frame;
        CBoxAnswerer answerer(kIdOk);
        WithDialog(frame, [&](CLoadMonteCarloFileDlg& dialog) {
            ChooseFile(dialog, dir / "circuit.TNO");
            auto* list = dialog.Control<QListWidget>(kLoadMonteCarloCases);
            ASSERT_EQ(list->count(), row.listed ? 1 : 0);
            if (!row.listed) {
                EXPECT_FALSE(dialog.Control<QPushButton>(kLoadMonteCarloOk)->isEnabled());
                EXPECT_FALSE(dialog.Control<QPushButton>(kLoadMonteCarloSelectAll)->isEnabled());
                return;
            }
            ClickItem(list, 0);
            Click(dialog, kLoadMonteCarloOk);
        });
        ASSERT_EQ(answerer.texts.size(), 1u) << answerer.AllTexts();
        EXPECT_NE(answerer.texts[0].find(row.message), std::string::npos) << answerer.texts[0];
        EXPECT_FALSE(Exists("circuit1.CIR"));
        EXPECT_EQ(Unix(Text("circuit.cir")), Divider());
        LoadMonteCarloPath().clear();
    }
}

}  // namespace
