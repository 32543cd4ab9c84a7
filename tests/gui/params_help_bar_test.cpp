// The help bar of the component parameters dialog: while "Help Bar" is checked (the preference
// "ATT Status Bar") a bar at the dialog's foot tells what the control under the mouse does.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "app/option_items.h"
#include "app/window_settings.h"
#include "components/comp_def.h"
#include "gui/component_params_help.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include <fstream>
#include <sstream>

namespace component_params_test {

// R1's dialog opens without the bar (the preference off). "Help Bar" checked: the bar is made and
// the dialog grows by its height; the mouse over OK, then over the value field, then over the
// attribute list's rows gives each control's text (the bar shows it). The program
// closed keeps the preference ("ATT Status Bar=Yes"); the next dialog opens with the bar, and the
// check cleared takes it away.
TEST_F(ComponentParamsTest, TheHelpBarFollowsTheMouseAndItsCheckIsKeptAsThePreference)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string settings = (dir_ / "ondx.dat").string();
    const std::string path = SavedCircuit("schem_rc.cir");
    OpenPage(path, settings);
    ASSERT_EQ(WindowSettings().attStatusBar, 0);
    bool barAtOpen = true;
    int grown = 0, barHeight = -1;
    std::string overOk, overValue, overList, shown;
    OpenDialog(*view_, *PartNamed(Doc(), "R1"), [&](CGetParametersDlg& dialog) {
        barAtOpen = dialog.HelpBar() != nullptr;
        const int height = dialog.height();
        QTest::mouseClick(dialog.Control(kParamsHelpBarCheck), Qt::LeftButton);
        ASSERT_NE(dialog.HelpBar(), nullptr);
        QApplication::processEvents();
        grown = dialog.height() - height;
        barHeight = dialog.HelpBar()->sizeHint().height();
        // The offscreen platform sends no enter events of its own: the one the mouse would give.
        const auto hover = [](QWidget* control) {
            const QPointF at(4, 4);
            QEnterEvent enter(at, control->mapTo(control->window(), at), control->mapToGlobal(at));
            QApplication::sendEvent(control, &enter);
        };
        hover(dialog.Control(kIdOk));
        overOk = dialog.HelpBarText();
        hover(dialog.ValueField());
        overValue = dialog.HelpBarText();
        shown = dialog.HelpBar()->findChild<QLabel*>()->text().toStdString();
        hover(dialog.AttrList()->viewport());
        overList = dialog.HelpBarText();
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_FALSE(barAtOpen);
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(grown, barHeight);
    EXPECT_EQ(overOk, "Applies the changes to the part and closes the dialog.");
    EXPECT_EQ(overValue, "The value of the attribute selected in the list.");
    EXPECT_EQ(shown, overValue);
    // The mouse at the list's top: over its first row, PART, whose own help it shows.
    EXPECT_EQ(overList, "Description: This is the part name. For SPICE compatibility start name with 'R'\n"
                        "Syntax: <name>\nExample: R1");
    EXPECT_EQ(WindowSettings().attStatusBar, 1);
    frame_->close();
    app_.ExitInstance();
    EXPECT_NE(ReadBytes(settings).find("ATT Status Bar=Yes\r\n"), std::string::npos);

    WindowSettings().attStatusBar = 0;
    OpenPage(path, settings);
    EXPECT_EQ(WindowSettings().attStatusBar, 1);
    bool checked = false, barAfter = true;
    barAtOpen = false;
    OpenDialog(*view_, *PartNamed(Doc(), "R1"), [&](CGetParametersDlg& dialog) {
        barAtOpen = dialog.HelpBar() != nullptr;
        checked = qobject_cast<QCheckBox*>(dialog.Control(kParamsHelpBarCheck))->isChecked();
        QTest::mouseClick(dialog.Control(kParamsHelpBarCheck), Qt::LeftButton);
        barAfter = dialog.HelpBar() != nullptr;
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_TRUE(barAtOpen);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(barAfter);
    EXPECT_EQ(WindowSettings().attStatusBar, 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Quit Ondrix?"}) << boxes.AllTexts();
}

// U3 (a STIM part) with the preference on: the bar is there at once; over a parameter field of
// the I/O model's grid it reads the parameter's name and help and what editing does, over the text
// area the text named after the part's kind. A help text longer than the bar never widens the
// dialog.
TEST_F(ComponentParamsTest, TheHelpBarNamesTheModelParameterAndTheTextAreaWithoutWideningTheDialog)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = SavedCircuit("stim_grid.cir");
    OpenPage(path);
    WindowSettings().attStatusBar = 1;
    std::string overParam, overText, paramName;
    int before = 0, after = 0;
    bool bar = false;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U3")), [&](CGetParametersDlg& dialog) {
        bar = dialog.HelpBar() != nullptr;
        QApplication::processEvents();
        before = dialog.width();
        const auto hover = [](QWidget* control) {
            const QPointF at(4, 4);
            QEnterEvent enter(at, control->mapTo(control->window(), at), control->mapToGlobal(at));
            QApplication::sendEvent(control, &enter);
        };
        paramName = dialog.GridModel().ParamName(0);
        hover(dialog.Control(kParamsFirstGridEdit));
        overParam = dialog.HelpBarText();
        QApplication::processEvents();
        after = std::max(dialog.width(), dialog.minimumSizeHint().width());
        hover(dialog.SubcktText()->viewport());
        overText = dialog.HelpBarText();
        ClickButton(dialog, kIdCancel);
    }));
    WindowSettings().attStatusBar = 0;
    EXPECT_TRUE(bar);
    ASSERT_FALSE(paramName.empty());
    EXPECT_EQ(overParam.rfind(paramName + ":", 0), 0u) << overParam;
    EXPECT_NE(overParam.find("\nThese are the model parameters. Editing makes the parameters local to this circuit and "
                             "saves them as a model statement in the text area."),
              std::string::npos)
        << overParam;
    // Neither the dialog nor the least width its layout asks for grows.
    EXPECT_EQ(after, before);
    EXPECT_EQ(overText.rfind("The ", 0), 0u) << overText;
    EXPECT_NE(overText.find("'s text. Edited here, the "), std::string::npos) << overText;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

namespace {

// The help bar's text with the mouse just entered the control (the offscreen platform sends no
// enter events of its own: the one the mouse would give).
std::string HelpOver(CGetParametersDlg& dialog, QWidget* control)
{
    const QPointF at(4, 4);
    QEnterEvent enter(at, control->mapTo(control->window(), at), control->mapToGlobal(at));
    QApplication::sendEvent(control, &enter);
    return dialog.HelpBarText();
}

// The help bar's text with the mouse moved onto the attribute list's row that begins with the text.
std::string HelpOverRow(CGetParametersDlg& dialog, const std::string& prefix)
{
    QListWidget* list = dialog.AttrList();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().toStdString().rfind(prefix, 0) == 0) {
            const QPoint at = list->visualItemRect(list->item(i)).center();
            QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &move);
            return dialog.HelpBarText();
        }
    ADD_FAILURE() << "no row " << prefix;
    return "";
}

} // namespace

