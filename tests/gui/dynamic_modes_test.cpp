// Dynamic AC and Dynamic DC in the window program, on dynamic_ac.cir: an RC low-pass (R1 1K, C1 1U,
// its corner at 1/(2 pi R1 C1) = 159.155 Hz) and a divider feeding a bipolar stage. Analysis >
// Dynamic AC opens the mode's limits dialog; the values on the schematic are read back from the
// page's labels and compared with the closed form of the low-pass, |H| = 1/sqrt(1 + (f/fc)^2) at
// -atan(f/fc), within the digits the labels print. Start, Next, Previous and Stop walk the frequency
// list; an edit of R1 runs the mode again when the event loop has taken the edit; the dialog's
// settings go into the file's "DynamicAC" and "DynamicDC" Limits sections and come back when it is
// opened again; leaving the mode takes the banner off the page, and Dynamic AC leaves the DC values
// of a last operating point (those Dynamic DC shows) until the next edit. The Dynamic DC
// mode's Optimize dialog ("Dynamic DC Optimize") finds the R4 that puts the divider's MID at 4 V,
// each point a run of the mode, and Apply writes it into R4: the labels then show 4 V at MID and
// R4 is what the currents at MID give, within 0.1 %. Dynamic AC's ("Dynamic AC Optimize") sets R1
// of the low-pass for |V(OUT)| = 0.5 at the mode's frequency, within 0.1 % of the closed form, and
// Apply shows it on the schematic. Refused: a frequency
// list that gives no values (its message, the dialog stays open) and a circuit without an
// operating point (its message in the error window, no values of an earlier run left).
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "power_label_lines.h"
#include "prop_sheet_steps.h"
#include "app/window_settings.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/dynamic_limits_dialog.h"
#include "gui/dynamic_modes.h"
#include "gui/cir_format_page.h"
#include "gui/circuit_color_page.h"
#include "gui/circuit_prop_sheet.h"
#include "gui/format_dialog.h"
#include "gui/in_place_edit.h"
#include "gui/main_frame_window.h"
#include "gui/optimize_dialog.h"
#include "gui/optimize_settings_dialog.h"
#include "gui/page_geometry.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/shown_values.h"
#include "gui/text_view.h"
#include "netlist/analysis_limit_kinds.h"
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/plot_default_records.h"
#include "support/attr_kinds.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace dynamic_modes_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCorner = 1.0 / (2.0 * kPi * 1e3 * 1e-6);   // 159.1549 Hz

// |V(OUT)| and its phase in degrees for the low-pass of resistance r at frequency f.
double LowPassMagnitude(double f, double r = 1e3)
{
    const double x = 2.0 * kPi * f * r * 1e-6;
    return 1.0 / std::sqrt(1.0 + x * x);
}
double LowPassPhase(double f, double r = 1e3)
{
    return -std::atan(2.0 * kPi * f * r * 1e-6) * 180.0 / kPi;
}

