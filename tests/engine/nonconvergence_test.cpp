#include "engine/nonconvergence.h"

#include "run/device_instance.h"
#include "netlist/run_object.h"
#include "support/text_file.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testdoubles::FakePart;

// A device instance made from a named component of the circuit.
struct NamedDevice {
    explicit NamedDevice(const char* name) : part(name) { device.component = &part; }
    ~NamedDevice() { device.component = nullptr; }
    FakePart part;
    CDeviceInstance device;
};

// What the device families would read from a MOSFET instance.
void MosfetQuantities(const CDeviceInstance&, int kind, double quantities[4])
{
    if (kind == kNcMosfetPnCheck || kind == kNcEkvPnCheck) {
        quantities[0] = 0.1;
        quantities[1] = -0.2;
        quantities[2] = 0.6;
        quantities[3] = 0.7;
    } else {
        quantities[0] = kind == kNcMosfetVdsReversal ? -3.0 : 2e-3;
    }
}

class NonConvergenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.nameTables.nodeTable.push_back({"OUT", 0, 1});
        run.nameTables.nodeTable.push_back({"X1.MID", 0, 2});
        run.nameTables.analogNodes = {0, 1};  // node 1 is OUT, node 2 is X1.MID
        documentOutput.OpenString(&documentText);
    }

    CThread run;
    std::string documentText;
    CTextFile documentOutput;
};

TEST_F(NonConvergenceTest, KeepsTheFirstTwentyRecordsOfAnIterationAndTheirTime)
{
    NamedDevice d1("D1");
    CNonConvergenceTable& table = run.engine.nonConvergence;
    for (int i = 0; i < 20; ++i) {
        run.time = 1e-6 * i;
        NoteNonConvergence(run, &d1.device, kNcDiodeCurrent, i);
    }
    run.time = 5.0;
    NoteNonConvergence(run, &d1.device, kNcDiodeCurrent, 20);
    NoteNonConvergenceNode(run, 1, 21);
    ASSERT_EQ(table.count, 20);
    EXPECT_DOUBLE_EQ(table.time, 19e-6);  // the dropped records leave the time alone
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(table.records[i].value, i);
        EXPECT_EQ(table.records[i].device, &d1.device);
        EXPECT_EQ(table.records[i].kind, kNcDiodeCurrent);
    }

    table.Clear();
    EXPECT_EQ(table.count, 0);
    NoteNonConvergenceNode(run, 2, 0.5);
    ASSERT_EQ(table.Records().size(), 1u);
    EXPECT_EQ(table.records[0].kind, kNcNode);
    EXPECT_EQ(table.records[0].node, 2);
    EXPECT_EQ(table.records[0].device, nullptr);
    EXPECT_EQ(table.time, 5.0);
}

TEST_F(NonConvergenceTest, ReportOfAnOperatingPointFailureNamesDevicesAndNodes)
{
    NamedDevice r1("r1");
    NamedDevice nameless("");
    nameless.part.attrs.clear();
    run.time = 0;
    NoteNonConvergence(run, &r1.device, kNcResistorValue, 1.5e3);
    NoteNonConvergenceNode(run, 2, 0.25);
    NoteNonConvergence(run, nullptr, kNcCurrent, 1e-3);
    NoteNonConvergence(run, &nameless.device, kNcSwitch, 0);
    NoteNonConvergence(run, &r1.device, 99, 7);  // not a known kind: written as a node record
    NoteNonConvergenceNode(run, 0, -1);
    run.engine.nonConvergence.reportFlag = 1;

    CThread* runs[] = {&run};
    ReportNonConvergence(runs, nullptr, &documentOutput);
    EXPECT_EQ(documentText,
              "At Time= 0 the following devices failed to converge.\n"
              "Resistor R1 Value=1.500000e+03\n"
              "Failed On node X1.MID V=2.500000e-01\n"
              "Current failed to converge I=1.000000e-03.\n"
              "SWITCH \n"
              "Failed On node  V=7.000000e+00\n"
              "Failed On node 0 V=-1.000000e+00\n");
}

