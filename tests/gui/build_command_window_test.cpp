// Edit > Build Command... on a text circuit window, driven by keys and clicks: a .MEASURE line
// composed in the dialog and put under the caret's line, which the batch run of the saved circuit
// then evaluates (the RC step's V(OUT) at 1 ms, 1 - exp(-1)); a statement on the caret's line read
// back into the fields and replaced after an edit; a statement the dialog cannot show closes it at
// once; the Command box switching pages with their own fields; the .PARAMETERS rows and their
// scroll bar; the .HELP page listing the circuit's declared parameters.
#include "frame_fixture.h"
#include "text_window_helpers.h"
#include "modal_answer.h"

#include "../common/temp_dir.h"
#include "gui/build_command_dialog.h"
#include "gui/text_edit_history.h"
#include "gui/text_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace build_command_window_test {

// The search covers all pages of the dialog and returns the first match. An id that several pages
// carry, such as that of the Command box, therefore needs PageControl instead. The result is null
// when no child has both the name and the Widget type.
template <typename Widget> Widget* Control(QWidget& dialog, int id)
{
    return dialog.findChild<Widget*>(BuildControlName(id));
}

// The control of the dialog's current page.
template <typename Widget> Widget* PageControl(CBuildCommandDlg& dialog, int id)
{
    // The search starts at the page that shows now, so a pointer taken before a page switch still
    // belongs to the earlier page. That is why the tests fetch the Command box again before each
    // later switch.
    return dialog.CurrentPage()->findChild<Widget*>(BuildControlName(id));
}