// A field's text replaced as the user types it.
void Type(QLineEdit* field, const char* text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DynamicModesTest : public CFrameFixture {
public:
    DynamicModesTest() : CFrameFixture("ondrix_dynmodes_") {}
    void TearDown() override
    {
        StopDynamicMode();
        PreferenceRecords().nodeVoltage = savedFormat_;
        CFrameFixture::TearDown();
    }

    // The circuit open in its window, its drawing page at zoom 1; the labels print seven digits.
    CCirView& OpenPage(const std::string& path, bool defaultDigits = false)
    {
        frame_ = &Open({path});
        savedFormat_ = PreferenceRecords().nodeVoltage;
        if (!defaultDigits)
            PreferenceRecords().nodeVoltage.Set("7E");
        return ShowPage();
    }
    CCirView& ShowPage()
    {
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        EXPECT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        EXPECT_NE(view_, nullptr);
        view_->resize(1300, 420);
        view_->SetZoom(1);
        QApplication::processEvents();
        return *view_;
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    std::vector<CShownLabel> Labels() { return ShownLabels(Doc(), view_->Section(), view_->PageIndex()); }
    // The label of a net's voltage ("" when the page shows none).
    std::string NodeLabel(const std::string& net)
    {
        for (const CShownLabel& label : Labels())
            if (!label.part && label.node == net)
                return label.text;
        return "";
    }
    // The mode's banner on the page ("" when there is none).
    std::string Banner()
    {
        for (CLinkNode* link = Doc().circuit.gridTextList.head; link; link = link->next)
            if (const CCirText* text = GridTextOfNode(link); text && (text->flags & kTextDynamicBanner))
                return text->text;
        return "";
    }
    // The mode command from the Analysis menu; the limits dialog it opens is answered by the
    // function (which closes it).
    void EnterMode(int command, std::function<void(CDynamicLimitDlg&)> answer)
    {
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->CommandAction(command)->isEnabled());
        CModalAnswer<CDynamicLimitDlg> modal(std::move(answer));
        frame_->CommandAction(command)->trigger();
        EXPECT_TRUE(modal.Answered());
    }
    // Dynamic AC at one frequency, OK.
    void EnterAcAt(const char* frequencies)
    {
        EnterMode(kCmdDynamicAc, [frequencies](CDynamicLimitDlg& dialog) {
            Type(dialog.Field(kDynFrequencyList), frequencies);
            dialog.Button(1)->click();
        });
    }
    void ExpectLowPassAt(double f, double r = 1e3)
    {
        const std::string text = NodeLabel("OUT");
        ASSERT_FALSE(text.empty()) << "no label at OUT";
        const CAcValue value = ParseAcValue(text);
        // Seven digits printed: a relative 1e-6 of the magnitude, 1e-5 degrees of the phase.
        EXPECT_NEAR(value.first, LowPassMagnitude(f, r), 1e-6 * LowPassMagnitude(f, r)) << text << " at " << f;
        EXPECT_NEAR(value.second, LowPassPhase(f, r), 1e-5 * std::fabs(LowPassPhase(f, r))) << text << " at " << f;
    }
    CCirRecord* Part(const std::string& name)
    {
        for (CLinkNode* link = Doc().circuit.objectList.head; link; link = link->next)
            if (CCirRecord* part = ObjectOfNode(link); part && part->GetAttrValue(CirAttrKindFromName("PART")) == name)
                return part;
        return nullptr;
    }
    void SetR1(const char* value)
    {
        ASSERT_EQ(Doc().SaveUndo("Attribute Change"), kStatusOk);
        Part("R1")->SetAttrValue(CirAttrKindFromName("RESISTANCE"), value);
        Doc().NotifyChanged();
    }
    void Leave(int command)
    {
        frame_->UpdateCommandStates();
        if (frame_->CommandAction(command)->isChecked())
            frame_->CommandAction(command)->trigger();
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CNumFormat savedFormat_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

TEST_F(DynamicModesTest, DynamicAcShowsTheLowPassAtTheCornerAndWalksTheList)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    std::vector<std::string> steps;
    EnterMode(kCmdDynamicAc, [&](CDynamicLimitDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Dynamic AC Limits");
        // The dialog shows the file's settings.
        EXPECT_EQ(dialog.Field(kDynFrequencyList)->text().toStdString(), "1K");
        EXPECT_EQ(dialog.Field(kDynTemperatureAc)->text().toStdString(), "27");
        EXPECT_TRUE(dialog.PlaceTextBox()->isChecked());
        EXPECT_TRUE(dialog.Choice(kDynamicMagnitude)->isChecked());
        EXPECT_TRUE(dialog.Choice(kDynamicPhaseDegrees)->isChecked());
        EXPECT_FALSE(dialog.Button(kDynStop)->isEnabled());
        EXPECT_FALSE(dialog.Button(kDynPrevious)->isEnabled());
        // The values of the mode's entry, at the file's 1 kHz.
        ExpectLowPassAt(1e3);
        Type(dialog.Field(kDynFrequencyList), "159.155, 1591.55");
        dialog.Button(kDynStart)->click();
        EXPECT_EQ(dialog.Button(kDynStart)->text().toStdString(), "Next");
        EXPECT_TRUE(dialog.Button(kDynStop)->isEnabled());
        EXPECT_TRUE(dialog.Button(kDynPrevious)->isEnabled());
        EXPECT_FALSE(dialog.Field(kDynFrequencyList)->isEnabled());
        ExpectLowPassAt(159.155);
        steps.push_back(Banner());
        // Next steps on, past the end back to the first, and Previous from the first to the last.
        dialog.Button(kDynStart)->click();
        ExpectLowPassAt(1591.55);
        steps.push_back(Banner());
        dialog.Button(kDynStart)->click();
        ExpectLowPassAt(159.155);
        dialog.Button(kDynPrevious)->click();
        ExpectLowPassAt(1591.55);
        // Stop puts the list back and the button reads Start again.
        dialog.Button(kDynStop)->click();
        EXPECT_EQ(dialog.Button(kDynStart)->text().toStdString(), "Start");
        EXPECT_TRUE(dialog.Field(kDynFrequencyList)->isEnabled());
        EXPECT_EQ(Doc().AnalysisDoc(kDynamicAc)->dynamic.frequencyList, "159.155, 1591.55");
        Type(dialog.Field(kDynFrequencyList), "159.155");
        dialog.Button(1)->click();
    });
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0],
              "Dynamic AC\r\nFrequency=159.155\r\nTemperature=27\r\nDisplaying AC Voltages\r\nFormat: Mag, Degrees");
    EXPECT_NE(steps[1].find("Frequency=1591.55\r\n"), std::string::npos) << steps[1];
    // OK shows the list it leaves: the corner, |H| = 1/sqrt(2) at -45 degrees.
    ExpectLowPassAt(159.155);
    EXPECT_NEAR(ParseAcValue(NodeLabel("OUT")).first, 1.0 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(ParseAcValue(NodeLabel("OUT")).second, -45.0, 1e-4);
    // The source's side: 1 V at 0 degrees.
    EXPECT_NEAR(ParseAcValue(NodeLabel("IN")).first, 1.0, 1e-9);
    EXPECT_NEAR(ParseAcValue(NodeLabel("IN")).second, 0.0, 1e-9);
    // The mode is on: its menu titled by it beside the Analysis menu, its 10 ms timer.
    frame_->UpdateCommandStates();
    EXPECT_TRUE(frame_->CommandAction(kCmdDynamicAc)->isChecked());
    QMenu& menu = frame_->DynamicModes().Menu();
    EXPECT_TRUE(menu.menuAction()->isVisible());
    EXPECT_EQ(menu.title().toStdString(), "Dynamic AC");
    EXPECT_TRUE(frame_->DynamicModes().TimerActive());
    EXPECT_EQ(frame_->DynamicModes().TimerInterval(), 10);
    // The prompt pane tells of the mode.
    QLabel* prompt = frame_->findChild<QLabel*>("promptPane");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text().toStdString(), "Dynamic AC");
    EXPECT_TRUE(frame_->CommandAction(kCmdLimits)->isEnabled());
    EXPECT_TRUE(frame_->CommandAction(kCmdExitAnalysis)->isEnabled());
    // The numeric output of the mode's run is there to show.
    EXPECT_TRUE(frame_->CommandAction(kCmdNumericOutput)->isEnabled());
    // Leaving the mode takes the banner off and leaves the DC values of a last operating point:
    // VCC at 10 V, the low-pass's output at 0 V (it holds no DC), each a plain number.
    Leave(kCmdDynamicAc);
    EXPECT_EQ(Banner(), "");
    EXPECT_NEAR(std::strtod(NodeLabel("VCC").c_str(), nullptr), 10.0, 1e-9) << NodeLabel("VCC");
    EXPECT_NEAR(std::strtod(NodeLabel("OUT").c_str(), nullptr), 0.0, 1e-9) << NodeLabel("OUT");
    EXPECT_EQ(NodeLabel("OUT").find(','), std::string::npos) << NodeLabel("OUT");
    std::map<std::string, std::string> left;
    for (const CShownLabel& label : Labels())
        if (!label.part)
            left[label.node] = label.text;
    EXPECT_FALSE(menu.menuAction()->isVisible());
    EXPECT_FALSE(frame_->DynamicModes().TimerActive());
    EXPECT_FALSE(frame_->CommandAction(kCmdDynamicAc)->isChecked());
    EXPECT_EQ(prompt->text().toStdString(), "Select Mode");
    EXPECT_EQ(frame_->ErrorText().toStdString(), "");
    // They are the values Dynamic DC shows at every net; leaving Dynamic DC takes its values off.
    EnterMode(kCmdDynamicDc, [](CDynamicLimitDlg& dialog) { dialog.Button(1)->click(); });
    std::map<std::string, std::string> dc;
    for (const CShownLabel& label : Labels())
        if (!label.part)
            dc[label.node] = label.text;
    EXPECT_EQ(left, dc);
    EXPECT_GE(dc.size(), 4u);
    Leave(kCmdDynamicDc);
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(Banner(), "");
    // After Dynamic AC an edit takes the DC values off, as after any run.
    EnterAcAt("159.155");
    Leave(kCmdDynamicAc);
    EXPECT_FALSE(NodeLabel("VCC").empty());
    SetR1("2K");
    QApplication::processEvents();
    EXPECT_EQ(NodeLabel("VCC"), "");
}

