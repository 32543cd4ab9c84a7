/*
 * Answers questions about the range fields and window templates of an analysis kind from two
 * sources: the field descriptions reached through FindLimitField and LimitFieldsOf, and one row
 * per kind in a local table. A kind or field with no entry gives empty text or 0, so callers need
 * no check of their own. SelectLimitsTemplate is the one function that changes state: it records
 * template, limits and field count in the program-wide LimitsTemplate, whose pointer leads into
 * the given document and is valid only while that document lives.
 */
#include "plots/limits_data.h"

#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"

namespace {

// The Analysis Limits window of each kind (the fields are netlist/limit_fields.h's).
struct CKindTable {
    int templateId;
    int probeTemplateId;
    const char* title;
    int loadResistorField;   // -1 when the kind has none
};

// Indexed directly by kind, so the rows must stay in the order of the kind numbers.
const CKindTable kKindTables[kLimitKindCount] = {
    {16072, 16075, "Transient Analysis Limits", -1},
    {16073, 16076, "AC Analysis Limits", -1},
    {16074, 16077, "DC Analysis Limits", -1},
    {277, 277, "Harmonic Distortion Analysis Limits", 4},
    {399, 399, "Intermodulation Distortion Analysis Limits", 7},
    {402, 402, "Stability Analysis Limits", -1},
};

// Help ids: 1 + kind * 100 + field, so that 0 stays "no help".
constexpr int kHelpIdKindStep = 100;

} // namespace

CLimitsTemplateSelection LimitsTemplate;

int GetLimitFieldCount(int kind)
{
    return static_cast<int>(LimitFieldsOf(kind).size());
}

const char* GetLimitFieldName(int kind, int field)
{
    const CLimitField* desc = FindLimitField(kind, field);
    return desc ? desc->name : "";
}

std::string GetLimitFieldDefault(const CG2DDoc* doc, int kind, int field)
{
    const CLimitField* desc = FindLimitField(kind, field);
    if (!desc)
        return {};
    // A field was found above, so kind is taken as a valid row here; the -1 of a kind without a
    // load resistor matches no real field.
    if (doc && field == kKindTables[kind].loadResistorField) {
        std::string known = doc->KnownLoadResistor();
        if (!known.empty())
            return known;
    }
    return desc->defaultText;
}

const char* GetLimitFieldKey(int kind, int field)
{
    const CLimitField* desc = FindLimitField(kind, field);
    return desc ? desc->key : "";
}

int GetLimitFieldHelpId(int kind, int field)
{
    // Kind 3, field 4 gives 1 + 300 + 4 = 305. Field numbers must stay below the step of 100, or
    // two kinds would share ids.
    return FindLimitField(kind, field) ? 1 + kind * kHelpIdKindStep + field : 0;
}

const char* GetLimitFieldHelpText(int helpId)
{
    // Without this test, id 0 would be split into kind 0 and field -1.
    if (helpId <= 0)
        return "";
    // Undoes GetLimitFieldHelpId: 305 - 1 = 304, which splits into kind 3 and field 4.
    const CLimitField* desc = FindLimitField((helpId - 1) / kHelpIdKindStep, (helpId - 1) % kHelpIdKindStep);
    return desc ? desc->help : "";
}

int GetLimitsDialogId(int kind, int probeMode)
{
    if (kind < 0 || kind >= kLimitKindCount)
        return 0;
    return probeMode ? kKindTables[kind].probeTemplateId : kKindTables[kind].templateId;
}

const char* GetDefaultXExpression(int kind)
{
    switch (kind) {
    case kAnalysisTransient:
    case kAnalysisHarmonic:
    case kAnalysisIntermodulation:
        return "T";
    case kAnalysisAc:
    case kAnalysisStability:
        return "F";
    case kAnalysisDc:
        return "DCINPUT1";
    default:
        return "";
    }
}

const char* GetLimitsDialogTitle(int templateId)
{
    for (const CKindTable& table : kKindTables) {
        if (table.templateId == templateId)
            return table.title;
    }
    return "";
}

CLimitsRecord* SelectLimitsTemplate(CG2DDoc& doc, int* count)
{
    const int kind = doc.analysisKind;
    const int current = AnalysisKindOf(doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr);
    if (kind < 0 || kind >= kLimitKindCount) {
        // Clears the earlier selection, so no pointer to another document's limits stays behind.
        LimitsTemplate = CLimitsTemplateSelection{};
        if (count)
            *count = 0;
        return nullptr;
    }
    LimitsTemplate.templateId = GetLimitsDialogId(kind, doc.probeMode);
    LimitsTemplate.limits = &doc.limits;
    // The field count follows the analysis that runs now; without one, the document's own kind.
    LimitsTemplate.fieldCount = GetLimitFieldCount(current >= 0 ? current : kind);
    if (count)
        *count = LimitsTemplate.fieldCount;
    return &doc.limits;
}
