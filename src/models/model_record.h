// Model records: one model of a run (from a .MODEL statement, a library, the component parameters
// dialog or the worst-case set-up) with its values by parameter index, and the parameter slot of a
// device record.
//
// The value slots of a model follow the records of its type (models/model_params.h); the slots from
// the type's paramCount to its valueCount belong to the device family as working values.
#pragma once
#include "models/tolerance.h"

#include <cstdint>
#include <string>
#include <vector>

// The value, text and given-flag arrays of a model and the type they were made for.
struct CModelValues {
    // Replaces the arrays with zeroed ones sized by the type's value count (empty for a type without
    // value slots) and sets valuesIndex and the type. 0, or 15002 when memory runs out; the arrays
    // are then empty and the index and type unchanged. The text array is left as it is.
    int Allocate(int index, int type);

    std::vector<double> values;      // one per value slot of the type
    // By parameter index: the values of the text parameters; a model kept by an editor also holds
    // the display text of each value here.
    std::vector<std::string> texts;
    std::vector<uint8_t> given;      // one flag byte per value slot; non-zero: the parameter was given
    int modelType = -1;              // code in the model-type table
    int32_t valuesIndex = -1;        // the index the arrays were made for; -1 until allocated
};

// Where a model statement of a run section's model list comes from.
struct CModelOrigin {
    int kind = 2;           // 2: a line of netlist text (the circuit's, an include file's or a library's)
    int level = 1;          // circuit level the model belongs to: 0 global (libraries), 1 the circuit
    int section = 0;
    int page = -1;          // text page of the statement, -1 none
    int sourceIndex = -1;   // source-file index of the file it was read from, -1 none
    int line = 0;           // line of the statement in that file or page, 0 unknown
};

struct CModel : CModelValues {
    // An empty model of the type: no texts or arrays, both index words -1.
    explicit CModel(int type = -1);

    // Frees the arrays and texts; the model is empty afterwards. The destructor does the same.
    void Free();

    std::string name;
    std::string secondName;
    int32_t typeWord = 99;           // the model type plus 100
    int32_t modelIndex = -1;         // -1 until the model is filed

    // What a run section's model list keeps of a model statement.
    std::string akoName;             // the AKO parent's name (upper case); empty for a model of its own
    std::string statement;           // the .MODEL statement as entered, one line
    CModelOrigin origin;
    bool fromInclude = false;        // read from an include file or a library
    bool used = false;               // a device or another model asked for it
    // A statement of an include file that does not read (a value that is no number ...): kept by its
    // name and keyword type, and reported with this text when something uses the model, so that one
    // broken card of a large file stops only the circuits that use it.
    std::string readFault;
    // Parameters given as expressions ({KPN*2} or 'KPN*2'): evaluated with the run's symbols when the
    // model is resolved for a device; until then their slots hold the defaults.
    struct CExpressionValue {
        size_t index = 0;            // parameter index
        std::string text;            // the expression, without its braces or quotes
    };
    std::vector<CExpressionValue> expressions;
    // Tolerances written after parameter values ("R=1 LOT/1=5% DEV=1%"): the parameter, its record
    // (absolute, a percentage taken of the value) and the items as written, which a statement
    // written from the model carries again. The Monte Carlo cases vary them (plots/monte_carlo_cases.h).
    struct CParamTolerance {
        size_t index = 0;
        CTolerance tolerance;
        std::string text;
    };
    std::vector<CParamTolerance> tolerances;
    // The tolerance of the parameter; null when it has none.
    const CParamTolerance* ParamTolerance(size_t index) const;
    // The parameters a Monte Carlo case varied, in the order it varied them: the value before and
    // the varied value, so that the next case and the end of the run put the value back (unless
    // something else, a stepped value, has written the slot since).
    struct CCaseValue {
        size_t index = 0;
        double prior = 0.0;
        double varied = 0.0;
    };
    std::vector<CCaseValue> caseValues;
    CModel* parent = nullptr;   // not owned: a part's own copy for DEV draws (plots/monte_carlo_cases.h) names its model
    // Read with SPICE3's switch keywords SW or CSW (PSpice's text and ours write VSWITCH and
    // ISWITCH): the parameters it does not give take SPICE3's defaults when a switch uses it, ROFF
    // 1/GMIN and the threshold form with VT and VH (IT and IH) 0 (models/switch_devices.cpp).
    bool spice3Switch = false;
    // A run has told that a MOSFET of this model took the option squares where a SPICE3 text takes
    // others (models/mos_element_line.cpp); once per model.
    bool squaresNoted = false;
};

// Giving a diode model one of the parameters of the LEVEL 2 form (record flag kParamDiodeLevel2)
// without giving LEVEL makes it a LEVEL 2 model: value slot 0 becomes 2 and, when the model keeps
// value texts, text 0 becomes "2". Only models with given flags are looked at. Returns 0.
int ApplyDiodeLevel2(CModel& model);

// A parameter slot of a device record: which model parameter it overrides and with what.
struct CParamSlot {
    static constexpr int32_t kNoIndex = 0xFFFF;

    double value = 0.0;
    double secondValue = -1.0;
    int32_t index = kNoIndex;        // parameter index, kNoIndex for none
    uint8_t flag = 0;
};
