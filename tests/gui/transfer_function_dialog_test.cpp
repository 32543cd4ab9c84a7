// Analysis > Transfer Function... driven by events: on text circuits Calculate shows the transfer
// function and the impedances of dividers, two-node outputs, currents through voltage and current
// sources, outputs held by sources or an inductor (output impedance "0", no loop reported) and a
// missing source, each against its value by hand; the output impedance of the test source's runs
// against ngspice's .tf (a divider, an emitter follower, an inverting stage); a circuit with no
// operating point or an output that does not evaluate ends the dialog and the command opens it
// again showing the error; opening it makes a schematic's file keep its "TF" section; Close writes
// the .TF statement into the text
// (the saved file holds it, one undo takes it back); on the divider schematic Place Text puts the
// report on the page as the banner and clearing it takes the banner away.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "limits_fixture.h"
#include "modal_answer.h"
#include "text_window_helpers.h"

#include "analysis/transfer_function_runs.h"
#include "cirdata/circuit_records.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/transfer_function_dialog.h"
#include "gui/text_view.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace transfer_function_dialog_test {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void SetCombo(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(combo->lineEdit(), text);
}

void Click(CTransferFunctionDlg& dialog, int id)
{
    QWidget* control = dialog.Control<QWidget>(id);
    ASSERT_NE(control, nullptr) << id;
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
    QApplication::processEvents();
}

std::string Field(CTransferFunctionDlg& dialog, int id)
{
    auto* edit = dialog.Control<QLineEdit>(id);
    return edit ? edit->text().toStdString() : "<no field>";
}

// A number within 1e-5 relative of its value by hand; the texts "inf", "NA", "0" and "" as they are.
void ExpectValue(const std::string& shown, const std::string& expected, const char* what)
{
    char* end = nullptr;
    const double want = std::strtod(expected.c_str(), &end);
    if (expected.empty() || *end != '\0' || want == 0.0) {
        EXPECT_EQ(shown, expected) << what;
        return;
    }
    const double got = std::strtod(shown.c_str(), &end);
    EXPECT_TRUE(!shown.empty() && *end == '\0') << what << ": " << shown;
    EXPECT_NEAR(got, want, std::fabs(want) * 1e-5) << what << ": " << shown;
}

