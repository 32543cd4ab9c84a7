// The component parameters dialog in the window program, driven by events on the offscreen
// platform: a double-click on the resistor of a drawn RC circuit opens it, 1K becomes 2K and the
// transient's time constant doubles; one undo step gives the file back byte for byte; a value it
// cannot read gets its message beside the field and the circuit keeps its value; every component
// kind of the component library opens the dialog laid out for the kind, listing its attributes,
// and OK with nothing edited leaves the file as it was; the source pages of a SPICE source build
// its VALUE.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "limits_fixture.h"
#include "modal_answer.h"
#include "app/workspace.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_edits.h"
#include "components/comp_def.h"
#include "components/comp_kind_table.h"
#include "components/comp_libraries.h"
#include "components/comp_lib_file.h"
#include "app/window_settings.h"
#include "gui/bitmap_button.h"
#include "gui/command_table.h"
#include "gui/edit_controls.h"
#include "gui/component_params_dialog.h"
#include "platform/presenter.h"
#include "gui/find_model_param_dialog.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/zoom_edit_dialog.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"
#include "mouse_steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

namespace component_params_test {

// The list texts the dialog must show for a part: every attribute that is neither temporary nor
// hidden, its display text with name and value, as the file holds it.
std::vector<std::string> ExpectedRows(const CCirRecord& part)
{
    std::vector<std::string> rows;
    for (const CCirAttrValue& attr : part.attributes)
        if ((attr.flags & 0x8100) == 0)
            rows.push_back(attr.GetDisplayText(kAttrShowsName | kAttrShowsValue));
    return rows;
}


// R1 of the RC circuit (V(OUT) = 1 - exp(-t/RC), RC = 1 ms) double-clicked: its RESISTANCE is the
// row selected first; 1K typed over with 2K and OK. The transient then follows RC = 2 ms within
// 1e-3 at every point; one Undo gives the file back byte for byte, and so does Save.
TEST_F(ComponentParamsTest, TheResistorChangedInTheDialogDoublesTheTimeConstantAndOneUndoTakesItBack)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = SavedCircuit("schem_rc.cir");
    const std::string before = ReadBytes(path);
    OpenPage(path);
    std::vector<std::string> rows;
    std::string selected;
    ASSERT_TRUE(DoubleClick({240, 82}, [&](CGetParametersDlg& dialog) {
        rows = Rows(dialog);
        selected = dialog.AttrList()->currentItem() ? dialog.AttrList()->currentItem()->text().toStdString() : "";
        EXPECT_EQ(dialog.ValueField()->currentText().toStdString(), "1K");
        EXPECT_FALSE(dialog.SourceTabs()->isVisible());
        TypeValue(dialog, "2K");
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(rows, (std::vector<std::string>{"PART=R1", "RESISTANCE=1K", "FREQ=", "MODEL=", "FSV="}));
    EXPECT_EQ(selected, "RESISTANCE=1K");
    CCirRecord* r1 = PartNamed(Doc(), "R1");
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->GetAttrValue(CirAttr(kAttrResistance)), "2K");
    EXPECT_TRUE(window_->IsChanged());
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Attribute Change");

    frame_->CommandAction(kCmdTransient)->trigger();
    QApplication::processEvents();
    ASSERT_NE(frame_->LimitsWindow(), nullptr);
    ClickRun(*frame_->LimitsWindow());
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    CG2DDoc& run = frame_->AnalysisWindow()->View().Document();
    ASSERT_FALSE(run.PlotArray()->empty());
    const auto points = limits_fixture::CurvePoints(run, run.PlotArray()->front());
    ASSERT_GT(points.size(), 20u);
    double worst = 0.0;
    for (const auto& [t, v] : points)
        worst = std::max(worst, std::fabs(v - (1.0 - std::exp(-t / 2e-3))));
    EXPECT_LT(worst, 1e-3);
    EXPECT_NEAR(points.back().second, 1.0 - std::exp(-2.5), 1e-3);

    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(PartNamed(Doc(), "R1")->GetAttrValue(CirAttr(kAttrResistance)), "1K");
    EXPECT_EQ(FileNow(), before);
    ASSERT_EQ(window_->Save(), kStatusOk);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Values the dialog cannot read: each gets its message beside the field, OK keeps the dialog
// open, and the part keeps 1K; Cancel then leaves the file as it was and no undo step. So does a
// text from the expanding box of "...", which takes a good one.
TEST_F(ComponentParamsTest, AValueTheDialogCannotReadGetsItsMessageAndThePartKeepsItsValue)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = SavedCircuit("schem_rc.cir");
    const std::string before = ReadBytes(path);
    OpenPage(path);
    const struct {
        const char* typed;
        const char* message;   // a part of the message
    } cases[] = {{"1kk", "1kk"}, {"1e999", "out of range"}, {"2*NOSUCH", "NOSUCH"}};
    for (const auto& c : cases) {
        std::string message;
        bool stayedOpen = false;
        ASSERT_TRUE(DoubleClick({240, 82}, [&](CGetParametersDlg& dialog) {
            TypeValue(dialog, c.typed);
            ClickButton(dialog, kIdOk);
            stayedOpen = dialog.isVisible();
            message = dialog.ValueMessage()->isVisible() ? dialog.ValueMessage()->text().toStdString() : "";
            EXPECT_EQ(dialog.Params().Copy().GetAttrValue(CirAttr(kAttrResistance)), "1K");
            ClickButton(dialog, kIdCancel);
        })) << c.typed;
        EXPECT_TRUE(stayedOpen) << c.typed;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.typed << ": " << message;
        EXPECT_EQ(PartNamed(Doc(), "R1")->GetAttrValue(CirAttr(kAttrResistance)), "1K");
        EXPECT_EQ(FileNow(), before) << c.typed;
        EXPECT_EQ(Doc().UndoRecord(), nullptr) << c.typed;
        EXPECT_FALSE(window_->IsChanged()) << c.typed;
    }
    // Another attribute chosen while the field holds what cannot be read: the resistance stays
    // selected with its message.
    std::string selected;
    bool shown = false;
    ASSERT_TRUE(DoubleClick({240, 82}, [&](CGetParametersDlg& dialog) {
        TypeValue(dialog, "1kk");
        SelectRow(dialog, "PART=");
        selected = dialog.AttrList()->currentItem()->text().toStdString();
        shown = dialog.ValueMessage()->isVisible();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(selected, "RESISTANCE=1K");
    EXPECT_TRUE(shown);
    EXPECT_EQ(FileNow(), before);
    // "..." edits the value in a larger box titled with the attribute's name; its line breaks
    // become blanks and the text is checked as if typed.
    std::string title;
    ASSERT_TRUE(DoubleClick({240, 82}, [&](CGetParametersDlg& dialog) {
        CModalAnswer<CZoomEditDlg> expand([&](CZoomEditDlg& box) {
            title = box.windowTitle().toStdString();
            box.Edit()->setPlainText("1kk");
            box.accept();
        });
        ClickButton(dialog, kParamsExpand);
        shown = dialog.ValueMessage()->isVisible();
        CModalAnswer<CZoomEditDlg> again([&](CZoomEditDlg& box) {
            box.Edit()->setPlainText(" 3.3K\nTC=0.001 ");
            box.accept();
        });
        ClickButton(dialog, kParamsExpand);
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(title, "RESISTANCE");
    EXPECT_TRUE(shown);
    EXPECT_EQ(PartNamed(Doc(), "R1")->GetAttrValue(CirAttr(kAttrResistance)), "3.3K TC=0.001");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A part of every component kind of the component library, placed on the page: its dialog opens
// laid out for the kind (the source pages for the SPICE sources only), lists the part's attributes
// and selects one, and OK with nothing edited leaves the file byte for byte and adds no undo step;
// a kind that needs a model refuses OK with "No Model Name Given." while the part names none.
TEST_F(ComponentParamsTest, EveryKindOpensItsDialogAndOkWithoutAnEditChangesNothing)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenPage(SavedCircuit("edit_rc.cir"));
    std::map<int, const CCompDef*> kinds;
    for (const auto& file : ComponentFiles())
        for (const CCompDef& definition : file->definitions)
            if (definition.compKind > 0 && !kinds.count(definition.compKind))
                kinds[definition.compKind] = &definition;
    ASSERT_GT(kinds.size(), 50u);
    std::vector<int32_t> placed;
    int column = 0;
    for (const auto& [kind, definition] : kinds) {
        const CEditResult result = PlaceComponent(dynamic_cast<CCirDoc&>(Doc()), *definition, 60 + 12 * (column % 20),
                                                  30 + 12 * (column / 20), 0, 0);
        ++column;
        ASSERT_TRUE(result.Ok()) << definition->name;
        ASSERT_EQ(result.added.size(), 1u);
        placed.push_back(result.added[0]);
    }
    const std::string before = FileNow();
    const CUndoRecord* undo = Doc().UndoRecord();
    int opened = 0;
    int refused = 0;
    for (int32_t id : placed) {
        CCirRecord* part = Doc().circuit.FindObject(id);
        ASSERT_NE(part, nullptr);
        const int kind = part->compDef->compKind;
        const std::vector<std::string> expected = ExpectedRows(*part);
        // A kind whose MODEL is not optional refuses OK while the part names no model.
        const CCompKindInfo& row = CompKindInfo(kind);
        const bool needsModel = !(row.layoutBits & kLayoutModelOptional) &&
                                std::count(row.defaultAttrs.begin(), row.defaultAttrs.end(), kAttrModel) &&
                                part->GetAttrValue(CirAttr(kAttrModel)).empty();
        bool stayedOpen = false;
        CModalAnswer<CGetParametersDlg> answerer([&](CGetParametersDlg& dialog) {
            ++opened;
            EXPECT_EQ(dialog.windowTitle().toStdString(), part->compDef->GetDisplayName());
            EXPECT_EQ(dialog.SourceTabs()->isVisible(), kind == 11 || kind == 30) << kind;
            EXPECT_EQ(Rows(dialog), expected) << part->compDef->name;
            EXPECT_EQ(dialog.AttrList()->currentRow() >= 0, !expected.empty()) << part->compDef->name;
            ClickButton(dialog, kIdOk);
            stayedOpen = dialog.isVisible();
            if (stayedOpen)
                ClickButton(dialog, kIdCancel);
        });
        const int result = view_->EditComponent(*part);
        if (kind == 20) {
            EXPECT_FALSE(answerer.Answered()) << "a Jumper opens no dialog";
            continue;
        }
        EXPECT_TRUE(answerer.Answered()) << part->compDef->name;
        EXPECT_EQ(stayedOpen, needsModel) << part->compDef->name;
        refused += needsModel;
        EXPECT_EQ(result, needsModel ? kIdCancel : kIdOk) << part->compDef->name;
        // Nothing written: no undo step (the file is compared once, after every kind).
        EXPECT_EQ(Doc().UndoRecord(), undo) << part->compDef->name;
    }
    EXPECT_GT(opened, 50);
    EXPECT_EQ(FileNow(), before);
    EXPECT_GT(refused, 5);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>(refused, "No Model Name Given."));
}

} // namespace component_params_test

namespace component_params_test {


QLineEdit* SourceField(CGetParametersDlg& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.Control(id)); }

// The pulse source V1 (VALUE "PULSE(0 1 0 1n 1n 10m 20m)"): its dialog shows the Pulse page with
// the seven parameters read from VALUE and its labels V1 and V2. PW typed as 5m and OK: VALUE is
// built from the page, the page's saved value kept in a hidden attribute that the list does not
// show. The "Typical" preset fills the page with its text; another tab recalls that tab's own last
// value.
TEST_F(ComponentParamsTest, TheSourcePagesReadAndBuildTheValueOfASpiceSource)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenPage(SavedCircuit("schem_rc.cir"));
    CCirRecord* v1 = PartNamed(Doc(), "V1");
    ASSERT_NE(v1, nullptr);
    ASSERT_EQ(v1->compDef->compKind, 30);
    std::vector<std::string> fields;
    OpenDialog(*view_, *v1, [&](CGetParametersDlg& dialog) {
        ASSERT_TRUE(dialog.SourceTabs()->isVisible());
        EXPECT_EQ(dialog.SourceTabs()->tabText(dialog.SourceTabs()->currentIndex()).toStdString(), "Pulse");
        for (int id = kParamsFirstParam; id < kParamsFirstParam + 7; ++id)
            fields.push_back(SourceField(dialog, id)->text().toStdString());
        EXPECT_EQ(qobject_cast<QLabel*>(dialog.Control(kParamsFirstParamLabel))->text().toStdString(), "V1");
        EXPECT_EQ(qobject_cast<QLabel*>(dialog.Control(kParamsFirstParamLabel + 1))->text().toStdString(), "V2");
        QLineEdit* pw = SourceField(dialog, kParamsFirstParam + 5);
        pw->setFocus();
        pw->selectAll();
        QTest::keyClicks(pw, "5m");
        ClickButton(dialog, kIdOk);
    });
    EXPECT_EQ(fields, (std::vector<std::string>{"0", "1", "0", "1n", "1n", "10m", "20m"}));
    EXPECT_EQ(v1->GetAttrValue(CirAttr(kAttrValue)), "DC 0 AC 1 0 Pulse 0 1 0 1n 1n 5m 20m");
    EXPECT_EQ(v1->GetAttrValue(CirAttr("Saved_Pulse")), "DC 0 AC 1 0 Pulse 0 1 0 1n 1n 5m 20m");

    std::string typical;
    std::string recalled;
    std::vector<std::string> rows;
    OpenDialog(*view_, *v1, [&](CGetParametersDlg& dialog) {
        auto* preset = qobject_cast<QPushButton*>(dialog.Control(kParamsFirstPreset + 1));
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(preset->text().toStdString(), "Typical");
        QTest::mouseClick(preset, Qt::LeftButton);
        typical = dialog.Params().Copy().GetAttrValue(CirAttr(kAttrValue));
        EXPECT_EQ(SourceField(dialog, kParamsFirstParam + 2)->text().toStdString(), "100n");
        dialog.SourceTabs()->setCurrentIndex(kPageSin);
        dialog.SourceTabs()->setCurrentIndex(kPagePulse);
        recalled = dialog.Params().Copy().GetAttrValue(CirAttr(kAttrValue));
        rows = Rows(dialog);
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(typical, "DC 0 AC 1 0 Pulse 0 5 100n 20n 20n 400n 1u");
    EXPECT_EQ(recalled, typical);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& row) { return row.find("Saved_") != std::string::npos; }), 0);
    // Cancel took the preset back.
    EXPECT_EQ(v1->GetAttrValue(CirAttr(kAttrValue)), "DC 0 AC 1 0 Pulse 0 1 0 1n 1n 5m 20m");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The stepping buttons write the part back and show the next one: ">" on the only resistor shows
// it again, "V" moves on to the capacitor (the next kind in use); both changes are one undo step,
// and Cancel after steps takes every written part back.
TEST_F(ComponentParamsTest, SteppingWritesEachPartAndOneUndoTakesThemAllBack)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = SavedCircuit("schem_rc.cir");
    const std::string before = ReadBytes(path);
    OpenPage(path);
    std::vector<std::string> titles;
    auto edit = [&](CGetParametersDlg& dialog, int finish) {
        TypeValue(dialog, "3K");
        ClickButton(dialog, kParamsNextSameKind);
        titles.push_back(dialog.windowTitle().toStdString() + " " + dialog.ValueField()->currentText().toStdString());
        ClickButton(dialog, kParamsNextKind);
        titles.push_back(dialog.windowTitle().toStdString() + " " + dialog.ValueField()->currentText().toStdString());
        TypeValue(dialog, "2u");
        ClickButton(dialog, finish);
    };
    EXPECT_EQ(OpenDialog(*view_, *PartNamed(Doc(), "R1"), [&](CGetParametersDlg& dialog) { edit(dialog, kIdCancel); }),
              kIdCancel);
    EXPECT_EQ(titles, (std::vector<std::string>{"Resistor 3K", "Capacitor 1u"}));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_FALSE(window_->IsChanged());

    titles.clear();
    EXPECT_EQ(OpenDialog(*view_, *PartNamed(Doc(), "R1"), [&](CGetParametersDlg& dialog) { edit(dialog, kIdOk); }),
              kIdOk);
    EXPECT_EQ(PartNamed(Doc(), "R1")->GetAttrValue(CirAttr(kAttrResistance)), "3K");
    EXPECT_EQ(PartNamed(Doc(), "C1")->GetAttrValue(CirAttr(kAttrCapacitance)), "2u");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The dialog has its final size when it first shows: the size it is given (640 x 700), wider
// only as far as the pulse source's pages need, and the minimum of the controls as it filled them
// for the part, so that nothing grows it a moment later (showing used to lay out the controls as
// they were before the part filled them, 741 pixels high, and a resize before the next layout
// pass was held at a stale minimum).
TEST_F(ComponentParamsTest, TheDialogShowsAtItsFinalSizeForEveryPart)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenPage(SavedCircuit("schem_rc.cir"));
    // The dialog's size and minimum at the moment it shows, before any event is handled.
    struct CShownSize : QObject {
        QSize size, minimum;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::ShowToParent)
                if (auto* dialog = qobject_cast<CGetParametersDlg*>(watched)) {
                    size = dialog->size();
                    minimum = dialog->minimumSize();
                }
            return false;
        }
    };
    const struct {
        const char* part;
        bool helpBar;
    } cases[] = {{"R1", false}, {"V1", false}, {"R1", true}, {"C1", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.part) + (test.helpBar ? " with the help bar" : ""));
        WindowSettings().attStatusBar = test.helpBar ? 1 : 0;
        CShownSize shown;
        qApp->installEventFilter(&shown);
        QSize later, laterMinimum, fitted;
        bool bar = false;
        OpenDialog(*view_, *PartNamed(Doc(), test.part), [&](CGetParametersDlg& dialog) {
            QApplication::processEvents();
            later = dialog.size();
            laterMinimum = dialog.minimumSize();
            bar = dialog.HelpBar() != nullptr;
            dialog.resize(640, 700);
            fitted = dialog.size();
            ClickButton(dialog, kIdCancel);
        });
        qApp->removeEventFilter(&shown);
        EXPECT_EQ(bar, test.helpBar);
        EXPECT_EQ(shown.size.height(), 700);
        EXPECT_EQ(shown.size.width(), std::max(640, shown.minimum.width()));
        EXPECT_LE(shown.minimum.height(), 700);
        EXPECT_EQ(later, shown.size);
        EXPECT_EQ(laterMinimum, shown.minimum);
        EXPECT_EQ(fitted, shown.size);
    }
    WindowSettings().attStatusBar = 0;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Golden pictures of the dialog at 640 x 520: the resistor R1 and the pulse source V1.
TEST_F(ComponentParamsTest, GoldenPicturesOfTheResistorAndPulseSourceDialogs)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenPage(SavedCircuit("schem_rc.cir"));
    for (const char* name : {"R1", "V1"}) {
        QImage picture;
        OpenDialog(*view_, *PartNamed(Doc(), name), [&](CGetParametersDlg& dialog) {
            dialog.resize(640, 700);
            QApplication::processEvents();
            EXPECT_EQ(dialog.height(), 700) << name;   // (the pulse source's is wider than 640)
            picture = dialog.grab().toImage();
            ClickButton(dialog, kIdCancel);
        });
        golden::ExpectMatchesGolden(picture, std::string("params_dialog_") + name + ".png",
                                    std::string("params_dialog_") + name, {24, 1, 0.002});
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The four stepping buttons and the model search button show pictures: the arrows "^" 622, "<" 624,
// ">" 625 and "V" 623, and the search's magnifying glass; each steps as before. From R1 of the
// divider (kinds V, Resistor, Ground) ">" shows R2, "<" from there R1 again, "V" the ground, "^"
// from there R1 and once more V1; a golden picture of the four arrows.
TEST_F(ComponentParamsTest, TheSteppingButtonsShowTheirArrowsAndStepAsBefore)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenPage(SavedCircuit("dynamic_divider.cir"));
    const struct {
        int id;
        const char* name;
        int bitmap;
    } buttons[] = {{kParamsPrevKind, "^", 622},
                   {kParamsPrevSameKind, "<", 624},
                   {kParamsNextSameKind, ">", 625},
                   {kParamsNextKind, "V", 623},
                   {kParamsModelSearchRun, "", kCmdFind}};
    std::vector<std::string> shown;
    QImage arrows;
    const auto part = [](CGetParametersDlg& dialog) {
        return dialog.windowTitle().toStdString() + " " + dialog.Params().Copy().GetAttrValue(CirAttr(kAttrPart));
    };
    OpenDialog(*view_, *PartNamed(Doc(), "R1"), [&](CGetParametersDlg& dialog) {
        for (const auto& button : buttons) {
            SCOPED_TRACE(button.id);
            auto* bitmap = qobject_cast<CBmpButton*>(dialog.Control(button.id));
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(bitmap->BitmapId(), button.bitmap);
            EXPECT_EQ(bitmap->accessibleName().toStdString(), button.name);
            EXPECT_TRUE(bitmap->text().isEmpty()) << "a picture, no text";
            EXPECT_FALSE(bitmap->NormalBitmap().isNull());
        }
        // The arrows differ from each other.
        const QImage up = qobject_cast<CBmpButton*>(dialog.Control(kParamsPrevKind))->NormalBitmap();
        const QImage left = qobject_cast<CBmpButton*>(dialog.Control(kParamsPrevSameKind))->NormalBitmap();
        const QImage right = qobject_cast<CBmpButton*>(dialog.Control(kParamsNextSameKind))->NormalBitmap();
        EXPECT_NE(left, right);
        EXPECT_NE(left, up);
        dialog.resize(640, 700);
        QApplication::processEvents();
        QRect area;
        for (const int id : {kParamsPrevKind, kParamsPrevSameKind, kParamsNextSameKind, kParamsNextKind})
            area |= dialog.Control(id)->geometry();
        arrows = dialog.grab(area.adjusted(-2, -2, 2, 2)).toImage();
        shown.push_back(part(dialog));
        ClickButton(dialog, kParamsNextSameKind);
        shown.push_back(part(dialog));
        ClickButton(dialog, kParamsPrevSameKind);
        shown.push_back(part(dialog));
        ClickButton(dialog, kParamsNextKind);
        shown.push_back(part(dialog));
        ClickButton(dialog, kParamsPrevKind);
        shown.push_back(part(dialog));
        ClickButton(dialog, kParamsPrevKind);
        shown.push_back(part(dialog));
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Resistor R1", "Resistor R2", "Resistor R1", "Ground ", "Resistor R1",
                                                "V V1"}));
    golden::ExpectMatchesGolden(arrows, "params_dialog_steps.png", "params_dialog_steps", {24, 1, 0.002});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}


} // namespace component_params_test