// Two frequencies and two temperatures: the walk goes (f1, t1), (f2, t1), (f1, t2), (f2, t2) and
// back to (f1, t1); Enter released in the dialog is Start (Next); the close box stops the walk and
// the document has its lists back.
TEST_F(DynamicModesTest, TheWalkStepsTheFrequencyFastestAndTheCloseBoxStopsIt)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    std::vector<std::string> pairs;
    const auto pair = [this] {
        const std::string banner = Banner();
        const size_t f = banner.find("Frequency=");
        return banner.substr(f, banner.find("\r\nDisplaying") - f);
    };
    EnterMode(kCmdDynamicAc, [&](CDynamicLimitDlg& dialog) {
        Type(dialog.Field(kDynFrequencyList), "1K,10K");
        Type(dialog.Field(kDynTemperatureAc), "27,50");
        dialog.Button(kDynStart)->click();
        pairs.push_back(pair());
        for (int step = 0; step < 4; ++step) {
            QTest::keyRelease(&dialog, Qt::Key_Return);
            pairs.push_back(pair());
        }
        EXPECT_TRUE(dialog.Walking());
        dialog.close();
        EXPECT_FALSE(dialog.Walking());
    });
    const std::vector<std::string> expected = {
        "Frequency=1000\r\nTemperature=27",  "Frequency=10000\r\nTemperature=27", "Frequency=1000\r\nTemperature=50",
        "Frequency=10000\r\nTemperature=50", "Frequency=1000\r\nTemperature=27"};
    EXPECT_EQ(pairs, expected);
    // The close box cancels: the lists of the dialog's start are back.
    EXPECT_EQ(Doc().AnalysisDoc(kDynamicAc)->dynamic.frequencyList, "1K");
    EXPECT_EQ(Doc().AnalysisDoc(kDynamicAc)->dynamic.temperature, "27");
    Leave(kCmdDynamicAc);
}

// R1 from 1K to 2K halves the corner: after the event loop took the edit the page shows the new
// values; Undo brings the old ones back. Switching to Dynamic DC shows the operating point with the
// Dynamic DC banner; Exit Analysis of the mode menu leaves it.
TEST_F(DynamicModesTest, AnEditRunsTheModeAgainAndTheValueFollows)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    EnterAcAt("159.155");
    ExpectLowPassAt(159.155);
    frame_->SetStatusText("Moved R1");
    SetR1("2K");
    // Nothing runs inside the edit: the run waits for the event loop.
    ExpectLowPassAt(159.155);
    QApplication::processEvents();
    ExpectLowPassAt(159.155, 2e3);
    // The run's own texts in the status pane go again.
    EXPECT_EQ(frame_->StatusText().toStdString(), "Moved R1");
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    QApplication::processEvents();
    ExpectLowPassAt(159.155);
    // Dynamic DC from Dynamic AC: the AC mode is left first.
    EnterMode(kCmdDynamicDc, [](CDynamicLimitDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Dynamic DC Limits");
        EXPECT_EQ(dialog.Field(kDynFrequencyList), nullptr);
        EXPECT_EQ(dialog.Button(kDynStart), nullptr);
        dialog.Button(1)->click();
    });
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdDynamicAc)->isChecked());
    EXPECT_TRUE(frame_->CommandAction(kCmdDynamicDc)->isChecked());
    EXPECT_EQ(frame_->DynamicModes().Menu().title().toStdString(), "Dynamic DC");
    EXPECT_EQ(frame_->findChild<QLabel*>("promptPane")->text().toStdString(), "DC Operating point");
    EXPECT_EQ(Banner(), "Dynamic DC\r\nTemperature=27\r\nDisplaying DC Voltages\r\n");
    EXPECT_NEAR(std::strtod(NodeLabel("VCC").c_str(), nullptr), 10.0, 1e-9);
    // The low-pass holds no DC: its output is at 0 V.
    EXPECT_NEAR(std::strtod(NodeLabel("OUT").c_str(), nullptr), 0.0, 1e-9);
    SetR1("2K");
    QApplication::processEvents();
    EXPECT_NEAR(std::strtod(NodeLabel("VCC").c_str(), nullptr), 10.0, 1e-9);
    ASSERT_TRUE(frame_->OnCommand(kCmdExitAnalysis));
    EXPECT_FALSE(frame_->CommandAction(kCmdDynamicDc)->isChecked());
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(Banner(), "");
}

// R1's value changed in the in-place editor while Dynamic AC is on: Enter commits it, and the mode
// runs again once the edit is over; Esc after typing changes nothing and runs nothing.
TEST_F(DynamicModesTest, AnInPlaceEditRunsTheModeAgain)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    EnterAcAt("159.155");
    ExpectLowPassAt(159.155);
    CCirRecord* r1 = Part("R1");
    ASSERT_NE(r1, nullptr);
    size_t resistance = r1->attributes.size();
    for (size_t i = 0; i < r1->attributes.size(); ++i)
        if (r1->attributes[i].Name() == "RESISTANCE")
            resistance = i;
    ASSERT_LT(resistance, r1->attributes.size());
    CInPlaceTextEdit* editor = view_->TextEditor();
    ASSERT_NE(editor, nullptr);
    editor->BeginAttributeEdit(r1, resistance, false);
    ASSERT_TRUE(editor->Active());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "3K");
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    ExpectLowPassAt(159.155);
    editor->BeginAttributeEdit(r1, resistance, false);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "2K");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->Active());
    EXPECT_EQ(r1->attributes[resistance].value, "2K");
    QApplication::processEvents();
    ExpectLowPassAt(159.155, 2e3);
}

TEST_F(DynamicModesTest, ThePropertySheetsOkShowsTheValuesAgainInTheNewFormat)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    EnterMode(kCmdDynamicDc, [](CDynamicLimitDlg& dialog) { dialog.Button(1)->click(); });
    const std::string before = NodeLabel("VCC");
    ASSERT_NEAR(std::strtod(before.c_str(), nullptr), 10.0, 1e-9) << before;
    // Edit > Properties, Format: the shown values in 2 digits (the exponent form kept).
    CircuitPropertiesStartPage() = 0;
    frame_->UpdateCommandStates();
    CModalAnswer<CCirPropSheet> sheet([](CCirPropSheet& shown) {
        auto* tabs = shown.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == "Format")
                tabs->setCurrentIndex(i);
        QApplication::processEvents();
        CModalAnswer<CFormatDlg> format([](CFormatDlg& dialog) {
            dialog.Group().Digits().setValue(2);
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->buttons().at(0), Qt::LeftButton);
        });
        auto* button = tabs->currentWidget()->findChild<QPushButton*>(QString::number(kCirFormatVoltageButton));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_TRUE(format.Answered());
        QTest::mouseClick(shown.ButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    frame_->CommandAction(kCmdProperties)->trigger();
    ASSERT_TRUE(sheet.Answered());
    const std::string after = NodeLabel("VCC");
    EXPECT_NE(after, before);
    EXPECT_EQ(after, "1.00E+001") << before;
    // Undone, the values take the format of before again.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    QApplication::processEvents();
    EXPECT_EQ(NodeLabel("VCC"), before);
}

