// The transfer function of a text circuit's .TF statement through the built program: the transient
// run writes the gain, the input impedance and the output impedance at its operating point into
// the numeric output's "Transfer Function" section.
//  - a divider, an emitter follower and an inverting stage of a controlled source against ngspice-39's
//    .tf on the same circuits (data/transfer_function/*.ref, which say how they were made), within
//    1e-6 relative;
//  - a current source driving the divider: the gain in ohms, the input impedance 2000 and the
//    output impedance 1000, by hand;
//  - an output held by a voltage source has the output impedance 0, one through a current source
//    ("NA" form) none;
//  - a .TF whose input is no source, or that names none, stops the run with its message.
#include "reference_data.h"
#include "shell_command.h"
#include "exit_codes.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;

class TransferFunctionBatch : public ::testing::Test {
protected:
    int Run(const std::string& text)
    {
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Report() const { return ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt"); }
    // The "Name =value" lines of the output's Transfer Function section.
    std::map<std::string, std::string> Section() const
    {
        std::map<std::string, std::string> values;
        const std::string text = ReadText(dir, "circuit.TNO");
        const size_t start = text.find("Transfer Function\n=");
        EXPECT_NE(start, std::string::npos) << text.substr(0, 3000) << Report();
        if (start == std::string::npos)
            return values;
        std::istringstream lines(text.substr(start));
        std::string line;
        std::getline(lines, line);
        std::getline(lines, line);
        while (std::getline(lines, line) && !line.empty()) {
            const size_t equals = line.find(" =");
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 2);
        }
        return values;
    }

    TempDir dir;
};

TEST_F(TransferFunctionBatch, GainAndImpedancesFollowNgspice)
{
    for (const char* name : {"divider", "follower", "inverting"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Run(referencedata::DataText("transfer_function", std::string(name) + ".cir")), kExitOk) << Report();
        const std::map<std::string, std::string> section = Section();
        const std::map<std::string, double> reference =
            referencedata::NamedReference("transfer_function", std::string(name) + "_ngspice.ref");
        ASSERT_EQ(reference.size(), 3u);
        const std::pair<const char*, const char*> quantities[] = {
            {"gain", "Transfer Function"}, {"zin", "Input Impedance"}, {"zout", "Output Impedance"}};
        for (const auto& [key, label] : quantities) {
            const auto it = section.find(label);
            ASSERT_NE(it, section.end()) << label;
            const double expected = reference.at(key);
            EXPECT_NEAR(std::stod(it->second), expected, 1e-6 * std::fabs(expected)) << label;
        }
    }
}

TEST_F(TransferFunctionBatch, CurrentSourceInputAndOutputForms)
{
    const std::string divider = "divider\nI1 0 1 DC 1M\nR1 1 2 1K\nR2 2 0 1K\n.PRINT TRAN V(2)\n.TRAN 1U 10U\n";
    ASSERT_EQ(Run(divider + ".TF V(2) I1\n.END\n"), kExitOk) << Report();
    std::map<std::string, std::string> section = Section();
    EXPECT_DOUBLE_EQ(std::stod(section["Transfer Function"]), 1000.0);
    EXPECT_DOUBLE_EQ(std::stod(section["Input Impedance"]), 2000.0);
    EXPECT_DOUBLE_EQ(std::stod(section["Output Impedance"]), 1000.0);
    EXPECT_EQ(section["Input Source Name"], "I1");
    // Between two nodes: 1000 in series with 1000 seen from node 1 to node 2 with the source open.
    ASSERT_EQ(Run(divider + ".TF V(1,2) I1\n.END\n"), kExitOk) << Report();
    section = Section();
    EXPECT_DOUBLE_EQ(std::stod(section["Transfer Function"]), 1000.0);
    EXPECT_DOUBLE_EQ(std::stod(section["Output Impedance"]), 1000.0);
    // A node held by a voltage source.
    ASSERT_EQ(Run("held\nV1 1 0 DC 1\nR1 1 0 1K\n.PRINT TRAN V(1)\n.TRAN 1U 10U\n.TF V(1) V1\n.END\n"), kExitOk)
        << Report();
    section = Section();
    EXPECT_DOUBLE_EQ(std::stod(section["Output Impedance"]), 0.0);
    EXPECT_DOUBLE_EQ(std::stod(section["Input Impedance"]), 1000.0);
    // Another expression: no impedance.
    ASSERT_EQ(Run(divider + ".TF V(2)*2 I1\n.END\n"), kExitOk) << Report();
    EXPECT_EQ(Section()["Output Impedance"], "NA");
}

TEST_F(TransferFunctionBatch, AnInputThatIsNoSourceStopsTheRun)
{
    const std::string divider = "divider\nV1 1 0 DC 1\nR1 1 2 1K\nR2 2 0 1K\n.PRINT TRAN V(2)\n.TRAN 1U 10U\n";
    EXPECT_EQ(Run(divider + ".TF V(2) R1\n.END\n"), kExitErrors) << Report();
    EXPECT_NE(Report().find("The .TF statement names the input 'R1', which is no voltage or current source of the "
                            "circuit."),
              std::string::npos)
        << Report();
    EXPECT_EQ(Run(divider + ".TF V(2)\n.END\n"), kExitErrors) << Report();
    EXPECT_NE(Report().find("The .TF statement names no input source"), std::string::npos) << Report();
}

} // namespace