namespace component_params_test {

// "&Add" makes "USER", which the name field renames; its value typed and its name shown; "Enabled"
// cleared. OK writes all of it (the file says so), "&Delete" is refused on PART, and one undo step
// gives the file back.
TEST_F(ComponentParamsTest, AnAttributeAddedAndThePartDisabledAreWrittenAndUndoneInOneStep)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = SavedCircuit("schem_rc.cir");
    const std::string before = ReadBytes(path);
    OpenPage(path);
    bool deleteOnPart = true;
    std::vector<std::string> rows;
    OpenDialog(*view_, *PartNamed(Doc(), "C1"), [&](CGetParametersDlg& dialog) {
        SelectRow(dialog, "PART=");
        deleteOnPart = dialog.Control(kParamsDelete)->isEnabled();
        ClickButton(dialog, kParamsAdd);
        auto* name = qobject_cast<QLineEdit*>(dialog.Control(kParamsName));
        EXPECT_EQ(name->text().toStdString(), "USER");
        EXPECT_FALSE(name->isReadOnly());
        name->selectAll();
        QTest::keyClicks(name, "TOLERANCE");
        TypeValue(dialog, "5%");
        // The Show check takes what was typed first.
        QTest::mouseClick(qobject_cast<QCheckBox*>(dialog.Control(kParamsShowName)), Qt::LeftButton);
        QTest::mouseClick(qobject_cast<QCheckBox*>(dialog.Control(kParamsEnabled)), Qt::LeftButton);
        rows = Rows(dialog);
        ClickButton(dialog, kIdOk);
    });
    EXPECT_FALSE(deleteOnPart);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "TOLERANCE=5%");
    CCirRecord* c1 = PartNamed(Doc(), "C1");
    EXPECT_EQ(c1->GetAttrValue(CirAttr("TOLERANCE")), "5%");
    EXPECT_NE(c1->FindAttr(CirAttr("TOLERANCE"))->flags & kAttrShowsName, 0);
    EXPECT_EQ(c1->disabled, 1);
    const std::string after = FileNow();
    EXPECT_NE(after.find("TOLERANCE"), std::string::npos);
    EXPECT_NE(after.find("Enable=False"), std::string::npos);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test

