// A Subckt part's definition in the component parameters dialog: the text found in the library the
// circuit names, with its source line; a name defined nowhere shows the skeleton of a new
// definition with the part's pins. A definition on the circuit's own text page is edited in the
// dialog and written back when it applies, in the dialog's one undo step; a text that does not
// define the subcircuit is said under it and nothing is written.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "gui/edit_controls.h"
#include "golden_compare.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace component_params_test {

// X1 of char_parts.cir names BUF4, which buf4.lib (named by the text page) defines: the dialog
// shows its three lines and the library's path, and offers no plot. NAME typed as NEWSUB, which
// nothing defines: the skeleton with the pins IN OUT VCC VEE and the page that would take it; as
// local4 (any case), the definition on the circuit's text page. Cancel leaves the file as it was.
TEST_F(ComponentParamsTest, ASubcircuitPartShowsItsDefinitionAndWhereItWasFound)
{
    CBoxAnswerer boxes(kIdOk, true);
    Write("buf4.lib", "* buffer\n.SUBCKT BUF4 IN OUT VCC VEE\nE1 OUT 0 IN 0 1\n.ENDS BUF4\n");
    const std::string path = SavedCircuit("char_parts.cir");
    const std::string before = ReadBytes(path);
    OpenPage(path);
    std::string text, source, skeleton, newSource, local, localSource;
    bool plotOffered = true;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X1")), [&](CGetParametersDlg& dialog) {
        ASSERT_TRUE(dialog.SubcktText()->isVisible());
        text = dialog.SubcktText()->toPlainText().toStdString();
        source = dialog.SubcktSource()->text().toStdString();
        plotOffered = dialog.Control(kParamsPlot)->isEnabled();
        SelectRow(dialog, "NAME=");
        TypeValue(dialog, "NEWSUB");
        QTest::keyClick(dialog.ValueField()->lineEdit(), Qt::Key_Return);
        skeleton = dialog.SubcktText()->toPlainText().toStdString();
        newSource = dialog.SubcktSource()->text().toStdString();
        TypeValue(dialog, "local4");
        QTest::keyClick(dialog.ValueField()->lineEdit(), Qt::Key_Return);
        local = dialog.SubcktText()->toPlainText().toStdString();
        localSource = dialog.SubcktSource()->text().toStdString();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(text, ".SUBCKT BUF4 IN OUT VCC VEE\nE1 OUT 0 IN 0 1\n.ENDS BUF4");
    EXPECT_EQ(source, "Source: Global library located at " + (dir_ / "buf4.lib").string());
    EXPECT_FALSE(plotOffered);
    EXPECT_EQ(skeleton, ".SUBCKT NEWSUB IN OUT VCC VEE \n.ENDS NEWSUB");
    EXPECT_EQ(newSource, "Source: Local page 'Text'");
    EXPECT_EQ(local, ".SUBCKT LOCAL4 IN OUT VCC VEE\n.ENDS LOCAL4");
    EXPECT_EQ(localSource, "Source: Local page 'Text'");
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

class SubcktTextTest : public ComponentParamsTest {
protected:
    std::string OpenParts()
    {
        Write("buf4.lib", "* buffer\n.SUBCKT BUF4 IN OUT VCC VEE\nE1 OUT 0 IN 0 1\n.ENDS BUF4\n");
        const std::string path = SavedCircuit("char_parts.cir");
        const std::string before = ReadBytes(path);
        OpenPage(path);
        return before;
    }
    // NAME of the dialog's part typed and taken (another row chosen: Return would be OK).
    static void TypeName(CGetParametersDlg& dialog, const QString& name)
    {
        SelectRow(dialog, "NAME=");
        TypeValue(dialog, name);
        SelectRow(dialog, "PART=");
    }
    // Replaces the subcircuit text by the lines, typed.
    static void TypeSubckt(CGetParametersDlg& dialog, const std::vector<QString>& lines)
    {
        CRichEditMenuCtrl* edit = dialog.SubcktText();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i)
                QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, lines[i]);
        }
    }
    static std::string SubcktMessage(CGetParametersDlg& dialog)
    {
        auto* label = qobject_cast<QLabel*>(dialog.Control(kParamsSubcktMessage));
        EXPECT_NE(label, nullptr);
        return label && label->isVisible() ? label->text().toStdString() : "";
    }
    // The text page of the circuit as the file holds it.
    std::string TextPage()
    {
        const CCirSection* main = Doc().circuit.GetSection(0);
        for (int page = 0; main && page < main->PageCount(); ++page)
            if (main->Page(page)->kind == kPageText)
                return main->Page(page)->Text();
        return "";
    }
};