// Types into a field (its old text selected first and replaced).
void Type(QLineEdit* box, const QString& text)
{
    // A failed ASSERT leaves this helper alone: the failure is recorded and the calling test goes
    // on.
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // The old text is removed by keys of its own, because keyClicks sends nothing for an empty
    // string. Type(box, "") thus clears the field, which the rows test uses to take a value away.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Chooses an item of a drop-down list with the arrow keys.
void Choose(QComboBox* box, const QString& item)
{
    ASSERT_NE(box, nullptr);
    // findText matches the whole text and its case by default, so "RISE" does not find "Rise".
    const int index = box->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    box->setFocus();
    // Each key moves one item towards the wanted one, and no key is sent when it is already
    // current. In the Command box, going from .MEASURE (index 2) to .DEFINE (index 0) takes two Up
    // keys and passes .HELP. The guard ends the loop after 20 keys if the box ignores them, so an
    // item more than 20 places away is out of reach.
    for (int guard = 0; box->currentIndex() != index && guard < 20; ++guard)
        QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(box->currentIndex(), index);
}

void ClickOk(QWidget& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The caret at the end of the first line that begins with prefix.
void PutCaretAfter(CTxtFrame& frame, const QString& prefix)
{
    CTxtView& view = frame.View();
    int line = 0;
    // Lines count from 0 and the prefix is case sensitive. Without a match the loop stops at the
    // line count, and the check below then reports the prefix.
    while (line < view.GetLineCount() && !QString::fromStdString(view.GetLine(line)).startsWith(prefix))
        ++line;
    ASSERT_TRUE(line < view.GetLineCount()) << prefix.toStdString();
    // The column is the length of the line in bytes, which equals the number of characters because
    // the circuits here are plain ASCII.
    PutCaret(view, line, static_cast<int>(view.GetLine(line).size()));
}

// The value of a measurement in the "Measurement Values" section of a numeric output.
double MeasuredValue(const std::string& output, const std::string& name)
{
    // The section runs from its heading to the next empty line, and a name outside it is ignored.
    std::istringstream lines(output);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        // The output is read in binary mode, so a line may still end in a carriage return. Left
        // there, it would defeat both the comparison with the heading and the test for an empty
        // line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "Measurement Values")
            inside = true;
        else if (inside && line.empty())
            inside = false;
        std::istringstream words(line);
        std::string word, value;
        words >> word >> value;
        // Only the word from the output is put into lower case, so the caller must pass the name
        // in lower case.
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // strtod reads the leading number and ignores what follows it; a suffix such as m would
        // not scale the value.
        if (inside && word == name && !value.empty())
            return std::strtod(value.c_str(), nullptr);
    }
    // A comparison with NAN is false, so a missing measurement fails the caller's EXPECT_NEAR.
    return NAN;
}

// A test calls OpenText first, since RunBuildCommand and the tests reach the window through the
// frame_ that it sets.
class BuildCommandWindowTest : public CFrameFixture {
protected:
    BuildCommandWindowTest() : CFrameFixture("ondrix_build_command_") {}
    // A circuit of the test's own, opened in its window.
    CTxtFrame& OpenText(const std::string& name, const std::string& text)
    {
        const std::string path = (dir_ / name).string();
        // Binary mode writes the line ends just as the test gives them. The unnamed stream closes
        // at the end of the statement, so the file is complete before Open reads it.
        std::ofstream(path, std::ios::binary) << text;
        CMainFrameWindow& frame = Open({path});
        frame_ = &frame;
        // An ASSERT cannot stand here, because it returns without a value and this function
        // returns a reference.
        EXPECT_NE(frame.TopTextFrame(), nullptr);
        return *frame.TopTextFrame();
    }
    // Build Command from the Edit menu, answered by the function.
    bool RunBuildCommand(std::function<void(CBuildCommandDlg&)> answer)
    {
        QAction* action = frame_->CommandAction(kCmdBuildCommand);
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        // The answerer must exist before the trigger, because the dialog opens and is answered
        // while trigger() runs. When the call returns, the tests can read the changed text at
        // once.
        CModalAnswer<CBuildCommandDlg> answerer(std::move(answer));
        action->trigger();
        return answerer.Answered();
    }
    CMainFrameWindow* frame_ = nullptr;
};

// R1 times C1 is 1k * 1u = 1 ms, so 1 ms is one time constant. The pulse rises in 1 ns and stays
// at 1 for 10 ms, longer than the 3 ms run, so OUT charges towards 1 throughout.
const char kRcStep[] = "RC step\r\n"
                       "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\r\n"
                       "R1 IN OUT 1k\r\n"
                       "C1 OUT 0 1u\r\n"
                       ".TRAN 10u 3m\r\n"
                       ".PRINT TRAN V(OUT)\r\n"
                       ".END\r\n";

TEST_F(BuildCommandWindowTest, MeasureLineTheBatchRunEvaluatesToTheHandValue)
{
    CTxtFrame& text = OpenText("rc.cir", kRcStep);
    PutCaretAfter(text, ".PRINT");
    std::string shown;
    EXPECT_TRUE(RunBuildCommand([&shown](CBuildCommandDlg& dialog) {
        EXPECT_EQ(dialog.CurrentRow(), 0);
        // Angle brackets mark the parts whose fields are still empty.
        EXPECT_EQ(dialog.Statement().toStdString(), ".MEASURE <name> <expr>");
        EXPECT_FALSE(Control<QPushButton>(dialog, kBuildBoldKeywords)->isEnabled());
        Choose(PageControl<QComboBox>(dialog, kBuildAnalysisBox), "TRAN");
        Type(PageControl<QLineEdit>(dialog, 24413), "vat");
        Choose(PageControl<QComboBox>(dialog, 24414), "FIND");
        // A new FIND row asks for AT; its TD and search fields stay hidden.
        EXPECT_EQ(dialog.Statement().toStdString(), ".MEASURE TRAN vat FIND <expr> AT=<expr>");
        EXPECT_EQ(PageControl<QComboBox>(dialog, 24416)->currentText().toStdString(), "AT");
        EXPECT_TRUE(PageControl<QLineEdit>(dialog, 24420)->isHidden());
        EXPECT_TRUE(PageControl<QLineEdit>(dialog, 24437)->isHidden());
        Type(PageControl<QLineEdit>(dialog, 24415), "V(OUT)");
        Type(PageControl<QLineEdit>(dialog, 24417), "1m");
        shown = dialog.Statement().toStdString();
        // A picture of the screen is saved only when the variable names a file. The wait lets the
        // dialog be painted first.
        if (const char* shot = std::getenv("ONDRIX_BUILD_COMMAND_SHOT")) {
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
        }
        ClickOk(dialog);
    }));
    EXPECT_EQ(shown, ".MEASURE TRAN vat FIND V(OUT) AT=1m");
    // The statement stands on a line of its own after the caret's line.
    const QStringList lines = PlainText(text.View()).split('\n');
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[5].toStdString(), ".PRINT TRAN V(OUT)");
    EXPECT_EQ(lines[6].toStdString(), ".MEASURE TRAN vat FIND V(OUT) AT=1m");
    EXPECT_EQ(lines[7].toStdString(), "");
    EXPECT_EQ(lines[8].toStdString(), ".END");
    EXPECT_EQ(text.History().UndoText().toStdString(), "&Undo Build Command");

    // The saved circuit run by the batch road: V(OUT) = 1 - exp(-t / 1 ms) at 1 ms.
    ASSERT_EQ(text.Save(), 0);
    // The stream closes at the end of this statement, so the list is on disk before the program
    // starts.
    std::ofstream(dir_ / "runs.bat") << "rc.cir /T\n";
    // The single quotes keep the shell from splitting a path that contains spaces. Both output
    // streams go to out.txt.
    const std::string command = "'" + std::string(ONDRIX_EXECUTABLE) + "' '@" + (dir_ / "runs.bat").string() +
                                "' '/ROOT:" + (dir_ / "root").string() + "' >'" + (dir_ / "out.txt").string() +
                                "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream output(dir_ / "rc.TNO", std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. If the run wrote
    // no file, the text is empty and the measured value is NAN.
    const std::string numeric((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    // The expected value is 1 - 0.3679 = 0.6321, and a result within 0.001 of it passes.
    EXPECT_NEAR(MeasuredValue(numeric, "vat"), 1.0 - std::exp(-1.0), 1e-3) << numeric;
}

TEST_F(BuildCommandWindowTest, StatementOnTheCaretLineIsReadBackAndReplaced)
{
    // The short keyword, the lower-case tran and the spaces around the first equals sign show
    // whether the dialog keeps the user's own writing.
    const char kLine[] = ".MEAS tran trise TRIG V(OUT) VAL = 0.1 RISE=1 TARG V(OUT) VAL=0.9 RISE=1";
    CTxtFrame& text = OpenText("read.cir", std::string("RC step\r\n") + kLine + "\r\n.END\r\n");
    PutCaretAfter(text, ".MEAS");
    EXPECT_TRUE(RunBuildCommand([&kLine](CBuildCommandDlg& dialog) {
        EXPECT_EQ(dialog.Statement().toStdString(), kLine);
        EXPECT_EQ(PageControl<QLineEdit>(dialog, 24413)->text().toStdString(), "trise");
        EXPECT_EQ(PageControl<QComboBox>(dialog, kBuildAnalysisBox)->currentText().toStdString(), "TRAN");
        EXPECT_EQ(PageControl<QComboBox>(dialog, 24414)->currentText().toStdString(), "TRIG");
        // The ids of the second row are those of the first plus 22: 24414 and 24436 hold the
        // keywords, 24417 and 24439 the values.
        EXPECT_EQ(PageControl<QComboBox>(dialog, 24436)->currentText().toStdString(), "TARG");
        EXPECT_EQ(PageControl<QComboBox>(dialog, 24416)->currentText().toStdString(), "VAL");
        EXPECT_EQ(PageControl<QLineEdit>(dialog, 24417)->text().toStdString(), "0.1");
        EXPECT_EQ(PageControl<QComboBox>(dialog, 24418)->currentText().toStdString(), "RISE");
        EXPECT_EQ(PageControl<QLineEdit>(dialog, 24439)->text().toStdString(), "0.9");
        Type(PageControl<QLineEdit>(dialog, 24439), "0.8");
        ClickOk(dialog);
    }));
    const QStringList lines = PlainText(text.View()).split('\n');
    ASSERT_GE(lines.size(), 3);
    // Only 0.9 has changed; the spacing and case of the rest are as typed.
    EXPECT_EQ(lines[1].toStdString(), ".MEAS tran trise TRIG V(OUT) VAL = 0.1 RISE=1 TARG V(OUT) VAL=0.8 RISE=1");
    EXPECT_EQ(lines[2].toStdString(), ".END");
}

TEST_F(BuildCommandWindowTest, StatementThePageCannotShowClosesTheDialog)
{
    // TRIG stands twice, while the second row is meant for TARG, so the fields cannot hold this
    // statement.
    const std::string original = "T\r\n.MEASURE TRAN x TRIG V(1) VAL=1 TRIG V(2) VAL=2\r\n.END\r\n";
    CTxtFrame& text = OpenText("bad.cir", original);
    PutCaretAfter(text, ".MEASURE");
    const QString before = PlainText(text.View());
    bool shown = false;
    RunBuildCommand([&shown](CBuildCommandDlg& dialog) {
        shown = dialog.isVisible();
        dialog.reject();
    });
    EXPECT_EQ(PlainText(text.View()), before);
    // Equal text alone would not reveal an edit that wrote the same line again; an undo entry
    // would.
    EXPECT_FALSE(text.History().CanUndo());
    // Without a statement on the caret's line the dialog opens empty and Cancel changes nothing.
    PutCaretAfter(text, ".END");
    EXPECT_TRUE(RunBuildCommand([](CBuildCommandDlg& dialog) {
        EXPECT_FALSE(dialog.StartFailed());
        EXPECT_EQ(dialog.Statement().toStdString(), ".MEASURE <name> <expr>");
        dialog.reject();
    }));
    EXPECT_EQ(PlainText(text.View()), before);
}

TEST_F(BuildCommandWindowTest, CommandBoxSwitchesPagesThatKeepTheirFields)
{
    // One parameter has a value and one has none, and both must be listed, in capitals.
    CTxtFrame& text = OpenText("pages.cir", "T\r\n.PARAMETERS(rl=1k, Gain)\r\n.END\r\n");
    PutCaretAfter(text, ".END");
    EXPECT_TRUE(RunBuildCommand([](CBuildCommandDlg& dialog) {
        QComboBox* command = PageControl<QComboBox>(dialog, kBuildCommandBox);
        QStringList items;
        for (int i = 0; i < command->count(); ++i)
            items << command->itemText(i);
        EXPECT_EQ(items.join(' ').toStdString(), ".DEFINE .HELP .MEASURE .PARAMETERS .WARNING");
        Type(PageControl<QLineEdit>(dialog, 24413), "m1");

        Choose(command, ".DEFINE");
        // Rows number the pages and not the places in the list: .DEFINE is row 2 though it comes
        // first in the box, and .MEASURE is row 0 though it comes third.
        EXPECT_EQ(dialog.CurrentRow(), 2);
        EXPECT_TRUE(dialog.Page(2)->isVisible());
        EXPECT_FALSE(dialog.Page(0)->isVisible());
        EXPECT_EQ(dialog.Statement().toStdString(), ".DEFINE <name> <expr>");
        EXPECT_FALSE(PageControl<QLineEdit>(dialog, 24483)->isEnabled());
        // The click goes near the left edge, onto the check mark. The middle of a wide check box
        // can lie beyond its label, where a click does nothing.
        QTest::mouseClick(PageControl<QCheckBox>(dialog, 24482), Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(dialog.Statement().toStdString(), ".DEFINE {LOT=<expr>%} <name> <expr>");
        Type(PageControl<QLineEdit>(dialog, 24483), "0");
        Type(PageControl<QLineEdit>(dialog, 24484), "5");
        Choose(PageControl<QComboBox>(dialog, 24481), "/GAUSS");
        Type(PageControl<QLineEdit>(dialog, 24487), "rval");
        Type(PageControl<QLineEdit>(dialog, 24488), "1k");
        // The 0 typed as the lot number comes out as 1, and the 5 becomes the percentage.
        EXPECT_EQ(dialog.Statement().toStdString(), ".DEFINE {LOT/1/GAUSS=5%} rval 1k");

        Choose(PageControl<QComboBox>(dialog, kBuildCommandBox), ".HELP");
        QComboBox* parameter = PageControl<QComboBox>(dialog, 24491);
        ASSERT_EQ(parameter->count(), 2);
        EXPECT_EQ(parameter->itemText(0).toStdString(), "RL");
        EXPECT_EQ(parameter->itemText(1).toStdString(), "GAIN");
        Choose(parameter, "GAIN");
        Type(PageControl<QLineEdit>(dialog, 24492), "The \"gain\" value");
        // Double quotes enclose the help text, so those typed inside it become single ones.
        EXPECT_EQ(dialog.Statement().toStdString(), ".HELP GAIN \"The 'gain' value\"");

        Choose(PageControl<QComboBox>(dialog, kBuildCommandBox), ".WARNING");
        EXPECT_EQ(dialog.Statement().toStdString(), ".WARNING \"\" <expr>");
        Type(PageControl<QLineEdit>(dialog, 24472), "high");
        Type(PageControl<QLineEdit>(dialog, 24473), "V(OUT)>0.9");
        Type(PageControl<QLineEdit>(dialog, 24474), "V(OUT)");
        EXPECT_EQ(dialog.Statement().toStdString(), ".WARNING \"high\" V(OUT)>0.9,V(OUT)");

        // Back on .MEASURE and .DEFINE the fields are as they were left.
        Choose(PageControl<QComboBox>(dialog, kBuildCommandBox), ".MEASURE");
        EXPECT_EQ(dialog.Statement().toStdString(), ".MEASURE m1 <expr>");
        Choose(PageControl<QComboBox>(dialog, kBuildCommandBox), ".DEFINE");
        EXPECT_EQ(dialog.Statement().toStdString(), ".DEFINE {LOT/1/GAUSS=5%} rval 1k");
        ClickOk(dialog);
    }));
    EXPECT_TRUE(PlainText(text.View()).contains("\n.DEFINE {LOT/1/GAUSS=5%} rval 1k\n"));
}

TEST_F(BuildCommandWindowTest, ParametersRowsAddDeleteAndScroll)
{
    CTxtFrame& text = OpenText("rows.cir", "T\r\n.END\r\n");
    PutCaretAfter(text, ".END");
    EXPECT_TRUE(RunBuildCommand([](CBuildCommandDlg& dialog) {
        Choose(PageControl<QComboBox>(dialog, kBuildCommandBox), ".PARAMETERS");
        EXPECT_EQ(dialog.Statement().toStdString(), ".PARAMETERS(<expr>)");
        // Ids count by slot from 0: 24502 + slot is the name, 24510 + slot the value and 24520 +
        // slot the "+" button.
        Type(PageControl<QLineEdit>(dialog, 24502), "A");
        // Slot 1 offers only "+" after the one row.
        EXPECT_TRUE(PageControl<QLineEdit>(dialog, 24503)->isHidden());
        QTest::mouseClick(PageControl<QPushButton>(dialog, 24521), Qt::LeftButton);
        Type(PageControl<QLineEdit>(dialog, 24503), "B");
        Type(PageControl<QLineEdit>(dialog, 24511), "2");
        EXPECT_EQ(dialog.Statement().toStdString(), ".PARAMETERS(A,B=2)");
        // Clearing the value takes its equals sign away too.
        Type(PageControl<QLineEdit>(dialog, 24511), "");
        EXPECT_EQ(dialog.Statement().toStdString(), ".PARAMETERS(A,B)");
        // Six rows fit; the seventh and eighth, added with the last slot's "+", scroll the list one
        // row down each: the last position shows row 8 in slot 5 and the "+" slot after it.
        QScrollBar* scroll = PageControl<QScrollBar>(dialog, 24550);
        // Slots 2 to 5 get the names C to F, which fills the six visible rows.
        for (int j = 2; j < 6; ++j) {
            QTest::mouseClick(PageControl<QPushButton>(dialog, 24520 + j), Qt::LeftButton);
            Type(PageControl<QLineEdit>(dialog, 24502 + j), QString(QChar('A' + j)));
        }
        EXPECT_TRUE(scroll->isHidden());
        for (const char* name : {"G", "H"}) {
            QTest::mouseClick(PageControl<QPushButton>(dialog, 24526), Qt::LeftButton);
            Type(PageControl<QLineEdit>(dialog, 24507), name);
        }
        EXPECT_FALSE(scroll->isHidden());
        EXPECT_EQ(scroll->value(), 2);
        // Eight rows with six in view leave 8 - 6 = 2 steps to scroll.
        EXPECT_EQ(scroll->maximum(), 2);
        EXPECT_EQ(PageControl<QLineEdit>(dialog, 24507)->text().toStdString(), "H");
        EXPECT_TRUE(PageControl<QLineEdit>(dialog, 24508)->isHidden());
        EXPECT_FALSE(PageControl<QPushButton>(dialog, 24526)->isHidden());
        EXPECT_EQ(dialog.Statement().toStdString(), ".PARAMETERS(A,B,C,D,E,F,G,H)");
        // Deleting every row leaves "()" until "+" adds one.
        scroll->setValue(0);
        // Each deletion moves the next row up into slot 0, so the same button removes A to H in
        // turn. Without the scroll back to 0, slot 0 would show C.
        for (int i = 0; i < 8; ++i)
            QTest::mouseClick(PageControl<QPushButton>(dialog, 24530), Qt::LeftButton);
        EXPECT_EQ(dialog.Statement().toStdString(), ".PARAMETERS()");
        EXPECT_FALSE(PageControl<QPushButton>(dialog, 24520)->isHidden());
        dialog.reject();
    }));
}

TEST_F(BuildCommandWindowTest, TrigShowsItsTailOnlyForValAndHelpListsNothingWithoutParameters)
{
    CTxtFrame& text = OpenText("trig.cir", "T\r\n.END\r\n");
    ASSERT_NE(frame_->CommandAction(kCmdBuildCommand), nullptr);
    EXPECT_EQ(frame_->CommandAction(kCmdBuildCommand)->text().toStdString(), "Build Command...");
    PutCaretAfter(text, ".END");
    EXPECT_TRUE(RunBuildCommand([](CBuildCommandDlg& dialog) {
        Choose(PageControl<QComboBox>(dialog, 24414), "TRIG");
        EXPECT_EQ(dialog.Statement().toStdString(), ".MEASURE <name> TRIG <expr> AT=<expr>");
        EXPECT_TRUE(PageControl<QLineEdit>(dialog, 24420)->isHidden());
        EXPECT_TRUE(PageControl<QComboBox>(dialog, 24418)->isHidden());
        // Row 2 shows, offering only TARG.
        QComboBox* second = PageControl<QComboBox>(dialog, 24436);
        EXPECT_FALSE(second->isHidden());
        ASSERT_EQ(second->count(), 2);
        EXPECT_EQ(second->itemText(1).toStdString(), "TARG");
        Choose(PageControl<QComboBox>(dialog, 24416), "VAL");
        EXPECT_FALSE(PageControl<QLineEdit>(dialog, 24420)->isHidden());
        EXPECT_FALSE(PageControl<QComboBox>(dialog, 24418)->isHidden());
        // n or LAST waits for a search keyword.
        EXPECT_FALSE(PageControl<QLineEdit>(dialog, 24419)->isEnabled());
        Choose(PageControl<QComboBox>(dialog, 24418), "RISE");
        EXPECT_TRUE(PageControl<QLineEdit>(dialog, 24419)->isEnabled());
        Type(PageControl<QLineEdit>(dialog, 24419), "2");
        EXPECT_EQ(dialog.Statement().toStdString(), ".MEASURE <name> TRIG <expr> VAL=<expr> RISE=2");
        Choose(second, "TARG");
        // The second row starts with AT of its own, while the first keeps VAL and its search.
        EXPECT_EQ(dialog.Statement().toStdString(),
                  ".MEASURE <name> TRIG <expr> VAL=<expr> RISE=2 TARG <expr> AT=<expr>");

        Choose(PageControl<QComboBox>(dialog, kBuildCommandBox), ".HELP");
        EXPECT_EQ(PageControl<QComboBox>(dialog, 24491)->count(), 0);
        // With no parameter to choose, the placeholder stays, and the empty help text still gets
        // its quotes.
        EXPECT_EQ(dialog.Statement().toStdString(), ".HELP <Parameter> \"\"");
        dialog.reject();
    }));
}

} // namespace build_command_window_test
