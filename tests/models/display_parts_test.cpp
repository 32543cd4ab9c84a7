// The animated switches, the relay, the meter, the LED, the traffic light, the DC motor and the
// loop-gain probe, through their expansion into sense sources, resistors, an inductor, a diode, a
// current-controlled switch and a function source; every number against a hand calculation:
//  - switches: the divider their STATE gives (RON 1 ohm, ROFF 1e9 ohm, R_NODE_GND 1e12 ohm);
//  - the relay opens and closes a load at the times its coil current crosses ION and IOFF
//    (coil L/R = 10 us);
//  - a meter's reading through an expression, I(M1) as an ammeter and V(M2) as a voltmeter;
//  - the LED's diode carries IF at VF; the motor's velocity pin is V(+,-)·RPSPV and its winding
//    the RL rise 10/11·(1 − e^(−t/τ)) within 0.2 %;
//  - the loop-gain probe is a 0 V source between its nodes;
//  - the attributes that cannot be run, with their messages.
#include "schematic_parts_circuit.h"

#include "models/display_parts.h"
#include "models/model_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace schematicparts;

class DisplayParts : public PartsRun {};

struct SwitchCase {
    const char* name;
    int kind;
    const char* state;
    const char* lines;      // the part's stand-in element and what it switches
    double expectedA;       // V(A) with 10 V through 1k into A
    double expectedB;       // V(B), when the circuit has it
};

// 10 V, 1k into A; the part from A to ground (the SPDT: A and B throws, C common to ground).
TEST_F(DisplayParts, SwitchesConnectByTheirState)
{
    const double on = 10.0 * 1.0 / 1001.0;
    const double off = 10.0 * 1e9 / (1e9 + 1e3);
    const SwitchCase cases[] = {
        {"SPST closed", kSpst, "Closed", "VSW A 0 0\n", on, 0.0},
        {"SPST open", kSpst, "Open", "VSW A 0 0\n", off, 0.0},
        {"SPDT up", kSpdt, "Up", "JSW A B 0 JM\nRB S B 1k\n", on, off},
        {"SPDT down", kSpdt, "Down", "JSW A B 0 JM\nRB S B 1k\n", off, on},
        {"DPST closed", kDpst, "Closed", "SSW A 0 B 0 SM\nRB S B 1k\n", on, on},
        {"DPST open", kDpst, "Open", "SSW A 0 B 0 SM\nRB S B 1k\n", off, off},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.kind == kSpdt || c.kind == kDpst ? (c.kind == kSpdt ? "JSW" : "SSW") : "VSW", c.kind,
              {{"STATE", c.state}, {"RON", "1"}, {"ROFF", "1e9"}});
        // The SPST's voltage and current through expressions (V() and I() of a two-pin part).
        const std::string readings = c.kind == kSpst ? "ETV TV 0 VALUE={V(VSW)}\nETI TI 0 VALUE={I(VSW)}\n" : "";
        ASSERT_EQ(Solve(std::string("Switch\nVS S 0 10\nRA S A 1k\n") + c.lines + readings + ".END\n"), kStatusOk)
            << Messages();
        // The R_NODE_GND resistors (1e12) load the open side by less than 1e-8 relative.
        EXPECT_NEAR(V("A"), c.expectedA, 1e-7 * 10.0);
        if (c.expectedB != 0.0) {
            EXPECT_NEAR(V("B"), c.expectedB, 1e-7 * 10.0);
        }
        if (c.kind == kSpst) {
            EXPECT_NEAR(V("TV"), c.expectedA, 1e-7 * 10.0);
            // (the E source that shows it settles to VNTOL, 1 uV)
            EXPECT_NEAR(V("TI"), (10.0 - c.expectedA) / 1e3, 1e-6);
        }
    }
}

