// The measure choices of the run values in the window program: after Analysis > Transient on
// measures.cir (a 1 V, 1 kHz sine across R1, and the same sine through a switch into RL, a
// half-wave rectifier, over three whole periods) Options > View > Last, RMS, Average and Peak show
// that value of the run beside the parts and at the nets, read back from the page's labels and
// held against the hand values within 1e-4 relative. The choice is kept in the circuit file. In
// Dynamic DC the choices are off and the page shows the operating point.
//
// The parts' own switches ShowCurrent, ShowPower and ShowCondition: saved off in the file, they hide
// that part's texts after a run; Edit > Change > Reset Node Positions turns them on again (the
// texts show, the file loses the keys), and Undo gives the file back byte for byte.
#include "power_label_lines.h"
#include "box_answerer.h"
#include "cirdata/object_file_data.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/command_table.h"
#include "gui/dynamic_limits_dialog.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/shown_values.h"
#include "plots/dynamic_mode.h"
#include "plots/plot_default_records.h"
#include "support/attr_kinds.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QMdiArea>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace run_measures_test {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}



class RunMeasuresTest : public CFrameFixture {
public:
    RunMeasuresTest() : CFrameFixture("ondrix_runmeas_") {}
    void TearDown() override
    {
        StopDynamicMode();
        if (formatSaved_)
            PreferenceRecords().nodeVoltage = savedFormat_;
        CFrameFixture::TearDown();
    }

    void OpenPage(const std::string& fixture)
    {
        path_ = Fixture(fixture);
        frame_ = &Open({path_});
        // Ten digits: the labels carry the run's numbers well past the tolerance.
        savedFormat_ = PreferenceRecords().nodeVoltage;
        formatSaved_ = true;
        PreferenceRecords().nodeVoltage.Set("10E");
        ShowPage();
    }
    void ShowPage()
    {
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        ASSERT_NE(view_, nullptr);
        QApplication::processEvents();
        frame_->UpdateCommandStates();
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    bool Enabled(int id)
    {
        frame_->UpdateCommandStates();
        return frame_->CommandAction(id)->isEnabled();
    }
    void Trigger(int id)
    {
        ASSERT_TRUE(Enabled(id)) << id << ": " << frame_->ErrorText().toStdString() << answerer_.AllTexts();
        frame_->CommandAction(id)->trigger();
        QApplication::processEvents();
    }
    // The transient from the Analysis menu, run in its Limits window; then the schematic on top with
    // its currents, powers and node voltages shown.
    void RunTransient()
    {
        ASSERT_NE(RunTransientWindow(*frame_), nullptr) << answerer_.AllTexts();
        QApplication::processEvents();
        ASSERT_TRUE(frame_->ErrorText().isEmpty()) << frame_->ErrorText().toStdString();
        ShowPage();
        for (const int id : {kCmdShowCurrent, kCmdShowPower, kCmdNodeVoltages})
            if (!frame_->CommandAction(id)->isChecked())
                Trigger(id);
    }
    // Analysis > Exit Analysis, waited for until the analysis window is gone.
    void CloseAnalysis()
    {
        frame_->UpdateCommandStates();
        frame_->CommandAction(kCmdExitAnalysis)->trigger();
        for (int pass = 0; pass < 50 && frame_->AnalysisWindow(); ++pass) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_EQ(frame_->AnalysisWindow(), nullptr);
    }
    std::vector<CShownLabel> Labels() { return ShownLabels(Doc(), view_->Section(), view_->PageIndex()); }
    std::vector<CShownLabel> PartLabels(const std::string& part, bool current)
    {
        std::vector<CShownLabel> found;
        for (const CShownLabel& label : Labels())
            if (label.part && label.part->GetAttrValue(CirAttrKindFromName("PART")) == part &&
                ((ShownValuesOf(*label.part)[static_cast<size_t>(label.record)].flags & kShownCurrent) != 0) ==
                    current)
                found.push_back(label);
        return found;
    }
    // The number of a part's one current label; NaN without one.
    double CurrentOf(const std::string& part)
    {
        const std::vector<CShownLabel> labels = PartLabels(part, true);
        EXPECT_EQ(labels.size(), 1u) << part;
        return labels.size() == 1 ? ShownValueNumber(labels[0].text) : std::nan("");
    }
    // The lines of a part's one power text.
    std::map<std::string, std::string> PowerOf(const std::string& part)
    {
        const std::vector<CShownLabel> labels = PartLabels(part, false);
        EXPECT_LE(labels.size(), 1u) << part;
        return labels.empty() ? std::map<std::string, std::string>{} : PowerLabelLines(labels[0].text);
    }
    double NodeVoltage(const std::string& node)
    {
        for (const CShownLabel& label : Labels())
            if (!label.part && label.node == node)
                return ShownValueNumber(label.text);
        ADD_FAILURE() << "no voltage label at " << node;
        return std::nan("");
    }
    // The net of a node label (its record's index in the section's node records).
    int NodeNumber(const CShownLabel& label)
    {
        const CCirSection* section = Doc().circuit.GetSection(view_->Section());
        for (size_t node = 1; section && node < section->nodeRecords.size(); ++node)
            if (NodeLabelText(Doc().circuit, view_->Section(), static_cast<int>(node)) == label.node)
                return static_cast<int>(node);
        return -1;
    }
    const CNodeRecord& NodeRecord(int node)
    {
        return Doc().circuit.GetSection(view_->Section())->nodeRecords.at(static_cast<size_t>(node));
    }
    CCirRecord* Part(const std::string& name)
    {
        for (CLinkNode* link = Doc().circuit.objectList.head; link; link = link->next)
            if (CCirRecord* part = ObjectOfNode(link); part && part->GetAttrValue(CirAttrKindFromName("PART")) == name)
                return part;
        ADD_FAILURE() << name;
        return nullptr;
    }
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(Doc(), now), kStatusOk);
        return ReadBytes(now);
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CEveryModalAnswer<CDynamicLimitDlg> limits_{[](CDynamicLimitDlg& dialog) { dialog.accept(); }};
    CNumFormat savedFormat_;
    bool formatSaved_ = false;
    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

void ExpectRelative(double actual, double expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, 1e-4 * std::fabs(expected)) << what;
}