TEST_F(DynamicModesTest, TheDialogsSettingsAreSavedInTheFileAndReadBack)
{
    const std::string path = Fixture("dynamic_ac.cir");
    OpenPage(path);
    EnterMode(kCmdDynamicAc, [](CDynamicLimitDlg& dialog) {
        Type(dialog.Field(kDynFrequencyList), "159.155");
        Type(dialog.Field(kDynTemperatureAc), "50");
        Type(dialog.Field(kDynSliderStep), "5");
        dialog.Choice(kDynamicMagnitudeDb)->click();
        dialog.Choice(kDynamicPhaseRadians)->click();
        // Place Text off takes the banner off at once.
        dialog.PlaceTextBox()->click();
        dialog.Button(1)->click();
    });
    EXPECT_EQ(Banner(), "");
    // The values in dB and radians: -3.0103 dB at -pi/4.
    const CAcValue value = ParseAcValue(NodeLabel("OUT"));
    EXPECT_NEAR(value.first, 20.0 * std::log10(LowPassMagnitude(159.155)), 1e-5);
    EXPECT_NEAR(value.second, LowPassPhase(159.155) * kPi / 180.0, 1e-6);
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    const std::string file = ReadFileBytes(path);
    const size_t section = file.find("Analysis=DynamicAC");
    ASSERT_NE(section, std::string::npos);
    const std::string keys = file.substr(section, file.find("\r\n[", section) - section);
    for (const char* key : {"FreqList=159.155", "Temp=50", "SliderPer=5", "FirstValueDisplay=MagDB",
                            "SecondValueDisplay=PhaseRad", "PlaceText=False"})
        EXPECT_NE(keys.find(key), std::string::npos) << key << " in " << keys;
    // The Dynamic DC settings in their own section; the banner shown is no part of the file.
    EnterMode(kCmdDynamicDc, [](CDynamicLimitDlg& dialog) {
        Type(dialog.Field(kDynTemperatureDc), "35");
        dialog.Button(1)->click();
    });
    EXPECT_NE(Banner().find("Temperature=35\r\n"), std::string::npos) << Banner();
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    const std::string saved = ReadFileBytes(path);
    const size_t dc = saved.find("Analysis=DynamicDC\r\nTemp=35");
    EXPECT_NE(dc, std::string::npos);
    EXPECT_EQ(saved.find("Dynamic DC"), std::string::npos);
    Leave(kCmdDynamicDc);
    // Opened again, the dialogs show what was saved.
    ASSERT_TRUE(frame_->OnCommand(kCmdFileClose));
    QApplication::processEvents();
    ASSERT_NE(frame_->OpenCircuitFile(path), nullptr) << answerer_.AllTexts() << frame_->ErrorText().toStdString();
    QApplication::processEvents();
    ShowPage();
    EnterMode(kCmdDynamicAc, [](CDynamicLimitDlg& dialog) {
        EXPECT_EQ(dialog.Field(kDynFrequencyList)->text().toStdString(), "159.155");
        EXPECT_EQ(dialog.Field(kDynTemperatureAc)->text().toStdString(), "50");
        EXPECT_EQ(dialog.Field(kDynSliderStep)->text().toStdString(), "5");
        EXPECT_TRUE(dialog.Choice(kDynamicMagnitudeDb)->isChecked());
        EXPECT_TRUE(dialog.Choice(kDynamicPhaseRadians)->isChecked());
        EXPECT_FALSE(dialog.PlaceTextBox()->isChecked());
        dialog.Button(2)->click();
    });
    EnterMode(kCmdDynamicDc, [](CDynamicLimitDlg& dialog) {
        EXPECT_EQ(dialog.Field(kDynTemperatureDc)->text().toStdString(), "35");
        dialog.Button(2)->click();
    });
}

// The banner is a text of the page: the mouse moves it, its mode remembers the place (the file's
// "TextPx") and puts the next banner there; the arrow keys move it too. Deleted with Clear or Cut,
// it takes Place Text of its mode off, and the edits that follow bring it back no more.
TEST_F(DynamicModesTest, TheBannerMovesWithTheMouseAndClearOrCutTakesPlaceTextOff)
{
    const std::string path = Fixture("dynamic_ac.cir");
    // The banner's place in grid units of 8 pixels, as older files keep it.
    {
        std::string file = ReadFileBytes(path);
        const size_t at = file.find("TextPx=640,400");
        ASSERT_NE(at, std::string::npos);
        file.replace(at, 14, "TextGrid=80,50");
        std::ofstream(path, std::ios::binary) << file;
    }
    OpenPage(path);
    const auto mouse = [this](QEvent::Type type, QPoint docPoint, Qt::MouseButtons buttons) {
        const QPoint point = docPoint - view_->Origin();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), QPointF(view_->viewport()->mapToGlobal(point)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view_->viewport(), &event);
    };
    const auto bannerText = [this]() -> CCirText* {
        for (CLinkNode* link = Doc().circuit.gridTextList.head; link; link = link->next)
            if (CCirText* text = GridTextOfNode(link); text && (text->flags & kTextDynamicBanner))
                return text;
        return nullptr;
    };
    struct CCase {
        int command;
        const char* name;
        QPoint by;   // the drag
    };
    for (const CCase& c : {CCase{kCmdClear, "Clear", {-400, -200}}, CCase{kCmdCut, "Cut", {200, 120}}}) {
        SCOPED_TRACE(c.name);
        EnterMode(kCmdDynamicAc, [](CDynamicLimitDlg& dialog) {
            Type(dialog.Field(kDynFrequencyList), "159.155");
            if (!dialog.PlaceTextBox()->isChecked())
                dialog.PlaceTextBox()->click();
            dialog.Button(1)->click();
        });
        CCirText* banner = bannerText();
        ASSERT_NE(banner, nullptr);
        const std::string shown = banner->text;
        EXPECT_EQ(shown.rfind("Dynamic AC\r\nFrequency=159.155\r\n", 0), 0u) << shown;
        const QPoint start(banner->x, banner->y);
        if (c.command == kCmdClear) {
            EXPECT_EQ(start, QPoint(640, 400));   // 80, 50 grid units
        }
        // Picked up inside its lines (it stands on its bottom edge) and dropped elsewhere.
        const QPoint grab = start + QPoint(12, -12);
        mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            mouse(QEvent::MouseMove, grab + c.by * step / 4, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, grab + c.by, Qt::NoButton);
        QApplication::processEvents();
        banner = bannerText();
        ASSERT_NE(banner, nullptr);
        const QPoint moved = start + c.by;
        EXPECT_EQ(QPoint(banner->x, banner->y), moved);
        // The refresh after the move kept the text and the place.
        EXPECT_EQ(banner->text, shown);
        const CDynamicSettings& settings = Doc().AnalysisDoc(kDynamicAc)->dynamic;
        EXPECT_EQ(QPoint(settings.bannerX, settings.bannerY), moved);
        // An arrow key moves the selected banner by one grid step.
        QTest::keyClick(view_, Qt::Key_Right);
        QApplication::processEvents();
        ASSERT_NE(bannerText(), nullptr);
        EXPECT_EQ(settings.bannerX, moved.x() + 8);
        // Undo gives the banner and its mode the place before the key, Redo the new one.
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
        QApplication::processEvents();
        ASSERT_NE(bannerText(), nullptr);
        EXPECT_EQ(QPoint(bannerText()->x, bannerText()->y), moved);
        EXPECT_EQ(QPoint(settings.bannerX, settings.bannerY), moved);
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
        QApplication::processEvents();
        ASSERT_NE(bannerText(), nullptr);
        EXPECT_EQ(bannerText()->x, moved.x() + 8);
        EXPECT_EQ(settings.bannerX, moved.x() + 8);
        ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
        const std::string file = ReadFileBytes(path);
        const size_t section = file.find("Analysis=DynamicAC");
        ASSERT_NE(section, std::string::npos);
        const std::string keys = file.substr(section, file.find("\r\n[", section) - section);
        const std::string place = "TextPx=" + std::to_string(moved.x() + 8) + "," + std::to_string(moved.y());
        EXPECT_NE(keys.find(place), std::string::npos) << keys;
        EXPECT_EQ(keys.find("TextGrid"), std::string::npos) << keys;
        // Left and entered again: the new banner stands at the remembered place.
        Leave(kCmdDynamicAc);
        EXPECT_EQ(bannerText(), nullptr);
        EnterMode(kCmdDynamicAc, [](CDynamicLimitDlg& dialog) { dialog.Button(1)->click(); });
        banner = bannerText();
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(QPoint(banner->x, banner->y), moved + QPoint(8, 0));
        // Selected by a click, deleted by the command: Place Text of the mode goes off.
        mouse(QEvent::MouseButtonPress, QPoint(banner->x, banner->y) + QPoint(12, -12), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, QPoint(banner->x, banner->y) + QPoint(12, -12), Qt::NoButton);
        ASSERT_EQ(view_->SelectedItems().texts.size(), 1u);
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->OnCommand(c.command));
        QApplication::processEvents();
        EXPECT_EQ(bannerText(), nullptr);
        EXPECT_EQ(settings.placeText, 0);
        // Undo brings the banner back with Place Text; Redo takes both off again.
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
        QApplication::processEvents();
        EXPECT_EQ(settings.placeText, 1);
        ASSERT_NE(bannerText(), nullptr);
        EXPECT_EQ(bannerText()->text, shown);
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
        QApplication::processEvents();
        EXPECT_EQ(bannerText(), nullptr);
        EXPECT_EQ(settings.placeText, 0);
        // The next edit runs the mode again, without its banner.
        SetR1("2K");
        QApplication::processEvents();
        ExpectLowPassAt(159.155, 2e3);
        EXPECT_EQ(bannerText(), nullptr);
        {
            // The mode's Limits dialog shows Place Text off.
            CModalAnswer<CDynamicLimitDlg> modal([](CDynamicLimitDlg& dialog) {
                EXPECT_FALSE(dialog.PlaceTextBox()->isChecked());
                dialog.Button(1)->click();
            });
            frame_->UpdateCommandStates();
            ASSERT_TRUE(frame_->OnCommand(kCmdLimits));
            EXPECT_TRUE(modal.Answered());
        }
        EXPECT_EQ(bannerText(), nullptr);
        Leave(kCmdDynamicAc);
        SetR1("1K");
    }
}

