// Harmonic distortion runs through the program (/HD batch lines): the common-emitter and the
// common-source stage of data/distortion, each stepped over four input levels, against the
// Fourier of ngspice's transient of the same stage (data/distortion/*.four), the steady-state test
// and the failures of the set-up.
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
double ScaledNumber(const std::string& text)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    const std::string suffix = end ? end : "";
    static const struct {
        const char* letters;
        double scale;
    } kScales[] = {{"MEG", 1e6}, {"Meg", 1e6}, {"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6},
                   {"m", 1e-3},  {"K", 1e3},   {"k", 1e3},   {"G", 1e9},   {"T", 1e12}};
    for (const auto& row : kScales)
        if (suffix == row.letters)
            value *= row.scale;
    return value;
}

// One distortion table: its branch header, column names and rows.
struct DistortionTable {
    std::string header;
    std::vector<std::string> names;
    std::vector<std::string> units;
    std::vector<std::vector<double>> rows;
    // The column of a name and unit ("THDV", "(%V/V)"); -1 when there is none.
    int Column(const std::string& name, const std::string& unit) const
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name && units[i] == unit)
                return static_cast<int>(i);
        return -1;
    }
};

std::vector<DistortionTable> ParseDistortionTables(const std::string& text)
{
    std::vector<DistortionTable> tables;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("* ", 0) != 0)
            continue;
        DistortionTable table;
        table.header = line.substr(2);
        std::getline(lines, line);
        table.names = valuetable::Words(line);
        std::getline(lines, line);
        table.units = valuetable::Words(line);
        while (std::getline(lines, line) && !line.empty()) {
            std::vector<double> row;
            for (const std::string& word : valuetable::Words(line))
                row.push_back(ScaledNumber(word));
            table.rows.push_back(row);
        }
        tables.push_back(table);
    }
    return tables;
}

// The limits section's line of the key set to the value.
std::string WithLimit(std::string circuit, const std::string& key, const std::string& value)
{
    const size_t start = circuit.find("\r\n" + key + "=", circuit.find("Analysis=HmDistortion"));
    EXPECT_NE(start, std::string::npos) << key;
    const size_t end = circuit.find("\r\n", start + 2);
    circuit.replace(start + 2, end - start - 2, key + "=" + value);
    return circuit;
}

class DistortionBatch : public testdoubles::AcRunFixture {
protected:
    int RunHarmonic(const std::string& text)
    {
        std::filesystem::remove(dir / "circuit.HWNO");
        return RunWith(text, "/HD");
    }
    std::vector<DistortionTable> Tables() const { return ParseDistortionTables(Text("circuit.HWNO")); }
    // The "Total Solutions" of the circuit's line in the batch report.
    long Solutions() const
    {
        std::istringstream lines(Text("runs.DOC"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("circuit.cir", 0) == 0 && line.find("/HD") != std::string::npos) {
                const std::vector<std::string> words = valuetable::Words(line);
                return words.size() > 5 ? std::atol(words[5].c_str()) : -1;
            }
        return -1;
    }
};

double RelativeDifference(double value, double reference)
{
    return std::fabs(value - reference) / std::fabs(reference);
}

// The number after "key=" in a branch header; NaN without one.
double HeaderValue(const std::string& header, const std::string& key)
{
    const size_t at = header.find(" " + key + "=");
    return at == std::string::npos ? std::nan("") : std::strtod(header.c_str() + at + key.size() + 2, nullptr);
}

// The fundamental, HD2 = H2/H1, HD3 = H3/H1 (where the third harmonic stands above the run's
// numerical noise, 1e-4 of the fundamental) and THD over the harmonics 2 to 5 of every input level
// agree with ngspice's .four of a 20-period transient within 2 %.
TEST_F(DistortionBatch, HarmonicsOfBothStagesMatchTheReferenceFourier)
{
    for (const char* stage : {"ce_stage", "cs_stage"}) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(RunHarmonic(referencedata::DataText("distortion", std::string(stage) + ".cir")), kExitOk)
            << Report();
        const std::vector<DistortionTable> tables = Tables();
        ASSERT_EQ(tables.size(), 1u) << Text("circuit.HWNO");
        const DistortionTable& table = tables[0];
        EXPECT_NE(table.header.find("F=10000"), std::string::npos) << table.header;
        const int vin = table.Column("VIN", "(V)");
        const int thd = table.Column("THDV", "(%V/V)");
        const int h[4] = {-1, table.Column("H1V", "(V)"), table.Column("H2V", "(V)"), table.Column("H3V", "(V)")};
        ASSERT_TRUE(vin >= 0 && thd >= 0 && h[1] >= 0 && h[2] >= 0 && h[3] >= 0) << Text("circuit.HWNO");
        const std::vector<std::vector<double>> reference =
            referencedata::Reference("distortion", std::string(stage) + ".four");
        ASSERT_EQ(table.rows.size(), reference.size()) << Text("circuit.HWNO");
        for (size_t i = 0; i < reference.size(); ++i) {
            const std::vector<double>& row = table.rows[i];
            const std::vector<double>& ref = reference[i];
            SCOPED_TRACE(ref[0]);
            EXPECT_NEAR(row[static_cast<size_t>(vin)], ref[0], ref[0] * 1e-3);
            EXPECT_LT(RelativeDifference(row[static_cast<size_t>(h[1])], ref[1]), 0.02);
            const double hd2 = row[static_cast<size_t>(h[2])] / row[static_cast<size_t>(h[1])];
            EXPECT_LT(RelativeDifference(hd2, ref[2] / ref[1]), 0.02);
            if (ref[3] > 1e-4 * ref[1]) {
                const double hd3 = row[static_cast<size_t>(h[3])] / row[static_cast<size_t>(h[1])];
                EXPECT_LT(RelativeDifference(hd3, ref[3] / ref[1]), 0.02);
            }
            const double refThd = 100.0 * std::sqrt(ref[2] * ref[2] + ref[3] * ref[3] + ref[4] * ref[4] +
                                                    ref[5] * ref[5]) / ref[1];
            EXPECT_LT(RelativeDifference(row[static_cast<size_t>(thd)], refThd), 0.02);
        }
    }
}

