// The digital primitives a U line can name: each type's parameters in parentheses, whether it is an
// array of single elements, whether it takes a timing model, and how many nodes its definition has.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CCompDef;

// How the node list of a primitive is laid out on its line.
enum class PrimitiveLayout : int8_t {
    kPlain,          // the definition's pins in order
    kGateArray,      // inputs of every gate (k each), then every output
    kTristateArray,  // inputs of every gate, the shared enable, then every output
    kFlipFlop,       // three shared nodes, then each data column, the outputs, the inverted outputs
    kPerElement,     // one node per element (pull-ups)
    kLogicExpression,  // inputs, then outputs
    kPinDelay,       // p inputs, e enables, r references, p outputs
    kConstraint,     // the first parameter's count of inputs
    kAndOr,          // k·g inputs and one output, one element
};

struct CDigitalPrimitive {
    const char* name;
    int8_t parameterCount;       // numbers in parentheses: 0 to 3
    const char* elementKind;     // an array's single element; null for other rows
    int8_t inputsPerGate;        // fixed inputs of a gate (0: the first parameter gives them)
    int8_t fixedPins;            // pins besides the inputs (outputs, enables, shared nodes)
    bool timingModel;            // the line names a timing model before its I/O model
    PrimitiveLayout layout;
};

// The row of that type (compared exactly, as the line is upper-cased), or null.
const CDigitalPrimitive* FindDigitalPrimitive(const char* type);


// The definition a U element stands for: its type (an array's single kind), the numbers it keeps
// and its pin count; compDef is the run's generated definition for it.
struct CDigitalDef {
    std::string type;
    std::vector<int32_t> params;
    int32_t pinCount = 0;
    const CCompDef* compDef = nullptr;
    bool drawn = false;   // a drawn part's library definition, made again by every generation
};

class CCirRecord;
class CThread;

// The primitive type a drawn part of the component kind stands for, as a U line names it ("INV",
// "DFF", "STIM" for the digital switch and state, "ROM" and "RAM" for the rows without a name).
std::string DigitalPrimitiveTypeOfKind(int kind);
// A drawn part whose kind is a digital primitive (the N and O interfaces excepted: the digital
// side takes those by their kind).
bool IsDrawnDigitalPrimitive(const CCirRecord& element);
// Gives every active drawn digital primitive of the run the definition its U line would have (the
// run's digitalDefs, found by DigitalDefOf), with the pin names of the expression primitives and
// the programs of the digital switch and state as temporary attributes. 0, or a reported status.
int TakeDrawnDigitalParts(CThread& run);
// The text of a digital primitive's attribute as the digital set-up reads it: a U line's as its
// line gave it (the text road keeps its own rules for symbols); a drawn part's with the run
// section's symbols replaced, through the expansion every drawn part's attributes take
// (CDefineTable::ExpandAttribute): the numbers MNTYMXDLY, IO_LEVEL and TIMESTEP with the parentheses
// an inserted value needs, names and programs as text ('/' and '\' inside names for the LOGIC,
// PINDELAY and CONSTRAINT texts). 0, or the status of a failed expansion (reported against the part).
int DigitalAttrText(CThread& run, CCirRecord& element, int attributeId, std::string& text);
