// The switching coefficients of a driver: Ku(t) and Kd(t) scale the pull-up and pull-down table
// currents so that the buffer, driving a waveform's fixture, reproduces the waveform.
//
// The fixture circuit forces each golden waveform V(t) onto copies of the V-I tables, the die
// capacitance and the fixture; the current the forcing source delivers is then
//   I_out(t) = Ku Ipu(V) + Kd Ipd(V) + Iclamps(V)    (with the signs of the table subcircuits)
// With two waveforms of an edge (two fixture voltages) the two equations give Ku and Kd by
// Cramer's rule; with one, Ku + Kd = 1 closes the system; an open model has only the one
// coefficient it drives with. The .PLOT expressions below do that arithmetic in the analysis;
// their curves, sampled at a regular step, become the PWL sources VKUR, VKDR, VKUF and VKDF.
#include "tools/ibis_translate.h"

#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"
#include "tools/ibis_component.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_model.h"
#include "tools/ibis_ramp.h"
#include "tools/ibis_root.h"
#include "tools/ibis_vi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// One golden waveform of the fixture circuit: its slot in the node and name scheme.
struct CurveSlot {
    const char* tag;     // R1, R2, F1, F2
    const char* title;   // "RISING CURVE 1" ...
    const char* node;    // the forced node
    char c1;             // die load and fixture suffix
    char c2;             // die node suffix
};

// Indexed by edge * 2 + curve, with edge 0 rising and 1 falling, and curve 0 or 1; texts[] in
// ExtractCoefficients uses the same index, so F2 is slot 3 in both. The four circuits stand in one
// deck, so their nodes and suffixes must stay distinct.
constexpr CurveSlot kSlots[4] = {
    {"R1", "RISING CURVE 1", "1", '1', '2'},
    {"R2", "RISING CURVE 2", "3", '2', '4'},
    {"F1", "FALLING CURVE 1", "6", '3', '7'},
    {"F2", "FALLING CURVE 2", "9", '4', '8'},
};

// The coefficient plots in order, with the subcircuit each feeds.
struct CoefficientPlot {
    const char* lines;
    // The name also selects the node and the trigger when the PWL source is written, so it must be
    // one of the four known there.
    const char* name;
};