namespace component_params_test {

// An NPN transistor Q1 whose MODEL names the circuit's own QLOCAL (on the Models page, with the
// library the page names beside the circuit file).
class ComponentModelTest : public ComponentParamsTest {
protected:
    std::string ModelCircuit()
    {
        Write("npn_models.lib", ".MODEL QLIBA NPN (BF=200 VAF=50)\n.MODEL QLIBP PNP (BF=80)\n");
        return Write("npn.cir", "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                                "[Comp]\nName=NPN\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=Q1\nStyle=8192\n\n"
                                "[Attr]\nON=16,-12,MODEL\nV=QLOCAL\nStyle=8192\n\n"
                                "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                                "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
                                "[Page]\nIndex=1\nSection=0\nType=Text\nPrint=True\nEnable=True\nName=Models\n\n"
                                "[Text Area]\nSection=0\nPage=1\nText=.LIB \"npn_models.lib\"\n"
                                "Text=.MODEL QLOCAL NPN (BF=100 IS=1E-15)\n");
    }
    // Opens the model circuit saved by the program: the file as the program writes it.
    CCirRecord& OpenModelCircuit()
    {
        const std::string path = ModelCircuit();
        {
            int status = kStatusOk;
            std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path, &status));
            EXPECT_NE(circuit, nullptr);
            if (circuit) {
                EXPECT_EQ(WriteCircuitFile(*circuit, path), kStatusOk);
            }
        }
        path_ = path;
        OpenPage(path);
        CCirRecord* q1 = PartNamed(Doc(), "Q1");
        EXPECT_NE(q1, nullptr);
        return *q1;
    }
    std::string ModelsPage() { return Doc().circuit.GetSection(0)->Page(1)->Text(); }
    std::string path_;
};

