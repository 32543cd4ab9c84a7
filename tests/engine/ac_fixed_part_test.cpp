// The fixed part of the small-signal load: the stamps that do not follow the frequency are made once
// per operating point and put back at every later point. A sweep that keeps them must solve to the
// same values as one that stamps every family's whole stamp afresh at each point, family by family
// (the circuits of the AC batch tests, and a few of their own for the families those lack).
#include "../common/spice_run.h"
#include "engine/ac_load.h"
#include "engine/matrix_setup.h"
#include "models/passive_devices.h"
#include "netlist/family_registry.h"
#include "../common/circle_constants.h"
#include "solver/ac_stamping.h"
#include "solver/sparse_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A circuit of the app tests' data, its included files put in place and its analysis and output
// statements (with their continuation lines) left out.
std::string AppCircuit(const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path(ONDRIX_TEST_DATA) / ".." / ".." / "app" / "data" / name;
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    std::string out, line;
    bool dropping = false;
    bool first = true;
    while (std::getline(file, line)) {
        if (first) {
            out += line + "\n";
            first = false;
            continue;
        }
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!lower.empty() && lower[0] == '+') {
            if (!dropping)
                out += line + "\n";
            continue;
        }
        dropping = false;
        for (const char* statement : {".ac", ".tran", ".print", ".noise", ".op", ".probe", ".step", ".dc"})
            if (lower.rfind(statement, 0) == 0 && (lower.size() == std::strlen(statement) ||
                                                  std::isspace(static_cast<unsigned char>(lower[std::strlen(statement)]))))
                dropping = true;
        if (dropping)
            continue;
        if (lower.rfind(".inc", 0) == 0) {
            const std::string included = line.substr(line.find_first_of(" \t") + 1);
            std::ifstream part(path.parent_path() / included.substr(included.find_first_not_of(" \t")));
            EXPECT_TRUE(part.good()) << included;
            std::ostringstream text;
            text << part.rdbuf();
            out += text.str() + "\n";
            continue;
        }
        out += line + "\n";
    }
    return out;
}

struct FixedPartCase {
    const char* name;
    const char* file;      // an app test circuit, or null
    const char* netlist;   // else this text
    int dialect = 0;       // the dialect it is read in (0: the run's own)
};

class AcFixedPartRun : public spicerun::SpiceRun {
protected:
    int Prepare(const std::string& text, int dialect)
    {
        if (dialect)
            run->spiceDialect = dialect;
        SetText(text);
        if (const int status = GenerateAndSolve())
            return status;
        run->iterationMode = kIterateSmallSignal;
        if (const int status = Devices(*run))
            return status;
        run->engine.setUp.analysisMode = kAnalysisModeAc;
        return PrepareACMatrix(*run);
    }
};

class AcFixedPart : public AcFixedPartRun, public ::testing::WithParamInterface<FixedPartCase> {};

// Up the decades and back down, then the first frequency again: every point after the first
// reuses the fixed part of the reserve pass. At the points whose omega is a power of two (2^10,
// 2^20, 2^30, 2^36) ω·ΣC and Σω·C round alike, and the two loads agree to 1e-12 of the largest
// value; at the others they differ by the rounding of those sums, which a circuit's gain raises to
// about 1e-9 of the largest value (level 1 at 1 GHz and above): held to 1e-8 there.
struct SweepPoint {
    double frequency;
    double tolerance;   // of the largest value of the solution
};
const SweepPoint kFrequencies[] = {
    {1.0, 1e-8}, {162.97466172610083, 1e-12}, {1e3, 1e-8}, {166886.05360752725, 1e-12}, {1e6, 1e-8},
    {170891318.8941079, 1e-12}, {3.3e8, 1e-8}, {10937044409.222906, 1e-12}, {1e10, 1e-8}, {2e4, 1e-8},
    {162.97466172610083, 1e-12}};