// The rows of the attribute list have texts of their own: R1's PART its syntax with the letter R,
// a row without a help of its own (RESISTANCE) the list's text. A Macro part's FILE names its
// macro; a parameter that the macro's .HELP statement describes shows that help, one it does not
// (C) how to add one; the mouse off every row gives the list's text again.
TEST_F(ComponentParamsTest, TheAttributeListShowsTheHelpOfTheRowUnderTheMouse)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string list = "The part's attributes: the one selected is edited in the Name and Value fields.";
    OpenPage(SavedCircuit("schem_rc.cir"));
    WindowSettings().attStatusBar = 1;
    std::string part, resistance, off;
    OpenDialog(*view_, *PartNamed(Doc(), "R1"), [&](CGetParametersDlg& dialog) {
        part = HelpOverRow(dialog, "PART=");
        resistance = HelpOverRow(dialog, "RESISTANCE=");
        off = HelpOver(dialog, dialog.AttrList());
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(part, "Description: This is the part name. For SPICE compatibility start name with 'R'\n"
                    "Syntax: <name>\nExample: R1");
    EXPECT_EQ(resistance, list);
    EXPECT_EQ(off, list);
    frame_->close();
    app_.ExitInstance();

    // The macro's file with a .HELP statement for R (its text page's line after .PARAMETERS).
    const std::string macro = Fixture("rmac.cir");
    std::string text = ReadBytes(macro);
    const size_t at = text.find("Text=.PARAMETERS(R=1k, C=2n)");
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string lineEnd = text[end - 1] == '\r' ? "\r\n" : "\n";
    text.insert(end + 1, "Text=.HELP R  \"The resistance of the macro's filter\"" + lineEnd);
    {
        std::ofstream out(macro, std::ios::binary);
        out << text;
    }
    OpenPage(SavedCircuit("macro_parts.cir"));
    WindowSettings().attStatusBar = 1;
    std::string file, r, c;
    OpenDialog(*view_, *PartNamed(Doc(), "X2"), [&](CGetParametersDlg& dialog) {
        file = HelpOverRow(dialog, "FILE=");
        r = HelpOverRow(dialog, "PARAM:R=");
        c = HelpOverRow(dialog, "Param:C=");
        ClickButton(dialog, kIdCancel);
    });
    WindowSettings().attStatusBar = 0;
    EXPECT_EQ(file, "Description: Macro name\nSyntax: RMAC\nExample: CLIP");
    EXPECT_EQ(r, "The resistance of the macro's filter");
    EXPECT_EQ(c, "To Add Help for a macro parameter add a .HELP C followed by two blanks and the help text in "
                 "double quotes, to the macro file");
    // Only the question of the first program's closing.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Quit Ondrix?"}) << boxes.AllTexts();
}

// "File Link" under the buttons: the help bar names it and the part's link: the File Link address
// with the part's text (R1 names no model: its kind's name), '+' and blanks written %2B and %20; a
// definition's own link as it is. A click hands it to the desktop, which the offscreen platform
// cannot: the box says the link cannot be opened. Nothing is written.
TEST_F(ComponentParamsTest, TheFileLinkShowsAndOpensThePartsLink)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = SavedCircuit("schem_rc.cir");
    const std::string before = ReadBytes(path);
    OpenPage(path);
    WindowSettings().attStatusBar = 1;
    const COptionItem* item = FindOptionItem("DefaulFileLink");
    ASSERT_NE(item, nullptr);
    const std::string saved = OptionText(*item);
    SetOptionText(*item, "https://search.example/?q=%s+data sheet");
    std::string composed, own, caption;
    bool underlined = false;
    OpenDialog(*view_, *PartNamed(Doc(), "R1"), [&](CGetParametersDlg& dialog) {
        auto* link = qobject_cast<QLabel*>(dialog.Control(kParamsFileLink));
        ASSERT_NE(link, nullptr);
        caption = link->text().toStdString();
        underlined = link->font().underline();
        composed = HelpOver(dialog, link);
        QTest::mouseClick(link, Qt::LeftButton);
        ClickButton(dialog, kIdCancel);
    });
    CCirRecord& r1 = *PartNamed(Doc(), "R1");
    ASSERT_NE(r1.compDef, nullptr);
    // A definition of its own with a link.
    CCompDef linked = *r1.compDef;
    linked.link = "https://parts.example/resistor.pdf";
    const CCompDef* library = r1.compDef;
    r1.compDef = &linked;
    OpenDialog(*view_, r1, [&](CGetParametersDlg& dialog) {
        own = HelpOver(dialog, dialog.Control(kParamsFileLink));
        ClickButton(dialog, kIdCancel);
    });
    r1.compDef = library;
    SetOptionText(*item, saved);
    WindowSettings().attStatusBar = 0;
    EXPECT_EQ(caption, "File Link");
    EXPECT_TRUE(underlined);
    const std::string address = "https://search.example/?q=Resistor%2Bdata%20sheet";
    EXPECT_EQ(composed, "Opens the file or web page linked to the part:\n" + address);
    EXPECT_EQ(own, "Opens the file or web page linked to the part:\nhttps://parts.example/resistor.pdf");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The link '" + address + "' cannot be opened."})
        << boxes.AllTexts();
    EXPECT_EQ(FileNow(), before);
}

