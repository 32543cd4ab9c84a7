// Intermodulation distortion runs through the program (/ID batch lines): the common-emitter and the
// common-source stage of data/intermod, two tones of equal level at 10 and 12 kHz, against the
// Fourier of ngspice's two-tone transient of the same stage (data/intermod/*.four); the 1 dB
// compression point and the third-order intercept of a stage with the transfer u - u^3/3 against
// their closed forms; the layout of the tables and the failures of the set-up.
#include "ac_run_fixture.h"
#include "exit_codes.h"
#include "reference_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A number of the tables with its scale letters (3m, 10.000K, 1.5MEG).
double ImScaledNumber(const std::string& text)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    const std::string suffix = end ? end : "";
    static const struct {
        const char* letters;
        double scale;
    } kScales[] = {{"MEG", 1e6}, {"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}, {"K", 1e3}};
    for (const auto& row : kScales)
        if (suffix == row.letters)
            value *= row.scale;
    return value;
}

// One table: its branch header lines (without "* "), column names, units and rows.
struct IntermodTable {
    std::vector<std::string> header;
    std::vector<std::string> names;
    std::vector<std::string> units;
    std::vector<std::vector<double>> rows;
    int Column(const std::string& name, const std::string& unit) const
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name && units[i] == unit)
                return static_cast<int>(i);
        return -1;
    }
    // The header line that begins with the text, "" without one.
    std::string Line(const std::string& start) const
    {
        for (const std::string& line : header)
            if (line.rfind(start, 0) == 0)
                return line;
        return {};
    }
};

std::vector<IntermodTable> ParseIntermodTables(const std::string& text)
{
    std::vector<IntermodTable> tables;
    std::istringstream lines(text);
    std::string line;
    bool more = static_cast<bool>(std::getline(lines, line));
    while (more) {
        if (line.rfind("* F1=", 0) != 0) {
            more = static_cast<bool>(std::getline(lines, line));
            continue;
        }
        IntermodTable table;
        while (line.rfind("* ", 0) == 0) {
            table.header.push_back(line.substr(2));
            std::getline(lines, line);
        }
        table.names = valuetable::Words(line);
        std::getline(lines, line);
        table.units = valuetable::Words(line);
        while ((more = static_cast<bool>(std::getline(lines, line))) && !line.empty()) {
            std::vector<double> row;
            for (const std::string& word : valuetable::Words(line))
                row.push_back(ImScaledNumber(word));
            table.rows.push_back(row);
        }
        tables.push_back(table);
    }
    return tables;
}

// The limits section's line of the key set to the value.
std::string ImWithLimit(std::string circuit, const std::string& key, const std::string& value)
{
    const size_t start = circuit.find("\r\n" + key + "=", circuit.find("Analysis=ImDistortion"));
    EXPECT_NE(start, std::string::npos) << key;
    const size_t end = circuit.find("\r\n", start + 2);
    circuit.replace(start + 2, end - start - 2, key + "=" + value);
    return circuit;
}

// The number after "key=" in the text; NaN without it.
double ImNumberAfter(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key + "=");
    return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + key.size() + 1, nullptr);
}

class IntermodBatch : public testdoubles::AcRunFixture {
protected:
    int RunIntermod(const std::string& text)
    {
        std::filesystem::remove(dir / "circuit.IWNO");
        return RunWith(text, "/ID");
    }
    std::vector<IntermodTable> Tables() const { return ParseIntermodTables(Text("circuit.IWNO")); }
};

double ImRelativeDifference(double value, double reference)
{
    return std::fabs(value - reference) / std::fabs(reference);
}