TEST_F(NonConvergenceTest, DeviceLinesPrintTheInstancesOwnQuantities)
{
    NamedDevice m1("M1");
    run.time = 2.5e-6;
    NoteNonConvergence(run, &m1.device, kNcMosfetPnCheck, 0);
    NoteNonConvergence(run, &m1.device, kNcMosfetDrainCurrent, 1e-3);
    NoteNonConvergence(run, &m1.device, kNcMosfetVdsReversal, 0);
    NoteNonConvergence(run, &m1.device, kNcEkvPnCheck, 0);
    NoteNonConvergence(run, &m1.device, kNcBjtSubstrateCurrent, -4e-9);
    NoteNonConvergence(run, &m1.device, kNcInductorFlux, 3e-7);
    run.engine.nonConvergence.reportFlag = 1;

    CThread* runs[] = {&run};
    ReportNonConvergence(runs, nullptr, &documentOutput, MosfetQuantities);
    EXPECT_EQ(documentText,
              "At Time= 2.5e-06 the following devices failed to converge.\n"
              "Mosfet M1 failed pn check...vbs=0.1 vbd=-0.2 vcrit_s=0.6 vcrit_d=0.7 \n"
              "Mosfet M1 failed idhat=1.000000e-03 id=2.000000e-03\n"
              "Mosfet M1 failed vds reversal check...vds=-3\n"
              "EKV Mosfet M1 failed pn check...vbs=0.1 vbd=-0.2 vcrit_s=0.6 vcrit_d=0.7 \n"
              "BJT M1 failed CS junction current test cshat=-4.000000e-09 ibs=2.000000e-03\n"
              "Inductor M1 Flux=3.000000e-07\n");

    // Without a reader the quantities print as zero.
    std::string text;
    CTextFile out;
    out.OpenString(&text);
    WriteNonConvergenceLines(run, out, nullptr);
    EXPECT_NE(text.find("Mosfet M1 failed idhat=1.000000e-03 id=0.000000e+00\n"), std::string::npos);
    EXPECT_NE(text.find("vds=0\n"), std::string::npos);
}

TEST_F(NonConvergenceTest, ReportCoversFailedRunsWithRecordsAndPrefersTheProgramOutput)
{
    NamedDevice c1("C1");
    CThread failedEmpty, notFailed, second;
    run.time = 1e-3;
    NoteNonConvergence(run, &c1.device, kNcCapacitorCharge, 2e-12);
    run.engine.nonConvergence.reportFlag = 1;
    failedEmpty.engine.nonConvergence.reportFlag = 1;
    NoteNonConvergence(notFailed, &c1.device, kNcCapacitorValue, 1);
    second.time = 2e-3;
    NoteNonConvergence(second, &c1.device, kNcCapacitorValue, 3e-9);
    second.engine.nonConvergence.reportFlag = 1;

    CThread* runs[] = {&run, &failedEmpty, nullptr, &notFailed, &second};
    ReportNonConvergence(runs, nullptr, &documentOutput);
    EXPECT_EQ(documentText,
              "At Time= 0.001 the following devices failed to converge.\n"
              "Capacitor C1 Charge=2.000000e-12\n"
              "At Time= 0.002 the following devices failed to converge.\n"
              "Capacitor C1 Value=3.000000e-09\n");

    // The program-wide output text takes the lines without the time line; the document's is left.
    std::string programText;
    CTextFile programOutput;
    programOutput.OpenString(&programText);
    documentText.clear();
    ReportNonConvergence(runs, &programOutput, &documentOutput);
    EXPECT_EQ(programText, "Capacitor C1 Charge=2.000000e-12\nCapacitor C1 Value=3.000000e-09\n");
    EXPECT_EQ(documentText, "");

    // A closed program output falls back to the document's; with neither open nothing is written.
    const std::string programBefore = programText;
    programOutput.Close();
    ReportNonConvergence(runs, &programOutput, &documentOutput);
    EXPECT_EQ(programText, programBefore);
    EXPECT_NE(documentText, "");
    documentOutput.Close();
    documentText.clear();
    ReportNonConvergence(runs, &programOutput, &documentOutput);
    ReportNonConvergence(runs, nullptr, nullptr);
    EXPECT_EQ(documentText, "");
}

}  // namespace