// X1's library definition (BUF4) is read-only. NAME typed as LOCAL4, the circuit's own (empty)
// definition: its text is editable; a resistor line typed into it and OK: the text page holds the
// new definition where the old one stood, X1 names LOCAL4, in one undo step "Attribute Change";
// the circuit runs the definition (its netlist has the resistor). Undo gives the file as it was,
// byte for byte.
TEST_F(SubcktTextTest, AnEditedLocalDefinitionIsWrittenBackInOneUndoStep)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string before = OpenParts();
    bool libraryReadOnly = false, localReadOnly = true;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X1")), [&](CGetParametersDlg& dialog) {
        libraryReadOnly = dialog.SubcktText()->isReadOnly();
        TypeName(dialog, "LOCAL4");
        EXPECT_TRUE(dialog.isVisible());
        localReadOnly = dialog.SubcktText()->isReadOnly();
        CRichEditMenuCtrl* edit = dialog.SubcktText();
        edit->setFocus();
        edit->moveCursor(QTextCursor::Start);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "R1 IN OUT 1K");
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_TRUE(libraryReadOnly);
    EXPECT_FALSE(localReadOnly);
    EXPECT_EQ(PartNamed(Doc(), "X1")->GetAttrValue(CirAttr(kAttrName)), "LOCAL4");
    const std::string page = TextPage();
    EXPECT_NE(page.find(".SUBCKT LOCAL4 IN OUT VCC VEE\r\nR1 IN OUT 1K\r\n.ENDS LOCAL4\r\n.PARAM ISVAL=1e-14"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find(".SUBCKT LOCAL4", page.find(".SUBCKT LOCAL4") + 1), std::string::npos) << page;
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Attribute Change");
    const std::string edited = FileNow();
    EXPECT_NE(edited.find("Text=R1 IN OUT 1K"), std::string::npos);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Texts that do not define the subcircuit: OK says why under the text, the dialog stays open and
// nothing is written (Cancel then leaves the file as it was, with no undo step). A golden picture
// of the dialog with the first message.
TEST_F(SubcktTextTest, ATextThatDoesNotDefineTheSubcircuitIsSaidUnderItAndNothingIsWritten)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string before = OpenParts();
    const struct {
        std::vector<QString> lines;
        std::string message;
    } cases[] = {
        {{".SUBCKT LOCAL4 IN OUT VCC VEE", "R1 IN OUT 1K"}, "The subcircuit LOCAL4 is not closed by an .ENDS line."},
        {{".SUBCKT OTHER IN OUT", ".ENDS"}, "The .SUBCKT line must name the subcircuit LOCAL4 (line 1)."},
        {{".SUBCKT LOCAL4 PARAMS: R=1", ".ENDS"}, "The .SUBCKT line of LOCAL4 names no pin (line 1)."},
        {{"R1 IN OUT 1K", ".SUBCKT LOCAL4 IN OUT", ".ENDS"}, "The text must begin with the .SUBCKT line of LOCAL4 (line 1)."},
        {{".SUBCKT LOCAL4 IN OUT", ".ENDS", "R2 IN 0 1K"}, "Only comments may follow the .ENDS line of the subcircuit (line 3)."},
        {{"* nothing"}, "The text holds no .SUBCKT line of LOCAL4."},
    };
    QImage picture;
    for (const auto& c : cases) {
        std::string message;
        bool open = false;
        ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X1")), [&](CGetParametersDlg& dialog) {
            TypeName(dialog, "LOCAL4");
            TypeSubckt(dialog, c.lines);
            ClickButton(dialog, kIdOk);
            QApplication::processEvents();
            open = dialog.isVisible();
            message = SubcktMessage(dialog);
            if (picture.isNull()) {
                // At a size of its own: the size the dialog last had is kept while the program runs.
                dialog.resize(860, 700);
                QApplication::processEvents();
                picture = dialog.grab().toImage();
            }
            ClickButton(dialog, kIdCancel);
        }));
        EXPECT_TRUE(open) << c.message;
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(FileNow(), before) << c.message;
        EXPECT_EQ(Doc().UndoRecord(), nullptr) << c.message;
    }
    golden::ExpectMatchesGolden(picture, "params_subckt_refused.png", "params_subckt_refused", {8, 1, 0.002});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// BUF4 of buf4.lib declares its gain as a parameter (PARAMS: GAIN=1): X1's PARAMS: row offers
// "GAIN=1"; typed as GAIN=3 and OK, the part holds it and the file has it, in one undo step; Undo
// gives the file as it was, byte for byte.
TEST_F(SubcktTextTest, ASubcircuitsParameterIsOfferedEditedAndWrittenBackInOneUndoStep)
{
    CBoxAnswerer boxes(kIdOk, true);
    Write("buf4.lib", "* buffer\n.SUBCKT BUF4 IN OUT VCC VEE\n+ PARAMS: GAIN=1\nE1 OUT 0 IN 0 {GAIN}\n.ENDS BUF4\n");
    const std::string path = SavedCircuit("char_parts.cir");
    const std::string before = ReadBytes(path);
    OpenPage(path);
    std::vector<std::string> offered;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X1")), [&](CGetParametersDlg& dialog) {
        SelectRow(dialog, "PARAMS:=");
        for (int i = 0; i < dialog.ValueField()->count(); ++i)
            offered.push_back(dialog.ValueField()->itemText(i).toStdString());
        TypeValue(dialog, "GAIN=3");
        ClickButton(dialog, kIdOk);
    }));
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), "GAIN=1");
    EXPECT_EQ(PartNamed(Doc(), "X1")->GetAttrValue(CirAttr(29)), "GAIN=3");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Attribute Change");
    EXPECT_NE(FileNow().find("V=GAIN=3"), std::string::npos);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