// Q1 double-clicked: the model list holds the NPN models the section reaches (its own, the named
// library's, the default library's) with QLOCAL chosen, and the grid shows QLOCAL's BF. QLIBA
// chosen from the list names it in MODEL and shows its BF and the library it comes from; its VAF
// edited and OK: MODEL is QLIBA and the Models page (and the saved file) holds the edited QLIBA as
// the circuit's own statement. One undo gives the file back byte for byte.
TEST_F(ComponentModelTest, AModelChosenFromTheListAndEditedIsWrittenIntoTheCircuitAndUndoneInOneStep)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& q1 = OpenModelCircuit();
    const std::string before = ReadBytes(path_);
    std::vector<std::string> models;
    std::string chosen, localBf, localSource, libraryBf, librarySource, shownModel;
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        for (int i = 0; i < dialog.ModelList()->count(); ++i)
            models.push_back(dialog.ModelList()->item(i)->text().toStdString());
        chosen = dialog.ModelList()->currentItem() ? dialog.ModelList()->currentItem()->text().toStdString() : "";
        localBf = GridText(dialog, "BF");
        localSource = qobject_cast<QLabel*>(dialog.Control(kParamsSourceLine))->text().toStdString();
        ChooseModel(dialog, "QLIBA");
        shownModel = dialog.ValueField()->currentText().toStdString();
        libraryBf = GridText(dialog, "BF");
        librarySource = qobject_cast<QLabel*>(dialog.Control(kParamsSourceLine))->text().toStdString();
        TypeParam(dialog, "VAF", "75");
        EXPECT_FALSE(dialog.GridMessage()->isVisible());
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_NE(std::find(models.begin(), models.end(), "QLOCAL"), models.end());
    EXPECT_NE(std::find(models.begin(), models.end(), "QLIBA"), models.end());
    EXPECT_EQ(std::find(models.begin(), models.end(), "QLIBP"), models.end()) << "a PNP in an NPN's list";
    EXPECT_TRUE(std::is_sorted(models.begin(), models.end()));
    EXPECT_EQ(chosen, "QLOCAL");
    EXPECT_EQ(localBf, "100");
    EXPECT_EQ(localSource, "Source: Local page 'Models'");
    EXPECT_EQ(shownModel, "QLIBA");
    EXPECT_EQ(libraryBf, "200");
    EXPECT_EQ(librarySource, "Source: Global library located at " + (dir_ / "npn_models.lib").string());
    EXPECT_EQ(PartNamed(Doc(), "Q1")->GetAttrValue(CirAttr(kAttrModel)), "QLIBA");
    EXPECT_EQ(ModelsPage(), ".LIB \"npn_models.lib\"\r\n.MODEL QLOCAL NPN (BF=100 IS=1E-15)\r\n"
                            ".MODEL QLIBA NPN (BF=200 VAF=75)");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Attribute Change");
    ASSERT_EQ(window_->Save(), kStatusOk);
    EXPECT_NE(ReadBytes(path_).find("Text=.MODEL QLIBA NPN (BF=200 VAF=75)"), std::string::npos);

    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The circuit's own model edited: its statement is written over where it stood. Cancel after an
