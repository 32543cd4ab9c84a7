// The Find dialog of schematic windows, driven by events on the offscreen platform: a part found by
// name on another page (the window shows that page and selects the part), a value replaced on both
// pages as one undo step (undo gives the file back byte for byte) whose run shows the new time
// constant, the count and the messages of a search that finds nothing, and Repeat Last Find.
#include "box_answerer.h"
#include "limits_fixture.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/schematic_find.h"
#include "gui/page_view.h"
#include "gui/schematic_find_dialog.h"
#include "gui/schematic_window.h"
#include "support/recent_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace schematic_find_test {

namespace fs = std::filesystem;

// A pulse into R1 (1K) on the first page, R2 (1K) and C1 (1u) to ground on the second, joined by
// the node-name texts IN, MID and OUT: the time constant is (R1 + R2) C1 = 2 ms.
const char kCircuit[] =
    "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
    "[Comp]\nName=V\nPx=40,80\n\n[Attr]\nON=16,-12,PART\nV=V1\nStyle=8192\n\n"
    "[Attr]\nON=16,-12,VALUE\nV=PULSE(0 1 0 1n 1n 10m 20m)\nStyle=8192\n\n"
    "[Comp]\nName=Ground\nPx=40,128\n\n"
    "[Comp]\nName=Resistor\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=R1\nStyle=8192\n\n"
    "[Attr]\nON=16,-12,RESISTANCE\nV=1K\nStyle=8192\n\n"
    "[Comp]\nName=Resistor\nPx=200,80\nPage=1\n\n[Attr]\nON=16,-12,PART\nV=R2\nStyle=8192\n\n"
    "[Attr]\nON=16,-12,RESISTANCE\nV=1K\nStyle=8192\n\n"
    "[Comp]\nName=Capacitor\nPx=360,80\nPage=1\n\n[Attr]\nON=16,-12,PART\nV=C1\nStyle=8192\n\n"
    "[Attr]\nON=16,-12,CAPACITANCE\nV=1u\nStyle=8192\n\n"
    "[Comp]\nName=Ground\nPx=408,80\nPage=1\n\n"
    "[Grid Text]\nText=\"IN\"\nPx=40,80\nGridSnap=True\n\n"
    "[Grid Text]\nText=\"IN\"\nPx=200,80\nGridSnap=True\n\n"
    "[Grid Text]\nText=\"MID\"\nPx=248,80\nGridSnap=True\n\n"
    "[Grid Text]\nText=\"MID\"\nPx=200,80\nPage=1\nGridSnap=True\n\n"
    "[Grid Text]\nText=\"OUT\"\nPx=248,80\nPage=1\nGridSnap=True\n\n"
    "[Grid Text]\nText=\"OUT\"\nPx=360,80\nPage=1\nGridSnap=True\n\n"
    "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
    "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
    "[Page]\nIndex=1\nSection=0\nPrint=True\nEnable=True\nName=Second\n\n"
    "[Limits]\nAnalysis=Transient\nTRange=5m\nTStep=10u\nNPts=51\nTemp=27\n\n"
    "[WaveForm]\nAnalysis=Transient\nPlt=1\nXExp=T\nYExp=V(OUT)\nXRng=5m,0\nYRng=1.2,0\n"
    "Options=OUTPUT,LINEARX,LINEARY\n";