class TransferFunctionTest : public limits_fixture::LimitsWindowTest {
protected:
    void OpenText(const std::string& body)
    {
        path_ = Write("tf.cir", "Transfer function\n" + body + ".END\n");
        app_.InitInstance({path_}, -1);
        QApplication::processEvents();
        frame_ = app_.Frame();
        text_ = frame_->TopTextFrame();
        ASSERT_NE(text_, nullptr);
        frame_->MdiArea().setActiveSubWindow(text_);
        QApplication::processEvents();
    }
    // The command answered by the function; false when no dialog opened.
    bool Dialog(std::function<void(CTransferFunctionDlg&)> answer)
    {
        CModalAnswer<CTransferFunctionDlg> answerer(std::move(answer));
        frame_->UpdateCommandStates();
        EXPECT_TRUE(frame_->IsCommandEnabled(kTransferFunctionTemplate));
        frame_->CommandAction(kTransferFunctionTemplate)->trigger();
        QApplication::processEvents();
        return answerer.Answered();
    }
    // The command answered dialog by dialog (a failed Calculate ends one and the command opens the
    // next): the i-th dialog goes to answers[i], and one left open, or one beyond them, is rejected.
    // The number of dialogs opened.
    int Dialogs(const std::vector<std::function<void(CTransferFunctionDlg&)>>& answers)
    {
        int opened = 0;
        CEveryModalAnswer<CTransferFunctionDlg> answerer([&](CTransferFunctionDlg& dialog) {
            const size_t index = static_cast<size_t>(opened++);
            if (index < answers.size())
                answers[index](dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        frame_->UpdateCommandStates();
        EXPECT_TRUE(frame_->IsCommandEnabled(kTransferFunctionTemplate));
        frame_->CommandAction(kTransferFunctionTemplate)->trigger();
        QApplication::processEvents();
        return opened;
    }

    std::string path_;
    CTxtFrame* text_ = nullptr;
};

struct CTfCase {
    const char* name;
    const char* circuit;
    const char* output;
    const char* input;
    const char* transferFunction;
    const char* inputImpedance;
    const char* outputImpedance;
};

void PrintTo(const CTfCase& tf, std::ostream* out) { *out << tf.name; }

// Two 1k resistors from node 1 to node 2 to ground, driven at node 1.
const CTfCase kCases[] = {
    {"voltage divider", "V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n", "V(2)", "V1", "0.5", "2000", "500"},
    {"output named in lower case", "V1 IN 0 DC 1\nR1 IN OUT 1k\nR2 OUT 0 1k\n", "v(out)", "V1", "0.5", "2000", "500"},
    {"current-driven divider", "I1 0 1 DC 1m\nR1 1 2 1k\nR2 2 0 1k\n", "V(2)", "I1", "1000", "2000", "1000"},
    {"between two nodes", "V1 1 0 DC 1\nR1 1 2 1k\nR2 2 3 1k\nR3 3 0 1k\n", "V(2,3)", "V1", "0.333333333", "3000",
     "666.6666667"},
    {"current through a voltage source", "V1 1 0 DC 1\nR1 1 2 1k\nV2 2 3 DC 0\nR2 3 0 1k\n", "I(V2)", "V1", "0.0005",
     "2000", "2000"},
    {"current of a current source", "V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\nI1 2 0 DC 1m\n", "I(I1)", "V1", "0", "2000",
     "NA"},
    {"output held by a voltage source", "V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n", "V(1)", "V1", "1", "2000", "0"},
    // The test source would close a loop of DC shorts: two sources in series, an inductor.
    {"output held by two sources in series", "V1 1 0 DC 1\nV2 2 1 DC 1\nR1 2 3 1k\nR2 3 0 1k\n", "V(2)", "V1", "1",
     "2000", "0"},
    {"output held by an inductor", "V1 1 0 DC 1\nR1 1 2 1k\nL1 2 0 1m\n", "V(2)", "V1", "0", "1000", "0"},
    {"missing source", "V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n", "V(2)", "V9", "Bad source.", "", ""},
    {"input held by its time function", "V1 1 0 PULSE(1 2 1u 1u 1u 1u 10u)\nR1 1 2 1k\nR2 2 0 1k\n", "V(2)", "V1",
     "Bad source.", "", ""},
    {"input that is no source", "V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n", "V(2)", "R1", "Bad source.", "", ""},
};

class TransferFunctionCaseTest : public TransferFunctionTest, public ::testing::WithParamInterface<CTfCase> {};

TEST_P(TransferFunctionCaseTest, CalculateShowsTheTransferFunctionAndTheImpedances)
{
    const CTfCase& tf = GetParam();
    CBoxAnswerer boxes(kIdOk, true);
    OpenText(tf.circuit);
    std::string shown[3];
    bool placeDisabled = false, stayedOpen = false;
    ASSERT_TRUE(Dialog([&](CTransferFunctionDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Transfer Function");
        placeDisabled = !dialog.Control<QCheckBox>(kTfPlaceText)->isEnabled();
        SetCombo(dialog.Control<QComboBox>(kTfOutput), tf.output);
        SetCombo(dialog.Control<QComboBox>(kTfInput), tf.input);
        Click(dialog, kTfCalculate);
        // Results, "NA" and "Bad source." are no failed run: the dialog stays.
        stayedOpen = dialog.isVisible();
        shown[0] = Field(dialog, kTfTransferFunction);
        shown[1] = Field(dialog, kTfInputImpedance);
        shown[2] = Field(dialog, kTfOutputImpedance);
        dialog.reject();
    }));
    EXPECT_TRUE(placeDisabled);
    EXPECT_TRUE(stayedOpen);
    ExpectValue(shown[0], tf.transferFunction, "Transfer Function");
    ExpectValue(shown[1], tf.inputImpedance, "Input Impedance");
    ExpectValue(shown[2], tf.outputImpedance, "Output Impedance");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

INSTANTIATE_TEST_SUITE_P(Circuits, TransferFunctionCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CTfCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// The divider, the emitter follower and the inverting stage of the .TF batch tests: the dialog shows
// ngspice-39's .tf values (to the six digits of "%g"), and the output impedance the test source's two
// runs give is ngspice's within the forward difference's error.
struct CNgspiceCase {
    const char* name;     // the circuit and its reference in tests/app/data/transfer_function
    const char* output;
    const char* input;
    double tolerance;     // relative, of the output impedance's value
};

void PrintTo(const CNgspiceCase& tf, std::ostream* out) { *out << tf.name; }

// The reference's value of the name ("gain", "zin", "zout").
double Reference(const std::string& text, const std::string& name)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name + " ", 0) == 0)
            return std::strtod(line.c_str() + name.size() + 1, nullptr);
    ADD_FAILURE() << "no " << name;
    return 0.0;
}

// The circuit's lines without its title, .END and the batch test's .TF, .PRINT and .TRAN lines.
std::string CircuitBody(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, body;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::string upper;
        for (const char c : line)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.rfind(".TF", 0) == 0 || upper.rfind(".PRINT", 0) == 0 || upper.rfind(".TRAN", 0) == 0 ||
            upper.rfind(".END", 0) == 0)
            continue;
        body += line + "\n";
    }
    return body;
}