// The load without a kept part: every family's whole stamp at the point's own omega (the fixed
// terms too, straight into the cleared matrix through the same reserved elements), then factored
// and solved as the engine's point is.
int SolveWithWholeStamps(CThread& run, double frequency)
{
    CAcLoadState& ac = run.engine.ac;
    ac.frequency = frequency;
    ac.omega = kTwoPi * frequency;
    BeginACPass(ac);
    for (const int terms : {int(kAcFixedTerms), int(kAcFrequencyTerms)}) {
        BeginACTerms(ac, terms);
        for (const int family : AcStampFamilies) {
            CDeviceHeader& header = run.deviceFamilies[family];
            if (header.count == 0 || DeviceFamilyTable[family].traits.noSmallSignalTerms)
                continue;
            if (terms == kAcFixedTerms && !header.KeepsACFixedPart())
                continue;
            if (const int status = header.ACLoad(run, kAcStamp))
                return status;
        }
        EXPECT_TRUE(ACTermsComplete(ac));
    }
    FinishACPass(ac);
    if (const int status = ac.matrix->Factor())
        return status;
    return ac.matrix->Solve(ac.rhs.data(), ac.solution.data());
}

TEST_P(AcFixedPart, SweepKeepingTheFixedPartSolvesAsTheWholeStampAtEachPoint)
{
    const FixedPartCase& c = GetParam();
    ASSERT_EQ(Prepare(c.file ? AppCircuit(c.file) : std::string(c.netlist), c.dialect), kStatusOk) << Messages();
    CAcLoadState& ac = run->engine.ac;
    ASSERT_GT(ac.fixedAdds, 0) << "no family kept a fixed part";
    EXPECT_EQ(ac.fixedElements.count, 0);   // the list of its adds is not kept
    std::vector<std::vector<double>> kept;
    for (const SweepPoint& point : kFrequencies) {
        ASSERT_EQ(SolveACPoint(*run, point.frequency), kStatusOk) << point.frequency << Messages();
        kept.push_back(ac.solution);
    }
    for (size_t i = 0; i < std::size(kFrequencies); ++i) {
        SCOPED_TRACE(kFrequencies[i].frequency);
        ASSERT_EQ(SolveWithWholeStamps(*run, kFrequencies[i].frequency), kStatusOk) << Messages();
        const std::vector<double>& whole = ac.solution;
        ASSERT_EQ(kept[i].size(), whole.size());
        double largest = 0.0;
        for (const double v : whole)
            largest = std::max(largest, std::fabs(v));
        ASSERT_GT(largest, 0.0);
        for (size_t k = 0; k < whole.size(); ++k)
            EXPECT_NEAR(kept[i][k], whole[k], kFrequencies[i].tolerance * largest) << "entry " << k;
    }
    // A new operating point's fixed part is stamped again: the point solves as before.
    ac.InvalidateFixedPart();
    ASSERT_EQ(SolveACPoint(*run, kFrequencies[5].frequency), kStatusOk) << Messages();
    EXPECT_EQ(ac.fixedReady, 1);
    for (size_t k = 0; k < ac.solution.size(); ++k)
        EXPECT_NEAR(ac.solution[k], kept[5][k], 1e-12 * (std::fabs(kept[5][k]) + 1.0)) << "entry " << k;
}