// With a Steady State Tolerance the THD of the last period is tested 15 periods after 0.75 of the
// stop time and every 10 periods after it: a settled stage ends its case at the second test
// (period 175 of 200) with the same harmonics; a tolerance no run meets says so, keeps its
// values and fails the run.
TEST_F(DistortionBatch, SteadyStateEndsSettledCasesAndReportsTheOthers)
{
    std::string circuit = referencedata::DataText("distortion", "ce_stage.cir");
    circuit = WithLimit(circuit, "ISourceAmp", "4m");
    circuit = WithLimit(circuit, "Cycles", "200");
    circuit = WithLimit(circuit, "TStepRatio", "10m");
    ASSERT_EQ(RunHarmonic(circuit), kExitOk) << Report();
    const long full = Solutions();
    const std::vector<DistortionTable> fullTables = Tables();
    ASSERT_EQ(RunHarmonic(WithLimit(circuit, "THDStopTol", "1m")), kExitOk) << Report();
    const long settled = Solutions();
    const std::vector<DistortionTable> settledTables = Tables();
    ASSERT_GT(full, 0);
    EXPECT_NEAR(static_cast<double>(settled) / static_cast<double>(full), 175.0 / 200.0, 0.02);
    ASSERT_EQ(settledTables.size(), 1u);
    ASSERT_EQ(fullTables.size(), 1u);
    const int h2 = settledTables[0].Column("H2V", "(V)");
    ASSERT_GE(h2, 0);
    EXPECT_LT(RelativeDifference(settledTables[0].rows[0][static_cast<size_t>(h2)],
                                 fullTables[0].rows[0][static_cast<size_t>(h2)]),
              1e-3);

    ASSERT_EQ(RunHarmonic(WithLimit(circuit, "THDStopTol", "1e-15")), kExitErrors) << Report();
    EXPECT_NE(Report().find("Error The case F=10000 VIN=0.004 did not reach steady state within 200 "
                            "cycles: its values are those of its last period."),
              std::string::npos)
        << Report();
    EXPECT_EQ(Tables().size(), 1u) << Text("circuit.HWNO");
    EXPECT_EQ(Solutions(), full);
}

