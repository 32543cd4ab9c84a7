// Circuit objects as messages read them: a part's level and attribute values, and a grid text (a
// statement of a text page or a text on the schematic) with its level and source file. The
// destructor and CirAttrKindName are the circuit's (circuit/cir_object.cpp): the destructor frees
// a device the object keeps, and the kind names are the circuit's attribute table.
#pragma once
#include "support/cir_attr.h"

#include <cstdint>
#include <string>
#include <vector>

struct CDeviceInstance;

constexpr int kAttrPart = 1;        // "PART"
constexpr int kAttrFile = 4;        // "FILE"
constexpr int kAttrName = 5;        // "NAME"
constexpr int kAttrAddedBy = 129;   // the name of the part that added a generated part
// Attributes that element lines of netlist text set.
constexpr int kAttrValue = 2;                  // "VALUE"
constexpr int kAttrModel = 3;                  // "MODEL"
constexpr int kAttrFreq = 25;                  // "FREQ"
constexpr int kAttrRef = 27;                   // "REF"
constexpr int kAttrKeyword = 34;               // "KEYWORD"
constexpr int kAttrNoiseExpression = 58;       // "NOISE_EXPRESSION"
constexpr int kAttrCharge = 99;                // "CHARGE"
constexpr int kAttrFlux = 100;                 // "FLUX"
constexpr int kAttrResistance = 101;           // "RESISTANCE"
constexpr int kAttrInductance = 102;           // "INDUCTANCE"
constexpr int kAttrCapacitance = 103;          // "CAPACITANCE"
constexpr int kAttrDataPoints = 105;           // "NUMBER_OF_DATAPOINTS"
constexpr int kAttrTmaxConvolution = 106;      // "TMAX_FOR_CONVOLUTION"
// Attributes the component queries read.
constexpr int kAttrFormula = 20;               // "FORMULA"
constexpr int kAttrCoupling = 22;              // "COUPLING"
constexpr int kAttrState = 61;                 // "STATE"
constexpr int kAttrOnState = 63;               // "ON STATE"
constexpr int kAttrRon = 69;                   // "RON"
constexpr int kAttrRoff = 70;                  // "ROFF"
constexpr int kAttrAmpsOrVolts = 72;           // "AMPS OR VOLTS"
constexpr int kAttrAnalogOrDigital = 73;       // "ANALOG OR DIGITAL"
constexpr int kAttrShapeGroup = 95;            // "SHAPEGROUP"

// The attribute's name: the kind name of an id, or the given name.
std::string CirAttrKindName(CCirAttr attr);

class CCirObject {
public:
    CCirObject() = default;
    // A copy is a new object: it has no device yet.
    CCirObject(const CCirObject& other) : pagePlacement(other.pagePlacement) {}
    CCirObject& operator=(const CCirObject& other)
    {
        pagePlacement = other.pagePlacement;
        return *this;
    }
    // A device the component keeps (out of its family list) goes with it; a device still in its
    // family list only loses its link to the component.
    virtual ~CCirObject();
    // The loaded circuit level the object belongs to (1: the circuit itself).
    virtual int GetLevel() const = 0;
    // Whether the object has an attribute of its own kind (generated parts have none).
    virtual bool HasOwnKindAttribute() const = 0;
    // The attribute's value; "" when the attribute or its value is missing.
    virtual std::string GetAttrValue(CCirAttr attr) const = 0;
    // The netlist file (its source-file index) and line (from 1) the object was read from; -1 and 0
    // when it was not read from a line of a file.
    virtual int SourceFileIndex() const { return -1; }
    virtual int SourceLine() const { return 0; }

    CDeviceInstance* device = nullptr;   // the device made from this component, or null
    int pagePlacement = 0;               // the page-placement word (4: placed on a schematic page); last, for packing
};

// A key line of a circuit-file section that the reader carries without interpreting it: written
// back as read, after the interpreted key of the section's order it followed (-1: first).
struct CKeptKey {
    int after = -1;
    std::string line;
};

class CCirText {
public:
    virtual ~CCirText() = default;
    // Takes over every field of the other grid text.
    void CopyFrom(const CCirText& other) { *this = other; }

    std::string text;
    int level = 1;
    int sourceIndex = -1;   // index in the source-file table, -1 none
    // Where the text stands and how it is made: a new grid text has both placement words 1.
    int section = 0, page = 0;
    int placement1 = 1, placement2 = 1;
    int flags = 0;          // 1 flag object, 2 names a node, 4 refers to an instance pin, 0x80 keeps its name
    int style = 0;          // text style, taken from the page it is created on
    int originTag = -1;     // the origin tag of the run that created it (netlist/source_files.h index)
    uint8_t disabled = 0;
    // Schematic texts: position in pixels, the node a node-name text names (-1 none).
    int x = 0, y = 0;
    int nodeNumber = -1;
    bool connected = false;
    struct CSliderOrigin { std::string value, typed, written; };   // first ("%g"), as typed; last left
    std::vector<CSliderOrigin> sliderOrigin;   // one for a .define/.param text the arrow keys stepped
    // ---- circuit file ----
    uint8_t gridSnap = 1;                // the anchor stays on the grid
    std::vector<CKeptKey> keptKeys;      // the keys of its file section the reader does not interpret
    // ---- end: circuit file ----
};