// Without a pull-up only one unknown is left: Kd = S / Ipd, where S = -I(VIO) - I(XGPC) - I(XGC)
// is the forced current less the clamps. With S = 0.03 and Ipd = 0.04, Kd is 0.75. Only the second
// slot of each edge is used, because an open model's single curve is placed there.
constexpr CoefficientPlot kModeTwoNoPullup[] = {
    {".PLOT TRAN ((-I(VIOR2)-I(XGPCR2.G1)-I(XGCR2.G1))/I(XGPDR2.G1))\n", "VKDR"},
    {".PLOT TRAN ((-I(VIOF2)-I(XGPCF2.G1)-I(XGCF2.G1))/I(XGPDF2.G1))\n", "VKDF"},
};
constexpr CoefficientPlot kModeTwoNoPulldown[] = {
    {".PLOT TRAN ((-I(VIOR2)-I(XGPCR2.G1)-I(XGCR2.G1))/I(XGPUR2.G1))\n", "VKUR"},
    {".PLOT TRAN ((-I(VIOF2)-I(XGPCF2.G1)-I(XGCF2.G1))/I(XGPUF2.G1))\n", "VKUF"},
};
// With S as above for each curve, Kd = (Ipu1 S2 - Ipu2 S1) / (Ipu1 Ipd2 - Ipd1 Ipu2), and Ku
// follows by putting Kd back into one curve's equation: curve 2 for the rising edge, curve 1 for
// the falling. For Ipu1 = 2, Ipd1 = 1, Ipu2 = 1, Ipd2 = 3, S1 = 1.5 and S2 = 2, Kd = (4 - 1.5) /
// (6 - 1) = 0.5 and Ku = (2 - 0.5 * 3) / 1 = 0.5.
constexpr CoefficientPlot kModeTwoBoth[] = {
    {".PLOT TRAN\n"
     "+ ((-I(VIOR2)-((I(XGPUR1.G1)*(-I(VIOR2)-I(XGPCR2.G1)-I(XGCR2.G1))-I(XGPUR2.G1)*(-I(VIOR1)-I(XGPCR1.G1)\n"
     "+ -I(XGCR1.G1)))/(-I(XGPDR1.G1)*I(XGPUR2.G1)+I(XGPUR1.G1)*I(XGPDR2.G1)))*I(XGPDR2.G1)-I(XGPCR2.G1)-I(XGCR2.G1))/\n"
     "+ I(XGPUR2.G1)) 0,2.5\n",
     "VKUR"},
    {".PLOT TRAN\n"
     "+ ((I(XGPUR1.G1)*(-I(VIOR2)-I(XGPCR2.G1)-I(XGCR2.G1))-I(XGPUR2.G1)*(-I(VIOR1)-I(XGPCR1.G1)-I(XGCR1.G1)))/(\n"
     "+ -I(XGPDR1.G1)*I(XGPUR2.G1)+I(XGPUR1.G1)*I(XGPDR2.G1))) 0,2.5\n",
     "VKDR"},
    {".PLOT TRAN\n"
     "+ ((-I(VIOF1)-((I(XGPUF2.G1)*(-I(VIOF1)-I(XGPCF1.G1)-I(XGCF1.G1))-I(XGPUF1.G1)*(-I(VIOF2)-I(XGPCF2.G1)\n"
     "+ -I(XGCF2.G1)))/(-I(XGPDF2.G1)*I(XGPUF1.G1)+I(XGPUF2.G1)*I(XGPDF1.G1)))*I(XGPDF1.G1)-I(XGPCF1.G1)-I(XGCF1.G1))/\n"
     "+ I(XGPUF1.G1)) 0,2.5\n",
     "VKUF"},
    {".PLOT TRAN\n"
     "+ ((I(XGPUF2.G1)*(-I(VIOF1)-I(XGPCF1.G1)-I(XGCF1.G1))-I(XGPUF1.G1)*(-I(VIOF2)-I(XGPCF2.G1)-I(XGCF2.G1)))/(\n"
     "+ -I(XGPDF2.G1)*I(XGPUF1.G1)+I(XGPUF2.G1)*I(XGPDF1.G1))) 0,2.5\n",
     "VKDF"},
};
// Putting Kd = 1 - Ku into S = Ku Ipu + Kd Ipd gives Ku = (Ipd - S) / (Ipd - Ipu). With Ipd = 4,
// Ipu = -6 and S = 1, Ku = 3 / 10 = 0.3 and Kd = 0.7.
constexpr CoefficientPlot kModeOne[] = {
    {".PLOT TRAN\n+ ((I(VIOR1)+I(XGPCR1.G1)+I(XGCR1.G1)+I(XGPDR1.G1))/(I(XGPDR1.G1)-I(XGPUR1.G1)))\n", "VKUR"},
    {".PLOT TRAN\n+ (1-(I(VIOR1)+I(XGPCR1.G1)+I(XGCR1.G1)+I(XGPDR1.G1))/(I(XGPDR1.G1)-I(XGPUR1.G1)))\n", "VKDR"},
    {".PLOT TRAN\n+ ((I(VIOF1)+I(XGPCF1.G1)+I(XGCF1.G1)+I(XGPDF1.G1))/(I(XGPDF1.G1)-I(XGPUF1.G1)))\n", "VKUF"},
    {".PLOT TRAN\n+ (1-(I(VIOF1)+I(XGPCF1.G1)+I(XGCF1.G1)+I(XGPDF1.G1))/(I(XGPDF1.G1)-I(XGPUF1.G1)))\n", "VKDF"},
};

template <size_t N>
std::vector<CoefficientPlot> Plots(const CoefficientPlot (&plots)[N])
{
    return std::vector<CoefficientPlot>(plots, plots + N);
}

// Chooses the equations by the number of curves per edge. Any mode other than 1 or 2 gives an
// empty list, and the extraction then writes no coefficient sources. The order of the list is also
// the order in which the simulated curves are read back.
std::vector<CoefficientPlot> CoefficientPlots(int curveMode, const ModelTranslation& kind)
{
    if (curveMode == 1)
        return Plots(kModeOne);
    if (curveMode != 2)
        return {};
    if (kind.noPullup)
        return Plots(kModeTwoNoPullup);
    if (kind.noPulldown)
        return Plots(kModeTwoNoPulldown);
    return Plots(kModeTwoBoth);
}