class SchematicFindTest : public limits_fixture::LimitsWindowTest {
protected:
    void SetUp() override
    {
        LimitsWindowTest::SetUp();
        SchematicSearch() = CSchematicSearch{};
        ResetSearchHistories();
        path_ = Write("two_pages.cir", kCircuit);
        app_.InitInstance({path_}, -1);
        QApplication::processEvents();
        frame_ = app_.Frame();
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        window_->Pages().setCurrentIndex(0);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (CSchematicFindDlg* dialog = SchematicFindDialog())
            dialog->OnCancel();
        QApplication::processEvents();
        LimitsWindowTest::TearDown();
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    std::string FileNow()
    {
        const fs::path now = dir_ / "now.cir";
        EXPECT_EQ(WriteCircuitFile(Doc(), now.string()), kStatusOk);
        return ReadBytes(now);
    }
    // Edit > Find... from the menu; the dialog it opens.
    CSchematicFindDlg& OpenFind()
    {
        frame_->UpdateCommandStates();
        frame_->CommandAction(kCmdFind)->trigger();
        QApplication::processEvents();
        CSchematicFindDlg* dialog = SchematicFindDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    static void Type(CSchematicFindDlg& dialog, QComboBox& combo, const QString& text)
    {
        combo.lineEdit()->selectAll();
        QTest::keyClick(combo.lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(combo.lineEdit(), text);
        static_cast<void>(dialog);
    }
    static void Click(CSchematicFindDlg& dialog, int id)
    {
        QTest::mouseClick(dialog.Button(id), Qt::LeftButton);
        QApplication::processEvents();
    }
    // A click on the box itself (a check box in a wide row takes clicks on its box and label only).
    static void ClickBox(QCheckBox& box) { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2)); }
    static void Choose(CSchematicFindDlg& dialog, int scope) { QTest::mouseClick(dialog.Scope(scope), Qt::LeftButton); }
    CCirView* ShownView() { return qobject_cast<CCirView*>(window_->Pages().currentWidget()); }
    // The PART values of the components the shown page selects.
    std::string SelectedParts()
    {
        std::string parts;
        for (CCirRecord* object : ShownView()->SelectedItems().objects)
            parts += object->GetAttrValue(CirAttr(kAttrPart)) + " ";
        return parts;
    }
    // Runs the saved circuit's transient with the batch program; the V(OUT) curve.
    std::vector<std::pair<double, double>> RunSaved(const fs::path& file)
    {
        std::ofstream(dir_ / "run.bat") << file.filename().string() << " /T\n";
        const std::string command = "cd '" + dir_.string() + "' && '" + std::string(ONDRIX_EXECUTABLE) +
                                    "' @run.bat >out.txt 2>err.txt";
        run_exit_ = std::system(command.c_str());
        return valuetable::FirstCurve(ReadBytes(dir_ / (file.stem().string() + ".TNO")));
    }

    std::string path_;
    CCirFrame* window_ = nullptr;
    int run_exit_ = 0;
};

// Part Name "C1": the dialog counts one match; Find Next shows the second page and selects C1 there.
// "R" (not whole word) counts R1 and R2 and steps from the first page to the second and round again.
TEST_F(SchematicFindTest, APartFoundByNameOnAnotherPageIsShownAndSelected)
{
    CSchematicFindDlg& dialog = OpenFind();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Find");
    EXPECT_TRUE(dialog.Scope(kFindScopeAll)->isChecked());   // an empty history: All
    EXPECT_EQ(dialog.Count().text().toStdString(), "No Matches Found");
    Choose(dialog, kFindScopePartName);
    Type(dialog, dialog.SearchText(), "C1");
    EXPECT_EQ(dialog.Count().text().toStdString(), "1 Match");
    ASSERT_EQ(window_->Pages().currentIndex(), 0);
    Click(dialog, kSchematicFindNext);
    EXPECT_EQ(window_->Pages().currentIndex(), 1);
    ASSERT_NE(ShownView(), nullptr);
    EXPECT_EQ(ShownView()->PageIndex(), 1);
    EXPECT_EQ(SelectedParts(), "C1 ");
    // The match list of Part Name holds the part names, sorted.
    QStringList values;
    for (int i = 0; i < dialog.MatchList().count(); ++i)
        values << dialog.MatchList().item(i)->text();
    EXPECT_EQ(values.join(",").toStdString(), "C1,R1,R2,V1");

    Type(dialog, dialog.SearchText(), "R");
    EXPECT_EQ(dialog.Count().text().toStdString(), "2 Matches");
    Click(dialog, kSchematicFindNext);
    EXPECT_EQ(window_->Pages().currentIndex(), 0);
    EXPECT_EQ(SelectedParts(), "R1 ");
    Click(dialog, kSchematicFindNext);
    EXPECT_EQ(window_->Pages().currentIndex(), 1);
    EXPECT_EQ(SelectedParts(), "R2 ");
    Click(dialog, kSchematicFindNext);
    EXPECT_EQ(SelectedParts(), "R1 ");
    // Whole Word: "R" is no part name of its own.
    ClickBox(dialog.WholeWord());
    ASSERT_TRUE(dialog.WholeWord().isChecked());
    EXPECT_EQ(dialog.Count().text().toStdString(), "No Matches Found");

    // Node Name: the label MID is found on the first page (the text is selected), then on the second.
    ClickBox(dialog.WholeWord());
    Choose(dialog, kFindScopeNodeName);
    Type(dialog, dialog.SearchText(), "MID");
    Click(dialog, kSchematicFindNext);
    ASSERT_EQ(ShownView()->SelectedItems().texts.size(), 1u);
    EXPECT_EQ(ShownView()->SelectedItems().texts[0]->text, "MID");
    EXPECT_EQ(window_->Pages().currentIndex(), 0);
    Click(dialog, kSchematicFindNext);
    EXPECT_EQ(window_->Pages().currentIndex(), 1);
    ASSERT_EQ(ShownView()->SelectedItems().texts.size(), 1u);
    EXPECT_EQ(ShownView()->SelectedItems().texts[0]->page, 1);
    Choose(dialog, kFindScopePartName);
    Type(dialog, dialog.SearchText(), "R");
    Click(dialog, kSchematicFindNext);   // Part Name goes on after R1, where it stopped
    EXPECT_EQ(SelectedParts(), "R2 ");

    // The history keeps the text with its scope: the next opening chooses Part Name again.
    ASSERT_GT(SchematicSearchHistory().count, 0);
    EXPECT_STREQ(SchematicSearchHistory().names[0], "R");
    EXPECT_EQ(SchematicSearchHistory().values[0], 'P');
    Click(dialog, kSchematicFindClose);
    EXPECT_EQ(SchematicFindDialog(), nullptr);
    CSchematicFindDlg& again = OpenFind();
    EXPECT_TRUE(again.Scope(kFindScopePartName)->isChecked());
    EXPECT_EQ(again.SearchText().currentText().toStdString(), "R");
}

// Replace All of "1K" by "2K" in the attribute texts changes R1 on the first page and R2 on the
// second in one undo step "Replace All"; the saved circuit runs with the time constant 4 ms instead
// of 2 ms; one Undo gives the file back byte for byte.
TEST_F(SchematicFindTest, AValueReplacedAcrossPagesIsOneUndoStepAndRunsWithTheNewValue)
{
    const std::string before = FileNow();
    CSchematicFindDlg& dialog = OpenFind();
    Choose(dialog, kFindScopeAttribute);
    ClickBox(dialog.WholeWord());
    Type(dialog, dialog.SearchText(), "1K");
    EXPECT_EQ(dialog.Count().text().toStdString(), "2 Matches");
    Type(dialog, dialog.ReplaceText(), "2K");
    Click(dialog, kSchematicFindReplaceAll);
    EXPECT_EQ(dialog.Count().text().toStdString(), "No Matches Found");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().UndoRecord()->name, "Replace All");
    const std::string after = FileNow();
    EXPECT_EQ(after.find("V=1K"), std::string::npos);
    size_t count = 0;
    for (size_t at = after.find("V=2K"); at != std::string::npos; at = after.find("V=2K", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(SchematicReplaceHistory().names[0], "2K");

    const fs::path saved = dir_ / "replaced.cir";
    ASSERT_EQ(window_->SaveTo(saved.string()), kStatusOk);
    const auto curve = RunSaved(saved);
    ASSERT_EQ(run_exit_, 0) << ReadBytes(dir_ / "err.txt") << ReadBytes(dir_ / "run.DOC");
    ASSERT_EQ(curve.size(), 51u) << ReadBytes(dir_ / "replaced.TNO");
    // Hand value: V(OUT) = 1 - exp(-t / (R1 + R2) C1) with 4 ms; 2 ms would differ by more than 0.1
    // from t = 1 ms on.
    for (const auto& [t, v] : curve)
        EXPECT_NEAR(v, 1 - std::exp(-t / 4e-3), 2e-3) << "t = " << t;

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

// Nothing found: Find Next and Replace All show "No items found matching 'ZZZ'." once per press, and
// nothing changes; Component Type disables the replacement. A replacement that no value reads
// ("1e999") is put in, and the run refuses the circuit with its message; one Undo takes it back.
TEST_F(SchematicFindTest, NothingFoundShowsTheMessageAndABadReplacementIsUndoneInOneStep)
{
    const std::string before = FileNow();
    CSchematicFindDlg& dialog = OpenFind();
    {
        CBoxAnswerer answerer(kIdOk, true);
        Type(dialog, dialog.SearchText(), "ZZZ");
        Click(dialog, kSchematicFindNext);
        Click(dialog, kSchematicFindReplaceAll);
        QApplication::processEvents();
        ASSERT_EQ(answerer.Texts().size(), 2u) << answerer.AllTexts();
        EXPECT_NE(answerer.Texts()[0].find("No items found matching 'ZZZ'."), std::string::npos);
        EXPECT_NE(answerer.Texts()[1].find("No items found matching 'ZZZ'."), std::string::npos);
    }
    EXPECT_EQ(FileNow(), before);
    Choose(dialog, kFindScopeComponentType);
    EXPECT_FALSE(dialog.ReplaceText().isEnabled());
    EXPECT_FALSE(dialog.Button(kSchematicFindReplace)->isEnabled());
    EXPECT_FALSE(dialog.Button(kSchematicFindReplaceAll)->isEnabled());
    Type(dialog, dialog.SearchText(), "Resistor");
    EXPECT_EQ(dialog.Count().text().toStdString(), "2 Matches");

    Choose(dialog, kFindScopeAttribute);
    EXPECT_TRUE(dialog.ReplaceText().isEnabled());
    Type(dialog, dialog.SearchText(), "1K");
    Type(dialog, dialog.ReplaceText(), "1e999");
    Click(dialog, kSchematicFindReplaceAll);
    const fs::path saved = dir_ / "bad.cir";
    ASSERT_EQ(window_->SaveTo(saved.string()), kStatusOk);
    RunSaved(saved);
    EXPECT_NE(run_exit_, 0);
    EXPECT_NE(ReadBytes(dir_ / "run.DOC").find("Illegal value '1e999'"), std::string::npos) << ReadBytes(dir_ / "run.DOC");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
}

// Replace with the one match selected replaces it as "Replace" and finds the next; with two items
// selected it replaces nothing. Repeat Last Find (F3) without the dialog goes on with the last text.
TEST_F(SchematicFindTest, ReplaceTakesTheSelectedMatchAndRepeatLastFindGoesOn)
{
    CSchematicFindDlg& dialog = OpenFind();
    Choose(dialog, kFindScopeAttribute);
    Type(dialog, dialog.SearchText(), "1K");
    Type(dialog, dialog.ReplaceText(), "3K");
    ShownView()->SelectAll();
    Click(dialog, kSchematicFindReplace);   // several items selected: nothing replaced, R1 found
    EXPECT_EQ(FileNow().find("V=3K"), std::string::npos);
    EXPECT_EQ(SelectedParts(), "R1 ");
    Click(dialog, kSchematicFindReplace);   // R1 replaced, R2 found on the second page
    EXPECT_EQ(Doc().UndoRecord()->name, "Replace");
    EXPECT_EQ(window_->Pages().currentIndex(), 1);
    EXPECT_EQ(SelectedParts(), "R2 ");
    EXPECT_EQ(dialog.Count().text().toStdString(), "1 Match");
    Click(dialog, kSchematicFindClose);

    window_->Pages().setCurrentIndex(0);
    frame_->MdiArea().setActiveSubWindow(window_);
    QApplication::processEvents();
    frame_->CommandAction(kCmdRepeatFind)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(SchematicFindDialog(), nullptr);
    EXPECT_EQ(window_->Pages().currentIndex(), 1);
    EXPECT_EQ(SelectedParts(), "R2 ");
}

// The matching rules: whole words by character class, any case, an empty word matches nothing; the
// count texts; a replacement that leaves only blanks.
TEST(SchematicFindRules, WholeWordsCountTextsAndEmptiedTexts)
{
    struct Case {
        const char* value;
        const char* word;
        bool whole;
        int result;
    };
    const Case cases[] = {
        {"R1", "R1", true, 0},   {"R1=10k", "R1", true, 0}, {"R10", "R1", true, 1}, {"R10", "r1", false, 0},
        {"a.b", "a", true, 1},   {"a b", "a", true, 0},     {"x", "", false, 1},    {"1K", "1k", true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchText(c.value, c.word, c.whole), c.result) << c.value << " / " << c.word;
    EXPECT_EQ(MatchCountText(0), "No Matches Found");
    EXPECT_EQ(MatchCountText(1), "1 Match");
    EXPECT_EQ(MatchCountText(7), "7 Matches");
    EXPECT_TRUE(ReplaceLeavesEmpty("OUT", "OUT", " ", true));
    EXPECT_TRUE(ReplaceLeavesEmpty("A\r\nA", "A", "", false));
    EXPECT_FALSE(ReplaceLeavesEmpty("OUT2", "OUT", "", false));
    EXPECT_EQ(ReplaceInText("R1 R10 r1", "R1", "RX", true), "RX R10 RX");
    EXPECT_EQ(ScopeOfLetter('P'), kFindScopePartName);
    EXPECT_EQ(ScopeOfLetter('?'), kFindScopeAll);
}

} // namespace schematic_find_test