// A file saved while a mode was on holds its banner ("BannerAC"): read back, it is the banner the
// mode's refresh takes over (one banner, the new text), and it is not written again.
TEST_F(DynamicModesTest, ABannerReadFromTheFileIsTheOneTheModeUpdates)
{
    const std::string path = Fixture("dynamic_ac.cir");
    {
        std::string file = ReadFileBytes(path);
        const size_t at = file.find("[Grid Text]");
        ASSERT_NE(at, std::string::npos);
        file.insert(at, "[Grid Text]\r\nText=\"Dynamic AC\"\r\nText=\"Frequency=1\"\r\nBannerAC=True\r\n"
                        "Px=100,300\r\n\r\n");
        std::ofstream(path, std::ios::binary) << file;
    }
    OpenPage(path);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
    const auto banners = [this] {
        std::vector<std::string> found;
        for (CLinkNode* link = Doc().circuit.gridTextList.head; link; link = link->next)
            if (const CCirText* text = GridTextOfNode(link); text && (text->flags & kTextDynamicBanner))
                found.push_back(text->text);
        return found;
    };
    ASSERT_EQ(banners().size(), 1u);
    EnterAcAt("159.155");
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(banners()[0].rfind("Dynamic AC\r\nFrequency=159.155\r\n", 0), 0u) << banners()[0];
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    EXPECT_EQ(ReadFileBytes(path).find("Banner"), std::string::npos);
    Leave(kCmdDynamicAc);
    EXPECT_TRUE(banners().empty());
}

// Copy and Paste of the banner give a text of its own: the mode neither updates nor removes it,
// and the file keeps it as any grid text.
TEST_F(DynamicModesTest, APastedCopyOfTheBannerIsATextOfItsOwn)
{
    const std::string path = Fixture("dynamic_ac.cir");
    OpenPage(path);
    EnterAcAt("159.155");
    CCirText* banner = nullptr;
    for (CLinkNode* link = Doc().circuit.gridTextList.head; link; link = link->next)
        if (CCirText* text = GridTextOfNode(link); text && (text->flags & kTextDynamicBanner))
            banner = text;
    ASSERT_NE(banner, nullptr);
    const std::string shown = banner->text;
    CPageItems items;
    items.texts.push_back(banner);
    view_->SetSelection(items);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->OnCommand(kCmdCopy));
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->OnCommand(kCmdPaste));
    QApplication::processEvents();
    const auto texts = [this](const std::string& body) {
        std::vector<int> flags;
        for (CLinkNode* link = Doc().circuit.gridTextList.head; link; link = link->next)
            if (const CCirText* text = GridTextOfNode(link); text && text->text.rfind(body, 0) == 0)
                flags.push_back(text->flags & kTextDynamicBanner);
        return flags;
    };
    EXPECT_EQ(texts("Dynamic AC\r\n"), (std::vector<int>{kTextDynamicAcBanner, 0}));
    // The next run updates the banner alone.
    SetR1("2K");
    QApplication::processEvents();
    ExpectLowPassAt(159.155, 2e3);
    Leave(kCmdDynamicAc);
    EXPECT_EQ(texts("Dynamic AC\r\n"), (std::vector<int>{0}));
    EXPECT_EQ(texts(shown), (std::vector<int>{0}));
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    EXPECT_NE(ReadFileBytes(path).find("Text=\"Dynamic AC\""), std::string::npos);
}

// With "Auto Save Circuits Before Running Analysis." on, entering a mode saves the changed text
// circuit beside the schematic first; off, it stays changed.
TEST_F(DynamicModesTest, EnteringAModeSavesTheChangedCircuitsWhenThePreferenceAsks)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    const std::string text = (dir_ / "divider.cir").string();
    for (const int save : {0, 1}) {
        SCOPED_TRACE(save);
        std::ofstream(text, std::ios::binary) << "V1 IN 0 10\nR1 IN OUT 1k\nR2 OUT 0 1k\n";
        CTxtFrame* other = frame_->OpenFile(text);
        ASSERT_NE(other, nullptr);
        QTest::keyClicks(&other->View(), "* 2k ");
        ASSERT_TRUE(other->IsChanged());
        frame_->MdiArea().setActiveSubWindow(window_);
        QApplication::processEvents();
        const int saved = WindowSettings().autoSaveBeforeRun;
        WindowSettings().autoSaveBeforeRun = save;
        EnterAcAt("159.155");
        WindowSettings().autoSaveBeforeRun = saved;
        ExpectLowPassAt(159.155);
        EXPECT_EQ(ReadFileBytes(text).find("2k") != std::string::npos, save == 1) << ReadFileBytes(text);
        EXPECT_EQ(other->IsChanged(), save == 0);
        Leave(kCmdDynamicAc);
        other->MarkSaved();
        other->close();
        QApplication::processEvents();
    }
}