// The fundamental at F2 and the products F2-F1 (IM2) and 2F2-F1 (IM3) over it, at every level,
// agree with ngspice's Fourier of the last common period within 2 %. The product columns are the
// default curves' powers in dBW (peak amplitude squared over RL).
TEST_F(IntermodBatch, ProductsOfBothStagesMatchTheReferenceFourier)
{
    for (const char* stage : {"ce_stage", "cs_stage"}) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(RunIntermod(referencedata::DataText("intermod", std::string(stage) + ".cir")), kExitOk) << Report();
        const std::vector<IntermodTable> tables = Tables();
        ASSERT_EQ(tables.size(), 1u) << Text("circuit.IWNO");
        const IntermodTable& table = tables[0];
        const double rl = ImNumberAfter(table.header[0], "RLoad");
        EXPECT_EQ(table.header[0].rfind("F1=10000 RLoad=", 0), 0u) << table.header[0];
        const int vin = table.Column("VIN", "(V)");
        const int h1 = table.Column("H1V", "(V)");
        const int im2 = table.Column("IM2P", "(dBW)");
        const int im3 = table.Column("IM3P", "(dBW)");
        ASSERT_TRUE(vin >= 0 && h1 >= 0 && im2 >= 0 && im3 >= 0) << Text("circuit.IWNO");
        const std::vector<std::vector<double>> reference =
            referencedata::Reference("intermod", std::string(stage) + ".four");
        ASSERT_EQ(table.rows.size(), reference.size()) << Text("circuit.IWNO");
        const auto amplitude = [&](double dbw) { return std::sqrt(std::pow(10.0, dbw / 10.0) * rl); };
        for (size_t i = 0; i < reference.size(); ++i) {
            const std::vector<double>& row = table.rows[i];
            const std::vector<double>& ref = reference[i];
            SCOPED_TRACE(ref[0]);
            EXPECT_NEAR(row[static_cast<size_t>(vin)], ref[0], ref[0] * 1e-3);
            const double fundamental = row[static_cast<size_t>(h1)];
            EXPECT_LT(ImRelativeDifference(fundamental, ref[2]), 0.02);
            EXPECT_LT(ImRelativeDifference(amplitude(row[static_cast<size_t>(im2)]) / fundamental, ref[3] / ref[2]), 0.02);
            EXPECT_LT(ImRelativeDifference(amplitude(row[static_cast<size_t>(im3)]) / fundamental, ref[4] / ref[2]), 0.02);
        }
    }
}