constexpr int kMeasures[] = {kCmdMeasureLast, kCmdMeasureRms, kCmdMeasureAverage, kCmdMeasurePeak};

TEST_F(RunMeasuresTest, TheMeasureChoicesShowTheRunsRmsAverageAndPeak)
{
    OpenPage("measures.cir");
    // Before a run there is nothing to measure.
    for (const int id : kMeasures)
        EXPECT_FALSE(Enabled(id)) << id;
    RunTransient();
    for (const int id : kMeasures)
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(frame_->CommandAction(kCmdMeasureLast)->isChecked());
    const double lastR1 = CurrentOf("R1");
    const double lastIn = NodeVoltage("IN");
    // At the end of three periods the sine is back at 0.
    EXPECT_LT(std::fabs(lastR1), 1e-5);

    const double amplitude = 1e-3;   // 1 V across 1K
    const double rectified = 1.0 / (1e3 + 1e-3);   // through the closed switch's 1 mOhm
    struct Case {
        int command;
        const char* name;
        double r1;       // the current of R1
        double r1Power;  // its dissipated power
        double rl;       // the current of RL
        double in;       // the voltage of IN
    };
    const Case cases[] = {
        // The RMS of a power is the product of the RMS values of its voltage and current.
        {kCmdMeasureRms, "RMS", amplitude / std::sqrt(2.0), 1.0 / std::sqrt(2.0) * amplitude / std::sqrt(2.0),
         rectified / 2.0, 1.0 / std::sqrt(2.0)},
        {kCmdMeasureAverage, "Average", 0.0, 0.5 * amplitude, rectified / std::numbers::pi, 0.0},
        {kCmdMeasurePeak, "Peak", amplitude, amplitude, rectified, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trigger(c.command);
        EXPECT_TRUE(frame_->CommandAction(c.command)->isChecked());
        EXPECT_FALSE(frame_->CommandAction(kCmdMeasureLast)->isChecked());
        EXPECT_EQ(Doc().valueDisplay.displayMeasure, c.command - kCmdMeasureLast);
        if (c.r1 != 0.0)
            ExpectRelative(CurrentOf("R1"), c.r1, "I(R1)");
        else
            EXPECT_LT(std::fabs(CurrentOf("R1")), 1e-4 * amplitude);
        ExpectRelative(ShownValueNumber(PowerOf("R1")["pd"]), c.r1Power, "PD(R1)");
        ExpectRelative(CurrentOf("RL"), c.rl, "I(RL)");
        // A node's peak keeps its sign: the sine's peaks are +1 V and -1 V.
        if (c.in != 0.0)
            ExpectRelative(std::fabs(NodeVoltage("IN")), c.in, "V(IN)");
        else
            EXPECT_LT(std::fabs(NodeVoltage("IN")), 1e-4);
        // The circuit file keeps the choice.
        EXPECT_NE(FileNow().find(std::string("DisplayMeasure=") + c.name), std::string::npos);
    }
    // Last again: the values of the run's last point.
    Trigger(kCmdMeasureLast);
    EXPECT_EQ(CurrentOf("R1"), lastR1);
    EXPECT_EQ(NodeVoltage("IN"), lastIn);
    EXPECT_NE(FileNow().find("DisplayMeasure=Last"), std::string::npos);
}

TEST_F(RunMeasuresTest, TheChoiceIsReadBackAndDynamicDcShowsTheOperatingPoint)
{
    OpenPage("measures.cir");
    RunTransient();
    Trigger(kCmdMeasurePeak);
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    CloseAnalysis();
    ASSERT_TRUE(frame_->OnCommand(kCmdFileClose));
    QApplication::processEvents();
    ASSERT_NE(frame_->OpenCircuitFile(path_), nullptr);
    ShowPage();
    EXPECT_EQ(Doc().valueDisplay.displayMeasure, 3);
    // Opened again, the next transient shows its peaks at once.
    RunTransient();
    EXPECT_TRUE(frame_->CommandAction(kCmdMeasurePeak)->isChecked());
    ExpectRelative(CurrentOf("R1"), 1e-3, "peak I(R1) after reopening");
    CloseAnalysis();
    // Dynamic DC: no measure choice, and Peak shows the operating point (the sine's 0 V).
    ShowPage();
    Trigger(kCmdDynamicDc);
    ASSERT_FALSE(Labels().empty()) << frame_->ErrorText().toStdString();
    for (const int id : kMeasures)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_LT(std::fabs(NodeVoltage("IN")), 1e-9);
    EXPECT_LT(std::fabs(CurrentOf("R1")), 1e-12);
    Trigger(kCmdDynamicDc);
}

// A circuit whose run computes no statistics offers Last only, and a file that names Peak shows
// the last values.
TEST_F(RunMeasuresTest, WithoutStatisticsOnlyLastIsOffered)
{
    OpenPage("measures.cir");
    for (const char* key : {"CalcRMS", "CalcAVG", "CalcPeak"})
        SetCarriedKey(Doc(), "Schematic", key, "False");
    SetCarriedKey(Doc(), "Schematic", "DisplayMeasure", "Peak");
    ReadCarriedSettings(Doc());
    EXPECT_EQ(Doc().valueDisplay.displayMeasure, 0);
    RunTransient();
    EXPECT_TRUE(Enabled(kCmdMeasureLast));
    for (const int id : {kCmdMeasureRms, kCmdMeasureAverage, kCmdMeasurePeak})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_LT(std::fabs(CurrentOf("R1")), 1e-5);
}

TEST_F(RunMeasuresTest, ResetNodePositionsTurnsThePartsSwitchesOn)
{
    OpenPage("run_values.cir");
    // R1 without its current, R2 without its power, D1 without its condition: saved so, read back.
    const std::map<std::string, std::string> offSwitch = {
        {"R1", "ShowCurrent"}, {"R2", "ShowPower"}, {"D1", "ShowCondition"}};
    for (const auto& [name, key] : offSwitch) {
        CCirRecord* part = Part(name);
        ASSERT_NE(part, nullptr);
        auto data = std::make_shared<CObjectFileData>(*part->FileData());
        data->keptKeys.push_back({-1, key + "=False"});
        part->EditFileData() = std::move(data);
    }
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    ASSERT_TRUE(frame_->OnCommand(kCmdFileClose));
    QApplication::processEvents();
    ASSERT_NE(frame_->OpenCircuitFile(path_), nullptr);
    ShowPage();
    const std::string fileOff = FileNow();
    for (const char* line : {"ShowCurrent=False", "ShowPower=False", "ShowCondition=False"})
        EXPECT_NE(fileOff.find(line), std::string::npos) << line;
    Trigger(kCmdDynamicDc);
    for (const int id : {kCmdShowCurrent, kCmdShowPower, kCmdShowCondition})
        Trigger(id);
    // What each switch hides.
    EXPECT_TRUE(PartLabels("R1", true).empty());
    EXPECT_EQ(PartLabels("R1", false).size(), 1u);
    EXPECT_TRUE(PartLabels("R2", false).empty());
    EXPECT_EQ(PowerOf("D1").count("condition"), 0u);
    EXPECT_EQ(PowerOf("D1").count("pd"), 1u);
    EXPECT_EQ(PowerOf("Q1")["condition"], "ON");

    // The label of the net MID dragged away from it.
    int mid = -1;
    for (const CShownLabel& label : Labels())
        if (!label.part && label.node == "MID")
            mid = NodeNumber(label);
    ASSERT_GT(mid, 0);
    ASSERT_EQ(MoveNodeLabel(Doc(), view_->Section(), mid, 30, 40), kStatusOk);
    // (An edit in Dynamic DC: the operating point is computed again.)
    QApplication::processEvents();
    EXPECT_TRUE(PartLabels("R1", true).empty());
    const std::string fileBefore = FileNow();
    EXPECT_NE(fileBefore.find("[Node Offsets]"), std::string::npos);
    Trigger(kCmdResetNodePositions);
    EXPECT_EQ(NodeRecord(mid).labelOffsetX, 0);
    EXPECT_EQ(NodeRecord(mid).labelOffsetY, 0);
    // The hidden texts show at once; a current the layout suppressed (R1 showed none) stays so
    // until the next operating point lays the values out again.
    EXPECT_TRUE(PartLabels("R1", true).empty());
    EXPECT_EQ(PowerOf("R2").count("pd"), 1u);
    EXPECT_EQ(PowerOf("D1")["condition"], "ON");
    const std::string fileOn = FileNow();
    for (const char* key : {"ShowCurrent=", "ShowPower=", "ShowCondition=", "[Node Offsets]"})
        EXPECT_EQ(fileOn.find(key), std::string::npos) << key;
    // The next operating point shows R1's current; R2's stays with R1 (a shared current shows once).
    Trigger(kCmdDynamicDc);
    Trigger(kCmdDynamicDc);
    EXPECT_NEAR(CurrentOf("R1"), 10.0 / 15e3, 1e-9);
    EXPECT_TRUE(PartLabels("R2", true).empty());
    // One undo step takes the reset back.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), fileBefore);
    EXPECT_EQ(NodeRecord(mid).labelOffsetX, 30);
    Trigger(kCmdDynamicDc);
}

// A transformer shows each winding's current beside it and the winding's stored power at its
// first pin: at the places the layout gives an unturned part (the primary's current 32 pixels left
// of the part and 11 down, the secondary's 56 right and 12 down), with the hand values.
TEST_F(RunMeasuresTest, ATransformerShowsItsWindingsCurrentsAndStoredPowers)
{
    OpenPage("transformer_values.cir");
    // The operating point with V1 at 1 V.
    CCirRecord* source = Part("V1");
    ASSERT_NE(source, nullptr);
    const std::string sine = source->GetAttrValue(CirAttrKindFromName("VALUE"));
    source->SetAttrValue(CirAttrKindFromName("VALUE"), "DC 1");
    Trigger(kCmdDynamicDc);
    for (const int id : {kCmdShowCurrent, kCmdShowPower})
        Trigger(id);
    const CCirRecord* transformer = Part("T1");
    ASSERT_NE(transformer, nullptr);
    const QPoint at(transformer->FileData()->x, transformer->FileData()->y);
    std::vector<CShownLabel> windings = PartLabels("T1", true);
    ASSERT_EQ(windings.size(), 2u);
    EXPECT_EQ(windings[0].rect.topLeft(), at + QPoint(-32, 11));
    EXPECT_EQ(windings[1].rect.topLeft(), at + QPoint(56, 12));
    ExpectRelative(ShownValueNumber(windings[0].text), 1e-3, "I(primary) at the operating point");
    EXPECT_LT(ShownValueNumber(windings[1].text), 1e-12);
    // Nothing is stored at an operating point: no power text.
    EXPECT_TRUE(PartLabels("T1", false).empty());
    Trigger(kCmdDynamicDc);
    source->SetAttrValue(CirAttrKindFromName("VALUE"), sine);

    RunTransient();
    Trigger(kCmdMeasureRms);
    windings = PartLabels("T1", true);
    ASSERT_EQ(windings.size(), 2u);
    ExpectRelative(ShownValueNumber(windings[0].text), 1e-3 / std::sqrt(2.0), "RMS I(primary)");
    // The primary's stored power at its first pin (pin 2, the plus input).
    const std::vector<CShownLabel> powers = PartLabels("T1", false);
    ASSERT_FALSE(powers.empty());
    const CPixelPoint plusInput = transformer->PinPoints()[2];
    EXPECT_EQ(powers[0].rect.topLeft(), QPoint(plusInput.x, plusInput.y));
    const double reactance = 2.0 * std::numbers::pi * 1e3 * 1e-6;
    EXPECT_NEAR(ShownValueNumber(PowerLabelLines(powers[0].text)["ps"]), reactance * 1e-6 / 2.0, 1e-3 * reactance * 1e-6 / 2.0);
}

} // namespace run_measures_test