TEST_F(DisplayParts, RelayFollowsItsCoilCurrent)
{
    // Coil: 5 V pulse from 1 ms to 3 ms through RIN 100 ohm and LIN 1 mH (50 mA, tau 10 us).
    // ION 30 mA is reached 9.2 us after the rise, IOFF 10 mA 16 us after the fall.
    Place("SREL", kRelay,
          {{"LIN", "1m"}, {"RIN", "100"}, {"ION", "30m"}, {"IOFF", "10m"}, {"RON", "1"}, {"ROFF", "1e9"},
           {"BIDIRECTIONAL", "yes"}});
    RunTransient("Relay\nVC CTRL 0 PULSE(0 5 1m 1u 1u 2m 10m)\nVS S 0 10\nRL S A 1k\nSREL A 0 CTRL 0 SM\n"
                 ".TRAN 10u 5m 0 5u\n.END\n",
                 {"A", "CTRL"});
    auto* relay = dynamic_cast<CDisplayPart*>(run->deviceFamilies[kFamilyRelay].head);
    ASSERT_NE(relay, nullptr);
    EXPECT_TRUE(relay->bidirectional);   // "yes" in any case
    ASSERT_EQ(run->deviceFamilies[kFamilyWDevice].count, 1);
    const CDeviceInstance* sw = run->deviceFamilies[kFamilyWDevice].head;
    ASSERT_NE(sw->model, nullptr);
    EXPECT_EQ(sw->model->name, "$$$_$$$_WW_$_$_$1");
    const double closed = 10.0 / 1001.0;
    const double open = 10.0 * 1e9 / (1e9 + 1e3);
    for (const double t : {0.5e-3, 0.99e-3, 3.05e-3, 4.5e-3})
        EXPECT_NEAR(At(0, t), open, 1e-6) << "open at " << t;
    for (const double t : {1.03e-3, 2.0e-3, 2.99e-3})
        EXPECT_NEAR(At(0, t), closed, 1e-6) << "closed at " << t;
    // The switch changes while the coil current passes between IOFF and ION: after the rise, not
    // before 1 ms + 1 us + tau·ln(5/4) (10 mA), and closed by 1 ms + 1 us + tau·ln(5/2) (30 mA).
    auto firstBelow = [&](double from, double level) {
        for (size_t i = 0; i < analysis.times.size(); ++i)
            if (analysis.times[i] >= from && analysis.values[0][i] < level)
                return analysis.times[i];
        return -1.0;
    };
    const double half = 5.0;
    const double closing = firstBelow(0.9e-3, half);
    EXPECT_GT(closing, 1.001e-3 + 10e-6 * std::log(1.25));
    EXPECT_LT(closing, 1.001e-3 + 10e-6 * std::log(2.5) + 5e-6);
}

TEST_F(DisplayParts, MeterReadingsThroughExpressions)
{
    // 5 V into 1k, the ammeter M1 (0.001 ohm), 1k to ground; the voltmeter M2 across the 1k.
    Place("VM1", kMeter, {{"AMPS OR VOLTS", "Amps"}, {"LOW", "0"}, {"HIGH", "10m"}});
    Place("VM2", kMeter, {{"AMPS OR VOLTS", "Volts"}, {"SCALE", "m"}});
    // A bar on B reads nothing electrically: its sense source leads to a node of its own.
    Place("VBAR", kBar, {{"LOW", "-1"}, {"HIGH", "5"}});
    ASSERT_EQ(Solve("Meters\nVS S 0 5\nR1 S A 1k\nVM1 A B 0\nR2 B 0 1k\nVM2 B 0 0\nVBAR B 0 0\n"
                    "EI RI 0 VALUE={I(VM1)}\nEV RV 0 VALUE={V(VM2)}\n.END\n"),
              kStatusOk)
        << Messages();
    // The voltmeter's 1/GMIN (1e12) beside R2 and the ammeter's 0.001 ohm in series.
    const double r2 = 1e3 * 1e12 / (1e3 + 1e12);
    const double current = 5.0 / (1e3 + 0.001 + r2);
    EXPECT_NEAR(V("RI"), current, 1e-12);
    EXPECT_NEAR(V("RV"), current * r2, 1e-9);
    auto* meter = dynamic_cast<CDisplayPart*>(run->deviceFamilies[kFamilyAnimatedMeter].head);
    ASSERT_NE(meter, nullptr);
    EXPECT_DOUBLE_EQ(meter->high, 10e-3);
    EXPECT_TRUE(meter->amps);
    auto* bar = dynamic_cast<CDisplayPart*>(run->deviceFamilies[kFamilyAnalogBar].head);
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->low, -1.0);
    EXPECT_DOUBLE_EQ(bar->high, 5.0);
    ASSERT_EQ(bar->senses.size(), 1u);
    EXPECT_NEAR(bar->senses[0]->currentRecord.present.re, 0.0, 1e-15);
}