// u - u^3/3 of u = half the source's tones (RS = RIN = RL = 50 Ohm, PIN the power available
// from RS): H1 = u (1 - 3u^2/4) and 2F2-F1 = u^3/4 with both tones at u. The fundamental falls
// 1 dB at u^2 = (4/3)(1 - 10^-0.05), PIN = u^2 / 50; the product's line meets the linear one at
// u = 2, PIN = 4/50 and the same output (0 dB gain). IM2 has no slope near 2.
//
// The tables of the same run: the branch header with the output noise of the hidden noise run,
// the notes spell out every column that is not a basic quantity; the
// columns follow the default selection in slot order, names over units; a row per level, from
// 50 mV up in steps of 1 dB to the end of the range, 1 V.
TEST_F(IntermodBatch, CompressionInterceptAndTablesOfATanhLikeStage)
{
    ASSERT_EQ(RunIntermod(referencedata::DataText("intermod", "cubic_stage.cir")), kExitOk) << Report();
    const std::vector<IntermodTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Text("circuit.IWNO");
    const IntermodTable& table = tables[0];
    ASSERT_EQ(table.rows.size(), 28u);

    const double u2 = 4.0 / 3.0 * (1.0 - std::pow(10.0, -0.05));
    const double p1dbIn = 10.0 * std::log10(u2 / 50.0);
    const std::string compression = table.Line("1dB compression point: P1dB ");
    ASSERT_FALSE(compression.empty()) << Text("circuit.IWNO");
    const double x = std::strtod(compression.c_str() + compression.find("P1dB ") + 5, nullptr);
    const double y = std::strtod(compression.c_str() + compression.find(',') + 1, nullptr);
    EXPECT_NEAR(x, p1dbIn, 0.1) << compression;
    EXPECT_NEAR(y, p1dbIn - 1.0, 0.1) << compression;

    const double ip3 = 10.0 * std::log10(4.0 / 50.0);
    const std::string intercept = table.Line("3rd order intercept (dB) :");
    ASSERT_FALSE(intercept.empty()) << Text("circuit.IWNO");
    EXPECT_NEAR(ImNumberAfter(intercept, "IIP3"), ip3, 0.1) << intercept;
    EXPECT_NEAR(ImNumberAfter(intercept, "OIP3"), ip3, 0.1) << intercept;
    // In dBm the same points lie 30 dB higher.
    const std::string dbm = table.Line("3rd order intercept (dBm):");
    EXPECT_NEAR(ImNumberAfter(dbm, "IIP3"), ip3 + 30.0, 0.1) << dbm;

    const std::string output = Text("circuit.IWNO");
    EXPECT_NE(output.find("Note: H1V(V)=Magnitude of First Harmonic (F2)\n"
                          "      H1P(dBW)=Magnitude of First Harmonic (F2)\n"
                          "      H1P(dBmW)=Magnitude of First Harmonic (F2)\n"
                          "      H1P(dBmW)=Magnitude of First Harmonic (F2)\n"
                          "      H1P(dBW)=Magnitude of First Harmonic (F2)\n"
                          "      IM2P(dBmW)=(F2-F1-FL) / 1\n"
                          "      IM2P(dBW)=(F2-F1-FL) / 1\n"
                          "      IM3P(dBmW)=(2F2-F1-FL) / 1\n"
                          "      IM3P(dBW)=(2F2-F1-FL) / 1\n\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(table.header[0].rfind("F1=10000 RLoad=50 Vnoise(RMS)=", 0), 0u) << table.header[0];
    // The output noise of the hidden noise run: RS || RIN = 25 Ohm through the stage's small-signal
    // gain 1 at u = 0, over the Noise Frequency Range 1 Hz to 100 kHz: sqrt(4kT 25 (1e5 - 1)) at 27 C.
    const double noise = std::sqrt(5.5224904e-23 * 300.15 * 25.0 * (1e5 - 1.0));
    EXPECT_NEAR(ImNumberAfter(table.header[0], "Vnoise(RMS)"), noise, 1e-5 * noise) << table.header[0];
    EXPECT_NEAR(ImNumberAfter(table.header[0], " Vnoise"), std::sqrt(2.0) * noise, 1e-5 * noise) << table.header[0];
    const std::vector<std::string> names = {"VIN", "VOUT", "PIN", "PIN", "PIN", "POUT", "VIN_RMS", "VOUT_RMS",
                                            "PIN_RMS", "PIN_RMS", "PIN_RMS", "POUT_RMS", "POUT_RMS", "POUT_RMS",
                                            "H1V", "H1P", "H1P", "H1P", "H1P", "IM2P", "IM2P", "IM3P", "IM3P"};
    EXPECT_EQ(table.names, names);
    const std::vector<std::string> units = {"(V)",   "(V)",   "(dBW)",  "(dBmW)", "(W)",    "(W)",
                                            "(V)",   "(V)",   "(dBW)",  "(dBmW)", "(W)",    "(dBW)",
                                            "(dBmW)", "(W)",  "(V)",    "(dBW)",  "(dBmW)", "(dBmW)",
                                            "(dBW)", "(dBmW)", "(dBW)", "(dBmW)", "(dBW)"};
    EXPECT_EQ(table.units, units);
    // PIN in dBm is PIN in dB + 30; VOUT is H1.
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::vector<double>& row = table.rows[i];
        ASSERT_EQ(row.size(), names.size());
        const double level = i + 1 < table.rows.size() ? 0.05 * std::pow(10.0, static_cast<double>(i) / 20.0) : 1.0;
        EXPECT_NEAR(row[0], level, 1e-3 * row[0]);
        EXPECT_NEAR(row[3], row[2] + 30.0, 2e-3);
        EXPECT_NEAR(row[1], row[14], 1e-3 * row[1]);
    }
}

// An LO source beside the stage: its frequency joins the common period (1 ms for 10, 12 and
// 3 kHz) and the header; the H1 measures, taken at F2-FL, find no line there, while VOUT stays
// the fundamental at F2: u (1 - 3u^2/4) of u = 50 mV.
TEST_F(IntermodBatch, AnLoSourceMovesTheMeasuresDownByItsFrequency)
{
    ASSERT_EQ(RunIntermod(referencedata::DataText("intermod", "cubic_lo.cir")), kExitOk) << Report();
    const std::vector<IntermodTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Text("circuit.IWNO");
    const IntermodTable& table = tables[0];
    EXPECT_EQ(table.header[0].rfind("F1=10000 FL=3000 RLoad=50 Vnoise(RMS)=", 0), 0u) << table.header[0];
    ASSERT_EQ(table.rows.size(), 1u);
    const double u = 0.05;
    EXPECT_NEAR(table.rows[0][static_cast<size_t>(table.Column("VOUT", "(V)"))], u * (1.0 - 0.75 * u * u), 1e-4);
    EXPECT_LT(table.rows[0][static_cast<size_t>(table.Column("H1V", "(V)"))], 1e-6);
}

// A Max Simulation Cycles below 4 runs 4 with a warning; the run still succeeds.
TEST_F(IntermodBatch, TooFewCyclesRunFour)
{
    const std::string stage = ImWithLimit(referencedata::DataText("intermod", "cubic_stage.cir"), "F2Level", "0.1");
    ASSERT_EQ(RunIntermod(ImWithLimit(stage, "Cycles", "2")), kExitOk) << Report();
    EXPECT_NE(Report().find("Warning The Max Simulation Cycles field must have a minimum value of 4."),
              std::string::npos)
        << Report();
    EXPECT_NE(Text("circuit.IWNO").find("Max Simulation Cycles      4\n"), std::string::npos) << Text("circuit.IWNO");
}

// Every failure of the set-up names its field's fault, fails the run and writes no tables.
TEST_F(IntermodBatch, SetUpFailuresAreReportedAndWriteNoTables)
{
    const std::string stage = referencedata::DataText("intermod", "cubic_stage.cir");
    std::string noSine = stage;
    noSine.replace(noSine.find("V=SIN(0 1 10k)"), 14, "V=DC 0");
    const struct {
        std::string circuit;
        const char* message;
    } cases[] = {
        {ImWithLimit(stage, "ResLoad", ""), "Please select the name of the load resistor."},
        {ImWithLimit(stage, "ResLoad", "RX"), "Can't find the specified load resistor."},
        {ImWithLimit(stage, "SourceRes", "RX"), "Can't find the specified Source Resistor."},
        {ImWithLimit(stage, "LOSource", "VX"),
         "The source specified in the Name of LO Source field is not a valid sine source."},
        {ImWithLimit(stage, "LOSource", "RL"),
         "The source specified in the Name of LO Source field is not a valid sine source."},
        {ImWithLimit(stage, "ISource", "RL"),
         "The source specified in the Input Source Name field is not a valid sine source."},
        {ImWithLimit(stage, "F2Level", " , "), "The F2 Level field gives no input level."},
        {ImWithLimit(stage, "F2Level", "1,50m,0"), "In log stepping, step can not be 0.0 or 1.0 and must be positive."},
        {ImWithLimit(stage, "F1", "0"), "F1 must be greater than zero."},
        {ImWithLimit(stage, "F1", "12K"), "F1 must be less than F2."},
        {ImWithLimit(stage, "F1", "13K"), "F1 must be less than F2."},
        {noSine, "Circuit must have a Voltage Source or Current Source component with type of Sin or a Sine Source."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_EQ(RunIntermod(c.circuit), kExitErrors) << Report();
        EXPECT_NE(Report().find(std::string("Error ") + c.message), std::string::npos) << Report();
        EXPECT_EQ(Report().find("cannot be run by this program yet"), std::string::npos) << Report();
        EXPECT_FALSE(std::filesystem::exists(dir / "circuit.IWNO"));
    }
}

// A text netlist has no distortion set-up: the line is refused.
TEST_F(IntermodBatch, ASpiceNetlistIsRefused)
{
    ASSERT_EQ(RunIntermod("Stage\nV1 IN 0 SIN(0 1m 1k)\nR1 IN 0 1k\n.TRAN 1u 1m\n.END\n"), kExitErrors) << Report();
    EXPECT_NE(Report().find("Error Can't run a Spice netlist"), std::string::npos) << Report();
    EXPECT_NE(Report().find("with the /ID option."), std::string::npos) << Report();
    EXPECT_FALSE(std::filesystem::exists(dir / "circuit.IWNO"));
}

} // namespace