// edit, and a parameter text that cannot be read (its message under the grid, OK refused), change
// nothing.
TEST_F(ComponentModelTest, TheCircuitsOwnModelIsEditedWhereItStandsAndCancelChangesNothing)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& q1 = OpenModelCircuit();
    const std::string before = ReadBytes(path_);
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        TypeParam(dialog, "BF", "130");
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);

    std::string message;
    bool stayedOpen = false;
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        TypeParam(dialog, "IS", "abc");
        ClickButton(dialog, kIdOk);
        stayedOpen = dialog.isVisible();
        message = dialog.GridMessage()->isVisible() ? dialog.GridMessage()->text().toStdString() : "";
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(message.rfind("IS: ", 0), 0u) << message;
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);

    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        TypeParam(dialog, "BF", "130");
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(ModelsPage(), ".LIB \"npn_models.lib\"\r\n.MODEL QLOCAL NPN (IS=1E-015 BF=130)");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A model name that no library and no page defines, typed into MODEL and left for another
// attribute: the grid shows the type's
// defaults with a message saying so, and OK writes the new model onto the Models page. "New" names
// the next free NewModel.
TEST_F(ComponentModelTest, AModelNameDefinedNowhereIsSaidAndWrittenAsANewModel)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& q1 = OpenModelCircuit();
    std::string message, bf;
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        TypeValue(dialog, "QNOWHERE");
        // Another attribute chosen takes the name typed.
        SelectRow(dialog, "PART=");
        message = dialog.GridMessage()->isVisible() ? dialog.GridMessage()->text().toStdString() : "";
        bf = GridText(dialog, "BF");
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(message, "No library or text page defines the model QNOWHERE: OK writes it with the defaults of its type.");
    EXPECT_EQ(bf, "100");
    EXPECT_EQ(PartNamed(Doc(), "Q1")->GetAttrValue(CirAttr(kAttrModel)), "QNOWHERE");
    EXPECT_NE(ModelsPage().find("\r\n.MODEL QNOWHERE NPN ()"), std::string::npos) << ModelsPage();

    std::string named;
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        ClickButton(dialog, kParamsNewModel);
        named = dialog.ValueField()->currentText().toStdString();
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(named, "NewModel1");
    EXPECT_NE(ModelsPage().find("\r\n.MODEL NEWMODEL1 NPN ()"), std::string::npos) << ModelsPage();
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// LEVEL typed into QLOCAL's grid: 21, a thermal level, is refused with its message and LEVEL stays
// 1; level 2 from the level menu (which offers no thermal level) selects another NPN model type and
// asks first; Yes shows that type with its defaults, and OK
// writes QLOCAL as a LEVEL 2 model where it stood.
TEST_F(ComponentModelTest, ALevelOfTheOtherThermalClassIsRefusedAndOneOfAnotherTypeAsksFirst)
{
    CBoxAnswerer boxes(kIdYes, true);
    CCirRecord& q1 = OpenModelCircuit();
    std::string refused, switched;
    std::vector<std::string> menuTexts;
    int typeBefore = -1, typeAfter = -1;
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        typeBefore = dialog.GridModel().Type();
        TypeParam(dialog, "LEVEL", "21");
        refused = GridText(dialog, "LEVEL");
        // Level 2 chosen from the level menu of "...".
        ClickButton(dialog, kParamsLevelMenu);
        // The level menu while it is open.
        QMenu* menu = dialog.findChild<QMenu*>("levelMenu");
        if (menu && !menu->isVisible())
            menu = nullptr;
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            menuTexts.push_back(action->text().toStdString());
        for (QAction* action : menu->actions())
            if (action->text().startsWith("Level 2:"))
                action->trigger();
        menu->close();
        switched = GridText(dialog, "LEVEL");
        typeAfter = dialog.GridModel().Type();
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(refused, "1");
    EXPECT_EQ(switched, "2");
    ASSERT_GE(menuTexts.size(), 2u);
    EXPECT_EQ(menuTexts[0].rfind("Level 1:", 0), 0u) << menuTexts[0];
    EXPECT_EQ(std::count_if(menuTexts.begin(), menuTexts.end(), [](const std::string& text) { return text.rfind("Level 21:", 0) == 0; }), 0)
        << "a thermal level in the menu of a part that is not thermal";
    EXPECT_NE(typeAfter, typeBefore);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                                 "LEVEL must be 1, 2 or 500.\nNon-Thermal definitions can not use a Thermal model.",
                                 "If you change the level parameter you will lose the old model data.\nDo you wish to proceed?"}));
    // Said once, in the box over the dialog, and not in the error window.
    EXPECT_FALSE(GetPresenter().ErrorBarHasText());
    EXPECT_NE(ModelsPage().find("\r\n.MODEL QLOCAL NPN (LEVEL=2"), std::string::npos) << ModelsPage();
    EXPECT_EQ(ModelsPage().find("BF=100 IS=1E-15"), std::string::npos) << ModelsPage();
}