// Takes the time in the last row, not the largest one, so the rows are expected in rising time
// order. A waveform without rows gives 0.
double LastTime(const WVFRM& waveform, int corner)
{
    double last = 0.0;
    for (const RNGP* row = waveform.rows; row; row = row->next)
        last = FirstColumnCell(*row, corner).value;
    return last;
}

// 10 to the power of the nearest integer to the step's decimal logarithm (halves away from zero).
double DecadeStep(double step)
{
    // The logarithm has no value for zero or a negative step, so a tiny positive one stands in.
    if (step <= 0.0)
        return 1e-50;
    return std::pow(10.0, std::round(std::log10(step)));
}

} // namespace

// Writes a subcircuit that replays the golden waveforms next to the simulated buffer: each source
// starts when TRIG crosses half of vinh in its direction, and G1 passes on the one whose
// comparison is 1. With vinh = 5 and TRIG at 5 the level is 2.5, so OUT follows RISE.
void CIBISDlg::WriteGoldenCheck(CTextFile& library, const std::string& base, const std::string& rising,
                                const std::string& falling)
{
    const std::string name = "PWL_" + base;
    const double level = 0.5 * vinh;
    library.Printf("*\n.SUBCKT %s TRIG IN OUT;Golden waveform check\n", name.c_str());
    library.Printf("V1 RISE 0 DC  0 AC 1 0 PWL NOBRKPNTS TRIGGER={V(TRIG)>=%g} %s\n", level, rising.c_str());
    library.Printf("V2 FALL 0 DC  0 AC 1 0 PWL NOBRKPNTS TRIGGER={V(TRIG)<%g} %s\n", level, falling.c_str());
    library.Printf("G1 0 OUT  VALUE = {V(RISE)*(V(TRIG)>=%g)+V(FALL)*(V(TRIG)<%g)}\n", level, level);
    // G1 delivers a current; across 1 ohm it becomes a voltage of the same number, so 3 A reads as
    // 3 V.
    library.Write("R1 0 OUT 1\n");
    library.Printf(".ENDS %s\n", name.c_str());
    library.Write("*\n");
}

