// ADC primitives run by the built program: a 3-bit ADC samples a 0 to 1 V ramp against a 1 V
// reference at every rising edge of a 100 ns convert clock (edges at 50 ns + k 100 ns). At an edge
// at t the code is floor(V(t) 8 / 1 V + 0.5), limited to 0 ... 7 (over range when the unlimited
// value is 8); with TPCS 5 ns, TPSD 10 ns, TPDS 5 ns the status node is 1 from t + 5 ns to t + 20 ns,
// the data bits and the over-range node are X from t + 5 ns and valid from t + 15 ns. A reference
// equal to the ground gives all ones without over range; the operating point converts at once.
// A line whose pin count does not match its bit count is refused.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class AdcBatch : public testdoubles::AcRunFixture {};

constexpr const char* kModels = ".MODEL ADCTIME UADC(TPCSTY=5N TPSDTY=10N TPDSTY=5N)\n.MODEL IO_STD UIO\n";

std::string AdcCircuit(const char* reference)
{
    return std::string("ADC of a ramp\nVIN IN 0 PWL(0 0 1U 1)\n") + reference +
           "U0 STIM(1,1) $G_DPWR $G_DGND CNV IO_STD 0NS 0 REPEAT FOREVER +50NS 1 +50NS 0 ENDREPEAT\n"
           "U1 ADC(3) $G_DPWR $G_DGND IN REF 0 CNV STAT OVR B2 B1 B0 ADCTIME IO_STD\n" +
           kModels + ".TRAN 1NS 1U 0 1NS\n.PRINT TRAN D(STAT) D(OVR) D(B2) D(B1) D(B0)\n.END\n";
}

// The printed letter of a column at the row of time t (the table has a row every nanosecond).
char LetterAt(const valuetable::ValueTable& table, const std::string& column, double t)
{
    const std::vector<std::string> cells = table.Texts(column);
    const auto row = static_cast<size_t>(std::lround(t / 1e-9));
    return row < cells.size() && cells[row].size() == 1 ? cells[row][0] : '?';
}

TEST_F(AdcBatch, ARampIsConvertedAtEveryConvertEdge)
{
    ASSERT_EQ(RunWith(AdcCircuit("VREF REF 0 DC 1\n"), "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 1001u) << Output();
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const double edge = 50e-9 + k * 100e-9;
        const double unlimited = std::floor(edge / 1e-6 * 8.0 + 0.5);
        const int code = static_cast<int>(std::min(unlimited, 7.0));
        const char over = unlimited > 7.0 ? '1' : '0';
        // Status: low before, high from TPCS, low again TPDS after the data.
        EXPECT_EQ(LetterAt(table, "D(STAT)", edge + 4e-9), '0');
        EXPECT_EQ(LetterAt(table, "D(STAT)", edge + 5e-9), '1');
        EXPECT_EQ(LetterAt(table, "D(STAT)", edge + 19e-9), '1');
        EXPECT_EQ(LetterAt(table, "D(STAT)", edge + 20e-9), '0');
        // The data: unknown while converting, then the code, most significant bit B2.
        EXPECT_EQ(LetterAt(table, "D(B0)", edge + 10e-9), 'X');
        EXPECT_EQ(LetterAt(table, "D(OVR)", edge + 10e-9), 'X');
        for (int bit = 0; bit < 3; ++bit)
            EXPECT_EQ(LetterAt(table, "D(B" + std::to_string(bit) + ")", edge + 15e-9), (code >> bit) & 1 ? '1' : '0')
                << bit;
        EXPECT_EQ(LetterAt(table, "D(OVR)", edge + 15e-9), over);
    }
    // Before the first edge the outputs are those of the operating point: code 0 at 0 V, status 0,
    // over range unknown.
    EXPECT_EQ(LetterAt(table, "D(STAT)", 10e-9), '0');
    EXPECT_EQ(LetterAt(table, "D(B2)", 10e-9), '0');
    EXPECT_EQ(LetterAt(table, "D(OVR)", 10e-9), 'X');
}

TEST_F(AdcBatch, AReferenceEqualToTheGroundGivesAllOnes)
{
    ASSERT_EQ(RunWith(AdcCircuit("VREF REF 0 DC 0\n"), "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 1001u) << Output();
    for (const char* bit : {"D(B0)", "D(B1)", "D(B2)"}) {
        EXPECT_EQ(LetterAt(table, bit, 10e-9), '1') << bit;
        EXPECT_EQ(LetterAt(table, bit, 365e-9), '1') << bit;
    }
    EXPECT_EQ(LetterAt(table, "D(OVR)", 365e-9), '0');
}

TEST_F(AdcBatch, APinCountThatDoesNotMatchTheBitsIsRefused)
{
    const std::string text = std::string("ADC\nVIN IN 0 DC 0.5\nVREF REF 0 DC 1\n") +
                             "U0 STIM(1,1) $G_DPWR $G_DGND CNV IO_STD 0NS 0\n"
                             "U1 ADC(3) $G_DPWR $G_DGND IN REF 0 CNV STAT OVR B1 B0 ADCTIME IO_STD\n" + kModels +
                             ".TRAN 1NS 100NS\n.PRINT TRAN D(B0)\n.END\n";
    EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
    EXPECT_NE(Report().find("U1"), std::string::npos) << Report();
}

} // namespace