const CNgspiceCase kNgspiceCases[] = {
    {"divider", "V(2)", "V1", 1e-6},
    {"follower", "V(OUT)", "VIN", 1e-5},
    {"inverting", "V(OUT)", "VIN", 1e-6},
};

class TransferFunctionNgspiceTest : public TransferFunctionTest, public ::testing::WithParamInterface<CNgspiceCase> {};

TEST_P(TransferFunctionNgspiceTest, TheTestSourceGivesTheOutputImpedanceOfNgspice)
{
    const CNgspiceCase& tf = GetParam();
    const std::string data = std::string(ONDRIX_TEST_DATA) + "/../../app/data/transfer_function/";
    const std::string reference = ReadFile(data + tf.name + "_ngspice.ref");
    const std::string circuit = ReadFile(data + tf.name + ".cir");
    ASSERT_FALSE(reference.empty());
    ASSERT_FALSE(circuit.empty());
    CBoxAnswerer boxes(kIdOk, true);
    OpenText(CircuitBody(circuit));
    std::string shown[3];
    ASSERT_TRUE(Dialog([&](CTransferFunctionDlg& dialog) {
        SetCombo(dialog.Control<QComboBox>(kTfOutput), tf.output);
        SetCombo(dialog.Control<QComboBox>(kTfInput), tf.input);
        Click(dialog, kTfCalculate);
        shown[0] = Field(dialog, kTfTransferFunction);
        shown[1] = Field(dialog, kTfInputImpedance);
        shown[2] = Field(dialog, kTfOutputImpedance);
        dialog.reject();
    }));
    const char* names[] = {"gain", "zin", "zout"};
    for (int i = 0; i < 3; ++i) {
        const double want = Reference(reference, names[i]);
        const double got = std::strtod(shown[i].c_str(), nullptr);
        EXPECT_NEAR(got, want, std::fabs(want) * 1e-5) << names[i] << ": " << shown[i];
    }
    // The value behind the text, and no test source left to the circuit's run.
    CCTDoc& doc = text_->CircuitDocument();
    const CTransferFunctionResults results = MeasureTransferFunction(doc, tf.output, tf.input);
    const double zout = Reference(reference, "zout");
    EXPECT_NEAR(results.outputImpedanceValue, zout, zout * tf.tolerance);
    ASSERT_NE(doc.GetThread(), nullptr);
    EXPECT_EQ(doc.GetThread()->outputTestSource, nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

INSTANTIATE_TEST_SUITE_P(Circuits, TransferFunctionNgspiceTest, ::testing::ValuesIn(kNgspiceCases),
                         [](const ::testing::TestParamInfo<CNgspiceCase>& info) { return info.param.name; });

// The input list holds the circuit's sources; the expression history is kept in the "TF" section.
TEST_F(TransferFunctionTest, TheInputListHoldsTheSourcesAndTheHistoryKeepsTheExpressions)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenText("V1 1 0 DC 1\nR1 1 2 1k\nI2 2 0 DC 1m\nR2 2 0 1k\n");
    QStringList sources;
    ASSERT_TRUE(Dialog([&](CTransferFunctionDlg& dialog) {
        auto* input = dialog.Control<QComboBox>(kTfInput);
        for (int i = 0; i < input->count(); ++i)
            sources << input->itemText(i);
        SetCombo(dialog.Control<QComboBox>(kTfOutput), "V(1)");
        Click(dialog, kTfCalculate);
        SetCombo(dialog.Control<QComboBox>(kTfOutput), "V(2)");
        Click(dialog, kTfCalculate);
        dialog.reject();
    }));
    EXPECT_EQ(sources.join(",").toStdString(), "V1,I2");
    QStringList history;
    ASSERT_TRUE(Dialog([&](CTransferFunctionDlg& dialog) {
        auto* output = dialog.Control<QComboBox>(kTfOutput);
        for (int i = 0; i < output->count(); ++i)
            history << output->itemText(i);
        dialog.reject();
    }));
    EXPECT_EQ(history.join(",").toStdString(), "V(2),V(1)");
}

// The command writes the settings file before the dialog opens; after the dialog's runs (Dynamic DC
// runs, which show that mode's prompt) the mode prompt of the window is back.
TEST_F(TransferFunctionTest, TheCommandWritesTheSettingsFileAndTheRunsLeaveTheModePrompt)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenText("V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n");
    const std::string settings = (std::filesystem::path(path_).parent_path() / "ondx.dat").string();
    frame_->SetSettingsPath(settings);
    ASSERT_FALSE(std::filesystem::exists(settings));
    auto* prompt = frame_->findChild<QLabel*>("promptPane");
    ASSERT_NE(prompt, nullptr);
    const std::string before = prompt->text().toStdString();
    bool written = false;
    std::string opened, calculated, impedance;
    ASSERT_TRUE(Dialog([&](CTransferFunctionDlg& dialog) {
        written = std::filesystem::exists(settings);
        opened = prompt->text().toStdString();
        SetCombo(dialog.Control<QComboBox>(kTfOutput), "V(2)");
        SetCombo(dialog.Control<QComboBox>(kTfInput), "V1");
        Click(dialog, kTfCalculate);
        calculated = prompt->text().toStdString();
        impedance = Field(dialog, kTfOutputImpedance);
        dialog.reject();
    }));
    EXPECT_TRUE(written);
    EXPECT_NE(before, "DC Operating point");
    EXPECT_EQ(opened, before);
    EXPECT_EQ(calculated, before);
    EXPECT_EQ(impedance, "500");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// What a dialog shows: the output and input texts and the three fields.
struct CTfShown {
    std::string output, input, transferFunction, inputImpedance, outputImpedance;
};

CTfShown ShownBy(CTransferFunctionDlg& dialog)
{
    return {dialog.Control<QComboBox>(kTfOutput)->currentText().toStdString(),
            dialog.Control<QComboBox>(kTfInput)->currentText().toStdString(), Field(dialog, kTfTransferFunction),
            Field(dialog, kTfInputImpedance), Field(dialog, kTfOutputImpedance)};
}

// A failed Calculate (a circuit without an operating point, an output that does not evaluate) ends
// the dialog with code 4 and the command opens it again, showing the expression, the source and
// the error in the transfer function's field; the failed expression does not enter the history,
// the circuit's text is as it was and no test source is left to its run. Closed then, the dialog
// is gone.
struct CTfFailure {
    const char* name;
    const char* circuit;
    const char* output;
    const char* error;   // how the error text begins
    bool runs;           // the circuit has an operating point: a good Calculate of V(1) comes first
};

void PrintTo(const CTfFailure& failure, std::ostream* out) { *out << failure.name; }

const CTfFailure kFailures[] = {
    {"NoOperatingPoint", "V1 1 0 DC 1\nV2 1 0 DC 2\nR1 1 2 1k\nR2 2 0 1k\n", "V(2)",
     "Voltage source loop found. Part: V2 File: ", false},
    {"OutputNamingNoNode", "V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n", "V(NOPE)", "Can't find label 'NOPE' in V(...)", true},
    {"OutputThatIsNoExpression", "V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n", "V(2)*(", "Operand expected in 'V(2)*('.",
     true},
};

class TransferFunctionFailureTest : public TransferFunctionTest, public ::testing::WithParamInterface<CTfFailure> {};

TEST_P(TransferFunctionFailureTest, AFailedCalculateEndsTheDialogAndTheCommandOpensItAgainWithTheError)
{
    const CTfFailure& c = GetParam();
    CBoxAnswerer boxes(kIdOk, true);
    OpenText(c.circuit);
    const std::string text = PlainText(text_->View()).toStdString();
    CTfShown first, reopened;
    int firstResult = -1;
    bool firstClosed = false;
    std::string goodTransferFunction, textMeanwhile;
    QStringList history;
    const int opened = Dialogs({
        [&](CTransferFunctionDlg& dialog) {
            SetCombo(dialog.Control<QComboBox>(kTfInput), "V1");
            if (c.runs) {
                SetCombo(dialog.Control<QComboBox>(kTfOutput), "V(1)");
                Click(dialog, kTfCalculate);
                goodTransferFunction = Field(dialog, kTfTransferFunction);
            }
            SetCombo(dialog.Control<QComboBox>(kTfOutput), c.output);
            Click(dialog, kTfCalculate);
            firstClosed = !dialog.isVisible();
            firstResult = dialog.result();
            first = ShownBy(dialog);
        },
        [&](CTransferFunctionDlg& dialog) {
            reopened = ShownBy(dialog);
            textMeanwhile = PlainText(text_->View()).toStdString();
            auto* output = dialog.Control<QComboBox>(kTfOutput);
            for (int i = 0; i < output->count(); ++i)
                history << output->itemText(i);
            dialog.reject();
        },
    });
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(firstClosed);
    EXPECT_EQ(firstResult, kTfReopen);
    if (c.runs) {
        EXPECT_EQ(goodTransferFunction, "1");
    }
    // The error is a text, no number, and the new dialog shows what the failed one showed.
    char* end = nullptr;
    std::strtod(first.transferFunction.c_str(), &end);
    EXPECT_FALSE(first.transferFunction.empty());
    EXPECT_NE(*end, '\0') << first.transferFunction;
    // The message on the field's one line, without its severity mark.
    EXPECT_EQ(first.transferFunction.rfind(c.error, 0), 0u) << first.transferFunction;
    EXPECT_EQ(first.transferFunction.find_first_of("\r\n\t"), std::string::npos) << first.transferFunction;
    EXPECT_EQ(first.inputImpedance, "");
    EXPECT_EQ(first.outputImpedance, "");
    EXPECT_EQ(reopened.output, c.output);
    EXPECT_EQ(reopened.input, "V1");
    EXPECT_EQ(reopened.transferFunction, first.transferFunction);
    EXPECT_EQ(reopened.inputImpedance, "");
    EXPECT_EQ(reopened.outputImpedance, "");
    EXPECT_EQ(history.join(",").toStdString(), c.runs ? "V(1)" : "");
    EXPECT_EQ(textMeanwhile, text);
    CCTDoc& doc = text_->CircuitDocument();
    ASSERT_NE(doc.GetThread(), nullptr);
    EXPECT_EQ(doc.GetThread()->outputTestSource, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

INSTANTIATE_TEST_SUITE_P(Failures, TransferFunctionFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<CTfFailure>& info) { return info.param.name; });

// The command waits while an analysis is open.
TEST_F(TransferFunctionTest, AnOpenAnalysisDisablesTheCommand)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenText("V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n.TRAN 1u 10u\n");
    frame_->CommandAction(kCmdTransient)->trigger();
    QApplication::processEvents();
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->IsCommandEnabled(kTransferFunctionTemplate));
}

