// Opamp records: LEVEL chooses the amplifier model (1 ideal, 2 three-stage, 3 Boyle macromodel) and
// TYPE the input stage (1 NPN, 2 PNP, 3 JFET); no tolerance may be attached to TYPE.
// Each row declares one parameter: its index and its record (see param_rows.h); the family reads the
// values by index, so no row binds a field.
#include "models/model_param_tables.h"
#include "models/opamp_devices.h"
#include "models/param_rows.h"

namespace {

constexpr CParamRow<CIndexedParams> kOpampRows[] = {
    {kOpaLevel, RealParam("LEVEL", 1, 'L', 0x1201, "Model level (1=Ideal model,2=Three stage model,3=Boyle model)").Middle(3)},
    {kOpaType, RealParam("TYPE", 1, 'L', 0x2201, "1=NPN, 2=PNP, 3=JFET input")},
    {kOpaC, RealParam("C", 3e-11, '+', 0x201, "Compensation capacitor")},
    {kOpaA, RealParam("A", 200000, '+', 0x101, "DC open-loop voltage gain")},
    {kOpaRoutAc, RealParam("ROUTAC", 75, '+', 0x1, "AC output resistance")},
    {kOpaRoutDc, RealParam("ROUTDC", 125, 'A', 0x101, "DC output resistance")},
    {kOpaVoff, RealParam("VOFF", 0.001, 'A', 0x1, "Offset voltage")},
    {kOpaIoff, RealParam("IOFF", 1e-9, 'A', 0x1, "Input offset current")},
    {kOpaSrp, RealParam("SRP", 500000, 'A', 0x201, "Positive slew rate (V/Sec)")},
    {kOpaSrn, RealParam("SRN", 500000, 'A', 0x201, "Negative slew rate (V/Sec)")},
    {kOpaIbias, RealParam("IBIAS", 1e-7, 'A', 0x1, "Input bias current")},
    {kOpaVee, RealParam("VEE", -15, 'A', 0x1, "Negative power supply")},
    {kOpaVcc, RealParam("VCC", 15, 'A', 0x1, "Positive power supply")},
    {kOpaVps, RealParam("VPS", 13, 'A', 0x1, "Positive voltage swing")},
    {kOpaVns, RealParam("VNS", -13, 'A', 0x1, "Negative voltage swing")},
    {kOpaCmrr, RealParam("CMRR", 100000, '+', 0x1, "Common mode rejection ratio")},
    {kOpaGbw, RealParam("GBW", 1000000, 'A', 0x1, "Gain bandwidth")},
    {kOpaPm, RealParam("PM", 60, '+', 0x1, "Phase margin")},
    {kOpaPd, RealParam("PD", 0.025, 'A', 0x1, "Power dissipation")},
    {kOpaIosc, RealParam("IOSC", 0.02, 'A', 0x1, "Output short-circuit current")},
    // temperature references
    TEMP_REF_ROWS(kOpaTMeasured, 0x201),
};
static_assert(RowsAreSound(kOpampRows, kOpaParamCount));

} // namespace

constinit std::array<ModelParamRecord, kOpaParamCount> OpampRecords = RecordsOf(kOpampRows);