TEST_F(DisplayParts, LedCarriesItsCurrentAtItsForwardVoltage)
{
    // Red, VF 1.8 V, IF 20 mA (RS .5 ohm, CJO 20 pF by default): 3.8 V through 100 ohm puts
    // 20 mA through the LED when it drops 1.8 V.
    Place("VLED", kAnalogLed, {{"COLOR", "Red,1.8,0.02"}});
    ASSERT_EQ(Solve("LED\nVS S 0 3.8\nR1 S A 100\nVLED A 0 0\nEI LI 0 VALUE={I(VLED)}\n.END\n"), kStatusOk)
        << Messages();
    EXPECT_NEAR(V("LI"), 0.02, 1e-6);
    // The colour's fit takes the thermal voltage as 1/38.66377977 V; the diode's own at 27 degrees
    // (k/q · 300.15 K) is 2.9e-5 larger in relative terms, which moves the junction's 1.79 V by
    // about 5e-5 V.
    EXPECT_NEAR(V("A"), 1.8, 1e-4);
    auto* led = dynamic_cast<CDisplayPart*>(run->deviceFamilies[kFamilyAnalogLed].head);
    ASSERT_NE(led, nullptr);
    EXPECT_DOUBLE_EQ(led->onThreshold, 1.8 * 1.001);
    EXPECT_DOUBLE_EQ(led->forwardCurrent, 0.02);
}

TEST_F(DisplayParts, TrafficLightMotorAndProbe)
{
    // The lamps load their pins with R_NODE_GND; the motor (10 ohm, 1 mH) takes 1 A at 10 V and
    // its velocity pin reads V(IN,0)*RPSPV = 100; the probe joins its nodes with 0 V.
    Place("JTL", kTrafficLight, {{"TURN-ON VOLTAGES", "2"}});
    Place("JMOT", kMotor, {{"RPSPV", "10"}, {"RMOTOR", "10"}, {"LMOTOR", "1m"}});
    Place("VPROBE", kLoopGainProbe, {});
    ASSERT_EQ(Solve("Lamps and motor\nVR R 0 1\nVY Y 0 2\nVG G 0 3\nJTL R Y G JM\n"
                    "VIN IN 0 10\nJMOT IN 0 VEL JM\nVS S 0 4\nR1 S P 1k\nVPROBE P Q 0\nR2 Q 0 1k\n.END\n"),
              kStatusOk)
        << Messages();
    EXPECT_NEAR(V("VEL"), 100.0, 1e-9);
    EXPECT_NEAR(V("P"), 2.0, 1e-9);
    EXPECT_NEAR(V("Q"), 2.0, 1e-9);
    auto* motor = dynamic_cast<CDisplayPart*>(run->deviceFamilies[kFamilyMotor].head);
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->velocityExpression, "V(IN,0)*10");
    ASSERT_EQ(motor->senses.size(), 1u);
    EXPECT_NEAR(motor->senses[0]->currentRecord.present.re, 1.0, 1e-9);
    auto* light = dynamic_cast<CDisplayPart*>(run->deviceFamilies[kFamilyTrafficLight].head);
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(light->senses.size(), 3u);
    for (size_t lamp = 0; lamp < 3; ++lamp)
        EXPECT_NEAR(light->senses[lamp]->currentRecord.present.re, (lamp + 1.0) / 1e12, 1e-20) << lamp;
    auto* probe = dynamic_cast<CDisplayPart*>(run->deviceFamilies[kFamilyLoopGainProbe].head);
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->selected);
    EXPECT_NEAR(probe->senses[0]->currentRecord.present.re, 2e-3, 1e-12);
}

