// The help bar of the component parameters dialog: while "Help Bar" is checked (the preference
// "ATT Status Bar") a bar at the dialog's foot tells what the control under the mouse does.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "app/window_settings.h"
#include "gui/component_params_help.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>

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
    EXPECT_EQ(overList, "The part's attributes: the one selected is edited in the Name and Value fields.");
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