// Handles one model at the current corner. It writes a fixture deck with the golden waveforms,
// puts the table subcircuits into the library, runs the deck through simulate, and samples the
// resulting plots into one triggered PWL subcircuit per coefficient. A model that does not drive
// gets only its tables. A fixture file that cannot be opened ends the work before anything reaches
// the library.
void CIBISDlg::ExtractCoefficients(CTextFile& library, MODEL& model)
{
    const ModelTranslation& kind = model.translation;
    const int corner = currentCorner;
    CTextFile circuit;
    if (kind.drives) {
        if (const int status = circuit.OpenOutput(fixturePath.c_str()); status != 0) {
            WaitDialog(nullptr, 0, "PE", status, fixturePath.c_str());
            return;
        }
    }
    const IbisReferences references = VI_GetReferences(model, corner);
    // Slots 0 to 3 are pull-down, pull-up, ground clamp and power clamp; a table the model lacks
    // gives an empty text.
    const auto tableText = [&](int index, const double* limit) {
        std::string text;
        if (model.tables[index])
            BuildPwlText(text, model.tables[index]->rows, corner, limit, true);
        return text;
    };
    const double vccLimit = references.pullup;
    const std::string pulldown = tableText(0, nullptr);
    const std::string pullup = tableText(1, nullptr);
    const std::string gndClamp = tableText(2, &vccLimit);
    const std::string powerClamp = tableText(3, &vccLimit);

    // The golden waveforms R1, R2, F1, F2 as chosen by fixture voltage.
    std::string texts[4];
    int risingCount = 0;
    int fallingCount = 0;
    int curveMode = 0;
    double longest = 0.0;
    if (kind.drives) {
        if (root && root->headers)
            circuit.Printf("* File %s\n", root->headers->fileName.c_str());
        circuit.Printf("* Process %s\n", CornerName(corner));
        circuit.Printf("* Component %s\n", component ? component->name.c_str() : "");
        // Adds one fixture circuit to the deck for a waveform, keeps the waveform's PWL text for
        // the replay subcircuits written later, and stretches the run length to cover it.
        const auto curve = [&](int slotIndex, const WVFRM* waveform) {
            const CurveSlot& slot = kSlots[slotIndex];
            const char* n = slot.node;
            const char* tag = slot.tag;
            circuit.Printf("****** %s %g\n", slot.title, WaveformFixtureVoltage(*waveform, corner));
            // The first curve of each edge carries the whole buffer, the second only what it drives.
            const bool second = slotIndex == 1 || slotIndex == 3;
            if (!second || !kind.noPullup)
                circuit.Printf("XGPU%s %s VCC VCC %s Pullup\n", tag, n, n);
            circuit.Printf("XGPC%s %s PCC PCC %s POWER_Clamp\n", tag, n, n);
            if (!second || !kind.noPulldown)
                circuit.Printf("XGPD%s %s VEE %s VEE Pulldown\n", tag, n, n);
            circuit.Printf(second ? "XGC%s %s GCC %s GCC GND_Clamp\n" : "XGC%s  %s GCC %s GCC GND_Clamp\n", tag, n, n);
            WriteDieLoad(circuit, *waveform, slot.c1, slot.c2, model, false);
            BuildPwlText(texts[slotIndex], waveform->rows, corner, nullptr, false);
            longest = std::max(longest, LastTime(*waveform, corner));
            // The forcing source is an instance of PWLR1, PWLR2, PWLF1 or PWLF2, which replay
            // defines further down the deck; the names must match.
            circuit.Printf("XV%s %s 0 PWL%s\n", tag, n, tag);
            // A zero-volt source changes nothing in the circuit but lets the plots read the
            // current into the fixture as I(VIO...).
            circuit.Printf("VIO%s %s OUTA%c 0\n", tag, n, slot.c2);
        };
        for (int edge = 0; edge < 2; ++edge) {
            const auto find = edge == 0 ? FindRisingWaveform : FindFallingWaveform;
            int& count = edge == 0 ? risingCount : fallingCount;
            // An open model skips the first slot, so its only curve goes to the second one below.
            if (!kind.open) {
                if (const WVFRM* waveform = find(model, 1, corner)) {
                    curve(edge * 2, waveform);
                    count = 1;
                    if (edge == 0)
                        curveMode = 1;
                }
            }
            // The count so far tells which waveform comes next: after a first curve number 2 is
            // sought, while an open model still seeks number 1. Finding one selects mode 2, so an
            // open model needs a single waveform for it.
            if (const WVFRM* waveform = find(model, count + 1, corner)) {
                curve(edge * 2 + 1, waveform);
                ++count;
                if (edge == 0)
                    curveMode = 2;
            }
        }
        // The mode was set from the rising edge alone. When the edges have different numbers of
        // curves, the falling plots would name circuits that are not in the deck, so no
        // coefficients are computed.
        if (risingCount != fallingCount)
            curveMode = 0;
        circuit.Write("************\n");
        circuit.Printf("V47 VCC 0 %g\n", references.pullup);
        circuit.Printf("V46 VEE 0 %g\n", references.pulldown);
        circuit.Printf("V48 PCC 0 %g\n", references.powerClamp);
        circuit.Printf("V49 GCC 0 %g\n", references.gndClamp);
        circuit.Write("************\n");
        WriteTableSubckts(circuit, pullup, pulldown, powerClamp, gndClamp, nullptr, model);
    }
    // The same tables go to the library under the model's name, also for models that only receive.
    WriteTableSubckts(library, pullup, pulldown, powerClamp, gndClamp, model.name.c_str(), model);
    if (!kind.drives)
        return;

    const std::string cornerBase = model.name + "_" + CornerName(corner);
    const auto replay = [&](const char* name, const std::string& text) {
        circuit.Printf(".SUBCKT %s 1 2\n", name);
        circuit.Printf("V1 1 2 DC  0 AC 1 0 PWL %s\n", text.c_str());
        circuit.Printf(".ENDS %s\n", name);
        circuit.Write("*\n");
    };
    // The conditions from here on repeat the choice made when the curves were placed, so that each
    // replay subcircuit is defined just for an instance that exists.
    const bool lowRising = !kind.open && FindRisingWaveform(model, 1, corner);
    if (lowRising) {
        circuit.Write("*\n");
        replay("PWLR1", texts[0]);
        if (golden)
            WriteGoldenCheck(library, cornerBase + "_LOWVFIX", texts[0], texts[2]);
    }
    if (golden && (kind.open || FindRisingWaveform(model, 1, corner))) {
        WriteGoldenCheck(library, cornerBase + "_HIGHVFIX", texts[1], texts[3]);
        model.translation.goldenCheckCorners |= corner;
    }
    if (FindRisingWaveform(model, lowRising ? 2 : 1, corner)) {
        replay("PWLR2", texts[1]);
        model.translation.goldenCheckCorners |= corner;
    }
    const bool lowFalling = !kind.open && FindFallingWaveform(model, 1, corner);
    if (lowFalling)
        replay("PWLF1", texts[2]);
    if (FindFallingWaveform(model, lowFalling ? 2 : 1, corner))
        replay("PWLF2", texts[3]);
    circuit.Write("************\n");
    circuit.Write(".TEMP 27\n");
    // Each call covers one corner, so the maximum is kept over the calls.
    model.translation.longestWaveformTime = std::max(model.translation.longestWaveformTime, longest);
    // The run lasts about five times the longest waveform: 2 ns gives 10 ns, with a print step and
    // step ceiling of 0.005 * 10 ns = 50 ps. Without any waveform time the length would be 0,
    // hence the 10 ns fallback.
    double end = RoundToOneDigit(5.0 * longest);
    if (end == 0.0)
        end = 1e-8;
    circuit.Printf(".TRAN %g %g 0 %g\n", 0.005 * end, end, 0.005 * end);
    const std::vector<CoefficientPlot> plots = CoefficientPlots(curveMode, kind);
    for (const CoefficientPlot& plot : plots)
        circuit.Write(plot.lines);
    circuit.Write(".END\n");
    // Closing comes before the run, so that the simulator reads a complete deck; a failed write
    // shows up here.
    if (const int status = circuit.Close(); status != 0) {
        WaitDialog(nullptr, 0, "PE", status, fixturePath.c_str());
        return;
    }

    const FixtureRun run = simulate ? simulate(fixturePath) : FixtureRun{};
    // A single point would divide by zero in the step below, and fewer curves than requested would
    // be indexed past their end.
    if (!run.ran || points <= 1 || run.plots.size() < plots.size())
        return;
    const double level = 0.5 * vinh;
    char trigger[2][96];
    // The rising coefficients start when both TRIG and EN reach the level; the falling ones on the
    // exact opposite, so dropping either input starts the falling edge.
    std::snprintf(trigger[0], sizeof trigger[0], "(V(TRIG)>=%g)*(V(EN)>=%g)", level, level);
    std::snprintf(trigger[1], sizeof trigger[1], "((V(TRIG)>=%g)*(V(EN)>=%g))==0", level, level);
    const double t0 = run.start;
    // The step is rounded to a power of ten, so the number of samples only roughly follows points.
    // Over 10 ns, 201 points ask for 50 ps and get 100 ps (101 samples); 401 ask for 25 ps and get
    // 10 ps (1001 samples).
    const double step = DecadeStep((end - t0) / (points - 1));
    const std::string prefix = Prefix(model);
    for (size_t p = 0; p < plots.size(); ++p) {
        const std::string word = plots[p].name;
        const char* node = word == "VKUR" ? "10" : word == "VKDR" ? "14" : word == "VKUF" ? "11" : "15";
        const bool rising = word == "VKUR" || word == "VKDR";
        const std::string name = prefix + word;
        std::string text;
        text.reserve(static_cast<size_t>((end - t0) / step + 1) * 26 + 200);
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%s.SUBCKT %s TRIG %s IN EN\n%s %s 0 PWL NOBRKPNTS TRIGGER={%s}\n+",
                      Lead(), name.c_str(), node, word.c_str(), node, trigger[rising ? 0 : 1]);
        if (generatedNames)
            generatedNames->push_back(name);
        text += buffer;
        int count = 0;
        // The times are counted in steps so that rounding does not lose the last one.
        for (long k = 0;; ++k) {
            const double t = t0 + static_cast<double>(k) * step;
            // The small tolerance keeps the sample at the end time when the product lands a
            // rounding error above it.
            if (t > end * (1.0 + 1e-12))
                break;
            std::snprintf(buffer, sizeof buffer, " (%g,%g)", t, run.plots[p](t));
            text += buffer;
            // Five pairs fill a line; the plus sign continues the statement on the next.
            if (++count % 5 == 0)
                text += "\n+";
        }
        library.Write(text.c_str());
        library.Printf("\n.ENDS %s\n%s", name.c_str(), Lead());
    }
}