const FixedPartCase kFixedPartCases[] = {
    {"MosfetLevels1And3", "ac/mos_common_source.cir", nullptr},
    {"MosfetTwoStageOpamp", "ac/two_stage_opamp.cir", nullptr},
    {"Bsim1And2", "ac/bsim_common_source.cir", nullptr},
    {"Bsim12Capacitances", "bsim12/capacitances.cir", nullptr},
    {"Bsim3", "bsim3/cs_stage.cir", nullptr},
    {"Bsim3Nqs", "bsim3/acnqs_stage.cir", nullptr},
    {"Bsim4Modes", "bsim4/ac_modes.cir", nullptr},
    {"Ekv", "ekv/cs_stage.cir", nullptr},
    {"BipolarAmplifier", "ac/ce_amplifier.cir", nullptr},
    {"Jfet", "ac/jfet_stage.cir", nullptr},
    {"Gaasfet", nullptr,
     "g\nVDD VDD 0 DC 5\nVG G 0 DC -0.5 AC 1\nRD VDD D 500\nB1 D G 0 MS\n"
     ".MODEL MS GASFET(LEVEL=2 VTO=-2 BETA=2.5M B=0.8 ALPHA=2.2 LAMBDA=0.04 RD=3 RS=2 IS=1E-14 VBI=0.9 "
     "CGS=1P CGD=0.2P CDS=0.1P)\n.END\n"},
    {"Igbt", nullptr,
     "z\nVDD VDD 0 50\nRL VDD C 10\nVG G 0 DC 6 AC 1\nZ1 C G 0 ZDEF\n.MODEL ZDEF NIGBT\n.END\n", kDialectPSpice},
    {"SourcesAndCouplings", "ac/sources_couplings.cir", nullptr},
    {"BipolarExcessPhaseAndQuasiSaturation", nullptr,
     "q\nVCC VCC 0 DC 10\nVB B0 0 DC 0.75 AC 1\nRBB B0 B 1K\nRC VCC C 5K\nQ1 C B 0 QN\n"
     "VB2 B2 0 DC 0.8 AC 1\nRB2 B2 X 2K\nRC2 VCC C2 1K\nQ2 C2 X 0 QS\n"
     ".MODEL QN NPN (IS=1E-15 BF=100 VAF=30 RB=1K IRB=50U RBM=20 RC=10 RE=2 CJE=1P CJC=0.5P TF=0.3N PTF=45)\n"
     ".MODEL QS NPN (IS=1E-15 BF=100 RCO=50 QCO=1E-12 GAMMA=1E-11 VO=5 CJC=1P TF=0.1N)\n.END\n"},
    {"LosslessLine", nullptr, "t\nV1 IN 0 DC 0 AC 1\nRS IN A 25\nT1 A 0 B 0 Z0=50 TD=5N\nRL B 0 150\n.END\n"},
    {"LossyLines", nullptr,
     "t\nV1 IN 0 DC 0 AC 1\nRS IN A 25\nT1 A 0 B 0 RLCLINE\nRL B 0 100\nT2 A 0 C 0 RCLINE\nRL2 C 0 1K\n"
     ".MODEL RLCLINE TRN(R=200 L=250N C=100P LEN=1)\n.MODEL RCLINE TRN(R=1K C=10P LEN=1)\n.END\n"},
};

// A fixed pass of a new operating point whose adds reach an element the reserve pass did not give
// the fixed part (a resistor moved to other nodes) stops the point with the message, as a frequency
// pass that differs from the reserve pass's does.
TEST_F(AcFixedPartRun, AFixedPassThatDiffersIsRefused)
{
    ASSERT_EQ(Prepare("r\nV1 IN 0 DC 0 AC 1\nR1 IN A 1K\nR2 A B 1K\nC1 B 0 1U\n.END\n", 0), kStatusOk) << Messages();
    ASSERT_EQ(SolveACPoint(*run, 1e3), kStatusOk) << Messages();
    auto node = [&](const char* name) {
        const int entry = run->nodes.FindName(name);
        EXPECT_GE(entry, 0) << name;
        return entry < 0 ? -1 : run->nodes.entries[static_cast<size_t>(entry)].number;
    };
    CResistorDevice* r2 = nullptr;
    for (CDeviceInstance* item = run->deviceFamilies.resistor.head; item; item = item->next) {
        auto* r = static_cast<CResistorDevice*>(item);
        if ((r->n1 == node("A") && r->n2 == node("B")) || (r->n1 == node("B") && r->n2 == node("A")))
            r2 = r;
    }
    ASSERT_NE(r2, nullptr);
    (r2->n1 == node("A") ? r2->n1 : r2->n2) = node("IN");   // now from IN to B, never reserved
    run->engine.ac.InvalidateFixedPart();
    EXPECT_EQ(SolveACPoint(*run, 1e3), kStatusAlreadyReported);
    EXPECT_NE(run->errorText.find("differ from one frequency point to the next"), std::string::npos) << run->errorText;
}

INSTANTIATE_TEST_SUITE_P(Families, AcFixedPart, ::testing::ValuesIn(kFixedPartCases),
                         [](const ::testing::TestParamInfo<FixedPartCase>& info) { return std::string(info.param.name); });

} // namespace