// The undo record of an edit made in Dynamic AC holds the page with the Dynamic AC banner: undone in
// Dynamic DC the page has the Dynamic DC banner alone, undone after the mode was left none.
TEST_F(DynamicModesTest, AnUndoBringsNoBannerOfAnotherModeBack)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    const auto banners = [this] {
        std::vector<std::pair<int, std::string>> found;
        for (CLinkNode* link = Doc().circuit.gridTextList.head; link; link = link->next)
            if (const CCirText* text = GridTextOfNode(link); text && (text->flags & kTextDynamicBanner))
                found.emplace_back(text->flags & kTextDynamicBanner, text->text.substr(0, text->text.find('\r')));
        return found;
    };
    using CBanners = std::vector<std::pair<int, std::string>>;
    EnterAcAt("159.155");
    // Place Text switched off in the dialog is no edit: undoing the edit before leaves it off.
    SetR1("5K");
    QApplication::processEvents();
    {
        CModalAnswer<CDynamicLimitDlg> modal([](CDynamicLimitDlg& dialog) {
            dialog.PlaceTextBox()->click();
            dialog.Button(1)->click();
        });
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->OnCommand(kCmdLimits));
    }
    ASSERT_TRUE(banners().empty());
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    QApplication::processEvents();
    EXPECT_EQ(Part("R1")->GetAttrValue(CirAttrKindFromName("RESISTANCE")), "1K");
    EXPECT_EQ(Doc().AnalysisDoc(kDynamicAc)->dynamic.placeText, 0);
    EXPECT_TRUE(banners().empty());
    Doc().AnalysisDoc(kDynamicAc)->dynamic.placeText = 1;
    SetR1("2K");
    QApplication::processEvents();
    SetR1("3K");
    QApplication::processEvents();
    ASSERT_EQ(banners(), (CBanners{{kTextDynamicAcBanner, "Dynamic AC"}}));
    EnterMode(kCmdDynamicDc, [](CDynamicLimitDlg& dialog) { dialog.Button(1)->click(); });
    ASSERT_EQ(banners(), (CBanners{{kTextDynamicDcBanner, "Dynamic DC"}}));
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    QApplication::processEvents();
    EXPECT_EQ(Part("R1")->GetAttrValue(CirAttrKindFromName("RESISTANCE")), "2K");
    EXPECT_EQ(banners(), (CBanners{{kTextDynamicDcBanner, "Dynamic DC"}}));
    Leave(kCmdDynamicDc);
    EXPECT_TRUE(banners().empty());
    for (const int command : {kCmdUndo, kCmdRedo, kCmdRedo}) {
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->OnCommand(command)) << command;
        QApplication::processEvents();
        EXPECT_TRUE(banners().empty()) << command;
        EXPECT_TRUE(Labels().empty()) << command;
    }
    EXPECT_EQ(Part("R1")->GetAttrValue(CirAttrKindFromName("RESISTANCE")), "3K");
}

// The choices of the complex display keep to the rules of the first value, and Cancel gives the
// document back what it had when the dialog opened (the slider step stays as typed).
TEST_F(DynamicModesTest, TheChoicesFollowTheFirstValueAndCancelPutsThemBack)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    EnterMode(kCmdDynamicAc, [&](CDynamicLimitDlg& dialog) {
        struct CCase {
            int click;
            int first, second;            // the choices after the click
            std::vector<int> disabled;    // the buttons disabled then
        };
        const CCase cases[] = {
            {kDynamicRealPart, kDynamicRealPart, kDynamicImaginaryPart, {kDynamicPhaseDegrees, kDynamicPhaseRadians}},
            {kDynamicSecondNone, kDynamicRealPart, kDynamicSecondNone, {kDynamicPhaseDegrees, kDynamicPhaseRadians}},
            {kDynamicFirstNone, kDynamicFirstNone, kDynamicPhaseDegrees, {kDynamicSecondNone}},
            {kDynamicMagnitude, kDynamicMagnitude, kDynamicPhaseDegrees, {kDynamicImaginaryPart}},
        };
        for (const CCase& c : cases) {
            dialog.Choice(c.click)->click();
            EXPECT_TRUE(dialog.Choice(c.first)->isChecked()) << c.click;
            EXPECT_TRUE(dialog.Choice(c.second)->isChecked()) << c.click;
            for (const int id : c.disabled)
                EXPECT_FALSE(dialog.Choice(id)->isEnabled()) << c.click << " disables " << id;
        }
        // None first: the phase alone.
        dialog.Choice(kDynamicFirstNone)->click();
        EXPECT_NEAR(std::strtod(NodeLabel("OUT").c_str(), nullptr), LowPassPhase(1e3), 1e-5 * 81);
        EXPECT_NE(Banner().find("Format: Degrees"), std::string::npos) << Banner();
        Type(dialog.Field(kDynTemperatureAc), "80");
        Type(dialog.Field(kDynSliderStep), "7");
        dialog.Button(2)->click();
    });
    const CDynamicSettings& settings = Doc().AnalysisDoc(kDynamicAc)->dynamic;
    EXPECT_EQ(settings.firstValue, kDynamicMagnitude);
    EXPECT_EQ(settings.secondValue, kDynamicPhaseDegrees);
    EXPECT_EQ(settings.temperature, "27");
    EXPECT_EQ(settings.frequencyList, "1K");
    EXPECT_EQ(ParseAcValue(NodeLabel("OUT")).first > 0, true);
    Leave(kCmdDynamicAc);
}

TEST_F(DynamicModesTest, AFrequencyListWithoutValuesIsRefusedAndTheDialogStays)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    EnterMode(kCmdDynamicAc, [&](CDynamicLimitDlg& dialog) {
        for (const char* list : {"", "{NOSUCHSYMBOL}"}) {
            answerer_.texts.clear();
            Type(dialog.Field(kDynFrequencyList), list);
            dialog.Button(kDynStart)->click();
            EXPECT_FALSE(dialog.Walking()) << list;
            dialog.Button(1)->click();
            EXPECT_TRUE(dialog.isVisible()) << list;
            ASSERT_EQ(answerer_.Texts().size(), 2u) << list << ": " << answerer_.AllTexts();
            if (*list == '\0') {
                EXPECT_NE(answerer_.Texts()[0].find("The frequency list has no values."), std::string::npos);
            }
        }
        Type(dialog.Field(kDynFrequencyList), "159.155");
        dialog.Button(1)->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    ExpectLowPassAt(159.155);
    Leave(kCmdDynamicAc);
}

// A run that fails reports in the error window and leaves no values on the page, none of the run
// before it either, and no banner.
TEST_F(DynamicModesTest, ACircuitWithoutAnOperatingPointShowsNoValues)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    EnterAcAt("159.155");
    ASSERT_FALSE(Labels().empty());
    ASSERT_NE(Banner(), "");
    frame_->ClearErrors();
    SetR1("{NOSUCHSYMBOL}");
    QApplication::processEvents();
    EXPECT_FALSE(frame_->ErrorText().isEmpty());
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(Banner(), "");
    Leave(kCmdDynamicAc);
    // Two sources holding one net at 5 V and at 3 V.
    ASSERT_TRUE(frame_->OnCommand(kCmdFileClose));
    answerer_.texts.clear();
    ASSERT_NE(frame_->OpenCircuitFile(Fixture("no_op_values.cir")), nullptr);
    QApplication::processEvents();
    ShowPage();
    frame_->ClearErrors();
    EnterAcAt("1K");
    EXPECT_FALSE((frame_->ErrorText().toStdString() + answerer_.AllTexts()).empty());
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(Banner(), "");
    EXPECT_FALSE(view_->RenderImage().isNull());
    Leave(kCmdDynamicAc);
}

