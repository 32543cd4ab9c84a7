// The analysis settings that follow a rename of the components. A schematic's analysis documents
// take their limits, plot rows and stepped quantities from the carried sections of its circuit
// file when it opens, and a save writes those sections back as they were read: so each setting is
// renamed in the analysis document (what the next run reads) and in the key lines of its carried
// section (what a save writes). Settings kept only as carried sections get their key lines
// renamed.
#include "circuit/rename_components.h"

#include "analysis/slider_list.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"

#include <functional>
#include <initializer_list>
#include <strings.h>

namespace {

bool Named(const std::string& text, const char* name)
{
    return strcasecmp(text.c_str(), name) == 0;
}

bool NamedAny(const std::string& text, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (Named(text, name))
            return true;
    return false;
}

// The range field names a part that a rename follows: a part's name, or nodes.
bool NamesPart(const CLimitField& field)
{
    return field.value == CLimitValue::Part || field.value == CLimitValue::Nodes;
}

// The key is that of a range field of the kind's limits that names parts.
bool NamesPartField(int kind, const std::string& key)
{
    const CLimitField* field = FindLimitField(kind, FindLimitFieldByKey(kind, key));
    return field && NamesPart(*field);
}

// The kept sections of the name, in file order.
std::vector<CKeptSection*> KeptSections(CCTDoc& doc, const char* name)
{
    std::vector<CKeptSection*> found;
    for (CKeptSection& section : doc.circuitFile.keptSections)
        if (Named(section.name, name))
            found.push_back(&section);
    return found;
}

// Renames the value of every key line of the section that renamed(key, kind) picks, where kind is
// the analysis kind (0 to 5) the section's "Analysis" line names, -1 before one or for another.
void RenameKeyLines(CThread& run, CCTDoc& doc, CKeptSection& section, const char* oldName,
                    const char* newName,
                    const std::function<bool(const std::string&, int)>& renamed)
{
    int kind = -1;
    for (std::string& line : section.lines) {
        std::string key, value;
        if (!SplitKeyLine(line, &key, &value))
            continue;
        if (Named(key, "Analysis")) {
            kind = AnalysisKindOfName(doc, value);
            continue;
        }
        if (renamed(key, kind) &&
            RenameInString(run, run.Circuit().FindMainSection(), value, oldName, newName, false))
            SetKeyValue(line, value);
    }
}

} // namespace

void RenameInAnalysisLimits(CThread& run, const char* oldName, const char* newName)
{
    CCTDoc* doc = run.circuitDocument;
    if (!doc)
        return;
    const int main = run.Circuit().FindMainSection();
    for (int kind = 0; kind < kLimitKindCount; ++kind) {
        CG2DDoc* analysis = doc->AnalysisDoc(kind);
        if (!analysis)
            continue;
        for (CLimitRow& row : analysis->plotRows) {
            RenameInString(run, main, row.xExpression, oldName, newName, false);
            RenameInString(run, main, row.yExpression, oldName, newName, false);
            RenameInString(run, main, row.readYExpression, oldName, newName, false);
        }
        for (const CLimitField& field : LimitFieldsOf(kind))
            if (NamesPart(field))
                RenameInString(run, main, analysis->limits.Field(field.id), oldName, newName, false);
    }
    for (CKeptSection* section : KeptSections(*doc, "WaveForm"))
        RenameKeyLines(run, *doc, *section, oldName, newName,
                       [](const std::string& key, int kind) {
                           return kind >= 0 && NamedAny(key, {"XExp", "YExp"});
                       });
    for (CKeptSection* section : KeptSections(*doc, "Limits"))
        RenameKeyLines(run, *doc, *section, oldName, newName,
                       [](const std::string& key, int kind) { return NamesPartField(kind, key); });
}

void RenameInMeasurements(CThread& run, const char* oldName, const char* newName)
{
    if (CCTDoc* doc = run.circuitDocument)
        for (CKeptSection* section : KeptSections(*doc, "Measurements"))
            RenameKeyLines(run, *doc, *section, oldName, newName,
                           [](const std::string& key, int) { return Named(key, "Waveform"); });
}

void RenameInSliderList(CThread& run, CSliderList& sliders)
{
    for (const auto& slider : sliders.sliders)
        if (slider)
            RenameInString(run, run.Circuit().FindMainSection(), slider->link, nullptr, nullptr, false);
}

void RenameInSteppedQuantities(CThread& run, const char* oldName, const char* newName)
{
    CCTDoc* doc = run.circuitDocument;
    if (!doc)
        return;
    const int main = run.Circuit().FindMainSection();
    for (int kind = 0; kind < kLimitKindCount; ++kind)
        if (CG2DDoc* analysis = doc->AnalysisDoc(kind))
            for (CStepParam& entry : analysis->stepEntries)
                if (entry.flags & kStepComponent)
                    RenameInString(run, main, entry.name, oldName, newName, false);
    // The carried lines: a quantity's keys run from its "Index" line to the next; its "Name" is
    // renamed when its "Parameter Type" is Component.
    for (CKeptSection* section : KeptSections(*doc, "Stepping")) {
        std::vector<std::string>& lines = section->lines;
        size_t begin = 0;
        while (begin < lines.size()) {
            size_t end = begin + 1;
            for (std::string key, value; end < lines.size(); ++end)
                if (SplitKeyLine(lines[end], &key, &value) && NamedAny(key, {"Index", "Analysis"}))
                    break;
            bool component = false;
            for (size_t i = begin; i < end; ++i)
                if (std::string key, value;
                    SplitKeyLine(lines[i], &key, &value) && Named(key, "Parameter Type"))
                    component = Named(value, "Component");
            for (size_t i = begin; i < end && component; ++i)
                if (std::string key, value; SplitKeyLine(lines[i], &key, &value) &&
                                            Named(key, "Name") &&
                                            RenameInString(run, main, value, oldName, newName, false))
                    SetKeyValue(lines[i], value);
            begin = end;
        }
    }
}

void RenameInCarriedAnalysisTexts(CThread& run, const char* oldName, const char* newName)
{
    CCTDoc* doc = run.circuitDocument;
    if (!doc)
        return;
    struct CCarriedKeys {
        const char* section;
        std::initializer_list<const char*> keys;
    };
    // The performance-function expressions of the analysis windows, the transfer-function request
    // (its input source and outputs) and the worst-case tolerance names.
    const CCarriedKeys kCarried[] = {
        {"Performance WaveForm", {"PMExpression"}},
        {"FFT WaveForm", {"PMExpression"}},
        {"Graph 3D", {"PMExpression"}},
        {"Monte Carlo", {"PMExpression"}},
        {"TF", {"Input Source", "ISource", "Output"}},
        {"WCTolerance", {"Name"}},
    };
    for (const CCarriedKeys& carried : kCarried)
        for (CKeptSection* section : KeptSections(*doc, carried.section))
            RenameKeyLines(
                run, *doc, *section, oldName, newName,
                [&carried](const std::string& key, int) { return NamedAny(key, carried.keys); });
}