// Every failure of the set-up names its field's fault, fails the run and writes no tables.
TEST_F(DistortionBatch, SetUpFailuresAreReportedAndWriteNoTables)
{
    const std::string stage = referencedata::DataText("distortion", "ce_stage.cir");
    std::string noSine = stage;
    noSine.replace(noSine.find("V=SIN(0 1m 10k)"), 15, "V=DC 0");
    const struct {
        std::string circuit;
        const char* message;
    } cases[] = {
        {WithLimit(stage, "ResLoad", ""), "Please select the name of the load resistor."},
        {WithLimit(stage, "ResLoad", "RX"), "Can't find the specified load resistor."},
        {WithLimit(stage, "SourceRes", "RX"), "Can't find the specified Source Resistor."},
        {WithLimit(stage, "ISource", "RL"),
         "The source specified in the Input Source Name field is not a valid sine source."},
        {WithLimit(stage, "ISourceAmp", " , "), "The Input Source Amplitude field gives no input level."},
        {WithLimit(stage, "ISourceAmp", "1m,2m,0"), "In log stepping, step can not be 0.0 or 1.0 and must be positive."},
        {WithLimit(stage, "F0", "0"), "Illegal From value."},
        {noSine, "Circuit must have a Voltage Source or Current Source component with type of Sin or a Sine Source."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_EQ(RunHarmonic(c.circuit), kExitErrors) << Report();
        EXPECT_NE(Report().find(std::string("Error ") + c.message), std::string::npos) << Report();
        EXPECT_FALSE(std::filesystem::exists(dir / "circuit.HWNO"));
    }
}

// A stepped load resistor: every case of the user's quantity gets its own tables, named by the
// stepped value, and the first holds what the unstepped run gives.
TEST_F(DistortionBatch, EveryUserCaseHasItsOwnTables)
{
    const std::string stage = WithLimit(referencedata::DataText("distortion", "ce_stage.cir"), "ISourceAmp", "4m");
    ASSERT_EQ(RunHarmonic(stage), kExitOk) << Report();
    const std::vector<DistortionTable> plain = Tables();
    ASSERT_EQ(plain.size(), 1u);
    const std::string stepped = stage + "\r\n[Stepping]\r\nAnalysis=HmDistortion\r\nIndex=1\r\nStatus=On\r\n"
                                        "Parameter Type=Component\r\nName=RL\r\nParam=Resistance\r\nFrom=10K\r\n"
                                        "To=20K\r\nValue=10K\r\n";
    ASSERT_EQ(RunHarmonic(stepped), kExitOk) << Report();
    const std::vector<DistortionTable> tables = Tables();
    ASSERT_EQ(tables.size(), 2u) << Text("circuit.HWNO");
    EXPECT_EQ(tables[0].header.rfind("RL=10K F=10000 RLoad=10000 Vnoise(RMS)=", 0), 0u) << tables[0].header;
    EXPECT_EQ(tables[1].header.rfind("RL=20K F=10000 RLoad=20000 Vnoise(RMS)=", 0), 0u) << tables[1].header;
    // Each case has the noise of its own load: the noise run steps the load as the cases do.
    EXPECT_EQ(tables[0].header, "RL=10K " + plain[0].header);
    EXPECT_NE(HeaderValue(tables[0].header, "Vnoise(RMS)"), HeaderValue(tables[1].header, "Vnoise(RMS)"));
    const int h1 = tables[0].Column("H1V", "(V)");
    ASSERT_GE(h1, 0);
    EXPECT_EQ(tables[0].rows, plain[0].rows);
    // The larger load takes more of the collector's signal: 4.7K || 20K over 4.7K || 10K.
    EXPECT_NEAR(tables[1].rows[0][static_cast<size_t>(h1)] / tables[0].rows[0][static_cast<size_t>(h1)],
                (4.7 * 20 / 24.7) / (4.7 * 10 / 14.7), 0.02);
}

// Fields below their least values are corrected in place: Max Simulation Cycles 3 runs 4 cycles
// with a warning (the run still succeeds), Highest Harmonic in THD 1 becomes 2; the limits of the
// report show the corrected texts.
TEST_F(DistortionBatch, FieldsBelowTheirLeastValuesAreCorrected)
{
    std::string stage = WithLimit(referencedata::DataText("distortion", "ce_stage.cir"), "ISourceAmp", "4m");
    stage = WithLimit(WithLimit(stage, "Cycles", "3"), "Harmonics", "1");
    ASSERT_EQ(RunHarmonic(stage), kExitOk) << Report();
    EXPECT_NE(Report().find("Warning The Max Simulation Cycles field must have a minimum value of 4."),
              std::string::npos)
        << Report();
    const std::string output = Text("circuit.HWNO");
    EXPECT_NE(output.find("Max Simulation Cycles      4\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Highest Harmonic in THD    2\n"), std::string::npos) << output;
    const std::vector<DistortionTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    // THD of the second harmonic alone.
    const std::vector<double>& row = tables[0].rows[0];
    const double hd2 = 100.0 * row[static_cast<size_t>(tables[0].Column("H2V", "(V)"))] /
                       row[static_cast<size_t>(tables[0].Column("H1V", "(V)"))];
    EXPECT_NEAR(row[static_cast<size_t>(tables[0].Column("THDV", "(%V/V)"))], hd2, hd2 * 2e-3);
}

// The hidden noise run of THD+N: the branch header's RMS output noise is the noise the AC noise run
// integrates across the load over the Noise Frequency Range (1 Hz to 100 kHz by default), within
// 1e-3 of our own /A run of the same stage (its grid differs a little) and 2 % of ngspice's
// onoise_total (data/distortion/ce_stage_noise.ref). At input levels where the noise weighs as much
// as the harmonics, THD+N is sqrt(THD^2 + (sqrt2 Vnoise / H1)^2) and SNR is H1 / (sqrt2 Vnoise), in dB
// within the tables' three decimals.
TEST_F(DistortionBatch, ThdnTakesTheNoiseOfTheHiddenNoiseRun)
{
    const std::string stage = WithLimit(referencedata::DataText("distortion", "ce_stage.cir"), "ISourceAmp", "300u,100u,3");
    ASSERT_EQ(RunHarmonic(stage), kExitOk) << Report();
    const std::vector<DistortionTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Text("circuit.HWNO");
    const DistortionTable& table = tables[0];
    const double noise = HeaderValue(table.header, "Vnoise(RMS)");
    const double peakNoise = HeaderValue(table.header, "Vnoise");
    EXPECT_NEAR(peakNoise, std::sqrt(2.0) * noise, 1e-5 * peakNoise) << table.header;
    const double ngspice = referencedata::NamedReference("distortion", "ce_stage_noise.ref").at("onoise_total");
    EXPECT_LT(RelativeDifference(noise, ngspice), 0.02) << table.header;

    // Our own AC noise run of the same stage, the integral printed at every frequency.
    const std::string text = "CE stage\nV1 IN 0 SIN(0 1m 10k) AC 1\nC1 IN B 10u\nRB1 VCC B 100k\nRB2 B 0 22k\n"
                             "RC VCC C 4.7k\nRE E 0 1k\nCE E 0 1m\nCO C OUT 10u\nRL OUT 0 10k\nVCC VCC 0 12\n"
                             "Q1 C B E QN\n.model QN NPN (BF=100 IS=1e-14 VAF=100)\n.AC DEC 200 1 100K\n"
                             ".NOISE V(OUT) V1\n.PRINT NOISE SQRT(SD(ONOISE*ONOISE))\n.END\n";
    ASSERT_EQ(RunText(text, "noise"), kExitOk) << Report();
    const std::vector<double> integral = Table().Values("SQRT(SD(ONOISE*ONOISE))");
    ASSERT_FALSE(integral.empty()) << Output();
    EXPECT_LT(RelativeDifference(noise, integral.back()), 1e-3) << table.header;

    const int h1 = table.Column("H1V", "(V)");
    const int thd = table.Column("THDV", "(%V/V)");
    const int thdnV = table.Column("THDNV", "(dBV)");
    const int thdnP = table.Column("THDNP", "(dBW)");
    const int snr = table.Column("SNRP", "(dBW)");
    ASSERT_TRUE(h1 >= 0 && thd >= 0 && thdnV >= 0 && thdnP >= 0 && snr >= 0) << Text("circuit.HWNO");
    ASSERT_EQ(table.rows.size(), 2u) << Text("circuit.HWNO");
    for (const std::vector<double>& row : table.rows) {
        const double fundamental = row[static_cast<size_t>(h1)];
        const double ratio = std::sqrt(2.0) * noise / fundamental;
        const double distortion = row[static_cast<size_t>(thd)] / 100.0;
        SCOPED_TRACE(fundamental);
        // The noise and the harmonics are of one order here: neither hides the other.
        EXPECT_GT(ratio, 0.1 * distortion);
        EXPECT_LT(ratio, 50.0 * distortion);
        const double expected = 20.0 * std::log10(std::sqrt(distortion * distortion + ratio * ratio));
        EXPECT_NEAR(row[static_cast<size_t>(thdnV)], expected, 5e-3);
        EXPECT_NEAR(row[static_cast<size_t>(thdnP)], expected, 5e-3);
        EXPECT_NEAR(row[static_cast<size_t>(snr)], -20.0 * std::log10(ratio), 5e-3);
    }
}

// A circuit that makes no noise (resistors with NM=0) cannot give THD+N, SNR or SINAD: the run says
// so, fails and writes no tables.
TEST_F(DistortionBatch, ANoiselessCircuitIsRefused)
{
    ASSERT_EQ(RunHarmonic(referencedata::DataText("distortion", "quiet_divider.cir")), kExitErrors) << Report();
    EXPECT_NE(Report().find("Error The noise run of THD+N gives no output noise across the load resistor RL: the "
                            "circuit has no noise source, so THD+N, SNR and SINAD cannot be computed."),
              std::string::npos)
        << Report();
    EXPECT_FALSE(std::filesystem::exists(dir / "circuit.HWNO"));
}

// A text netlist has no distortion set-up: the line is refused.
TEST_F(DistortionBatch, ASpiceNetlistIsRefused)
{
    ASSERT_EQ(RunHarmonic("Stage\nV1 IN 0 SIN(0 1m 1k)\nR1 IN 0 1k\n.TRAN 1u 1m\n.END\n"), kExitErrors)
        << Report();
    EXPECT_NE(Report().find("Error Can't run a Spice netlist"), std::string::npos) << Report();
    EXPECT_NE(Report().find("with the /HD option."), std::string::npos) << Report();
    EXPECT_FALSE(std::filesystem::exists(dir / "circuit.HWNO"));
}

} // namespace