// On a WAV File Source the button beside "Plot..." reads "Play", is enabled and tells so in the
// help bar; pressed, it says that the file cannot be played (the program has no sound output), and
// nothing is written. On a resistor it is "IBIS...", disabled.
TEST_F(ComponentParamsTest, AWavSourcesPlayButtonSaysItCannotPlayYet)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path =
        Write("wav.cir", "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                         "[Comp]\nName=WAV File Source\nPx=40,80\n\n[Attr]\nON=16,-12,PART\nV=V1\nStyle=8192\n\n"
                         "[Attr]\nON=16,-12,FILE\nV=tone.wav\nStyle=8192\n\n"
                         "[Comp]\nName=Resistor\nPx=240,80\n\n[Attr]\nON=16,-12,PART\nV=R1\nStyle=8192\n\n"
                         "[Attr]\nON=16,-12,RESISTANCE\nV=1k\nStyle=8192\n\n"
                         "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                         "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n");
    {
        int status = kStatusOk;
        std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path, &status));
        ASSERT_NE(circuit, nullptr);
        ASSERT_EQ(WriteCircuitFile(*circuit, path), kStatusOk);
    }
    const std::string before = ReadBytes(path);
    OpenPage(path);
    WindowSettings().attStatusBar = 1;
    std::string caption, help, other;
    bool enabled = false, otherEnabled = true;
    OpenDialog(*view_, *PartNamed(Doc(), "V1"), [&](CGetParametersDlg& dialog) {
        auto* play = qobject_cast<QPushButton*>(dialog.Control(kParamsIbis));
        ASSERT_NE(play, nullptr);
        caption = play->text().toStdString();
        enabled = play->isEnabled();
        help = HelpOver(dialog, play);
        QTest::mouseClick(play, Qt::LeftButton);
        ClickButton(dialog, kIdCancel);
    });
    OpenDialog(*view_, *PartNamed(Doc(), "R1"), [&](CGetParametersDlg& dialog) {
        auto* button = qobject_cast<QPushButton*>(dialog.Control(kParamsIbis));
        ASSERT_NE(button, nullptr);
        other = button->text().toStdString();
        otherEnabled = button->isEnabled();
        ClickButton(dialog, kIdCancel);
    });
    WindowSettings().attStatusBar = 0;
    EXPECT_EQ(caption, "Play");
    EXPECT_TRUE(enabled);
    EXPECT_EQ(help, "Plays the part's WAV file.");
    EXPECT_EQ(other, "IBIS...");
    EXPECT_FALSE(otherEnabled);
    const std::string cannot = "The WAV file 'tone.wav' cannot be played: this program has no sound output yet.";
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{cannot}) << boxes.AllTexts();
    EXPECT_EQ(FileNow(), before);
}

