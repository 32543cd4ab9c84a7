// Records of the digital models: the analog-to-digital output model DOUTPUT (which state a node
// voltage reads as), the digital-to-analog input model DINPUT (how each state drives a node), the
// converter timing models UADC and UDAC, the timing models of gates, flip-flops, latches, delay
// lines, programmable arrays and memories, and the I/O model UIO of a digital part. Timing values
// come in triples of minimum (..MN), typical (..TY) and maximum (..MX). The reference values of
// these records are all 0: their middle values do not repeat the defaults. Value slots 64 to 66 of
// DOUTPUT and 9 of UADC belong to the digital simulation. Each row declares one parameter: its index
// and its record (see param_rows.h); the digital side reads the values slot by slot, so no row binds
// a field and the order is the slot order.
#include "models/digital_model_params.h"
#include "models/model_param_tables.h"
#include "models/param_rows.h"

namespace {

constexpr ModelParamRecord DigitalParam(const char* name, double value, char check, uint32_t flags,
                                        const char* help)
{
    return RealParam(name, value, check, flags, help).Middle(0);
}

constexpr ModelParamRecord StateChar(const char* name, double code, const char* help)
{
    return CharParam(name, code, 'D', 0x5, help).Middle(0);
}

} // namespace

// The state character and voltage range of state k of DOUTPUT.
#define DOUTPUT_STATE(k, code, low, high)                                                                  \
    {kDOutStates + 3 * (k), StateChar("S" #k "NAME", code, "State '" #k "' character abbreviation")},      \
    {kDOutStates + 3 * (k) + 1, DigitalParam("S" #k "VLO", low, 'A', 0x5, "State '" #k "' low level voltage")}, \
    {kDOutStates + 3 * (k) + 2, DigitalParam("S" #k "VHI", high, 'A', 0x5, "State '" #k "' high level voltage")}

// The state character, switching time and drive resistances of state k of DINPUT.
#define DINPUT_STATE(k, code, tsw, rlo, rhi)                                                               \
    {kDInStates + 4 * (k), StateChar("S" #k "NAME", code, "State '" #k "' character abbreviation")},       \
    {kDInStates + 4 * (k) + 1, DigitalParam("S" #k "TSW", tsw, 'A', 0x5, "State '" #k "' switching time")}, \
    {kDInStates + 4 * (k) + 2,                                                                             \
     DigitalParam("S" #k "RLO", rlo, 'A', 0x5, "State '" #k "' resistance to low level node")},            \
    {kDInStates + 4 * (k) + 3,                                                                             \
     DigitalParam("S" #k "RHI", rhi, 'A', 0x5, "State '" #k "' resistance to high level node")}

// The minimum, typical and maximum record of one timing quantity from index first, default 0.
#define TIMING_TRIPLE(first, stem, flags, help, typical)             \
    {first, DigitalParam(stem "MN", 0, 'A', flags, help "min")},     \
    {first + 1, DigitalParam(stem "TY", 0, 'A', flags, help typical)}, \
    {first + 2, DigitalParam(stem "MX", 0, 'A', flags, help "max")}

// The minimum, typical and maximum record of one converter time from index first, default 10 ns.
#define CONVERTER_TRIPLE(first, stem, text)                                       \
    {first, DigitalParam(stem "MN", 1e-8, 'A', 0x205, "Minimum " text)},          \
    {first + 1, DigitalParam(stem "TY", 1e-8, 'A', 0x205, "Typical " text)},      \
    {first + 2, DigitalParam(stem "MX", 1e-8, 'A', 0x205, "Maximum " text)}

// The six delays of a gate; the tristate gate begins with them.
#define UGATE_ROWS                                                           \
    TIMING_TRIPLE(kUGateTplh, "TPLH", 0x205, "Delay low to high, ", "nom"),  \
    TIMING_TRIPLE(kUGateTphl, "TPHL", 0x205, "Delay high to low, ", "nom")

// The read delays of a memory; the RAM begins with them.
#define UROM_ROWS                                                                            \
    TIMING_TRIPLE(kURomTpadh, "TPADH", 0x205, "Delay:address to data, low to hi ", "typ"),   \
    TIMING_TRIPLE(kURomTpadl, "TPADL", 0x205, "Delay:address to data, hi to low ", "typ"),   \
    TIMING_TRIPLE(kURomTpedh, "TPEDH", 0x205, "Delay:enable to data, hiZ to hi ", "typ"),    \
    TIMING_TRIPLE(kURomTpedl, "TPEDL", 0x205, "Delay:enable to data, hiZ to low ", "typ"),   \
    TIMING_TRIPLE(kURomTpedhz, "TPEDHZ", 0x205, "Delay:enable to data, hi to hiZ ", "typ"),  \
    TIMING_TRIPLE(kURomTpedlz, "TPEDLZ", 0x205, "Delay:enable to data, low to hiZ ", "typ")

// The AtoD and DtoA interface subcircuits of level k.
#define UIO_INTERFACES(k)                                                                                 \
    {kUIoInterfaces + 2 * ((k) - 1),                                                                      \
     TextParam("ATOD" #k, nullptr, 'A', 0x205, "(Level " #k ") Name of AtoD interface subcircuit")},      \
    {kUIoInterfaces + 2 * ((k) - 1) + 1,                                                                  \
     TextParam("DTOA" #k, nullptr, 'A', 0x205, "(Level " #k ") Name of DtoA interface subcircuit")}

// A switching time of the DtoA interfaces of the four levels, from index first.
#define UIO_SWITCHING(first, stem, text)                                                  \
    {first, DigitalParam(stem "1", 0, 'A', 0x205, text "1")},                             \
    {first + 1, DigitalParam(stem "2", 0, 'A', 0x205, text "2")},                         \
    {first + 2, DigitalParam(stem "3", 0, 'A', 0x205, text "3")},                         \
    {first + 3, DigitalParam(stem "4", 0, 'A', 0x205, text "4")}

namespace {

constexpr CParamRow<CIndexedParams> kDOutputRows[] = {
    {kDOutRload, DigitalParam("RLOAD", 0, 'A', 0x5, "Output resistor")},
    {kDOutCload, DigitalParam("CLOAD", 0, 'A', 0x205, "Output capacitor")},
    {kDOutTimescale, DigitalParam("TIMESCALE", 1, 'A', 0x5, "scale factor for TIMESTEP")},
    DOUTPUT_STATE(0, 48.0, 0, 0.8), DOUTPUT_STATE(1, 49.0, 0.8, 10), DOUTPUT_STATE(2, 0.0, 0, 0),
    DOUTPUT_STATE(3, 0.0, 0, 0), DOUTPUT_STATE(4, 0.0, 0, 0), DOUTPUT_STATE(5, 0.0, 0, 0),
    DOUTPUT_STATE(6, 0.0, 0, 0), DOUTPUT_STATE(7, 0.0, 0, 0), DOUTPUT_STATE(8, 0.0, 0, 0),
    DOUTPUT_STATE(9, 0.0, 0, 0), DOUTPUT_STATE(10, 0.0, 0, 0), DOUTPUT_STATE(11, 0.0, 0, 0),
    DOUTPUT_STATE(12, 0.0, 0, 0), DOUTPUT_STATE(13, 0.0, 0, 0), DOUTPUT_STATE(14, 0.0, 0, 0),
    DOUTPUT_STATE(15, 0.0, 0, 0), DOUTPUT_STATE(16, 0.0, 0, 0), DOUTPUT_STATE(17, 0.0, 0, 0),
    DOUTPUT_STATE(18, 0.0, 0, 0), DOUTPUT_STATE(19, 0.0, 0, 0),
    {kDOutOutside, StateChar("SXNAME", 0.0, "State to use when voltage is outside other state ranges.")},
};
static_assert(RowsAreSound(kDOutputRows, kDOutParamCount));

constexpr CParamRow<CIndexedParams> kDInputRows[] = {
    {kDInClo, DigitalParam("CLO", 0, 'A', 0x205, "capacitance to low level node")},
    {kDInChi, DigitalParam("CHI", 0, 'A', 0x205, "capacitance to high level node")},
    DINPUT_STATE(0, 48.0, 3.5e-9, 7.13, 389), DINPUT_STATE(1, 49.0, 5.5e-9, 467, 200),
    DINPUT_STATE(2, 0.0, 0, 0, 0), DINPUT_STATE(3, 0.0, 0, 0, 0), DINPUT_STATE(4, 0.0, 0, 0, 0),
    DINPUT_STATE(5, 0.0, 0, 0, 0), DINPUT_STATE(6, 0.0, 0, 0, 0), DINPUT_STATE(7, 0.0, 0, 0, 0),
    DINPUT_STATE(8, 0.0, 0, 0, 0), DINPUT_STATE(9, 0.0, 0, 0, 0), DINPUT_STATE(10, 0.0, 0, 0, 0),
    DINPUT_STATE(11, 0.0, 0, 0, 0), DINPUT_STATE(12, 0.0, 0, 0, 0), DINPUT_STATE(13, 0.0, 0, 0, 0),
    DINPUT_STATE(14, 0.0, 0, 0, 0), DINPUT_STATE(15, 0.0, 0, 0, 0), DINPUT_STATE(16, 0.0, 0, 0, 0),
    DINPUT_STATE(17, 0.0, 0, 0, 0), DINPUT_STATE(18, 0.0, 0, 0, 0), DINPUT_STATE(19, 0.0, 0, 0, 0),
};
static_assert(RowsAreSound(kDInputRows, kDInParamCount));

constexpr CParamRow<CIndexedParams> kUAdcRows[] = {
    CONVERTER_TRIPLE(kUAdcTpcs, "TPCS", "delay from rising edge of Convert to rising edge of Status"),
    CONVERTER_TRIPLE(kUAdcTpsd, "TPSD", "delay from rising edge of Status to valid data out"),
    CONVERTER_TRIPLE(kUAdcTpds, "TPDS", "delay from data outputs valid to falling edge of Status"),
};
static_assert(RowsAreSound(kUAdcRows, kUAdcParamCount));

constexpr CParamRow<CIndexedParams> kUDacRows[] = {
    CONVERTER_TRIPLE(kUDacTsw, "TSW", "switching time from data change to stable analog output"),
};
static_assert(RowsAreSound(kUDacRows, kUDacParamCount));

constexpr CParamRow<CIndexedParams> kUGateRows[] = {
    UGATE_ROWS,
};
static_assert(RowsAreSound(kUGateRows, kUGateParamCount));

constexpr CParamRow<CIndexedParams> kUTGateRows[] = {
    UGATE_ROWS,
    TIMING_TRIPLE(kUTGateTplz, "TPLZ", 0x205, "Delay low to Z, ", "nom"),
    TIMING_TRIPLE(kUTGateTphz, "TPHZ", 0x205, "Delay high to Z, ", "nom"),
    TIMING_TRIPLE(kUTGateTpzl, "TPZL", 0x205, "Delay Z to low, ", "nom"),
    TIMING_TRIPLE(kUTGateTpzh, "TPZH", 0x205, "Delay Z to high, ", "nom"),
};
static_assert(RowsAreSound(kUTGateRows, kUTGateParamCount));

constexpr CParamRow<CIndexedParams> kUEffRows[] = {
    TIMING_TRIPLE(kUEffTppcqlh, "TPPCQLH", 0x205, "Delay :preb/clrb to q/qb low to hi, ", "typ"),
    TIMING_TRIPLE(kUEffTppcqhl, "TPPCQHL", 0x205, "Delay :preb/clrb to q/qb hi to low, ", "typ"),
    TIMING_TRIPLE(kUEffTwpcl, "TWPCL", 0x205, "min preb/clrb width low, ", "nom"),
    TIMING_TRIPLE(kUEffTpclkqlh, "TPCLKQLH", 0x205, "Delay :clk/clkb edge to q/qb low to hi, ", "typ"),
    TIMING_TRIPLE(kUEffTpclkqhl, "TPCLKQHL", 0x205, "Delay :clk/clkb edge to q/qb hi to low, ", "typ"),
    TIMING_TRIPLE(kUEffTwclkl, "TWCLKL", 0x205, "Min clk/clkb width low, ", "nom"),
    TIMING_TRIPLE(kUEffTwclkh, "TWCLKH", 0x205, "Min clk/clkb width hi, ", "nom"),
    TIMING_TRIPLE(kUEffTsudclk, "TSUDCLK", 0x205, "Setup j/k/d to clk/clkb edge, ", "typ"),
    TIMING_TRIPLE(kUEffTsupcclkh, "TSUPCCLKH", 0x205, "Setup preb/clrb hi to clk/clkb edge, ", "typ"),
    TIMING_TRIPLE(kUEffThdclk, "THDCLK", 0x205, "Hold j/k/d after clk/clkb edge, ", "typ"),
};
static_assert(RowsAreSound(kUEffRows, kUEffParamCount));

constexpr CParamRow<CIndexedParams> kUGffRows[] = {
    TIMING_TRIPLE(kUGffTppcqlh, "TPPCQLH", 0x205, "Delay :preb/clrb to q/qb low to hi, ", "typ"),
    TIMING_TRIPLE(kUGffTppcqhl, "TPPCQHL", 0x205, "Delay :preb/clrb to q/qb hi to low, ", "typ"),
    TIMING_TRIPLE(kUGffTwpcl, "TWPCL", 0x205, "Min preb/clrb to low, ", "nom"),
    TIMING_TRIPLE(kUGffTpgqlh, "TPGQLH", 0x205, "Delay :gate to q/qb low to hi, ", "typ"),
    TIMING_TRIPLE(kUGffTpgqhl, "TPGQHL", 0x205, "Delay :gate to q/qb hi to low, ", "typ"),
    TIMING_TRIPLE(kUGffTpdqlh, "TPDQLH", 0x205, "Delay s/r/d to q/qb low to hi, ", "nom"),
    TIMING_TRIPLE(kUGffTpdqhl, "TPDQHL", 0x205, "Delay s/r/d to q/qb hi to low, ", "nom"),
    TIMING_TRIPLE(kUGffTwgh, "TWGH", 0x205, "Min gate width hi, ", "nom"),
    TIMING_TRIPLE(kUGffTsudg, "TSUDG", 0x205, "Setup s/r/d to gate edge, ", "typ"),
    TIMING_TRIPLE(kUGffTsupcgh, "TSUPCGH", 0x205, "Setup preb/clrb hi to gate edge, ", "typ"),
    TIMING_TRIPLE(kUGffThdg, "THDG", 0x205, "Hold s/r/d after gate edge, ", "typ"),
};
static_assert(RowsAreSound(kUGffRows, kUGffParamCount));

constexpr CParamRow<CIndexedParams> kUDlyRows[] = {
    TIMING_TRIPLE(kUDlyDly, "DLY", 0x5, "Delay ", "typical"),
};
static_assert(RowsAreSound(kUDlyRows, kUDlyParamCount));

// Delays start at -1, not at the unset state of the other timing models: programmable arrays always
// receive their defaults.
constexpr CParamRow<CIndexedParams> kUPldRows[] = {
    {kUPldTplh, DigitalParam("TPLHMN", -1, 'A', 0x205, "Delay: in to out, low to hi, min")},
    {kUPldTplh + 1, DigitalParam("TPLHTY", -1, 'A', 0x205, "Delay: in to out, low to hi, typ")},
    {kUPldTplh + 2, DigitalParam("TPLHMX", -1, 'A', 0x205, "Delay: in to out, low to hi, max")},
    {kUPldTphl, DigitalParam("TPHLMN", -1, 'A', 0x205, "Delay: in to out, hi to low, min")},
    {kUPldTphl + 1, DigitalParam("TPHLTY", -1, 'A', 0x205, "Delay: in to out, hi to low, typ")},
    {kUPldTphl + 2, DigitalParam("TPHLMX", -1, 'A', 0x205, "Delay: in to out, hi to low, max")},
    {kUPldOffset, DigitalParam("OFFSET", 0, 'G', 0x205, "JEDEC file map: Address of first input and first gate program")},
    {kUPldCompoffset, DigitalParam("COMPOFFSET", 1, 'G', 0x205,
                                   "JEDEC file map: Address of complement of first input and first gate program")},
    {kUPldInscale, DigitalParam("INSCALE", 0, 'G', 0x205,
                                "JEDEC file map: Amount the JEDEC file address changes for each new input pin")},
    {kUPldOutscale, DigitalParam("OUTSCALE", 0, 'G', 0x205,
                                 "JEDEC file map: Amount the JEDEC file address changes for each new output pin (gate)")},
};
static_assert(RowsAreSound(kUPldRows, kUPldParamCount));

constexpr CParamRow<CIndexedParams> kURomRows[] = {
    UROM_ROWS,
};
static_assert(RowsAreSound(kURomRows, kURomParamCount));

constexpr CParamRow<CIndexedParams> kURamRows[] = {
    UROM_ROWS,
    TIMING_TRIPLE(kURamTsudew, "TSUDEW", 0x205, "Min setup time:data to write enable rise, ", "typ"),
    TIMING_TRIPLE(kURamTsuaew, "TSUAEW", 0x205, "Min setup time:address to write enable rise, ", "typ"),
    TIMING_TRIPLE(kURamTwewh, "TWEWH", 0x205, "Min width enable write hi, ", "typ"),
    TIMING_TRIPLE(kURamTwewl, "TWEWL", 0x205, "Min width enable write low, ", "typ"),
    TIMING_TRIPLE(kURamThdew, "THDEW", 0x205, "Min hold time:write enable fall to data change ", "typ"),
    TIMING_TRIPLE(kURamThaew, "THAEW", 0x205, "Min hold time:write enable fall to address change ", "typ"),
};
static_assert(RowsAreSound(kURamRows, kURamParamCount));

constexpr CParamRow<CIndexedParams> kUBgtRows[] = {
    {kUBgtEmpty, DigitalParam("", 0, 'A', 0x1, "")},
};
static_assert(RowsAreSound(kUBgtRows, kUBgtRowCount));

// The interface subcircuit names (texts) default to the program's own interface models once the
// tables are completed at start-up.
constexpr CParamRow<CIndexedParams> kUIoRows[] = {
    {kUIoInld, DigitalParam("INLD", 0, 'A', 0x205, "Input load capacitance")},
    {kUIoOutld, DigitalParam("OUTLD", 0, 'A', 0x205, "Output load capacitance")},
    {kUIoDrvh, DigitalParam("DRVH", 50, 'A', 0x205, "Output high resistance")},
    {kUIoDrvl, DigitalParam("DRVL", 50, 'A', 0x205, "Output low resistance")},
    UIO_INTERFACES(1), UIO_INTERFACES(2), UIO_INTERFACES(3), UIO_INTERFACES(4),
    UIO_SWITCHING(kUIoTswlh, "TSWLH", "Switching time low to high for DtoA"),
    UIO_SWITCHING(kUIoTswhl, "TSWHL", "Switching time high to low for DtoA"),
    {kUIoDigpower, TextParam("DIGPOWER", nullptr, 'A', 0x205, "Name of power supply subcircuit")},
};
static_assert(RowsAreSound(kUIoRows, kUIoParamCount));

} // namespace

#undef DOUTPUT_STATE
#undef DINPUT_STATE
#undef TIMING_TRIPLE
#undef CONVERTER_TRIPLE
#undef UGATE_ROWS
#undef UROM_ROWS
#undef UIO_INTERFACES
#undef UIO_SWITCHING

constinit std::array<ModelParamRecord, kDOutParamCount> DOutputRecords = RecordsOf(kDOutputRows);
constinit std::array<ModelParamRecord, kDInParamCount> DInputRecords = RecordsOf(kDInputRows);
constinit std::array<ModelParamRecord, kUAdcParamCount> UAdcRecords = RecordsOf(kUAdcRows);
constinit std::array<ModelParamRecord, kUDacParamCount> UDacRecords = RecordsOf(kUDacRows);
constinit std::array<ModelParamRecord, kUGateParamCount> UGateRecords = RecordsOf(kUGateRows);
constinit std::array<ModelParamRecord, kUTGateParamCount> UTGateRecords = RecordsOf(kUTGateRows);
constinit std::array<ModelParamRecord, kUEffParamCount> UEffRecords = RecordsOf(kUEffRows);
constinit std::array<ModelParamRecord, kUGffParamCount> UGffRecords = RecordsOf(kUGffRows);
constinit std::array<ModelParamRecord, kUDlyParamCount> UDlyRecords = RecordsOf(kUDlyRows);
constinit std::array<ModelParamRecord, kUPldParamCount> UPldRecords = RecordsOf(kUPldRows);
constinit std::array<ModelParamRecord, kURomParamCount> URomRecords = RecordsOf(kURomRows);
constinit std::array<ModelParamRecord, kURamParamCount> URamRecords = RecordsOf(kURamRows);
constinit std::array<ModelParamRecord, kUBgtRowCount> UBgtRecords = RecordsOf(kUBgtRows);
constinit std::array<ModelParamRecord, kUIoParamCount> UIoRecords = RecordsOf(kUIoRows);
