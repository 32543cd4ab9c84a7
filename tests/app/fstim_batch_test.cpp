// FSTIM generators run by the built program (transient "/T" batch lines; the .PRINT TRAN rows
// D(node) print each node's state letter):
//  - a stimulus file of our own (data/digital/bus_wave.stl: TIMESCALE, absolute and relative times,
//    a HEX bus, a pair of binary columns, X and Z values) drives an inverter into a D flip-flop, a
//    bus and a pair of nodes; a second generator reads two columns through SIGNAMES. The change
//    times and letters of every printed node are worked out by hand from the file and the model
//    delays; the same waveform written as a STIM program gives the same rows;
//  - braced times of a file and of a STIM program read the circuit's .PARAM names; inside a
//    subcircuit the pins bind by their local node names;
//  - the failure paths: a missing file (the folders searched), a signal the header does not name
//    (by node name and by SIGNAMES), malformed time and value lines, a value count that does not fit
//    the columns, times that go backwards, a header without its empty line: each with its message,
//    the file and the line where there is one, exit code 2, none hangs.
#include "digital_columns.h"
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using digitalcolumns::Changes;

class FstimBatch : public testdoubles::AcRunFixture {
protected:
    void CopyFixture(const std::string& name)
    {
        std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/digital/" + name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

// B = NOT A (rises 2 ns, falls 3 ns after A); Q takes B at each rising edge of CLK, 1 ns later.
const std::string kLogic = "U2 INV $G_DPWR $G_DGND A B D_INV IO_STD\n"
                           "U3 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK B Q QB D_FF IO_STD\n"
                           ".MODEL D_INV UGATE (TPLHTY=2NS TPHLTY=3NS)\n"
                           ".MODEL D_FF UEFF (TPCLKQLHTY=1NS TPCLKQHLTY=1NS)\n"
                           ".MODEL IO_STD UIO\n"
                           ".OPTIONS DIGINITSTATE=0\n"
                           ".TRAN 1NS 80NS\n"
                           ".PRINT TRAN D(A) D(CLK) D(B) D(Q) D(D3) D(D2) D(D1) D(D0) D(S1) D(S0)";

const char* const kFstimColumns[] = {"D(A)", "D(CLK)", "D(B)", "D(Q)", "D(D3)", "D(D2)", "D(D1)", "D(D0)", "D(S1)", "D(S0)"};

TEST_F(FstimBatch, FileDrivesAnInverterFlipFlopAndBusesAsTheSameStimProgramDoes)
{
    CopyFixture("bus_wave.stl");
    const std::string fromFile = "file stimulus\n"
                                 "U1 FSTIM(8) $G_DPWR $G_DGND A CLK D3 D2 D1 D0 S1 S0 IO_STD FILE=bus_wave.stl\n"
                                 "U5 FSTIM(2) $G_DPWR $G_DGND Y0 Y1 IO_STD FILE=\"bus_wave.stl\" SIGNAMES=D0 S1\n" +
                                 kLogic + " D(Y0) D(Y1)\n.END\n";
    ASSERT_EQ(RunWith(fromFile, "/T"), kExitOk) << Report();
    const valuetable::ValueTable file = TableOf("TNO");
    ASSERT_EQ(file.rows.size(), 81u);
    // The file's lines at 0, 10, 20 (+10), 30 (+10), 40, 50 (+10), 60 (+10) ns, the bus values
    // 0, 5, A, Z, F, X, 3 (D3 most significant) and the pair 00, 01, 1Z, 11, XX, 10, 00.
    EXPECT_EQ(Changes(file, "D(A)"), "00 201 400");
    EXPECT_EQ(Changes(file, "D(CLK)"), "00 101 200 301 400 501 600");
    EXPECT_EQ(Changes(file, "D(D3)"), "00 201 30Z 401 50X 600");
    EXPECT_EQ(Changes(file, "D(D2)"), "00 101 200 30Z 401 50X 600");
    EXPECT_EQ(Changes(file, "D(D1)"), "00 201 30Z 401 50X 601");
    EXPECT_EQ(Changes(file, "D(D0)"), "00 101 200 30Z 401 50X 601");
    EXPECT_EQ(Changes(file, "D(S1)"), "00 201 40X 501 600");
    EXPECT_EQ(Changes(file, "D(S0)"), "00 101 20Z 301 40X 500");
    // The inverter: A rises at 20 (B falls 3 ns later), falls at 40 (B rises 2 ns later).
    EXPECT_EQ(Changes(file, "D(B)"), "01 230 421");
    // Rising clock edges at 10 (B 1), 30 (B 0), 50 (B 1).
    EXPECT_EQ(Changes(file, "D(Q)"), "00 111 310 511");
    // SIGNAMES: the first pin reads column D0, the second S1.
    EXPECT_EQ(file.Texts("D(Y0)"), file.Texts("D(D0)"));
    EXPECT_EQ(file.Texts("D(Y1)"), file.Texts("D(S1)"));

    // The same waveform as a STIM program (format: A, CLK, a hexadecimal digit, S1, S0).
    const std::string fromProgram = "program stimulus\n"
                                    "U1 STIM(8,11411) $G_DPWR $G_DGND A CLK D3 D2 D1 D0 S1 S0 IO_STD\n"
                                    "+ 0NS 00000 10NS 01501 +10NS 10A1Z +10NS 11Z11 40NS 00FXX +10NS 01X10 +10NS 00300\n" +
                                    kLogic + "\n.END\n";
    ASSERT_EQ(RunWith(fromProgram, "/T"), kExitOk) << Report();
    const valuetable::ValueTable program = TableOf("TNO");
    ASSERT_EQ(program.rows.size(), 81u);
    for (const char* column : kFstimColumns)
        EXPECT_EQ(program.Texts(column), file.Texts(column)) << column;
}

TEST_F(FstimBatch, BracedTimesReadTheParametersOfTheCircuit)
{
    // TD = 10 ns: the file and the program both give A = 0, 1 at TD, 0 at TD + 5 ns, 1 at 2 TD.
    WriteBytes(dir / "param.stl", "A\n\n0 0\n{TD} 1\n+{TD/2} 0\n{TD+TD} 1\n");
    const std::string tail = ".PARAM TD=10N\n.MODEL IO_STD UIO\n.TRAN 1NS 40NS\n.PRINT TRAN D(A)\n.END\n";
    ASSERT_EQ(RunWith("file\nU1 FSTIM(1) $G_DPWR $G_DGND A IO_STD FILE=param.stl\n" + tail, "/T"), kExitOk) << Report();
    EXPECT_EQ(Changes(TableOf("TNO"), "D(A)"), "00 101 150 201");
    ASSERT_EQ(RunWith("program\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0 0 {TD} 1 +{TD/2} 0 {2*TD} 1\n" + tail, "/T"),
              kExitOk)
        << Report();
    EXPECT_EQ(Changes(TableOf("TNO"), "D(A)"), "00 101 150 201");
    // A name the circuit does not define stops the run with the evaluator's message.
    EXPECT_EQ(RunWith("program\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0 0 {TQ} 1\n" + tail, "/T"), kExitErrors);
    EXPECT_NE(Report().find("Unknown identifier 'TQ'"), std::string::npos) << Report();
}

TEST_F(FstimBatch, InsideASubcircuitPinsBindByTheirLocalNodeNames)
{
    // The generator's nodes A and B of instance X1 are X1.A and X1.B: the file's columns A and B.
    WriteBytes(dir / "pair.stl", "A B\n\n0 01\n10NS 11\n20NS 10\n");
    const std::string text = "sub\n.SUBCKT GEN OUT\nU1 FSTIM(2) $G_DPWR $G_DGND A B IO_STD FILE=pair.stl\n"
                             "U2 AND(2) $G_DPWR $G_DGND A B OUT D_AND IO_STD\n.ENDS\nX1 Y GEN\n"
                             ".MODEL IO_STD UIO\n.MODEL D_AND UGATE (TPLHTY=1NS TPHLTY=2NS)\n.TRAN 1NS 40NS\n"
                             ".PRINT TRAN D(X1.A) D(X1.B) D(Y)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    EXPECT_EQ(Changes(table, "D(X1.A)"), "00 101");
    EXPECT_EQ(Changes(table, "D(X1.B)"), "01 200");
    // Y = A AND B: 1 from 10 ns + 1 ns, 0 from 20 ns + 2 ns.
    EXPECT_EQ(Changes(table, "D(Y)"), "00 111 220");
}

// A header line of commas and blanks alone names no signal: the names around it stand, and a header
// of such lines alone names none (its data lines then hold more values than names).
TEST_F(FstimBatch, AHeaderLineOfSeparatorsAloneNamesNothing)
{
    const std::string text = "fstim\nU1 FSTIM(2) $G_DPWR $G_DGND A B IO_STD FILE=commas.stl\n"
                             ".MODEL IO_STD UIO\n.TRAN 1NS 40NS\n.PRINT TRAN D(A) D(B)\n.END\n";
    WriteBytes(dir / "commas.stl", "A , B\n , ,\t,\n\n0 00\n10NS 10\n20NS 01\n");
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    EXPECT_EQ(Changes(table, "D(A)"), "00 101 200");
    EXPECT_EQ(Changes(table, "D(B)"), "00 201");
    WriteBytes(dir / "commas.stl", ",,\n , \n\n0 00\n");
    EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
    EXPECT_NE(Report().find("Number of signal names not equal to number of values 00."), std::string::npos)
        << Report();
    EXPECT_NE(Report().find("Stimulus line:\t4\n"), std::string::npos) << Report();
}

TEST_F(FstimBatch, FailuresStopWithTheirMessage)
{
    const std::string tail = ".MODEL IO_STD UIO\n.TRAN 1NS 50NS\n.PRINT TRAN D(A)\n.END\n";
    const auto circuit = [&](const std::string& items) {
        return "fstim\nU1 FSTIM(2) $G_DPWR $G_DGND A B IO_STD " + items + "\n" + tail;
    };
    const struct {
        const char* what;
        std::string circuit;
        const char* file;   // a stimulus file written beside the circuit
        const char* content;
        std::vector<std::string> messages;
    } cases[] = {
        {"missing file", circuit("FILE=nosuch.stl"), nullptr, nullptr,
         {"No such file or directory 'NOSUCH.STL'", "Searched:", "U1"}},
        {"a node the header does not name", circuit("FILE=other.stl"), "other.stl", "A C\n\n0 00\n",
         {"Node B not found in STIM file OTHER.STL.", "U1"}},
        {"a SIGNAMES name the header does not name", circuit("FILE=sig.stl SIGNAMES=A Q"), "sig.stl", "A B\n\n0 00\n",
         {"Node Q not found in STIM file SIG.STL.", "U1"}},
        {"a malformed time", circuit("FILE=time.stl"), "time.stl", "A B\n\n0 00\n1X@ 01\n",
         {"Unknown identifier '@' in '1X@'.", "time.stl", "Stimulus line:\t4\n", "U1"}},
        {"a value a column does not allow", circuit("FILE=value.stl"), "value.stl", "A B\n\n0 00\n10 2 1\n",
         {"Invalid value '21'.", "value.stl", "Stimulus line:\t4\n"}},
        {"more values than columns", circuit("FILE=count.stl"), "count.stl", "A B\n\n0 001\n",
         {"Number of signal names not equal to number of values 001.", "count.stl", "Stimulus line:\t3\n"}},
        {"a time that goes backwards", circuit("FILE=back.stl"), "back.stl", "A B\nTIMESCALE=1NS\n\n0 00\n20 11\n+5 10\n10 01\n",
         {"Time must be in ascending order.", "back.stl", "Stimulus line:\t7\n"}},
        {"a header without its empty line", circuit("FILE=nodata.stl"), "nodata.stl", "A B\n",
         {"Either the required blank line separating the header from the data is missing and or the data itself is "
          "missing.",
          "nodata.stl"}},
        {"TIMESCALE beside a name", circuit("FILE=scale.stl"), "scale.stl", "A B TIMESCALE=1NS\n\n0 00\n",
         {"TIMESCALE must appear on separate line.", "Stimulus line:\t1\n"}},
        {"HEX without its parenthesis", circuit("FILE=hex.stl"), "hex.stl", "HEX A B\n\n0 0\n",
         {"Expecting '(' to follow 'HEX'.", "Stimulus line:\t1\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file)
            WriteBytes(dir / c.file, c.content);
        EXPECT_EQ(RunWith(c.circuit, "/T"), kExitErrors) << Report();
        for (const std::string& message : c.messages)
            EXPECT_NE(Report().find(message), std::string::npos) << message << "\n" << Report();
    }
}

} // namespace