// The texts of the controls that depend on the part: the source fields by page and source kind,
// the preset buttons of a stimulus, the text area named after the kind, a grid label none.
TEST(ParamsHelpTextTest, TheTextsFollowThePartAndTheControl)
{
    struct Case {
        int id;
        int kind;
        const char* kindName;
        bool current;
        int page;
        const char* text;
    };
    const Case cases[] = {
        {3048, 30, "VSpice", false, 1, "The voltage before and between the pulses."},
        {3048, 11, "ISpice", true, 1, "The current before and between the pulses."},
        {3054, 30, "VSpice", false, 1, "The period of the pulses."},
        {3054, 30, "VSpice", false, 2, ""},
        {1371, 30, "VSpice", false, 1, "Sets the default settings of this page."},
        {1371, 117, "Digital Stimulus", false, -1, "Sets the settings saved under this button's name."},
        {1376, 30, "VSpice", false, 1, "Sets the settings saved under this button's name."},
        {3039, 49, "Subckt", false, -1, "The subckt's text. Edited here, the subckt becomes this circuit's own."},
        {3027, 154, "WAV File Source", false, -1, "Plays the part's WAV file."},
        {3027, 49, "Subckt", false, -1, "Makes the subcircuit of the part from an IBIS file."},
        {1000, 2, "Resistor", false, -1, ""},
        {1059, 2, "Resistor", false, -1, ""},
        {4242, 2, "Resistor", false, -1, ""},
    };
    for (const Case& c : cases) {
        CParamsHelpContext context;
        context.kind = c.kind;
        context.kindName = c.kindName;
        context.currentSource = c.current;
        context.sourcePage = c.page;
        EXPECT_EQ(ParamsControlHelp(c.id, context), c.text) << c.id << " " << c.kind;
    }
    EXPECT_EQ(ParamsModelParamHelp("BF", "Forward beta"),
              "BF:Forward beta\nThese are the model parameters. Editing makes the parameters local to this circuit and "
              "saves them as a model statement in the text area.");
}

} // namespace component_params_test