TEST_F(DisplayParts, MotorWindingIsItsResistanceAndInductance)
{
    // 10 V from time 0 into RMOTOR 10 ohm and LMOTOR 1 mH, with 1 ohm below to read the current:
    // V(M) = 10/11 · (1 − e^(−t/τ)), τ = 1 mH / 11 ohm.
    Place("JMOT", kMotor, {{"RPSPV", "2"}, {"RMOTOR", "10"}, {"LMOTOR", "1m"}});
    RunTransient("Motor\nVIN IN 0 PULSE(0 10 0 1n 1n 1 2)\nJMOT IN M VEL JM\nRS M 0 1\n.TRAN 1u 400u 0 1u\n.END\n",
                 {"M", "VEL", "IN"});
    const double tau = 1e-3 / 11.0;
    for (const double t : {20e-6, 50e-6, 100e-6, 200e-6, 390e-6}) {
        const auto at = std::lower_bound(analysis.times.begin(), analysis.times.end(), t);
        ASSERT_NE(at, analysis.times.end());
        const double when = *at;
        const double expected = 10.0 / 11.0 * (1.0 - std::exp(-(when - 1e-9) / tau));
        EXPECT_NEAR(At(0, t), expected, 2e-3 * 10.0 / 11.0) << "t = " << when;
        // The velocity pin: V(IN, M) · RPSPV.
        EXPECT_NEAR(At(1, t), (At(2, t) - At(0, t)) * 2.0, 1e-6) << "t = " << when;
    }
}

struct RefusedCase {
    const char* name;
    int kind;
    std::vector<std::pair<std::string, std::string>> attributes;
    const char* message;
};

// V() takes two-pin parts only: an expression that asks it of an SPDT switch is refused by name
// rather than read as ground.
TEST_F(DisplayParts, VoltageOfASwitchWithMorePinsIsRefused)
{
    Place("JSW", kSpdt, {{"STATE", "Up"}, {"RON", "1"}, {"ROFF", "1e9"}});
    SetText("Refused reading\nVS S 0 1\nRA S A 1k\nJSW A B 0 JM\nRB S B 1k\nEV X 0 VALUE={V(JSW)}\n.END\n");
    EXPECT_NE(run->generate(0, kGenerateForAnalysis), kStatusOk);
    EXPECT_NE(Messages().find("Illegal expression using V(JSW)."), std::string::npos) << Messages();
}

TEST_F(DisplayParts, AttributesThatCannotBeRunAreRefused)
{
    const RefusedCase cases[] = {
        {"meter scale", kMeter, {{"SCALE", "*"}}, "Bad 'SCALE'."},
        {"switch RON", kSpst, {{"STATE", "Closed"}, {"RON", "1k+"}, {"ROFF", "1e9"}}, "Bad 'RON'."},
        {"switch without ROFF", kSpst, {{"STATE", "Closed"}, {"RON", "1"}}, "Bad 'ROFF'."},
        {"LED colour", kAnalogLed, {{"COLOR", "Red,abc"}}, "Bad 'COLOR'."},
        {"relay thresholds", kRelay, {{"ION", "1m"}, {"IOFF", "1m"}, {"RON", "1"}, {"ROFF", "1e6"}}, "Bad 'IOFF'."},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        env.presenter.boxes.clear();
        const char* name = c.kind == kRelay ? "SPART" : "VPART";
        Place(name, c.kind, c.attributes);
        SetText(c.kind == kRelay ? "Refused\nVS S 0 1\nSPART S 0 S 0 SM\nR1 S 0 1k\n.END\n"
                                 : "Refused\nVS S 0 1\nR1 S A 1k\nVPART A 0 0\n.END\n");
        EXPECT_NE(run->generate(0, kGenerateForAnalysis), kStatusOk);
        EXPECT_NE(Messages().find(c.message), std::string::npos) << Messages();
    }
}

} // namespace

// ---- the parts on a schematic ----

#include "../common/temp_dir.h"
#include "circuit/circuit_doc.h"
#include "netlist/node_numbering.h"
#include "engine/gmin_stepping.h"
#include "solver/sparse_matrix.h"

