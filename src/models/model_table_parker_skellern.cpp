// Parker-Skellern GaAsFET records (keyword GASFET with LEVEL 4): the junction and temperature records
// of the other GaAsFET levels followed by the Parker-Skellern drain-current, feedback and charge
// parameters. Value slots 50 to 56 belong to the GaAsFET device family. Each row declares one
// parameter: its index and its record (see param_rows.h).
#include "models/gaasfet_equations.h"
#include "models/model_param_tables.h"
#include "models/param_rows.h"

namespace {

// The rows make fifty records: 22 up to AF, four from TEMP_REF_ROWS and 24 from ACGAM to Z. They
// end just below value slot 50, where the device family's own values begin, so one more parameter
// means moving those slots. ModelTempRefSlots finds T_ABS, T_REL_GLOBAL and T_REL_LOCAL by adding
// 1, 2 and 3 to the T_MEASURED index, so the four must stay together in that order. Cards are
// matched by name: ApplyPairs puts an unmatched name in its unknown list and reads on, so after a
// renaming here an existing card loses that value without a fault.
constexpr CParamRow<CIndexedParams> kParkerSkellernRows[] = {
    {kPsLevel, RealParam("LEVEL", 4, '4', 0x1215,
                  "Model level(1=Curtice model,2=Raytheon or Statz model,3=TriQuint model,4=Parker-Skellern model)")},
    {kPsVto, RealParam("VTO", -2.5, 'A', 0x105, "Pinch-off voltage (volts)")},
    {kPsBeta, RealParam("BETA", 0.1, '+', 0x105, "Transconductance coefficient")},
    {kPsRg, RealParam("RG", 0, 'G', 0x25, "Gate ohmic resistance")},
    {kPsRd, RealParam("RD", 0, 'G', 0x125, "Drain ohmic resistance")},
    {kPsRs, RealParam("RS", 0, 'G', 0x125, "Source ohmic resistance")},
    {kPsIs, RealParam("IS", 1e-14, 'G', 0x5, "Gate p-n saturation current")},
    {kPsN, RealParam("N", 1, 'A', 0x5, "Gate p-n emission coefficient")},
    {kPsVbi, RealParam("VBI", 1, '+', 0x5, "Gate p-n potential")},
    {kPsCgd, RealParam("CGD", 0, 'G', 0x205, "Zero-bias GD capacitance")},
    {kPsCgs, RealParam("CGS", 0, 'G', 0x205, "Zero-bias gate-source capacitance")},
    {kPsCds, RealParam("CDS", 0, 'G', 0x205, "Fixed DS capacitance")},
    {kPsFc, RealParam("FC", 0.5, '+', 0x205, "Depletion capacitance coefficient")},
    {kPsEg, RealParam("EG", 1.11, 'A', 0x5, "Bandgap voltage (barrier height)")},
    {kPsXti, RealParam("XTI", 0, 'A', 0x205, "IS temperature exponent")},
    {kPsVtotc, RealParam("VTOTC", 0, 'A', 0x205, "VTO temperature coefficient")},
    {kPsBetatce, RealParam("BETATCE", 0, 'A', 0x205, "BETA exponential temperature coefficient")},
    {kPsTrg1, RealParam("TRG1", 0, 'A', 0x205, "RG temperature coefficient (linear)")},
    {kPsTrd1, RealParam("TRD1", 0, 'A', 0x205, "RD temperature coefficient (linear)")},
    {kPsTrs1, RealParam("TRS1", 0, 'A', 0x205, "RS temperature coefficient (linear)")},
    {kPsKf, RealParam("KF", 0, 'G', 0x205, "Flicker noise coefficient")},
    {kPsAf, RealParam("AF", 1, 'G', 0x205, "Flicker noise exponent")},
    // temperature references
    TEMP_REF_ROWS(kPsTMeasured, 0x205),
    {kPsAcgam, RealParam("ACGAM", 0, 'A', 0x205, "capacitance modulation")},
    {kPsDelta, RealParam("DELTA", 0, 'A', 0x5, "Output feedback parameter")},
    {kPsHfeta, RealParam("HFETA", 0, 'A', 0x205, "high-frequency VGS feedback parameter")},
    {kPsHfe1, RealParam("HFE1", 0, 'A', 0x205, "HFGAM modulation by VGD")},
    {kPsHfe2, RealParam("HFE2", 0, 'A', 0x205, "modulation by VDG")},
    {kPsHfgam, RealParam("HFGAM", 0, 'A', 0x205, "high-frequency VGD feedback parameter")},
    {kPsHfg1, RealParam("HFG1", 0, 'A', 0x205, "modulation by VSG")},
    {kPsHfg2, RealParam("HFG2", 0, 'A', 0x205, "modulation by VDG")},
    {kPsIbd, RealParam("IBD", 0, 'A', 0x205, "gate junction breakdown current amp")},
    {kPsLambda, RealParam("LAMBDA", 0, 'G', 0x5, "Channel length modulation")},
    {kPsLfgam, RealParam("LFGAM", 0, 'A', 0x205, "low-frequency feedback parameter")},
    {kPsLfg1, RealParam("LFG1", 0, 'A', 0x205, "LFGAM modulation by VSG")},
    {kPsLfg2, RealParam("LFG2", 0, 'A', 0x205, "LFGAM modulation by VDG")},
    {kPsMvst, RealParam("MVST", 0, 'A', 0x205, "subthreshold modulation")},
    {kPsMxi, RealParam("MXI", 0, 'A', 0x205, "saturation knee-potential modulation")},
    {kPsP, RealParam("P", 2, 'A', 0x205, "linear-region power law exponent").Middle(0)},
    {kPsQ, RealParam("Q", 2, 'A', 0x205, "power-law parameter").Middle(0)},
    {kPsTaud, RealParam("TAUD", 0, 'A', 0x205, "relaxation time for thermal reduction")},
    {kPsTaug, RealParam("TAUG", 0, 'A', 0x205, "relaxation time for GAM feedback")},
    {kPsVbd, RealParam("VBD", 1, 'A', 0x205, "gate junction breakdown potential").Middle(0)},
    {kPsVst, RealParam("VST", 0, 'A', 0x205, "subthreshold potential")},
    {kPsXc, RealParam("XC", 0, 'A', 0x205, "capacitance pinchoff reduction factor")},
    {kPsXi, RealParam("XI", 1000, 'A', 0x205, "saturation knee potential factor").Middle(0)},
    {kPsZ, RealParam("Z", 0.5, 'A', 0x205, "knee transition parameter")},
};
// The check runs while compiling, so a table that fails it against kPsParamCount stops the build
// instead of misplacing a record at run time. A new row therefore goes in together with its index
// constant and the raised count.
static_assert(RowsAreSound(kParkerSkellernRows, kPsParamCount));

} // namespace

// constinit has the records built at compile time, so start-up code in another source file can
// read them whatever the order of initialisation. They are not const: the display order held in
// the records is 0 until they have been sorted. The defaults also serve as a test: for a parameter
// without its given flag, IsGiven compares the value with the default, so a VTO of -2.5 then
// counts as not given.
constinit std::array<ModelParamRecord, kPsParamCount> ParkerSkellernRecords = RecordsOf(kParkerSkellernRows);