TEST_F(DynamicModesTest, TheDynamicAcPictureMatchesItsGolden)
{
    OpenPage(Fixture("dynamic_ac.cir"), true);
    EnterAcAt("159.155");
    frame_->UpdateCommandStates();
    frame_->CommandAction(kCmdShowCurrent)->trigger();
    golden::ExpectMatchesGolden(view_->RenderImage({1300, 420}, 1.0, {0, 0}), "schematic_dynamic_ac.png",
                                "schematic_dynamic_ac", {8, 0, 0.0005});
    Leave(kCmdDynamicAc);
}

// The banner in its own colours: the text in the page's "Text Banner" colour (dark red on a new
// circuit) in a box filled with its "Text Banner Background" (silver) and bordered black. The
// circuit's Color/Font page sets both: OK paints the banner in them at once, the saved file keeps
// them as the page's keys (the banner itself stays out of it), and Undo gives the old colours back.
TEST_F(DynamicModesTest, TheBannerIsPaintedInItsOwnColoursAsTheColorFontPageSetsThem)
{
    OpenPage(Fixture("dynamic_ac.cir"), true);
    EnterAcAt("159.155");
    const auto banner = [this]() -> const CCirText* {
        for (CLinkNode* link = Doc().circuit.gridTextList.head; link; link = link->next)
            if (const CCirText* text = GridTextOfNode(link); text && (text->flags & kTextDynamicBanner))
                return text;
        return nullptr;
    };
    // How many pixels of the banner's box have each colour (0x00BBGGRR).
    const auto colours = [&](const CCirText& text) {
        const CDocRect box = GetTextBoundRect(text, CTextMeasure());
        const QImage image = view_->RenderImage({1300, 420}, 1.0, {0, 0});
        std::map<uint32_t, int> count;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const QRgb rgb = image.pixel(x, y);
                ++count[static_cast<uint32_t>(qRed(rgb)) | (static_cast<uint32_t>(qGreen(rgb)) << 8) |
                        (static_cast<uint32_t>(qBlue(rgb)) << 16)];
            }
        return count;
    };
    // The pixels of the text drawn in a colour over the background (nearer to the colour than to the
    // background and to black: the text's edges are smoothed).
    const auto textPixels = [](const std::map<uint32_t, int>& count, uint32_t colour, uint32_t background) {
        const auto distance = [](uint32_t a, uint32_t b) {
            int sum = 0;
            for (int shift : {0, 8, 16}) {
                const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                sum += d * d;
            }
            return sum;
        };
        int pixels = 0;
        for (const auto& [pixel, n] : count)
            if (distance(pixel, colour) < distance(pixel, background) && distance(pixel, colour) < distance(pixel, 0))
                pixels += n;
        return pixels;
    };
    const auto mostOf = [](const std::map<uint32_t, int>& count) {
        return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    };
    ASSERT_NE(banner(), nullptr);
    std::map<uint32_t, int> before = colours(*banner());
    EXPECT_EQ(mostOf(before), 0xC0C0C0u);
    EXPECT_GT(textPixels(before, 0x000080, 0xC0C0C0), 100) << "the banner's dark red text";
    EXPECT_EQ(textPixels(before, 0xFF0000, 0xC0C0C0), 0);
    EXPECT_GE(before[0x000000], GetTextBoundRect(*banner(), CTextMeasure()).Width()) << "its black border";
    EXPECT_EQ(before.count(0xFFFFFF), 0u) << "the page's white shows through the box";

    // A page that names no banner colours takes those of new circuits (Preferences > Color/Font):
    // a green background shows at the next refresh.
    CNamedItem* fill = FindNamedItem("Text Banner Background");
    ASSERT_NE(fill, nullptr);
    const uint32_t savedFill = fill->font.color;
    fill->font.color = 0x00FF00;
    ShowDynamicValues(Doc(), false);
    EXPECT_EQ(mostOf(colours(*banner())), 0x00FF00u);
    fill->font.color = savedFill;
    ShowDynamicValues(Doc(), false);
    EXPECT_EQ(mostOf(colours(*banner())), 0xC0C0C0u);

    // Edit > Properties, Color/Font: "Text Banner" blue, "Text Banner Background" yellow.
    CircuitPropertiesStartPage() = 0;
    frame_->UpdateCommandStates();
    CModalAnswer<CCirPropSheet> sheet([](CCirPropSheet& shown) {
        auto* page = propsheetsteps::ShowPage<CCirColorFontPage>(shown, "Color/Font");
        ASSERT_NE(page, nullptr);
        propsheetsteps::SelectRow(*page, "Text Banner");
        propsheetsteps::ClickColor(*page, 0xFF0000);
        propsheetsteps::SelectRow(*page, "Text Banner Background");
        propsheetsteps::ClickColor(*page, 0x00FFFF);
        propsheetsteps::ClickButton(shown, QDialogButtonBox::Ok);
    });
    frame_->CommandAction(kCmdProperties)->trigger();
    ASSERT_TRUE(sheet.Answered());
    QApplication::processEvents();
    ASSERT_NE(banner(), nullptr);
    std::map<uint32_t, int> after = colours(*banner());
    EXPECT_EQ(mostOf(after), 0x00FFFFu);
    EXPECT_GT(textPixels(after, 0xFF0000, 0x00FFFF), 100) << "the banner's blue text";
    EXPECT_EQ(after.count(0xC0C0C0), 0u);
    EXPECT_EQ(after.count(0x000080), 0u);
    const CDocRect box = GetTextBoundRect(*banner(), CTextMeasure()).Inflated(6, 6);
    golden::ExpectMatchesGolden(view_->RenderImage({box.Width(), box.Height()}, 1.0, {box.left, box.top}),
                                "schematic_banner_colours.png", "schematic_banner_colours", {8, 0, 0.002});

    // The file keeps the page's colours, not the banner.
    const std::string saved = (dir_ / "banner_saved.cir").string();
    ASSERT_EQ(WriteCircuitFile(Doc(), saved), kStatusOk);
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("Title Block Background=#FFFF00\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Text Banner Text=Height="), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Color=#0000FF"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("Dynamic AC\r\n"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("BannerAC"), std::string::npos) << bytes;

    // Undo: the colours of before.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    QApplication::processEvents();
    ASSERT_NE(banner(), nullptr);
    std::map<uint32_t, int> undone = colours(*banner());
    EXPECT_EQ(mostOf(undone), 0xC0C0C0u);
    EXPECT_GT(textPixels(undone, 0x000080, 0xC0C0C0), 100);
    EXPECT_EQ(undone.count(0x00FFFF), 0u);
    Leave(kCmdDynamicAc);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A node's voltage label as a number.
