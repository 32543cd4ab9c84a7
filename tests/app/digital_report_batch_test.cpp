// The digital parts of a transient run's numeric output ("/T" batch lines): the operating-point
// report's "DC Operating Point Digital States" table, one Node/State pair per digital node with
// the state's letter, five pairs to a line of 80 characters; and no such table for a circuit
// without digital nodes; a DC sweep's printed D(node) column with the state letters.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class DigitalReportBatch : public testdoubles::AcRunFixture {};

constexpr const char* kTitle = "DC Operating Point Digital States\n=================================\n";

TEST_F(DigitalReportBatch, OperatingPointReportListsEveryDigitalNodeWithItsLetter)
{
    // At the operating point: D and E are 0 from their stimuli, B = NOT D = 1, the tri-state
    // buffer is disabled (E = 0) so YT is Z, and the flip-flop's preset P (0) sets Q to 1, QB 0.
    const std::string text = std::string("states\nV1 X 0 1\nR1 X 0 1K\n") +
                             "U1 STIM(3,111) $G_DPWR $G_DGND D E P IO_STD 0NS 000\n"
                             "U2 INV $G_DPWR $G_DGND D B D0 IO_STD\n"
                             "U3 BUF3 $G_DPWR $G_DGND D E YT D0T IO_STD\n"
                             "U4 DFF(1) $G_DPWR $G_DGND P B E D Q QB D_FF IO_STD\n"
                             ".MODEL D0 UGATE\n.MODEL D0T UTGATE\n.MODEL D_FF UEFF\n.MODEL IO_STD UIO\n"
                             ".OP\n.TRAN 1NS 10NS\n.PRINT TRAN V(X) D(B)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string output = Text("circuit.TNO");
    const size_t title = output.find(kTitle);
    ASSERT_NE(title, std::string::npos) << output;
    std::istringstream lines(output.substr(title + std::string(kTitle).size()));
    std::string heading;
    std::getline(lines, heading);
    // Seven nodes: five pairs on the first line, each "%-8s %5s" and one blank between pairs.
    EXPECT_EQ(heading, "Node     State Node     State Node     State Node     State Node     State");
    std::map<std::string, std::string> states;
    std::vector<size_t> lengths;
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        lengths.push_back(line.size());
        std::istringstream words(line);
        for (std::string name, state; words >> name >> state;)
            states[name] = state;
    }
    EXPECT_EQ(states, (std::map<std::string, std::string>{
                          {"D", "0"}, {"E", "0"}, {"P", "0"}, {"B", "1"}, {"YT", "Z"}, {"Q", "1"}, {"QB", "0"}}));
    // 5 pairs of 14 characters with 4 blanks between them, then the 2 left.
    EXPECT_EQ(lengths, (std::vector<size_t>{5 * 14 + 4, 2 * 14 + 1}));
}

TEST_F(DigitalReportBatch, AnalogCircuitHasNoDigitalStatesTable)
{
    ASSERT_EQ(RunWith("analog\nV1 X 0 1\nR1 X 0 1K\n.OP\n.TRAN 1NS 10NS\n.PRINT TRAN V(X)\n.END\n", "/T"), kExitOk)
        << Report();
    const std::string output = Text("circuit.TNO");
    EXPECT_NE(output.find("DC Operating Point Voltages"), std::string::npos) << output;
    EXPECT_EQ(output.find("Digital States"), std::string::npos) << output;
}

TEST_F(DigitalReportBatch, DcSweepPrintsTheDigitalColumnAsLetters)
{
    // V(IN) 0 to 3 V through an A/D interface ("1" from 1.5 V) into an inverter: Y is 1 below
    // 1.5 V and 0 from it.
    const std::string text =
        "dc\nV1 IN 0 0\nR1 IN 0 1K\nU1 INV $G_DPWR $G_DGND IN Y D0 IO_STD\n"
        ".SUBCKT DIGIFPWR AGND\nVP $G_DPWR AGND 5\nVG $G_DGND AGND 0\n.ENDS\n"
        ".SUBCKT ATOD A D DPWR DGND\nO1 A DGND DOUT DGTLNET=D IO_STD\n.ENDS\n"
        ".MODEL DOUT DOUTPUT (S0NAME=0 S0VLO=-10 S0VHI=1.5 S1NAME=1 S1VLO=1.5 S1VHI=10)\n"
        ".MODEL IO_STD UIO (ATOD1=ATOD ATOD2=ATOD ATOD3=ATOD ATOD4=ATOD)\n.MODEL D0 UGATE\n"
        ".DC V1 0 3 0.5\n.PRINT DC D(Y) V(IN)\n.END\n";
    ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("DNO");
    std::string letters;
    for (const std::string& cell : table.Texts("D(Y)"))
        letters += cell;
    EXPECT_EQ(letters, "1110000");
}

} // namespace