// The dialog of the NPN with the model list, the source line, the grid of QLOCAL and its Ic vs. Vce
// characteristic plot.
TEST_F(ComponentModelTest, GoldenPictureOfTheTransistorDialog)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& q1 = OpenModelCircuit();
    QImage picture;
    OpenDialog(*view_, q1, [&](CGetParametersDlg& dialog) {
        ClickButton(dialog, kParamsPlot);
        dialog.resize(640, 940);
        QApplication::processEvents();
        picture = dialog.grab().toImage();
        ClickButton(dialog, kIdCancel);
    });
    golden::ExpectMatchesGolden(picture, "params_dialog_Q1.png", "params_dialog_Q1", {24, 1, 0.002});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test

namespace component_params_test {

// The rows of the Find Model Parameter dialog: "name: description".
std::vector<std::string> FoundRows(const CFindModelParameterDlg& find)
{
    std::vector<std::string> rows;
    for (int i = 0; i < find.List()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = find.List()->topLevelItem(i);
        rows.push_back(row->text(0).toStdString() + ": " + row->text(1).toStdString());
    }
    return rows;
}

std::string GridLabel(CGetParametersDlg& dialog, int cell)
{
    return qobject_cast<QLabel*>(dialog.Control(kParamsFirstGridLabel + cell))->text().toStdString();
}

// "Find..." of Q1's dialog: "Beginning of line" cleared and "noise" typed lists the two parameters
// whose descriptions hold "noise"; the second row (AF, far below the first grid rows) chosen with a
// double-click scrolls the grid to it and focuses its field, which shows AF's default. Reopened,
// the dialog shows "noise" selected and the choice cleared; a text nothing matches and OK gives no
// row, and the grid stays where it was. Nothing is written.
TEST_F(ComponentModelTest, FindShowsTheParameterChosenInTheGridAndTheDialogKeepsItsSearch)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& q1 = OpenModelCircuit();
    const std::string before = ReadBytes(path_);
    std::vector<std::string> rows;
    std::string focusedLabel, focusedText, reopenedText, reopenedSelection, reopenedFirst;
    bool reopenedBeginning = true, focusedIsGrid = false;
    int emptyRows = -1, emptyResult = 0;
    std::string firstLabelBefore, firstLabelAfter;
    ASSERT_TRUE(DoubleClick(PointOn(q1), [&](CGetParametersDlg& dialog) {
        auto* findButton = qobject_cast<QPushButton*>(dialog.Control(kParamsFindParam));
        ASSERT_NE(findButton, nullptr);
        EXPECT_TRUE(findButton->isVisible());
        EXPECT_TRUE(findButton->isEnabled());
        {
            CModalAnswer<CFindModelParameterDlg> answer([&](CFindModelParameterDlg& find) {
                EXPECT_EQ(find.windowTitle().toStdString(), "Find Model Parameter");
                // On the box itself: the check box is as wide as the dialog.
                if (find.Beginning()->isChecked())
                    QTest::mouseClick(find.Beginning(), Qt::LeftButton, {}, QPoint(6, find.Beginning()->height() / 2));
                find.SearchText()->selectAll();
                QTest::keyClicks(find.SearchText(), "noise");
                rows = FoundRows(find);
                QTreeWidget* list = find.List();
                ASSERT_GE(list->topLevelItemCount(), 2);
                const QRect second = list->visualItemRect(list->topLevelItem(1));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
                DoubleClickAndRelease(list->viewport(), Qt::LeftButton, {}, second.center());
            });
            QTest::mouseClick(findButton, Qt::LeftButton);
            EXPECT_TRUE(answer.Answered());
        }
        QApplication::processEvents();
        // The dialog's focus field (the offscreen platform activates no window by itself).
        if (auto* edit = qobject_cast<QLineEdit*>(dialog.focusWidget())) {
            const QString name = edit->objectName();
            const int cell = name.mid(5).toInt() - kParamsFirstGridEdit;
            focusedIsGrid = name.startsWith("param") && cell >= 0 && cell < kParamsGridCells;
            if (focusedIsGrid) {
                focusedLabel = GridLabel(dialog, cell);
                focusedText = edit->text().toStdString();
            }
        }
        firstLabelBefore = GridLabel(dialog, 0);
        {
            CModalAnswer<CFindModelParameterDlg> answer([&](CFindModelParameterDlg& find) {
                reopenedText = find.SearchText()->text().toStdString();
                reopenedSelection = find.SearchText()->selectedText().toStdString();
                reopenedBeginning = find.Beginning()->isChecked();
                reopenedFirst = find.List()->currentItem() ? find.List()->currentItem()->text(0).toStdString() : "";
                QTest::keyClicks(find.SearchText(), "zzqq");
                emptyRows = find.List()->topLevelItemCount();
                QTest::mouseClick(find.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                emptyResult = find.Result();
            });
            QTest::mouseClick(findButton, Qt::LeftButton);
            EXPECT_TRUE(answer.Answered());
        }
        firstLabelAfter = GridLabel(dialog, 0);
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(rows, (std::vector<std::string>{"KF: Flicker noise coefficient", "AF: Flicker noise exponent"}));
    EXPECT_TRUE(focusedIsGrid);
    EXPECT_EQ(focusedLabel, "AF");
    EXPECT_EQ(focusedText, "1");
    EXPECT_EQ(reopenedText, "noise");
    EXPECT_EQ(reopenedSelection, "noise");
    EXPECT_FALSE(reopenedBeginning);
    EXPECT_EQ(reopenedFirst, "KF");
    EXPECT_EQ(emptyRows, 0);
    EXPECT_EQ(emptyResult, -1);
    EXPECT_NE(firstLabelBefore, "IS");
    EXPECT_EQ(firstLabelAfter, firstLabelBefore);
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
