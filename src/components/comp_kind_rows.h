// The rows of the component-kind table that netlist element lines produce: each kind's number,
// display name, SPICE prefix, pin count, model type and the attribute its value text goes to (the
// kind's value attribute of the kind table, comp_kind_table.h, unless the line keeps its text whole).
//
// Kind numbers are fixed: a kind's number is what element records, component definitions and the
// model-type table (its compKind column) store. Rows are kept in ascending kind order; rows for
// further kinds are added as the parts that produce them are built.
#pragma once

struct CCompKindRow {
    int kind;
    const char* name;          // display name ("Resistor", "NPN", "NFV" ...)
    const char* spicePrefix;   // letter(s) generated definitions are named with
    int pinCount;
    int modelType;             // model-type code of the kind's models; -1 when it takes none
    bool noModelName;          // the element line never names a model although the kind has a type
    // The element line's value text stays whole in VALUE, where a drawn part of the kind spreads it
    // over attributes of its own (LAPLACE and its data points, FILE and EXPRESSION ...) or, the S
    // switch, has no value attribute.
    bool lineTextInValue;

    // The attribute id the value text goes to: VALUE for a line kept whole, else the kind's value
    // attribute (VALUE 2, RESISTANCE 101 ...; 0 for a kind without one).
    int ValueAttribute() const;
};

// Component kinds named by the netlist front end.
constexpr int kCompResistor = 2;
constexpr int kCompInductor = 3;
constexpr int kCompCapacitor = 4;
constexpr int kCompDiode = 5;
constexpr int kCompNpn = 6;
constexpr int kCompPnp = 7;
constexpr int kCompPmos = 8;
constexpr int kCompNmos = 9;
constexpr int kCompTransformer = 10;
constexpr int kCompISpice = 11;
constexpr int kCompTline = 15;
constexpr int kCompUserSource = 16;   // a V line whose value begins with USER
constexpr int kCompOpamp = 19;        // an X line that names an OPA model
constexpr int kCompPjfet = 24;
constexpr int kCompNjfet = 25;
constexpr int kCompVSpice = 30;
constexpr int kCompLFIofV = 31;
constexpr int kCompLFVofV = 33;
constexpr int kCompNFI = 35;
constexpr int kCompNpn4 = 36;
constexpr int kCompNFV = 37;
constexpr int kCompPnp4 = 38;
constexpr int kCompNTIofV = 39;
constexpr int kCompNTIofI = 40;
constexpr int kCompNTVofV = 41;
constexpr int kCompNTVofI = 42;
constexpr int kCompLTIofV = 43;
constexpr int kCompLTVofV = 45;
constexpr int kCompGaAsFet = 48;
constexpr int kCompGIofV = 50;
constexpr int kCompFIofI = 51;
constexpr int kCompEVofV = 52;
constexpr int kCompHVofI = 53;
constexpr int kCompVSwitch = 115;
constexpr int kCompISwitch = 116;
constexpr int kCompCoupling = 123;
constexpr int kCompNPort = 136;   // two pins per port: the count comes from its data file
constexpr int kCompIgbt = 147;
constexpr int kCompNpnT = 148;
constexpr int kCompNpn4T = 149;
constexpr int kCompPnpT = 150;
constexpr int kCompPnp4T = 151;
constexpr int kCompNmosT = 152;
constexpr int kCompPmosT = 153;
constexpr int kCompWavSource = 154;   // a V line whose value begins with WAV

// The row of the kind; null for a kind the table does not hold.
const CCompKindRow* FindCompKindRow(int kind);
// The kind's pin count; 0 for an unknown kind.
int CompKindPinCount(int kind);
// The kind's display name; "" for an unknown kind.
const char* CompKindName(int kind);
