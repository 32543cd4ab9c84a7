// Records of the digital models: the analog-to-digital output model DOUTPUT (which state a node
// voltage reads as), the digital-to-analog input model DINPUT (how each state drives a node), the
// converter timing models UADC and UDAC, the timing models of gates, flip-flops, latches, delay
// lines, programmable arrays and memories, and the I/O model UIO of a digital part. Timing values
// come in triples of minimum (..MN), typical (..TY) and maximum (..MX). The reference values of
// these records are all 0: their middle values do not repeat the defaults. Value slots 64 to 66 of
// DOUTPUT and 9 of UADC belong to the digital simulation.
#include "models/model_param_tables.h"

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

// The state character and voltage range of one state of DOUTPUT.
#define DOUTPUT_STATE(k, code, low, high)                                                  \
    StateChar("S" #k "NAME", code, "State '" #k "' character abbreviation"),               \
    DigitalParam("S" #k "VLO", low, 'A', 0x5, "State '" #k "' low level voltage"),         \
    DigitalParam("S" #k "VHI", high, 'A', 0x5, "State '" #k "' high level voltage")

// The state character, switching time and drive resistances of one state of DINPUT.
#define DINPUT_STATE(k, code, tsw, rlo, rhi)                                                        \
    StateChar("S" #k "NAME", code, "State '" #k "' character abbreviation"),                        \
    DigitalParam("S" #k "TSW", tsw, 'A', 0x5, "State '" #k "' switching time"),                    \
    DigitalParam("S" #k "RLO", rlo, 'A', 0x5, "State '" #k "' resistance to low level node"),       \
    DigitalParam("S" #k "RHI", rhi, 'A', 0x5, "State '" #k "' resistance to high level node")

// The minimum, typical and maximum record of one timing quantity, default 0.
#define TIMING_TRIPLE(stem, flags, help, typical)               \
    DigitalParam(stem "MN", 0, 'A', flags, help "min"),        \
    DigitalParam(stem "TY", 0, 'A', flags, help typical),       \
    DigitalParam(stem "MX", 0, 'A', flags, help "max")

ModelParamRecord DOutputRecords[] = {
    DigitalParam("RLOAD", 0, 'A', 0x5, "Output resistor"),  // 0
    DigitalParam("CLOAD", 0, 'A', 0x205, "Output capacitor"),  // 1
    DigitalParam("TIMESCALE", 1, 'A', 0x5, "scale factor for TIMESTEP"),  // 2
    // 3 to 62: twenty states of three records
    DOUTPUT_STATE(0, 48.0, 0, 0.8), DOUTPUT_STATE(1, 49.0, 0.8, 10), DOUTPUT_STATE(2, 0.0, 0, 0),
    DOUTPUT_STATE(3, 0.0, 0, 0), DOUTPUT_STATE(4, 0.0, 0, 0), DOUTPUT_STATE(5, 0.0, 0, 0),
    DOUTPUT_STATE(6, 0.0, 0, 0), DOUTPUT_STATE(7, 0.0, 0, 0), DOUTPUT_STATE(8, 0.0, 0, 0),
    DOUTPUT_STATE(9, 0.0, 0, 0), DOUTPUT_STATE(10, 0.0, 0, 0), DOUTPUT_STATE(11, 0.0, 0, 0),
    DOUTPUT_STATE(12, 0.0, 0, 0), DOUTPUT_STATE(13, 0.0, 0, 0), DOUTPUT_STATE(14, 0.0, 0, 0),
    DOUTPUT_STATE(15, 0.0, 0, 0), DOUTPUT_STATE(16, 0.0, 0, 0), DOUTPUT_STATE(17, 0.0, 0, 0),
    DOUTPUT_STATE(18, 0.0, 0, 0), DOUTPUT_STATE(19, 0.0, 0, 0),
    StateChar("SXNAME", 0.0, "State to use when voltage is outside other state ranges."),  // 63
};

ModelParamRecord DInputRecords[] = {
    DigitalParam("CLO", 0, 'A', 0x205, "capacitance to low level node"),  // 0
    DigitalParam("CHI", 0, 'A', 0x205, "capacitance to high level node"),  // 1
    // 2 to 81: twenty states of four records
    DINPUT_STATE(0, 48.0, 3.5e-9, 7.13, 389), DINPUT_STATE(1, 49.0, 5.5e-9, 467, 200),
    DINPUT_STATE(2, 0.0, 0, 0, 0), DINPUT_STATE(3, 0.0, 0, 0, 0), DINPUT_STATE(4, 0.0, 0, 0, 0),
    DINPUT_STATE(5, 0.0, 0, 0, 0), DINPUT_STATE(6, 0.0, 0, 0, 0), DINPUT_STATE(7, 0.0, 0, 0, 0),
    DINPUT_STATE(8, 0.0, 0, 0, 0), DINPUT_STATE(9, 0.0, 0, 0, 0), DINPUT_STATE(10, 0.0, 0, 0, 0),
    DINPUT_STATE(11, 0.0, 0, 0, 0), DINPUT_STATE(12, 0.0, 0, 0, 0), DINPUT_STATE(13, 0.0, 0, 0, 0),
    DINPUT_STATE(14, 0.0, 0, 0, 0), DINPUT_STATE(15, 0.0, 0, 0, 0), DINPUT_STATE(16, 0.0, 0, 0, 0),
    DINPUT_STATE(17, 0.0, 0, 0, 0), DINPUT_STATE(18, 0.0, 0, 0, 0), DINPUT_STATE(19, 0.0, 0, 0, 0),
};

ModelParamRecord UAdcRecords[] = {
    DigitalParam("TPCSMN", 1e-8, 'A', 0x205, "Minimum delay from rising edge of Convert to rising edge of Status"),
    DigitalParam("TPCSTY", 1e-8, 'A', 0x205, "Typical delay from rising edge of Convert to rising edge of Status"),
    DigitalParam("TPCSMX", 1e-8, 'A', 0x205, "Maximum delay from rising edge of Convert to rising edge of Status"),
    DigitalParam("TPSDMN", 1e-8, 'A', 0x205, "Minimum delay from rising edge of Status to valid data out"),
    DigitalParam("TPSDTY", 1e-8, 'A', 0x205, "Typical delay from rising edge of Status to valid data out"),
    DigitalParam("TPSDMX", 1e-8, 'A', 0x205, "Maximum delay from rising edge of Status to valid data out"),
    DigitalParam("TPDSMN", 1e-8, 'A', 0x205, "Minimum delay from data outputs valid to falling edge of Status"),
    DigitalParam("TPDSTY", 1e-8, 'A', 0x205, "Typical delay from data outputs valid to falling edge of Status"),
    DigitalParam("TPDSMX", 1e-8, 'A', 0x205, "Maximum delay from data outputs valid to falling edge of Status"),
};

ModelParamRecord UDacRecords[] = {
    DigitalParam("TSWMN", 1e-8, 'A', 0x205, "Minimum switching time from data change to stable analog output"),
    DigitalParam("TSWTY", 1e-8, 'A', 0x205, "Typical switching time from data change to stable analog output"),
    DigitalParam("TSWMX", 1e-8, 'A', 0x205, "Maximum switching time from data change to stable analog output"),
};

// The six delays of a gate; the tristate gate begins with them.
#define UGATE_ROWS                                                 \
    TIMING_TRIPLE("TPLH", 0x205, "Delay low to high, ", "nom"),    \
    TIMING_TRIPLE("TPHL", 0x205, "Delay high to low, ", "nom")

ModelParamRecord UGateRecords[] = {
    UGATE_ROWS,
};

ModelParamRecord UTGateRecords[] = {
    UGATE_ROWS,  // 0 to 5
    TIMING_TRIPLE("TPLZ", 0x205, "Delay low to Z, ", "nom"),  // 6 to 8
    TIMING_TRIPLE("TPHZ", 0x205, "Delay high to Z, ", "nom"),  // 9 to 11
    TIMING_TRIPLE("TPZL", 0x205, "Delay Z to low, ", "nom"),  // 12 to 14
    TIMING_TRIPLE("TPZH", 0x205, "Delay Z to high, ", "nom"),  // 15 to 17
};

ModelParamRecord UEffRecords[] = {
    TIMING_TRIPLE("TPPCQLH", 0x205, "Delay :preb/clrb to q/qb low to hi, ", "typ"),  // 0 to 2
    TIMING_TRIPLE("TPPCQHL", 0x205, "Delay :preb/clrb to q/qb hi to low, ", "typ"),  // 3 to 5
    TIMING_TRIPLE("TWPCL", 0x205, "min preb/clrb width low, ", "nom"),  // 6 to 8
    TIMING_TRIPLE("TPCLKQLH", 0x205, "Delay :clk/clkb edge to q/qb low to hi, ", "typ"),  // 9 to 11
    TIMING_TRIPLE("TPCLKQHL", 0x205, "Delay :clk/clkb edge to q/qb hi to low, ", "typ"),  // 12 to 14
    TIMING_TRIPLE("TWCLKL", 0x205, "Min clk/clkb width low, ", "nom"),  // 15 to 17
    TIMING_TRIPLE("TWCLKH", 0x205, "Min clk/clkb width hi, ", "nom"),  // 18 to 20
    TIMING_TRIPLE("TSUDCLK", 0x205, "Setup j/k/d to clk/clkb edge, ", "typ"),  // 21 to 23
    TIMING_TRIPLE("TSUPCCLKH", 0x205, "Setup preb/clrb hi to clk/clkb edge, ", "typ"),  // 24 to 26
    TIMING_TRIPLE("THDCLK", 0x205, "Hold j/k/d after clk/clkb edge, ", "typ"),  // 27 to 29
};

ModelParamRecord UGffRecords[] = {
    TIMING_TRIPLE("TPPCQLH", 0x205, "Delay :preb/clrb to q/qb low to hi, ", "typ"),  // 0 to 2
    TIMING_TRIPLE("TPPCQHL", 0x205, "Delay :preb/clrb to q/qb hi to low, ", "typ"),  // 3 to 5
    TIMING_TRIPLE("TWPCL", 0x205, "Min preb/clrb to low, ", "nom"),  // 6 to 8
    TIMING_TRIPLE("TPGQLH", 0x205, "Delay :gate to q/qb low to hi, ", "typ"),  // 9 to 11
    TIMING_TRIPLE("TPGQHL", 0x205, "Delay :gate to q/qb hi to low, ", "typ"),  // 12 to 14
    TIMING_TRIPLE("TPDQLH", 0x205, "Delay s/r/d to q/qb low to hi, ", "nom"),  // 15 to 17
    TIMING_TRIPLE("TPDQHL", 0x205, "Delay s/r/d to q/qb hi to low, ", "nom"),  // 18 to 20
    TIMING_TRIPLE("TWGH", 0x205, "Min gate width hi, ", "nom"),  // 21 to 23
    TIMING_TRIPLE("TSUDG", 0x205, "Setup s/r/d to gate edge, ", "typ"),  // 24 to 26
    TIMING_TRIPLE("TSUPCGH", 0x205, "Setup preb/clrb hi to gate edge, ", "typ"),  // 27 to 29
    TIMING_TRIPLE("THDG", 0x205, "Hold s/r/d after gate edge, ", "typ"),  // 30 to 32
};

ModelParamRecord UDlyRecords[] = {
    TIMING_TRIPLE("DLY", 0x5, "Delay ", "typical"),
};

// Delays start at -1, not at the unset state of the other timing models: programmable arrays always
// receive their defaults.
ModelParamRecord UPldRecords[] = {
    DigitalParam("TPLHMN", -1, 'A', 0x205, "Delay: in to out, low to hi, min"),  // 0
    DigitalParam("TPLHTY", -1, 'A', 0x205, "Delay: in to out, low to hi, typ"),  // 1
    DigitalParam("TPLHMX", -1, 'A', 0x205, "Delay: in to out, low to hi, max"),  // 2
    DigitalParam("TPHLMN", -1, 'A', 0x205, "Delay: in to out, hi to low, min"),  // 3
    DigitalParam("TPHLTY", -1, 'A', 0x205, "Delay: in to out, hi to low, typ"),  // 4
    DigitalParam("TPHLMX", -1, 'A', 0x205, "Delay: in to out, hi to low, max"),  // 5
    DigitalParam("OFFSET", 0, 'G', 0x205, "JEDEC file map: Address of first input and first gate program"),  // 6
    DigitalParam("COMPOFFSET", 1, 'G', 0x205,
                 "JEDEC file map: Address of complement of first input and first gate program"),  // 7
    DigitalParam("INSCALE", 0, 'G', 0x205,
                 "JEDEC file map: Amount the JEDEC file address changes for each new input pin"),  // 8
    DigitalParam("OUTSCALE", 0, 'G', 0x205,
                 "JEDEC file map: Amount the JEDEC file address changes for each new output pin (gate)"),  // 9
};

// The read delays of a memory; the RAM begins with them.
#define UROM_ROWS                                                                    \
    TIMING_TRIPLE("TPADH", 0x205, "Delay:address to data, low to hi ", "typ"),       \
    TIMING_TRIPLE("TPADL", 0x205, "Delay:address to data, hi to low ", "typ"),       \
    TIMING_TRIPLE("TPEDH", 0x205, "Delay:enable to data, hiZ to hi ", "typ"),        \
    TIMING_TRIPLE("TPEDL", 0x205, "Delay:enable to data, hiZ to low ", "typ"),       \
    TIMING_TRIPLE("TPEDHZ", 0x205, "Delay:enable to data, hi to hiZ ", "typ"),       \
    TIMING_TRIPLE("TPEDLZ", 0x205, "Delay:enable to data, low to hiZ ", "typ")

ModelParamRecord URomRecords[] = {
    UROM_ROWS,
};

ModelParamRecord URamRecords[] = {
    UROM_ROWS,  // 0 to 17
    TIMING_TRIPLE("TSUDEW", 0x205, "Min setup time:data to write enable rise, ", "typ"),  // 18 to 20
    TIMING_TRIPLE("TSUAEW", 0x205, "Min setup time:address to write enable rise, ", "typ"),  // 21 to 23
    TIMING_TRIPLE("TWEWH", 0x205, "Min width enable write hi, ", "typ"),  // 24 to 26
    TIMING_TRIPLE("TWEWL", 0x205, "Min width enable write low, ", "typ"),  // 27 to 29
    TIMING_TRIPLE("THDEW", 0x205, "Min hold time:write enable fall to data change ", "typ"),  // 30 to 32
    TIMING_TRIPLE("THAEW", 0x205, "Min hold time:write enable fall to address change ", "typ"),  // 33 to 35
};

// The bidirectional transfer gate has no parameters; the row only gives the entry its record pointer.
ModelParamRecord UBgtRecords[] = {
    DigitalParam("", 0, 'A', 0x1, ""),
};

// The interface subcircuit names (texts) default to the program's own interface models once the
// tables are completed at start-up.
ModelParamRecord UIoRecords[] = {
    DigitalParam("INLD", 0, 'A', 0x205, "Input load capacitance"),  // 0
    DigitalParam("OUTLD", 0, 'A', 0x205, "Output load capacitance"),  // 1
    DigitalParam("DRVH", 50, 'A', 0x205, "Output high resistance"),  // 2
    DigitalParam("DRVL", 50, 'A', 0x205, "Output low resistance"),  // 3
    TextParam("ATOD1", nullptr, 'A', 0x205, "(Level 1) Name of AtoD interface subcircuit"),  // 4
    TextParam("DTOA1", nullptr, 'A', 0x205, "(Level 1) Name of DtoA interface subcircuit"),  // 5
    TextParam("ATOD2", nullptr, 'A', 0x205, "(Level 2) Name of AtoD interface subcircuit"),  // 6
    TextParam("DTOA2", nullptr, 'A', 0x205, "(Level 2) Name of DtoA interface subcircuit"),  // 7
    TextParam("ATOD3", nullptr, 'A', 0x205, "(Level 3) Name of AtoD interface subcircuit"),  // 8
    TextParam("DTOA3", nullptr, 'A', 0x205, "(Level 3) Name of DtoA interface subcircuit"),  // 9
    TextParam("ATOD4", nullptr, 'A', 0x205, "(Level 4) Name of AtoD interface subcircuit"),  // 10
    TextParam("DTOA4", nullptr, 'A', 0x205, "(Level 4) Name of DtoA interface subcircuit"),  // 11
    DigitalParam("TSWLH1", 0, 'A', 0x205, "Switching time low to high for DtoA1"),  // 12
    DigitalParam("TSWLH2", 0, 'A', 0x205, "Switching time low to high for DtoA2"),  // 13
    DigitalParam("TSWLH3", 0, 'A', 0x205, "Switching time low to high for DtoA3"),  // 14
    DigitalParam("TSWLH4", 0, 'A', 0x205, "Switching time low to high for DtoA4"),  // 15
    DigitalParam("TSWHL1", 0, 'A', 0x205, "Switching time high to low for DtoA1"),  // 16
    DigitalParam("TSWHL2", 0, 'A', 0x205, "Switching time high to low for DtoA2"),  // 17
    DigitalParam("TSWHL3", 0, 'A', 0x205, "Switching time high to low for DtoA3"),  // 18
    DigitalParam("TSWHL4", 0, 'A', 0x205, "Switching time high to low for DtoA4"),  // 19
    TextParam("DIGPOWER", nullptr, 'A', 0x205, "Name of power supply subcircuit"),  // 20
};

#undef DOUTPUT_STATE
#undef DINPUT_STATE
#undef TIMING_TRIPLE
#undef UGATE_ROWS
#undef UROM_ROWS