// Close on a text circuit writes ".TF out in" before .END; the saved file holds it and one undo
// takes it back.
TEST_F(TransferFunctionTest, CloseWritesTheTfStatementIntoTheTextAsOneUndoStep)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenText("V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n.TF V(1) V1\n");
    const std::string before = PlainText(text_->View()).toStdString();
    ASSERT_TRUE(Dialog([&](CTransferFunctionDlg& dialog) {
        SetCombo(dialog.Control<QComboBox>(kTfOutput), "V(2)");
        SetCombo(dialog.Control<QComboBox>(kTfInput), "V1");
        Click(dialog, kTfClose);
    }));
    const std::string written = PlainText(text_->View()).toStdString();
    EXPECT_EQ(written, "Transfer function\nV1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n.TF V(2) V1\n.END\n");
    ASSERT_EQ(text_->Save(), kStatusOk);
    EXPECT_NE(ReadFile(path_).find(".TF V(2) V1"), std::string::npos);
    EXPECT_EQ(ReadFile(path_).find(".TF V(1) V1"), std::string::npos);
    ASSERT_NE(text_->Document().UndoRecord(), nullptr);
    EXPECT_STREQ(text_->Document().UndoRecord()->Name(), ".TF Update");
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    QApplication::processEvents();
    EXPECT_EQ(PlainText(text_->View()).toStdString(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The statement's place: the old statements of its kind at the outermost level (continuation lines
// with them, comments and subcircuits' statements left), else before .END, else at the end; a
// statement of the other kind stays.
TEST(InsertSensOrTfStatement, ReplacesTheOuterStatementsOrGoesBeforeEndOrAtTheEnd)
{
    const struct {
        const char* text;
        const char* statement;
        const char* written;
    } cases[] = {
        {"t\nR1 1 0 1k\n.END\n", ".TF V(2) V1", "t\nR1 1 0 1k\n.TF V(2) V1\n.END\n"},
        {"t\nR1 1 0 1k\n", ".TF V(2) V1", "t\nR1 1 0 1k\n.TF V(2) V1\n"},
        {"t\n.tf V(1)\n+ V1\n* note\nR1 1 0 1k\n.TF V(3) V1\n.end\n", ".TF V(2) V1",
         "t\n.TF V(2) V1\n* note\nR1 1 0 1k\n.end\n"},
        {"t\r\n.SUBCKT A 1\r\n.TF V(1) V1\r\n.ENDS\r\n.END\r\n", ".TF V(2) V1",
         "t\r\n.SUBCKT A 1\r\n.TF V(1) V1\r\n.ENDS\r\n.TF V(2) V1\r\n.END\r\n"},
        {"t\nR1 1 0 1k\n.TF V(1) V1\n.END\n", ".sens V(OUT) I(V1)",
         "t\nR1 1 0 1k\n.TF V(1) V1\n.sens V(OUT) I(V1)\n.END\n"},
        {"t\n.SENS V(1)\n+ V(2)\nR1 1 0 1k\n.sens V(3)\n.END\n", ".sens V(OUT)", "t\n.sens V(OUT)\nR1 1 0 1k\n.END\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InsertSensOrTfStatement(c.text, c.statement), c.written) << c.text;
    }
}

// On the divider schematic: Place Text puts the report on the page as the banner, clearing it
// takes the banner away.
class TransferFunctionSchematicTest : public TransferFunctionTest {};

// The banner grid text of the circuit; null when there is none.
CCirText* BannerText(CCTDoc& doc)
{
    for (CLinkNode* node = doc.circuit.gridTextList.head; node; node = node->next)
        if (CCirText* text = GridTextOfNode(node); text && (text->flags & kTextTransferFunctionBanner))
            return text;
    return nullptr;
}

// The banner's text; empty when there is none.
std::string TransferFunctionBanner(CCTDoc& doc)
{
    const CCirText* text = BannerText(doc);
    return text ? text->text : std::string();
}

// Once the command opened the dialog, the circuit's file keeps its "TF" section, also when the
// dialog was closed at once; the circuit is not marked changed for it.
TEST_F(TransferFunctionSchematicTest, OpeningTheDialogMakesTheFileKeepItsSection)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = Fixture("dynamic_divider.cir");
    ASSERT_EQ(ReadFile(path).find("[TF]"), std::string::npos);
    app_.InitInstance({path}, -1);
    QApplication::processEvents();
    frame_ = app_.Frame();
    CCircuitFrame* schematic = frame_->TopCircuitFrame();
    ASSERT_NE(schematic, nullptr);
    ASSERT_TRUE(Dialog([&](CTransferFunctionDlg& dialog) { dialog.reject(); }));
    EXPECT_FALSE(schematic->CircuitDocument().changed);
    ASSERT_EQ(schematic->Save(), kStatusOk);
    const std::string saved = ReadFile(path);
    EXPECT_NE(saved.find("[TF]\r\nInput Source=\r\nPlace Text=False\r\n"), std::string::npos) << saved;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(TransferFunctionSchematicTest, PlaceTextShowsTheBannerAndClearingItRemovesIt)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = Fixture("dynamic_divider.cir");
    app_.InitInstance({path}, -1);
    QApplication::processEvents();
    frame_ = app_.Frame();
    CCircuitFrame* schematic = frame_->TopCircuitFrame();
    ASSERT_NE(schematic, nullptr);
    CCTDoc& doc = schematic->CircuitDocument();
    std::string placed, afterClear, shown, again;
    bool enabled = false, placedEarly = true;
    int x = 0, y = 0;
    ASSERT_TRUE(Dialog([&](CTransferFunctionDlg& dialog) {
        enabled = dialog.Control<QCheckBox>(kTfPlaceText)->isEnabled();
        SetCombo(dialog.Control<QComboBox>(kTfOutput), "V(OUT)");
        SetCombo(dialog.Control<QComboBox>(kTfInput), "V1");
        Click(dialog, kTfCalculate);   // no banner while Place Text is clear
        placedEarly = BannerText(doc) != nullptr;
        Click(dialog, kTfPlaceText);   // ticked: compute and place
        shown = Field(dialog, kTfTransferFunction);
        placed = TransferFunctionBanner(doc);
        // The user moves the banner; cleared, it goes, and ticked again it comes back there.
        if (CCirText* banner = BannerText(doc)) {
            banner->x = 200;
            banner->y = 300;
        }
        Click(dialog, kTfPlaceText);
        afterClear = TransferFunctionBanner(doc);
        Click(dialog, kTfPlaceText);
        again = TransferFunctionBanner(doc);
        if (CCirText* banner = BannerText(doc)) {
            x = banner->x;
            y = banner->y;
        }
        dialog.reject();
    }));
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(placedEarly);
    ExpectValue(shown, "0.5", "Transfer Function");
    EXPECT_EQ(placed, "Output Expression =V(OUT)\r\nInput Source Name =V1\r\nTransfer Function =0.5\r\n"
                      "Input Impedance =2000\r\nOutput Impedance =500");
    EXPECT_EQ(afterClear, "");
    EXPECT_EQ(again, placed);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 300);
    // The saved file keeps the banner and the dialog's settings.
    ASSERT_EQ(schematic->Save(), kStatusOk);
    const std::string saved = ReadFile(path);
    EXPECT_NE(saved.find("[TF]\r\nOutput=V(OUT)\r\nInput Source=V1\r\nPlace Text=True\r\nTextPx=200,300\r\n"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("Output Impedance =500"), std::string::npos);
    // Read back (a copy: this one is open), and a file of an older version's grid units.
    {
        const std::string copy = (std::filesystem::path(path).parent_path() / "reread.cir").string();
        std::ofstream(copy, std::ios::binary) << saved;
        int status = kStatusOk;
        std::unique_ptr<CCTDoc> reread(Workspace().OpenCircuit(copy, &status));
        ASSERT_NE(reread, nullptr);
        const CTransferFunctionSettings settings = ReadTransferFunctionSettings(*reread);
        EXPECT_TRUE(settings.present);
        EXPECT_EQ(settings.history, std::vector<std::string>{"V(OUT)"});
        EXPECT_EQ(settings.input, "V1");
        EXPECT_TRUE(settings.placeText);
        EXPECT_EQ(settings.bannerX, 200);
        EXPECT_EQ(settings.bannerY, 300);
        std::string older = saved;
        older.replace(older.find("TextPx=200,300"), 14, "TextGrid=25,37");
        const std::string olderCopy = (std::filesystem::path(path).parent_path() / "older.cir").string();
        std::ofstream(olderCopy, std::ios::binary) << older;
        std::unique_ptr<CCTDoc> olderDoc(Workspace().OpenCircuit(olderCopy, &status));
        ASSERT_NE(olderDoc, nullptr);
        EXPECT_EQ(ReadTransferFunctionSettings(*olderDoc).bannerX, 200);
        EXPECT_EQ(ReadTransferFunctionSettings(*olderDoc).bannerY, 296);
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace transfer_function_dialog_test