double NodeVolts(DynamicModesTest& test, const std::string& net)
{
    return std::strtod(test.NodeLabel(net).c_str(), nullptr);
}

// A resistance as the dialogs write it ("5K", "7.049055K").
double Ohms(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end && (*end == 'K' || *end == 'k') ? value * 1e3 : value;
}

TEST_F(DynamicModesTest, TheDynamicDcOptimizerSetsTheDividerAndAppliesIt)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    EnterMode(kCmdDynamicDc, [](CDynamicLimitDlg& dialog) { dialog.Button(1)->click(); });
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdOptimize)->isEnabled());
    bool answered = false;
    CModalAnswer<COptimizeDlg> optimize([&](COptimizeDlg& dialog) {
        answered = true;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Dynamic DC Optimize");
        EXPECT_TRUE(dialog.Dynamic());
        EXPECT_EQ(dialog.Check(kOptUpdatePlot)->text().toStdString(), "Update Circuit");
        // The goals are values of the mode's run: no performance function, case or curve.
        EXPECT_FALSE(dialog.Button(kOptGoalGet, 0)->isVisible());
        EXPECT_FALSE(dialog.Button(kOptGoalCase, 0)->isVisible());
        EXPECT_FALSE(dialog.Button(kOptFileImport)->isVisible());
        EXPECT_FALSE(dialog.Button(kOptClearThat)->isVisible());
        Type(dialog.Edit(kOptParamName, 0), "R4");
        Type(dialog.Edit(kOptParamLow, 0), "1k");
        Type(dialog.Edit(kOptParamHigh, 0), "20k");
        QComboBox* kind = dialog.GoalKind(0);
        kind->setFocus();
        while (kind->currentIndex() > kGoalEquates)
            QTest::keyClick(kind, Qt::Key_Up);
        Type(dialog.Edit(kOptGoalExpression, 0), "V(MID)");
        Type(dialog.Edit(kOptGoalTo, 0), "4");
        dialog.Button(kOptRun)->click();
        EXPECT_TRUE(dialog.ResultsValid()) << dialog.StatusLine()->text().toStdString();
        EXPECT_NEAR(dialog.Data().goals[0].optimizedValue, 4.0, 1e-5);
        // The circuit keeps its 5K until Apply.
        EXPECT_EQ(Part("R4")->GetAttrValue(CirAttrKindFromName("RESISTANCE")), "5K");
        dialog.Button(kOptApply)->click();
        dialog.Button(kOptClose)->click();
    });
    frame_->CommandAction(kCmdOptimize)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
    // The mode's values follow the applied R4: V(MID) = 4 V, and R4 is what the currents at MID
    // give: (10 - V(MID)) / R3 through R3, V(MID) / R4 down R4, (V(MID) - V(B)) / RB into the base.
    const double applied = Ohms(Part("R4")->GetAttrValue(CirAttrKindFromName("RESISTANCE")));
    const double mid = NodeVolts(*this, "MID"), base = NodeVolts(*this, "B");
    EXPECT_NEAR(mid, 4.0, 1e-4);
    const double r4 = mid / ((10.0 - mid) / 10e3 - (mid - base) / 100e3);
    EXPECT_NEAR(applied, r4, r4 * 1e-3);
    EXPECT_TRUE(frame_->DynamicModes().TimerActive());
}

// Dynamic AC's Optimize dialog: each point one AC solution of the mode at its frequency (the list's
// 1K), the goal the magnitude of V(OUT): R1 set for |V(OUT)| = 0.5, where 2 pi f R1 C1 = sqrt(3).
TEST_F(DynamicModesTest, TheDynamicAcOptimizerSetsTheLowPassForItsGainAndAppliesIt)
{
    OpenPage(Fixture("dynamic_ac.cir"));
    EnterMode(kCmdDynamicAc, [](CDynamicLimitDlg& dialog) { dialog.Button(1)->click(); });
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->CommandAction(kCmdOptimize)->isEnabled());
    const double r = std::sqrt(3.0) / (2.0 * kPi * 1e3 * 1e-6);
    const std::string limitsBefore = Doc().AnalysisDoc(kDynamicAc)->limits.Text(kAcFrequencyRange);
    bool answered = false;
    CModalAnswer<COptimizeDlg> optimize([&](COptimizeDlg& dialog) {
        answered = true;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Dynamic AC Optimize");
        EXPECT_TRUE(dialog.Dynamic());
        EXPECT_EQ(dialog.Check(kOptUpdatePlot)->text().toStdString(), "Update Circuit");
        EXPECT_FALSE(dialog.Button(kOptGoalGet, 0)->isVisible());
        EXPECT_FALSE(dialog.Button(kOptFileImport)->isVisible());
        Type(dialog.Edit(kOptParamName, 0), "R1");
        Type(dialog.Edit(kOptParamLow, 0), "10");
        Type(dialog.Edit(kOptParamHigh, 0), "5k");
        QComboBox* kind = dialog.GoalKind(0);
        kind->setFocus();
        while (kind->currentIndex() > kGoalEquates)
            QTest::keyClick(kind, Qt::Key_Up);
        Type(dialog.Edit(kOptGoalExpression, 0), "V(OUT)");
        Type(dialog.Edit(kOptGoalTo, 0), "0.5");
        dialog.Check(kOptUpdatePlot)->setChecked(true);
        dialog.Button(kOptRun)->click();
        EXPECT_TRUE(dialog.ResultsValid()) << dialog.StatusLine()->text().toStdString();
        EXPECT_NEAR(dialog.Data().params[0].optimizedValue, r, r * 1e-3);
        EXPECT_NEAR(dialog.Data().goals[0].optimizedValue, 0.5, 5e-4);
        // The circuit keeps its 1K until Apply, and the mode its frequency settings.
        EXPECT_EQ(Part("R1")->GetAttrValue(CirAttrKindFromName("RESISTANCE")), "1K");
        EXPECT_EQ(Doc().AnalysisDoc(kDynamicAc)->limits.Text(kAcFrequencyRange), limitsBefore);
        EXPECT_EQ(Doc().AnalysisDoc(kDynamicAc)->dynamic.frequencyList, "1K");
        dialog.Button(kOptApply)->click();
        dialog.Button(kOptClose)->click();
    });
    frame_->CommandAction(kCmdOptimize)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
    // R1 holds the value found, and the mode's values are those of the low-pass with it: |V(OUT)|
    // 0.5 at -60 degrees.
    const double applied = Ohms(Part("R1")->GetAttrValue(CirAttrKindFromName("RESISTANCE")));
    EXPECT_NEAR(applied, r, r * 1e-3);
    ExpectLowPassAt(1e3, applied);
    EXPECT_NEAR(ParseAcValue(NodeLabel("OUT")).first, 0.5, 5e-4);
    EXPECT_NEAR(ParseAcValue(NodeLabel("OUT")).second, -60.0, 0.1);
    EXPECT_TRUE(frame_->DynamicModes().TimerActive());
}

} // namespace dynamic_modes_test
