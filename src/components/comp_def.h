// A component definition: the named part a user places on a schematic (loaded from a component
// library file or carried in a circuit file), or a definition generated for netlist elements that
// have none. It binds a name to a row of the component-kind table (comp_kind_table.h), to a shape
// by name, to pin positions and to a few numbers that refine the kind.
#pragma once
#include <string>
#include <vector>

// Mask bits of a definition.
constexpr int kCompMaskPalette = 0x000F;
constexpr int kCompMaskIbis = 0x0010;
constexpr int kCompMaskShowParams = 0x0020;
constexpr int kCompMaskShowModel = 0x0040;
constexpr int kCompMaskNameIsModel = 0x0080;   // the component name is the model's name
constexpr int kCompMaskShowValue = 0x0800;
constexpr int kCompMaskShowPart = 0x1000;
constexpr int kCompMaskShowPinNumbers = 0x2000;
constexpr int kCompMaskShowPinNames = 0x4000;
constexpr int kCompMaskWritten = 0x8000;       // transient: handled while a circuit file is written

constexpr const char* kAutoMacroShape = "AutoMacro";
constexpr const char* kShapeNotFound = "Shape not Found";

struct CCompDef {
    std::string name;     // generated ones: the kind's SPICE prefix, a running number and "$"
    std::string memo;
    std::string link;
    int compKind = 0;
    int pinCount = 0;
    bool generated = false;

    // ---- library fields ----
    int mask = 0;
    int groupId = -1;             // the group of its library file; -1 the file's root
    int labelOffset[4] = {0, 0, 0, 0};
    int data1 = 0;
    int data2 = 0;
    int used = 0;                 // times placed
    std::string shapeName;
    struct ShapeAlias {
        std::string group;
        std::string shape;
        bool used = false;        // set while a circuit file decides which aliases it writes
    };
    std::vector<ShapeAlias> aliases;
    int autoRect[4] = {0, 0, 0, 0};   // left, top, right, bottom of the automatic macro body
    double cost = 0.0;
    double power = 0.0;

    // The pins: the default name, and for a Macro or Subckt pin with an alternate name that name
    // (the node it joins inside the macro: a hidden pin), "" otherwise.
    struct Pin {
        std::string name;
        std::string hiddenNode;
        // Where the pin lies from the component's position, grid units, before any rotation.
        int x = 0;
        int y = 0;
        // The far end of the pin line; 0,0 when the pin has none.
        int x2 = 0;
        int y2 = 0;
        // Kinds with their own pin names: 'a' analog, 'd' digital, '?' undetermined, 'i' input,
        // 'o' output, 'e' enable, 'r' reference; 0 for the other kinds.
        char classLetter = 0;
    };
    std::vector<Pin> pins;
    // The pin whose default name is the name (any case); -1 when none.
    int FindPin(const char* pinName) const;
    // True for a hidden pin (a Macro or Subckt pin with an alternate name).
    bool IsPinClassFlagged(int pin) const;
    // The pin's default name; "" for an index outside the pins.
    std::string GetPinName(int pin) const;
    // The alternate name of a flagged pin, else "".
    std::string GetAltPinName(int pin) const;

    // The shape name as files write it: "AutoMacro", the stored name, or "Shape not Found" when
    // none is stored.
    std::string GetShapeName() const;
    bool UsesAutoMacroShape() const;
    // The name, and ":" and the memo when the memo is not empty and differs (any case) from the name;
    // "" for a kind outside the table.
    std::string GetDisplayName() const;
    // The pin's default name by the kind's pin class (the stored name for kinds with their own pin
    // names; "????" when such a definition has no pins).
    std::string DefaultPinName(int pin) const;
    // The number of pins a part of this definition has by its kind, DATA1, DATA2 and its own pin
    // count; -1 when DATA1 or DATA2 are out of range.
    int GetTotalPinCount() const;
    // Resizes the pins (a definition that had none gets a column two grid units apart).
    void SetPinCount(int count);
    // Stores a pin of a kind with its own pin names; the class letter is normalised by the kind,
    // and a Macro or Subckt pin with an alternate name is flagged.
    void SetPin(int pin, char classLetter, const std::string& pinName, const std::string& altName);
    // The default names of every pin (what the netlist and the pin lookups read) set from the kind.
    void NamePinsByKind();
};

// 1 when the two differ in what changes the circuit (kind, DATA1, DATA2, pin count, pin positions,
// own pin names and letters), else 2 when only the shape or aliases differ, else 0.
int CompareCompDefs(const CCompDef& first, const CCompDef& second);
