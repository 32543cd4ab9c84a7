// The range fields of every analysis kind as the Analysis Limits window shows them (over the field
// tables of netlist/limit_fields.h): their names, defaults and help texts, the window's templates,
// and the program-wide choice of the template in use.
#pragma once
#include "netlist/limit_fields.h"

#include <string>

class CG2DDoc;
class CThread;

constexpr int kLimitEditIdBase = 17131;     // edit control of range field i: base + i

// Number of range fields of the kind (0 for a kind outside 0..5).
int GetLimitFieldCount(int kind);
// The field's name as the limits window labels it; "" outside the kind's table.
const char* GetLimitFieldName(int kind, int field);
// The field's default text; "" outside the table. The load-resistor field of the distortion kinds
// defaults to the load resistor the document knows (doc may be null).
std::string GetLimitFieldDefault(const CG2DDoc* doc, int kind, int field);
// The circuit-file key; "" outside the table.
const char* GetLimitFieldKey(int kind, int field);
// The id of the field's help text; 0 outside the table. GetLimitFieldHelpText reads it ("" for 0 or
// an unknown id).
int GetLimitFieldHelpId(int kind, int field);
const char* GetLimitFieldHelpText(int helpId);
// The Analysis Limits template of the kind (probe-mode templates for probe documents); 0 for other
// kinds.
int GetLimitsDialogId(int kind, int probeMode);
// The X expression a plot row of the kind starts with: "T", "F" or "DCINPUT1"; "" outside 0..5.
const char* GetDefaultXExpression(int kind);
// The title of the Analysis Limits window of a template id; "" for an unknown id.
const char* GetLimitsDialogTitle(int templateId);

// The template selection that SelectLimitsTemplate sets.
struct CLimitsTemplateSelection {
    int templateId = 0;
    CLimitsRecord* limits = nullptr;   // the document's limits; null for a kind outside 0..5
    int fieldCount = 0;
};
extern CLimitsTemplateSelection LimitsTemplate;

// The dynamic mode the main frame runs is the workspace's (CDynamicModeState,
// support/workspace_state.h): kDynamicAc, kDynamicDc or -1.
constexpr int kDynamicAc = 6;
constexpr int kDynamicDc = 7;

// A range value with the text it was computed from.
struct CRangeValue {
    double value = 0.0;
    std::string text;
};

// Splits text at its first top-level comma: the first part goes to first; with second, the next part
// (an empty part gives 0 and is not counted); with third, the rest after the next top-level comma.
// Without second the whole text goes to first. Each part is a value text evaluated on run (may be
// null). Returns 0, or 1 at the first failure with its message in *error (may be null); *count (may
// be null) counts the values computed.
int EvalRangeValues(const char* text, CRangeValue* first, CRangeValue* second, CRangeValue* third,
                    int* count, std::string* error, CThread* run);

// Sets the program-wide template selection from analysisKind and probeMode and the field count
// of the current analysis kind (into *count when given); the range texts, or null for a kind
// outside 0..5.
CLimitsRecord* SelectLimitsTemplate(CG2DDoc& doc, int* count);
