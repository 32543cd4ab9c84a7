// The transient accuracy of an op-amp macromodel at a coarse maximum step, run by the built program
// against ngspice (data/macro; each .ref names the ngspice command that made it).
//
// jfet_opamp.cir is an inverting amplifier around a macromodel of the usual kind (a JFET pair, a
// polynomial transconductance into the dominant pole, behavioural common-mode and supply sources,
// E, F and H stages, clamp diodes, poles of R, L and C), run at a 50 ns maximum step. Its
// controlled and behavioural sources keep no charge or flux: the step estimate tests the states of
// the capacitors, the inductor, the diodes and the JFETs, as ngspice's does. ngspice runs every
// circuit with a polynomial source at TRTOL=1 (its polynomial sources are code-model devices, and
// it lowers TRTOL for all of them), where this program keeps the TRTOL of the options (7 unless
// given): at the same TRTOL the two take the same steps and are as far from the converged response.
#include "reference_data.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

// The two input edges (the rise at 1 us, the fall at 6.05 us) and the slewing after each, where the
// error node INM leaves its virtual ground.
bool DuringAnEdge(double time)
{
    constexpr double kEdges[][2] = {{1.0e-6, 1.25e-6}, {6.05e-6, 6.3e-6}};
    for (const auto& edge : kEdges)
        if (time >= edge[0] - 1e-12 && time <= edge[1] + 1e-12)
            return true;
    return false;
}

// For each case: the options added to the circuit, and ngspice's run at the same TRTOL (its time
// points, its V(INM) and V(OUT) there and the converged values at those times).
//  - TRTOL=1, the tolerance ngspice runs the circuit with: ngspice at its points 3.95 mV from the
//    converged V(INM) and 1.24 mV from V(OUT); this program 1.18 mV and 0.77 mV at its printed
//    times; 282 and 280 time points;
//  - the default TRTOL=7 against ngspice's run of the same equations without a polynomial source:
//    ngspice 9.77 mV and 4.86 mV, this program 5.87 mV and 3.40 mV; 243 and 240 time points.
// Our printed values are interpolated between our points, ngspice's are its points themselves;
// the point counts agree within 5 %.
TEST(MacromodelBatch, FiftyNanosecondStepIsAsCloseToTheConvergedResponseAsNgspiceAtTheSameTrtol)
{
    const struct {
        const char* options;
        const char* reference;
    } cases[] = {
        {".OPTIONS TRTOL=1\n", "jfet_opamp_trtol1.ref"},
        {"", "jfet_opamp_trtol7.ref"},
    };
    const std::vector<std::vector<double>> converged = referencedata::Reference("macro", "jfet_opamp_fine.ref");
    ASSERT_EQ(converged.size(), 201u);
    const std::string circuit = referencedata::DataText("macro", "jfet_opamp.cir");
    const size_t end = circuit.rfind(".END");
    ASSERT_NE(end, std::string::npos);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        TempDir dir;
        WriteBytes(dir / "jfet_opamp.cir", circuit.substr(0, end) + c.options + circuit.substr(end));
        WriteBytes(dir / "runs.bat", "jfet_opamp.cir /T\n");
        const int exitCode = testdoubles::RunBatchFile(dir, "runs.bat");
        const std::string report = testdoubles::BatchReport(dir, "runs");
        ASSERT_EQ(exitCode, 0) << report;
        const std::string text = testdoubles::ReadText(dir, "jfet_opamp.TNO");
        const std::vector<ValueTable> tables = ParseTables(text);
        ASSERT_EQ(tables.size(), 1u) << text;
        const ValueTable& ours = tables[0];
        ASSERT_EQ(ours.headers, (std::vector<std::string>{"T", "V(INM)", "V(OUT)"}));
        ASSERT_GE(ours.rows.size(), converged.size());

        const std::vector<std::vector<double>> ngspice = referencedata::Reference("macro", c.reference);
        ASSERT_GT(ngspice.size(), 200u);
        for (size_t column = 1; column <= 2; ++column) {
            SCOPED_TRACE(ours.headers[column]);
            double ngspiceError = 0;
            for (const std::vector<double>& row : ngspice)
                if (DuringAnEdge(row[0]))
                    ngspiceError = std::max(ngspiceError, std::fabs(row[column] - row[column + 2]));
            double ourError = 0;
            for (size_t i = 0; i < converged.size(); ++i) {
                ASSERT_NEAR(ours.rows[i][0], converged[i][0], 1e-15);
                if (DuringAnEdge(converged[i][0]))
                    ourError = std::max(ourError, std::fabs(ours.rows[i][column] - converged[i][column]));
            }
            EXPECT_GT(ngspiceError, 1e-3);
            EXPECT_LE(ourError, ngspiceError);
        }

        // ngspice lists the initial point as a time point of its own.
        const std::vector<double> line = testdoubles::RunLineNumbers(report, "jfet_opamp.cir");
        ASSERT_GE(line.size(), 4u) << report;
        const double ngspicePoints = static_cast<double>(ngspice.size() - 1);
        EXPECT_NEAR(line[3], ngspicePoints, 0.05 * ngspicePoints) << report;
    }
}

} // namespace