namespace {

// A schematic built object by object: a 10 V source, 1k into node A, an SPST switch (closed) from
// A to ground, and a sample-and-hold whose output B is 2·V(SW1) (the switch's voltage), loaded by
// 1k. Pins that share a grid cell are one net.
TEST(SchematicParts, AnSpstSwitchAndASampleAndHoldOnASchematic)
{
    testdoubles::MessageEnvironment env;
    TempDir dir;
    CCTDoc doc{kDocSchematic};
    doc.path = dir / "top.cir";
    WriteBytes(doc.path, "");
    CThread* run = doc.GetThread();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->Circuit().ResizeSections(1), kStatusOk);
    run->Circuit().sections[0].name = "Main";
    run->Circuit().sections[0].pages.resize(1);
    constexpr int g = kSchematicGridUnit;
    auto part = [&](int kind, const char* name, std::vector<CPixelPoint> cells,
                    std::vector<std::pair<std::string, std::string>> attributes) {
        CCirRecord* p = run->CreateObjectOfSize(kObjComponent);
        p->compKind = kind;
        p->section = 0;
        p->SetAttrValue(CirAttr(kAttrPart), name);
        for (const auto& [attribute, value] : attributes)
            p->SetAttrValue(CirAttr(attribute.c_str()), value);
        for (const CPixelPoint& cell : cells)
            p->EditPinPoints().push_back({cell.x * g, cell.y * g});
    };
    auto label = [&](const char* text, CPixelPoint cell) {
        CCirText* grid = run->CreateText();
        grid->text = text;
        grid->section = 0;
        grid->flags = kTextNamesNode;
        grid->level = 1;
        grid->x = cell.x * g;
        grid->y = cell.y * g;
    };
    constexpr int kVSpice = 30, kResistor = 2, kGround = 18;
    part(kVSpice, "V1", {{0, 0}, {0, 10}}, {{"VALUE", "10"}});
    part(kGround, "", {{0, 10}}, {});
    part(kResistor, "R1", {{0, 0}, {10, 0}}, {{"RESISTANCE", "1K"}});
    part(kSpst, "SW1", {{10, 0}, {10, 10}}, {{"STATE", "Closed"}, {"RON", "1"}, {"ROFF", "1e9"}});
    part(kGround, "", {{10, 10}}, {});
    part(kSampleAndHold, "SH1", {{20, 0}, {20, 10}}, {{"INPUT EXPR", "2*V(SW1)"}, {"PERIOD", "1m"}});
    part(kGround, "", {{20, 10}}, {});
    part(kResistor, "R2", {{20, 0}, {30, 0}}, {{"RESISTANCE", "1K"}});
    part(kGround, "", {{30, 0}}, {});
    // Texts name the nets of the wires they sit on.
    auto wire = [&](CPixelPoint from, CPixelPoint to) {
        CCirRecord* w = run->CreateObjectOfSize(kObjWire);
        w->section = 0;
        w->EditPinPoints() = {{from.x * g, from.y * g}, {to.x * g, to.y * g}};
    };
    wire({10, 0}, {12, 0});
    wire({20, 0}, {22, 0});
    label("A", {12, 0});
    label("B", {22, 0});
    auto messages = [&] {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + " | " + box.infoText + "\n";
        return text;
    };
    // Generated for a transient, whose expressions read node voltages.
    run->Context().SetAnalysisKind(kAnalysisTransient);
    ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << messages();
    ASSERT_EQ(run->modchk(27.0), kStatusOk);
    ASSERT_EQ(run->tmpupd(27.0), kStatusOk);
    CMatrixSetUpState& state = run->engine.setUp;
    state.analysisMode = kAnalysisModeDc;
    state.dcAnalysisKind = kDcKindOperatingPoint;
    run->operatingPointFlag = 1;
    ASSERT_EQ(PrepareDCMatrix(*run, state.dcElements, state.dcMatrix, 1), kStatusOk);
    run->engine.setUp.loadFlag = 1;
    run->iterationMode = kIterateJunctionInit;
    ASSERT_EQ(iter8(*run, run->options.itl1, 0.0), kStatusOk);
    auto v = [&](const char* name) {
        const int entry = run->nodes.FindName(name);
        EXPECT_GE(entry, 0) << name;
        return entry < 0 ? NAN : run->realSolution[run->nodes.entries[static_cast<size_t>(entry)].number];
    };
    EXPECT_NEAR(v("A"), 10.0 / 1001.0, 1e-9);
    EXPECT_NEAR(v("B"), 20.0 / 1001.0, 1e-9);
    EXPECT_EQ(run->deviceFamilies[kFamilySpstSwitch].count, 1);
    EXPECT_EQ(run->deviceFamilies[kFamilySampleAndHold].count, 1);
}

} // namespace
